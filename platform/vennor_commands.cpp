#include "platform/vennor_commands.h"

#include <array>

namespace vennor {

namespace {
// VELK (the 2-counter models; AA the address in two hexadecimal digits, ch the counter digit).
// Words of 32 bits travel as 8 uppercase hexadecimal digits, two's complement. Reads answer "!AA"
// and the value in the form the matching write takes; writes answer "!AA".
//   "#AA" ch                ">" value (8 hex) overflow flag (2 hex)
//   "@AADI"                 "!AA" alarm state (one digit) outputs (2 hex, bit k = output k)
//   "@AAEA" ss              alarm status byte (2 hex)
//   "@AAHI" ch v / "@AARH" ch   high alarm limit (8 hex)
//   "@AAMS" ch v / "@AAMR" ch   maximum count (8 hex)
//   "@AAPS" ch v / "@AAPR" ch   preset count (8 hex)
//   "@AAAM" [d]             module alarm mode 0/1
//   "@AADO" oo              outputs (2 hex: output 0 + 2 x output 1)
//   "@AACA"                 clears a latched alarm
//   "$AA5" ch [d]           counting status 1 counting / 0 stopped
//   "$AA6" ch               clears the counter
//   "$AAG" [d]              gate mode 0 low, 1 high, 2 none
//   "$AA4" [d]              input filter 0 off, 1 on
//   "$AA0" L|H [ddddd]      minimum signal width of the low / high level, microseconds
//   "$AA1" L|H [dd]         trigger level of the low / high level, tenths of a volt
//   "$AAB" [d]              input signal mode word 0..3 (bit n counter n)
//   "$AA8" [d]              LED display 0 counter 0, 1 counter 1, 2 external input
// The slot counter module answers counter reads in the module-API form "$AASsCcR" k (see
// ReadCounter in platform/riz00_digital.h): "!AA" value (8 hex) overflow (2 hex).
//
// Modbus RTU map (our own). A 32-bit value takes two registers, high word first; switches are
// coils written with 0xFF00 (on) or 0x0000 (off); "pulse" coils act when written on.
//   Input registers (0x04):   3n, 3n+1 counter n value; 3n+2 counter n overflow flag (n = 0, 1);
//                             6 alarm state; 7 output states (bit k = output k)
//   Holding registers (0x03 read, 0x06 / 0x10 write):
//                             0-1, 2-3 high alarm limit of counter 0, 1; 4-5, 6-7 maximum;
//                             8-9, 10-11 preset; 12 alarm mode; 13 alarm status (write);
//                             14 gate mode; 15 LED mode; 16 input signal mode word;
//                             17-18, 19-20 minimum width low, high level (µs);
//                             21, 22 trigger level low, high (tenths of a volt)
//   Coils (0x01 read, 0x05 / 0x0F write):
//                             0, 1 counting status of counter 0, 1; 2 input filter;
//                             3, 4 outputs 0, 1; 5, 6 clear counter 0, 1 (pulse);
//                             7 clear alarm latch (pulse)
// VELK answers: the counter read ">" and ten hexadecimal digits; a 32-bit word eight; a setting one
// digit (the signal width five, the trigger level two); the alarm state a digit and two
// hexadecimal digits; every write "!AA" alone.
constexpr VelkReplyForm kCounterReply{'>', false, kReplyHex, 10, 10};
constexpr VelkReplyForm kWordReply{'!', true, kReplyHex, 8, 8};
constexpr VelkReplyForm kDigitReply{'!', true, kReplyDigits, 1, 1};
constexpr std::array<CommandForm, 29> kForms{{
    {"GetCounter_Freq_CF", "#{AA}{CH}", kReadInput, 0, 3, 3, kCounterReply},
    {"Get_CF_Overflow", "#{AA}{CH}", kReadInput, 0, 3, 3, kCounterReply},
    {"GetOutputAlarmState_CF", "@{AA}DI", kReadInput, 6, 0, 2, {'!', true, kReplyHex, 3, 3}},
    {"SetAlarmStatus_CF", "@{AA}EA{DATA}", kWriteRegister, 13, 0, 1, kReplyDone},
    {"SetAlarmHiLimit_CF", "@{AA}HI{CH}{DATA}", kWriteRegisters, 0, 2, 2, kReplyDone},
    {"GetAlarmHiLimit_CF", "@{AA}RH{CH}", kReadHolding, 0, 2, 2, kWordReply},
    {"SetMaxCounter_CF", "@{AA}MS{CH}{DATA}", kWriteRegisters, 4, 2, 2, kReplyDone},
    {"GetMaxCounter_CF", "@{AA}MR{CH}", kReadHolding, 4, 2, 2, kWordReply},
    {"SetPresetCounterValue_CF", "@{AA}PS{CH}{DATA}", kWriteRegisters, 8, 2, 2, kReplyDone},
    {"GetPresetCounterValue_CF", "@{AA}PR{CH}", kReadHolding, 8, 2, 2, kWordReply},
    {"GetModuleMode_CF", "@{AA}AM", kReadHolding, 12, 0, 1, kDigitReply},
    {"SetModuleMode_CF", "@{AA}AM{DATA}", kWriteRegister, 12, 0, 1, kReplyDone},
    {"SetDOOutput_CF", "@{AA}DO{DATA}", kWriteCoils, 3, 0, 2, kReplyDone},
    {"ClearAlarmLatch_CF", "@{AA}CA", kWriteCoil, 7, 0, 1, kReplyDone},
    {"GetCounterStatus_CF", "${AA}5{CH}", kReadCoils, 0, 1, 1, kDigitReply},
    {"SetCounterStatus_CF", "${AA}5{CH}{DATA}", kWriteCoil, 0, 1, 1, kReplyDone},
    {"ClearCounter_CF", "${AA}6{CH}", kWriteCoil, 5, 1, 1, kReplyDone},
    {"GetGateMode_CF", "${AA}G", kReadHolding, 14, 0, 1, kDigitReply},
    {"SetGateMode_CF", "${AA}G{DATA}", kWriteRegister, 14, 0, 1, kReplyDone},
    {"GetFilterStatus_CF", "${AA}4", kReadCoils, 2, 0, 1, kDigitReply},
    {"SetFilterStatus_CF", "${AA}4{DATA}", kWriteCoil, 2, 0, 1, kReplyDone},
    {"GetMinSignalWidth_CF", "${AA}0{DATA}", kReadHolding, 17, 2, 2, {'!', true, kReplyDigits, 5, 5}},
    {"SetMinSignalWidth_CF", "${AA}0{DATA}", kWriteRegisters, 17, 2, 2, kReplyDone},
    {"GetTriggerLevelVolt_CF", "${AA}1{DATA}", kReadHolding, 21, 1, 1, {'!', true, kReplyDigits, 2, 2}},
    {"SetTriggerLevelVolt_CF", "${AA}1{DATA}", kWriteRegister, 21, 1, 1, kReplyDone},
    {"GetInputSignalMode_CF", "${AA}B", kReadHolding, 16, 0, 1, kDigitReply},
    {"SetInputSignalMode_CF", "${AA}B{DATA}", kWriteRegister, 16, 0, 1, kReplyDone},
    {"GetLEDMode_CF", "${AA}8", kReadHolding, 15, 0, 1, kDigitReply},
    {"SetLEDMode_CF", "${AA}8{DATA}", kWriteRegister, 15, 0, 1, kReplyDone},
}};
} // namespace

std::span<const CommandForm> CommandForms()
{
    return kForms;
}

const CommandForm *FindCommandForm(std::string_view operation)
{
    for (const CommandForm &entry : kForms) {
        if (entry.operation == operation)
            return &entry;
    }
    return nullptr;
}

} // namespace vennor
