// The module catalogue and the panel dispatch: a click on a row of the search window's module
// list reduces the row's model name to its catalogue name and shows the panel that serves it,
// modally. In controller mode some panels first have the controller select the module's slot.
//
// Panels register themselves by their window name; a catalogue name whose panel nobody has
// registered opens nothing, as a name outside the catalogue does. Panel window names:
//   "frmAI"      analog-input module panel
//   "frmDIO"     digital I/O panel            "frmUDIO"   universal DI/DO panel
//   "frmPW00"    controller-unit front panel  "frmQR39EF" fieldbus controller panel
//   "monitor"    watchdog/hardware-monitor board panel
//   "frmQL84", "frmQL90", "frmQL02"           serial analog-output panels (1, 2, 4 channels)
//   "frmQL96"    2-counter counter/frequency panel
//   "frmPW02"    slot analog-output panel     "frmPW96"   8-channel slot counter/frequency panel
//   "frmPW73", "frmPW61", "frmPW73H"          slot analog-input panels
#pragma once

#include <QString>
#include <functional>

class MDIForm1;
class QTreeWidgetItem;
class frmStartSearch;

// Registers how the panel `panelName` is shown: `showModal` shows it modally and returns once it
// has closed (it reads its module at FoundModules[SelectedModule]). Registering again replaces
// the earlier function; an empty function removes the panel.
void registerPanel(const QString &panelName, std::function<void()> showModal);

// The catalogue name of a model field (blank-padded to 10 characters first): its first 4, 5, 6
// or 10 characters by the model's kind, "PW00" for every controller-unit family (PZ, PY, PX, PK).
// A model shorter than its kind's length keeps the padding blanks and matches no panel.
QString CatalogueName(const QString &model);

// The click on row `row` (1-based, FoundModules[row - 1]) of `window`'s module list: closes
// ComPort, stores SelectedModule and SelectedListItem (0-based), asks a running search to stop
// (SearchIdle = 1, caption and progress bar of the window) and shows the row's panel, after the
// slot selection where the catalogue asks for it in controller mode. Returns once the panel has
// closed. A click that arrives while a panel opened here is still open is ignored.
void ListView1_ItemClick(frmStartSearch &window, int row);

// Plugs the click handler into the search window's list (or the main window's search window).
void InstallPanelDispatch(frmStartSearch &search);
void InstallPanelDispatch(MDIForm1 &main);

// The list row of the last click (SelectedListItem of the window clicked), for the list refresh;
// nullptr when no row was clicked or its window or row is gone.
QTreeWidgetItem *SelectedListRow();

// In controller mode: stops the clicked search window's one-second idle counter (Timer1), for
// the panels that hold the link for their whole life. Does nothing outside controller mode.
void PauseSearchIdleTimer();
// In controller mode: LinkIdleSeconds := 0 and Timer1 runs again. Does nothing outside it.
void ResumeSearchIdleTimer();
