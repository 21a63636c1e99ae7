// Parts of a control that the control draws itself (a tab of the tab rows, a lamp of a lamp row, a
// position of a selector), for assistive tools: each part is a child of the control's own
// accessible interface, a leaf without an object of its own, with a press or toggle action. The
// control's interface is a PartsAccessible: its children are its parts, in order, found by
// position and holding the accessible focus where the keys are; it keeps their interfaces in an
// AccessibleParts, which makes each one when it is first asked for and lets Qt forget them when
// the control's interface goes. A part that reads checked or not is a CheckablePart.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(accessibility)

// Part `index` of an `Owner` widget: what every part answers alike. A part says its own role,
// texts, state, place and actions.
template <typename Owner>
class AccessiblePart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessiblePart(Owner *owner, int index) : owner_(owner), index_(index) {}

    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    int index() const { return index_; }

protected:
    // `area` of the owner (in its own coordinates) on the screen, where assistive tools place it.
    QRect onScreen(const QRect &area) const { return QRect(owner_->mapToGlobal(area.topLeft()), area.size()); }

    QPointer<Owner> owner_;
    int index_;
};

// What a control says of its checkable parts (a selector's positions, the lamps of a row), for
// CheckablePart and PartsAccessible; specialised for each such control beside its accessible
// interface:
//   static constexpr QAccessible::Role role;
//   static int count(const Owner &);                 // the parts there are to read
//   static int at(const Owner &, const QPoint &);    // the part drawn there (owner's coordinates), or -1
//   static QString name(const Owner &, int part);
//   static bool checked(const Owner &, int part);
//   static int current(const Owner &);               // the part the keys are on
//   static QRect area(const Owner &, int part);      // where it is drawn, in the owner's coordinates
//   static QStringList actions();                    // what a tool may do to it: press, toggle
//   static QStringList keys(const QString &action);  // the keys that do the same on the owner
//   static void press(Owner &, int part);            // the user's press on it
template <typename Owner>
struct CheckableParts;

// A part that reads checked or not, a selector's position or a lamp of a row: a name, a checkable
// state, focused while its owner has the focus and the keys are on it, a place on the screen, and
// actions that press it as the user would, refused while the owner is disabled.
template <typename Owner>
class CheckablePart : public AccessiblePart<Owner> {
    using Parts = CheckableParts<Owner>;
    using AccessiblePart<Owner>::owner_;
    using AccessiblePart<Owner>::index_;

public:
    using AccessiblePart<Owner>::AccessiblePart;

    bool isValid() const override { return owner_ && index_ < Parts::count(*owner_); }
    QAccessible::Role role() const override { return Parts::role; }

    QString text(QAccessible::Text t) const override
    {
        return isValid() && t == QAccessible::Name ? Parts::name(*owner_, index_) : QString();
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.checkable = true;
        s.checked = Parts::checked(*owner_, index_);
        s.focusable = true;
        s.focused = owner_->hasFocus() && Parts::current(*owner_) == index_;
        s.disabled = !owner_->isEnabled();
        s.invisible = !owner_->isVisible();
        return s;
    }

    // In screen coordinates, where the part is drawn.
    QRect rect() const override { return isValid() ? this->onScreen(Parts::area(*owner_, index_)) : QRect(); }

    QStringList actionNames() const override
    {
        return isValid() && owner_->isEnabled() ? Parts::actions() : QStringList();
    }
    void doAction(const QString &name) override
    {
        if (isValid() && owner_->isEnabled() && Parts::actions().contains(name))
            Parts::press(*owner_, index_);
    }
    QStringList keyBindingsForAction(const QString &name) const override { return Parts::keys(name); }
};

// The interfaces of one control's parts, by index.
class AccessibleParts {
public:
    AccessibleParts() = default;
    AccessibleParts(const AccessibleParts &) = delete;
    AccessibleParts &operator=(const AccessibleParts &) = delete;
    ~AccessibleParts()
    {
        for (QAccessible::Id id : std::as_const(ids_))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The interface of part `index`, made by `make(index)` the first time it is asked for.
    template <typename Make>
    QAccessibleInterface *part(int index, Make make)
    {
        if (const QAccessible::Id id = ids_.value(index))
            return QAccessible::accessibleInterface(id);
        QAccessibleInterface *made = make(index);
        ids_.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // The index of `part` among the parts made here; -1 for any other interface.
    int indexOf(const QAccessibleInterface *part) const
    {
        for (auto it = ids_.cbegin(); it != ids_.cend(); ++it)
            if (part && QAccessible::accessibleInterface(it.value()) == part)
                return it.key();
        return -1;
    }

private:
    QHash<int, QAccessible::Id> ids_;
};

// The accessible interface of a control made of parts (`Base`: Qt's side of a widget, or one
// with more interfaces beside it), as Qt's own views read their items: its children are its parts,
// `Part(owner, index)` each, in order; the part drawn at a point is found where it is drawn, and
// while the control has the focus the part the keys are on holds the accessible focus. `Parts`
// says how many there are, where each is and which one the keys are on:
//   static int count(const Owner &);
//   static int at(const Owner &, const QPoint &);    // in the owner's coordinates; -1: none
//   static int current(const Owner &);
template <typename Owner, typename Part, typename Parts, typename Base = QAccessibleWidget>
class PartsAccessible : public Base {
public:
    PartsAccessible(Owner *owner, QAccessible::Role role) : Base(owner, role) {}

    int childCount() const override { return Parts::count(*owner()); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        return parts_.part(index, [this](int part) { return new Part(owner(), part); });
    }

    int indexOfChild(const QAccessibleInterface *child) const override { return parts_.indexOf(child); }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        return child(Parts::at(*owner(), owner()->mapFromGlobal(QPoint(x, y))));
    }

    QAccessibleInterface *focusChild() const override
    {
        return owner()->hasFocus() ? child(Parts::current(*owner())) : nullptr;
    }

protected:
    Owner *owner() const { return static_cast<Owner *>(this->widget()); }

private:
    mutable AccessibleParts parts_;
};

// The text of a control that only shows it (a reading, a drop-down's choice): no caret, no
// selection, no attributes; a point is found in the rectangles the control gives its characters.
class ReadOnlyText : public QAccessibleTextInterface {
public:
    void selection(int, int *startOffset, int *endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    int offsetAtPoint(const QPoint &point) const override
    {
        for (int offset = 0; offset < characterCount(); ++offset)
            if (characterRect(offset).contains(point))
                return offset;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};

#endif
