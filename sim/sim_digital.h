// Digital side of a simulated module: the DI/DO modules of the channel-count table (inputs,
// outputs, DI event counters, high and low latches, power-on and safe values), the universal
// DI/DO slot module (PW01, FX01: a direction per channel), the 8-channel slot counter/frequency
// module (PW96, FX96: mode and format bytes, counting state, values and overflow flags) and the
// fieldbus controller (QR39EF: eight groups of DO and DI words, online flags, channel counts).
// The digital I/O of the analog-input models is answered by the analog side.
//
// Commands answered (AA the address; slot forms add "S" and the slot digit after it, for any
// slot number; bus modules answer both forms):
//   DI/DO modules
//     "@AA"                   "!AA", the output word and the input word (8 hex digits each)
//     "@AA" + 8 hex digits    writes the outputs (">"); refused by a module without outputs
//     "#AA" + nn              DI counter nn: "!AA" + 8 hex digits
//     "$AAC" + nn / "$AAC"    clears DI counter nn / both latches
//     "$AAL1" / "$AAL0"       high / low latch word: "!AA" + 8 hex digits
//     "~AA5P" / "~AA4P"       stores the present outputs as the power-on value / reads it
//     "~AA5S" / "~AA4S"       the same for the safe value; "~AAS" i "5PC" disables the power-on
//                             value, "~AAS" i "4PS" reads its enable state (0 or 1)
//     values read back with 2, 4 or 8 hex digits by the module's output count
//   universal module: "$AASiU2" direction word (4 hex digits, bit set = DI), "#AASiU" + 4 hex
//     digits writes it (">"), "$AASi6" the channel word (DI channels their inputs, DO channels
//     their outputs); "@AASi" as a DI/DO module
//   slot counter module: "$AASiC" c "B" mode and format bytes, "$AASiC" c "A" + mm + ff writes
//     them, "$AASiC" c "5" [+ s] counting state, "$AASiC" c "R" k / "P" k the value (8 hex digits,
//     two's complement) and the overflow flag (2 hex digits), "$AASiC" c "0" [+ 5 digits] the
//     filter time of the channel's group in microseconds (read "!AA" + 5 digits, or write),
//     "$AASiC" c "6" clears the value and overflow flag, "$AASiR" factory settings (modes,
//     formats, counting stopped, filter times, values cleared)
//   fieldbus controller: "$AAKC" four channel counts (2 hex digits each), "@AAK" eight DO then
//     eight DI group words (4 hex digits each), "$AAKO" + k online mask (2 hex digits, bit g =
//     group g), "@AAK" + g + 4 hex digits writes DO group g (">")
// Modbus RTU (DI/DO modules): function 1 outputs from coil 0, high latch from 0x40, low latch
// from 0x60; function 2 inputs from 0; function 4 DI counters from register 0 (digital-only
// models); function 5 coil 0x0100 (clear latches) and 0x0200 + n (clear counter n); function 15
// outputs from coil 0; 0x46 sub-functions 0x27 / 0x28 power-on value (bytes low first).
#pragma once

#include "sim/sim.h"
#include "sim/sim_wave.h"

#include <array>
#include <cstdint>

namespace sim {

// The slot counter module's filter time after its factory settings.
constexpr uint32_t kFactoryFilterUs = 1;

// The filter group of a slot counter channel: 0 for A0/B0, 1 for A1/B1, 2 for A2 to B3.
int counterFilterGroup(int channel);

struct DigitalState {
    bool filled = false;                    // set by digitalState() on first use
    int inputCount = 0;
    int outputCount = 0;
    uint32_t inputs = 0;                    // input levels; change them with setDigitalInputs
    uint32_t outputs = 0;
    std::array<uint32_t, 32> counters{};    // rising edges per input
    uint32_t highLatch = 0;                 // inputs that went high since the last clear
    uint32_t lowLatch = 0;                  // inputs that went low since the last clear
    uint32_t powerOn = 0;
    uint32_t safe = 0;
    bool powerOnEnabled = false;

    // Universal DI/DO module: bit i set = channel i is an input.
    bool universal = false;
    uint16_t direction = 0xFFFF;

    // Slot counter/frequency module.
    bool counterModule = false;
    std::array<uint8_t, 8> modeBytes{};
    std::array<uint8_t, 8> formatBytes{};
    std::array<uint8_t, 8> counting{};
    std::array<int64_t, 8> counterValues{};
    std::array<GrowingCount, 8> counterGrowth;   // a "wave" module's counters count on the clock
    std::array<uint8_t, 8> overflows{};
    // Low-pass filter time in microseconds of the three filter groups (A0/B0, A1/B1, A2..B3).
    std::array<uint32_t, 3> filterTimesUs{kFactoryFilterUs, kFactoryFilterUs, kFactoryFilterUs};

    // Fieldbus controller.
    bool fieldbus = false;
    std::array<uint16_t, 8> doGroups{};
    std::array<uint16_t, 8> diGroups{};
    uint8_t online = 0xFF;
    std::array<uint8_t, 4> channelCounts{16, 16, 8, 8};
};

// The digital state of a module, sized from its model the first time it is asked for.
DigitalState &digitalState(Module &module);

// New input levels: rising edges count and set the high latch, falling edges set the low latch.
void setDigitalInputs(Module &module, uint32_t levels);

// Input and output counts of a model by the simulator's catalogue (sim/catalogue.h); all 0 for a
// model the catalogue does not hold.
struct ChannelCounts {
    int inputs = 0;
    int outputs = 0;
    int analogInputs = 0;
};
ChannelCounts modelChannelCounts(const QString &model);

} // namespace sim
