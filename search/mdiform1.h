// The main window: menus, status bar and the search window as its child.
#pragma once

#include <QMainWindow>

class frmStartSearch;

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget *parent = nullptr);
    ~MDIForm1() override;
    // Shows the search window inside the main window (creating it when closed).
    frmStartSearch *showSearchWindow();
    frmStartSearch *searchWindow() const;   // nullptr while closed
};

// The one main window of the program (nullptr before start-up created it).
MDIForm1 *mainWindow();
// Creates and shows the main window and the search window (start-up step).
void ShowMainWindows();
