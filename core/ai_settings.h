// Single settings of the analog-input panels: power-on and safe values of the digital outputs,
// temperature display unit, selected channel and two-channel mode, LED display data and
// configuration, linear-mapping mode, start-up voltage output, the alarm tables of the
// thermistor module, and the command that makes a controller's protocol server exit.
//
// Each routine makes one VELK exchange (or, for the LED configuration, one Modbus request) and
// returns its outcome: 0 when the module did it, the serial library's code for a failed
// exchange, -1 for a reply that is not "!" (a refusal or a garbled answer) or for a model the
// routine has no command for, a Modbus exception code for an exception reply. Outputs are
// written only on success. Routines that report show ShowErrorCode on any failure.
//
// Common arguments: model name (trimmed; box titles and model tests), address (two hexadecimal
// digits), checksum flag.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

// "~AA4": power-on value = reply characters 4-5, safe value = 6-7 (hexadecimal).
int16_t GetPowerOnSafeValue(const QString &model, const QString &address, uint8_t checksum, uint8_t &powerOn,
                            uint8_t &safe);
// "~AA5" + power-on text + safe text (two hexadecimal digits each).
int16_t SetPowerOnSafeValue(const QString &model, const QString &address, uint8_t checksum,
                            const QString &powerOnText, const QString &safeText);
// "~AAD" + unit text ("C" or "F").
int16_t SetTemperatureDisplay(const QString &model, const QString &address, uint8_t checksum,
                              const QString &unitText);
// "~AAD": setting = reply character 4 (hexadecimal).
int16_t GetTemperatureDisplay(const QString &model, const QString &address, uint8_t checksum, uint8_t &setting);
// "$AA3": channel = reply character 4 (hexadecimal).
int16_t GetSelectedChannel(const QString &model, const QString &address, uint8_t checksum, uint8_t &channel);
// "$AA3" + channel in decimal.
int16_t SetSelectedChannel(const QString &model, const QString &address, uint8_t checksum, uint8_t channel);
// "$AA332".
int16_t SetTwoChannelMode(const QString &model, const QString &address, uint8_t checksum);
// QL62 "$AA9" + data, QL59 "$AAZ" + data (DX62, DX59 alike); any other model sends nothing and
// fails with the module-ID error (17).
int16_t SendLEDData(const QString &model, const QString &address, uint8_t checksum, const QString &dataText);
// QL78 (and DX78) "$AAA", other models "@AAA": mode = reply character 4 (hexadecimal).
int16_t GetLinearMapMode(const QString &model, const QString &address, uint8_t checksum, uint8_t &mode);
// QL78 "$AAA" + mode, other models "@AAA" + mode (decimal).
int16_t SetLinearMapMode(const QString &model, const QString &address, uint8_t checksum, uint8_t mode);
// "$AAS".
int16_t SetStartupVoltageOutput(const QString &model, const QString &address, uint8_t checksum);

// "$AAEX1": makes the protocol server of an embedded controller exit. The boxes carry ModelName.
// Result 0 only for a "!" reply.
void TerminateControllerServer(const QString &address, uint8_t checksum, int16_t &result);

// LED configuration. Modbus 0x46/31 (reply bytes 3 and 4); VELK "$AA8" (first byte = reply
// character 4 in decimal; the second is not set). Failure box "Get LED Configuration failed!".
int16_t GetLEDConfig(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                     uint8_t &first, uint8_t &second);
// Modbus 0x46/32 with the value text (hexadecimal) and the second byte; VELK "$AA8" + value text.
int16_t SetLEDConfig(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                     const QString &valueText, uint8_t second);

// The six digital outputs of the thermistor module: "@AAROO" + n (connection masks) or "@AARAO" + n
// (active-alarm masks) for n = 0..5; A(n) = reply characters 4-5, B(n) = 6-7 (hexadecimal). An
// output whose exchange fails keeps its entries. No box; returns 0, or the last failure's code.
using OutputMaskList = std::array<uint8_t, 6>;
int16_t ReadAlarmOutputMap(const QString &model, const QString &address, uint8_t checksum, OutputMaskList &a,
                           OutputMaskList &b);
int16_t ReadAlarmOutputStatus(const QString &model, const QString &address, uint8_t checksum, OutputMaskList &a,
                              OutputMaskList &b);

// The alarm table of the eight thermistor channels: "@AARHC" + n then "@AARLC" + n; limit =
// reply characters 4-9 (decimal), type = character 11 (hexadecimal), output = character 13
// (decimal). A channel side whose exchange fails keeps its entries. No box; returns 0, or the
// last failure's code.
using ChannelByteList = std::array<uint8_t, 8>;
using ChannelLimitList = std::array<float, 8>;
int16_t ReadChannelAlarmSettings(const QString &model, const QString &address, uint8_t checksum,
                                 ChannelByteList &highType, ChannelByteList &lowType, ChannelByteList &highOutput,
                                 ChannelByteList &lowOutput, ChannelLimitList &highLimit, ChannelLimitList &lowLimit);
