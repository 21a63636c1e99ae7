#include "platform/controls/dialog_buttons.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// Enter on a focused push button: its click (a button that is neither default nor auto-default
// passes Enter on to the dialog, which would do nothing with it).
class EnterClicks : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        if (!plain || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return false;
        auto *button = static_cast<QPushButton *>(watched);
        if (!key->isAutoRepeat() && button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }
};

} // namespace

void DisarmDefaultButtons(QWidget &window)
{
    for (QPushButton *b : window.findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

void DisarmDefaultButtonsEnterClicks(QDialog &dialog)
{
    DisarmDefaultButtons(dialog);
    auto *enter = new EnterClicks(&dialog);
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        b->installEventFilter(enter);
}
