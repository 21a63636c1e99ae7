#include "platform/text_fit.h"
#include "platform/vb_text.h"

#include "platform/controls/instrument_controls.h"
#include "platform/controls/tab_rows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTabWidgetFrame>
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
constexpr QSize kScreen(1280, 1024);   // the screen the windows were designed for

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
    return widestLine(fm, label.buddy() ? WithoutMnemonics(text) : text) + indent;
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
        const QString text = WithoutMnemonics(button->text());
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
    if (auto *rows = qobject_cast<TabRows *>(&w))
        return rows->rowsBar()->captionsWidth() + kGap - rows->width();
    if (auto *tabs = qobject_cast<QTabWidget *>(&w)) {
        const QFontMetrics fm(tabs->tabBar()->font());
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs->tabBar());
        int need = 0;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                need += fm.horizontalAdvance(WithoutMnemonics(tabs->tabText(i))) + space;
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

// A plain container: a window, frame or page whose controls are ours to fit (a compound control
// such as a list box or a spin box places its own parts).
bool plainContainer(const QWidget &w)
{
    const QMetaObject *m = w.metaObject();
    return w.isWindow() || qobject_cast<const QGroupBox *>(&w) || m == &QWidget::staticMetaObject ||
           m == &QFrame::staticMetaObject;
}

int along(const QSize &s, Qt::Orientation o) { return o == Qt::Horizontal ? s.width() : s.height(); }
int start(const QRect &r, Qt::Orientation o) { return o == Qt::Horizontal ? r.x() : r.y(); }
int length(const QRect &r, Qt::Orientation o) { return o == Qt::Horizontal ? r.width() : r.height(); }
int finish(const QRect &r, Qt::Orientation o) { return start(r, o) + length(r, o); }
// Whether two rectangles share a row (for `o` horizontal) or a column (for `o` vertical).
bool abreast(const QRect &a, const QRect &b, Qt::Orientation o)
{
    return o == Qt::Horizontal ? a.y() < b.bottom() + 1 && b.y() < a.bottom() + 1
                               : a.x() < b.right() + 1 && b.x() < a.right() + 1;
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

void growBy(QWidget &w, const QSize &by)
{
    if (by.width() > 0)
        setExtent(w, w.width() + by.width(), Qt::Horizontal);
    if (by.height() > 0)
        setExtent(w, w.height() + by.height(), Qt::Vertical);
}

// How many pixels a label lacks in height for its lines of plain text (0 for an empty, picture,
// rich-text or word-wrapped label): a larger font than the design's needs taller lines.
int missingHeight(const QLabel &label)
{
    const QString text = label.text();
    if (text.isEmpty() || label.wordWrap() || isRich(label))
        return 0;
    const int lines = int(text.count(QLatin1Char('\n')) + 1);
    const int frame = label.height() - label.contentsRect().height() + 2 * label.margin();
    return QFontMetrics(label.font()).height() * lines + frame - label.height();
}

// What a control lacks for its own caption (its height: a selector switch's positions, a
// label's lines).
QSize ownLack(QWidget &w)
{
    QSize lack(std::max(0, missingWidth(w)), 0);
    if (auto *selector = qobject_cast<SelectorSwitch *>(&w))
        lack.setHeight(std::max(0, selector->minimumSizeHint().height() - selector->height()));
    else if (auto *label = qobject_cast<QLabel *>(&w))
        lack.setHeight(std::max(0, missingHeight(*label)));
    return lack;
}

QSize fit(QWidget &w);

// The controls of a frame or page placed where the twips put them. Each control grows by what it
// lacks; a control to its right in the same row (below it in the same column) moves over only as
// far as that takes, keeping the gap it had up to kGap, and a caption running under a control
// drawn after it pushes that control clear. So along one row the controls move by at most the sum
// of the widenings in that row. Controls parked outside the frame by the design are fitted inside
// but push nothing and claim no room; they keep their distance beyond the edge as the frame grows.
// Returns how much the frame must grow to hold its controls.
QSize fitPlacedControls(QWidget &parent)
{
    struct Placed {
        QWidget *w;
        int order;      // stacking order: later ones are drawn over earlier ones
        QRect before;   // where the design put it
        QRect after;
    };
    std::vector<Placed> placed;
    QList<QWidget *> parked;
    const QList<QWidget *> kids = siblingsOf(parent);
    for (int i = 0; i < kids.size(); ++i) {
        QWidget &kid = *kids.at(i);
        const QSize lack = fit(kid);
        const QRect before = kid.geometry();
        growBy(kid, lack);
        if (before.intersects(parent.rect()))
            placed.push_back({&kid, i, before, kid.geometry()});
        else
            parked << &kid;   // out of view: it moves nothing and holds no room
    }
    QSize growth;
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        std::stable_sort(placed.begin(), placed.end(),
                         [o](const Placed &a, const Placed &b) { return start(a.before, o) < start(b.before, o); });
        for (size_t k = 0; k < placed.size(); ++k) {
            Placed &c = placed[k];
            int to = start(c.after, o);
            for (size_t j = 0; j < k; ++j) {
                const Placed &left = placed[j];
                if (!abreast(left.before, c.before, o))
                    continue;
                const int gap = start(c.before, o) - finish(left.before, o);
                if (gap >= -kSlack) {
                    // A widened control keeps the gap it had up to kGap, and never an overlap.
                    const bool widened = length(left.after, o) > length(left.before, o);
                    to = std::max(to, finish(left.after, o) + (widened ? std::clamp(gap, 0, kGap) : std::min(gap, kGap)));
                } else if (o == Qt::Horizontal && c.order > left.order && !c.w->isHidden() && hidesCaption(*c.w)) {
                    // A caption running under a control drawn over it.
                    const QRect caption = captionRect(*left.w);
                    if (!caption.isEmpty() && caption.intersects(c.before) && c.before.x() > caption.x())
                        to = std::max(to, caption.right() + 1 + kGap + left.after.x() - left.before.x());
                }
            }
            const int by = to - start(c.after, o);
            c.after.translate(o == Qt::Horizontal ? QPoint(by, 0) : QPoint(0, by));
        }
        // The frame holds the controls it shows, keeping the margin the design gave them (up to
        // kEdge); a hidden control moves with its row but claims no room.
        int endBefore = 0, endAfter = 0;
        for (const Placed &c : placed)
            if (!c.w->isHidden()) {
                endBefore = std::max(endBefore, finish(c.before, o));
                endAfter = std::max(endAfter, finish(c.after, o));
            }
        const int margin = std::clamp(along(parent.size(), o) - endBefore, 0, kEdge);
        (o == Qt::Horizontal ? growth.rwidth() : growth.rheight()) = std::max(0, endAfter + margin - along(parent.size(), o));
    }
    for (const Placed &c : placed)
        c.w->move(c.after.topLeft());
    // What lay beyond the right or bottom edge stays beyond it as the frame grows.
    for (QWidget *kid : parked)
        kid->move(kid->x() + (kid->x() >= parent.width() ? growth.width() : 0),
                  kid->y() + (kid->y() >= parent.height() ? growth.height() : 0));
    return growth;
}

// The controls a layout places: each control that lacks room gets it as its minimum size, once,
// from the size the layout gave it; the frame grows by what its layout's minimum grew past it.
QSize fitLaidOutControls(QWidget &parent)
{
    QLayout &layout = *parent.layout();
    layout.activate();
    layout.setGeometry(parent.contentsRect());
    const QSize before = layout.totalMinimumSize();
    for (QWidget *kid : siblingsOf(parent)) {
        const QSize lack = fit(*kid);
        if (lack.width() > 0) {
            kid->setMinimumWidth(kid->width() + lack.width());
            kid->setMaximumWidth(std::max(kid->maximumWidth(), kid->minimumWidth()));
        }
        if (lack.height() > 0) {
            kid->setMinimumHeight(kid->height() + lack.height());
            kid->setMaximumHeight(std::max(kid->maximumHeight(), kid->minimumHeight()));
        }
    }
    layout.invalidate();
    const QSize after = layout.totalMinimumSize();
    QSize growth;
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const int lack = std::min(along(after, o) - along(parent.size(), o), along(after, o) - along(before, o));
        (o == Qt::Horizontal ? growth.rwidth() : growth.rheight()) = std::max(0, lack);
    }
    return growth;
}

// Fits the captions inside `w` and returns how much `w` must grow to show them and its own.
QSize fit(QWidget &w)
{
    QSize lack = ownLack(w);
    QSize inner;
    if (auto *tabs = qobject_cast<QTabWidget *>(&w)) {
        // A tab widget sizes its pages: it grows by what its largest page lacks.
        for (int i = 0; i < tabs->count(); ++i)
            inner = inner.expandedTo(fit(*tabs->widget(i)));
    } else if (auto *rows = qobject_cast<TabRows *>(&w)) {
        for (int i = 0; i < rows->count(); ++i)
            inner = inner.expandedTo(fit(*rows->widget(i)));
    } else if (auto *stack = qobject_cast<QStackedWidget *>(&w)) {
        for (int i = 0; i < stack->count(); ++i)
            inner = inner.expandedTo(fit(*stack->widget(i)));
    } else if (w.layout()) {
        inner = fitLaidOutControls(w);
    } else if (plainContainer(w)) {
        inner = fitPlacedControls(w);
    }
    return lack.expandedTo(inner);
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

// Tab and stack pages have the size they will get when shown: a tab widget lays out its page
// stack only once it is on view, so its place is worked out as the tab widget will.
void sizePages(QWidget &window)
{
    for (QTabWidget *tabs : window.findChildren<QTabWidget *>()) {
        auto *stack = tabs->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (!stack || tabs->isVisible())
            continue;
        QStyleOptionTabWidgetFrame opt;
        opt.initFrom(tabs);
        opt.lineWidth = tabs->documentMode() ? 0 : tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
        opt.shape = tabs->tabBar()->shape();
        opt.tabBarSize = tabs->tabBar()->isHidden() ? QSize(0, stack->frameWidth()) : tabs->tabBar()->sizeHint();
        stack->setGeometry(tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &opt, tabs));
    }
    for (TabRows *rows : window.findChildren<TabRows *>())
        rows->layoutParts();
    for (QStackedWidget *stack : window.findChildren<QStackedWidget *>())
        for (int i = 0; i < stack->count(); ++i)
            if (QWidget *page = stack->widget(i); page->geometry() != stack->contentsRect())
                page->setGeometry(stack->contentsRect());
}

std::function<void(QWidget &)> &beforeFit()
{
    static std::function<void(QWidget &)> hook;
    return hook;
}

} // namespace

void SetBeforeTextFit(std::function<void(QWidget &)> hook) { beforeFit() = std::move(hook); }

void FitTextsToControls(QWidget &window)
{
    // Fonts and style sheets apply once a control is polished: measure them as they will show.
    window.ensurePolished();
    for (QWidget *w : window.findChildren<QWidget *>())
        w->ensurePolished();
    if (window.layout())
        window.layout()->activate();   // a window sized by its layout takes that size first
    sizePages(window);
    if (beforeFit())
        beforeFit()(window);
    const QSize designed = window.size();
    const QSize lack = fit(window);
    QSize size = designed + lack;
    // A window made for the screen stays on it.
    if (designed.width() <= kScreen.width() && designed.height() <= kScreen.height())
        size = size.boundedTo(kScreen);
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
        if (along(size, o) != along(designed, o))
            setExtent(window, along(size, o), o);
    if (auto *arranged = dynamic_cast<ArrangedAfterTextFit *>(&window))
        arranged->ArrangeFittedControls();
    sizePages(window);
    for (QHeaderView *header : window.findChildren<QHeaderView *>())
        fitHeadings(*header);
}
