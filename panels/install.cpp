#include "panels/install.h"

#include "panels/digital_io/board_panels.h"

// One line per panel family or tool: each installer registers its windows.
void InstallPanelsAndTools()
{
    InstallFieldbusAndWatchdogPanels();
}
