/*
 * Simulates analog modules over two protocols: text commands (a lead character, two address
 * characters, then a body) and Modbus RTU requests. velkCommand and modbusRequest, registered in
 * registerAnalogArea, route each module by its catalogue entry to the input, cold-junction, alarm,
 * output or controller handlers. Each handler tries its patterns in order and returns nothing when
 * none applies. All handlers read and change the module's AnalogState, which analogState fills
 * from the catalogue on first use. Readings come from a wave when the module has one, otherwise
 * from the stored inputs that the "reading=" bench word sets, and outputs keep a target and a
 * present value.
 */
#include "sim/sim_analog.h"

#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim_ai_settings.h"
#include "sim/sim_config.h"
#include "sim/sim_wave.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sim {

namespace {

// These lists are compared through namesModel, so a DX or FX name and trailing version letters
// still match: DX23D counts as QL23.
constexpr std::array<const char *, 7> kColdJunctionModels{"QL59", "QL70", "QL93", "PV070", "PV093", "PW73", "PW93"};
constexpr std::array<const char *, 2> kExcitationModels{"QL23", "PV023"};
constexpr std::array<const char *, 3> kSevenCharacterOutputs{"QL02", "PV002", "PW02"};
constexpr const char *kThermistorModel = "QL79";

// Modbus registers: from 64 a holding register reads an output's present value instead of its
// target, 0x100 + n stores output n's present value as its power-on value, and input register 0x80
// holds the cold-junction temperature.
constexpr int kOutputRegisterOffset = 64;
constexpr int kPowerOnRegister = 0x100;
constexpr int kColdJunctionRegister = 0x80;
// Output counts span 0..4095 (12 bits) across a range; hexadecimal readings span ±32767 of full
// scale, with 0x7FFF and 0x8000 kept for over- and under-range.
constexpr int kRawFullScale = 4095;
constexpr int kHexFullScale = 32767;
constexpr uint16_t kOverRangeWord = 0x7FFF;
constexpr uint16_t kUnderRangeWord = 0x8000;
// Exception codes passed to modbusException: a register or channel out of range, and a value the
// register cannot take.
constexpr uint8_t kIllegalDataAddress = 0x02;
constexpr uint8_t kIllegalDataValue = 0x03;

// The model name as the tables know it: DX as QL, FX as PW.
QString tableName(const QString &model)
{
    // DX23 becomes QL23 and FX02 becomes PW02; any other name is returned unchanged, and the
    // prefix test is case-sensitive.
    if (model.startsWith(QLatin1String("DX")))
        return QLatin1String("QL") + model.mid(2);
    if (model.startsWith(QLatin1String("FX")))
        return QLatin1String("PW") + model.mid(2);
    return model;
}

// True when `model` is `name` followed by nothing or by letters (version letters).
bool namesModel(const QString &model, const char *name)
{
    const QString table = tableName(model);
    const QLatin1String n(name);
    // The character after the name must not be a digit, so QL23D names QL23 but QL230 does not; an
    // exact match also counts.
    return table.startsWith(n) && (table.size() == n.size() || !table.at(n.size()).isDigit());
}

template <std::size_t N>
bool inList(const std::array<const char *, N> &list, const QString &model)
{
    return std::any_of(list.begin(), list.end(), [&](const char *n) { return namesModel(model, n); });
}

// Slot modules are recognised by the PW or FX prefix of the raw model, without going through
// tableName.
bool isSlotModule(const Module &m)
{
    return m.model.startsWith(QLatin1String("PW")) || m.model.startsWith(QLatin1String("FX"));
}

// Controller units: PW00 or FX00 by prefix, or a model containing either of the two controller
// names anywhere in it.
bool isControllerUnit(const Module &m)
{
    return m.model.startsWith(QLatin1String("PW00")) || m.model.startsWith(QLatin1String("FX00")) ||
           m.model.contains(QLatin1String("Tavrel")) || m.model.contains(QLatin1String("Dravik"));
}

// Positive reply head: "!" and the module address as two hexadecimal digits, e.g. address 10 gives
// "!0A"; refused below uses "?" instead.
QByteArray ok(const Module &m)
{
    return "!" + hex(static_cast<uint32_t>(m.address), 2);
}

QByteArray refused(const Module &m)
{
    return "?" + hex(static_cast<uint32_t>(m.address), 2);
}

// The answer of an output command that was carried out.
const QByteArray kAccepted = ">";

// The width counts the sign and the zero padding: 25.5 with width 7 and 2 decimals gives
// "+025.50"; a value too wide is printed in full.
QByteArray signedText(double value, int width, int decimals)
{
    return QString::asprintf("%+0*.*f", width, decimals, value).toLatin1();
}

// Full scale of an input range, in its engineering unit; temperatures and resistances 1000.
double fullScaleOf(uint8_t typeCode)
{
    // Type codes 0..13 index this table (code 8 gives 10.0); any higher code, including
    // temperature and resistance types, gives 1000.
    static constexpr std::array<double, 14> kVoltageRanges{0.015, 0.05, 0.1, 0.5, 1.0, 2.5, 20.0,
                                                           1.25,  10.0, 5.0, 1.0, 0.5, 0.15, 20.0};
    return typeCode < kVoltageRanges.size() ? kVoltageRanges[typeCode] : 1000.0;
}

uint8_t typeCodeOf(Module &m, int channel)
{
    // A per-channel range applies only when the configuration lists channels and the channel is
    // one of them; otherwise the module-wide type code is used.
    const ConfigState &c = configState(m);
    if (c.channelCount > 0 && channel >= 0 && channel < c.channelCount)
        return c.channelRanges[static_cast<std::size_t>(channel)];
    return c.typeCode;
}

uint8_t dataFormatOf(Module &m)
{
    // The low two bits of the configuration byte: 2 is hexadecimal, 1 is percent of full scale; 0
    // and 3 both give engineering units in readingText.
    return configState(m).configByte & 0x03;
}

} // namespace

// The channel must index the inputs array; callers check it against inputCount. A module with a
// wave reads through waveReading for the channel's type code and full scale, so stored inputs
// apply only without a wave.
double inputReading(Module &m, int channel)
{
    if (m.wave)
        return waveReading(m, channel, typeCodeOf(m, channel), fullScaleOf(typeCodeOf(m, channel)));
    return analogState(m).inputs[static_cast<std::size_t>(channel)];
}

namespace {

// The two's-complement word of a reading (hexadecimal format and Modbus).
uint16_t readingWord(Module &m, int channel)
{
    // Over- and under-range flags take precedence over the value. Otherwise the reading is scaled
    // to ±32767 of full scale: 5.0 on a 10.0 range gives 16383.5, rounded to 16384 (0x4000); the
    // clamp to -32767..32766 keeps ordinary readings off the two flag words.
    const AnalogState &s = analogState(m);
    const auto ch = static_cast<std::size_t>(channel);
    if (s.levels[ch] == InputLevel::Over)
        return kOverRangeWord;
    if (s.levels[ch] == InputLevel::Under)
        return kUnderRangeWord;
    const double scaled = std::round(inputReading(m, channel) / fullScaleOf(typeCodeOf(m, channel)) * kHexFullScale);
    const long raw = std::clamp(std::lround(scaled), -long{kHexFullScale}, long{kHexFullScale - 1});
    return static_cast<uint16_t>(static_cast<int16_t>(raw));
}

QByteArray readingText(Module &m, int channel)
{
    const AnalogState &s = analogState(m);
    const auto ch = static_cast<std::size_t>(channel);
    const uint8_t format = dataFormatOf(m);
    // The hexadecimal format returns the word even when over or under range, so 0x7FFF or 0x8000
    // carries the flag; the text formats use ±9999.9 instead.
    if (format == 2)
        return hex(readingWord(m, channel), 4);
    if (s.levels[ch] == InputLevel::Over)
        return "+9999.9";
    if (s.levels[ch] == InputLevel::Under)
        return "-9999.9";
    // Percent format: 2.5 on a 10.0 range gives "+025.000"; the engineering format below gives
    // "+02.5000", 8 characters with the sign.
    if (format == 1)
        return signedText(inputReading(m, channel) / fullScaleOf(typeCodeOf(m, channel)) * 100.0, 8, 3);
    return signedText(inputReading(m, channel), 8, 4);
}

// The single-pair alarm drives outputs 0 (low) and 1 (high) while it is enabled.
uint32_t outputWord(Module &m)
{
    AnalogState &s = analogState(m);
    // With the alarm off, or on the QL79 whose alarms are kept per channel, the stored output bits
    // are returned unchanged.
    if (s.alarmMode == 0 || namesModel(m.model, kThermistorModel))
        return s.digitalOutputs;
    double value = inputReading(m, 0);
    // An over- or under-range flag pushes the comparison past either limit, whatever the stored
    // value is.
    if (s.levels[0] == InputLevel::Over)
        value = std::numeric_limits<double>::infinity();
    else if (s.levels[0] == InputLevel::Under)
        value = -std::numeric_limits<double>::infinity();
    bool low = value < s.lowLimit;
    bool high = value > s.highLimit;
    // Latched mode (2) ORs each side into its latch, which only the "CA" command clears, so a
    // reading back inside the limits keeps the bit set; momentary mode (1) follows the current
    // reading. Each call can therefore change state.
    if (s.alarmMode == 2) {
        s.lowLatched = s.lowLatched || low;
        s.highLatched = s.highLatched || high;
        low = s.lowLatched;
        high = s.highLatched;
    }
    // Bits 0 and 1 of the stored outputs are replaced: a reading below the low limit sets 1, above
    // the high limit sets 2; other bits pass through.
    return (s.digitalOutputs & ~3u) | (low ? 1u : 0u) | (high ? 2u : 0u);
}

// A decimal number with optional sign and point; nothing when the text is not one.
std::optional<double> number(const QString &text)
{
    // At least one digit is needed before any point: "+3", "12." and "-0.5" pass, ".5" and "1e3"
    // do not.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?\\d+(\\.\\d*)?$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return text.toDouble();
}

// Signed numbers written one after the other ("+1.0-2.5").
QList<double> numbers(const QString &text)
{
    static const QRegularExpression one(QStringLiteral("[+-]\\d+(?:\\.\\d*)?"));
    QList<double> values;
    qsizetype consumed = 0;
    // Each match must start where the previous one ended and the last must reach the end:
    // "+1.0-2.5" gives {1.0, -2.5}, while "1.0-2.5" (no leading sign) gives an empty list. Empty
    // text also gives an empty list.
    for (auto it = one.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        if (match.capturedStart() != consumed)
            return {};
        consumed = match.capturedEnd();
        values << match.captured().toDouble();
    }
    return consumed == text.size() ? values : QList<double>{};
}

QByteArray offsetText(int16_t value)
{
    // Sign, then four hexadecimal digits of the magnitude: -16 gives "-0010".
    return (value < 0 ? "-" : "+") + hex(static_cast<uint32_t>(std::abs(int{value})), 4);
}

std::optional<int16_t> offsetValue(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([+-])([0-9A-F]{4})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // Four hexadecimal digits can reach 0xFFFF, so magnitudes above 0x7FFF are rejected; "-8000"
    // therefore fails and the caller refuses it.
    const int magnitude = match.captured(2).toInt(nullptr, 16);
    if (magnitude > 0x7FFF)
        return std::nullopt;
    return static_cast<int16_t>(match.captured(1) == QLatin1String("-") ? -magnitude : magnitude);
}

// ---- Analog inputs -----------------------------------------------------------------------------

std::optional<QByteArray> inputCommand(Module &m, const QByteArray &command)
{
    static const QRegularExpression oneChannel(QStringLiteral("^(?:S\\d+C)?(\\d)$"));
    static const QRegularExpression allSlot(QStringLiteral("^S\\d+$"));
    static const QRegularExpression slotStatus(QStringLiteral("^S([0-9A-F]+)6$"));
    static const QRegularExpression setStatus(QStringLiteral("^5(?:S[0-9A-F]+?)?([0-9A-F]{2})$"));
    static const QRegularExpression excitation(QStringLiteral("^0([+-]?\\d+(?:\\.\\d*)?)$"));
    AnalogState &s = analogState(m);
    // command.mid(3) skips the lead character and the two address characters; velkCommand only
    // calls here with at least three bytes.
    const char lead = command.at(0);
    const QString body = QString::fromLatin1(command.mid(3));
    const bool slot = isSlotModule(m);

    if (lead == '#') {
        // An empty body, or on slot modules "S" plus a slot number, reads every input in order,
        // joined after ">" with no separator, unless channelReadAlone picks one channel.
        if (body.isEmpty() || (slot && allSlot.match(body).hasMatch())) {
            if (const auto alone = channelReadAlone(m))
                return ">" + readingText(m, *alone);
            QByteArray reply = ">";
            for (int ch = 0; ch < s.inputCount; ++ch)
                reply += readingText(m, ch);
            return reply;
        }
        if (const auto match = oneChannel.match(body); match.hasMatch()) {
            // The "S..C" form belongs to slot modules and the bare digit to the others; a mismatch
            // is left unanswered here. A channel at or beyond inputCount is refused.
            if (body.startsWith(QLatin1Char('S')) != slot)
                return std::nullopt;
            const int ch = match.captured(1).toInt();
            return ch < s.inputCount ? ">" + readingText(m, ch) : refused(m);
        }
        // Reached only after the one-channel pattern fails, so "0" plus a value, e.g. "0+10.0",
        // sets excitation output 0; target and present are set together, with no slew.
        if (const auto match = excitation.match(body); match.hasMatch() && s.outputCount > 0) {
            s.outputs[0] = match.captured(1).toDouble();
            s.present[0] = s.outputs[0];
            return kAccepted;
        }
        return std::nullopt;
    }
    if (lead == '$') {
        // Status read: "6" on serial modules, "S" + slot + "6" on slot modules, answered with the
        // status byte as two hexadecimal digits.
        if ((!slot && body == QLatin1String("6")) || (slot && slotStatus.match(body).hasMatch()))
            return ok(m) + hex(s.status, 2);
        // "5" then two hexadecimal digits sets the status; the lazy slot part leaves the last two
        // digits for the value, so "5S103" reads slot 1 and status 0x03. An "S" is accepted only
        // on slot modules.
        if (const auto match = setStatus.match(body); match.hasMatch() && (body.contains(QLatin1Char('S')) == slot)) {
            s.status = static_cast<uint8_t>(match.captured(1).toInt(nullptr, 16));
            return ok(m);
        }
        // Excitation read-back: 5.0 gives "+05.00".
        if (body == QLatin1String("60") && s.outputCount > 0)
            return ok(m) + signedText(s.outputs[0], 6, 2);
    }
    return std::nullopt;
}

// ---- Cold junction -------------------------------------------------------------------------------

std::optional<QByteArray> coldJunctionCommand(Module &m, const QByteArray &command)
{
    static const QRegularExpression channelRead(QStringLiteral("^9C(\\d)$"));
    static const QRegularExpression offsetWrite(QStringLiteral("^9([+-][0-9A-F]{4})(?:C(\\d))?$"),
                                                QRegularExpression::CaseInsensitiveOption);
    AnalogState &s = analogState(m);
    const char lead = command.at(0);
    const QString body = QString::fromLatin1(command.mid(3));
    // "~AAC" reads, and "~AAC0" or "~AAC1" sets, the cold-junction status as one decimal digit.
    if (lead == '~') {
        if (body == QLatin1String("C"))
            return ok(m) + QByteArray::number(s.cjcStatus);
        if (body == QLatin1String("C0") || body == QLatin1String("C1")) {
            s.cjcStatus = static_cast<uint8_t>(body.at(1).digitValue());
            return ok(m);
        }
        return std::nullopt;
    }
    if (lead != '$')
        return std::nullopt;
    if (body == QLatin1String("3"))
        return ">" + signedText(s.cjcTemperature, 7, 2);
    if (body == QLatin1String("9"))
        return ok(m) + offsetText(s.cjcOffset);
    // "9C" plus a channel reads that channel's offset; the write pattern below needs a sign after
    // "9", so the two never overlap.
    if (const auto match = channelRead.match(body); match.hasMatch()) {
        const int ch = match.captured(1).toInt();
        return ch < s.inputCount ? ok(m) + offsetText(s.channelCjcOffsets[static_cast<std::size_t>(ch)]) : refused(m);
    }
    // Offset write: "9+0010" sets the module offset, "9+0010C2" sets channel 2's. The pattern
    // already requires four hexadecimal digits, so offsetValue fails only above 0x7FFF.
    if (const auto match = offsetWrite.match(body); match.hasMatch()) {
        const auto value = offsetValue(match.captured(1));
        if (!value)
            return refused(m);
        if (match.captured(2).isEmpty()) {
            s.cjcOffset = *value;
            return ok(m);
        }
        const int ch = match.captured(2).toInt();
        if (ch >= s.inputCount)
            return refused(m);
        s.channelCjcOffsets[static_cast<std::size_t>(ch)] = *value;
        return ok(m);
    }
    return std::nullopt;
}

// ---- Digital I/O, alarms, event counter and linear mapping of the input models ------------------

std::optional<QByteArray> alarmCommand(Module &m, const QByteArray &command)
{
    static const QRegularExpression writeAll(QStringLiteral("^[0-9A-F]{8}$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pair(QStringLiteral("^DO([01])([0-9A-F]{2})$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sideChannel(QStringLiteral("^(DA|CA)([LH])(\\d)$"));
    static const QRegularExpression limit(QStringLiteral("^(HI|LO)([+-]?\\d+(?:\\.\\d*)?)"
                                                         "(?:C(\\d)T([0-9A-F]{2})O(\\d)M(\\d))?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mapping(QStringLiteral("^SM([0-9A-F]{2})(.+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Every command in this group leads with "@"; the patterns are tried in order, and the first
    // that matches decides the reply.
    if (command.at(0) != '@')
        return std::nullopt;
    AnalogState &s = analogState(m);
    const QString body = QString::fromLatin1(command.mid(3));
    // The QL79 keeps a high and a low alarm per channel instead of the single pair, which changes
    // how DA and HI/LO are handled below.
    const bool thermistor = namesModel(m.model, kThermistorModel);

    // "@AA" answers outputs, then inputs, eight hexadecimal digits each; computing outputWord can
    // set latches.
    if (body.isEmpty())
        return ok(m) + hex(outputWord(m), 8) + hex(s.digitalInputs, 8);
    // Eight hexadecimal digits replace all output bits and answer ">" without an address; this is
    // tested before any named command.
    if (writeAll.match(body).hasMatch()) {
        s.digitalOutputs = body.toUInt(nullptr, 16);
        return kAccepted;
    }
    if (body == QLatin1String("DI"))
        return ok(m) + QByteArray::number(s.alarmMode) + hex(outputWord(m) & 0xFF, 2) + hex(s.digitalInputs & 0xFF, 2);
    // "DO" + pair 0 or 1 + two hexadecimal digits, QL23 family only: the value is masked to two
    // bits and placed at bit 2·pair, so "DO103" on outputs 0 gives 0x0C and leaves other bits
    // alone.
    if (const auto match = pair.match(body); match.hasMatch() && inList(kExcitationModels, m.model)) {
        const int shift = match.captured(1).toInt() * 2;
        const uint32_t bits = match.captured(2).toUInt(nullptr, 16) & 0x03u;
        s.digitalOutputs = (s.digitalOutputs & ~(0x03u << shift)) | (bits << shift);
        return ok(m);
    }
    if (body == QLatin1String("EAM") || body == QLatin1String("EAL")) {
        // EAM selects momentary mode (1), EAL latched mode (2); outputWord acts on them.
        s.alarmMode = body.endsWith(QLatin1Char('M')) ? 1 : 2;
        return ok(m);
    }
    // "DA" or "CA" + L/H + channel. The channel is range-checked in both cases but used only by
    // the QL79's DA, which disables that channel's alarm; elsewhere DA switches the whole alarm
    // off and CA clears the latch of that side.
    if (const auto match = sideChannel.match(body); match.hasMatch()) {
        const int ch = match.captured(3).toInt();
        if (ch >= s.inputCount)
            return refused(m);
        const bool high = match.captured(2) == QLatin1String("H");
        if (match.captured(1) == QLatin1String("DA")) {
            if (thermistor)
                (high ? s.highAlarms : s.lowAlarms)[static_cast<std::size_t>(ch)].enabled = false;
            else
                s.alarmMode = 0;
        } else {
            (high ? s.highLatched : s.lowLatched) = false;
        }
        return ok(m);
    }
    if (const auto match = limit.match(body); match.hasMatch()) {
        const bool high = match.captured(1).toUpper() == QLatin1String("HI");
        const double value = match.captured(2).toDouble();
        // The "C..T..O..M.." suffix is required on the QL79 and refused elsewhere: "HI+10.5" sets
        // the single high limit, while "HI+030.0C3T02O1M0" sets channel 3's high alarm to type
        // 0x02, output 1, mode 0, and enables it.
        if (match.captured(3).isEmpty() == thermistor)
            return refused(m);
        if (!thermistor) {
            (high ? s.highLimit : s.lowLimit) = value;
            return ok(m);
        }
        const int ch = match.captured(3).toInt();
        if (ch >= s.inputCount)
            return refused(m);
        ChannelAlarm &alarm = (high ? s.highAlarms : s.lowAlarms)[static_cast<std::size_t>(ch)];
        alarm.limit = value;
        alarm.typeCode = static_cast<uint8_t>(match.captured(4).toInt(nullptr, 16));
        alarm.output = static_cast<uint8_t>(match.captured(5).toInt());
        alarm.mode = static_cast<uint8_t>(match.captured(6).toInt());
        alarm.enabled = true;
        return ok(m);
    }
    if (body == QLatin1String("RH") || body == QLatin1String("RL"))
        return ok(m) + signedText(body == QLatin1String("RH") ? s.highLimit : s.lowLimit, 8, 3);
    // The event count is zero-padded to five digits: 42 gives "00042".
    if (body == QLatin1String("RE"))
        return ok(m) + QByteArray::number(s.eventCount).rightJustified(5, '0');
    if (body == QLatin1String("CE")) {
        s.eventCount = 0;
        return ok(m);
    }
    if (body == QLatin1String("RS"))
        return ok(m) + signedText(s.sourceLow, 8, 3) + signedText(s.sourceHigh, 8, 3);
    if (body == QLatin1String("RT"))
        return ok(m) + signedText(s.targetLow, 8, 3) + signedText(s.targetHigh, 8, 3);
    // "SM" + two hexadecimal channel digits + four signed numbers: source low, source high, target
    // low, target high, e.g. "SM00+0.0+10.0+4.0+20.0". A count other than four, or equal source
    // ends (a zero-width source span), is refused and nothing is stored.
    if (const auto match = mapping.match(body); match.hasMatch()) {
        const QList<double> values = numbers(match.captured(2));
        if (values.size() != 4 || values[0] == values[1])
            return refused(m);
        s.mappingChannel = static_cast<uint8_t>(match.captured(1).toInt(nullptr, 16));
        s.sourceLow = values[0];
        s.sourceHigh = values[1];
        s.targetLow = values[2];
        s.targetHigh = values[3];
        return ok(m);
    }
    return std::nullopt;
}

// ---- Analog outputs ------------------------------------------------------------------------------

struct RangeEnds {
    double low;
    double high;
};

RangeEnds rangeEnds(uint8_t code)
{
    // Range codes 0..5 index this table (3 gives -10..10); slot codes 0x30..0x35 are reduced to
    // the same index, and any other code falls back to 0..10.
    static constexpr std::array<RangeEnds, 6> kEnds{{{0, 20}, {4, 20}, {0, 10}, {-10, 10}, {0, 5}, {-5, 5}}};
    const uint8_t range = code >= 0x30 ? static_cast<uint8_t>(code - 0x30) : code;   // slot type codes
    return range < kEnds.size() ? kEnds[range] : kEnds[2];
}

void writeOutput(AnalogState &s, int channel, double value)
{
    const auto ch = static_cast<std::size_t>(channel);
    s.outputs[ch] = value;
    // A zero slew code moves the present value at once; otherwise only the target changes here,
    // and present keeps its old value.
    if (s.outputSlews[ch] == 0)
        s.present[ch] = value;
}

QByteArray outputText(const Module &m, double value)
{
    // QL02 family: 5.0 gives "+05.000"; other models give "+05.00".
    return inList(kSevenCharacterOutputs, m.model) ? signedText(value, 7, 3) : signedText(value, 6, 2);
}

// Declared ahead because outputCommand uses them before their definitions further down.
uint16_t rawOf(double value, uint8_t rangeCode);
uint8_t outputRangeOf(Module &m, AnalogState &s, int channel);
bool countsInHex(Module &m);

std::optional<QByteArray> outputCommand(Module &m, const QByteArray &command)
{
    static const QRegularExpression slotWrite(QStringLiteral("^S(\\d+?)([+-].*)$"));
    static const QRegularExpression slotWriteUnsigned(QStringLiteral("^S(\\d)([^C].*)$"));   // "C": a per-channel slot call
    static const QRegularExpression slotChannel(QStringLiteral("^S\\d+C(\\d)([6847B])$"));
    static const QRegularExpression slotChannelWrite(QStringLiteral("^S\\d+C([0-9A-F])([+-].*)$"));
    static const QRegularExpression slotRangeSetting(QStringLiteral("^S\\d+C(\\d)A3(\\d)([0-9A-F]{2})$"));
    static const QRegularExpression plain(QStringLiteral("^([684])(\\d?)$"));
    static const QRegularExpression range(QStringLiteral("^9(\\d)(?:([0-9A-F])([0-9A-F]))?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    AnalogState &s = analogState(m);
    const char lead = command.at(0);
    const QString body = QString::fromLatin1(command.mid(3));
    const bool slot = isSlotModule(m);
    auto channelOk = [&](int ch) { return ch >= 0 && ch < s.outputCount; };

    if (lead == '#') {
        int channel = 0;
        QString valueText;
        // Slot channel write: "S1C2+05.000" writes channel 2 (one hexadecimal digit); plain slot
        // writes such as "S1+05.00" or "S1800" leave the channel at 0.
        if (slot && slotChannelWrite.match(body).hasMatch()) {
            const auto match = slotChannelWrite.match(body);
            channel = match.captured(1).toInt(nullptr, 16);
            valueText = match.captured(2);
        } else if (slot) {
            auto match = slotWrite.match(body);
            if (!match.hasMatch())
                match = slotWriteUnsigned.match(body);
            if (!match.hasMatch())
                return std::nullopt;
            valueText = match.captured(2);
        } else if (s.outputCount == 1) {
            valueText = body;
        } else {
            bool isHex = false;
            channel = body.left(1).toInt(&isHex, 16);
            if (!isHex)
                return refused(m);
            valueText = body.mid(1);
        }
        // Count mode: "#AA1800" writes channel 1 with 0x800 = 2048 of 4095, which on 0..10 gives
        // 5.0012. Anything but exactly three uppercase hexadecimal digits is refused.
        if (countsInHex(m)) {
            static const QRegularExpression count(QStringLiteral("^[0-9A-F]{3}$"));
            if (!count.match(valueText).hasMatch() || !channelOk(channel))
                return refused(m);
            const RangeEnds ends = rangeEnds(outputRangeOf(m, s, channel));
            writeOutput(s, channel, ends.low + valueText.toInt(nullptr, 16) * (ends.high - ends.low) / kRawFullScale);
            return kAccepted;
        }
        const auto value = number(valueText);
        if (!value || !channelOk(channel))
            return refused(m);
        writeOutput(s, channel, *value);
        return kAccepted;
    }
    if (lead != '$')
        return std::nullopt;
    QChar letter;
    int channel = 0;
    // Slot range and slew setting, slot modules only, e.g. "S1C0A3210": channel 0 gets range code
    // 0x32 and slew (0x10 >> 2) & 0x0F = 4.
    if (const auto match = slotRangeSetting.match(body); match.hasMatch() && slot) {
        // Range 0x30 + r and slew code SS / 4 of one channel.
        channel = match.captured(1).toInt();
        if (!channelOk(channel))
            return refused(m);
        const auto ch = static_cast<std::size_t>(channel);
        s.outputRanges[ch] = static_cast<uint8_t>(0x30 + match.captured(2).toInt());
        s.outputSlews[ch] = static_cast<uint8_t>((match.captured(3).toInt(nullptr, 16) >> 2) & 0x0F);
        return ok(m);
    }
    // A slot channel query is "S1C2" plus a letter; serial modules use the plain form, whose
    // channel digit must be present exactly when the module has more than one output ("6" on a
    // single-output module, "61" on others).
    if (const auto match = slotChannel.match(body); match.hasMatch() && slot) {
        channel = match.captured(1).toInt();
        letter = match.captured(2).at(0);
    } else if (const auto match = plain.match(body); match.hasMatch() && !slot) {
        letter = match.captured(1).at(0);
        if (match.captured(2).isEmpty() != (s.outputCount == 1))
            return refused(m);
        channel = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    } else if (const auto match = range.match(body); match.hasMatch() && !slot) {
        channel = match.captured(1).toInt();
        if (!channelOk(channel))
            return refused(m);
        const auto ch = static_cast<std::size_t>(channel);
        if (match.captured(2).isEmpty())
            return ok(m) + hex(s.outputRanges[ch], 1) + hex(s.outputSlews[ch], 1);
        s.outputRanges[ch] = static_cast<uint8_t>(match.captured(2).toInt(nullptr, 16));
        s.outputSlews[ch] = static_cast<uint8_t>(match.captured(3).toInt(nullptr, 16));
        return ok(m);
    } else {
        return std::nullopt;
    }
    if (!channelOk(channel))
        return refused(m);
    const auto ch = static_cast<std::size_t>(channel);
    // In count mode the reads 6 (target), 8 (present) and 7 (power-on) answer raw counts in
    // countDigits hexadecimal digits; 4 and B still go to the switch.
    if (countsInHex(m) && letter != QLatin1Char('4') && letter != QLatin1Char('B')) {
        const double value = letter == QLatin1Char('6') ? s.outputs[ch] : letter == QLatin1Char('8') ? s.present[ch] : s.powerOn[ch];
        return ok(m) + hex(rawOf(value, outputRangeOf(m, s, channel)), s.countDigits);
    }
    switch (letter.toLatin1()) {
    case '6': return ok(m) + outputText(m, s.outputs[ch]);
    case '8': return ok(m) + outputText(m, s.present[ch]);
    case '7': return ok(m) + outputText(m, s.powerOn[ch]);
    // '4' stores the present value as power-on, not the target.
    case '4':
        s.powerOn[ch] = s.present[ch];
        return ok(m);
    default:   // 'B': range code and configuration byte (slew-rate code in bits 2-5)
        // Range 0x32, slew 4 and format 0 give "32" then "10".
        return ok(m) + hex(s.outputRanges[ch], 2) +
               hex(static_cast<uint32_t>((s.outputSlews[ch] & 0x0F) << 2 | (s.outputFormat & 0x03)), 2);
    }
}

// ---- Controller units ----------------------------------------------------------------------------

std::optional<QByteArray> controllerCommand(Module &m, const QByteArray &command)
{
    // "~AAD" reads, and "~AAD" plus two hexadecimal digits sets, the digital-input reverse mask;
    // "$AAZ" plus digits selects a slot.
    static const QRegularExpression reverse(QStringLiteral("^D([0-9A-F]{2})?$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression slot(QStringLiteral("^Z(\\d+)$"));
    AnalogState &s = analogState(m);
    const QString body = QString::fromLatin1(command.mid(3));
    if (command.at(0) == '~') {
        const auto match = reverse.match(body);
        if (!match.hasMatch())
            return std::nullopt;
        if (match.captured(1).isEmpty())
            return ok(m) + hex(s.diReverse, 2);
        s.diReverse = static_cast<uint8_t>(match.captured(1).toInt(nullptr, 16));
        return ok(m);
    }
    if (command.at(0) == '$') {
        const auto match = slot.match(body);
        if (!match.hasMatch())
            return std::nullopt;
        s.selectedSlot = match.captured(1).toInt();
        return ok(m);
    }
    return std::nullopt;
}

std::optional<QByteArray> velkCommand(Module &m, const QByteArray &command)
{
    // Three bytes is the shortest command: the lead and two address characters.
    if (command.size() < 3)
        return std::nullopt;
    // An input model tries the input, then cold-junction (listed models only), then alarm
    // handlers, and the first reply wins. Output and controller models have one handler each;
    // nothing means the command is not answered here.
    if (isAnalogInputModel(m.model)) {
        if (auto reply = inputCommand(m, command))
            return reply;
        if (hasColdJunction(m.model)) {
            if (auto reply = coldJunctionCommand(m, command))
                return reply;
        }
        return alarmCommand(m, command);
    }
    if (isAnalogOutputModel(m.model))
        return outputCommand(m, command);
    if (isControllerUnit(m))
        return controllerCommand(m, command);
    return std::nullopt;
}

// ---- Modbus RTU ------------------------------------------------------------------------------------

uint8_t byteAt(const QByteArray &request, int index)
{
    return static_cast<uint8_t>(request.at(index));
}

uint16_t wordAt(const QByteArray &request, int index)
{
    // Big-endian: bytes 0x01 0x02 give 0x0102.
    return static_cast<uint16_t>(byteAt(request, index) << 8 | byteAt(request, index + 1));
}

QByteArray registersReply(const QByteArray &request, const QList<uint16_t> &words)
{
    // The address and function bytes are copied, then a byte count of two per word, then each word
    // high byte first: one word 0x4000 gives address, function, 02, 40, 00.
    QByteArray reply = request.left(2);
    reply += static_cast<char>(words.size() * 2);
    for (uint16_t w : words) {
        reply += static_cast<char>(w >> 8);
        reply += static_cast<char>(w & 0xFF);
    }
    return reply;
}

std::optional<QByteArray> inputRequest(Module &m, const QByteArray &request)
{
    AnalogState &s = analogState(m);
    const uint8_t function = byteAt(request, 1);
    const int size = static_cast<int>(request.size());
    // Function 0x04 takes six bytes: address, function, first register word, count word.
    if (function == 0x04 && size == 6) {
        const int first = wordAt(request, 2);
        const int count = wordAt(request, 4);
        // Register 0x80 with count 1 on cold-junction models answers the temperature in hundredths
        // as a signed word: 25.37 gives 2537, -1.5 gives 0xFF6A.
        if (first == kColdJunctionRegister && count == 1 && hasColdJunction(m.model)) {
            const long hundredths = std::lround(s.cjcTemperature * 100.0);
            return registersReply(request, {static_cast<uint16_t>(static_cast<int16_t>(hundredths))});
        }
        // The block must lie inside the inputs: with 8 inputs, first 6 and count 3 reach 9 and are
        // refused, as is a count of 0.
        if (count < 1 || first + count > s.inputCount)
            return modbusException(request, kIllegalDataAddress);
        QList<uint16_t> words;
        for (int ch = first; ch < first + count; ++ch)
            words << readingWord(m, ch);
        return registersReply(request, words);
    }
    if (function != 0x46 || size < 3)
        return std::nullopt;
    const bool coldJunction = hasColdJunction(m.model);
    // The 0x46 sub-function is byte 2; each case checks its exact request size and otherwise
    // leaves the request unanswered.
    switch (byteAt(request, 2)) {
    case 0x25:
        return size == 3 ? std::optional(reply46(request, {s.status})) : std::nullopt;
    case 0x26:
        if (size != 4)
            return std::nullopt;
        s.status = byteAt(request, 3);
        return reply46(request, {0});
    case 0x2B: {
        if (size != 4 || !coldJunction)
            return std::nullopt;
        // Byte 3 selects: 0 the module offset, 0x80 + n channel n's; the reply is the offset's
        // high byte then low byte, e.g. -16 gives 0xFF, 0xF0.
        const uint8_t which = byteAt(request, 3);
        int16_t value = s.cjcOffset;
        if (which != 0) {
            const int ch = which - 0x80;
            if (ch < 0 || ch >= 8)
                return modbusException(request, kIllegalDataAddress);
            value = s.channelCjcOffsets[static_cast<std::size_t>(ch)];
        }
        return reply46(request, {static_cast<uint16_t>(value) >> 8, static_cast<uint16_t>(value) & 0xFF});
    }
    case 0x2C: {
        if (size != 6 || !coldJunction)
            return std::nullopt;
        const uint8_t which = byteAt(request, 3);
        // Bytes 4-5 are the new offset as a signed word; a channel at or beyond inputCount is an
        // illegal address.
        const auto value = static_cast<int16_t>(wordAt(request, 4));
        if (which == 0) {
            s.cjcOffset = value;
        } else {
            const int ch = which - 0x80;
            if (ch < 0 || ch >= s.inputCount)
                return modbusException(request, kIllegalDataAddress);
            s.channelCjcOffsets[static_cast<std::size_t>(ch)] = value;
        }
        return reply46(request, {0});
    }
    case 0x2D:
        return size == 4 && coldJunction ? std::optional(reply46(request, {s.cjcStatus})) : std::nullopt;
    case 0x2E:
        if (size != 5 || !coldJunction)
            return std::nullopt;
        // Only 0 and 1 are valid status values; anything else is an illegal value.
        if (byteAt(request, 4) > 1)
            return modbusException(request, kIllegalDataValue);
        s.cjcStatus = byteAt(request, 4);
        return reply46(request, {0});
    default:
        return std::nullopt;
    }
}

uint16_t rawOf(double value, uint8_t rangeCode)
{
    const RangeEnds ends = rangeEnds(rangeCode);
    // Value to 12-bit count across the range: 5.0 on 0..10 gives 2047.5, rounded to 2048; values
    // outside the range clamp to 0 or 4095.
    const double raw = (value - ends.low) / (ends.high - ends.low) * kRawFullScale;
    return static_cast<uint16_t>(std::clamp(std::lround(raw), 0L, long{kRawFullScale}));
}

// The serial four-channel output models count in 14 bits over Modbus: 0..16383 across a
// unipolar range, -16384..16383 (16-bit two's complement) across a bipolar one.
constexpr std::array<const char *, 2> kFourteenBitOutputs{"QL02", "PV002"};
constexpr long kFourteenBitMax = 16383;
constexpr long kFourteenBitMin = -16384;

bool isBipolar(uint8_t rangeCode) { return rangeCode == 3 || rangeCode == 5; }

// Bipolar ranges start at -16384: on -10..10, -10 gives -16384 (0xC000) and 10 gives 16383;
// unipolar 0..20 at 10 gives 8191.5, rounded to 8192.
uint16_t raw14Of(double value, uint8_t rangeCode)
{
    const RangeEnds ends = rangeEnds(rangeCode);
    const long low = isBipolar(rangeCode) ? kFourteenBitMin : 0;
    const double raw = low + (value - ends.low) / (ends.high - ends.low) * static_cast<double>(kFourteenBitMax - low);
    return static_cast<uint16_t>(std::clamp(std::lround(raw), low, kFourteenBitMax));
}

// The serial output models with one range for the whole module (QL84, QL02, PV002) take it from
// their type code (0x30 + range code); the others keep a range per channel.
uint8_t outputRangeOf(Module &m, AnalogState &s, int channel)
{
    // Serial modules other than two-output ones use the type code when it is 0x30..0x35, e.g. 0x33
    // gives range 3 (-10..10); any other type code falls back to the channel's stored range.
    if (!isSlotModule(m) && s.outputCount != 2) {
        const uint8_t typeCode = configState(m).typeCode;
        if (typeCode >= 0x30 && typeCode <= 0x35)
            return static_cast<uint8_t>(typeCode - 0x30);
    }
    return s.outputRanges[static_cast<std::size_t>(channel)];
}

// The serial 12-bit output models in the hexadecimal data format write and answer counts: three
// hexadecimal digits, 000 to FFF across the channel's range.
bool countsInHex(Module &m)
{
    // Serial output modules outside the fourteen-bit and QL23 families count in hexadecimal only
    // when the data format is 2; slot modules never do.
    return analogState(m).outputCount > 0 && !isSlotModule(m) && !inList(kFourteenBitOutputs, m.model) &&
           !inList(kExcitationModels, m.model) && dataFormatOf(m) == 2;
}

std::optional<QByteArray> outputRequest(Module &m, const QByteArray &request)
{
    AnalogState &s = analogState(m);
    // The two-channel serial models answer the type code of each channel (0x30 + range code).
    if (request.size() == 5 && byteAt(request, 1) == 0x46 && byteAt(request, 2) == 0x07 && s.outputCount == 2 &&
        !isSlotModule(m)) {
        // Sub-function 0x07 on two-output serial models: byte 4 is the channel, answered as 0x30 +
        // its range, so range 2 gives 0x32.
        const int ch = byteAt(request, 4);
        if (ch >= s.outputCount)
            return modbusException(request, kIllegalDataAddress);
        return reply46(request, {0x30 + s.outputRanges[static_cast<std::size_t>(ch)]});
    }
    if (request.size() != 6)
        return std::nullopt;
    const uint8_t function = byteAt(request, 1);
    const int reg = wordAt(request, 2);
    const uint16_t value = wordAt(request, 4);
    const bool fourteenBit = inList(kFourteenBitOutputs, m.model);
    if (function == 0x06) {
        // Writing register 0x100 + n stores output n's present value as power-on, and the written
        // value is not used. The request is echoed as the reply.
        if (reg >= kPowerOnRegister && reg < kPowerOnRegister + s.outputCount) {
            const auto ch = static_cast<std::size_t>(reg - kPowerOnRegister);
            s.powerOn[ch] = s.present[ch];
            return request;
        }
        // Registers below outputCount are channels; the others, including those between
        // outputCount and 0x100, are illegal addresses.
        if (reg >= s.outputCount)
            return modbusException(request, kIllegalDataAddress);
        const uint8_t range = outputRangeOf(m, s, reg);
        const RangeEnds ends = rangeEnds(range);
        if (fourteenBit) {
            const long low = isBipolar(range) ? kFourteenBitMin : 0;
            // Bipolar ranges read the word as signed: 0xC000 is -16384 and writes the range's low
            // end; unipolar words above 16383 are refused.
            const long raw = isBipolar(range) ? static_cast<int16_t>(value) : value;
            if (raw < low || raw > kFourteenBitMax)
                return modbusException(request, kIllegalDataValue);
            writeOutput(s, reg, ends.low + static_cast<double>(raw - low) * (ends.high - ends.low) / (kFourteenBitMax - low));
            return request;
        }
        // 12-bit models: 2048 on 4..20 gives 4 + 2048·16/4095 = 12.0029; counts above 4095 are
        // refused.
        if (value > kRawFullScale)
            return modbusException(request, kIllegalDataValue);
        writeOutput(s, reg, ends.low + value * (ends.high - ends.low) / kRawFullScale);
        return request;
    }
    if (function == 0x03) {
        // Function 0x03: registers from 64 read the present value, those below it the target; the
        // count word must be exactly 1.
        const bool presentValue = reg >= kOutputRegisterOffset;
        const int ch = presentValue ? reg - kOutputRegisterOffset : reg;
        if (value != 1 || ch < 0 || ch >= s.outputCount)
            return modbusException(request, kIllegalDataAddress);
        const auto c = static_cast<std::size_t>(ch);
        const double v = presentValue ? s.present[c] : s.outputs[c];
        const uint8_t range = outputRangeOf(m, s, ch);
        return registersReply(request, {fourteenBit ? raw14Of(v, range) : rawOf(v, range)});
    }
    return std::nullopt;
}

std::optional<QByteArray> modbusRequest(Module &m, const QByteArray &request)
{
    // At least three bytes, since inputRequest reads byte 2 as a sub-function.
    if (request.size() < 3)
        return std::nullopt;
    if (isAnalogInputModel(m.model))
        return inputRequest(m, request);
    if (isAnalogOutputModel(m.model))
        return outputRequest(m, request);
    return std::nullopt;
}

// Asked before the configuration handlers: the slot range answer of the output models differs.
constexpr int kAnalogPriority = 50;

// The bench word "reading=V": every analog input of the module reads V (engineering units)
// until a test sets another reading.
bool readingBenchWord(Module &m, const QString &word, QString *problem)
{
    // Any word with this prefix, in any case, is claimed (true) even when it is bad, with the
    // error reported through problem; "reading=2.5" sets every input to 2.5.
    static const QLatin1String prefix("reading=");
    if (!word.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    const auto value = number(word.mid(prefix.size()));
    AnalogState &s = analogState(m);
    if (!value)
        *problem = QStringLiteral("bad reading '%1' (a decimal number)").arg(word);
    else if (s.inputCount == 0)
        *problem = QStringLiteral("'%1': %2 has no analog inputs").arg(word, m.model);
    else
        s.inputs.fill(*value);
    return true;
}

} // namespace

// Both protocol handlers share kAnalogPriority; the bench word is registered without one.
void registerAnalogArea()
{
    registerVelkHandler(AreaAnalog, velkCommand, kAnalogPriority);
    registerModbusHandler(AreaAnalog, modbusRequest, kAnalogPriority);
    registerBenchWord(readingBenchWord);
}

bool isAnalogInputModel(const QString &model)
{
    // A model missing from the catalogue is neither kind; one with any analog inputs is an input
    // model even if it also has outputs, which keeps the two tests exclusive.
    const CatalogueEntry *e = catalogueEntry(model);
    return e && e->analogInputs > 0;
}

bool isAnalogOutputModel(const QString &model)
{
    const CatalogueEntry *e = catalogueEntry(model);
    return e && e->analogInputs == 0 && e->analogOutputs > 0;
}

bool hasColdJunction(const QString &model)
{
    return inList(kColdJunctionModels, model);
}

AnalogState &analogState(Module &module)
{
    // Filled once per module on first use: later calls return the stored state untouched, so
    // catalogue values never overwrite changes made by commands.
    AnalogState &s = module.state<AnalogState>();
    if (s.filled)
        return s;
    s.filled = true;
    // Channel counts from the catalogue; the excitation output of the QL23 family is output 0.
    if (const CatalogueEntry *e = catalogueEntry(module.model)) {
        if (e->analogInputs > 0) {
            s.inputCount = e->analogInputs;
            // One status bit per input, all set: 8 inputs give 0xFF.
            s.status = static_cast<uint8_t>((1u << e->analogInputs) - 1u);
        }
        s.outputCount = e->analogOutputs;
        // Slot output modules report their range as a type code ("$AASiCcB"): 0-10 V.
        if (isSlotModule(module) && s.outputCount > 0)
            s.outputRanges.fill(0x32);
    }
    return s;
}

} // namespace sim
