#include "platform/riz00_commands.h"

#include <vector>

namespace {
// One line per operation; see the header for the form fields.
const std::vector<VelkCommandForm> kForms = {
    // Digital I/O (the _PVK and _PK operations share these forms; {AA} adds the slot).
    {"DigitalIn", "@{AA}"},
    {"DigitalOutReadBack", "@{AA}"},
    {"DigitalOut", "@{AA}{DATA}"},
    {"DigitalInCounterRead", "#{AA}{DATA}"},
    {"ClearDigitalInCounter", "${AA}C{DATA}"},
    {"DigitalInLatch", "${AA}L{DATA}"},
    {"ClearDigitalInLatch", "${AA}C"},
    // Counters of the slot counter/frequency module (always the slot form).
    {"ReadCounter", "${AA}C{CH}R{DATA}"},
    {"ReadUpDownDirPulse", "${AA}C{CH}P{DATA}"},
    // Fieldbus controller.
    {"GetChCount_KL", "${AA}KC"},
    {"DigitalIOReadBackAll_KL", "@{AA}K"},
    {"DigitalOnLineStatus_KL", "${AA}KO{DATA}"},
    {"DigitalOutGroup_KL", "@{AA}K{DATA}"},
    // Analog input (AnalogInFsr and AnalogInHex send AnalogIn's command; _PVK takes the plain forms).
    {"AnalogIn", "#{AA}{CH}"},
    {"AnalogIn_PK", "#{AA}C{CH}"},
    {"AnalogInAll", "#{AA}"},
    {"SelectChannel", "${AA}3{CH}"},   // the two-channel model's channel selection
    // Digital outputs, alarms, event counter and linear mapping of the analog-input models.
    {"DigitalOut_QL23", "@{AA}DO{DATA}"},
    {"ReadOutputAlarmState", "@{AA}DI"},
    {"EnableAlarm", "@{AA}EA{DATA}"},
    {"DisableAlarm", "@{AA}DA{DATA}"},
    {"ClearLatchAlarm", "@{AA}CA{DATA}"},
    {"SetAlarmLimitValue", "@{AA}{DATA}"},
    {"ReadAlarmLimitValue", "@{AA}R{DATA}"},
    {"ReadEventCounter", "@{AA}RE"},
    {"ClearEventCounter", "@{AA}CE"},
    {"ReadSourceValueOfLM", "@{AA}RS"},
    {"ReadTargetValueOfLM", "@{AA}RT"},
    {"SetupLinearMapping", "@{AA}SM{DATA}"},
    {"ReadLinearMappingStatus", "@{AA}A"},
    {"ReadLinearMappingStatus_QL78", "${AA}A"},   // the model that takes the "$" form
    // Analog output of the analog-input models (the forms of the analog-output modules).
    {"AnalogOut", "#{AA}{CH}{DATA}"},
    {"AnalogOutReadBack", "${AA}6{CH}"},
    // Analog output and alarms of slot modules (always the slot form; {DATA} starts with the
    // alarm side H or L where the operation has one, see platform/riz00_slot.h).
    {"AnalogOut_PK", "#{AA}C{CH}{DATA}"},
    {"AnalogOutReadBack_PK", "${AA}C{CH}8"},
    {"ReadStartUpValue_PK", "${AA}C{CH}7"},
    {"SetStartUpValue_PK", "${AA}C{CH}4"},
    {"ReadAlarmMode_PK", "${AA}C{CH}R{DATA}M"},
    {"SetAlarmMode_PK", "${AA}C{CH}S{DATA}"},
    {"ReadAlarmLimitValue_PK", "${AA}C{CH}R{DATA}V"},
    {"SetAlarmLimitValue_PK", "${AA}C{CH}S{DATA}"},
    {"SetAlarmConnect_PK", "${AA}C{CH}S{DATA}"},
    {"ClearLatchAlarm_PK", "${AA}C{CH}C{DATA}"},
    {"ReadAlarmStatus_PK", "${AA}C{CH}RS"},
};
} // namespace

std::span<const VelkCommandForm> VelkCommandForms()
{
    return kForms;
}

const VelkCommandForm *FindVelkCommandForm(std::string_view operation)
{
    for (const VelkCommandForm &entry : kForms) {
        if (entry.operation == operation)
            return &entry;
    }
    return nullptr;
}
