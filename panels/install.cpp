#include "panels/install.h"

#include "tools/monitor_window.h"

// One line per panel family or tool: each installer registers its windows.
void InstallPanelsAndTools()
{
    InstallMonitorTool();
}
