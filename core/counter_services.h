// Counter and fieldbus services, VELK side only (protocol 1 returns at once: nothing sent or
// shown, outputs and result as the caller left them).
//
// Slot counter routines serve the 8-channel counter/frequency slot module (PW and FX families;
// any other model gets no command, the module-ID error 17 and the failure box). Commands
// "$AASiC" + channel + "B" (mode and format bytes), + "A" mode format (write), + "5" (counting
// state), + "5" state (write); success is result 0 with a reply beginning "!", a refusal gives
// -1. ReadCounters reads every channel through the module-API library.
//
// Fieldbus routines call the _KL operations of the module-API library with the COM port and the
// address as single bytes; a ComPort outside 0..255 is refused with the COM port error (2)
// before anything is sent. Each hands back the library's result.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

// Mode byte = reply characters 4-5, format byte = 6-7 (hexadecimal). Failure box "Get Counter
// Frequency Mode failed!"; outputs set only on success.
void GetCounterFreqMode(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t channel, int16_t slot, int16_t &mode, int16_t &format, int16_t &result);
// GetCounterFreqMode without the failure box.
void GetCounterFreqModeQuiet(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                             int16_t channel, int16_t slot, int16_t &mode, int16_t &format, int16_t &result);
// Mode text and format text: two hexadecimal digits each. Failure box "Set Counter Frequency Mode
// failed!".
void SetCounterFreqMode(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t channel, int16_t slot, const QString &modeText, const QString &formatText,
                        int16_t &result);
// State = reply character 4 (hexadecimal). Failure box "Get Counter Status failed!".
void GetSlotCounterStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                          int16_t channel, int16_t slot, int16_t &state, int16_t &result);
// State text "1" starts, "0" stops the channel. Failure box "Set Counter Status failed!".
void SetSlotCounterStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                          int16_t channel, int16_t slot, const QString &stateText, int16_t &result);

// Channels 0..count-1 (never past the end of any span): DwordParams element 5 the channel, 7 the
// slot (0 outside the slot families), 8 the channel's selector. A slot module's channel in a
// counting mode with a direction (mode bits 0-1 = 0 or 1) goes through ReadUpDownDirPulse (value
// signed, overflow from WordParams element 0), every other channel through ReadCounter (value
// unsigned 32-bit, overflow from element 10). Each channel's result goes to results(i); its value
// and overflow only when that result is 0. No box.
void ReadCounters(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum, int16_t slot,
                  int16_t count, std::span<const int16_t> modes, std::span<const int16_t> selectors,
                  std::span<int64_t> values, std::span<int32_t> overflows, std::span<int16_t> results);

// GetChCount_KL: four channel counts (set only on success). Failure box "Get Module Channel Count
// failed!".
void GetFieldbusChannelCount(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                             int16_t unused, int16_t &count1, int16_t &count2, int16_t &count3, int16_t &count4,
                             int16_t &result);
// DigitalIOReadBackAll_KL: the DO and DI group words (eight groups). Failure box "Get Module I/O
// ReadBack failed!"; the arrays are filled only on success.
void ReadFieldbusIO(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum, int16_t slot,
                    int16_t groupCount, std::span<int32_t> doGroups, std::span<int32_t> diGroups, int16_t &result);
// As ReadFieldbusIO without the box: a polling panel decides itself how a failure is reported.
void ReadFieldbusIOQuiet(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                         int16_t slot, int16_t groupCount, std::span<int32_t> doGroups, std::span<int32_t> diGroups,
                         int16_t &result);
// DigitalOnLineStatus_KL with `selector` handed on: the online flags of the groups. No box.
void ReadFieldbusOnline(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t slot, int16_t selector, int16_t groupCount, std::span<int16_t> online,
                        int16_t &result);
// DigitalOutGroup_KL: the DO word of group 0..7. Failure box "Set Module DO Group failed!".
void WriteFieldbusDOGroup(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                          int16_t slot, int16_t group, int32_t value, int16_t &result);
