/*
 * Answers the commands of the HVM58 board from its WatchdogBoardState. boardCommand first filters
 * on the model name. It then counts the broadcast "~**", which carries no address. Next it checks
 * the two-hex-digit address and dispatches on the lead character and body. Forms it does not know
 * get no answer, so later handlers of the area can still try them.
 */
#include "sim/sim_watchdog_board.h"

#include "sim/areas.h"
#include "sim/catalogue.h"

#include <cctype>
#include <optional>

namespace sim {

namespace {

QByteArray hex(unsigned value, int digits)
{
    // Pads on the left to the given width and never cuts a longer value.
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

std::optional<unsigned> hexField(const QByteArray &text)
{
    // Empty text, or any character that is not hex, gives no value, so toUInt only ever sees hex
    // digits.
    if (text.isEmpty())
        return std::nullopt;
    for (const char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    return text.toUInt(nullptr, 16);
}

int addressOfCommand(const QByteArray &command)
{
    const auto a = hexField(command.mid(1, 2));
    return a ? static_cast<int>(*a) : -1;
}

std::optional<QByteArray> boardCommand(Module &m, const QByteArray &command)
{
    // Other models use the same texts for other things ("$AA6", "~AA5P"); models outside the
    // catalogue are asked by every area, so the board answers only for its own name.
    if (!m.model.startsWith(QLatin1String("HVM58")))
        return std::nullopt;
    WatchdogBoardState &s = watchdogBoardState(m);
    // Every broadcast counts toward the total; only those received while armed count toward
    // hostOkCount. None is answered.
    if (command == "~**") {
        ++s.hostOkTotal;
        if (s.watchdogArmed)
            ++s.hostOkCount;
        return std::nullopt;
    }
    if (command.size() < 4 || addressOfCommand(command) != m.address)
        return std::nullopt;
    const char lead = command.at(0);
    const QByteArray body = command.mid(3);
    const QByteArray aa = hex(static_cast<unsigned>(m.address), 2);
    const QByteArray ok = "!" + aa;
    const QByteArray refused = "?" + aa;

    if (lead == '$')
        return body == "6" ? std::optional<QByteArray>("!" + hex(s.outputs, 2) + hex(s.inputs, 2)) : std::nullopt;
    if (lead == '#') {
        // Other "#" shapes are left to other handlers, while a bad channel or value is refused.
        // "#01111" + "01" is not this form; "#011101" switches on channel 1 (bit 1).
        if (body.size() != 4 || body.at(0) != '1')
            return std::nullopt;
        const int channel = body.at(1) - '0';
        if (channel < 0 || channel > 2 || (body.mid(2) != "01" && body.mid(2) != "00"))
            return refused;
        if (body.mid(2) == "01")
            s.outputs = static_cast<uint8_t>(s.outputs | (1U << channel));
        else
            s.outputs = static_cast<uint8_t>(s.outputs & ~(1U << channel));
        return QByteArray(">");
    }
    if (lead != '~')
        return std::nullopt;
    if (body == "8") {
        QByteArray reply = ok;
        QByteArray bytes;
        for (uint8_t v : s.voltages)
            bytes += static_cast<char>(v);
        for (uint8_t v : s.temperatures)
            bytes += static_cast<char>(v);
        for (uint8_t v : s.fans)
            bytes += static_cast<char>(v);
        // Eleven bytes give "!AA" and 32 characters: 22 hex digits and 10 commas.
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                reply += ',';
            reply += hex(static_cast<uint8_t>(bytes.at(i)), 2);
        }
        return reply;
    }
    if (body == "7B" || body == "7C" || body == "7D") {
        // B, C and D map to indexes 0, 1 and 2. A read a test marked as refused answers "?AA"
        // instead of the value.
        const auto n = static_cast<size_t>(body.at(1) - 'B');
        return s.pwmReadRefused[n] ? refused : "!" + hex(s.pwm[n], 2);
    }
    // Exactly two hex digits follow; "P280" sets the second PWM value to 0x80.
    if (body.size() == 4 && body.at(0) == 'P' && body.at(1) >= '1' && body.at(1) <= '3') {
        const auto value = hexField(body.mid(2));
        if (!value)
            return refused;
        s.pwm[static_cast<size_t>(body.at(1) - '1')] = static_cast<uint8_t>(*value);
        return ok;
    }
    if (body == "5P") {
        s.powerOn = s.outputs;
        return ok;
    }
    if (body == "5S") {
        s.safe = s.outputs;
        return ok;
    }
    // With the defaults this gives "!AA" + "0" + "0064".
    if (body == "2")
        return ok + (s.watchdogArmed ? "1" : "0") + hex(s.watchdogTimeout, 4);
    if (body.size() == 6 && (body.startsWith("31") || body.startsWith("30"))) {
        const auto timeout = hexField(body.mid(2));
        if (!timeout)
            return refused;
        // Disarming keeps the stored time-out; only arming replaces it. Four hex digits always fit
        // the 16-bit field.
        s.watchdogArmed = body.at(1) == '1';
        if (s.watchdogArmed)
            s.watchdogTimeout = static_cast<uint16_t>(*timeout);
        return ok;
    }
    if (body.size() == 4 && body.startsWith("E0")) {
        const auto address = hexField(body.mid(2));
        // Addresses from 0x20 up are refused; a read does not need the EEPROM opened.
        if (!address || *address >= s.eeprom.size())
            return refused;
        return "!" + hex(s.eeprom[*address], 2);
    }
    if (body == "E2" || body == "E3") {
        s.eepromOpen = body == "E2";
        return ok;
    }
    if (body.size() == 6 && body.startsWith("E1")) {
        const auto address = hexField(body.mid(2, 2));
        const auto data = hexField(body.mid(4, 2));
        // A write is refused while the EEPROM is closed, which it is until "~AAE2".
        if (!s.eepromOpen || !address || !data || *address >= s.eeprom.size())
            return refused;
        s.eeprom[*address] = static_cast<uint8_t>(*data);
        return ok;
    }
    return std::nullopt;
}

constexpr int kBoardPriority = 40;

} // namespace

WatchdogBoardState &watchdogBoardState(Module &module) { return module.state<WatchdogBoardState>(); }

void registerWatchdogBoardArea() { registerVelkHandler(AreaWatchdogBoard, boardCommand, kBoardPriority); }

} // namespace sim
