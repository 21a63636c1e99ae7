#include "panels/install.h"

// One line per panel family or tool: each installer registers its windows.
void InstallPanelsAndTools()
{
}
