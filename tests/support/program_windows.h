// Every window the program installs, and how a test opens it as a user would: a module panel
// through its row of the found-module list (the simulated module, or the controller unit with the
// module in slot 0, that the row stands for), a tool through its menu entry. Install the windows
// with InstallPanelsAndTools() first. The rows of the demo bench open the same way.
//
//   for (const ProgramWindow &w : ProgramWindows()) {
//       PanelHarness h;
//       MDIForm1 main;
//       InstallPanelsAndTools();
//       AddModulesFor(h, w);
//       OpenProgramWindow(h, main, w);      // returns once the window has closed
//   }
//
// or, to look at each window once its load has put its own texts in place:
//
//   for (const ProgramWindow &w : DemoBenchRows()) {
//       PanelHarness h;
//       QVERIFY(LookAtProgramWindow(h, w, [](QDialog &shown) { ... }));
//   }
#pragma once

#include "platform/printer.h"

#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class MDIForm1;
class PanelHarness;
class QDialog;
class QWidget;

struct ProgramWindow {
    QString window;      // the window's object name: "frmAI", "monitor", "frmTerminal"
    QString model;       // the model of row 0 ("QL73"); for a tool the module the bench holds
    QString slotCode;    // the slot code of the module when it sits in a unit ("61"), else empty
    QString menuAction;  // a tool's menu action ("mnuRunMonitor"); empty for a module panel
    bool modbus = false; // the module was found with Modbus RTU
    int32_t baud = 9600;
    bool checksum = false;
    // A row of the demo bench (sim/demo_bench.txt, loaded whole): the module at this address, or
    // the module in slot `slot` of the unit there; 0 for the rows above. `window` is then empty.
    int benchAddress = 0;
    int slot = 0;
    // A window of the main window as the program's start-up shows it (the search window in it, the
    // map-file and Telnet commands plugged in): `menuAction` names the menu entry or the search
    // window's toolbar key that opens `window`; without one, `window` is the main window itself
    // ("MDIForm1") or the search window ("frmStartSearch").
    bool fromMainWindow = false;
    // A window that another window opens: the window the fields above open (`opener`, "frmDIO")
    // has its control `openerControl` ("eventCmd") clicked once its load is done.
    QString opener{};
    QString openerControl{};
};

// One entry per window: each module panel with a model of its family, the watchdog board, the
// multi-module monitor, the data logger and the terminal.
const std::vector<ProgramWindow> &ProgramWindows();

// Every layout the windows take: the windows above, then each further model whose window lays
// itself out by model, channel counts or protocol (every analog-input layout, the output and
// counter models, the digital I/O families, each slot module, a unit with several slots, the
// monitor with several modules). `model` may list several modules, comma-separated (tools), and
// `slotCode` several slots (a unit whose own row opens).
const std::vector<ProgramWindow> &ProgramWindowLayouts();

// The entries of ProgramWindowLayouts() that open `window` ("frmAI": every analog-input layout).
std::vector<ProgramWindow> ProgramWindowLayoutsOf(const QString &window);

// The first entry of ProgramWindowLayouts() that opens `window` for `model` (any model when it is
// empty); nullptr when there is none.
const ProgramWindow *FindProgramWindowLayout(const QString &window, const QString &model);

// Every row of the demo bench as the search lists it: each module, and each module in a unit's
// slot (its `slotCode` the slot's code). Empty when the bench does not load; `error` then says why.
const std::vector<ProgramWindow> &DemoBenchRows(QString *error = nullptr);
QString DemoBenchFile();

// The windows the program opens besides the module panels and tools: the main window and the
// search window in it, the windows of their menus and toolbar keys (the COM port settings, the map
// viewer, the print window, the About box, the controller connection window), and the windows
// that panels open from their controls (the latch / counter window in each of its layouts, the
// QL79 curve, the QL23 guide, the DI reverse help, the wiring warning).
const std::vector<ProgramWindow> &OtherProgramWindows();

// Every window the program opens: ProgramWindowLayouts(), then OtherProgramWindows().
const std::vector<ProgramWindow> &EveryProgramWindow();

// A window without a Tab stop: the connecting window of the Telnet link shows a caption, a path
// and a progress bar, nothing to act on but its close box, and Escape.
bool WithoutTabStops(const ProgramWindow &w);

// A test row's name: "frmAI QL73", "frmPW00 PY20 slot 94", "frmAI PV073 modbus", "demo 0B PW73",
// "frmEvent QL97 from frmDIO eventCmd", "frmCOM from mnuCOMPort".
QString ProgramWindowName(const ProgramWindow &w);

// Row 0 of the harness (address 01, 9600 baud, VELK or Modbus) for the window: the module itself
// (each module of a list at the next addresses), or a PY20 unit with the module in slot 0 (the
// slots listed) and the row naming that module. For a demo-bench row, the whole bench and row 0
// for the row's module (its address, baud, checksum and protocol; its slot of a unit).
void AddModulesFor(PanelHarness &h, const ProgramWindow &w);

// Fills the tables the program's start-up fills before any window opens (the type-code and
// slew-rate texts), so lists and windows have the widths a user gets.
void FillStartupTables();

// The application's font a quarter larger (or by `factor`) while it lives, as a user with a
// larger desktop font gets it; windows opened meanwhile take it.
class LargerApplicationFont {
public:
    explicit LargerApplicationFont(double factor = 1.25);
    ~LargerApplicationFont();
    LargerApplicationFont(const LargerApplicationFont &) = delete;
    LargerApplicationFont &operator=(const LargerApplicationFont &) = delete;

private:
    QFont kept_;
};

// Fills the start-up tables, then clicks row 0 of the list, or triggers the tool's menu action
// on `main`.
void OpenProgramWindow(PanelHarness &h, MDIForm1 &main, const ProgramWindow &w);

// Installs the windows (after the harness: its environment resets every hook), adds the row's
// modules, opens its window as the program does (the list's click through the dispatch, a menu)
// and calls `look` once the load has put its own texts in place: inside the third event pass of
// a polling window (polling waits for the pass to end), once its activation has run for a window
// without a loop. The window closes after the third pass. False when no window opened.
bool LookAtProgramWindow(PanelHarness &h, const ProgramWindow &w, const std::function<void(QDialog &)> &look);

// A printer that takes every document and prints it nowhere (windows that print, walked by a
// test that looks at them, not at what they print).
class NowherePrinter : public Printer {
public:
    bool beginDocument(const QString &, double) override { return true; }
    int linesPerPage() override { return 60; }
    bool printLine(int, const QString &) override { return true; }
    bool newPage() override { return true; }
    bool endDocument() override { return true; }
    void abortDocument() override {}
    QString failureText() const override { return {}; }
};

// As LookAtProgramWindow, for any entry of EveryProgramWindow(), each opened as the program opens
// it. A window of the main window: start-up's main window shown and active (its activation run),
// then its menu entry or toolbar key triggered; `look` gets the window once its own activation
// has run (a map file to show, the controller's address asked for, a printer that prints
// nowhere: the program's seams are answered), and the window closes after it. A window opened
// from another: `look` gets it once it shows, before its own loop starts (the other window waits
// in its third event pass); other windows opened from it go to the harness's onChild as before.
// False when no window opened.
bool LookAtWindow(PanelHarness &h, const ProgramWindow &w, const std::function<void(QWidget &)> &look);
