/*
 * Answers the front-panel commands and the nine-character "%" settings command of controller
 * units. The key states, lamp counters and display number live in UnitFrontState; the baud code
 * and configuration byte live in the shared ConfigState. A "~" body that is not a key, lamp or
 * display command gets no answer here, so the units area can take it.
 */
#include "sim/sim_unit_front.h"

#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim_config.h"
#include "sim/sim_units.h"

#include <QRegularExpression>

namespace sim {

namespace {

constexpr uint8_t kChecksumBit = 0x40;
constexpr int kFirstBaudCode = 3;
constexpr int kLastBaudCode = 13;
constexpr int kKeys = 4;

// A module with slots is a unit whatever its name. Otherwise the model's prefix decides, or
// "Tavrel" or "Dravik" from its fifth character on.
bool isControllerUnit(Module &m)
{
    if (!unitState(m).slotList.empty())
        return true;
    const QString &name = m.model;
    for (const char *family : {"PW00", "FX00", "PZ", "PY", "PX", "PK"})
        if (name.startsWith(QLatin1String(family)))
            return true;
    return name.mid(4).startsWith(QLatin1String("Tavrel")) || name.mid(4).startsWith(QLatin1String("Dravik"));
}

// The key or lamp number of a command body's character at `index`: 1 to 4, else 0.
int unitDigit(const QByteArray &body, int index)
{
    // A missing character gives 0, which every caller refuses.
    if (body.size() <= index)
        return 0;
    const int digit = body.at(index) - '0';
    return digit >= 1 && digit <= kKeys ? digit : 0;
}

std::optional<QByteArray> frontCommand(Module &m, const QByteArray &command)
{
    static const QRegularExpression display(QStringLiteral("^DV1(\\d{5})$"));
    static const QRegularExpression setting(QStringLiteral("^%[0-9A-F]{2}00([0-9A-F]{2})([0-9A-F]{2})$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (command.size() < 4 || !isControllerUnit(m))
        return std::nullopt;
    const QByteArray ok = "!" + hex2(m.address);
    const QByteArray refused = "?" + hex2(m.address);
    // The body skips the lead character and the two address characters.
    const QByteArray body = command.mid(3);
    UnitFrontState &front = unitFrontState(m);
    if (command.startsWith('~')) {
        if (body == "K")
            return ok + front.keys;
        if (body.startsWith("KC")) {
            const int key = unitDigit(body, 2);
            // The body must be exactly "KC" and one digit; "KC2" sets the second state character
            // (UP) to "1".
            if (key == 0 || body.size() != 3)
                return refused;
            front.keys[key - 1] = '1';
            return ok;
        }
        if (body.startsWith('L')) {
            const int lamp = unitDigit(body, 1);
            // Only the "1" form is accepted: "L31" counts one command for lamp 3, and "L30" is
            // refused.
            if (lamp == 0 || body.size() != 3 || body.at(2) != '1')
                return refused;
            ++front.lampCommands[static_cast<size_t>(lamp - 1)];
            return ok;
        }
        if (body.startsWith("DV")) {
            const auto match = display.match(QString::fromLatin1(body));
            if (!match.hasMatch())
                return refused;
            // The five digits are read as a number, so "DV100042" shows 42.
            front.display = match.captured(1).toInt();
            return ok;
        }
        return std::nullopt;
    }
    if (command.startsWith('%') && command.size() == 9) {
        const auto match = setting.match(QString::fromLatin1(command));
        if (!match.hasMatch())
            return refused;
        ConfigState &c = configState(m);
        const int baudCode = match.captured(1).toInt(nullptr, 16);
        const int configByte = match.captured(2).toInt(nullptr, 16);
        // A change is a new baud code or a flip of the checksum bit; the other bits of the byte
        // may change without INIT*. For example, stored 0x00 and sent 0x40 gives 0x40 after the
        // mask, which is a change.
        const bool changes = baudCode != c.baudCode || ((configByte ^ c.configByte) & kChecksumBit) != 0;
        // A baud code outside 03 to 0D is refused even with INIT* connected.
        if (baudCode < kFirstBaudCode || baudCode > kLastBaudCode || (changes && !m.initSwitch))
            return refused;
        c.baudCode = static_cast<uint8_t>(baudCode);
        c.configByte = static_cast<uint8_t>(configByte);
        return ok;
    }
    return std::nullopt;
}

// Asked before the units area, whose "~AAD" handler would take the display command for a flag.
constexpr int kFrontPriority = 10;

} // namespace

void registerUnitFrontArea() { registerVelkHandler(AreaUnits, frontCommand, kFrontPriority); }

UnitFrontState &unitFrontState(Module &unit) { return unit.state<UnitFrontState>(); }

} // namespace sim
