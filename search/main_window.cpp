/*
 * The program's main window: an MDI area holding the search window as a reusable sub-window, a
 * status bar whose first panel becomes the program's status panel, and menus whose items either
 * act here or run commands that other parts plug in through setMenuCommand. Most menu items first
 * set SearchIdle = 1, the stop request a running search reads, and some also mark the search
 * window with the stop caption. Closing waits for a running search to unwind, then asks the Telnet
 * link hook, asks for confirmation, writes the settings and ends the program. Start-up gets the
 * splash and ShowMainWindows from InstallStartupWindows.
 */
#include "search/main_window.h"

#include "core/globals.h"
#include "core/startup.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/about_box.h"
#include "search/search_settings_dialog.h"
#include "search/search_window.h"
#include "search/splash.h"
#include "search/map_link_commands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <array>

namespace {
// Set by the constructor for mainWindow(); as a QPointer it reads null once the window is
// destroyed.
QPointer<MDIForm1> g_main;

// One slot per MenuCommand enumerator, indexed by the enum's value, so this count must match the
// enum's six members.
constexpr int kMenuCommands = 6;
std::array<std::function<void()>, kMenuCommands> &menuCommands()
{
    static std::array<std::function<void()>, kMenuCommands> commands;
    return commands;
}

// Empty until setControllerLinkExit plugs it in; closeEvent skips it while empty.
std::function<bool()> &controllerLinkExit()
{
    static std::function<bool()> closeAndAsk;
    return closeAndAsk;
}

// A command slot nobody filled is passed over without effect.
void runMenuCommand(MenuCommand command)
{
    const auto &action = menuCommands()[static_cast<size_t>(command)];
    if (action)
        action();
}

// The same caption the list click sets, telling the user a running search was asked to stop.
const QString kStopCaption = QStringLiteral("The Found Out QL00/PW00 module ...");

// Opens a document that lies beside the program; a missing one is passed over silently.
void openProgramDocument(const QString &fileName)
{
    const QString path = ProgramFilePath(fileName);
    if (QFileInfo::exists(path))
        OpenDocument(path);
}
} // namespace

// The frame of the search window inside the main window. A close that the search window
// accepts leaves the object alive but hidden (a search loop may still be on the stack).
class SearchSubWindow : public QMdiSubWindow {
public:
    SearchSubWindow(MDIForm1 *owner, QWidget *parent) : QMdiSubWindow(parent), owner_(owner) {}

protected:
    // Only an accepted close clears searchOpen_; the frame and search window stay alive, so
    // showSearchWindow shows them again instead of creating new ones.
    void closeEvent(QCloseEvent *event) override
    {
        QMdiSubWindow::closeEvent(event);
        if (event->isAccepted() && owner_)
            owner_->searchOpen_ = false;
    }

private:
    // Guarded, so a close after the main window is gone writes no flag.
    QPointer<MDIForm1> owner_;
};

void setMenuCommand(MenuCommand command, std::function<void()> action)
{
    menuCommands()[static_cast<size_t>(command)] = std::move(action);
}

void setControllerLinkExit(std::function<bool()> closeAndAsk) { controllerLinkExit() = std::move(closeAndAsk); }

// Example: BaudMask 5 gives BaudSelected 1, 0, 1 and 0 for every later element, and BaudMask ends
// at 0.
void UnpackBaudMask()
{
    for (int16_t &choice : BaudSelected) {
        choice = (BaudMask % 2 != 0) ? 1 : 0;
        BaudMask = static_cast<int16_t>(BaudMask / 2);
    }
}

// Any nonzero element counts as chosen; example: BaudSelected 1, 0, 1 and the rest 0 gives 1 + 4 =
// 5.
int16_t PackBaudMask()
{
    int mask = 0;
    for (size_t i = 0; i < BaudSelected.size(); ++i)
        if (BaudSelected[i] != 0)
            mask += 1 << i;
    return static_cast<int16_t>(mask);
}

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIForm1"));
    g_main = this;

    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setBackground(QColor(0xAB, 0xAB, 0xAB));
    // The area the program's windows open in (the search window first) reads as what it holds.
    mdiArea_->setAccessibleName(QStringLiteral("VELK Utility windows"));
    setCentralWidget(mdiArea_);

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    panel1_ = new QLabel(bar);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    bar->addWidget(panel1_, 1);
    setStatusBar(bar);
    // The panel in place before this window is kept so the destructor can put it back; from here
    // on status text goes to Panel1.
    previousPanel_ = &statusPanel();
    setStatusPanel(this);

    buildMenus();

    // Load: help context, title, position, then the baud choices of the settings.
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, &MDIForm1::helpContext);
    setWindowTitle(QStringLiteral("VELK Utility ") + UtilityVersionText());
    resize(800, 600);
    CentreOnScreen(*this);
    UnpackBaudMask();

    // Watching the whole application lets eventFilter see the hiding of modal windows that are not
    // this window's children.
    QCoreApplication::instance()->installEventFilter(this);
}

MDIForm1::~MDIForm1()
{
    // Restores only if this window is still the status panel, leaving in place any panel installed
    // after it.
    if (&statusPanel() == static_cast<StatusPanel *>(this))
        setStatusPanel(previousPanel_);
}

void MDIForm1::buildMenus()
{
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addItem(file, "mnuOpen", QStringLiteral("&Open .Map"), &MDIForm1::mnuOpen_Click);
    addItem(file, "mnuSave", QStringLiteral("&Save .Map"), &MDIForm1::mnuSave_Click);
    addSeparator(file, "mnuBreak1");
    addItem(file, "mnuPrint", QStringLiteral("&Print"), &MDIForm1::mnuPrint_Click);
    addSeparator(file, "mnuBreak2");
    addItem(file, "mnuExit", QStringLiteral("E&xit"), &MDIForm1::mnuExit_Click);

    QAction *com = bar->addAction(QStringLiteral("&COM Port"));
    com->setObjectName(QStringLiteral("mnuCOMPort"));
    connect(com, &QAction::triggered, this, &MDIForm1::mnuCOMPort_Click);

    QMenu *search = bar->addMenu(QStringLiteral("&Search"));
    search->setObjectName(QStringLiteral("mnuSearch"));
    addItem(search, "mnuStartSearch", QStringLiteral("Open Search Dialog"), &MDIForm1::mnuStartSearch_Click);
    addItem(search, "mnuStopSearch", QStringLiteral("Exit Search Dialog"), &MDIForm1::mnuStopSearch_Click);

    runMenu_ = bar->addMenu(QStringLiteral("&Run"));
    runMenu_->setObjectName(QStringLiteral("run"));
    addItem(runMenu_, "mnuRunMonitor", QStringLiteral("&Monitor"), &MDIForm1::mnuRunMonitor_Click);
    addItem(runMenu_, "mnuRunDataLogger", QStringLiteral("&Data Logger"), &MDIForm1::mnuRunDataLogger_Click);

    QMenu *terminal = bar->addMenu(QStringLiteral("&Terminal"));
    terminal->setObjectName(QStringLiteral("mnuTerminal"));
    // Opening the Terminal menu already requests a stop, before any of its items is chosen.
    connect(terminal, &QMenu::aboutToShow, this, &MDIForm1::mnuTerminal_Click);
    addItem(terminal, "mnuSingleLine", QStringLiteral("&Single Line"), &MDIForm1::mnuSingleLine_Click);

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addItem(help, "mnuErrorCode", QStringLiteral("&On Line Help"), &MDIForm1::mnuErrorCode_Click);
    addItem(help, "mnuModule", QStringLiteral("&Module Supported"), &MDIForm1::mnuModule_Click);
    addSeparator(help, "mnuBrk");
    addItem(help, "mnuAbout", QStringLiteral("&About"), &MDIForm1::mnuAbout_Click);
}

QAction *MDIForm1::addItem(QMenu *menu, const char *name, const QString &caption, void (MDIForm1::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void MDIForm1::addSeparator(QMenu *menu, const char *name)
{
    menu->addSeparator()->setObjectName(QString::fromLatin1(name));
}

frmStartSearch *MDIForm1::showSearchWindow()
{
    if (!search_) {
        search_ = new frmStartSearch;
        auto *sub = new SearchSubWindow(this, nullptr);
        sub->setObjectName(QStringLiteral("frmStartSearchFrame"));
        sub->setWidget(search_);
        // Only the title hint is kept under the customize hint, so the frame gets no default
        // window buttons.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        // The frame hands the focus to the search window's list at once: Tab never rests on it,
        // and it is no Tab stop for assistive tools either. A click still activates it.
        sub->setFocusPolicy(Qt::ClickFocus);
        // The frame has no parent until the MDI area takes it in.
        mdiArea_->addSubWindow(sub);
        searchSub_ = sub;
    }
    search_->show();   // a closed search window hid itself
    searchSub_->show();
    searchOpen_ = true;
    mdiArea_->setActiveSubWindow(searchSub_);
    searchSub_->raise();
    return search_;
}

// Null while closed even though the object still lives.
frmStartSearch *MDIForm1::searchWindow() const { return searchOpen_ ? search_.data() : nullptr; }

// programClose is set only around the close, so the search window can tell this close from the
// user's; the window is checked again because it may be gone afterwards.
void MDIForm1::closeSearchWindow()
{
    if (!searchWindow())
        return;
    QPointer<frmStartSearch> search = search_;
    search->programClose = true;
    searchSub_->close();
    if (search)
        search->programClose = false;
}

void MDIForm1::setRunMenuEnabled(bool enabled) { runMenu_->menuAction()->setEnabled(enabled); }

void MDIForm1::setText(const QString &text) { panel1_->setText(text); }

QString MDIForm1::text() const { return panel1_->text(); }

void MDIForm1::requestStop() { SearchIdle = 1; }

// With openWindow false a closed search window stays closed and only the stop request is made.
void MDIForm1::stopAndMarkSearchWindow(bool openWindow)
{
    requestStop();
    frmStartSearch *search = openWindow ? showSearchWindow() : searchWindow();
    if (!search)
        return;
    search->setWindowTitle(kStopCaption);
    search->ProgressBar1->hide();
}

// Resets the status text to a single blank.
void MDIForm1::activated() { setText(QStringLiteral(" ")); }

void MDIForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        // Deferred with a zero timer so the status is cleared after the first show has finished.
        QTimer::singleShot(0, this, &MDIForm1::activated);
    }
}

// Clears the status when a program modal window other than this one is hidden by the program; the
// event always passes on unchanged.
bool MDIForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The main window becomes active again when one of the program's modal windows closes.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched != this && watched->isWidgetType()
        && IsProgramModalWindow(*static_cast<QWidget *>(watched)))
        activated();
    return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::closeEvent(QCloseEvent *event)
{
    // A running search turns the close into a stop request plus one retry once the loop has
    // unwound; closeAfterSearch_ keeps repeated closes from queuing more retries.
    if (frmStartSearch::searchRunning()) {
        // The stop request first; the exit sequence runs once the search loop has unwound, so
        // that its questions (the Telnet link's among them) see an idle program.
        requestStop();
        event->ignore();
        if (!closeAfterSearch_) {
            closeAfterSearch_ = true;
            // The window may be destroyed before the loop unwinds; the flag is cleared first so
            // the retried close can wait again.
            frmStartSearch::whenSearchUnwound([self = QPointer<MDIForm1>(this)] {
                if (!self)
                    return;
                self->closeAfterSearch_ = false;
                self->close();
            });
        }
        return;
    }
    // Only while ControllerLinkUp is -1 and a hook is plugged in; any answer but Yes cancels the
    // close.
    if (ControllerLinkUp == -1 && controllerLinkExit() && !controllerLinkExit()()) {
        event->ignore();
        return;
    }
    const int16_t mask = PackBaudMask();
    messageBoxes().beep();
    SearchIdle = 1;
    if (messageBoxes().show(QStringLiteral("VELK  Utility"), QStringLiteral("Exit  VELK  Utility ?"),
                            BoxIcon::Question, BoxButtons::YesNo)
        != BoxAnswer::Yes) {
        event->ignore();
        return;
    }
    // Saves port, baud mask, checksum setting and timeout; the idle timer stops whether or not
    // this succeeded.
    const bool written = WriteSettingsFile(ComPort, mask, SearchChecksum, TimeoutMs);
    if (search_)
        search_->Timer1->stop();
    // On a failed write the close still goes ahead, closing the search window first, but
    // EndProgram is not called.
    if (!written) {
        // Nothing is saved; the window closes the ordinary way with its child window, and the
        // program ends when its last window has closed.
        messageBoxes().show(AppTitle(),
                            QStringLiteral("Open File To Save Error!!!\r\nIf The PELTIS.CFG Is Read Only,\r\n"
                                           "Please Change The File Property To Normal !! & FileName"),
                            BoxIcon::None, BoxButtons::Ok);
        closeSearchWindow();
        event->accept();
        return;
    }
    event->accept();
    EndProgram();
}

void MDIForm1::mnuOpen_Click()
{
    // Open, Save and Print mark an open search window but never open a closed one.
    stopAndMarkSearchWindow(false);
    runMenuCommand(MenuCommand::OpenMap);
}

void MDIForm1::mnuSave_Click()
{
    stopAndMarkSearchWindow(false);
    runMenuCommand(MenuCommand::SaveMap);
}

void MDIForm1::mnuPrint_Click()
{
    stopAndMarkSearchWindow(false);
    runMenuCommand(MenuCommand::PrintMap);
}

void MDIForm1::mnuExit_Click() { close(); }

void MDIForm1::mnuCOMPort_Click()
{
    // The COM dialog opens the search window (creating it if needed) before showing modally.
    stopAndMarkSearchWindow(true);
    frmCOM dialog(this);
    ShowModal(dialog);
}

void MDIForm1::mnuStartSearch_Click()
{
    // A nonzero SearchIdle means no search is running; otherwise the user is warned and the window
    // is not shown.
    if (SearchIdle != 0) {
        showSearchWindow();
        return;
    }
    messageBoxes().beep();
    messageBoxes().show(ProgramFileName(), QStringLiteral("Now is searching module !!!"), BoxIcon::Exclamation,
                        BoxButtons::Ok);
}

void MDIForm1::mnuStopSearch_Click()
{
    requestStop();
    closeSearchWindow();
}

void MDIForm1::mnuRunMonitor_Click()
{
    // With no module found the monitor is refused and a running search is not stopped.
    if (ModuleCount == 0) {
        messageBoxes().show(ProgramFileName(), QStringLiteral("No Found QL00/PW00 Module !"), BoxIcon::Exclamation,
                            BoxButtons::Ok);
        return;
    }
    stopAndMarkSearchWindow(false);
    runMenuCommand(MenuCommand::Monitor);
}

// Neither this nor Single Line stops the search itself.
void MDIForm1::mnuRunDataLogger_Click() { runMenuCommand(MenuCommand::DataLogger); }

void MDIForm1::mnuTerminal_Click() { requestStop(); }

void MDIForm1::mnuSingleLine_Click() { runMenuCommand(MenuCommand::SingleLine); }

// Both help documents lie beside the program; a missing one opens nothing.
void MDIForm1::mnuErrorCode_Click() { openProgramDocument(QStringLiteral("VELK_HELP.chm")); }

void MDIForm1::mnuModule_Click() { openProgramDocument(QStringLiteral("VELK_Utility_Module_List.htm")); }

void MDIForm1::mnuAbout_Click()
{
    frmAbout about(this);
    ShowModal(about);
}

void MDIForm1::helpContext()
{
    // Opens only when a help file is named and exists.
    const QString helpFile = ApplicationHelpFile();
    if (!helpFile.isEmpty() && QFileInfo::exists(helpFile))
        OpenDocument(helpFile);
}

MDIForm1 *mainWindow() { return g_main; }

void ShowMainWindows()
{
    auto *w = new MDIForm1;
    w->show();
    // The search window must exist before the panel dispatch is installed, since
    // InstallPanelDispatch finds it among the main window's children.
    w->showSearchWindow();
    InstallMapAndLinkCommands(*w);
    InstallPanelDispatch(*w);
}

void InstallStartupWindows()
{
    // One splash at a time; it is released when start-up closes it.
    static QPointer<Form2> splash;
    StartupWindows windows;
    windows.showSplash = [] {
        // Any earlier splash is deleted first, so at most one exists.
        delete splash.data();
        splash = new Form2;
        splash->show();
        splash->setCursor(Qt::WaitCursor);
    };
    windows.closeSplash = [] {
        // The pointer nulls itself after the delete, so a second close does nothing.
        if (splash) {
            splash->close();
            delete splash.data();
        }
    };
    windows.showMainWindows = &ShowMainWindows;
    setStartupWindows(std::move(windows));
}
