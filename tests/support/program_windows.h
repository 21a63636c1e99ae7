// Every window the program installs, and how a test opens it as a user would: a module panel
// through its row of the found-module list (the simulated module, or the controller unit with the
// module in slot 0, that the row stands for), a tool through its menu entry. Install the windows
// with InstallPanelsAndTools() first.
//
//   for (const ProgramWindow &w : ProgramWindows()) {
//       PanelHarness h;
//       MDIForm1 main;
//       InstallPanelsAndTools();
//       AddModulesFor(h, w);
//       OpenProgramWindow(h, main, w);      // returns once the window has closed
//   }
#pragma once

#include <QString>
#include <vector>

class MDIForm1;
class PanelHarness;

struct ProgramWindow {
    QString window;      // the window's object name: "frmAI", "monitor", "frmTerminal"
    QString model;       // the model of row 0 ("QL73"); for a tool the module the bench holds
    QString slotCode;    // the slot code of the module when it sits in a unit ("61"), else empty
    QString menuAction;  // a tool's menu action ("mnuRunMonitor"); empty for a module panel
    bool modbus = false; // the module was found with Modbus RTU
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

// Row 0 of the harness (address 01, 9600 baud, VELK or Modbus) for the window: the module itself
// (each module of a list at the next addresses), or a PY20 unit with the module in slot 0 (the
// slots listed) and the row naming that module.
void AddModulesFor(PanelHarness &h, const ProgramWindow &w);

// Clicks row 0 of the list, or triggers the tool's menu action on `main`.
void OpenProgramWindow(PanelHarness &h, MDIForm1 &main, const ProgramWindow &w);
