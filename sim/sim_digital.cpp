/*
 * Simulates digital modules on the bus: plain DI/DO modules, a universal module whose 16 channels
 * each act as input or output, a slot counter module and a fieldbus controller, by VELK and, for
 * DI/DO modules, by Modbus RTU. digitalState fills each module's state once, from its model name
 * and the catalogue, and every handler reads it to decide whether the command is its own. A
 * handler returns nothing for any form or module it does not take, so the command passes on to
 * other handlers. setDigitalInputs drives the inputs from tests and feeds edges into counters and
 * latches.
 */
#include "sim/sim_digital.h"

#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim_analog.h"

#include <optional>

namespace sim {

namespace {

constexpr uint8_t kReadCoils = 0x01;
constexpr uint8_t kReadInputs = 0x02;
constexpr uint8_t kReadInputRegisters = 0x04;
constexpr uint8_t kWriteCoil = 0x05;
constexpr uint8_t kWriteCoils = 0x0F;
constexpr uint8_t kMakerFunction = 0x46;
constexpr uint8_t kSetPowerOn = 0x27;
constexpr uint8_t kGetPowerOn = 0x28;
constexpr uint8_t kIllegalDataAddress = 0x02;
constexpr uint8_t kIllegalDataValue = 0x03;
constexpr uint16_t kHighLatchCoil = 0x0040;
constexpr uint16_t kLowLatchCoil = 0x0060;
constexpr uint16_t kClearLatchCoil = 0x0100;
constexpr uint16_t kClearCounterCoil = 0x0200;
constexpr uint16_t kCoilOn = 0xFF00;
constexpr int kWordDigits = 8;
constexpr int kGroupDigits = 4;
constexpr int kUniversalChannels = 16;
constexpr int kCounterChannels = 8;
constexpr int kGroups = 8;

// The model name as the tables know it: DX as QL, FX as PW, version letters after the digits
// dropped.
QString catalogueName(const QString &model)
{
    // Maps the DX and FX prefixes onto QL and PW, so "DX96" is looked up as "QL96" and "FX73H" as
    // "PW73H".
    QString name = model.trimmed();
    if (name.startsWith(QLatin1String("DX")))
        name = QLatin1String("QL") + name.mid(2);
    else if (name.startsWith(QLatin1String("FX")))
        name = QLatin1String("PW") + name.mid(2);
    return name;
}

QString withoutVersionLetters(const QString &name)
{
    // Keeps the name up to the end of its first run of digits, so "PW01B" gives "PW01"; a name
    // with no digits is kept whole.
    qsizetype i = 0;
    while (i < name.size() && !name.at(i).isDigit())
        ++i;
    while (i < name.size() && name.at(i).isDigit())
        ++i;
    return name.left(i);
}

uint32_t channelMask(int channels)
{
    // Shifting 1u by 32 is undefined, so 32 or more channels take the full mask; 12 channels give
    // 0xFFF and 0 give 0.
    return channels >= 32 ? 0xFFFFFFFFu : (1u << channels) - 1u;
}

int valueDigits(int channels)
{
    // Hex digits of a power-on or safe value: 2 for up to 8 outputs, 4 for up to 16, 8 beyond.
    return channels <= 8 ? 2 : channels <= 16 ? 4 : 8;
}

std::optional<uint32_t> hexValue(const QByteArray &text, int digits)
{
    // Exactly `digits` characters that toUInt accepts in base 16; "0F" with 2 digits gives 15.
    if (text.size() != digits)
        return std::nullopt;
    bool ok = false;
    const uint32_t value = text.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<int> decimalValue(const QByteArray &text, int digits)
{
    // All characters must be decimal digits, so "-1" and "+1" are refused before toInt sees them.
    if (text.size() != digits)
        return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    return text.toInt();
}

// A command cut into its lead character, address text and body; a slot form ("S" and one digit
// after the address) is recognised and its slot left out of the body.
struct Command {
    char lead = 0;
    QByteArray address;
    bool slotForm = false;
    QByteArray body;
};

std::optional<Command> split(const QByteArray &command)
{
    if (command.size() < 3)
        return std::nullopt;
    // The address is upper-cased, so replies echo "0A" for "0a". "$01S3C0B" splits into '$', "01"
    // and slot form, with body "C0B".
    Command c{command.at(0), command.mid(1, 2).toUpper(), false, command.mid(3)};
    if (c.body.size() >= 2 && c.body.at(0) == 'S' && c.body.at(1) >= '0' && c.body.at(1) <= '9') {
        c.slotForm = true;
        c.body = c.body.mid(2);
    }
    return c;
}

// Reply prefix "!AA" with the echoed address followed by `data`.
QByteArray done(const Command &c, const QByteArray &data = {})
{
    return "!" + c.address + data;
}

// Outputs and inputs as the module shows them (the universal module by its directions).
uint32_t outputWord(const DigitalState &s)
{
    // A universal module shows only the outputs whose direction bit is clear, within 16 bits:
    // direction 0x00FF and outputs 0x0F0F give 0x0F00.
    return s.universal ? s.outputs & ~uint32_t(s.direction) & 0xFFFF : s.outputs;
}

uint32_t inputWord(const DigitalState &s)
{
    // A universal module shows inputs only on channels whose direction bit is set.
    return s.universal ? s.inputs & s.direction : s.inputs;
}

bool isDigitalModule(Module &m)
{
    const DigitalState &s = digitalState(m);
    // Analog input models are left to the analog area even when the catalogue gives them digital
    // channels.
    return (s.inputCount > 0 || s.outputCount > 0) && !isAnalogInputModel(m.model);
}

// ---- DI/DO modules (VELK) --------------------------------------------------------------------
std::optional<QByteArray> powerOnCommand(DigitalState &s, const Command &c)
{
    // "5P" and "5S" copy the present outputs into the power-on and safe values, and "5P" also
    // enables power-on. "5PC" disables it without clearing the value; "4P", "4S" and "4PS" read
    // them back.
    const QByteArray &b = c.body;
    const int digits = valueDigits(s.outputCount);
    if (b == "5P") {
        s.powerOn = s.outputs;
        s.powerOnEnabled = true;
        return done(c);
    }
    if (b == "4P")
        return done(c, hex(s.powerOn, digits));
    if (b == "5S") {
        s.safe = s.outputs;
        return done(c);
    }
    if (b == "4S")
        return done(c, hex(s.safe, digits));
    if (b == "5PC") {
        s.powerOnEnabled = false;
        return done(c);
    }
    if (b == "4PS")
        return done(c, s.powerOnEnabled ? "1" : "0");
    return std::nullopt;
}

std::optional<QByteArray> digitalCommand(Module &m, const QByteArray &command)
{
    if (!isDigitalModule(m))
        return std::nullopt;
    DigitalState &s = digitalState(m);
    const auto c = split(command);
    if (!c)
        return std::nullopt;
    const QByteArray &b = c->body;
    switch (c->lead) {
    case '@':
        // "@AA" reads outputs and then inputs, 8 hex digits each; "@AA" with 8 hex digits sets the
        // outputs, cut to the module's output channels, and answers ">".
        if (b.isEmpty())
            return done(*c, hex(outputWord(s), kWordDigits) + hex(inputWord(s), kWordDigits));
        if (const auto value = hexValue(b, kWordDigits); value && s.outputCount > 0) {
            s.outputs = *value & channelMask(s.outputCount);
            return ">";
        }
        return std::nullopt;
    case '#':
        // "#AAnn" reads input counter nn (two decimal digits) only when nn is below the input
        // count.
        if (const auto n = decimalValue(b, 2); n && *n < s.inputCount)
            return done(*c, hex(s.counters[static_cast<size_t>(*n)], kWordDigits));
        return std::nullopt;
    case '$':
        // "$AAC" clears both latches, while "$AACnn" clears only counter nn.
        if (b == "C") {
            s.highLatch = 0;
            s.lowLatch = 0;
            return done(*c);
        }
        if (b.startsWith('C')) {
            const auto n = decimalValue(b.mid(1), 2);
            if (!n || *n >= s.inputCount)
                return std::nullopt;
            s.counters[static_cast<size_t>(*n)] = 0;
            return done(*c);
        }
        if (b == "L1")
            return done(*c, hex(s.highLatch, kWordDigits));
        if (b == "L0")
            return done(*c, hex(s.lowLatch, kWordDigits));
        return std::nullopt;
    case '~':
        // Power-on and safe values exist only for modules with outputs.
        if (s.outputCount == 0)
            return std::nullopt;
        return powerOnCommand(s, *c);
    default:
        return std::nullopt;
    }
}

// ---- Universal DI/DO module --------------------------------------------------------------------
std::optional<QByteArray> universalCommand(Module &m, const QByteArray &command)
{
    DigitalState &s = digitalState(m);
    const auto c = split(command);
    // Only slot forms reach the universal module; the same text without the slot is left to other
    // handlers.
    if (!s.universal || !c || !c->slotForm)
        return std::nullopt;
    if (c->lead == '$' && c->body == "U2")
        return done(*c, hex(s.direction, 4));
    if (c->lead == '#' && c->body.startsWith('U')) {
        // "#AASsU" with 4 hex digits sets the direction word; a set bit makes that channel an
        // input.
        const auto word = hexValue(c->body.mid(1), 4);
        if (!word)
            return std::nullopt;
        s.direction = static_cast<uint16_t>(*word);
        return ">";
    }
    if (c->lead == '$' && c->body == "6")
        return done(*c, hex((inputWord(s) | outputWord(s)) & 0xFFFF, 4));
    // One output switched: "1", the channel as one hexadecimal digit, "0", the state. An input
    // channel refuses.
    if (c->lead == '#' && c->body.size() == 4 && c->body.at(0) == '1' && c->body.at(2) == '0' &&
        (c->body.at(3) == '0' || c->body.at(3) == '1')) {
        // "#AASs1c0v" switches channel c (one hex digit) to v; with body "1A01", channel 10 (bit
        // 0x400) turns on unless direction bit 0x400 marks it an input.
        const auto channel = hexValue(c->body.mid(1, 1), 1);
        if (!channel)
            return std::nullopt;
        const uint32_t bit = 1u << *channel;
        if ((s.direction & bit) != 0)
            return "?" + c->address;
        if (c->body.at(3) == '1')
            s.outputs |= bit;
        else
            s.outputs &= ~bit;
        return ">";
    }
    return std::nullopt;
}

// ---- Slot counter/frequency module -------------------------------------------------------------
std::optional<QByteArray> counterCommand(Module &m, const QByteArray &command)
{
    DigitalState &s = digitalState(m);
    const auto c = split(command);
    if (!s.counterModule || !c || c->lead != '$')
        return std::nullopt;
    // A moving module advances its counts before each command, and counts on only the channels
    // whose counting flag is set; the mask keeps the count at 32 bits.
    if (m.wave) {
        // Counting channels count.
        for (size_t i = 0; i < s.counterValues.size(); ++i) {
            const uint32_t edges = s.counterGrowth[i].advance(countRate(m, static_cast<int>(i)));
            s.counterValues[i] = (s.counterValues[i] + (s.counting[i] ? edges : 0)) & 0xFFFFFFFF;
        }
    }
    if (c->slotForm && c->body == "R") {
        // "$AASsR" returns every channel to factory state: modes, formats, counting, counts and
        // overflows at zero, and each filter time at the factory value.
        s.modeBytes.fill(0);
        s.formatBytes.fill(0);
        s.counting.fill(0);
        s.counterValues.fill(0);
        s.overflows.fill(0);
        s.filterTimesUs.fill(kFactoryFilterUs);
        return done(*c);
    }
    if (c->body.size() < 3 || c->body.at(0) != 'C')
        return std::nullopt;
    // "C" is followed by one channel digit 0-7 and an operation letter; "C3A0102" sets channel 3's
    // mode to 0x01 and its format to 0x02.
    const int ch = c->body.at(1) - '0';
    if (ch < 0 || ch >= kCounterChannels)
        return std::nullopt;
    const auto i = static_cast<size_t>(ch);
    const char op = c->body.at(2);
    const QByteArray rest = c->body.mid(3);
    switch (op) {
    case 'B':
        if (!rest.isEmpty())
            return std::nullopt;
        return done(*c, hex(s.modeBytes[i], 2) + hex(s.formatBytes[i], 2));
    case 'A': {
        const auto mode = hexValue(rest.left(2), 2);
        // rest must be exactly 4 hex digits, because each half must be exactly 2.
        const auto format = hexValue(rest.mid(2), 2);
        if (!mode || !format)
            return std::nullopt;
        s.modeBytes[i] = static_cast<uint8_t>(*mode);
        s.formatBytes[i] = static_cast<uint8_t>(*format);
        return done(*c);
    }
    case '5':
        if (rest.isEmpty())
            return done(*c, hex(s.counting[i], 1));
        if (const auto state = hexValue(rest, 1)) {
            s.counting[i] = static_cast<uint8_t>(*state);
            return done(*c);
        }
        return std::nullopt;
    case '0': {
        // Channels share a filter time by group, so writing channel 5's filter also changes what
        // channels 4, 6 and 7 read.
        uint32_t &filter = s.filterTimesUs[static_cast<size_t>(counterFilterGroup(ch))];
        if (rest.isEmpty())
            return done(*c, QByteArray::number(filter).rightJustified(5, '0'));
        const auto value = decimalValue(rest, 5);
        // Five decimal digits may reach 99999, so values over 65535 are refused.
        if (!value || *value > 0xFFFF)
            return std::nullopt;
        filter = static_cast<uint32_t>(*value);
        return done(*c);
    }
    case '6':
        if (!rest.isEmpty())
            return std::nullopt;
        s.counterValues[i] = 0;
        s.overflows[i] = 0;
        return done(*c);
    case 'R':
    case 'P':
        // "R" and "P" need one decimal digit after them. The reply is always the channel's count
        // in 8 hex digits followed by its overflow in 2.
        if (!decimalValue(rest, 1))
            return std::nullopt;
        return done(*c, hex(static_cast<uint32_t>(s.counterValues[i]), kWordDigits) + hex(s.overflows[i], 2));
    default:
        return std::nullopt;
    }
}

// ---- Fieldbus controller -----------------------------------------------------------------------
std::optional<QByteArray> fieldbusCommand(Module &m, const QByteArray &command)
{
    DigitalState &s = digitalState(m);
    const auto c = split(command);
    // The controller answers only its own non-slot "K" forms, so slot commands for its modules
    // pass on.
    if (!s.fieldbus || !c || c->slotForm || !c->body.startsWith('K'))
        return std::nullopt;
    const QByteArray rest = c->body.mid(1);
    if (c->lead == '$' && rest == "C") {
        QByteArray counts;
        // "$AAKC" lists the channel count of every slot, 2 hex digits each; "$AAKOn" reads the
        // online byte whatever digit n is.
        for (uint8_t n : s.channelCounts)
            counts += hex(n, 2);
        return done(*c, counts);
    }
    if (c->lead == '$' && rest.startsWith('O') && decimalValue(rest.mid(1), 1))
        return done(*c, hex(s.online, 2));
    if (c->lead == '@' && rest.isEmpty()) {
        // "@AAK" reads all DO groups and then all DI groups, 4 hex digits each.
        QByteArray words;
        for (uint16_t w : s.doGroups)
            words += hex(w, kGroupDigits);
        for (uint16_t w : s.diGroups)
            words += hex(w, kGroupDigits);
        return done(*c, words);
    }
    if (c->lead == '@' && rest.size() == 1 + kGroupDigits) {
        // "@AAKg" plus 4 hex digits sets DO group g, for g from 0 to 7.
        const int g = rest.at(0) - '0';
        const auto word = hexValue(rest.mid(1), kGroupDigits);
        if (g < 0 || g >= kGroups || !word)
            return std::nullopt;
        s.doGroups[static_cast<size_t>(g)] = static_cast<uint16_t>(*word);
        return ">";
    }
    return std::nullopt;
}

// ---- DI/DO modules (Modbus RTU) ----------------------------------------------------------------
uint16_t word(const QByteArray &request, int index)
{
    // Modbus fields are big-endian: bytes 0x02 0x00 give 0x0200.
    return static_cast<uint16_t>((static_cast<uint8_t>(request.at(index)) << 8) |
                                 static_cast<uint8_t>(request.at(index + 1)));
}

// Bit data goes low byte first, the reverse of the register fields: 0x0201 with n = 2 gives bytes
// 0x01 0x02.
QByteArray lowFirstBytes(uint32_t value, int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A bit read (functions 1 and 2): `count` bits of `bits`.
QByteArray bitsReply(const QByteArray &request, uint32_t bits, int count)
{
    // One byte for every 8 bits, rounded up; 12 coils give a byte count of 2, and bits past the
    // count are cleared.
    const int n = (count + 7) / 8;
    return request.left(2) + QByteArray(1, static_cast<char>(n)) + lowFirstBytes(bits & channelMask(count), n);
}

std::optional<QByteArray> makerRequest(DigitalState &s, const QByteArray &request)
{
    // Function 0x46 concerns only the power-on value, so modules without outputs leave it to other
    // areas.
    if (request.size() < 3 || s.outputCount == 0)
        return std::nullopt;
    const auto sub = static_cast<uint8_t>(request.at(2));
    const int n = (s.outputCount + 7) / 8;
    if (sub == kGetPowerOn && request.size() == 3)
        return request.left(3) + lowFirstBytes(s.powerOn, n);
    if (sub == kSetPowerOn && request.size() > 3) {
        uint32_t value = 0;
        // Up to four value bytes, low byte first, follow the sub-function; any further bytes are
        // ignored and the value is cut to the output channels.
        for (int i = 3; i < request.size() && i < 7; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(request.at(i))) << (8 * (i - 3));
        s.powerOn = value & channelMask(s.outputCount);
        s.powerOnEnabled = true;
        return request.left(3) + QByteArray(1, '\0');
    }
    return std::nullopt;
}

std::optional<QByteArray> digitalRequest(Module &m, const QByteArray &request)
{
    if (request.size() < 2 || !isDigitalModule(m))
        return std::nullopt;
    DigitalState &s = digitalState(m);
    const auto function = static_cast<uint8_t>(request.at(1));
    if (function == kMakerFunction)
        return makerRequest(s, request);
    if (request.size() < 6)
        return std::nullopt;
    const uint16_t start = word(request, 2);
    const uint16_t count = word(request, 4);
    switch (function) {
    case kReadCoils: {
        // Coil 0 reads the outputs up to the output count; the latch coils use the input count.
        // The count is checked before the address, so a bad count gives a value exception even at
        // an unknown address.
        const int limit = s.outputCount > 0 && start == 0 ? s.outputCount : s.inputCount;
        if (count == 0 || count > limit)
            return modbusException(request, kIllegalDataValue);
        if (start == 0 && s.outputCount > 0)
            return bitsReply(request, outputWord(s), count);
        if (start == kHighLatchCoil)
            return bitsReply(request, s.highLatch, count);
        if (start == kLowLatchCoil)
            return bitsReply(request, s.lowLatch, count);
        return modbusException(request, kIllegalDataAddress);
    }
    case kReadInputs:
        if (start != 0)
            return modbusException(request, kIllegalDataAddress);
        if (count == 0 || count > s.inputCount)
            return modbusException(request, kIllegalDataValue);
        return bitsReply(request, inputWord(s), count);
    case kReadInputRegisters: {
        if (start != 0)
            return modbusException(request, kIllegalDataAddress);
        if (count == 0 || count > s.inputCount)
            return modbusException(request, kIllegalDataValue);
        QByteArray reply = request.left(2) + QByteArray(1, static_cast<char>(2 * count));
        for (int i = 0; i < count; ++i) {
            // Each counter is sent as a 16-bit register holding its low 16 bits, high byte first.
            const uint32_t v = s.counters[static_cast<size_t>(i)];
            reply += static_cast<char>((v >> 8) & 0xFF);
            reply += static_cast<char>(v & 0xFF);
        }
        return reply;
    }
    case kWriteCoil:
        // These coils are actions, so only an ON write (0xFF00) is taken; OFF is refused with a
        // value exception.
        if (count != kCoilOn)
            return modbusException(request, kIllegalDataValue);
        if (start == kClearLatchCoil) {
            s.highLatch = 0;
            s.lowLatch = 0;
            return request.left(6);
        }
        // Coils 0x0200 + n clear counter n, for n below the input count.
        if (start >= kClearCounterCoil && start < kClearCounterCoil + s.inputCount) {
            s.counters[start - kClearCounterCoil] = 0;
            return request.left(6);
        }
        return modbusException(request, kIllegalDataAddress);
    case kWriteCoils: {
        if (s.outputCount == 0)
            return std::nullopt;
        const int n = (count + 7) / 8;
        // The byte count must be ceil(count/8) and the request must end there: 10 coils need byte
        // count 2 and a 9-byte request.
        if (start != 0 || count == 0 || count > s.outputCount || request.size() != 7 + n ||
            static_cast<uint8_t>(request.at(6)) != n)
            return modbusException(request, kIllegalDataValue);
        uint32_t value = 0;
        for (int i = 0; i < n; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(request.at(7 + i))) << (8 * i);
        // Only the written coils change; outputs above `count` keep their state.
        s.outputs = (s.outputs & ~channelMask(count)) | (value & channelMask(count));
        return request.left(6);
    }
    default:
        return std::nullopt;
    }
}

// Asked before the configuration side, whose slot commands share these texts; each handler
// answers only the models it stands for.
constexpr int kDigitalPriority = 60;

} // namespace

void registerDigitalArea()
{
    // All four VELK handlers share one priority; since each tests its own module kind, a command
    // goes to at most the handler that stands for its model.
    registerVelkHandler(AreaDigital, digitalCommand, kDigitalPriority);
    registerVelkHandler(AreaDigital, universalCommand, kDigitalPriority);
    registerVelkHandler(AreaDigital, counterCommand, kDigitalPriority);
    registerVelkHandler(AreaDigital, fieldbusCommand, kDigitalPriority);
    registerModbusHandler(AreaDigital, digitalRequest, kDigitalPriority);
}

ChannelCounts modelChannelCounts(const QString &model)
{
    const CatalogueEntry *e = catalogueEntry(model);
    // A model outside the catalogue gets zero channels, and so isDigitalModule rejects it.
    return e ? ChannelCounts{e->digitalInputs, e->digitalOutputs, e->analogInputs} : ChannelCounts{};
}

int counterFilterGroup(int channel)
{
    return channel < 2 ? 0 : channel < 4 ? 1 : 2;
}

DigitalState &digitalState(Module &module)
{
    DigitalState &s = module.state<DigitalState>();
    // The state is filled once; later changes to the model or the wave flag do not refill it.
    if (s.filled)
        return s;
    s.filled = true;
    const QString name = withoutVersionLetters(catalogueName(module.model));
    // The universal module returns here with 16 channels each way, so it is never taken for a
    // counter module or a fieldbus controller.
    if (name == QLatin1String("PW01")) {
        s.universal = true;
        s.inputCount = kUniversalChannels;
        s.outputCount = kUniversalChannels;
        return s;
    }
    s.counterModule = name == QLatin1String("PW96");
    if (s.counterModule && module.wave)
        s.counting.fill(1);   // a module whose readings move starts counting
    // The fieldbus test uses the raw model name, not the catalogue name.
    s.fieldbus = module.model.startsWith(QLatin1String("QR39"));
    const ChannelCounts counts = modelChannelCounts(module.model);
    s.inputCount = counts.inputs;
    s.outputCount = counts.outputs;
    return s;
}

void setDigitalInputs(Module &module, uint32_t levels)
{
    DigitalState &s = digitalState(module);
    // Levels on channels the module lacks are dropped before edges are found.
    levels &= channelMask(s.inputCount);
    // Each rising edge counts once and sets the high latch, and each falling edge sets the low
    // latch; latches build up until cleared. Going from 0b01 to 0b10 adds one to counter 1 and
    // sets high bit 1 and low bit 0.
    const uint32_t rising = levels & ~s.inputs;
    const uint32_t falling = s.inputs & ~levels;
    for (int i = 0; i < s.inputCount; ++i)
        if (rising & (1u << i))
            ++s.counters[static_cast<size_t>(i)];
    s.highLatch |= rising;
    s.lowLatch |= falling;
    s.inputs = levels;
}

} // namespace sim
