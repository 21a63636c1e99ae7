/*
 * Builds and sends the analog-output commands for both protocols. Protocol 0 goes out as VELK text
 * through velkCommand and VelkCommand, and any other protocol as a six-byte Modbus request through
 * registerRequest and modbusAsk. formOf, isOneChannelModel and the two model lists choose each
 * model's VELK command layout. Both read-back routines share readBack, which differs only in the
 * letter or register offset its present flag picks. Results come back in an out-parameter or as
 * the return value, with ReportFailure or ShowErrorCode raising the failure box; LinearInterpolate
 * sends nothing.
 */
#include "core/analog_output_services.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/module_api_call.h"
#include "core/reporting.h"
#include "core/service_outcome.h"
#include "platform/pord.h"

#include <algorithm>
#include <array>

namespace {

// Upper bound on the channels GetAOChannelRanges walks, whatever channel count the caller passes.
constexpr int kMaxChannels = 8;
// Standard Modbus function codes: 0x06 writes a single register and 0x03 reads holding registers.
// Both go out through registerRequest.
constexpr uint8_t kWriteRegister = 0x06;
constexpr uint8_t kReadHoldingRegisters = 0x03;
constexpr int kPresentValueRegister = 64;       // register n + 64: the present output of channel n
constexpr int kPowerOnRegister = 0x100;         // register 0x100 + n: store channel n's power-on value

// Models whose VELK read-back value spans six reply characters. inList matches the trimmed name
// whole and case-sensitively.
constexpr std::array<const char *, 8> kSixCharacterModels{"PW71", "PW90", "QL84", "QL90",
                                                          "PV090", "PV071", "DX84", "DX90"};
constexpr std::array<const char *, 5> kSevenCharacterModels{"QL02", "PW02", "PV002", "DX02", "FX02"};

// VELK command layout: Plain puts the channel right after the command letter, Slot wraps it as S +
// slot + C + channel, and None makes the routine send nothing.
enum class Form { None, Plain, Slot };

// QL, DX and PV take the plain form, PW and FX the slot form.
Form formOf(const QString &model)
{
    // Pvk folds into the plain form, and ApiForm::None falls through to Form::None.
    switch (ApiFormOf(model)) {
    case ApiForm::Plain:
    case ApiForm::Pvk: return Form::Plain;
    case ApiForm::Pk: return Form::Slot;
    case ApiForm::None: break;
    }
    return Form::None;
}

// Only QL84 and DX84 answer true, after trimming. For these models the VELK write and power-on
// commands carry no channel field.
bool isOneChannelModel(const QString &model)
{
    const QString name = model.trimmed();
    return name == QLatin1String("QL84") || name == QLatin1String("DX84");
}

// True when the trimmed model equals one entry exactly; an empty list gives false.
template <std::size_t N>
bool inList(const std::array<const char *, N> &list, const QString &model)
{
    const QString name = model.trimmed();
    return std::any_of(list.begin(), list.end(), [&](const char *n) { return name == QLatin1String(n); });
}

// Most characters of the read-back value; 0 for a model of neither group.
int readBackLength(const QString &model)
{
    if (inList(kSixCharacterModels, model))
        return 6;
    if (inList(kSevenCharacterModels, model))
        return 7;
    return 0;
}

// Joins the lead character, the address field and the rest in that order; VelkCommand receives the
// checksum flag separately.
QByteArray velkCommand(char lead, const QString &address, const QByteArray &rest)
{
    return QByteArray(1, lead) + CommandField(address) + rest;
}

// "S" + slot + "C" + channel: the slot form's channel.
QByteArray slotChannel(int16_t slot, int channel)
{
    return "S" + DecimalText(slot) + "C" + DecimalText(channel);
}

// Upper-case hexadecimal without padding: 10 gives "A" and 255 gives "FF", so a code's length
// varies with its value.
QByteArray hexDigits(int value)
{
    return QByteArray::number(value, 16).toUpper();
}

// Six bytes: unit address from AddressValue, function, register high and low, then value high and
// low. For unit 1, function 6, register 0x103 and value 1 the bytes are 01 06 01 03 00 01.
QByteArray registerRequest(const QString &address, uint8_t function, int reg, uint16_t value)
{
    QByteArray request;
    request += static_cast<char>(AddressValue(address));
    request += static_cast<char>(function);
    request += static_cast<char>(reg >> 8 & 0xFF);
    request += static_cast<char>(reg & 0xFF);
    request += static_cast<char>(value >> 8);
    request += static_cast<char>(value & 0xFF);
    return request;
}

// ModbusOutcome turns the exchange's result, together with the request and reply, into 0 or an
// error code. expectedLength is the reply length the exchange waits for.
int16_t modbusAsk(const QByteArray &request, QByteArray &reply, int expectedLength)
{
    return ModbusOutcome(ModbusExchange(request, reply, expectedLength), request, reply);
}

// The present flag selects the present output (VELK letter "8", Modbus register channel + 64) over
// the value last written (letter "6", register channel). value is written only on success, while
// result is set on every path.
void readBack(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum, int16_t channel,
              int16_t channelCount, int16_t slot, bool present, QString &value, int16_t &result)
{
    if (protocol != 0) {
        // A negative channel fails with ChannelError and a box before anything is sent.
        if (channel < 0 || channel + kPresentValueRegister > 0xFFFF) {
            result = ResultCode::ChannelError;
            ShowErrorCode(model, result, QStringLiteral("Analog Last ReadBack failed!"));
            return;
        }
        // For channel 2, the present value is register 66 and the last written value is register
        // 2.
        const int reg = channel + (present ? kPresentValueRegister : 0);
        const QByteArray request = registerRequest(address, kReadHoldingRegisters, reg, 1);
        QByteArray reply;
        // Five reply bytes are expected. Bytes 3 and 4 are the register's high and low data bytes
        // read below.
        result = modbusAsk(request, reply, 5);
        if (result == 0)
            value = HexWordText(ReplyByte(reply, 3) << 8 | ReplyByte(reply, 4));
        ReportFailure(model, result, QStringLiteral("Analog Last ReadBack failed!"));
        return;
    }
    // Zero for a model in neither list. That forces Form::None below, so nothing is sent even for
    // a plain-form family.
    const int length = readBackLength(model);
    const QByteArray letter = present ? "8" : "6";
    QByteArray rest;
    switch (length == 0 ? Form::None : formOf(model)) {
    // In the plain form, the last value of channel 1 is "61". A channel count of 1 sends the
    // letter alone. The slot form sends slot, then channel, then the letter, e.g. "S0C1" + "8".
    case Form::Plain: rest = letter + (channelCount == 1 ? QByteArray() : DecimalText(channel)); break;
    case Form::Slot: rest = slotChannel(slot, channel) + letter; break;
    // A model that is unlisted or of an unserved family gets kFamilyNotServed with no box.
    case Form::None: result = kFamilyNotServed; return;
    }
    result = VelkCommand(velkCommand('$', address, rest), checksum);
    if (result != 0)
        return;
    // Up to the group's characters from the fourth on; a shorter value is taken as it is.
    const QByteArray text = VelkReplyField(4, length);
    // An empty reply field counts as refused, and value keeps whatever it held.
    if (text.isEmpty()) {
        result = kRefusedResult;
        return;
    }
    value = QString::fromLatin1(text);
}

} // namespace

// Modbus parses the value text as hexadecimal and writes it to register = channel with function 6,
// expecting a six-byte reply. VELK sends a '#' command carrying the value text. channelCount plays
// no part.
void WriteAOChannel(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                    int16_t channelCount, uint8_t channel, int16_t slot, QString &value, int16_t &result)
{
    Q_UNUSED(channelCount);
    if (protocol != 0) {
        const QString failure = QStringLiteral("Set Module Analog OutPut failed!");
        bool isHex = false;
        const uint32_t raw = value.trimmed().toUInt(&isHex, 16);
        // Text that is not hexadecimal, or is above 0xFFFF, gives CmdError with a box and sends
        // nothing. "7FF" writes 0x07FF, while "1FFFF" is refused.
        if (!isHex || raw > 0xFFFF) {
            result = ReportFailure(model, ResultCode::CmdError, failure);
            return;
        }
        QByteArray reply;
        result = modbusAsk(registerRequest(address, kWriteRegister, channel, static_cast<uint16_t>(raw)), reply, 6);
        ReportFailure(model, result, failure);
        return;
    }
    const QString failure = QStringLiteral("Set Module Analog Output failed!");
    const QByteArray text = CommandField(value);
    QByteArray rest;
    switch (formOf(model)) {
    // The plain form puts the channel in upper-case hex before the value, so channel 10 sends "A"
    // + value; QL84 and DX84 send the value alone. The slot form puts "S" + slot before the value,
    // with no channel.
    case Form::Plain: rest = isOneChannelModel(model) ? text : hexDigits(channel) + text; break;
    case Form::Slot: rest = "S" + DecimalText(slot) + text; break;
    case Form::None: result = ReportFailure(model, kFamilyNotServed, failure); return;
    }
    // VelkCommand judges the reply against "Accepted", and its outcome passes through
    // ReportFailure into result.
    result = ReportFailure(model, VelkCommand(velkCommand('#', address, rest), checksum, "Accepted"), failure);
}

void ReadAOLastReadBack(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t channel, int16_t channelCount, int16_t slot, QString &value, int16_t &result)
{
    readBack(protocol, model, address, checksum, channel, channelCount, slot, false, value, result);
}

void ReadAOCurrentReadBack(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                           int16_t channel, int16_t channelCount, int16_t slot, QString &value, int16_t &result)
{
    readBack(protocol, model, address, checksum, channel, channelCount, slot, true, value, result);
}

// With a Modbus protocol the function returns 0, sending and changing nothing. Otherwise it makes
// one VELK query per channel and gathers the failures so a single box covers them all.
int16_t GetAOChannelRanges(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                           int16_t slot, int16_t channelCount, std::span<uint8_t> rangeCodes,
                           std::span<uint8_t> slewCodes)
{
    if (protocol != 0)
        return 0;
    ResetVelkBuffers();
    // Smallest of channelCount and both array sizes, held within 0..8. A count of 10 with
    // six-entry arrays walks channels 0-5, and a negative count walks none.
    const int count = std::clamp<int>(
        std::min({static_cast<int>(channelCount), static_cast<int>(rangeCodes.size()), static_cast<int>(slewCodes.size())}),
        0, kMaxChannels);
    const bool plain = formOf(model) == Form::Plain;
    QString failedList;
    int16_t firstCode = 0;
    for (int ch = 0; ch < count; ++ch) {
        // The plain form sends "9" + channel; every other form sends the slot channel followed by
        // "B".
        const QByteArray rest = plain ? "9" + DecimalText(ch) : slotChannel(slot, ch) + "B";
        int16_t outcome =
            VelkCommand(velkCommand('$', address, rest), checksum, plain ? "HexByte" : "SlotOutputRange");
        if (outcome == 0) {
            // The plain form reads one hex digit each from characters 4 and 5. The slot form reads
            // the range from characters 4-5 and the configuration byte from 6-7.
            const auto range = plain ? VelkReplyHex(4, 1) : VelkReplyHex(4, 2);
            const auto slew = plain ? VelkReplyHex(5, 1) : VelkReplyHex(6, 2);
            if (range && slew) {
                rangeCodes[static_cast<std::size_t>(ch)] = static_cast<uint8_t>(*range);
                slewCodes[static_cast<std::size_t>(ch)] =
                    static_cast<uint8_t>(plain ? *slew : (*slew >> 2) & 0x0F);
                continue;
            }
            // A reply that does not parse counts as refused, and that channel's codes stay as they
            // were.
            outcome = kRefusedResult;
        }
        // Only the first failure's code is kept, both for the box and for the return value.
        if (failedList.isEmpty())
            firstCode = outcome;
        failedList += QStringLiteral(" ch") + QString::number(ch);
    }
    if (failedList.isEmpty())
        return 0;
    // The texts join without a space, so failures on channels 1 and 3 read "Error at ch1 ch3Get
    // Module Input Range failed!".
    ShowErrorCode(model, firstCode, QStringLiteral("Error at") + failedList + QStringLiteral("Get Module Input Range failed!"));
    return firstCode;
}

// With a Modbus protocol the function returns 0 without sending. slot is ignored, so every family
// gets the "9" form. Both codes go out in unpadded hex: range 5 and slew 12 give "9" + channel +
// "5" + "C".
int16_t SetAOChannelRange(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                          int16_t slot, int16_t channel, uint8_t rangeCode, uint8_t slewCode)
{
    Q_UNUSED(slot);
    if (protocol != 0)
        return 0;
    const QByteArray rest = "9" + DecimalText(channel) + hexDigits(rangeCode) + hexDigits(slewCode);
    const int16_t outcome = VelkCommand(velkCommand('$', address, rest), checksum, "Done");
    if (outcome == 0)
        ShowSettingOK(model, 3, QStringLiteral("Module Input Range"));
    // The OK box has already shown on success, and ReportFailure's value is returned in both
    // cases.
    return ReportFailure(model, outcome,
                         QStringLiteral("Error at ch") + QString::number(channel) +
                             QStringLiteral("Set Module Input Range failed!"));
}

// For Modbus, value 1 written to register 0x100 + channel stores the channel's present output as
// its power-on value.
void SetAOPowerOnValue(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                       int16_t slot, int16_t channel, int16_t &result)
{
    const QString failure = QStringLiteral("Set AO Power On Value failed!");
    if (protocol != 0) {
        // Limiting the channel to 0..255 keeps the register within 0x100..0x1FF. Any other channel
        // gives ChannelError and a box.
        if (channel < 0 || channel > 0xFF) {
            result = ReportFailure(model, ResultCode::ChannelError, failure);
            return;
        }
        QByteArray reply;
        // Channel 3 writes value 1 to register 0x103.
        result = modbusAsk(registerRequest(address, kWriteRegister, kPowerOnRegister + channel, 1), reply, 6);
        ReportFailure(model, result, failure);
        return;
    }
    QByteArray rest;
    // The one-channel check comes first because QL84 and DX84 also take the plain form, which
    // would otherwise append the channel.
    if (isOneChannelModel(model))
        rest = "4";
    else if (formOf(model) == Form::Plain)
        rest = "4" + DecimalText(channel);
    else
        rest = slotChannel(slot, channel) + "4";
    result = VelkCommand(velkCommand('$', address, rest), checksum, "Done");
    if (result == 0)
        ShowSettingOK(model, 4,
                      QStringLiteral("Set AO Power OnValue OK at CH: ") + ResultNumberText(channel) +
                          QStringLiteral(" !"));
    ReportFailure(model, result, failure);
}

// A straight line through (x1, y1) and (x2, y2), which extrapolates when x lies outside x1..x2.
// For x = 5 between (0, 0) and (10, 100): 100 - (10 - 5) / 10 * 100 = 50.
void LinearInterpolate(float x, float x1, float x2, float y1, float y2, float &result)
{
    // Equal ends would divide by zero, so y1 is returned instead.
    if (x2 == x1) {
        result = y1;
        return;
    }
    result = y2 - (x2 - x) / (x2 - x1) * (y2 - y1);
}
