// Digital I/O services: DO read-back, DI read, DO write, DI event counters, DI latches, DO
// power-on and safe values, and the channel directions and states of the universal DI/DO slot
// module. Each routine makes one module operation and hands back its result through its last
// argument: 0 success, a library code (1..22), -1 for a VELK reply that is not the expected
// "!" (">" for the direction write), or a Modbus exception code.
//
// Paths: protocol 1 (Modbus RTU) one request; protocol 0 the module-API library (DI/DO words,
// counters, latches) or one VELK command (power-on, safe value, universal settings), chosen by
// the model's family: QL and DX the plain form (WordParams), PV the _PVK form, PW and FX the
// slot form (DwordParams, slot in element 7; commands "S" and the slot after the address). A
// model of any other family gets no command and the module-ID error (17).
//
// Channel words: bit i is channel i. Modbus data bytes run low byte first, ceil(channels / 8) of
// them; the Modbus path takes 1 to 32 channels (any other count: the channel error 18, nothing
// sent). Reads write their outputs only on success, except that ReadDOReadBack, ReadDI and
// ReadDILatch over Modbus and GetDOPowerOnValue and GetDOSafeValue over VELK clear the value
// before the exchange.
//
// VELK-only routines called with protocol 1 return at once: nothing sent or shown, value and
// result as the caller left them.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

// Modbus function 1 from coil 0; library DigitalOutReadBack (QL: the word read unsigned).
void ReadDOReadBack(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                    int16_t channels, int16_t slot, int64_t &value, int16_t &result);
// Modbus function 2 from input 0; library DigitalIn.
void ReadDI(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum, int16_t channels,
            int16_t slot, int64_t &value, int16_t &result);
// Modbus function 15 from coil 0 (the low 8n bits of the value); library DigitalOut (QL: the
// value as a 16-bit word). Failure box "Set Digital Output failed!" ("Set module DO Output
// failed!" for a failed Modbus exchange).
void WriteDO(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum, int16_t channels,
             int16_t slot, int64_t value, int16_t &result);
// Every channel's event counter into counts[0 .. channels-1] (never past the span's end). Modbus
// function 4 from register 0; library DigitalInCounterRead once per channel. A channel whose
// read fails keeps its entry; the result is 0, or the code of the last failed read.
void ReadDICounters(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                    int16_t channels, int16_t slot, std::span<int32_t> counts, int16_t &result);
// Modbus function 5 on coil 0x0200 + channel; library ClearDigitalInCounter. Boxes either way.
void ClearDICounter(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                    int16_t slot, int16_t channel, int16_t &result);
// The high (high = 1) or low latch word. Modbus function 1 from coil 0x0040 / 0x0060; library
// DigitalInLatch (QL: the word read signed).
void ReadDILatch(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                 int16_t channels, int16_t slot, int16_t high, int64_t &value, int16_t &result);
// Note the argument order. Modbus function 5 on coil 0x0100; library ClearDigitalInLatch.
void ClearDILatch(uint8_t protocol, const QString &model, uint8_t checksum, int16_t channels,
                  const QString &address, int16_t slot, int16_t &result);

// Modbus 0x46/27 with the value; VELK "~AA5P" / "~AASi5P" (the module stores its present outputs).
void SetDOPowerOnValue(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                       int16_t channels, int16_t slot, int64_t value, int16_t &result);
// Modbus 0x46/28; VELK "~AA4P" / "~AASi4P": 2, 4 or 8 hexadecimal digits by channel count (none
// above 32 channels: value 0).
void GetDOPowerOnValue(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                       int16_t channels, int16_t slot, int64_t &value, int16_t &result);
// VELK only: "~AA5S" / "~AASi5S".
void SetDOSafeValue(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                    int16_t channels, int16_t slot, int16_t &result);
// VELK only: "~AA4S" / "~AASi4S", read like the power-on value.
void GetDOSafeValue(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                    int16_t channels, int16_t slot, int64_t &value, int16_t &result);
// VELK only: "~AASi5PC" for every model.
void DisableDOPowerOnValue(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                           int16_t slot, int16_t &result);
// VELK only: "~AASi4PS" for every model; status = reply character 4 (decimal).
void GetDOPowerOnStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t slot, int16_t &status, int16_t &result);

// Universal DI/DO module (slot families only; 30 ms pause after the read and the write).
// Direction word: bit i set = channel i is a DI. "$AASiU2": the word at reply characters 4-7.
void GetUniversalDIOConfig(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                           int16_t slot, int32_t &direction, int16_t &result);
// "#AASiU" + four hexadecimal digits; accepted with ">".
void SetUniversalDIOConfig(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                           int16_t slot, const QString &directionText, int16_t &result);
// "$AASi6": the channel word at reply characters 4-7 split by the direction word into the DI
// and DO values (16 bits each). No box.
void ReadUniversalDIOStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                            int16_t slot, int32_t direction, int32_t &diValue, int32_t &doValue, int16_t &result);
