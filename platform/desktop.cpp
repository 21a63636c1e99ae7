#include "platform/desktop.h"

#include "platform/frame_style.h"
#include "platform/paint_gate.h"
#include "platform/shared_state.h"
#include "platform/pord.h"
#include "platform/text_fit.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace {
std::function<void()> &endHook()
{
    static std::function<void()> hook;
    return hook;
}
bool g_ending = false;

std::function<int(QDialog &)> &modalRunner()
{
    static std::function<int(QDialog &)> runner;
    return runner;
}

std::function<void(const QString &)> &documentOpener()
{
    static std::function<void(const QString &)> opener;
    return opener;
}
} // namespace

void EndProgram()
{
    g_ending = true;
    Close_Com(ComPort);
    SearchIdle = 1;
    if (endHook())
        endHook()();
    else
        QCoreApplication::exit(0);
}

bool ProgramEnding() { return g_ending; }

void setEndProgramHook(std::function<void()> hook)
{
    endHook() = std::move(hook);
    g_ending = false;
}

int ShowModal(QDialog &dialog)
{
    ReleaseHeldPaints();
    UseDesignFrames();   // already there when the program's main put it in place
    FitTextsToControls(dialog);
    if (modalRunner())
        return modalRunner()(dialog);
    return dialog.exec();
}

void setModalRunner(std::function<int(QDialog &)> runner) { modalRunner() = std::move(runner); }

bool IsProgramModalWindow(const QWidget &window)
{
    static const char *const systemDialogs[] = {"QMessageBox", "QFileDialog",    "QInputDialog",
                                                "QProgressDialog", "QColorDialog", "QFontDialog",
                                                "QAbstractPrintDialog", "QPageSetupDialog", "QErrorMessage"};
    if (!window.isWindow() || !window.isModal())
        return false;
    for (const char *name : systemDialogs)
        if (window.inherits(name))
            return false;
    return true;
}

void OpenDocument(const QString &path)
{
    if (documentOpener())
        documentOpener()(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setDocumentOpener(std::function<void(const QString &)> opener) { documentOpener() = std::move(opener); }

void CentreOnScreen(QWidget &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window.frameGeometry().size();
    window.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}
