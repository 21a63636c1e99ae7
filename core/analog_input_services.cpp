/*
 * Carries out the analog-input panel's reads and settings over two transports: a nonzero protocol
 * builds Modbus RTU requests (function 4 through readInputRegisters, function 0x46 sub-functions
 * through Function46Request) and judges them with modbusAsk, while protocol 0 sends VELK command
 * strings built by velkCommand and parses reply characters, or, for the analog reads, goes through
 * CallModuleApi with library operations picked by data format. One-byte reads share readByte, and
 * per-channel loops collect failures in FailedChannels so that reportChannels shows one box. Read
 * values are written only after their exchange succeeded. GetDIReverseFlag is the one routine that
 * writes the global DIReverseFlag and records it per unit.
 */
#include "core/analog_input_services.h"
#include "core/di_reverse_table.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/module_api_call.h"
#include "core/reporting.h"
#include "core/service_outcome.h"
#include "platform/pord.h"
#include "platform/riz00_analog.h"
#include "platform/seams.h"

#include <algorithm>

namespace {

// Upper bound for every per-channel loop and for the all-channel read, whatever count the caller
// passes; it also keeps the shift that builds the every-channel mask within eight bits.
constexpr int kMaxChannels = 8;
// Pause taken after each Modbus analog read and each Modbus per-channel offset read, failed ones
// included.
constexpr int kModbusPauseMs = 10;
constexpr uint16_t kOverRangeWord = 0x7FFF;
constexpr uint16_t kUnderRangeWord = 0x8000;
// Modbus function code for reading input registers.
constexpr uint8_t kReadInputRegisters = 0x04;
// Input register that holds the cold-junction temperature.
constexpr uint8_t kColdJunctionRegister = 0x80;
constexpr uint8_t kChannelSelector = 0x80;      // 0x80 + channel: a channel's own offset
// Width reported for library readings shown as fixed-point text.
constexpr int kLibraryWidth = 6;
// Width reported for readings shown as four hexadecimal digits.
constexpr int kHexWidth = 4;

// Models whose per-channel offsets count in tenths of a degree.
bool offsetsInTenths(const QString &model)
{
    // Trimmed so that a model name with surrounding spaces still matches.
    const QString name = model.trimmed();
    return name == QLatin1String("QL93") || name == QLatin1String("DX93") || name == QLatin1String("PV093");
}

// The models whose every channel is read whatever the enable mask.
bool readsEveryChannel(const QString &model)
{
    const QString name = model.trimmed();
    return name == QLatin1String("QL62") || name == QLatin1String("QL23") || name == QLatin1String("DX62") ||
           name == QLatin1String("DX23");
}

// QL, DX and PV modules take the plain VELK command form; the others (slot modules) the slot form.
bool takesPlainForm(const QString &model)
{
    // Decided by family, so every QL, DX and PV model takes the plain form.
    const QString family = ModelFamily(model);
    return family == QLatin1String("QL") || family == QLatin1String("DX") || family == QLatin1String("PV");
}

QByteArray slotHex(int16_t slot)
{
    // Cast to unsigned first, so a negative slot gives its 16-bit digits: -1 gives "FFFF". There
    // is no padding: slot 10 gives "A".
    return QByteArray::number(static_cast<uint16_t>(slot), 16).toUpper();
}

QByteArray velkCommand(char lead, const QString &address, const QByteArray &rest)
{
    // The lead character, then the address as CommandField formats it, then the command rest; '$'
    // with rest "9" gives the "$AA9" form the header names.
    return QByteArray(1, lead) + CommandField(address) + rest;
}

QString wordText(const QByteArray &reply, int index)
{
    // High byte at index and low byte at index + 1, the order in which Modbus sends a register.
    return HexWordText(ReplyByte(reply, index) << 8 | ReplyByte(reply, index + 1));
}

// The range code of a Modbus input register: 7FFF gives 20 (over range), 8000 gives 19 (under
// range), as the module-API library gives them for the same words on the VELK path, so that a
// panel warns alike over either protocol. Only the all-channel read takes these codes (one code
// for the pass, over range before under range); the one-channel Modbus read gives none and shows
// the register as it came.
int16_t rangeOfWord(uint16_t word)
{
    if (word == kOverRangeWord)
        return ResultCode::OverRange;
    if (word == kUnderRangeWord)
        return ResultCode::UnderRange;
    return ResultCode::Ok;
}

// Over- and under-range codes still carry a reading, so callers write the texts for them too.
bool carriesReading(int16_t result)
{
    return result == ResultCode::Ok || result == ResultCode::UnderRange || result == ResultCode::OverRange;
}

QByteArray readInputRegisters(uint8_t address, uint8_t first, uint8_t count)
{
    // Six bytes: address, function, start register high (always 0) and low, count high (always 0)
    // and low, so only registers and counts up to 255 can be asked for.
    QByteArray request;
    request += static_cast<char>(address);
    request += static_cast<char>(kReadInputRegisters);
    request += '\0';
    request += static_cast<char>(first);
    request += '\0';
    request += static_cast<char>(count);
    return request;
}

// A Modbus exchange judged: the library's code, the exception code, or 0.
int16_t modbusAsk(const QByteArray &request, QByteArray &reply, int expectedLength, int timeoutMs = TimeoutMs)
{
    // expectedLength is the reply length the caller expects, e.g. 5 for one register: address,
    // function, byte count and two data bytes.
    const int16_t result = ModbusExchange(request, reply, expectedLength, timeoutMs);
    return ModbusOutcome(result, request, reply);
}

// A text of hexadecimal digits of exactly `digits` characters; nothing otherwise.
std::optional<uint32_t> exactHex(const QString &text, int digits)
{
    const QString t = text.trimmed();
    bool ok = false;
    const uint32_t value = t.toUInt(&ok, 16);
    // The length is checked after parsing, so "12" is refused for four digits even though it
    // parses; "0A1F" with four digits gives 0x0A1F.
    if (!ok || t.size() != digits)
        return std::nullopt;
    return value;
}

// The list of failed channels and the code of the first failure.
struct FailedChannels {
    QString list;
    int16_t firstCode = 0;
    // Only the first add sets firstCode; later failures only extend the list. Channels are the
    // 0-based loop index, so failures on channels 1 and 3 give " ch1 ch3".
    void add(int channel, int16_t code)
    {
        if (list.isEmpty())
            firstCode = code;
        list += QStringLiteral(" ch") + QString::number(channel);
    }
    bool any() const { return !list.isEmpty(); }
};

// Shows nothing and returns 0 when no channel failed; otherwise the box and the returned code are
// the first failure's.
int16_t reportChannels(const QString &model, const FailedChannels &failed, const QString &failureText)
{
    if (!failed.any())
        return 0;
    // failureText is appended straight after the channel list.
    ShowErrorCode(model, failed.firstCode, QStringLiteral("Error at") + failed.list + failureText);
    return failed.firstCode;
}

// A one-byte read: Modbus reply byte 3, or `digits` hexadecimal reply characters from the fourth.
// A failure shows the failure box and leaves the byte.
int16_t readByte(uint8_t protocol, const QString &model, const QByteArray &request, const QByteArray &command,
                 uint8_t checksum, int digits, uint8_t &value, const QString &failure)
{
    int16_t outcome = 0;
    if (protocol != 0) {
        QByteArray reply;
        // A one-byte 0x46 reply is expected as four bytes; its data byte sits at index 3.
        outcome = modbusAsk(request, reply, 4);
        if (outcome == 0)
            value = ReplyByte(reply, 3);
        return ReportFailure(model, outcome, failure);
    }
    // The reply is checked against "HexDigit" for a one-character value and "HexByte" for two.
    outcome = VelkCommand(command, checksum, digits == 1 ? "HexDigit" : "HexByte");
    if (outcome == 0) {
        // An accepted reply whose digits do not parse becomes kRefusedResult, so the failure box
        // is shown and the byte keeps its value.
        if (const auto read = VelkReplyHex(4, digits))
            value = static_cast<uint8_t>(*read);
        else
            outcome = kRefusedResult;
    }
    return ReportFailure(model, outcome, failure);
}

// ---- Library calls of the analog reads --------------------------------------------------------

struct ChannelOperations {
    WordOperation plain;
    DwordOperation pvk;
    DwordOperation pk;
};

const ChannelOperations &channelOperations(int format)
{
    static const ChannelOperations engineering{AnalogIn, AnalogIn_PVK, AnalogIn_PK};
    static const ChannelOperations fsr{AnalogInFsr, AnalogInFsr_PVK, AnalogInFsr_PK};
    static const ChannelOperations hex{AnalogInHex, AnalogInHex_PVK, AnalogInHex_PK};
    // Format 1 picks FSR, 2 hexadecimal, and anything else engineering units; with the caller's
    // two-bit mask that is formats 0 and 3.
    return format == 1 ? fsr : format == 2 ? hex : engineering;
}

} // namespace

// ---- Analog input --------------------------------------------------------------------------------

void ReadAIChannel(uint8_t protocol, const QString &model, uint8_t &dataFormat, int16_t &checksum, int16_t slot,
                   uint8_t channel, const QString &address, int16_t twoChannel, std::span<QString> values,
                   int16_t &width, int16_t &result)
{
    if (protocol != 0) {
        // On Modbus the register number is the channel number.
        const QByteArray request = readInputRegisters(AddressValue(address), channel, 1);
        QByteArray reply;
        const int16_t outcome = modbusAsk(request, reply, 5);
        SleepMs(kModbusPauseMs);
        // The result is stored before the check, so a failure reaches the caller while the text
        // and width keep their values.
        result = outcome;
        if (outcome != ResultCode::Ok)
            return;
        if (!values.empty())
            values[0] = wordText(reply, 3);
        width = kHexWidth;
        return;
    }

    // Only bits 0-1 choose the format; dataFormat itself is not changed.
    const int format = dataFormat & 0x03;
    const ChannelOperations &ops = channelOperations(format);
    // Any nonzero checksum is sent as 1. The lambda puts the channel in element 5 for every form,
    // twoChannel in element 8 only for the plain form, and the slot in element 7 only for the _PK
    // form.
    result = CallModuleApi(model, address, checksum != 0 ? 1 : 0, ops.plain, ops.pvk, ops.pk,
                           [&](auto &block, ApiForm form) {
                               block[5] = channel;
                               if (form == ApiForm::Plain)
                                   block[8] = twoChannel;
                               if (form == ApiForm::Pk)
                                   block[7] = slot;
                           });
    // The result is set in every case; the text is written only for a reading and only when there
    // is a place for it.
    if (!carriesReading(result) || values.empty())
        return;
    if (format == 2) {
        // The hexadecimal form reads its word back from element 7 of the parameter block.
        values[0] = HexWordText(ModuleApiElement(model, 7));
        width = kHexWidth;
    } else {
        // Four decimals for the plain form (QL, DX), three for the others, matching "00.0000" and
        // "00.000".
        values[0] = FixedPointText(FloatParams[0], ApiFormOf(model) == ApiForm::Plain ? 4 : 3);
        width = kLibraryWidth;
    }
}

void ReadAIAllChannels(uint8_t protocol, const QString &model, uint8_t &dataFormat, int16_t &checksum, int16_t slot,
                       uint8_t channelCount, const QString &address, uint8_t enableMask, std::span<QString> values,
                       int16_t &width, int16_t &result)
{
    // count is capped at 8 channels; shown also caps at the size of values, so channels beyond the
    // array are read but never written.
    const int count = std::min<int>(channelCount, kMaxChannels);
    const int shown = std::min<int>(count, static_cast<int>(values.size()));
    // For the read-every-channel models the mask is the low count bits, so 4 channels give 0x0F;
    // other models use enableMask as given.
    const unsigned mask = readsEveryChannel(model) ? (1u << count) - 1u : enableMask;
    auto enabled = [mask](int i) { return (mask >> i & 1u) != 0; };

    if (protocol != 0) {
        const QByteArray request = readInputRegisters(AddressValue(address), 0, static_cast<uint8_t>(count));
        QByteArray reply;
        // The reply is expected as three header bytes plus two per register: 8 channels give 19
        // bytes.
        const int16_t outcome = modbusAsk(request, reply, 2 * count + 3);
        SleepMs(kModbusPauseMs);
        result = outcome;
        if (outcome != ResultCode::Ok)
            return;
        bool over = false;
        bool under = false;
        for (int i = 0; i < shown; ++i) {
            if (!enabled(i)) {
                // Four blanks for a disabled channel, matching the hexadecimal width.
                values[static_cast<std::size_t>(i)] = QString(4, QLatin1Char(' '));
                continue;
            }
            // Channel i's word starts at reply byte 3 + 2i.
            const auto word = static_cast<uint16_t>(ReplyByte(reply, 3 + 2 * i) << 8 | ReplyByte(reply, 4 + 2 * i));
            over = over || rangeOfWord(word) == ResultCode::OverRange;
            under = under || rangeOfWord(word) == ResultCode::UnderRange;
            values[static_cast<std::size_t>(i)] = HexWordText(word);
            // The width is set only when some shown channel is enabled; otherwise it keeps its
            // earlier value.
            width = kHexWidth;
        }
        // Replaces the exchange result after success: any 7FFF gives 20 even if another channel
        // gave 8000.
        result = over ? ResultCode::OverRange : under ? ResultCode::UnderRange : ResultCode::Ok;
        return;
    }

    const int format = dataFormat & 0x03;
    result = CallModuleApi(model, address, checksum != 0 ? 1 : 0, AnalogInAll, AnalogInAll_PVK, AnalogInAll_PK,
                           [&](auto &block, ApiForm form) { block[7] = form == ApiForm::Pk ? slot : format; });
    if (!carriesReading(result))
        return;
    // The width is set before the loop, even when no channel is enabled.
    width = format == 2 ? kHexWidth : kLibraryWidth;
    for (int i = 0; i < shown; ++i) {
        QString &text = values[static_cast<std::size_t>(i)];
        if (!enabled(i))
            text = QString(7, QLatin1Char(' '));
        else if (format == 2)
            text = HexWordText(ModuleApiElement(model, 8 + i));
        else
            text = FixedPointText(FloatParams[static_cast<std::size_t>(i)], 3);
    }
}

// ---- Cold junction -------------------------------------------------------------------------------

int16_t GetCJCStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                     uint8_t &status)
{
    // Modbus sub-function 0x2D with one zero data byte; VELK "~AAC" answered with one hexadecimal
    // digit.
    return readByte(protocol, model, Function46Request(AddressValue(address), 0x2D, QByteArray(1, '\0')),
                    velkCommand('~', address, "C"), checksum, 1, status, QStringLiteral("Get CJC Status failed!"));
}

int16_t SetCJCStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                     const QString &value)
{
    const QString failure = QStringLiteral("Set CJC Status failed!");
    int16_t outcome = 0;
    if (protocol != 0) {
        bool isNumber = false;
        // On Modbus the text must be a decimal number from 0 to 255; anything else gives CmdError
        // with the failure box and sends nothing. VELK sends the text unchecked.
        const uint32_t number = value.trimmed().toUInt(&isNumber, 10);
        if (!isNumber || number > 0xFF)
            return ReportFailure(model, ResultCode::CmdError, failure);
        QByteArray data(1, '\0');
        data += static_cast<char>(number);
        QByteArray reply;
        outcome = modbusAsk(Function46Request(AddressValue(address), 0x2E, data), reply, 4);
    } else {
        outcome = VelkCommand(velkCommand('~', address, "C" + CommandField(value)), checksum, "Done");
    }
    // The OK box appears on success over either protocol; ReportFailure then gets 0.
    if (outcome == 0)
        ShowSettingOK(model, 3, QStringLiteral("CJC Status"));
    return ReportFailure(model, outcome, failure);
}

int16_t GetCJCOffset(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                     float &offset)
{
    const QString failure = QStringLiteral("Get CJC Offset failed!");
    if (protocol != 0) {
        const QByteArray request = Function46Request(AddressValue(address), 0x2B, QByteArray(1, '\0'));
        QByteArray reply;
        const int16_t outcome = modbusAsk(request, reply, 5);
        if (outcome == 0)
            offset = static_cast<int16_t>(ReplyByte(reply, 3) << 8 | ReplyByte(reply, 4)) / 100.0f;
        return ReportFailure(model, outcome, failure);
    }
    int16_t outcome = VelkCommand(velkCommand('$', address, "9"), checksum, "CjcOffset");
    if (outcome == 0) {
        const QByteArray sign = VelkReplyField(4, 1);
        // A reply without a sign returns 0 without a box and leaves the offset as it was.
        if (sign != "+" && sign != "-")
            return 0;
        if (const auto magnitude = VelkReplyHex(5, 4))
            offset = (sign == "-" ? -1.0f : 1.0f) * static_cast<float>(*magnitude) / 100.0f;
        else
            outcome = kRefusedResult;
    }
    return ReportFailure(model, outcome, failure);
}

int16_t SetCJCOffset(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                     const QString &offsetText)
{
    const QString failure = QStringLiteral("Set CJC Offset failed!");
    if (protocol != 0) {
        // The text must be exactly four hexadecimal digits, sent high byte then low byte after a
        // zero selector byte; the per-channel routine puts 0x80 + channel in that place.
        const auto value = exactHex(offsetText, 4);
        if (!value)
            return ReportFailure(model, ResultCode::CmdError, failure);
        QByteArray data(1, '\0');
        data += static_cast<char>(*value >> 8);
        data += static_cast<char>(*value & 0xFF);
        QByteArray reply;
        const int16_t outcome = modbusAsk(Function46Request(AddressValue(address), 0x2C, data), reply, 4);
        if (outcome == 0)
            ShowSettingOK(model, 4, QStringLiteral("Set CJC Offset  OK!"));
        return ReportFailure(model, outcome, failure);
    }
    // VELK sends the offset text unchecked.
    const int16_t outcome = VelkCommand(velkCommand('$', address, "9" + CommandField(offsetText)), checksum, "Done");
    if (outcome == 0)
        ShowSettingOK(model, 3, QStringLiteral("CJC Offset"));
    return ReportFailure(model, outcome, failure);
}

int16_t ReadCJCTemperature(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                           float &temperature)
{
    // No box is shown on either path, so the model is not needed.
    Q_UNUSED(model);
    if (protocol != 0) {
        const QByteArray request = readInputRegisters(AddressValue(address), kColdJunctionRegister, 1);
        QByteArray reply;
        // Uses the fixed Modbus time-out rather than the default TimeoutMs.
        const int16_t outcome = modbusAsk(request, reply, 5, kFixedModbusTimeoutMs);
        if (outcome == 0)
            temperature = static_cast<int16_t>(ReplyByte(reply, 3) << 8 | ReplyByte(reply, 4)) / 100.0f;
        return outcome;
    }
    // VelkExchange does not judge the reply, so the lead character is checked below; both '>' and
    // '!' are taken.
    const int16_t result = VelkExchange(velkCommand('$', address, "3"), checksum, "CjcTemperature");
    if (result != 0)
        return result;
    const char lead = VelkReplyLead();
    // Seven decimal characters from position 2, taken as whole degrees rather than hundredths.
    const auto value = VelkReplyDecimal(2, 7);
    if ((lead != '>' && lead != '!') || !value)
        return kRefusedResult;
    temperature = static_cast<float>(*value);
    return 0;
}

int16_t SetChannelCJCOffsets(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                             int16_t unused, int16_t channelCount, std::span<const QString> offsetTexts,
                             int16_t unused2)
{
    Q_UNUSED(unused);
    Q_UNUSED(unused2);
    // Limited by channelCount, by the number of texts and by 8; a negative count gives no
    // iterations.
    const int count = std::clamp<int>(std::min<int>(channelCount, static_cast<int>(offsetTexts.size())), 0,
                                      kMaxChannels);
    FailedChannels failed;
    for (int i = 0; i < count; ++i) {
        const QString &text = offsetTexts[static_cast<std::size_t>(i)];
        int16_t outcome = 0;
        if (protocol != 0) {
            const auto value = exactHex(text, 4);
            // A malformed text is recorded as CmdError for that channel and nothing is sent for
            // it; the later channels are still sent.
            if (!value) {
                failed.add(i, ResultCode::CmdError);
                continue;
            }
            QByteArray data(1, static_cast<char>(kChannelSelector + i));
            data += static_cast<char>(*value >> 8);
            data += static_cast<char>(*value & 0xFF);
            QByteArray reply;
            outcome = modbusAsk(Function46Request(AddressValue(address), 0x2C, data), reply, 4);
        } else {
            // The channel index goes after "C" in decimal: channel 2 with text "+0010" gives
            // "$AA9" + "+0010" + "C2".
            outcome = VelkCommand(velkCommand('$', address, "9" + CommandField(text) + "C" + DecimalText(i)), checksum,
                                  "Done");
        }
        if (outcome != 0)
            failed.add(i, outcome);
    }
    // The OK box appears only when no channel failed; a count of 0 also shows it and returns 0.
    if (!failed.any())
        ShowSettingOK(model, 3,
                      protocol != 0 ? QStringLiteral("Module Single CJC Offset !")
                                    : QStringLiteral("Module Single CJC Offset "));
    return reportChannels(model, failed, QStringLiteral("Set Module Single CJC Offset failed!"));
}

int16_t GetChannelCJCOffsets(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                             int16_t unused, int16_t channelCount, std::span<float> offsets)
{
    Q_UNUSED(unused);
    const bool tenths = offsetsInTenths(model);
    // Modbus always asks for 8 channels, VELK for the clamped count; both are also capped at the
    // size of offsets.
    const int asked = protocol != 0 ? kMaxChannels : std::clamp<int>(channelCount, 0, kMaxChannels);
    const int count = std::min(asked, static_cast<int>(offsets.size()));
    FailedChannels failed;
    for (int i = 0; i < count; ++i) {
        float &offset = offsets[static_cast<std::size_t>(i)];
        if (protocol != 0) {
            const QByteArray request =
                Function46Request(AddressValue(address), 0x2B, QByteArray(1, static_cast<char>(kChannelSelector + i)));
            QByteArray reply;
            const int16_t outcome = modbusAsk(request, reply, 5);
            SleepMs(kModbusPauseMs);
            if (outcome != 0) {
                failed.add(i, outcome);
                continue;
            }
            int value = static_cast<int16_t>(ReplyByte(reply, 3) << 8 | ReplyByte(reply, 4));
            // On tenths models the value is folded as a signed byte: the word 0x00C8 (200) becomes
            // -56, giving -5.6; words already negative as 16-bit values are kept.
            if (tenths && value > 127)
                value -= 256;
            offset = static_cast<float>(value) / (tenths ? 10.0f : 100.0f);
            continue;
        }
        int16_t outcome = VelkCommand(velkCommand('$', address, "9C" + DecimalText(i)), checksum, "CjcOffset");
        if (outcome == 0) {
            const QByteArray sign = VelkReplyField(4, 1);
            // A reply without a sign skips the channel without marking it failed, leaving its
            // offset.
            if (sign != "+" && sign != "-")
                continue;
            if (const auto magnitude = VelkReplyHex(5, 4))
                offset = (sign == "-" ? -1.0f : 1.0f) * static_cast<float>(*magnitude) / (tenths ? 10.0f : 100.0f);
            else
                outcome = kRefusedResult;
        }
        if (outcome != 0)
            failed.add(i, outcome);
    }
    return reportChannels(model, failed, QStringLiteral("Get Module Single CJC Offset failed!"));
}

// ---- Module status -----------------------------------------------------------------------------------

int16_t GetModuleStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t slot, uint8_t &status)
{
    // Plain families send "$AA6"; the others add the slot in hexadecimal, so slot 2 gives
    // "$AAS26".
    const QByteArray rest = takesPlainForm(model) ? QByteArray("6") : "S" + slotHex(slot) + "6";
    return readByte(protocol, model, Function46Request(AddressValue(address), 0x25), velkCommand('$', address, rest),
                    checksum, 2, status, QStringLiteral("Get Module Status failed!"));
}

int16_t SetModuleStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t slot, const QString &value)
{
    const QString failure = QStringLiteral("Set Module Status failed!");
    // The value must be exactly two hexadecimal digits before either protocol, so a bad value
    // sends nothing and gets CmdError.
    const auto status = exactHex(value, 2);
    if (!status)
        return ReportFailure(model, ResultCode::CmdError, failure);
    if (protocol != 0) {
        QByteArray reply;
        const int16_t outcome =
            modbusAsk(Function46Request(AddressValue(address), 0x26, QByteArray(1, static_cast<char>(*status))), reply, 4);
        return ReportFailure(model, outcome, failure);
    }
    // Plain families send "$AA5" + digits; the others send "$AA5S" + slot + digits, e.g. slot 1
    // and value 3F give "$AA5S13F".
    const QByteArray rest = takesPlainForm(model) ? "5" + TwoHexDigits(static_cast<int>(*status))
                                                  : "5S" + slotHex(slot) + TwoHexDigits(static_cast<int>(*status));
    return ReportFailure(model, VelkCommand(velkCommand('$', address, rest), checksum, "Done"), failure);
}

// ---- Controller units ------------------------------------------------------------------------------------

int16_t SetDIReverseFlag(const QString &model, const QString &address, uint8_t checksum, const QString &value)
{
    // No protocol argument: this always goes over VELK.
    const int16_t outcome = VelkCommand(velkCommand('~', address, "D" + CommandField(value)), checksum, "Done");
    if (outcome != 0)
        return ReportFailure(model, outcome, QStringLiteral("Set DI Reverse Flag failed !"));
    ShowSettingOK(model, 3, QStringLiteral("DI Reverse Flag"));
    // After the OK box the flag is read back, and the read's outcome is returned.
    return GetDIReverseFlag(model, address, checksum);
}

int16_t GetDIReverseFlag(const QString &model, const QString &address, uint8_t checksum)
{
    const int16_t result = VelkExchange(velkCommand('~', address, "D"), checksum, "HexByte");
    if (result != 0)
        return ReportFailure(model, result, QStringLiteral("Get DI Reverse Flag failed !"));
    const char lead = VelkReplyLead();
    // An empty reply or a '?' lead returns kRefusedResult without a box, leaving the flag.
    if (lead == '\0' || lead == '?')
        return kRefusedResult;
    const auto flag = VelkReplyHex(4, 2);
    if (!flag)
        return kRefusedResult;
    DIReverseFlag = static_cast<int16_t>(*flag);
    bool numeric = false;
    // The address is read as hexadecimal for the per-unit record; an unreadable address updates
    // only the global flag.
    const int unit = address.toInt(&numeric, 16);
    if (numeric)
        RecordDIReverseFlag(unit, DIReverseFlag);
    return 0;
}

void SelectSlot(uint8_t protocol, const QString &model, int16_t &checksum, const QString &address, int16_t slot,
                int16_t &result)
{
    Q_UNUSED(protocol);
    Q_UNUSED(model);
    Q_UNUSED(result);
    // Any nonzero checksum is sent as 1, and result is left untouched; slot 3 gives "$AAZ3".
    VelkExchange(velkCommand('$', address, "Z" + DecimalText(slot)), checksum != 0 ? 1 : 0);
}
