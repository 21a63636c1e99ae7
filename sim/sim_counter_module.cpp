/*
 * Simulates one 2-counter module by keeping all its settings and counts in a single State and
 * answering each unframed VELK command or Modbus RTU request straight from it. answerVelk checks
 * the two-hex-digit address, then branches on the lead character ('#', '@' or '$') and the
 * operation letters. answerModbus checks the address byte, then maps the State onto 8 coils, 23
 * holding registers and 8 input registers, with one extra coil at 0x8D for the gate-time bit. The
 * test setters and both answer paths read and write the same State, so a value set one way can be
 * read the other way.
 */
#include "sim/sim_counter_module.h"
#include "sim/sim.h"

#include <cctype>

namespace sim {

namespace {

constexpr int kCoils = 8;
constexpr int kHoldingRegisters = 23;
constexpr int kInputRegisters = 8;
constexpr uint16_t kGateTimeCoil = 0x8D;
constexpr uint8_t kGateTimeBit = 0x04;
constexpr uint8_t kIllegalFunction = 0x01;
constexpr uint8_t kIllegalAddress = 0x02;
constexpr uint8_t kIllegalValue = 0x03;

// Needs exactly `digits` characters, all hexadecimal, so toUInt never sees a sign, a prefix or
// spaces; "1G" and "001" both give nothing when `digits` is 2.
std::optional<uint32_t> hexOf(const QByteArray &text, int digits)
{
    if (text.size() != digits)
        return std::nullopt;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    return text.toUInt(nullptr, 16);
}

// Needs exactly `digits` characters, all '0'..'9', and builds the value digit by digit; "0024"
// with 4 digits gives 24.
std::optional<uint32_t> decimalOf(const QByteArray &text, int digits)
{
    if (text.size() != digits)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

// Only counters 0 and 1 exist; any other character makes the caller refuse the command.
std::optional<int> counterOf(char c)
{
    if (c == '0' || c == '1')
        return c - '0';
    return std::nullopt;
}

// 'L' selects index 0 (low level) and 'H' index 1 (high level) of widthsUs and triggerTenths.
std::optional<int> levelOf(char c)
{
    if (c == 'L')
        return 0;
    if (c == 'H')
        return 1;
    return std::nullopt;
}

// Big-endian 16-bit word starting at byte `at`, as Modbus sends it; bytes 0x00 0x8D give 0x008D.
uint16_t wordAt(const QByteArray &bytes, int at)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(bytes.at(at)) << 8) | static_cast<uint8_t>(bytes.at(at + 1)));
}

void putWord(QByteArray &bytes, uint16_t word)
{
    bytes += static_cast<char>(word >> 8);
    bytes += static_cast<char>(word & 0xFF);
}

// Modbus exception reply: address, function with bit 7 set, code; function 0x03 with
// kIllegalAddress gives address, 0x83, 0x02.
QByteArray exception(const QByteArray &request, uint8_t code)
{
    QByteArray reply = request.left(1);
    reply += static_cast<char>(static_cast<uint8_t>(request.at(1)) | 0x80);
    reply += static_cast<char>(code);
    return reply;
}

} // namespace

// at() throws for a counter other than 0 or 1 instead of writing past the arrays.
void CounterModule::setCount(int counter, uint32_t value, bool overflow)
{
    state_.counts.at(static_cast<size_t>(counter)) = value;
    state_.overflow.at(static_cast<size_t>(counter)) = overflow;
}

// Stores the status in the form each alarm mode uses, so that alarmState() gives `state` back.
// Mode 0 keeps the low two bits, one per counter; mode 1 stores 'M' for 1 (momentary), 'L' for 2
// (latch) and 0 for anything else.
void CounterModule::setAlarmState(uint8_t alarmMode, int state)
{
    state_.alarmMode = alarmMode;
    if (alarmMode == 0)
        state_.alarmStatus = static_cast<uint8_t>(state & 3);
    else
        state_.alarmStatus = state == 1 ? 'M' : state == 2 ? 'L' : 0;
}

void CounterModule::setOutputs(bool output0, bool output1)
{
    state_.outputs = static_cast<uint8_t>((output0 ? 1 : 0) | (output1 ? 2 : 0));
}

// Inverse of setAlarmState; in mode 1 a status written by "@AAEA" other than 'M' or 'L' reads as
// 0.
int CounterModule::alarmState() const
{
    if (state_.alarmMode == 0)
        return state_.alarmStatus & 3;
    return state_.alarmStatus == 'M' ? 1 : state_.alarmStatus == 'L' ? 2 : 0;
}

std::optional<QByteArray> CounterModule::answerVelk(const QByteArray &command)
{
    if (command.size() < 3)
        return std::nullopt;
    // The address is two hex digits right after the lead character; a command for another address
    // gets no answer, not a refusal.
    const auto address = hexOf(command.mid(1, 2), 2);
    if (!address || *address != address_)
        return std::nullopt;
    const QByteArray aa = hex(address_, 2);
    const QByteArray ok = "!" + aa;
    const QByteArray refused = "?" + aa;
    const char lead = command.at(0);
    const QByteArray rest = command.mid(3);
    State &s = state_;

    if (lead == '#') {
        // "#AAn" reads counter n as 8 hex digits of count and 2 of overflow, e.g. count 1234
        // without overflow gives ">000004D200".
        const auto n = rest.size() == 1 ? counterOf(rest.at(0)) : std::nullopt;
        if (!n)
            return refused;
        return ">" + hex(s.counts[*n], 8) + hex(s.overflow[*n] ? 1 : 0, 2);
    }
    if (lead == '@') {
        const QByteArray op = rest.left(2);
        const QByteArray arg = rest.mid(2);
        // "@AADI" answers the alarm state in decimal, then the outputs in 2 hex digits; alarm
        // state 2 with output 0 on, at address 01, gives "!01201".
        if (op == "DI" && arg.isEmpty())
            return ok + QByteArray::number(alarmState()) + hex(s.outputs, 2);
        if (op == "EA") {
            const auto status = hexOf(arg, 2);
            if (!status)
                return refused;
            s.alarmStatus = static_cast<uint8_t>(*status);
            return ok;
        }
        if (op == "AM") {
            if (arg.isEmpty())
                return ok + QByteArray::number(s.alarmMode);
            if (arg == "0" || arg == "1") {
                s.alarmMode = static_cast<uint8_t>(arg.at(0) - '0');
                return ok;
            }
            return refused;
        }
        if (op == "DO") {
            const auto outputs = hexOf(arg, 2);
            if (!outputs || *outputs > 3)
                return refused;
            s.outputs = static_cast<uint8_t>(*outputs);
            return ok;
        }
        // Clearing the latch turns the outputs off only when mode 1 is latching (alarm state 2);
        // latchClears counts every clear, whether or not the outputs changed.
        if (op == "CA" && arg.isEmpty()) {
            if (s.alarmMode == 1 && alarmState() == 2)
                s.outputs = 0;
            ++s.latchClears;
            return ok;
        }
        // Per-counter words: set "xS"/"HI" + n + 8 hex, read "xR"/"RH" + n.
        std::array<uint32_t, 2> *words = nullptr;
        // The first letter pair of each set writes and the second reads; "@01HI0" plus 8 hex
        // digits sets limits[0], and "@01RH1" reads limits[1].
        bool write = false;
        if (op == "HI" || op == "RH")
            words = &s.limits, write = op == "HI";
        else if (op == "MS" || op == "MR")
            words = &s.maximum, write = op == "MS";
        else if (op == "PS" || op == "PR")
            words = &s.preset, write = op == "PS";
        if (words == nullptr || arg.isEmpty())
            return refused;
        const auto n = counterOf(arg.at(0));
        if (!n)
            return refused;
        // A read takes nothing after the counter digit; a write needs exactly 8 hex digits after
        // it.
        if (!write)
            return arg.size() == 1 ? ok + hex((*words)[*n], 8) : refused;
        const auto value = hexOf(arg.mid(1), 8);
        if (!value)
            return refused;
        (*words)[*n] = *value;
        return ok;
    }
    if (lead != '$' || rest.isEmpty())
        return refused;

    const char op = rest.at(0);
    const QByteArray arg = rest.mid(1);
    // A module-wide digit setting: read with no argument, write with one digit up to `maximum`.
    auto digitSetting = [&](uint8_t &field, int maximum) -> QByteArray {
        if (arg.isEmpty())
            return ok + QByteArray::number(field);
        const auto d = decimalOf(arg, 1);
        if (!d || static_cast<int>(*d) > maximum)
            return refused;
        field = static_cast<uint8_t>(*d);
        return ok;
    };
    switch (op) {
    case '2':
        if (!arg.isEmpty())
            return refused;
        // Type code, baud code and configuration byte as 2 hex digits each; the default State
        // gives "!01500600".
        return ok + hex(s.typeCode, 2) + hex(s.baudCode, 2) + hex(s.config, 2);
    case '5': {
        // "$AA5n" reads whether counter n counts, and "$AA5n0" or "$AA5n1" stops or starts it.
        const auto n = arg.isEmpty() ? std::nullopt : counterOf(arg.at(0));
        if (!n || arg.size() > 2)
            return refused;
        if (arg.size() == 1)
            return ok + QByteArray(s.counting[*n] ? "1" : "0");
        if (arg.at(1) != '0' && arg.at(1) != '1')
            return refused;
        s.counting[*n] = arg.at(1) == '1';
        return ok;
    }
    case '6': {
        const auto n = arg.size() == 1 ? counterOf(arg.at(0)) : std::nullopt;
        if (!n)
            return refused;
        // Resetting a counter loads its preset, not zero, and clears its overflow.
        s.counts[*n] = s.preset[*n];
        s.overflow[*n] = false;
        return ok;
    }
    case 'G':
        return digitSetting(s.gateMode, 2);
    case '4': {
        // filter is a bool, so it goes through a byte that digitSetting can read and write, and is
        // copied back; a refused write leaves it as it was.
        uint8_t filter = s.filter ? 1 : 0;
        const QByteArray reply = digitSetting(filter, 1);
        s.filter = filter != 0;
        return reply;
    }
    case 'B':
        return digitSetting(s.signalModes, 3);
    case '8':
        return digitSetting(s.ledMode, 2);
    case '0':
    case '1': {
        const auto level = arg.isEmpty() ? std::nullopt : levelOf(arg.at(0));
        if (!level)
            return refused;
        // "$AA0" takes the pulse width in 5 decimal digits and "$AA1" the trigger level in 2;
        // "$01" + "0L" reads the default low width 2 as "00002".
        const int digits = op == '0' ? 5 : 2;
        const QByteArray value = arg.mid(1);
        if (value.isEmpty()) {
            const uint32_t v = op == '0' ? s.widthsUs[*level] : s.triggerTenths[*level];
            return ok + QByteArray::number(v).rightJustified(digits, '0');
        }
        const auto v = decimalOf(value, digits);
        if (!v)
            return refused;
        if (op == '0')
            s.widthsUs[*level] = *v;
        else
            s.triggerTenths[*level] = static_cast<uint8_t>(*v);
        return ok;
    }
    default:
        return refused;
    }
}

std::optional<QByteArray> CounterModule::answerModbus(const QByteArray &request)
{
    if (request.size() < 2 || static_cast<uint8_t>(request.at(0)) != address_)
        return std::nullopt;
    State &s = state_;
    const auto function = static_cast<uint8_t>(request.at(1));
    if (request.size() < 6)
        return exception(request, kIllegalValue);
    const uint16_t start = wordAt(request, 2);
    const uint16_t second = wordAt(request, 4);

    // Coils 0-1 are the counters' counting flags, coil 2 the filter, coils 3-4 the outputs. Coils
    // 5-7 act only when written on and always read as off.
    auto coil = [&](int i) -> bool {
        switch (i) {
        case 0:
        case 1:
            return s.counting[static_cast<size_t>(i)];
        case 2:
            return s.filter;
        case 3:
        case 4:
            return (s.outputs >> (i - 3)) & 1;
        default:
            return false;   // pulse coils read off
        }
    };
    auto setCoil = [&](int i, bool on) {
        switch (i) {
        case 0:
        case 1:
            s.counting[static_cast<size_t>(i)] = on;
            break;
        case 2:
            s.filter = on;
            break;
        case 3:
        case 4:
            s.outputs = static_cast<uint8_t>(on ? (s.outputs | (1 << (i - 3))) : (s.outputs & ~(1 << (i - 3))));
            break;
        case 5:
        case 6:
            if (on) {
                // Writing coil 5 or 6 on resets counter 0 or 1 to its preset, as "$AA6n" does.
                s.counts[static_cast<size_t>(i - 5)] = s.preset[static_cast<size_t>(i - 5)];
                s.overflow[static_cast<size_t>(i - 5)] = false;
            }
            break;
        case 7:
            if (on) {
                if (s.alarmMode == 1 && alarmState() == 2)
                    s.outputs = 0;
                ++s.latchClears;
            }
            break;
        }
    };
    // Each 32-bit pair takes two registers, the high half first: i = 0 gives the high half of
    // words[0], i = 3 the low half of words[1].
    auto pairWord = [](const std::array<uint32_t, 2> &words, int i) -> uint16_t {
        const uint32_t w = words[static_cast<size_t>(i / 2)];
        return static_cast<uint16_t>(i % 2 == 0 ? w >> 16 : w & 0xFFFF);
    };
    // Holding map: 0-3 limits, 4-7 maximum, 8-11 preset, 12-16 single settings, 17-20 the low and
    // high pulse widths as pairs, 21-22 the trigger levels.
    auto holding = [&](int i) -> uint16_t {
        if (i < 4)
            return pairWord(s.limits, i);
        if (i < 8)
            return pairWord(s.maximum, i - 4);
        if (i < 12)
            return pairWord(s.preset, i - 8);
        switch (i) {
        case 12: return s.alarmMode;
        case 13: return s.alarmStatus;
        case 14: return s.gateMode;
        case 15: return s.ledMode;
        case 16: return s.signalModes;
        case 17: case 18: case 19: case 20: return pairWord(s.widthsUs, i - 17);
        case 21: case 22: return s.triggerTenths[static_cast<size_t>(i - 21)];
        default: return 0;
        }
    };
    // Writes one holding register; false for a value the register cannot take.
    auto setHolding = [&](int i, uint16_t v) -> bool {
        // Replaces only one half of the 32-bit value, so setting a limit needs both of its
        // registers, in either order.
        auto setPair = [](std::array<uint32_t, 2> &words, int at, uint16_t value) {
            uint32_t &w = words[static_cast<size_t>(at / 2)];
            w = at % 2 == 0 ? (w & 0xFFFF) | (uint32_t(value) << 16) : (w & 0xFFFF0000u) | value;
        };
        if (i < 4)
            return setPair(s.limits, i, v), true;
        if (i < 8)
            return setPair(s.maximum, i - 4, v), true;
        if (i < 12)
            return setPair(s.preset, i - 8, v), true;
        switch (i) {
        // The ranges match the VELK commands: alarm mode 0-1, gate and LED modes 0-2, signal modes
        // 0-3, trigger levels two decimal digits (0-99).
        case 12: if (v > 1) return false; s.alarmMode = static_cast<uint8_t>(v); return true;
        case 13: if (v > 0xFF) return false; s.alarmStatus = static_cast<uint8_t>(v); return true;
        case 14: if (v > 2) return false; s.gateMode = static_cast<uint8_t>(v); return true;
        case 15: if (v > 2) return false; s.ledMode = static_cast<uint8_t>(v); return true;
        case 16: if (v > 3) return false; s.signalModes = static_cast<uint8_t>(v); return true;
        case 17: case 18: case 19: case 20: setPair(s.widthsUs, i - 17, v); return true;
        case 21: case 22:
            if (v > 99) return false;
            s.triggerTenths[static_cast<size_t>(i - 21)] = static_cast<uint8_t>(v);
            return true;
        default: return false;
        }
    };
    // Input registers 0-5 are three per counter (count high, count low, overflow), 6 is the alarm
    // state and 7 the outputs; i = 4 gives the low word of counts[1].
    auto input = [&](int i) -> uint16_t {
        if (i < 6) {
            const auto n = static_cast<size_t>(i / 3);
            if (i % 3 == 0)
                return static_cast<uint16_t>(s.counts[n] >> 16);
            if (i % 3 == 1)
                return static_cast<uint16_t>(s.counts[n] & 0xFFFF);
            return s.overflow[n] ? 1 : 0;
        }
        return i == 6 ? static_cast<uint16_t>(alarmState()) : s.outputs;
    };

    QByteArray reply = request.left(2);
    switch (function) {
    case 0x01: {
        // Reading coil 0x8D, count 1, gives the gate-time bit of the configuration byte and skips
        // the 8-coil range check.
        if (start == kGateTimeCoil && second == 1) {
            reply += char(1);
            reply += char((s.config & kGateTimeBit) ? 1 : 0);
            return reply;
        }
        // start + second is computed in int, so a large start cannot wrap past the check; coils
        // 6-7 (start 6, count 2) pass, and start 7 with count 2 is refused.
        if (second < 1 || start + second > kCoils)
            return exception(request, kIllegalAddress);
        uint8_t bits = 0;
        for (int i = 0; i < second; ++i)
            bits |= static_cast<uint8_t>(coil(start + i) ? 1 << i : 0);
        reply += char(1);
        reply += static_cast<char>(bits);
        return reply;
    }
    case 0x03:
    case 0x04: {
        const int limit = function == 0x03 ? kHoldingRegisters : kInputRegisters;
        if (second < 1 || start + second > limit)
            return exception(request, kIllegalAddress);
        reply += static_cast<char>(2 * second);
        for (int i = 0; i < second; ++i)
            putWord(reply, function == 0x03 ? holding(start + i) : input(start + i));
        return reply;
    }
    case 0x05:
        if (start >= kCoils)
            return exception(request, kIllegalAddress);
        // Only 0xFF00 (on) and 0x0000 (off) are coil values; the reply echoes address, function,
        // coil and value.
        if (second != 0xFF00 && second != 0x0000)
            return exception(request, kIllegalValue);
        setCoil(start, second == 0xFF00);
        return request.left(6);
    case 0x06:
        if (start >= kHoldingRegisters)
            return exception(request, kIllegalAddress);
        if (!setHolding(start, second))
            return exception(request, kIllegalValue);
        return request.left(6);
    case 0x0F: {
        // The coil bits begin at byte 7 (after the byte count), bit 0 of each byte first.
        if (second < 1 || start + second > kCoils || request.size() < 7 + (second + 7) / 8)
            return exception(request, kIllegalAddress);
        for (int i = 0; i < second; ++i)
            setCoil(start + i, (static_cast<uint8_t>(request.at(7 + i / 8)) >> (i % 8)) & 1);
        return request.left(6);
    }
    case 0x10: {
        if (second < 1 || start + second > kHoldingRegisters || request.size() < 7 + 2 * second)
            return exception(request, kIllegalAddress);
        // The copy lets a multi-register write take effect fully or not at all: a bad value in any
        // register restores every register written before it.
        const State before = s;
        for (int i = 0; i < second; ++i) {
            if (!setHolding(start + i, wordAt(request, 7 + 2 * i))) {
                s = before;
                return exception(request, kIllegalValue);
            }
        }
        return request.left(6);
    }
    default:
        return exception(request, kIllegalFunction);
    }
}

} // namespace sim
