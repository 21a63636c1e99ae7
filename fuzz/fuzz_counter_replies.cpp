// The counter/frequency library's reply handling: every read operation, by VELK or Modbus RTU,
// for the 2-counter models and the slot counter module, with the fuzz input as the answer.
//
// Input: operation byte, flags byte (bit 0 Modbus, bit 1 checksum, bit 2 the slot module, bit 3
// counter 1, bit 4 the high level), pieces byte, then the reply.
// Invariants: an operation that fails leaves its out arguments as they were; one that succeeds
// gives a value its form can carry (flags 0 or 1, modes in their ranges, widths within 0..99999,
// trigger levels within 0.0..9.9); an exchange never lasts past its time-out and one read.
#include "fuzz_support.h"

#include "platform/pord.h"
#include "platform/vennor.h"

#include <array>
#include <cstring>
#include <functional>
#include <iterator>

namespace {

constexpr int16_t kPort = 3;
constexpr int16_t kTimeoutMs = 60;
constexpr int kStepMs = 1;

struct Call {
    uint8_t port;
    uint8_t protocol;
    QString model;
    uint8_t address;
    int16_t slot;
    int16_t checksum;
    int16_t counters;
    int16_t channel;
    int16_t level;
};

// One read: runs it and says whether its out arguments moved and whether they are in range.
struct Outcome {
    int16_t result = 0;
    bool moved = false;
    bool inRange = true;
};

template <class T>
Outcome read(const std::function<int16_t(T &)> &op, std::function<bool(const T &)> valid)
{
    T value;
    std::memset(&value, 0x5A, sizeof value);
    T before;
    std::memcpy(&before, &value, sizeof value);
    Outcome o;
    o.result = op(value);
    o.moved = std::memcmp(&value, &before, sizeof value) != 0;
    if (o.result == 0 && valid)
        o.inRange = valid(value);
    return o;
}

#define LEAD c.port, c.protocol, c.model, c.address, c.slot, c.checksum, kTimeoutMs, c.counters

Outcome run(int which, const Call &c)
{
    auto anyValue = std::function<bool(const int32_t &)>();
    switch (which) {
    case 0:
        return read<int32_t>([&](int32_t &v) { return GetCounter_Freq_CF(LEAD, c.channel, 0, v); }, anyValue);
    case 1:
        return read<int16_t>([&](int16_t &v) { return Get_CF_Overflow(LEAD, c.channel, 0, v); },
                             [](const int16_t &v) { return v == 0 || v == 1; });
    case 2: {
        // The state and both outputs in one go.
        struct State {
            int16_t state;
            std::array<uint8_t, 2> outputs;
        };
        return read<State>([&](State &v) { return GetOutputAlarmState_CF(LEAD, c.channel, 0, 1, v.state, v.outputs); },
                           [](const State &v) { return v.outputs[0] <= 1 && v.outputs[1] <= 1; });
    }
    case 3:
        return read<int32_t>([&](int32_t &v) { return GetAlarmHiLimit_CF(LEAD, c.channel, 0, v); }, anyValue);
    case 4:
        return read<int32_t>([&](int32_t &v) { return GetMaxCounter_CF(LEAD, c.channel, v); }, anyValue);
    case 5:
        return read<int32_t>([&](int32_t &v) { return GetPresetCounterValue_CF(LEAD, c.channel, v); }, anyValue);
    case 6:
        return read<uint8_t>([&](uint8_t &v) { return GetModuleMode_CF(LEAD, c.channel, v); },
                             [](const uint8_t &v) { return v <= 1; });
    case 7:
        return read<uint8_t>([&](uint8_t &v) { return GetCounterStatus_CF(LEAD, c.channel, v); },
                             [](const uint8_t &v) { return v <= 1; });
    case 8:
        return read<uint8_t>([&](uint8_t &v) { return GetGateMode_CF(LEAD, c.channel, v); },
                             [](const uint8_t &v) { return v <= 2; });
    case 9:
        return read<uint8_t>([&](uint8_t &v) { return GetFilterStatus_CF(LEAD, c.channel, v); },
                             [](const uint8_t &v) { return v <= 1; });
    case 10:
        return read<int32_t>([&](int32_t &v) { return GetMinSignalWidth_CF(LEAD, c.channel, c.level, v); },
                             [](const int32_t &v) { return v >= 0 && v <= 99999; });
    case 11:
        return read<float>([&](float &v) { return GetTriggerLevelVolt_CF(LEAD, c.channel, c.level, v); },
                           [](const float &v) { return v >= 0.0f && v <= 9.95f; });
    case 12:
        return read<int16_t>([&](int16_t &v) { return GetInputSignalMode_CF(LEAD, c.channel, v); },
                             [](const int16_t &v) { return v >= 0 && v <= 3; });
    default:
        return read<uint8_t>([&](uint8_t &v) { return GetLEDMode_CF(LEAD, c.channel, v); },
                             [](const uint8_t &v) { return v <= 2; });
    }
}

#undef LEAD

constexpr int kOperations = 14;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(data, size);
    const int which = in.byte() % kOperations;
    const uint8_t flags = in.byte();
    const int pieces = 1 + in.byte() % 32;
    const QByteArray reply = in.rest();

    const bool slotModule = flags & 4;
    Call c{static_cast<uint8_t>(kPort),
           static_cast<uint8_t>(slotModule ? 0 : (flags & 1)),
           slotModule ? QStringLiteral("PW96") : QStringLiteral("QL96"),
           0x01,
           static_cast<int16_t>(slotModule ? 2 : -1),
           static_cast<int16_t>((flags >> 1) & 1),
           static_cast<int16_t>(slotModule ? 8 : 2),
           static_cast<int16_t>((flags >> 3) & 1),
           static_cast<int16_t>((flags >> 4) & 1)};

    TestEnvironment env;
    FUZZ_CHECK(fuzz::openScriptedPort(kPort, env.clock, {reply}, pieces, kStepMs) == ResultCode::Ok,
               "the scripted port opens");
    const int64_t start = env.clock.nowMs();
    const Outcome o = run(which, c);
    if (o.result != 0)
        FUZZ_CHECK(!o.moved, "a failed read leaves its out arguments as they were");
    FUZZ_CHECK(o.inRange, "a successful read gives a value its form can carry");
    FUZZ_CHECK(env.clock.nowMs() - start <= kTimeoutMs + kStepMs, "the exchange ends at its time-out on the clock");
    fuzz::closeScriptedPort(kPort);
    return 0;
}
