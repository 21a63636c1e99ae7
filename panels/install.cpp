#include "panels/install.h"

#include "tools/monitor_window.h"
#include "panels/analog_output_counter/serial_ao_panel.h"
#include "tools/data_logger.h"
#include "panels/analog_input/analog_input_panel.h"
#include "panels/digital_io/install_digital_io.h"
#include "panels/digital_io/board_panels.h"
#include "panels/analog_output_counter/slot_panels.h"
#include "panels/analog_output_counter/counter_panel.h"
#include "panels/slot_analog_input/slot_ai_install.h"
#include "platform/accessibility/event_throttle.h"
#include "platform/accessibility/focus_return.h"
#include "platform/controls/radio_groups.h"
#include "platform/controls/tab_rows.h"

// One line per panel family or tool: each installer registers its windows.
void InstallPanelsAndTools()
{
    InstallEventThrottle();
    InstallFocusReturn();
    InstallRadioGroupTabStops();
    InstallPageTurnKeys();
    InstallMonitorTool();
    InstallSerialAoPanels();
    InstallLoggerAndTerminal();
    InstallAnalogInputPanel();
    InstallDigitalIoPanels();
    InstallFieldbusAndWatchdogPanels();
    InstallSlotOutputCounterPanels();
    InstallCounterPanel();
    InstallSlotAnalogInputPanels();
}
