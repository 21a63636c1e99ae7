// The window every module panel and tool window of the program is: a QDialog whose every way of
// going away runs the window's own close path.
//
//   class frmXY : public PanelWindow { ... void closeEvent(QCloseEvent *) override; };   // Unload
//
// - Escape closes the window through close(): the Close event reaches the driver (loop flag
//   cleared) and the window's closeEvent (its Unload: port closed, idle timer resumed) before the
//   window hides. A window where Escape must do nothing for a while says so in escapeIgnored().
// - reject(), accept() and done() from anywhere go the same way: no hide without the Unload. Inside
//   the close path (QDialog::closeEvent calls reject()) they only hide with the result.
// - No push button of the window is default or auto-default (set again at every show, so buttons
//   made by a layout count too), and Enter or Return that reaches the window presses no other
//   button: Enter in a text box presses none. A box with an Enter action of its own handles the key
//   itself. Enter on a push button that has the focus clicks it, as Space does.
#pragma once

#include "panels/kit/panel_window.h"
#include <QDialog>

class PanelWindow : public QDialog {
    Q_OBJECT
public:
    explicit PanelWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    void reject() override;
    void done(int result) override;

protected:
    // True while Escape must leave the window as it is (the close box still closes it).
    virtual bool escapeIgnored() const { return false; }

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool closing_ = false;
    int closeResult_ = QDialog::Rejected;
};
