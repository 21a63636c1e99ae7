#include "panels/slot_analog_input/slot_ai_install.h"

#include "panels/slot_analog_input/channel_range_panel.h"
#include "panels/slot_analog_input/rtd_panel.h"
#include "panels/slot_analog_input/slot_ai_panel.h"
#include "platform/desktop.h"
#include "search/dispatch.h"

void InstallSlotAnalogInputPanels()
{
    registerPanel(QStringLiteral("frmPW73"), [] {
        frmPW73 panel;
        ShowModal(panel);
    });
    InstallChannelRangePanel();
    InstallRtdPanel();
}
