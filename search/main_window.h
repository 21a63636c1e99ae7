// The main window: menus, status bar and the search window as its child.
#pragma once

#include "platform/seams.h"

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class frmStartSearch;

// Menu commands whose windows and work come from other parts of the program. Each part plugs
// its command in here; a command nobody has plugged in does nothing.
enum class MenuCommand {
    OpenMap,      // "&Open .Map": the map viewer, modally
    SaveMap,      // "&Save .Map": saves the module list as a map file
    PrintMap,     // "&Print": the print window, modeless
    Monitor,      // "&Monitor": the multi-module monitor, modally
    DataLogger,   // "&Data Logger": the scripted command data logger, modally
    SingleLine,   // "&Single Line": the command terminal, modally
};
void setMenuCommand(MenuCommand command, std::function<void()> action);

// The Telnet link's part of the exit: closes the link's connection and asks whether the server
// program is to be stopped; returns true only for a Yes (the exit goes on). Used while
// ControllerLinkUp is -1.
void setControllerLinkExit(std::function<bool()> closeAndAsk);

// BaudMask unpacked into BaudSelected(0..10), bit i to element i; BaudMask is 0 afterwards.
void UnpackBaudMask();
// The baud mask of the live choices: the sum of 2^i over every chosen BaudSelected(i).
int16_t PackBaudMask();

class MDIForm1 : public QMainWindow, public StatusPanel {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget *parent = nullptr);
    ~MDIForm1() override;
    // Shows the search window inside the main window (creating it when closed) and brings it
    // to the front.
    frmStartSearch *showSearchWindow();
    frmStartSearch *searchWindow() const;   // nullptr while closed
    // Closes the search window as the program (no question is asked).
    void closeSearchWindow();

    // The "&Run" menu title: disabled in controller mode.
    void setRunMenuEnabled(bool enabled);

    // Panel 1 of StatusBar1, the program's result line.
    void setText(const QString &text) override;
    QString text() const override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption, void (MDIForm1::*handler)());
    void addSeparator(QMenu *menu, const char *name);
    // The stop request of a running search.
    void requestStop();
    // The stop request; besides, the open search window (with openWindow, the search window,
    // opened when closed) shows the stop caption and hides its progress bar.
    void stopAndMarkSearchWindow(bool openWindow);
    void activated();

    void mnuOpen_Click();
    void mnuSave_Click();
    void mnuPrint_Click();
    void mnuExit_Click();
    void mnuCOMPort_Click();
    void mnuStartSearch_Click();
    void mnuStopSearch_Click();
    void mnuRunMonitor_Click();
    void mnuRunDataLogger_Click();
    void mnuTerminal_Click();
    void mnuSingleLine_Click();
    void mnuErrorCode_Click();
    void mnuModule_Click();
    void mnuAbout_Click();
    void helpContext();

    QMdiArea *mdiArea_ = nullptr;
    QPointer<frmStartSearch> search_;
    QPointer<QMdiSubWindow> searchSub_;
    bool searchOpen_ = false;
    QLabel *panel1_ = nullptr;
    QMenu *runMenu_ = nullptr;
    StatusPanel *previousPanel_ = nullptr;
    bool shownOnce_ = false;
    bool closeAfterSearch_ = false;   // a close waits for the search loop to unwind
    friend class SearchSubWindow;
};

// The one main window of the program (nullptr before start-up created it).
MDIForm1 *mainWindow();
// Creates and shows the main window and the search window (start-up step).
void ShowMainWindows();
// Hands the start-up its windows: the splash and ShowMainWindows.
void InstallStartupWindows();
