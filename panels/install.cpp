#include "panels/install.h"

#include "tools/data_logger.h"

// One line per panel family or tool: each installer registers its windows.
void InstallPanelsAndTools()
{
    InstallLoggerAndTerminal();
}
