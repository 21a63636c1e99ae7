// Seams between the windows and the desktop: ending the program, running a window modally,
// opening a document with its associated program, and placing a window on the screen. Each has
// a real behaviour by default; tests install hooks so that nothing blocks, exits or launches.
#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

// ---- Ending the program at once ----------------------------------------------------------
// Closes the COM port, asks every running search to stop and ends the program's event loops
// (QCoreApplication::exit; the call returns, and event processing stops). Polling loops that
// let events run by themselves leave their loop when ProgramEnding() is true.
void EndProgram();
// True once EndProgram has run.
bool ProgramEnding();
// Replaces the final QCoreApplication::exit (tests count the calls); an empty hook restores it.
// Installing or removing a hook clears ProgramEnding().
void setEndProgramHook(std::function<void()> hook);

// ---- Modal windows -----------------------------------------------------------------------
// Shows the dialog modally and returns its result once it has closed.
int ShowModal(QDialog &dialog);
// Replaces the modal run (tests drive the dialog inside the runner and return without a modal
// loop); an empty runner restores QDialog::exec.
void setModalRunner(std::function<int(QDialog &)> runner);
// True for a modal window of the program itself (a panel, a dialog of ours); false for system
// dialogs (message boxes, file and print dialogs, ...), whose closing does not make a window of
// the program active again in the program's sense.
bool IsProgramModalWindow(const QWidget &window);

// ---- Documents ---------------------------------------------------------------------------
// Hands the file to the desktop's "open" action; the outcome is not examined.
void OpenDocument(const QString &path);
// Replaces the desktop's open action; an empty opener restores it.
void setDocumentOpener(std::function<void(const QString &)> opener);

// ---- Placement ---------------------------------------------------------------------------
// Moves a top-level window to the centre of its screen (integer halves of the free width and
// height).
void CentreOnScreen(QWidget &window);
