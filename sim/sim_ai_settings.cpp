/*
 * Answers analog-input settings commands over VELK and display values over Modbus function 0x46.
 * What they set is kept in each module's AiSettingsState, so later reads return it. The VELK
 * handler picks a command by lead character, then by model. Under '~' it handles the temperature
 * unit and the power-on and safe values, and under '@' (or '$' for QL78) the linear mode. For
 * QL79, '@' also covers thermistor alarm queries, and '$' covers channel selection, LED data and
 * display settings. Both handlers register under AreaAiSettings at priority 60, and
 * channelReadAlone tells other areas which single channel a QL23 reads.
 */
#include "sim/sim_ai_settings.h"

#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "sim/sim_digital.h"

#include <cmath>
#include <optional>

namespace sim {

namespace {

constexpr uint8_t kMakerFunction = 0x46;
constexpr uint8_t kGetLed = 0x31;
constexpr uint8_t kSetLed = 0x32;
constexpr int kThermistorOutputs = 6;
constexpr int kThermistorChannels = 8;

// A QL name matches its DX twin too.
bool isModel(const Module &m, const char *name)
{
    const QLatin1String n(name);
    const QString model = m.model.startsWith(QLatin1String("DX")) ? QStringLiteral("QL") + m.model.mid(2) : m.model;
    // A DX name is read as its QL twin, and the character after the prefix must not be a digit:
    // "DX62F" matches "QL62", "QL620" does not.
    return model.startsWith(n) && (model.size() == n.size() || !model.at(n.size()).isDigit());
}

bool isLedModel(const Module &m)
{
    return isModel(m, "QL62") || isModel(m, "QL59");
}

// The version letters after the model number ("D" of "QL23D").
QString versionLetters(const Module &m)
{
    const QString &name = m.model;
    qsizetype i = 0;
    while (i < name.size() && !name.at(i).isDigit())
        ++i;
    while (i < name.size() && name.at(i).isDigit())
        ++i;
    // Skips the leading letters, then the model digits: "QL23D" gives "D", and "PV023" gives an
    // empty text.
    return name.mid(i);
}

// A module with a numeric display: the LED data models, and any analog-input model with "D"
// among its version letters.
bool hasDisplay(const Module &m)
{
    return isLedModel(m) || versionLetters(m).contains(QLatin1Char('D'), Qt::CaseInsensitive);
}

bool isControllerUnit(const Module &m)
{
    return m.model.contains(QLatin1String("Tavrel")) || m.model.contains(QLatin1String("Dravik"));
}

QByteArray limitText(double limit)
{
    // Magnitude with one decimal, zero-padded to five characters, then a sign: -3.5 gives "-003.5"
    // and 25 gives "+025.0"; magnitudes of 1000 and over come out longer.
    const QByteArray digits = QByteArray::number(std::fabs(limit), 'f', 1).rightJustified(5, '0');
    return (limit < 0 ? "-" : "+") + digits;
}

// One bit per channel whose alarm on this side is enabled and connected to `output`, and, when
// `activeOnly`, raised by the channel's present reading.
uint8_t alarmMask(Module &m, bool high, int output, bool activeOnly)
{
    const AnalogState &a = analogState(m);
    uint8_t mask = 0;
    for (int c = 0; c < kThermistorChannels; ++c) {
        const auto i = static_cast<size_t>(c);
        const ChannelAlarm &alarm = high ? a.highAlarms[i] : a.lowAlarms[i];
        const double reading = inputReading(m, c);
        // The reading must be strictly past the limit; a reading equal to the limit does not raise
        // the alarm.
        const bool raised = high ? reading > alarm.limit : reading < alarm.limit;
        // Linked either by the alarm's main output or by that output's bit in alsoOutputs.
        const bool linked = alarm.output == output || ((alarm.alsoOutputs >> output) & 1u) != 0;
        // Channel c sets bit c, so alarms on channels 0 and 3 give 0x09.
        if (alarm.enabled && linked && (!activeOnly || raised))
            mask |= static_cast<uint8_t>(1u << c);
    }
    return mask;
}

std::optional<QByteArray> thermistorCommand(Module &m, const QByteArray &ok, const QByteArray &body)
{
    const AnalogState &a = analogState(m);
    if (body.size() != 4)
        return std::nullopt;
    // A non-digit fourth character gives a value outside both ranges, so the command is not
    // claimed.
    const int n = body.at(3) - '0';
    const QByteArray letters = body.left(3);
    if ((letters == "ROO" || letters == "RAO") && n >= 0 && n < kThermistorOutputs) {
        const bool active = letters == "RAO";
        // High-side mask first, then low-side, two hex digits each; RAO keeps only alarms the
        // present readings raise, ROO all enabled, linked ones.
        return ok + hex(alarmMask(m, true, n, active), 2) + hex(alarmMask(m, false, n, active), 2);
    }
    if ((letters == "RHC" || letters == "RLC") && n >= 0 && n < kThermistorChannels) {
        const ChannelAlarm &alarm = letters == "RHC" ? a.highAlarms[static_cast<size_t>(n)]
                                                     : a.lowAlarms[static_cast<size_t>(n)];
        // Limit as signed text, mode as one hex digit and output in decimal, e.g. "!01+025.0,1,2".
        return ok + limitText(alarm.limit) + "," + hex(alarm.mode, 1) + "," + QByteArray::number(alarm.output);
    }
    return std::nullopt;
}

std::optional<QByteArray> settingsCommand(Module &m, const QByteArray &command)
{
    if (command.size() < 3)
        return std::nullopt;
    AiSettingsState &s = m.state<AiSettingsState>();
    const char lead = command.at(0);
    // Every reply starts with "!" and the address as sent, upper-cased.
    const QByteArray ok = "!" + command.mid(1, 2).toUpper();
    const QByteArray body = command.mid(3);

    // Checked before the analog-input test, so controller units answer it whatever else their
    // model is.
    if (lead == '$' && body == "EX1" && isControllerUnit(m)) {
        s.serverRunning = false;
        return ok;
    }
    if (!isAnalogInputModel(m.model))
        return std::nullopt;

    if (lead == '~') {
        if (body == "D")
            return ok + hex(s.temperatureUnit, 1);
        if (body == "DC" || body == "DF") {
            s.temperatureUnit = body == "DF" ? 1 : 0;
            return ok;
        }
        // Models without outputs answer only the temperature-unit commands under '~'.
        if (modelChannelCounts(m.model).outputs == 0)
            return std::nullopt;
        if (body == "4")
            return ok + hex(s.powerOn, 2) + hex(s.safe, 2);
        // Five characters: '5', then the power-on and safe values as two hex digits each, e.g.
        // "5FF00".
        if (body.size() == 5 && body.at(0) == '5') {
            bool okPower = false;
            bool okSafe = false;
            const uint32_t power = body.mid(1, 2).toUInt(&okPower, 16);
            const uint32_t safe = body.mid(3, 2).toUInt(&okSafe, 16);
            if (!okPower || !okSafe)
                return std::nullopt;
            s.powerOn = static_cast<uint8_t>(power);
            s.safe = static_cast<uint8_t>(safe);
            return ok;
        }
        // Any other '~' command stops here and is not tried as a '$' or '@' command.
        return std::nullopt;
    }

    const bool dollarMapping = isModel(m, "QL78");
    // QL78 takes the linear-mode command with '$', every other analog-input model with '@'; the
    // other lead falls through to the later branches.
    if (body.startsWith('A') && lead == (dollarMapping ? '$' : '@')) {
        if (body.size() == 1)
            return ok + hex(s.linearMode, 1);
        // A single digit sets the mode, so only values 0 to 9 are ever stored.
        if (body.size() == 2 && body.at(1) >= '0' && body.at(1) <= '9') {
            s.linearMode = static_cast<uint8_t>(body.at(1) - '0');
            return ok;
        }
        return std::nullopt;
    }
    if (lead == '@' && isModel(m, "QL79"))
        return thermistorCommand(m, ok, body);
    if (lead != '$')
        return std::nullopt;
    if (body == "S") {
        s.startupOutput = true;
        return ok;
    }
    if (isModel(m, "QL23") || isModel(m, "PV023")) {
        // Two-channel mode reads as 2; otherwise the selected channel, 0 or 1, is read.
        if (body == "3")
            return ok + hex(s.twoChannelMode ? 2 : s.selectedChannel, 1);
        if (body == "332") {
            s.twoChannelMode = true;
            return ok;
        }
        // Only "30" and "31" match, and selecting one channel leaves two-channel mode.
        if (body.size() == 2 && body.at(0) == '3' && body.at(1) >= '0' && body.at(1) <= '1') {
            s.selectedChannel = static_cast<uint8_t>(body.at(1) - '0');
            s.twoChannelMode = false;
            return ok;
        }
    }
    if (isLedModel(m)) {
        // QL62 takes its data after '9', QL59 after 'Z'; the rest of the body, at least one
        // character, is stored as it came.
        const char dataLetter = isModel(m, "QL62") ? '9' : 'Z';
        if (body.size() > 1 && body.at(0) == dataLetter) {
            s.ledData = body.mid(1);
            return ok;
        }
    }
    if (!hasDisplay(m))
        return std::nullopt;
    // ledFirst is sent in decimal, so a value above 9 set over Modbus reads back as two or three
    // digits.
    if (body == "8")
        return ok + QByteArray::number(s.ledFirst);
    if (body.size() == 2 && body.at(0) == '8' && body.at(1) >= '0' && body.at(1) <= '9') {
        s.ledFirst = static_cast<uint8_t>(body.at(1) - '0');
        return ok;
    }
    return std::nullopt;
}

std::optional<QByteArray> ledRequest(Module &m, const QByteArray &request)
{
    if (!hasDisplay(m) || request.size() < 3 || static_cast<uint8_t>(request.at(1)) != kMakerFunction)
        return std::nullopt;
    AiSettingsState &s = m.state<AiSettingsState>();
    const auto sub = static_cast<uint8_t>(request.at(2));
    // A read is exactly address, 0x46, 0x31; the reply adds the two display bytes as stored.
    if (sub == kGetLed && request.size() == 3)
        return request.left(3) + static_cast<char>(s.ledFirst) + static_cast<char>(s.ledSecond);
    if (sub == kSetLed && request.size() == 5) {
        s.ledFirst = static_cast<uint8_t>(request.at(3));
        s.ledSecond = static_cast<uint8_t>(request.at(4));
        // A write is address, 0x46, 0x32 and two bytes; the reply adds one zero byte.
        return request.left(3) + QByteArray(1, '\0');
    }
    return std::nullopt;
}

// Asked after the analog side, before the configuration side.
constexpr int kSettingsPriority = 60;

} // namespace

void registerAiSettingsArea()
{
    registerVelkHandler(AreaAiSettings, settingsCommand, kSettingsPriority);
    registerModbusHandler(AreaAiSettings, ledRequest, kSettingsPriority);
}

std::optional<int> channelReadAlone(Module &m)
{
    constexpr int kBothChannelsFirmware = 0xB103;
    // Only QL23 names and their DX twins get past this check; every other model returns nothing.
    if (!isModel(m, "QL23"))
        return std::nullopt;
    const ConfigState &c = configState(m);
    const AiSettingsState &s = m.state<AiSettingsState>();
    // Major and minor form one number: major 0xB1 and minor 0x02 give 0xB102, which is below
    // 0xB103, so the selected channel is returned unless two-channel mode is on.
    if ((c.firmwareMajor << 8 | c.firmwareMinor) >= kBothChannelsFirmware || s.twoChannelMode)
        return std::nullopt;
    return s.selectedChannel;
}

} // namespace sim
