// The name query of every simulated module: VELK "$AAM" and Modbus function 0x46 sub-function
// 0x00, whose reply carries the model number in bytes 3 to 5 (two decimal digits a byte, family
// code table in core/model_family.h) and a version letter code in byte 6.
#include "sim/sim.h"
#include "sim/areas.h"
#include "sim/catalogue.h"

#include "core/model_family.h"

namespace {

constexpr char kNameFunction = 0x46;
constexpr char kNameSubFunction = 0x00;

// Version letters a Modbus name answer can carry.
char versionLetterCode(const QString &letters)
{
    if (letters == QLatin1String("C"))
        return 0x13;
    if (letters == QLatin1String("F"))
        return 0x16;
    if (letters == QLatin1String("R"))
        return 0x22;
    return 0x00;
}

// The letters after the model number ("F" of QL17F); empty for a name without a number.
QString versionLetters(const QString &model)
{
    qsizetype i = 0;
    while (i < model.size() && !model.at(i).isDigit())
        ++i;
    while (i < model.size() && model.at(i).isDigit())
        ++i;
    return model.mid(i);
}

std::optional<QByteArray> modbusName(sim::Module &m, const QByteArray &request)
{
    if (request.size() != 3 || request.at(1) != kNameFunction || request.at(2) != kNameSubFunction)
        return std::nullopt;
    const QString digits = ModbusCodeFromModelName(m.model);
    if (digits.isEmpty())
        return std::nullopt;
    // Six digits, two a byte, as hexadecimal digits: "110017" -> 0x11 0x00 0x17.
    const QByteArray number = QByteArray::fromHex(digits.rightJustified(6, QLatin1Char('0')).toLatin1());
    QByteArray reply = request.left(3);
    reply += number;
    reply += versionLetterCode(versionLetters(m.model));
    return reply;
}

std::optional<QByteArray> velkName(sim::Module &m, const QByteArray &command)
{
    if (command.size() != 4 || command.at(0) != '$' || command.at(3) != 'M')
        return std::nullopt;
    return "!" + command.mid(1, 2).toUpper() + m.model.toLatin1();
}

} // namespace

void sim::registerNameArea()
{
    sim::registerVelkHandler(sim::AreaIdentification, velkName);
    sim::registerModbusHandler(sim::AreaIdentification, modbusName);
}
