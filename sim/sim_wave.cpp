#include "sim/sim_wave.h"

#include "platform/seams.h"

#include <cmath>
#include <numbers>

namespace sim {

namespace {

// A small, stable mix of the module's identity and the channel (the same on every run).
uint32_t mix(const Module &module, int channel)
{
    uint32_t h = 2166136261u;
    auto add = [&h](uint32_t v) {
        h ^= v;
        h *= 16777619u;
    };
    for (const QChar c : module.model)
        add(c.unicode());
    add(static_cast<uint32_t>(module.address));
    add(static_cast<uint32_t>(channel) * 0x9E37u);
    return h ^ (h >> 15);
}

} // namespace

WaveSpan waveSpan(uint8_t typeCode, double fullScale)
{
    // Voltage and current ranges (0x00 to 0x0D): 60 % of full scale either side of zero.
    if (typeCode <= 0x0D)
        return {-0.6 * fullScale, 0.6 * fullScale};
    // The one thermistor range that ends below room temperature (-80 to 10 degrees).
    if (typeCode == 0x63)
        return {-60.0, 0.0};
    // Thermocouples, resistance thermometers, thermistors and user curves: every such range
    // holds 20 to 80 degrees.
    return {20.0, 80.0};
}

double waveReading(const Module &module, int channel, uint8_t typeCode, double fullScale)
{
    const uint32_t h = mix(module, channel);
    const double periodMs = 20000.0 + static_cast<double>(h % 7) * 2500.0;
    const double phase = static_cast<double>((h >> 8) % 64) / 64.0 * 2.0 * std::numbers::pi;
    const double t = static_cast<double>(TickCountMs());
    const WaveSpan span = waveSpan(typeCode, fullScale);
    const double middle = (span.low + span.high) / 2.0;
    const double half = (span.high - span.low) / 2.0;
    return middle + half * std::sin(2.0 * std::numbers::pi * t / periodMs + phase);
}

uint32_t GrowingCount::advance(int perSecond)
{
    const int64_t now = TickCountMs();
    if (lastMs_ < 0 || now < lastMs_) {
        lastMs_ = now;
        return 0;
    }
    const int64_t total = carry_ + (now - lastMs_) * perSecond;
    lastMs_ = now;
    carry_ = total % 1000;
    return static_cast<uint32_t>(total / 1000);
}

int countRate(const Module &module, int channel)
{
    return 2 + static_cast<int>(mix(module, channel) % 9);
}

} // namespace sim
