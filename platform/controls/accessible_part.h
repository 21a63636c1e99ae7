// Parts of a control that the control draws itself (a tab of the tab rows, a lamp of a lamp row),
// for assistive tools: each part is a child of the control's own accessible interface, a leaf
// without an object of its own, with a press or toggle action. The control's interface keeps its
// parts' interfaces in an AccessibleParts, which makes each one when it is first asked for and
// lets Qt forget them when the control's interface goes.
#pragma once

#include <QAccessible>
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

#endif
