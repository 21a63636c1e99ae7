/*
 * Implements the map commands in two forms: the search window's toolbar keys, which first make the
 * stop request, and the main window's menu commands, which don't. Saving writes the global module
 * list (MapLines, ModuleCount clamped to kMaxModules) as 80-column CR LF lines, opening runs
 * Form11 modally, and printing opens the modeless frmPrint. The helpers Form11 and frmPrint share
 * are also here: the map file dialog, the print question, line formatting and the printout heading
 * and closing rule.
 */
#include "search/mapfiles.h"

#include "core/globals.h"
#include "platform/desktop.h"
#include "platform/printer.h"
#include "platform/safe_save.h"
#include "search/map_viewer.h"
#include "search/print_window.h"
#include "search/search_window.h"

#include <QFileInfo>
#include <QProgressBar>
#include <algorithm>

namespace {

const QString kStopCaption = QStringLiteral("The Found Out QL00/PW00 module ...");
const QString kPrintStopCaption = QStringLiteral("QL00/PW00 Modules Found ...");
const QString kPrintFont = QStringLiteral("Courier");
constexpr double kPrintFontSize = 10.0;

// 68 dashes, printed above and below the two heading lines and again at the end of a printout.
QString rule() { return QString(68, QLatin1Char('-')); }

// The two save commands differ only in these texts and in whose file dialog they use.
struct SaveTexts {
    QString noModules;
    QString overwrite;
};

void stopRequest(frmStartSearch &search, const QString &caption)
{
    search.setWindowTitle(caption);
    search.ProgressBar1->hide();
    SearchIdle = 1;
}

// Replaces `path` with MapLines 0 .. ModuleCount - 1 as a whole; false with the reason when the
// file could not be written (the old file then stays as it was).
bool writeMapFile(const QString &path, QString &reason)
{
    QByteArray bytes;
    // A count above kMaxModules writes only kMaxModules lines; zero or negative writes none.
    const int count = std::min<int>(ModuleCount, kMaxModules);
    for (int i = 0; i < count; ++i)
        bytes += MapLineText(MapLines[static_cast<size_t>(i)]).toLatin1() + "\r\n";
    return SaveFileWhole(path, bytes, reason);
}

// A name typed without an extension is saved as a ".map" file, the only kind the viewer opens.
QString withMapExtension(const QString &path)
{
    // Only the file name is checked for a dot: "C:/maps.v2/list" becomes "C:/maps.v2/list.map",
    // while "list.txt" is kept as typed.
    return QFileInfo(path).fileName().contains(QLatin1Char('.')) ? path : path + QStringLiteral(".map");
}

void saveMap(QWidget *dialogParent, const SaveTexts &texts)
{
    const QString title = ProgramFileName() + QStringLiteral("  can't save file !");
    // An empty list is refused before any file dialog opens.
    if (ModuleCount <= 0) {
        messageBoxes().beep();
        messageBoxes().show(title, texts.noModules, BoxIcon::Exclamation, BoxButtons::Ok);
        return;
    }
    const QString chosen = ChooseMapFile(FileDialogKind::Save, dialogParent);
    // A cancelled dialog ends the command without a message.
    if (chosen.isEmpty())
        return;
    const QString path = withMapExtension(chosen);
    const auto saveError = [&](const QString &reason) {
        messageBoxes().show(title, QStringLiteral("Save .Map file error !!!\r\n") + path + QStringLiteral("\r\n") + reason,
                            BoxIcon::Critical, BoxButtons::Ok);
    };
    // A folder, pipe or device under the name is refused before the overwrite question.
    const QString notAFile = NotRegularFileReason(path);
    if (!notAFile.isEmpty()) {
        saveError(notAFile);
        return;
    }
    if (QFileInfo::exists(path)) {
        messageBoxes().beep();
        // Any answer but Yes leaves the existing file untouched.
        if (messageBoxes().show(path, texts.overwrite, BoxIcon::Question, BoxButtons::YesNo) != BoxAnswer::Yes)
            return;
    }
    QString reason;
    if (!writeMapFile(path, reason))
        saveError(reason);
}

void openViewer(QWidget *parent)
{
    // The viewer lives on the stack, so this returns only after it has closed.
    Form11 viewer(parent);
    ShowModal(viewer);
}

} // namespace

void SaveMap(frmStartSearch &search)
{
    stopRequest(search, kStopCaption);
    saveMap(&search, {QStringLiteral("No found QL00/PW00 modules !"),
                      QStringLiteral("The file already exist !, Overwrite it?")});
}

void OpenMap(frmStartSearch &search)
{
    stopRequest(search, kStopCaption);
    openViewer(search.window());
}

void PrintMap(frmStartSearch &search)
{
    // The question comes before the stop request, so No leaves the search running.
    if (!AskToPrint(BoxButtons::YesNo))
        return;
    stopRequest(search, kPrintStopCaption);
    ShowPrintWindow(search.window());
}

void SaveMapFromMenu(QWidget *mainWindow)
{
    saveMap(mainWindow, {QStringLiteral("No found QL00/PW00 modules !!!"),
                         QStringLiteral("The file already exist!!!, Overwrite it?")});
}

void OpenMapFromMenu(QWidget *mainWindow) { openViewer(mainWindow); }

void PrintFromMenu(QWidget *mainWindow) { ShowPrintWindow(mainWindow); }

QString ChooseMapFile(FileDialogKind kind, QWidget *parent)
{
    FileRequest request;
    request.kind = kind;
    request.parent = parent;
    request.title = kind == FileDialogKind::Save ? QStringLiteral("Save As") : QStringLiteral("Open");
    request.filters = {QStringLiteral("All File (*)"), QStringLiteral(".Map (*.map)")};
    // Index 1 preselects the ".Map (*.map)" filter.
    request.selectedFilter = 1;
    return ChooseFile(request);
}

bool AskToPrint(BoxButtons buttons)
{
    messageBoxes().beep();
    return messageBoxes().show(AppTitle(), QStringLiteral("To print out module \r\nconfiguration information ?"),
                               BoxIcon::Question, buttons)
        == BoxAnswer::Yes;
}

void ReportNothingToPrint()
{
    messageBoxes().beep();
    messageBoxes().show(ProgramFileName(), QStringLiteral("No QL00/PW00 Module Found !!!"), BoxIcon::Exclamation,
                        BoxButtons::Ok);
}

QString MapLineText(const QString &line)
{
    // A 100-character line is cut to its first 80; "ABC" is followed by 77 blanks.
    return line.left(kMapPrintLineLength).leftJustified(kMapPrintLineLength, QLatin1Char(' '));
}

bool BeginMapPrintout(LinePrintout &printout, const QString &firstLine)
{
    // The && chain stops at the first failing call, so a failed begin prints no heading lines.
    return printout.begin(kPrintFont, kPrintFontSize) && printout.line(firstLine) && printout.line(rule())
        && printout.line(QStringLiteral("Module Address: Baud   Alarm    High    Low"))
        && printout.line(QStringLiteral("Type:  Dec[Hex] Rate   Status   Limit   Limit  Remark")) && printout.line(rule());
}

bool EndMapPrintout(LinePrintout &printout)
{
    return printout.line(rule()) && printout.end();
}

void ReportPrintFailure(const LinePrintout &printout)
{
    // A cancelled printout ends silently.
    if (printout.cancelled())
        return;   // the user chose not to print
    messageBoxes().beep();
    messageBoxes().show(AppTitle(), QStringLiteral("Print error !!!\r\n") + printout.failureText(), BoxIcon::Critical,
                        BoxButtons::Ok);
}
