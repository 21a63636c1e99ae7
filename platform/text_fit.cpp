#include "platform/text_fit.h"

#include "platform/controls/instrument_controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeView>
#include <QtMath>
#include <algorithm>

namespace {

constexpr int kSlack = 2;       // a neighbour this close to a control's right edge still moves
constexpr int kGap = 4;         // kept between a text and the control pushed aside for it
constexpr int kEdge = 6;        // kept between the last control and the edge of a frame grown for it
constexpr int kMaxRounds = 8;   // every round only widens: a few settle any window

// The text a caption shows: "&x" is an underlined x, "&&" one "&".
QString shownCaption(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption.at(i);
    }
    return out;
}

int widestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

bool isRich(const QLabel &label)
{
    return label.textFormat() == Qt::RichText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// The width a label's text takes (0 for an empty, picture or word-wrapped label).
int labelTextWidth(const QLabel &label)
{
    const QString text = label.text();
    if (text.isEmpty() || label.wordWrap())
        return 0;
    if (isRich(label)) {
        QTextDocument doc;
        doc.setDefaultFont(label.font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        return qCeil(doc.idealWidth());
    }
    const QFontMetrics fm(label.font());
    const int indent = label.indent() >= 0 ? label.indent()
                                           : (label.frameWidth() > 0 ? fm.horizontalAdvance(QLatin1Char('x')) / 2 : 0);
    return widestLine(fm, label.buddy() ? shownCaption(text) : text) + indent;
}

// How many pixels a control lacks for its caption (0 when it fits or holds no caption).
int missingWidth(QWidget &w)
{
    if (auto *box = qobject_cast<QComboBox *>(&w))
        return box->count() > 0 ? box->sizeHint().width() - box->width() : 0;   // its longest entry
    if (auto *selector = qobject_cast<SelectorSwitch *>(&w))
        return selector->minimumSizeHint().width() - selector->width();
    if (auto *label = qobject_cast<QLabel *>(&w)) {
        const int text = labelTextWidth(*label);
        const int frame = label->width() - label->contentsRect().width() + 2 * label->margin();
        return text > 0 ? text + frame - label->width() : 0;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(&w)) {
        const QString text = shownCaption(button->text());
        if (text.isEmpty())
            return 0;
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
            return button->sizeHint().width() - button->width();
        QStyle *style = button->style();
        int need = widestLine(QFontMetrics(button->font()), text) +
                   style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                   2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        if (!button->icon().isNull())
            need += button->iconSize().width() + kGap;
        return need - button->width();
    }
    if (auto *group = qobject_cast<QGroupBox *>(&w)) {
        if (group->title().isEmpty())
            return 0;
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.textAlignment = group->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
        return label.right() + 1 + kGap - group->width();
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(&w)) {
        const QFontMetrics fm(tabs->tabBar()->font());
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs->tabBar());
        int need = 0;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                need += fm.horizontalAdvance(shownCaption(tabs->tabText(i))) + space;
        return need + kGap - tabs->width();
    }
    return 0;
}

// Where a label's caption is drawn, in its parent's coordinates (empty for none).
QRect captionRect(QWidget &w)
{
    auto *label = qobject_cast<QLabel *>(&w);
    if (!label)
        return {};
    const int text = labelTextWidth(*label);
    if (text == 0)
        return {};
    const QRect room = label->contentsRect();
    const int lines = int(label->text().count(QLatin1Char('\n')) + 1);
    const QSize size(std::min(text, room.width()), std::min(QFontMetrics(label->font()).height() * lines, room.height()));
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room).translated(label->pos());
}

// Whether a neighbour drawn over a caption hides it: anything but an empty label and a frame or
// plain widget without a background of its own.
bool hidesCaption(const QWidget &w)
{
    if (auto *label = qobject_cast<const QLabel *>(&w))
        return w.autoFillBackground() || !label->text().isEmpty();
    if (qobject_cast<const QGroupBox *>(&w) || w.metaObject() == &QFrame::staticMetaObject ||
        w.metaObject() == &QWidget::staticMetaObject)
        return w.autoFillBackground();
    return true;
}

QList<QWidget *> siblingsOf(QWidget &parent)
{
    QList<QWidget *> out;
    for (QObject *o : parent.children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow())
            out << w;
    return out;
}

// A control whose parent has a layout: the layout (nested ones included) places it.
bool managedByLayout(const QWidget &w) { return w.parentWidget() && w.parentWidget()->layout(); }

int extent(const QWidget &w, Qt::Orientation o) { return o == Qt::Horizontal ? w.width() : w.height(); }
int start(const QWidget &w, Qt::Orientation o) { return o == Qt::Horizontal ? w.x() : w.y(); }

// A plain container: a window, frame or page whose controls sit where the twips put them.
bool plainContainer(const QWidget &w)
{
    const QMetaObject *m = w.metaObject();
    return !w.layout() && (w.isWindow() || qobject_cast<const QGroupBox *>(&w) || m == &QWidget::staticMetaObject ||
                           m == &QFrame::staticMetaObject);
}

// Controls a layout parks wholly outside their frame or window, out of view on purpose: while
// fitting, nothing grows to bring them in.
QSet<const QWidget *> &parkedControls()
{
    static QSet<const QWidget *> parked;
    return parked;
}

void findParkedControls(QWidget &window)
{
    parkedControls().clear();
    for (QWidget *w : window.findChildren<QWidget *>())
        if (!w->isWindow() && !w->geometry().intersects(w->parentWidget()->rect()))
            parkedControls().insert(w);
}

// The far edge of the controls `parent` shows along `o`.
int contentEnd(QWidget &parent, Qt::Orientation o)
{
    int end = 0;
    for (QWidget *c : siblingsOf(parent))
        if (!c->isHidden() && !parkedControls().contains(c))
            end = std::max(end, start(*c, o) + extent(*c, o));
    return end;
}

void grow(QWidget &w, int by, Qt::Orientation o);

// `parent` grows along `o` to hold its controls, keeping the margin it had (up to kEdge).
// Returns whether it grew.
bool holdContents(QWidget &parent, int endBefore, Qt::Orientation o)
{
    if (!plainContainer(parent))
        return false;   // a layout or a compound control places its own parts
    const int end = contentEnd(parent, o);
    const int margin = std::clamp(extent(parent, o) - endBefore, 0, kEdge);
    const int lack = end + margin - extent(parent, o);
    if (lack <= 0)
        return false;
    // A tab page is as big as its tab widget makes it.
    QWidget *target = &parent;
    if (auto *stack = qobject_cast<QStackedWidget *>(parent.parentWidget()))
        target = qobject_cast<QTabWidget *>(stack->parentWidget()) ? stack->parentWidget() : stack;
    grow(*target, lack, o);
    return true;
}

// Moves every control of `parent` starting at or past `cut` along `o` by `by`, but `except`.
void shiftFrom(QWidget &parent, int cut, int by, Qt::Orientation o, const QWidget *except)
{
    for (QWidget *c : siblingsOf(parent))
        if (c != except && start(*c, o) >= cut)
            c->move(o == Qt::Horizontal ? c->pos() + QPoint(by, 0) : c->pos() + QPoint(0, by));
}

void setExtent(QWidget &w, int size, Qt::Orientation o)
{
    if (o == Qt::Horizontal) {
        if (w.minimumWidth() == w.maximumWidth())
            w.setFixedWidth(size);
        else {
            w.setMaximumWidth(std::max(w.maximumWidth(), size));
            w.resize(size, w.height());
        }
    } else {
        if (w.minimumHeight() == w.maximumHeight())
            w.setFixedHeight(size);
        else {
            w.setMaximumHeight(std::max(w.maximumHeight(), size));
            w.resize(w.width(), size);
        }
    }
}

// `w` grows along `o` by `by`: its neighbours past it move over, its parent grows to hold it.
void grow(QWidget &w, int by, Qt::Orientation o)
{
    if (by <= 0)
        return;
    if (qobject_cast<QStackedWidget *>(&w) && qobject_cast<QTabWidget *>(w.parentWidget())) {
        grow(*w.parentWidget(), by, o);   // a tab widget sizes its own pages
        return;
    }
    if (w.isWindow()) {
        setExtent(w, extent(w, o) + by, o);
        return;
    }
    QWidget &parent = *w.parentWidget();
    if (managedByLayout(w)) {
        if (o == Qt::Horizontal)
            w.setMinimumWidth(w.width() + by);
        else
            w.setMinimumHeight(w.height() + by);
        parent.layout()->activate();
        const QSize need = parent.layout()->totalMinimumSize();
        grow(parent, o == Qt::Horizontal ? need.width() - parent.width() : need.height() - parent.height(), o);
        return;
    }
    const int endBefore = contentEnd(parent, o);
    const int cut = start(w, o) + extent(w, o) - kSlack;
    setExtent(w, extent(w, o) + by, o);
    shiftFrom(parent, cut, by, o, &w);
    holdContents(parent, endBefore, o);
}

// A caption running under a control drawn after it pushes that control, and what follows it,
// aside: to the right, or down when that is the shorter way (a control that starts left of the
// text and sits below its top). Returns whether anything moved.
bool clearCaption(QWidget &w)
{
    const QRect caption = captionRect(w);
    if (caption.isEmpty() || managedByLayout(w))
        return false;
    QWidget &parent = *w.parentWidget();
    const QList<QWidget *> siblings = siblingsOf(parent);
    for (qsizetype i = siblings.indexOf(&w) + 1; i < siblings.size(); ++i) {
        QWidget &over = *siblings.at(i);
        if (over.isHidden() || !hidesCaption(over) || !over.geometry().intersects(caption))
            continue;
        const int right = over.x() > caption.x() ? caption.right() + 1 + kGap - over.x() : 0;
        const int down = over.y() > caption.y() ? caption.bottom() + 2 - over.y() : 0;
        if (right <= 0 && down <= 0)
            continue;
        const Qt::Orientation o = down <= 0 || (right > 0 && right <= down) ? Qt::Horizontal : Qt::Vertical;
        const int endBefore = contentEnd(parent, o);
        shiftFrom(parent, start(over, o), o == Qt::Horizontal ? right : down, o, &w);
        holdContents(parent, endBefore, o);
        return true;
    }
    return false;
}

// A frame, page or window with a layout is at least as big as the layout needs.
bool holdLayout(QWidget &w)
{
    const QMetaObject *m = w.metaObject();
    if (!w.layout() || !(w.isWindow() || qobject_cast<QGroupBox *>(&w) || m == &QWidget::staticMetaObject ||
                         m == &QFrame::staticMetaObject))
        return false;
    const QSize need = w.layout()->totalMinimumSize();
    bool grew = false;
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const int lack = (o == Qt::Horizontal ? need.width() : need.height()) - extent(w, o);
        if (lack > 0) {
            grow(w, lack, o);
            grew = true;
        }
    }
    return grew;
}

// Column headings: a column narrower than its heading widens.
void fitHeadings(QHeaderView &header)
{
    if (header.orientation() != Qt::Horizontal || !header.model())
        return;
    const QFontMetrics fm(header.font());
    const int margin = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int i = 0; i < header.count(); ++i) {
        const int need = fm.horizontalAdvance(header.model()->headerData(i, Qt::Horizontal).toString()) + margin;
        if (!header.isSectionHidden(i) && header.sectionSize(i) < need)
            header.resizeSection(i, need);
    }
}

} // namespace

// A page of a stack not on view has the size it will get when shown.
void sizeStackPages(QWidget &window)
{
    for (QStackedWidget *stack : window.findChildren<QStackedWidget *>())
        for (int i = 0; i < stack->count(); ++i)
            if (QWidget *page = stack->widget(i); page->isHidden() && page->geometry() != stack->contentsRect())
                page->setGeometry(stack->contentsRect());
}

void FitTextsToControls(QWidget &window)
{
    // Fonts and style sheets apply once a control is polished: measure them as they will show.
    window.ensurePolished();
    for (QWidget *w : window.findChildren<QWidget *>())
        w->ensurePolished();
    sizeStackPages(window);
    findParkedControls(window);
    for (int round = 0; round < kMaxRounds; ++round) {
        sizeStackPages(window);
        bool changed = false;
        const QList<QWidget *> all = window.findChildren<QWidget *>();
        for (QWidget *w : all) {
            if (w->isWindow() || !(plainContainer(*w->parentWidget()) || managedByLayout(*w)))
                continue;   // the parts of a compound control
            if (const int lack = missingWidth(*w); lack > 0) {
                grow(*w, lack, Qt::Horizontal);
                changed = true;
            }
            if (auto *selector = qobject_cast<SelectorSwitch *>(w))
                if (const int lack = selector->minimumSizeHint().height() - selector->height(); lack > 0) {
                    grow(*w, lack, Qt::Vertical);
                    changed = true;
                }
        }
        for (QWidget *w : all)
            if (!w->isWindow() && !w->isHidden() && clearCaption(*w))
                changed = true;
        // Frames and pages hold what they contain.
        for (QWidget *w : all)
            if (holdLayout(*w))
                changed = true;
        for (QWidget *w : all)
            for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
                if (!w->isWindow() && holdContents(*w, contentEnd(*w, o), o))
                    changed = true;
        if (!changed)
            break;
    }
    for (QHeaderView *header : window.findChildren<QHeaderView *>())
        fitHeadings(*header);
    // The window itself holds its controls.
    holdLayout(window);
    if (plainContainer(window))
        for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
            if (const int lack = contentEnd(window, o) - extent(window, o); lack > 0)
                setExtent(window, extent(window, o) + lack + kEdge, o);
    parkedControls().clear();
}
