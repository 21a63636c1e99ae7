#include "panels/kit/panel_window.h"

#include "platform/controls/dialog_buttons.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

PanelWindow::PanelWindow(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void PanelWindow::reject()
{
    if (closing_)
        done(closeResult_);   // the close path's own hide, after the Unload ran
    else
        close();
}

void PanelWindow::done(int result)
{
    if (closing_) {
        QDialog::done(result);
        return;
    }
    closeResult_ = result;
    close();
}

bool PanelWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close: {
        if (closing_)
            return QDialog::event(event);
        closing_ = true;
        const bool handled = QDialog::event(event);
        closing_ = false;
        if (event->isAccepted()) {
            // A closeEvent that neither hid nor refused: hide with the result, as done() would.
            if (isVisible())
                QDialog::done(closeResult_);
        }
        closeResult_ = QDialog::Rejected;
        return handled;
    }
    case QEvent::Show:
        DisarmDefaultButtons(*this);
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

void PanelWindow::keyPressEvent(QKeyEvent *event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && event->key() == Qt::Key_Escape) {
        event->accept();
        if (!escapeIgnored())
            close();
        return;
    }
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // No default button: Enter that no box took does nothing, but on a push button with the
        // focus, which passes Enter on, it clicks that button as Space does.
        event->accept();
        auto *focused = qobject_cast<QPushButton *>(focusWidget());
        if (focused && focused->isEnabled() && focused->isVisible() && !event->isAutoRepeat())
            focused->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
