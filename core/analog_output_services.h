// Analog-output services: write one output channel, read back the value last written and the
// value the channel outputs now, read and set each channel's output range and slew rate, make
// the present output a channel's power-on value, and the linear interpolation between
// engineering values and raw counts.
//
// Protocol 0 is the VELK protocol, any other value Modbus RTU (register n the output value,
// n + 64 the present value, 16-bit, high byte first). Command forms by family: QL, DX and PV
// the plain form ("$AA6" + channel); PW and FX the slot form ("$AAS" + slot + "C" + channel +
// letter). DX models take the QL forms, FX models the PW forms.
//
// A failed exchange gives the library's code; a refused or garbled VELK reply -1; a Modbus
// exception reply its exception code; outputs keep their values in every such case. A model
// whose family a routine does not serve gives kFamilyNotServed (core/module_api_call.h) and
// sends nothing.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

// Modbus: function 6, register = channel, the value text as a hexadecimal number (000..FFF);
// a text that is not one sends nothing and fails with the command error (13). VELK: "#AA" +
// channel (hexadecimal) + value; QL84 and DX84 "#AA" + value; PW and FX "#AAS" + slot + value.
// Failure box "Set Module Analog OutPut failed!" (Modbus) or "Set Module Analog Output failed!".
void WriteAOChannel(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                    int16_t channelCount, uint8_t channel, int16_t slot, QString &value, int16_t &result);

// The value last written (VELK "$AA6", Modbus register n) or on the terminals now (VELK "$AA8",
// Modbus register n + 64). VELK: the channel follows unless the channel count is 1; the value is
// reply characters 4-9 (PW71, PW90, QL84, QL90, PV090, PV071, DX84, DX90) or 4-10 (QL02, PW02,
// PV002, DX02, FX02); another model is not served; no box. Modbus: four hexadecimal digits of reply
// bytes 3 and 4; failure box "Analog Last ReadBack failed!".
void ReadAOLastReadBack(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t channel, int16_t channelCount, int16_t slot, QString &value, int16_t &result);
void ReadAOCurrentReadBack(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                           int16_t channel, int16_t channelCount, int16_t slot, QString &value, int16_t &result);

// VELK only. Range and slew-rate code of each channel 0..count-1 (at most 8, never past either
// array): QL, DX, PV "$AA9" + channel (reply characters 4 and 5, one hexadecimal digit each);
// other families "$AAS" + slot + "C" + channel + "B" (range = characters 4-5, slew-rate code = bits
// 2-5 of the configuration byte in characters 6-7). Failed channels keep their codes and are
// listed in one box "Error at ch1Get Module Input Range failed!" with the first failure's code.
// Returns that code, or 0.
int16_t GetAOChannelRanges(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                           int16_t slot, int16_t channelCount, std::span<uint8_t> rangeCodes,
                           std::span<uint8_t> slewCodes);

// VELK only. "$AA9" + channel + range code + slew-rate code (hexadecimal), every family. OK box
// "Module Input Range"; failure box "Error at ch" + channel + "Set Module Input Range failed!".
int16_t SetAOChannelRange(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                          int16_t slot, int16_t channel, uint8_t rangeCode, uint8_t slewCode);

// The present output of the channel becomes its power-on value. Modbus: function 6 on register
// 0x100 + channel, value 1. VELK: "$AA4" + channel (QL84 and DX84 "$AA4"); other families "$AAS" +
// slot + "C" + channel + "4". OK box (VELK) "Set AO Power OnValue OK at CH:  n !"; failure box "Set
// AO Power On Value failed!".
void SetAOPowerOnValue(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                       int16_t slot, int16_t channel, int16_t &result);

// y2 - (x2 - x) / (x2 - x1) * (y2 - y1): x1 maps to y1, x2 to y2. When x1 equals x2 there is no
// line through the two points and the result is y1.
void LinearInterpolate(float x, float x1, float x2, float y1, float y2, float &result);
