// Counter/frequency library: the operations of the 2-counter counter/frequency modules (QL96,
// DX96, PV027 and the controller-mode name PV096), by VELK or by Modbus RTU, on a COM port the
// serial library has opened. The slot counter module PW96 (and FX96) is served for the counter
// value and overflow reads only, by VELK in the slot form (slot 0 or above).
//
// Every operation takes the same eight leading arguments:
//   port, protocol (0 VELK, 1 Modbus RTU), model name, address, slot (-1 for the 2-counter
//   models), checksum flag (VELK), time-out in ms, counter count (2; 8 for the slot module)
// then its own arguments (platform/vennor_commands.cpp holds every wire form). "Channel" is a
// counter number; the module-wide operations take -1 in its place, which does not travel.
//
// Each returns 0 on success or a result code 1..22:
//   - 17: a model the library does not serve (or an operation it does not serve for the model,
//     or the slot module by Modbus or without a slot); nothing is sent;
//   - 18: a counter outside the module's counters; 13: an argument the wire form cannot carry
//     (a level other than 0/1, a width outside 0..99999 µs, a voltage outside 0.0..9.9 V, a mode
//     digit out of range, a Modbus address outside 1..247, a protocol other than 0/1); nothing
//     is sent;
//   - the serial library's code for a failed exchange (15 time-out, 7 checksum or CRC, 8 port
//     not open, ...);
//   - 12 for a refusal ("?") or any answer that is not the expected one: wrong lead character,
//     another module's address, wrong length or digits, a Modbus reply of another function;
//   - a Modbus exception reply gives ResultCode::ModbusException of its code (platform/pord.h).
// Out arguments are written only on success.
//
// 32-bit values (counts, limits, maximum and preset values) are words: the caller shows a
// negative word plus 4294967296 and sends a number above 2147483647 minus 4294967296.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The result of an operation whose module refused or answered something unreadable.
constexpr int16_t kVennorReplyRefused = 12;

#define VENNOR_LEAD                                                                                          \
    uint8_t port, uint8_t protocol, const QString &model, uint8_t address, int16_t slot, int16_t checksum,     \
        int16_t timeoutMs, int16_t counterCount

// Counter value (and overflow flag) of `channel`; readKind travels as the slot form's selector
// (the 2-counter models ignore it).
int16_t GetCounter_Freq_CF(VENNOR_LEAD, int16_t channel, int16_t readKind, int32_t &value);
int16_t Get_CF_Overflow(VENNOR_LEAD, int16_t channel, int16_t readKind, int16_t &overflow);
// Alarm state (mode 0: bit n = counter n's alarm enabled; mode 1: 0 disable, 1 momentary,
// 2 latch) and the two outputs (1 = on, output 0 first). `kind` and `alarmMode` do not travel.
int16_t GetOutputAlarmState_CF(VENNOR_LEAD, int16_t channel, int16_t kind, int16_t alarmMode, int16_t &state,
                               std::array<uint8_t, 2> &outputs);
// Alarm status byte (mode 0: bit n enables counter n's alarm; mode 1: 0, 'M' 77, 'L' 76).
int16_t SetAlarmStatus_CF(VENNOR_LEAD, int16_t channel, uint8_t alarmMode, uint8_t status);
int16_t SetAlarmHiLimit_CF(VENNOR_LEAD, int16_t channel, uint8_t alarmMode, int32_t limit);
int16_t GetAlarmHiLimit_CF(VENNOR_LEAD, int16_t channel, uint8_t alarmMode, int32_t &limit);
int16_t SetMaxCounter_CF(VENNOR_LEAD, int16_t channel, int32_t maximum);
int16_t GetMaxCounter_CF(VENNOR_LEAD, int16_t channel, int32_t &maximum);
int16_t SetPresetCounterValue_CF(VENNOR_LEAD, int16_t channel, int32_t preset);
int16_t GetPresetCounterValue_CF(VENNOR_LEAD, int16_t channel, int32_t &preset);
// Module alarm mode 0 or 1.
int16_t GetModuleMode_CF(VENNOR_LEAD, int16_t channel, uint8_t &alarmMode);
int16_t SetModuleMode_CF(VENNOR_LEAD, int16_t channel, int16_t alarmMode);
// Outputs: output 0 + 2 x output 1 (0..3). `kind` does not travel.
int16_t SetDOOutput_CF(VENNOR_LEAD, int16_t channel, int16_t kind, int16_t outputs);
int16_t ClearAlarmLatch_CF(VENNOR_LEAD, int16_t channel);
// Counting status: 1 counting, 0 stopped.
int16_t GetCounterStatus_CF(VENNOR_LEAD, int16_t channel, uint8_t &status);
int16_t SetCounterStatus_CF(VENNOR_LEAD, int16_t channel, int16_t status);
int16_t ClearCounter_CF(VENNOR_LEAD, int16_t channel);
// Gate mode 0 low, 1 high, 2 none.
int16_t GetGateMode_CF(VENNOR_LEAD, int16_t channel, uint8_t &gateMode);
int16_t SetGateMode_CF(VENNOR_LEAD, int16_t channel, int16_t gateMode);
// Input filter 0 off, 1 on. SetFilterStatus_CF's channel place (the caller's option index) does
// not travel.
int16_t GetFilterStatus_CF(VENNOR_LEAD, int16_t channel, uint8_t &status);
int16_t SetFilterStatus_CF(VENNOR_LEAD, int16_t channel, uint8_t status);
// Level 0 low, 1 high. Widths 0..99999 µs; trigger levels 0.0..9.9 V in steps of 0.1 V (a
// voltage between steps goes out rounded to the nearest tenth).
int16_t GetMinSignalWidth_CF(VENNOR_LEAD, int16_t channel, int16_t level, int32_t &widthUs);
int16_t SetMinSignalWidth_CF(VENNOR_LEAD, int16_t channel, int16_t level, int32_t widthUs);
int16_t GetTriggerLevelVolt_CF(VENNOR_LEAD, int16_t channel, int16_t level, float &volts);
int16_t SetTriggerLevelVolt_CF(VENNOR_LEAD, int16_t channel, int16_t level, float volts);
// Input signal mode word 0..3 (bit n counter n). SetInputSignalMode_CF's channel place (the
// toggled counter) does not travel.
int16_t GetInputSignalMode_CF(VENNOR_LEAD, int16_t channel, int16_t &modes);
int16_t SetInputSignalMode_CF(VENNOR_LEAD, int16_t channel, int16_t modes);
// LED display 0 counter 0, 1 counter 1, 2 external input.
int16_t GetLEDMode_CF(VENNOR_LEAD, int16_t channel, uint8_t &ledMode);
int16_t SetLEDMode_CF(VENNOR_LEAD, int16_t channel, int16_t ledMode);

#undef VENNOR_LEAD
