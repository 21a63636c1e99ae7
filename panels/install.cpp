#include "panels/install.h"

#include "panels/digital_io/install_digital_io.h"

// One line per panel family or tool: each installer registers its windows.
void InstallPanelsAndTools()
{
    InstallDigitalIoPanels();
}
