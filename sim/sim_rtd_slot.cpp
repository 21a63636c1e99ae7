// The slot RTD input modules' own configuration command (PW61, PW62; the unit
// routes them with "S" and the slot still in them, AA the unit's address, i the slot):
//   "$AASiA" TT FF     "!AA"   type code 0x20..0x29 (the ten RTD ranges) and configuration byte
//                              (bit 7 50 Hz rejection, bits 0-1 the data format, other bits 0)
// Anything else of that form, a type code outside the RTD ranges or a configuration byte with
// other bits set, gets "?AA". The configuration ("$AASiB") and the mask ("$AASi6") are read
// through the unit and the analog area, the mask written through the slot-call area; these modules
// start in type code 0x20.
#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"

#include <QRegularExpression>

namespace sim {
namespace {

constexpr uint8_t kChecksumBit = 0x40;
constexpr uint8_t kWritableConfigBits = 0x83;
constexpr int kFirstRtdType = 0x20;
constexpr int kLastRtdType = 0x29;

std::optional<QByteArray> rtdSlotCommand(Module &m, const QByteArray &command)
{
    static const QRegularExpression form(QStringLiteral("^\\$[0-9A-F]{2}S[0-7]A(.*)$"));
    static const QRegularExpression config(QStringLiteral("^([0-9A-F]{2})([0-9A-F]{2})$"));
    if (!isRtdSlotModel(m.model))
        return std::nullopt;
    const auto match = form.match(QString::fromLatin1(command));
    if (!match.hasMatch())
        return std::nullopt;
    const QByteArray ok = "!" + hex2(m.address);
    const QByteArray refused = "?" + hex2(m.address);
    const QString data = match.captured(1);
    const auto fields = config.match(data);
    if (!fields.hasMatch())
        return refused;
    const int typeCode = fields.captured(1).toInt(nullptr, 16);
    const int configByte = fields.captured(2).toInt(nullptr, 16);
    if (typeCode < kFirstRtdType || typeCode > kLastRtdType || (configByte & ~kWritableConfigBits) != 0)
        return refused;
    ConfigState &c = configState(m);
    c.typeCode = static_cast<uint8_t>(typeCode);
    c.configByte = static_cast<uint8_t>(configByte | (c.configByte & kChecksumBit));
    return ok;
}

} // namespace

bool isRtdSlotModel(const QString &model)
{
    return model.startsWith(QLatin1String("PW61")) || model.startsWith(QLatin1String("PW62"));
}

void registerRtdSlotArea()
{
    registerVelkHandler(AreaSlotCalls, rtdSlotCommand, 2);
}

} // namespace sim
