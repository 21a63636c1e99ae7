// The reads of frmAI's optional parts, called by Load and by the pass in their order: the
// channel-enable mask is read here; the other parts (ranges per channel, cold junction, LED,
// channel selection, mapping, excitation, alarms, outputs, the alarm tree) fill their bodies in
// their own files as they arrive.
#include "panels/analog_input/analog_input_panel.h"

#include "core/analog_input_services.h"

#include <QCheckBox>

// The enabled-channel mask and its check boxes; a failed read keeps the mask (the routine shows
// its own failure box).
void frmAI::ReadChannelEnable()
{
    uint8_t status = st_.ChannelEnableMask;
    module_.publish();
    if (GetModuleStatus(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex, module_.checksum, 0,
                        status) == 0)
        st_.ChannelEnableMask = status;
    for (int i = 0; i < 8; ++i) {
        auto *box = c<QCheckBox>(QStringLiteral("Check1"), i);
        const QSignalBlocker quiet(box);
        box->setChecked((st_.ChannelEnableMask >> i) & 1);
    }
}

void frmAI::RefreshChannelRanges() {}
void frmAI::ShowChannelRanges() {}
void frmAI::ShowChannelCJCOffsets() {}
void frmAI::ReadModuleCJCOffset() {}
void frmAI::RefreshCJCControls() {}
void frmAI::ReadCJCState() {}
void frmAI::ShowCJCTemperature() {}
void frmAI::ReadExcitation() {}
void frmAI::ShowChannelSelection() {}
void frmAI::ReadLinearMapping() {}
void frmAI::ReadLEDState() {}
void frmAI::RefreshAlarmFrame() {}
void frmAI::RefreshOutputs() {}
void frmAI::RefreshDIAndCounter() {}
void frmAI::BuildAlarmTree() {}
void frmAI::RefreshAlarmTree() {}
