#include "panels/install.h"

#include "panels/analog_input/analog_input_panel.h"

// One line per panel family or tool: each installer registers its windows.
void InstallPanelsAndTools()
{
    InstallAnalogInputPanel();
}
