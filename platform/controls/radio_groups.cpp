#include "platform/controls/radio_groups.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QWidget>
#include <mutex>

QList<QAbstractButton *> ExclusiveGroupOf(QAbstractButton *button)
{
    if (!button || !button->isCheckable())
        return {};
    if (QButtonGroup *group = button->group())
        return group->exclusive() ? group->buttons() : QList<QAbstractButton *>{};
    if (!button->autoExclusive() || !button->parentWidget())
        return {};
    QList<QAbstractButton *> options;
    for (QAbstractButton *b : button->parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
        if (b->isCheckable() && b->autoExclusive() && !b->group())
            options << b;
    return options;
}

namespace {

// Before Qt moves the focus on Tab or Shift+Tab: in the window, the chosen option of each group is
// its one Tab stop (the group the keyboard is in aside: Qt leaves it from the option it is on).
class RadioGroupTabStops : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        QWidget *focus = QApplication::focusWidget();
        QWidget *window = (focus ? focus : static_cast<QWidget *>(watched))->window();
        for (QAbstractButton *chosen : window->findChildren<QAbstractButton *>()) {
            if (!chosen->isChecked() || !chosen->isEnabled() || !chosen->isVisibleTo(window) ||
                !(chosen->focusPolicy() & Qt::ClickFocus))
                continue;
            const QList<QAbstractButton *> options = ExclusiveGroupOf(chosen);
            if (options.size() < 2 || options.contains(focus))
                continue;
            for (QAbstractButton *option : options) {
                const Qt::FocusPolicy policy = option->focusPolicy();
                const auto wanted = Qt::FocusPolicy(option == chosen ? policy | Qt::TabFocus : policy & ~Qt::TabFocus);
                if (wanted != policy)
                    option->setFocusPolicy(wanted);
            }
        }
        return false;
    }
};

} // namespace

void InstallRadioGroupTabStops()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        auto *filter = new RadioGroupTabStops;
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    });
}
