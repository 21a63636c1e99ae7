/*
 * Carries out the identification routines by building one command, making one exchange and reading
 * the reply by position. Protocol 0 sends a VELK "$" + address + letter command. Any other
 * protocol sends a maker function 0x46 request, and ModbusOutcome folds its library result and any
 * exception reply into one code. The protocol get and set pause 10 ms after their exchange, and
 * the firmware read keeps FirmwareNumber in step, setting it to 0 whenever the version is unknown.
 */
#include "core/identification.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/model_family.h"
#include "core/reporting.h"
#include "core/service_outcome.h"
#include "platform/seams.h"

namespace {
constexpr int kProtocolPauseMs = 10;

// A reply character read as a one-digit number; any other character reads as 0.
int digitValue(char c)
{
    // A blank or a letter reads as 0, so an unreadable flag character in GetModuleProtocol means
    // no protocol choice.
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

QString hexDigits(uint8_t value, int width)
{
    return QString::number(value, 16).toUpper().rightJustified(width, QLatin1Char('0'));
}

// The model number of a Modbus name reply, two decimal digits per byte (bytes 3 to 5), and the
// version letter of byte 6.
QString decodeModbusName(const QByteArray &reply)
{
    const uint8_t high = ReplyByte(reply, 3);
    // A zero high byte adds nothing: bytes 00 40 17 give "4017", while 01 40 17 give "14017",
    // because the high byte is not padded.
    QString number = high != 0 ? QString::number(high, 16).toUpper() : QString();
    number += hexDigits(ReplyByte(reply, 4), 2) + hexDigits(ReplyByte(reply, 5), 2);
    QString name = ModelNameFromModbusCode(number);
    switch (ReplyByte(reply, 6)) {
    case 0x13: name += QLatin1Char('C'); break;
    case 0x16: name += QLatin1Char('F'); break;
    case 0x22: name += QLatin1Char('R'); break;
    default: break;
    }
    return name;
}

// A number of one or two hexadecimal digits (a version field); nothing for any other text.
std::optional<uint32_t> versionField(const QString &text)
{
    if (text.size() > 2)
        return std::nullopt;
    return HexDigitsValue(text.toLatin1());
}
} // namespace

void ReadModuleName(uint8_t protocol, QString &name, uint8_t checksum, const QString &address, int16_t &result)
{
    if (protocol == 0) {
        result = VelkExchange("$" + AddressField(address) + "M", checksum, "ModuleName");
        if (result != 0)
            return;
        // A garbled answer has the lead '\0', so it too gives kRefusedResult and leaves name
        // unwritten.
        if (VelkReplyLead() != '!') {
            result = kRefusedResult;
            return;
        }
        name = QString::fromLatin1(ReplyText.mid(3));
        return;
    }
    const QByteArray request = Function46Request(AddressValue(address), 0x00);
    QByteArray reply;
    result = ModbusOutcome(ModbusExchange(request, reply, 7), request, reply);
    if (result == 0)
        name = decodeModbusName(reply);
}

void GetModuleProtocol(uint8_t protocol, const QString &model, uint8_t checksum, const QString &address,
                       int16_t &asciiOnly, uint8_t &protocolCode, uint8_t &baudCode, int16_t &result)
{
    if (protocol == 0) {
        result = VelkExchange("$" + AddressField(address) + "P", checksum, "Protocol");
        // The pause comes before any return, whatever the result.
        SleepMs(kProtocolPauseMs);
        if (!VelkReplyIs(result)) {
            asciiOnly = -1;
            if (result == 0)
                result = kRefusedResult;
            return;
        }
        // The padding keeps at(0) and at(1) valid on a short answer. A missing character reads as
        // 0, giving flag -1 and code 0, while "11" gives flag 0 and code 1.
        const QByteArray fields = VelkReplyField(4, 2).leftJustified(2, ' ');
        asciiOnly = digitValue(fields.at(0)) == 0 ? -1 : 0;
        protocolCode = static_cast<uint8_t>(digitValue(fields.at(1)));
        return;
    }
    const QByteArray request = Function46Request(AddressValue(address), 0x05, QByteArray(1, '\0'));
    QByteArray reply;
    result = ModbusOutcome(ModbusExchange(request, reply, 11, kFixedModbusTimeoutMs), request, reply);
    SleepMs(kProtocolPauseMs);
    // Unlike the VELK side, a failure here keeps asciiOnly as the caller passed it.
    if (result != 0) {
        ShowErrorCode(model, result, QStringLiteral("Get module Protocol failed!"));
        return;
    }
    baudCode = ReplyByte(reply, 4);
    protocolCode = ReplyByte(reply, 8);
    asciiOnly = 0;
}

void SetModuleProtocol(uint8_t protocol, const QString &model, uint8_t checksum, const QString &address,
                       const QString &newProtocol, const QString &baudCode, int16_t &result)
{
    if (protocol == 0) {
        result = VelkExchange("$" + AddressField(address) + "P" + newProtocol.trimmed().toLatin1(), checksum, "Done");
        SleepMs(kProtocolPauseMs);
        if (!VelkReplyIs(result))
            result = kRefusedResult;
    } else {
        QByteArray data(8, '\0');
        // HexTextValue gives 0 for a text that is not hexadecimal, and & 0xFF keeps the low byte,
        // so "1F3" sends 0xF3.
        data[1] = static_cast<char>(HexTextValue(baudCode) & 0xFF);
        data[5] = static_cast<char>(HexTextValue(newProtocol) & 0xFF);
        const QByteArray request = Function46Request(AddressValue(address), 0x06, data);
        QByteArray reply;
        result = ModbusOutcome(ModbusExchange(request, reply, 11), request, reply);
    }
    // Both protocols end here: any non-zero result shows the INIT* box, and only 0 shows the OK
    // box.
    if (result != 0)
        ShowInitNeeded(model, 0);
    else
        ShowSettingOK(model, 1, QStringLiteral("Module Set Protocol"));
}

int16_t ReadFirmwareVersion(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                            QString &version)
{
    if (protocol == 0) {
        // The first character is not examined: "!" or ">" (a refusal is no version).
        int16_t result = VelkCommand("$" + AddressField(address) + "F", checksum, "Firmware");
        if (result != 0) {
            FirmwareNumber = 0;
            ShowErrorCode(model, result, QStringLiteral("Get module firmware version failed!"));
            return result;
        }
        const QByteArray answer = VelkAnswer();
        // ReplyText now holds the bare answer, without terminator, blanks or checksum characters.
        ReplyText = answer;
        const QString text =
            QString::fromLatin1(answer.mid(3, 3)) + QString::fromLatin1(answer.mid(6, 2)).trimmed();
        version = text;
        const auto major = versionField(text.left(2));
        const auto minor = versionField(text.mid(3, 2));
        // For the text "A3.05" the fields are "A3" and "05", so FirmwareNumber is 0xA3 * 256 +
        // 0x05 = 0xA305. A field that is not hexadecimal gives 0.
        FirmwareNumber = major && minor ? static_cast<uint16_t>(*major * 256 + *minor) : 0;
        return 0;
    }
    const QByteArray request = Function46Request(AddressValue(address), 0x20);
    QByteArray reply;
    const int16_t result = ModbusOutcome(ModbusExchange(request, reply, 6), request, reply);
    if (result != 0) {
        FirmwareNumber = 0;
        return result;
    }
    const uint8_t major = ReplyByte(reply, 3);
    const uint8_t minor = ReplyByte(reply, 4);
    // Only the major byte is padded: 0xA3 and 0x05 give "A3.5", yet FirmwareNumber is 0xA305, the
    // same number the VELK side gives for "A3.05".
    version = hexDigits(major, 2) + QLatin1Char('.') + QString::number(minor, 16).toUpper();
    FirmwareNumber = static_cast<uint16_t>(major * 256 + minor);
    return 0;
}
