#include "panels/install.h"

#include "panels/analog_output_counter/counter_panel.h"

// One line per panel family or tool: each installer registers its windows.
void InstallPanelsAndTools()
{
    InstallCounterPanel();
}
