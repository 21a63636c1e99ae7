#include "platform/accessibility/faces/drop_down_face.h"
#include "platform/accessibility/qt_bridge.h"

#include "platform/accessibility/faces/part_face.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#if QT_CONFIG(accessibility)
namespace {

// Where the drop-down shows its choice, in its own coordinates.
QRect ShownChoiceArea(const QComboBox &box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.frame = box.hasFrame();
    option.currentText = box.currentText();
    return box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
}

// Choice `index` of a drop-down: a list item named by its text, selected while chosen, and shown
// (where the drop-down shows its choice) only then. A tool chooses by the drop-down's keys or its
// list, as the user does: the item has no action of its own.
class DropDownChoice : public AccessiblePart<QComboBox> {
public:
    using AccessiblePart::AccessiblePart;

    bool isValid() const override { return owner_ && index_ < owner_->count(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? owner_->itemText(index_) : QString();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool chosen = owner_->currentIndex() == index_;
        s.selectable = true;
        s.selected = chosen;
        s.disabled = !owner_->isEnabled();
        s.invisible = !chosen || !owner_->isVisible();
        return s;
    }

    QRect rect() const override
    {
        return isValid() && owner_->currentIndex() == index_ && owner_->isVisible() ? onScreen(ShownChoiceArea(*owner_))
                                                                                   : QRect();
    }

    QStringList actionNames() const override { return {}; }
    void doAction(const QString &) override {}
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// The drop-down for assistive tools: a combo box named by its label (the label whose buddy it is,
// or a name of its own), whose text and value are the choice it shows; its children Qt's own (its
// list, then its text box where it is editable) and then its choices. Its actions open and close
// the list, as Qt's own combo box does.
class DropDownAccessible : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit DropDownAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The child that stands for choice `choice`.
    int childOfChoice(int choice) const { return ownChildren() + choice; }

    int childCount() const override { return ownChildren() + box()->count(); }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && ownChildren() == 2)
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        const int choice = index - ownChildren();
        if (index < 0 || choice < 0 || choice >= box()->count())
            return nullptr;
        return choices_.part(choice, [this](int part) { return new DropDownChoice(box(), part); });
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() && child->object() == box()->view())
            return 0;
        if (ownChildren() == 2 && child->object() && child->object() == box()->lineEdit())
            return 1;
        const int choice = choices_.indexOf(child);
        return choice >= 0 && choice < box()->count() ? childOfChoice(choice) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint point = box()->mapFromGlobal(QPoint(x, y));
        if (ownChildren() == 2 && box()->lineEdit()->geometry().contains(point))
            return child(1);
        const int current = box()->currentIndex();
        if (current >= 0 && ShownChoiceArea(*box()).contains(point))
            return child(childOfChoice(current));
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name != showMenuAction() && name != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // The choice shown, read only.
    QString text(int startOffset, int endOffset) const override
    {
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shown().size()); }
    // Where each character is drawn, on the screen, from the start of where the choice shows.
    QRect characterRect(int offset) const override
    {
        const QString text = shown();
        if (offset < 0 || offset >= text.size())
            return {};
        const QRect area = ShownChoiceArea(*box());
        const QFontMetrics metrics = box()->fontMetrics();
        const int left = metrics.horizontalAdvance(text.left(offset));
        const QRect drawn(area.left() + left, area.top(), metrics.horizontalAdvance(text.at(offset)), area.height());
        return QRect(box()->mapToGlobal(drawn.topLeft()), drawn.size());
    }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
    // Qt's own children: the list, and the text box of an editable drop-down.
    int ownChildren() const { return box()->isEditable() && box()->lineEdit() ? 2 : 1; }
    QString shown() const
    {
        return box()->isEditable() && box()->lineEdit() ? box()->lineEdit()->text() : box()->currentText();
    }

    mutable AccessibleParts choices_;
};

} // namespace

QAccessibleInterface *DropDownFace(QComboBox *box)
{
    return box ? new DropDownAccessible(box) : nullptr;
}

bool SendChoiceChange(QAccessibleEvent *event)
{
    if (!event || event->type() != QAccessible::ValueChanged || event->child() >= 0)
        return false;
    auto *box = qobject_cast<QComboBox *>(event->object());
    QAccessibleInterface *face = box ? QAccessible::queryAccessibleInterface(box) : nullptr;
    auto *dropDown = face && face->isValid() ? dynamic_cast<DropDownAccessible *>(face) : nullptr;
    if (!dropDown)
        return false;
    // As a GTK drop-down: the selection changed, and the chosen item is the active descendant (a
    // reader on the drop-down says it, where it takes the selection from the selection interface,
    // which Qt's bridge does not serve).
    bool sent = qt_bridge::SendObjectEvent(face, QStringLiteral("SelectionChanged"), QString(), 0, 0);
    const int current = box->currentIndex();
    if (sent && current >= 0 && current < box->count()) {
        const int index = dropDown->childOfChoice(current);
        if (QAccessibleInterface *chosen = face->child(index))
            sent = qt_bridge::SendObjectEvent(face, QStringLiteral("ActiveDescendantChanged"), QString(), index,
                                              qt_bridge::ReferenceTo(chosen));
    }
    return sent;
}

#else
QAccessibleInterface *DropDownFace(QComboBox *) { return nullptr; }
bool SendChoiceChange(QAccessibleEvent *) { return false; }
#endif
