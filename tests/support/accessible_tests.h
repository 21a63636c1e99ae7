// What the tests that read the program as assistive tools do (tests/test_accessible_*.cpp) share:
// a window shown and active as the user has it, the main window with its search window as the
// program shows them at its start, and every simulated module of a bench.
#pragma once

#include <QStringList>
#include <memory>
#include <vector>

class MDIForm1;
class PanelHarness;
class QWidget;
class frmStartSearch;
namespace sim {
struct Module;
}

// Waits until Qt's accessibility is on (its bridge to the accessibility bus comes up once the event
// loop has run a little), 15 s at most; false when it never came, with kNeedsAccessibilityBus to say
// why.
bool WaitForAccessibility();
inline constexpr char kNeedsAccessibilityBus[] =
    "accessibility is not active: run this test through scripts/with-accessibility-bus.sh";

// Shows `window` and makes it the active window on the display (a failed test when it cannot).
void ShowActive(QWidget &window);

// The main window with its search window, as the program shows them at its start (the windows
// installed, the start-up tables filled, the main window shown and active). `search` is null
// when the program showed no main window or no search window (a failed test).
struct SearchWindow {
    SearchWindow();
    ~SearchWindow();
    SearchWindow(const SearchWindow &) = delete;
    SearchWindow &operator=(const SearchWindow &) = delete;

    // A row as the search writes it: the model with the blanks after it, then the other columns.
    void addRow(const QStringList &columns);

    std::unique_ptr<MDIForm1> main;
    frmStartSearch *search = nullptr;
};

// Every simulated module of `h`'s bench, those in a unit's slots too.
std::vector<sim::Module *> BenchModules(PanelHarness &h);
