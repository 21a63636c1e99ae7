/*
 * Binds the data-logger and single-line menu commands to their windows, each built on the stack
 * per call and shown modally.
 */
#include "platform/desktop.h"
#include "search/main_window.h"
#include "tools/data_logger.h"
#include "tools/terminal.h"

void InstallLoggerAndTerminal()
{
    setMenuCommand(MenuCommand::DataLogger, [] {
        frmRunDataLogger logger;
        ShowModal(logger);
    });
    setMenuCommand(MenuCommand::SingleLine, [] {
        frmTerminal terminal;
        ShowModal(terminal);
    });
}
