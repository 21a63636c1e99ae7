// velk-utility: finds, configures, tests and monitors data-acquisition I/O modules.
#include "core/startup.h"
#include "panels/install.h"
#include "platform/frame_style.h"
#include "platform/paint_gate.h"
#include "search/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    PrepareWindowSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELK Utility"));
    UseDesignFrames();
    // The entry point puts the layers together: the windows of the start-up come from search/.
    InstallStartupWindows();
    InstallPanelsAndTools();
    Main();
    return QApplication::exec();
}
