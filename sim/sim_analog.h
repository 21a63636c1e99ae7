// Analog side of a simulated module: analog-input channels with their readings (under and over
// range included), the cold junction, the module status (the channel-enable mask), the digital
// I/O, alarms, event counter and linear mapping of the analog-input models, the analog outputs
// of the output models, and the DI-reverse flag and slot selection of controller units.
//
// Commands answered (AA the address; slot modules add "S" and the slot after it):
//   analog-input models
//     "#AA"                  every channel: ">" and the readings in the data format
//     "#AA" + n              channel n (slot form "#AASsCn")
//     "$AA6", "$AA5" + hh    module status read / write (slot form "$AASs6" and "$AA5Ss" + hh,
//                            the slot in hexadecimal)
//     "@AA", "@AA" + 8 hex   digital status ("!AA", outputs and inputs, 8 hex digits each) / write
//     "@AADI"                "!AA", alarm mode digit, outputs and inputs (2 hex digits each)
//     "@AADO" + p + hh       output pair p of the two-pair models
//     "@AAEA" + M|L          enables the alarm, momentary or latched
//     "@AADA" + L|H + c      disables the alarm ("@AACA" clears its latch)
//     "@AAHI" / "@AALO" + v  high / low limit; the thermistor model adds "C" c "T" hh "O" o "M" m
//     "@AARH" / "@AARL"      limit read back: "!AA" and the value
//     "@AARE", "@AACE"       event counter read ("!AA" + 5 decimal digits) / clear
//     "@AARS", "@AART"       linear-mapping source / target pair: "!AA" and two values
//     "@AASM" + hh + 4 v     linear mapping: channel (or type code), source and target pairs
//   cold-junction models: "$AA3" (">" and the temperature, e.g. ">+025.30"), "~AAC" [+ digit]
//     (the compensation switch: 1 = compensation on, 0 = off),
//     "$AA9" [+ sign and 4 hex digits], "$AA9C" + n and "$AA9" + offset + "C" + n
//   excitation models (QL23 family): "#AA0" + value writes, "$AA60" reads the output
//   analog-output models: "#AA" [+ channel hex] + value (slot form "#AASs" + value, channel 0),
//     "$AA6" / "$AA8" [+ channel] last / present value (the 12-bit models in the hexadecimal data
//     format write and answer counts, three hexadecimal digits), "$AA9" + n [+ range + slew] range read /
//     write, "$AA4" [+ channel] power-on value; slot forms "$AASsCn" + 6, 8, 4 or B
//   controller units: "~AAD" [+ hh] DI-reverse flag, "$AAZ" + slot slot selection
// Modbus RTU: function 4 (readings from register 0, cold-junction temperature at 0x80, signed
// hundredths), function 0x46 sub-functions 0x25/0x26 status, 0x2B/0x2C offsets, 0x2D/0x2E
// compensation switch; analog outputs by functions 6 and 3 (register n the value, n + 64 the
// present value, 12-bit raw counts) and function 6 on register 0x100 + n (power-on value).
//
// A reading that is over range answers "+9999.9" (engineering, % of FSR, ohms) or 7FFF
// (hexadecimal and Modbus), under range "-9999.9" or 8000. The bench word "reading=V" sets every
// analog input of a module to V (engineering units).
#pragma once

#include "sim/sim.h"

#include <array>
#include <cstdint>

namespace sim {

enum class InputLevel { Normal, Over, Under };

// One alarm (high or low) of one channel of the thermistor model, as "@AAHI" / "@AALO" set it.
struct ChannelAlarm {
    double limit = 0.0;
    uint8_t typeCode = 0;   // "T": the channel's input-range type code
    uint8_t output = 0;     // "O": the digital output the alarm drives
    uint8_t mode = 0;       // "M": the alarm type, 0 disabled, 1 momentary, 2 latched
    bool enabled = false;
    uint8_t alsoOutputs = 0;   // bit n: the output map shows the alarm under output n as well
                               // (a map written by another program; tests set it)
};

struct AnalogState {
    bool filled = false;                        // set by analogState() on first use

    // Analog inputs: the reading of each channel in engineering units, or an out-of-range level.
    int inputCount = 0;
    std::array<double, 8> inputs{};
    std::array<InputLevel, 8> levels{};
    uint8_t status = 0xFF;                      // bit i enables channel i

    // Cold junction.
    double cjcTemperature = 25.0;               // degrees
    uint8_t cjcStatus = 0;                      // compensation switch: 1 on, 0 off ("~AAC" + digit)
    int16_t cjcOffset = 0;                      // hundredths of a degree
    std::array<int16_t, 8> channelCjcOffsets{}; // hundredths (tenths for the QL93 and PV093)

    // Digital I/O, alarms and event counter of the analog-input models that have them.
    uint32_t digitalInputs = 0;
    uint32_t digitalOutputs = 0;
    uint16_t eventCount = 0;
    uint8_t alarmMode = 0;                      // 0 disabled, 1 momentary, 2 latched
    double lowLimit = 0.0;
    double highLimit = 0.0;
    bool lowLatched = false;
    bool highLatched = false;
    std::array<ChannelAlarm, 8> lowAlarms{};    // the thermistor model's alarms per channel
    std::array<ChannelAlarm, 8> highAlarms{};

    // Linear mapping.
    uint8_t mappingChannel = 0;
    double sourceLow = 0.0;
    double sourceHigh = 0.0;
    double targetLow = 0.0;
    double targetHigh = 0.0;

    // Analog outputs (the excitation output of the QL23 family is output 0).
    int outputCount = 0;
    std::array<double, 4> outputs{};            // last written value
    std::array<double, 4> present{};            // value on the terminals now
    std::array<double, 4> powerOn{};
    std::array<uint8_t, 4> outputRanges{2, 2, 2, 2};  // 0 0-20 mA, 1 4-20 mA, 2 0-10 V, 3 +/-10 V,
                                                      // 4 0-5 V, 5 +/-5 V; slot modules
                                                      // hold the type code 0x30 + range
    std::array<uint8_t, 4> outputSlews{};       // 0 immediate change: the present value follows
                                                // each write; otherwise a test moves it
    uint8_t outputFormat = 0;                   // data-format bits of the slot range answer
    int countDigits = 3;                        // digits of a count read-back (hexadecimal format)

    // Controller units.
    uint8_t diReverse = 0;
    int selectedSlot = -1;
};

// The reading of analog input `channel` in engineering units: the state's value, or the wave of
// a module whose bench line asks for readings that move (sim/sim_wave.h).
double inputReading(Module &module, int channel);

// The analog state of a module, sized from its model the first time it is asked for.
AnalogState &analogState(Module &module);

// Model groups of the simulator (names compared without their version letters).
bool isAnalogInputModel(const QString &model);
bool isAnalogOutputModel(const QString &model);
bool hasColdJunction(const QString &model);

} // namespace sim
