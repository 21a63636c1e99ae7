// Map files: the module list (MapLines 0 .. ModuleCount - 1) saved as a ".map" file, the viewer
// of a saved file (Form11) and the print window of the current list (frmPrint). A map file holds
// one line per list entry, exactly 80 characters and CR LF, no header.
#pragma once

#include "platform/choosers.h"
#include "platform/seams.h"

#include <QString>

class LinePrintout;
class QWidget;
class frmStartSearch;

// The search window's toolbar keys. Each first makes the stop request: SearchIdle = 1, the
// search window's caption changed and its progress bar hidden.
void SaveMap(frmStartSearch &search);
void OpenMap(frmStartSearch &search);
// Asks first; No ends it without a stop request.
void PrintMap(frmStartSearch &search);

// The main window's File menu commands; the main window has made the stop request already.
// `mainWindow` owns the dialogs and windows they open.
void SaveMapFromMenu(QWidget *mainWindow);
void OpenMapFromMenu(QWidget *mainWindow);
void PrintFromMenu(QWidget *mainWindow);

// ---- Shared by the viewer and the print window ------------------------------------------
inline constexpr int kMapPrintLineLength = 80;
// The file dialog of the map files (filters "All File" and ".Map", the second preselected);
// an empty text when the user cancelled.
QString ChooseMapFile(FileDialogKind kind, QWidget *parent);
// Beeps and asks whether to print; true for Yes.
bool AskToPrint(BoxButtons buttons);
// The box of a printout without modules.
void ReportNothingToPrint();
// A map line as it is saved and printed: cut or blank-filled to 80 characters.
QString MapLineText(const QString &line);
// Starts a printout in the map font ("Courier" 10 pt) and prints its heading: the first line,
// the rule, the two header lines and the rule. False when the printer failed.
bool BeginMapPrintout(LinePrintout &printout, const QString &firstLine);
// Prints the closing rule and ends the document. False when the printer failed.
bool EndMapPrintout(LinePrintout &printout);
// The box that reports a printout that did not come about; nothing when the user cancelled it.
void ReportPrintFailure(const LinePrintout &printout);
