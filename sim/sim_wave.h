// Readings that move: a module whose bench line carries "wave" (Module::wave) answers its analog
// inputs with a slow, deterministic wave inside the channel's input range, and its counters count.
// Both follow the clock seam (TickCountMs), so a test steps them with a fake clock.
//
// Each channel of each module has its own period (20 to 35 s) and phase, taken from the module's
// address, model and the channel number; the same module, channel and moment give the same value.
#pragma once

#include "sim/sim.h"

#include <cstdint>

namespace sim {

// The reading of `channel` now, in the engineering unit of the input range `typeCode` whose full
// scale is `fullScale` (voltage and current ranges).
double waveReading(const Module &module, int channel, uint8_t typeCode, double fullScale);

// The lowest and highest value the wave of an input range takes.
struct WaveSpan {
    double low;
    double high;
};
WaveSpan waveSpan(uint8_t typeCode, double fullScale);

// A counter that counts `perSecond` edges a second on the clock seam while it counts: advance()
// gives the edges since the last call (none on the first).
class GrowingCount {
public:
    uint32_t advance(int perSecond);

private:
    int64_t lastMs_ = -1;
    int64_t carry_ = 0;   // edges x 1000 not yet whole
};

// The rate of counter `channel` of a module: a few edges a second, different per channel.
int countRate(const Module &module, int channel);

} // namespace sim
