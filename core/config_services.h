// Configuration services: a module's whole configuration in one exchange, the input range of
// each channel, and the single settings that exist only as Modbus RTU requests. Protocol 0 is
// the VELK command, any other value Modbus RTU. Every routine makes its exchanges through
// core/exchange.h and reports with the result reporting kit.
//
// Outcomes: a failed exchange gives the library's result; a VELK reply that is not "!" gives -1;
// a Modbus exception reply gives its exception code. None of them is parsed as data: the outputs
// keep their values.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

// The configuration byte: bits 0-1 data format, bits 2-5 slew-rate code (analog outputs), bit 2
// gate time (counters), bit 5 fast mode, bit 6 checksum, bit 7 filter.

// Reads the configuration. VELK: "$AA2" (PW and FX: "$AASsB", the type code only), outputs from
// the reply's hexadecimal pairs; a failure shows "Get module configuration failed!". Modbus by
// kind: "AI" type code of channel 0 (not QL70) and the miscellaneous setting, "AO" type code and
// slew-rate code (into bits 2-5), "CF" type code and gate time (into bit 2); 10 ms pauses; the
// address and baud code are not read there. The result is the first failing read's, else 0.
// `unused` is not touched.
void ReadModuleConfig(uint8_t protocol, const QString &kind, const QString &model, uint8_t checksum,
                      const QString &address, int16_t slot, uint8_t &addressOut, uint8_t &typeCode,
                      uint8_t &baudCode, uint8_t &configByte, uint8_t &unused, int16_t &result);

// Writes the configuration with "%" AA NN TT CC FF (texts of two hexadecimal digits), VELK only
// (another protocol returns at once). changeFlag is 1 when the baud rate or checksum changes:
// such a change needs INIT*. "!" shows the OK box "Module Configuration" (kind 1 with the change
// flag, else kind 3); "?" with the change flag shows the INIT* box; a failure shows "Setting".
void SetModuleConfig(uint8_t protocol, const QString &kind, const QString &model, uint8_t checksum,
                     uint8_t changeFlag, const QString &address, const QString &newAddress,
                     const QString &typeCode, const QString &baudCode, const QString &configByte,
                     int16_t &result);

// Writes the input range of each channel 0..count-1 whose new code (two hexadecimal digits)
// differs from the present one: "$AA7CnRcc" or Modbus 0x46/08. Failed channels are listed in one
// box "Error at ch1 ...Set Module Input Range failed!" with the first failed channel's result;
// otherwise the OK box "Module Input Range". At most 8 channels, never past either array.
// Returns the first failed channel's result, or 0. `slot` is not used.
int16_t SetChannelInputRanges(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                              int16_t slot, int16_t channelCount, std::span<const QString> newCodes,
                              std::span<const uint8_t> presentCodes);

// Reads the input range of channels 0..count-1 into typeCodes: "$AA8Cn" (PW and FX: "$AASsCnB")
// or Modbus 0x46/07 with a 10 ms pause each. A failed channel keeps its element; failures are
// listed in one box "Error at ch0 ch1Get Module Input Range failed!". At most 8 channels, never
// past the array. Returns the first failed channel's result, or 0.
int16_t GetChannelInputRanges(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                              int16_t slot, int16_t channelCount, std::span<uint8_t> typeCodes);

// Modbus-only single settings. Readers show their failure box and keep the output on failure;
// writers show the kind-4 OK box or their failure box. No pauses.
void GetTypeCodeModbus(const QString &model, const QString &address, uint8_t channel, uint8_t &typeCode,
                       int16_t &result);
void SetTypeCodeModbus(const QString &model, const QString &address, uint8_t channel, uint8_t typeCode,
                       int16_t &result);
void GetMiscSettingModbus(const QString &model, const QString &address, uint8_t &setting, int16_t &result);
// Shows boxes only when showFlag is 1; the result is set in every case.
void SetMiscSettingModbus(const QString &model, const QString &address, uint8_t setting, uint8_t showFlag,
                          int16_t &result);
// `unused` is not used.
void SetAddressModbus(const QString &model, const QString &address, uint8_t newAddress, int16_t unused,
                      int16_t &result);
void GetAOSlewRateModbus(const QString &model, const QString &address, uint8_t &slewRate, int16_t &result);
void SetAOSlewRateModbus(const QString &model, const QString &address, uint8_t slewRate, int16_t &result);
// The gate-time coil 0x008D: set = 1.0 s, clear = 0.1 s.
void GetGateTimeModbus(const QString &model, const QString &address, uint8_t &gateTime, int16_t &result);
// gateTime 1 sets the coil, any other value clears it.
void SetGateTimeModbus(const QString &model, const QString &address, uint8_t gateTime, int16_t &result);
