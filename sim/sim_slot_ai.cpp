// The slot analog-input modules' own commands (PW73, FX73, PW93, FX93 and their kin in a unit's
// slot), as the unit routes them with "S" and the slot after the address:
//   "$AASiA" TT FF        "!AA"        sets the type code and the filter (bit 7), fast-mode
//                                      (bit 5) and data-format (bits 0-1) bits of FF
//   "$AASi3"              ">" + 7      the cold-junction temperature as shown: the true
//                                      temperature plus the offset ("+0025.3")
//   "$AASi9" sign HHHH    "!AA"        sets the cold-junction offset (hundredths of a degree)
// (The channel-enable mask write "$AASi5" MM is the slot-call area's, shared with the other slot
// input modules.) A malformed form gets "?AA". Tests inject failures per exchange with their own refusals.
#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"

#include <QRegularExpression>

namespace sim {
namespace {

constexpr uint8_t kSettableConfigBits = 0xA3;

bool isSlotInputModel(const QString &model)
{
    const QString number = model.mid(2, 2);
    return (model.startsWith(QLatin1String("PW")) || model.startsWith(QLatin1String("FX"))) &&
           (number == QLatin1String("73") || number == QLatin1String("93"));
}

std::optional<QByteArray> answerSlotInput(Module &m, const QByteArray &command)
{
    static const QRegularExpression form(QStringLiteral("^\\$[0-9A-F]{2}S[0-7]([A39])(.*)$"));
    static const QRegularExpression hexPair(QStringLiteral("^[0-9A-F]{2}$"));
    static const QRegularExpression offset(QStringLiteral("^([+-])([0-9A-F]{4})$"));
    if (!isSlotInputModel(m.model))
        return std::nullopt;
    const auto match = form.match(QString::fromLatin1(command));
    if (!match.hasMatch())
        return std::nullopt;
    const QByteArray ok = "!" + hex2(m.address);
    const QByteArray refused = "?" + hex2(m.address);
    const char letter = match.captured(1).at(0).toLatin1();
    const QString rest = match.captured(2);
    AnalogState &analog = analogState(m);
    switch (letter) {
    case 'A': {
        if (rest.size() != 4 || !hexPair.match(rest.left(2)).hasMatch() || !hexPair.match(rest.mid(2)).hasMatch())
            return refused;
        ConfigState &config = configState(m);
        config.typeCode = static_cast<uint8_t>(rest.left(2).toUInt(nullptr, 16));
        const auto bits = static_cast<uint8_t>(rest.mid(2).toUInt(nullptr, 16));
        config.configByte = static_cast<uint8_t>((config.configByte & ~kSettableConfigBits) | (bits & kSettableConfigBits));
        return ok;
    }
    case '3':
        if (!rest.isEmpty())
            return refused;
        return ">" + QString::asprintf("%+07.1f", analog.cjcTemperature + analog.cjcOffset / 100.0).toLatin1();
    default: {   // '9'
        const auto value = offset.match(rest);
        if (!value.hasMatch())
            return refused;
        const int magnitude = value.captured(2).toInt(nullptr, 16);
        if (magnitude > 0x7FFF)
            return refused;
        analog.cjcOffset = static_cast<int16_t>(value.captured(1) == QLatin1String("-") ? -magnitude : magnitude);
        return ok;
    }
    }
}

} // namespace

void registerSlotAnalogInputArea()
{
    registerVelkHandler(AreaSlotCalls, answerSlotInput, 2);
}

} // namespace sim
