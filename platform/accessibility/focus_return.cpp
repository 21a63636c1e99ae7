#include "platform/accessibility/focus_return.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <mutex>

#if QT_CONFIG(accessibility)

namespace {

class FocusReturn : public QObject {
public:
    explicit FocusReturn(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn || !QAccessible::isActive() ||
            static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            return false;
        auto *list = qobject_cast<QAbstractItemView *>(watched);
        if (!list || !list->currentIndex().isValid())
            return false;
        // After Qt's own focus on the list, which it tells once this event has been handled.
        QPointer<QAbstractItemView> kept(list);
        QTimer::singleShot(0, this, [kept] { tellCell(kept); });
        return false;
    }

private:
    // The focus on the list's current cell, while the list still has the keyboard.
    static void tellCell(QAbstractItemView *list)
    {
        if (!list || !list->hasFocus() || !list->isActiveWindow() || !QAccessible::isActive())
            return;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(list);
        QAccessibleInterface *cell = face ? face->focusChild() : nullptr;
        const int child = cell ? face->indexOfChild(cell) : -1;
        if (child < 0)
            return;
        QAccessibleEvent focus(list, QAccessible::Focus);
        focus.setChild(child);
        QAccessible::updateAccessibility(&focus);
    }
};

} // namespace

void InstallFocusReturn()
{
    static std::once_flag installed;
    std::call_once(installed, [] { new FocusReturn(qApp); });
}

#else

void InstallFocusReturn() {}

#endif
