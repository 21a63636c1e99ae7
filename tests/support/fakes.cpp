/*
 * Implements the recording message box and the test environment's set-up and tear-down. The
 * environment's constructor first resets every program hook, then installs its refusing modal
 * runner, its counting end-program hook, fresh globals and its fakes. The destructor detaches the
 * fakes and then resets hooks and globals again. Panel names that tests register are kept in a
 * function-local set, so ResetProgramHooks can unregister them along with the program's own
 * panels.
 */
#include "support/fakes.h"

#include "core/globals.h"
#include "panels/kit/panel_support.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "platform/paint_gate.h"
#include "platform/printer.h"
#include "platform/tcp_socket.h"
#include "search/dispatch.h"
#include "search/main_window.h"
#include "search/search_window.h"

#include <QDialog>
#include <set>

#include <QDir>

BoxAnswer MessageRecorder::show(const QString &title, const QString &prompt, BoxIcon icon, BoxButtons buttons)
{
    // As the program's box does before it opens: the windows' held paints come through.
    ReleaseHeldPaints();
    // Appended before onShow runs, so onShow sees this box as boxes.back().
    boxes.append({title, prompt, icon, buttons});
    if (onShow)
        onShow(boxes.back());
    // Queued answers are used in order; for example, with {No} queued, the first Yes/No box gets
    // No and the next one gets Yes.
    if (!answers.empty()) {
        const BoxAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    const bool yesNo = buttons == BoxButtons::YesNo || buttons == BoxButtons::YesNoCancel
        || buttons == BoxButtons::YesNoDefaultNo;
    return yesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
}

namespace {
std::set<QString> &testPanelNames()
{
    // A function-local static outlives every environment; names are only inserted, so every later
    // reset unregisters them again.
    static std::set<QString> names;
    return names;
}
} // namespace

void TestEnvironment::rememberPanelName(const QString &name) { testPanelNames().insert(name); }

void ResetProgramHooks()
{
    static const char *const programPanels[] = {"frmAI",   "frmDIO",  "frmUDIO", "frmPW00", "frmQR39EF",
                                                "monitor", "frmQL84", "frmQL90", "frmQL02", "frmQL96",
                                                "frmPW02", "frmPW96", "frmPW73", "frmPW61", "frmPW73H"};
    // Passing nullptr unregisters each name, including any test panel that replaced a program
    // panel under the same name.
    for (const char *name : programPanels)
        registerPanel(QString::fromLatin1(name), nullptr);
    for (const QString &name : testPanelNames())
        registerPanel(name, nullptr);
    for (MenuCommand c : {MenuCommand::OpenMap, MenuCommand::SaveMap, MenuCommand::PrintMap, MenuCommand::Monitor,
                          MenuCommand::DataLogger, MenuCommand::SingleLine})
        setMenuCommand(c, nullptr);
    for (SearchKey k :
         {SearchKey::OpenMap, SearchKey::SaveMap, SearchKey::PrintMap, SearchKey::Connect, SearchKey::ExitTavrel})
        setSearchKeyAction(k, nullptr);
    setSearchListClick(nullptr);
    setControllerLinkExit(nullptr);
    setEndProgramHook(nullptr);
    setModalRunner(nullptr);
    setDocumentOpener(nullptr);
    setFileChooser(nullptr);
    setTextInput(nullptr);
    setPrinter(nullptr);
    setTcpClientFactory(nullptr);
    ResetPanelStates();
}

TestEnvironment::TestEnvironment()
{
    ResetProgramHooks();
    // Installed after the reset, so a modal window that a test does not run itself is refused at
    // once and counted.
    setModalRunner([this](QDialog &) {
        ++modalsRefused;
        return static_cast<int>(QDialog::Rejected);
    });
    setEndProgramHook([this] { ++endProgramCalls; });
    // Globals are reset before the seams are installed, so fresh state starts under the fake clock
    // and recorders.
    resetGlobals();
    setClock(&clock);
    setMessageBoxes(&boxes);
    setStatusPanel(&status);
    setEventPump(&pump);
    setProgramFolder(dir.path());
}

TestEnvironment::~TestEnvironment()
{
    // Detaches the fakes before the members they point to are destroyed.
    setClock(nullptr);
    setMessageBoxes(nullptr);
    setStatusPanel(nullptr);
    setEventPump(nullptr);
    setProgramFolder(QString());
    ResetProgramHooks();
    resetGlobals();
}

QString TestEnvironment::filePath(const QString &name) const { return QDir(dir.path()).filePath(name); }
