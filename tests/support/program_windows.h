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

#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class MDIForm1;
class PanelHarness;
class QDialog;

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

// A test row's name: "frmAI QL73", "frmPW00 PY20 slot 94", "frmAI PV073 modbus", "demo 0B PW73".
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
