/*
 * Wraps the two serial exchanges over ComPort. VelkExchange sends a text command through
 * Send_Receive_Cmd into the shared CommandText/ReplyText buffers. It also records the checksum
 * flag and whether the answer fits the named reply form, which VelkReplyLead, VelkAnswer and the
 * field readers consult afterwards, so they describe only the latest VELK exchange. ModbusExchange
 * sends a binary request through Send_Receive_Binary, and ModbusOutcome turns the result into 0,
 * the transport code or an exception code. Small helpers parse hexadecimal text and format command
 * fields.
 */
#include "core/exchange.h"

#include "platform/pord.h"
#include "platform/riz00.h"
#include "platform/riz00_commands.h"

#include <algorithm>

namespace {
uint8_t lastChecksum = 0;   // checksum flag of the last VELK exchange, for VelkAnswer
bool lastGarbled = false;   // the last VELK exchange's answer does not fit its form

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
} // namespace

int16_t VelkExchange(const QByteArray &command, uint8_t checksum, std::string_view replyForm)
{
    CommandText = blankBuffer();
    // The reply buffer is blanked before sending so no earlier reply survives into this exchange.
    ReplyText = blankBuffer();
    CommandText = command;
    lastChecksum = checksum;
    lastGarbled = false;
    int32_t waitTime = 0;
    const int16_t result = Send_Receive_Cmd(ComPort, CommandText, ReplyText, TimeoutMs, checksum, waitTime);
    if (result != 0)
        return result;
    const QByteArray answer = VelkReplyAnswer(ReplyText, checksum);
    // A reply matched to a different address is discarded and reported as TimeOut. An empty
    // replyForm skips this check.
    if (const VelkReplyForm *form = replyForm.empty() ? nullptr : FindVelkReplyForm(replyForm);
        form != nullptr && VelkReplyFromAnotherAddress(command, answer, *form)) {
        ReplyText = blankBuffer();
        return ResultCode::TimeOut;
    }
    lastGarbled = !VelkAnswerFitsNamedForm(answer, replyForm);
    return result;
}

bool VelkReplyGarbled()
{
    return lastGarbled;
}

char VelkReplyLead()
{
    // Returns '\0' for an empty or garbled reply, so VelkReplyIs fails for every lead.
    return ReplyText.isEmpty() || lastGarbled ? '\0' : ReplyText.at(0);
}

bool VelkReplyIs(int16_t result, char lead)
{
    return result == 0 && VelkReplyLead() == lead;
}

QByteArray VelkAnswer()
{
    if (lastGarbled)
        return {};
    return VelkReplyAnswer(ReplyText, lastChecksum);
}

QByteArray VelkReplyField(int position, int length)
{
    if (position < 1 || length <= 0)
        return {};
    // Positions are 1-based: position 4 with length 4 takes characters 4-7.
    return VelkAnswer().mid(position - 1, length);
}

std::optional<uint32_t> VelkReplyHex(int position, int length)
{
    const QByteArray field = VelkReplyField(position, length);
    // A short field gives no value.
    if (field.size() != length)
        return std::nullopt;
    return HexDigitsValue(field);
}

std::optional<uint32_t> HexDigitsValue(const QByteArray &text)
{
    // At most 8 digits, so the value fits 32 bits. "1G" or empty text give no value.
    if (text.isEmpty() || text.size() > 8 || !std::all_of(text.begin(), text.end(), isHexDigit))
        return std::nullopt;
    return text.toUInt(nullptr, 16);
}

QByteArray TwoHexDigits(int value)
{
    // Example: 10 gives "0A" and 0x1FF gives "FF".
    return QByteArray::number(value & 0xFF, 16).toUpper().rightJustified(2, '0');
}

QByteArray DecimalText(int value)
{
    return QByteArray::number(value);
}

QByteArray CommandField(const QString &text)
{
    return text.trimmed().toLatin1();
}

uint32_t HexTextValue(const QString &text)
{
    bool ok = false;
    const uint32_t value = text.trimmed().toUInt(&ok, 16);
    // Unparsable text gives 0.
    return ok ? value : 0;
}

uint8_t AddressValue(const QString &addressHex)
{
    return static_cast<uint8_t>(HexTextValue(addressHex) & 0xFF);
}

QString ModelFamily(const QString &model)
{
    // Example: " pw-123" gives "PW".
    return QStringView(model).trimmed().left(2).toString().toUpper();
}

bool IsSlotFamily(const QString &model)
{
    const QString family = ModelFamily(model);
    return family == QLatin1String("PW") || family == QLatin1String("FX");
}

int16_t ModbusExchange(const QByteArray &request, QByteArray &reply, int expectedLength, int timeoutMs)
{
    reply = QByteArray(expectedLength, '\0');
    const int16_t result = Send_Receive_Binary(ComPort, request, static_cast<int16_t>(request.size()), reply,
                                               static_cast<int16_t>(expectedLength),
                                               static_cast<int16_t>(timeoutMs));
    // A short successful reply is padded with zeros so fixed-offset reads find zero bytes.
    if (result == 0 && reply.size() < expectedLength)
        reply.append(QByteArray(expectedLength - reply.size(), '\0'));
    return result;
}

uint8_t ReplyByte(const QByteArray &reply, int index)
{
    return index >= 0 && index < reply.size() ? static_cast<uint8_t>(reply.at(index)) : 0;
}

bool IsExceptionReply(const QByteArray &request, const QByteArray &reply)
{
    // Any difference in the function byte counts as an exception reply.
    return ReplyByte(reply, 1) != ReplyByte(request, 1);
}

int16_t ModbusOutcome(int16_t result, const QByteArray &request, const QByteArray &reply)
{
    if (result != 0)
        return result;
    if (!IsExceptionReply(request, reply))
        return 0;
    // The exception code is taken from reply byte 2.
    return ResultCode::ModbusException(ReplyByte(reply, 2));
}

QByteArray Function46Request(uint8_t address, uint8_t subFunction, const QByteArray &data)
{
    QByteArray request;
    request.append(static_cast<char>(address));
    request.append(static_cast<char>(0x46));
    request.append(static_cast<char>(subFunction));
    request.append(data);
    return request;
}
