// Analog-input, cold-junction and module-status services: reading one or every analog channel
// (through the module-API library for modules found by the VELK protocol, by Modbus RTU function
// 4 otherwise) as display texts, the cold-junction compensation switch, offsets and
// temperature, the module-status byte (the channel-enable mask of the analog-input panel), the
// DI-reverse flag of a controller unit and the slot selection of the multi-module monitor.
//
// Protocol 0 is the VELK protocol (the library for the analog reads), any other value Modbus
// RTU. A failed exchange gives the library's code; a VELK reply that is not "!" (a refusal or a
// garbled answer) gives -1; a Modbus exception reply gives its exception code. None of them is
// parsed as data: outputs keep their values. A model whose family a routine does not serve
// gives kFamilyNotServed (core/module_api_call.h) and sends nothing.
//
// Per-channel routines handle at most 8 channels and never write past their arrays; failed
// channels are summed up in one failure box "Error at ch1 ch3..." with the code of the first
// channel that failed.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

// One channel into values[0]. Library: QL and DX AnalogIn / AnalogInFsr / AnalogInHex (data
// format bits 0-1: 0 and 3, 1, 2), PW and FX their _PK forms with the slot, PV their _PVK forms;
// text "00.0000" (QL, DX) or "00.000" (others), width 6, or four hexadecimal digits of element 7,
// width 4. Modbus: function 4, register = channel, then a 10 ms pause; four hexadecimal digits,
// width 4; 7FFF is over range (20), 8000 under range (19). The text is written for results 0, 19
// and 20 only.
void ReadAIChannel(uint8_t protocol, const QString &model, uint8_t &dataFormat, int16_t &checksum, int16_t slot,
                   uint8_t channel, const QString &address, int16_t twoChannel, std::span<QString> values,
                   int16_t &width, int16_t &result);

// Every channel 0..count-1 into values: channels outside the enable mask (QL62 and QL23: every
// channel is read) get seven blanks (library) or four (Modbus). Library: AnalogInAll (data format
// in element 7), AnalogInAll_PK (slot in element 7), AnalogInAll_PVK; "00.000", width 6, or four
// hexadecimal digits of element 8 + i, width 4. Modbus: function 4 from register 0, then 10 ms;
// 7FFF on a channel gives 20, 8000 gives 19 (the text is still shown).
void ReadAIAllChannels(uint8_t protocol, const QString &model, uint8_t &dataFormat, int16_t &checksum, int16_t slot,
                       uint8_t channelCount, const QString &address, uint8_t enableMask, std::span<QString> values,
                       int16_t &width, int16_t &result);

// Cold-junction compensation switch: Modbus 0x46/2D (byte 3), VELK "~AAC" (character 4).
// Failure box "Get CJC Status failed!". Returns the outcome.
int16_t GetCJCStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                     uint8_t &status);
// Modbus 0x46/2E with the value text read as a decimal number, VELK "~AAC" + value text. OK box
// "CJC Status", failure box "Set CJC Status failed!".
int16_t SetCJCStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                     const QString &value);
// Module offset in degrees: Modbus 0x46/2B (signed hundredths), VELK "$AA9" (sign and four
// hexadecimal digits of hundredths; a reply without a sign leaves the offset). Failure box "Get
// CJC Offset failed!".
int16_t GetCJCOffset(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                     float &offset);
// Modbus 0x46/2C with the four hexadecimal digits of the text (OK box kind 4 "Set CJC Offset  OK!"),
// VELK "$AA9" + sign and four digits (OK box "CJC Offset"). Failure box "Set CJC Offset failed!".
int16_t SetCJCOffset(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                     const QString &offsetText);
// Cold-junction temperature in degrees: Modbus function 4 register 0x80 (signed hundredths, 500 ms
// time-out), VELK "$AA3" (characters 2 to 8). No box; a failure leaves the temperature.
int16_t ReadCJCTemperature(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                           float &temperature);

// The offset of each channel 0..count-1, every channel sent: Modbus 0x46/2C with 0x80 + channel,
// VELK "$AA9" + text + "C" + channel. OK box "Module Single CJC Offset !" (Modbus) or "Module
// Single CJC Offset " (VELK); failure box "...Set Module Single CJC Offset failed!". Returns the
// first failed channel's result, or 0.
int16_t SetChannelCJCOffsets(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                             int16_t unused, int16_t channelCount, std::span<const QString> offsetTexts,
                             int16_t unused2);
// Modbus: channels 0..7 whatever the count, 0x46/2B with 0x80 + channel, a 10 ms pause after each;
// VELK: channels 0..count-1, "$AA9C" + channel. Tenths for QL93 and PV093 (Modbus: the value as
// a signed byte), hundredths otherwise. Failure box "...Get Module Single CJC Offset failed!".
int16_t GetChannelCJCOffsets(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                             int16_t unused, int16_t channelCount, std::span<float> offsets);

// Module-status byte: Modbus 0x46/25 (byte 3); VELK "$AA6" (QL, DX, PV) or "$AAS" + slot in
// hexadecimal + "6" (other families), characters 4-5. Failure box "Get Module Status failed!".
int16_t GetModuleStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t slot, uint8_t &status);
// Modbus 0x46/26 with the value (two hexadecimal digits); VELK "$AA5" + value (QL, DX, PV) or
// "$AA5S" + slot in hexadecimal + value. Failure box "Set Module Status failed!"; no box on success.
int16_t SetModuleStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t slot, const QString &value);

// VELK only. "~AAD" + value: OK box "DI Reverse Flag" and the flag read back, or the failure box
// "Set DI Reverse Flag failed !".
int16_t SetDIReverseFlag(const QString &model, const QString &address, uint8_t checksum, const QString &value);
// "~AAD": DIReverseFlag = reply characters 4-5 (hexadecimal). A refused, empty or unreadable reply
// leaves the flag. Failure box "Get DI Reverse Flag failed !".
int16_t GetDIReverseFlag(const QString &model, const QString &address, uint8_t checksum);

// "$AAZ" + slot in decimal; the outcome is not judged and nothing is shown.
void SelectSlot(uint8_t protocol, const QString &model, int16_t &checksum, const QString &address, int16_t slot,
                int16_t &result);
