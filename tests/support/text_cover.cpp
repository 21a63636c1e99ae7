/*
 * Finds label, option and check-box texts hidden beneath other widgets. TextsUnderControls first
 * lays out pages not shown, then for each widget on view computes where its text is drawn,
 * following how QLabel and the style paint, and climbs its parents. At each level the rectangle is
 * translated into the parent's coordinates and SiblingOver asks whether a later, hiding sibling
 * overlaps it; the first overlap found for a text becomes one fault line. PageButtons picks the
 * buttons tests click to bring further pages on view.
 */
#include "support/text_cover.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

namespace {

QString Named(const QWidget *w)
{
    // Falls back to the class name when the widget has no object name.
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// What a label, option or check box says, as drawn.
QString DrawnText(const QWidget &w)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(&w))
        LabelTextSize(*label, &text);
    else if (auto *button = qobject_cast<const QAbstractButton *>(&w))
        text = ShownText(button->text());
    return text;
}

} // namespace

QString ShownText(const QString &caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "&&" gives "&" and "&x" gives "x"; a lone '&' at the very end stays. "Save && &Load"
        // becomes "Save & Load".
        if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        out += caption.at(i);
    }
    return out;
}

int WidestLine(const QFontMetrics &fm, const QString &text)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

bool OnView(const QWidget *w, const QWidget *window)
{
    // A hidden widget passes only as a page of a stack; a geometry wholly outside the parent's
    // rectangle fails. The walk proves the widget on view only when it reaches `window`; one
    // outside it ends on null and gives false.
    for (; w && w != window; w = w->parentWidget())
        if ((w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget())) ||
            !w->geometry().intersects(w->parentWidget()->rect()))
            return false;
    return w == window;
}

void LayOutPagesNotShown(QWidget &window)
{
    for (QStackedWidget *stack : window.findChildren<QStackedWidget *>())
        for (int i = 0; i < stack->count(); ++i)
            if (QWidget *page = stack->widget(i); page->isHidden())
                page->setGeometry(stack->contentsRect());
    // Applying each layout to its widget's contents rectangle gives children of unshown pages real
    // geometry.
    for (QWidget *w : window.findChildren<QWidget *>())
        if (w->layout() && OnView(w, &window))
            w->layout()->setGeometry(w->contentsRect());
}

QRect LabelTextRoom(const QLabel &label)
{
    // The margin is taken off every side of the contents rectangle.
    return label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
}

QSize LabelTextSize(const QLabel &label, QString *shown)
{
    const QString caption = label.text();
    // With AutoText the caption is judged as QLabel judges it, through Qt::mightBeRichText.
    const bool rich = label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(caption));
    QString text = caption;
    QSize need;
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label.font());
        // A zero document margin leaves the size to the text alone.
        doc.setDocumentMargin(0);
        doc.setHtml(caption);
        if (label.wordWrap())
            doc.setTextWidth(LabelTextRoom(label).width());
        need = doc.size().toSize();
        text = doc.toPlainText();
    } else {
        // Mnemonic markers are taken out only with a buddy or an '&' before a character that is
        // neither '&' nor white space; "A & B" keeps its '&'.
        if (label.buddy() || caption.contains(QRegularExpression(QStringLiteral("&[^&\\s]"))))
            text = ShownText(caption);
        const QFontMetrics fm(label.font());
        if (label.wordWrap())
            need = fm.boundingRect(QRect(0, 0, LabelTextRoom(label).width(), 10000), Qt::TextWordWrap, text).size();
        else
            need = QSize(WidestLine(fm, text), fm.height() * int(text.count(QLatin1Char('\n')) + 1));
    }
    if (shown)
        *shown = text;
    return need;
}

int LabelIndent(const QLabel &label)
{
    // A negative indent means none was set; a framed label then keeps half the width of an 'x',
    // e.g. 3 pixels for an 'x' 7 pixels wide.
    return label.indent() >= 0 ? label.indent() : (label.frameWidth() > 0 ? label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0);
}

QRect DrawnTextRect(const QWidget &w)
{
    if (auto *label = qobject_cast<const QLabel *>(&w)) {
        if (label->text().isEmpty())
            return {};
        // As QLabel paints: the room less the indent on the side the text is aligned to.
        QRect room = LabelTextRoom(*label);
        const int indent = LabelIndent(*label);
        const Qt::Alignment align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        // The indent is taken only from the sides the text is aligned to; a centred text keeps the
        // whole room.
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
        // The text's size is capped at the room, so an overlong text is placed as if clipped to
        // its label.
        return QStyle::alignedRect(label->layoutDirection(), label->alignment(), LabelTextSize(*label).boundedTo(room.size()), room);
    }
    const bool radio = qobject_cast<const QRadioButton *>(&w);
    auto *button = qobject_cast<const QAbstractButton *>(&w);
    // Only radio buttons and check boxes with a text have a drawn text here; every other button
    // gives an empty rectangle.
    if (!button || (!radio && !qobject_cast<const QCheckBox *>(&w)) || button->text().isEmpty())
        return {};
    // As the style draws an option's or check box's label: left and vertically centred in the
    // contents beside the indicator, after the icon.
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    QRect room = button->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, button);
    // The text starts after the icon and a 4-pixel gap, on the side the layout direction reads
    // from.
    if (!opt.icon.isNull()) {
        if (button->layoutDirection() == Qt::RightToLeft)
            room.setRight(room.right() - opt.iconSize.width() - 4);
        else
            room.setLeft(room.left() + opt.iconSize.width() + 4);
    }
    const QString text = ShownText(button->text());
    const QFontMetrics fm(button->font());
    const QSize need(WidestLine(fm, text), fm.height() * int(text.count(QLatin1Char('\n')) + 1));
    return QStyle::alignedRect(button->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter, need.boundedTo(room.size()), room);
}

bool HidesText(const QWidget &over)
{
    if (auto *label = qobject_cast<const QLabel *>(&over))
        return over.autoFillBackground() || !label->text().isEmpty() || label->pixmap().cacheKey() != 0;
    // Group boxes, plain frames and bare widgets hide only with a background of their own; any
    // other widget counts as hiding.
    if (over.inherits("QGroupBox") || (over.metaObject() == &QFrame::staticMetaObject) || over.metaObject() == &QWidget::staticMetaObject)
        return over.autoFillBackground();
    return true;
}

QWidget *SiblingOver(const QWidget &child, const QRect &rect, const QWidget &window)
{
    // Children are drawn in list order, so only siblings after `child` lie above it.
    const QObjectList &siblings = child.parentWidget()->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(&child)) + 1; i < siblings.size(); ++i) {
        auto *over = qobject_cast<QWidget *>(siblings.at(i));
        if (over && !over->isWindow() && OnView(over, &window) && HidesText(*over) && over->geometry().intersects(rect))
            return over;
    }
    return nullptr;
}

QStringList TextsUnderControls(QWidget &window)
{
    LayOutPagesNotShown(window);
    QStringList faults;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (!OnView(w, &window))
            continue;
        QRect r = DrawnTextRect(*w);
        if (r.isEmpty())
            continue;
        // Up through the frames it is in: a sibling of the control, or of a frame holding it.
        const QWidget *child = w;
        for (QWidget *p = w->parentWidget(); p; child = p, p = p->parentWidget()) {
            // The rectangle moves into the parent's coordinates before the parent's children are
            // checked against it.
            r.translate(child->pos());
            if (QWidget *over = SiblingOver(*child, r, window)) {
                faults << QStringLiteral("%1 \"%2\" (text at %3,%4 %5x%6 in %7) lies under %8")
                              .arg(Named(w), DrawnText(*w))
                              .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                              .arg(Named(p), Named(over));
                break;
            }
            // The climb ends at `window`: widgets above it are not compared.
            if (p == &window)
                break;
        }
    }
    return faults;
}

QList<QAbstractButton *> PageButtons(QWidget &window)
{
    // Anchored, so a name must match one of the listed names in full.
    static const QRegularExpression names(QStringLiteral("^(cmdAlarm|cmdCJC|cmdExcitation|cmdRange|cmdHi|cmdLow|cmdChSelect_\\d+)$"));
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>(names))
        if (OnView(b, &window) && b->isEnabled())
            out << b;
    return out;
}
