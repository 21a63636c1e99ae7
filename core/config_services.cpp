/*
 * Reads and writes module configuration: address, type code, baud and configuration byte,
 * per-channel input ranges, and Modbus settings reached through Function46Request or standard coil
 * functions. VELK commands go through VelkCommand or VelkExchange, and Modbus requests through
 * modbusCommand. readSetting and writeSetting add the failure or OK box to the Modbus path.
 * Per-channel routines keep one result per channel in an eight-entry array and raise a single box
 * through reportFailedChannels. Several steps pause kConfigPauseMs after an exchange.
 */
#include "core/config_services.h"

#include "core/exchange.h"
#include "core/reporting.h"
#include "core/service_outcome.h"
#include "platform/pord.h"
#include "platform/seams.h"

#include <algorithm>
#include <array>

namespace {
constexpr int kConfigPauseMs = 10;
constexpr int kMaxChannels = 8;
constexpr uint8_t kGateTimeCoil = 0x8D;

// One Modbus exchange judged by its function byte: 0, the library's result or the exception code.
int16_t modbusCommand(const QByteArray &request, QByteArray &reply, int replyLength)
{
    return ModbusOutcome(ModbusExchange(request, reply, replyLength), request, reply);
}

// A Modbus reader: on success the output becomes reply byte 3, else the failure box.
void readSetting(const QString &model, const QByteArray &request, int replyLength, const QString &failureText,
                 uint8_t &output, int16_t &result)
{
    QByteArray reply;
    result = modbusCommand(request, reply, replyLength);
    if (result != 0) {
        ShowErrorCode(model, result, failureText);
        return;
    }
    // output is written only on success and is untouched on failure.
    output = ReplyByte(reply, 3);
}

// A Modbus writer: accepted only when the reply carries the request's function byte.
void writeSetting(const QString &model, const QByteArray &request, int replyLength, const QString &failureText,
                  const QString &okText, bool showBoxes, int16_t &result)
{
    QByteArray reply;
    result = modbusCommand(request, reply, replyLength);
    // With showBoxes false the result is still set, but no box appears either way.
    if (!showBoxes)
        return;
    if (result != 0)
        ShowErrorCode(model, result, failureText);
    else
        ShowSettingOK(model, 4, okText);
}

// Each value keeps only its low byte: 0x1FF and -1 both become 0xFF.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    for (int v : values)
        data.append(static_cast<char>(v & 0xFF));
    return data;
}

// Channels a per-channel routine may handle: the count given, within 0..8 and the arrays.
int channelLimit(int16_t channelCount, std::size_t arraySize)
{
    // A count of 12 with five-entry arrays gives 5, and a negative count gives 0.
    return std::clamp<int>(channelCount, 0, static_cast<int>(std::min<std::size_t>(kMaxChannels, arraySize)));
}

// The one box of a per-channel routine that had failures; returns the first failure's result.
int16_t reportFailedChannels(const QString &model, const std::array<int16_t, kMaxChannels> &results, int count,
                             const QString &failureText)
{
    QString failed;
    int16_t first = 0;
    // Channels with result 0 are skipped, and the first nonzero result becomes the box code and
    // return value. Failures on channels 2 and 5 produce "Error at ch2 ch5" + failureText.
    for (int ch = 0; ch < count; ++ch) {
        if (results[ch] == 0)
            continue;
        failed += QStringLiteral(" ch") + QString::number(ch);
        if (first == 0)
            first = results[ch];
    }
    if (first != 0)
        ShowErrorCode(model, first, QStringLiteral("Error at") + failed + failureText);
    return first;
}

bool isTwoHexDigits(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    t.toUInt(&ok, 16);
    // Exactly two hex digits after trimming: "0A" passes, while "A", "00A" and "0G" fail.
    return ok && t.size() == 2;
}
} // namespace

// VELK reads everything in one command. Modbus gathers the fields by kind through the Modbus
// getters, each of which raises its own failure box. The output left unnamed is never written.
void ReadModuleConfig(uint8_t protocol, const QString &kind, const QString &model, uint8_t checksum,
                      const QString &address, int16_t slot, uint8_t &addressOut, uint8_t &typeCode,
                      uint8_t &baudCode, uint8_t &configByte, uint8_t & /*unused*/, int16_t &result)
{
    if (protocol == 0) {
        // The slot family sends "$" + address + "S" + slot + "B" and reads only the type code,
        // from characters 4-5. Others send "$" + address + "2" and read address, type, baud and
        // configuration from characters 2-9, two hex digits each.
        const bool slotForm = IsSlotFamily(model);
        const QByteArray command = "$" + AddressField(address) + (slotForm ? "S" + DecimalText(slot) + "B" : "2");
        result = VelkCommand(command, checksum, slotForm ? "SlotConfig" : "Config");
        if (result == 0) {
            if (slotForm) {
                const auto type = VelkReplyHex(4, 2);
                if (type)
                    typeCode = static_cast<uint8_t>(*type);
                else
                    result = kRefusedResult;
            } else {
                const auto addr = VelkReplyHex(2, 2);
                const auto type = VelkReplyHex(4, 2);
                const auto baud = VelkReplyHex(6, 2);
                const auto config = VelkReplyHex(8, 2);
                // All four fields must parse before any output is written. Otherwise the reply
                // counts as refused and the outputs stay unchanged.
                if (addr && type && baud && config) {
                    addressOut = static_cast<uint8_t>(*addr);
                    typeCode = static_cast<uint8_t>(*type);
                    baudCode = static_cast<uint8_t>(*baud);
                    configByte = static_cast<uint8_t>(*config);
                } else {
                    result = kRefusedResult;
                }
            }
        }
        if (result != 0)
            ShowErrorCode(model, result, QStringLiteral("Get module configuration failed!"));
        return;
    }

    // first keeps the first nonzero result. readAny records whether any read ran, so a kind other
    // than AI, AO or CF leaves result as the caller set it.
    int16_t first = 0;
    bool readAny = false;
    auto note = [&](int16_t r) {
        readAny = true;
        if (first == 0)
            first = r;
    };
    int16_t r = 0;
    const QString name = model.trimmed();
    if (kind == QLatin1String("AI")) {
        // QL70 and DX70 skip the type-code read and fetch only the miscellaneous setting.
        if (name != QLatin1String("QL70") && name != QLatin1String("DX70")) {
            GetTypeCodeModbus(model, address, 0, typeCode, r);
            note(r);
            SleepMs(kConfigPauseMs);
        }
        GetMiscSettingModbus(model, address, configByte, r);
        note(r);
        SleepMs(kConfigPauseMs);
    } else if (kind == QLatin1String("AO") || kind == QLatin1String("CF")) {
        GetTypeCodeModbus(model, address, 0, typeCode, r);
        note(r);
        uint8_t setting = 0;
        if (kind == QLatin1String("AO"))
            GetAOSlewRateModbus(model, address, setting, r);
        else
            GetGateTimeModbus(model, address, setting, r);
        note(r);
        // configByte is set only when the slew-rate or gate-time read succeeded. The value is
        // shifted to bit 2 and up, so setting 3 becomes 12.
        if (r == 0)
            configByte = static_cast<uint8_t>(setting * 4);
    }
    SleepMs(kConfigPauseMs);
    if (readAny)
        result = first;
}

// With a Modbus protocol the function returns at once and leaves result unchanged. VELK sends "%"
// + address + new address + type code + baud code + configuration byte, judged against "Done".
void SetModuleConfig(uint8_t protocol, const QString & /*kind*/, const QString &model, uint8_t checksum,
                     uint8_t changeFlag, const QString &address, const QString &newAddress,
                     const QString &typeCode, const QString &baudCode, const QString &configByte,
                     int16_t &result)
{
    if (protocol != 0)
        return;
    const QByteArray command = "%" + AddressField(address) + AddressField(newAddress) + CommandField(typeCode) +
                               CommandField(baudCode) + CommandField(configByte);
    result = VelkExchange(command, checksum, "Done");
    SleepMs(kConfigPauseMs);
    if (result != 0) {
        ShowErrorCode(model, result, QStringLiteral("Setting"));
        return;
    }
    // A '!' lead is accepted. The OK box kind is 1 when changeFlag is nonzero and 3 otherwise.
    const char lead = VelkReplyLead();
    if (lead == '!') {
        ShowSettingOK(model, changeFlag != 0 ? 1 : 3, QStringLiteral("Module Configuration"));
        return;
    }
    result = kRefusedResult;
    // A '?' lead with changeFlag 1 shows the initialization notice rather than the error box. Any
    // other lead is refused with an error box.
    if (changeFlag == 1 && lead == '?')
        ShowInitNeeded(model, 0);
    else
        ShowErrorCode(model, result, QStringLiteral("Setting"));
}

// Only channels whose new code differs from the present one are sent. A text that is not two hex
// digits marks its channel CmdError without sending.
int16_t SetChannelInputRanges(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                              int16_t /*slot*/, int16_t channelCount, std::span<const QString> newCodes,
                              std::span<const uint8_t> presentCodes)
{
    const int count = channelLimit(channelCount, std::min(newCodes.size(), presentCodes.size()));
    std::array<int16_t, kMaxChannels> results{};
    for (int ch = 0; ch < count; ++ch) {
        if (!isTwoHexDigits(newCodes[ch])) {
            results[ch] = ResultCode::CmdError;
            continue;
        }
        const uint8_t code = static_cast<uint8_t>(HexTextValue(newCodes[ch]));
        // An equal code leaves the channel's result at 0, so it counts as success without an
        // exchange.
        if (code == presentCodes[ch])
            continue;
        if (protocol == 0) {
            // Channel 2 with code 0x0A sends "$" + address + "7C2R0A".
            results[ch] = VelkCommand("$" + AddressField(address) + "7C" + DecimalText(ch) + "R" + TwoHexDigits(code),
                                      checksum, "Done");
        } else {
            QByteArray reply;
            results[ch] = modbusCommand(Function46Request(AddressValue(address), 0x08, bytes({0, ch, code})), reply, 4);
        }
    }
    const int16_t first =
        reportFailedChannels(model, results, count, QStringLiteral("Set Module Input Range failed!"));
    // The OK box shows whenever no channel failed, including when no channel needed sending.
    if (first == 0)
        ShowSettingOK(model, 3, QStringLiteral("Module Input Range"));
    return first;
}

int16_t GetChannelInputRanges(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                              int16_t slot, int16_t channelCount, std::span<uint8_t> typeCodes)
{
    const int count = channelLimit(channelCount, typeCodes.size());
    const bool slotForm = IsSlotFamily(model);
    std::array<int16_t, kMaxChannels> results{};
    for (int ch = 0; ch < count; ++ch) {
        if (protocol == 0) {
            const QByteArray command = "$" + AddressField(address) +
                                       (slotForm ? "S" + DecimalText(slot) + "C" + DecimalText(ch) + "B"
                                                 : "8C" + DecimalText(ch));
            results[ch] = VelkCommand(command, checksum, slotForm ? "SlotChannelRange" : "ChannelRange");
            if (results[ch] == 0) {
                // The code sits at reply character 7 in the plain form and at character 4 in the
                // slot form. A failed parse counts as refused.
                const auto code = VelkReplyHex(slotForm ? 4 : 7, 2);
                if (code)
                    typeCodes[ch] = static_cast<uint8_t>(*code);
                else
                    results[ch] = kRefusedResult;
            }
        } else {
            QByteArray reply;
            results[ch] = modbusCommand(Function46Request(AddressValue(address), 0x07, bytes({0, ch})), reply, 4);
            // The Modbus path pauses after each channel's exchange.
            SleepMs(kConfigPauseMs);
            if (results[ch] == 0)
                typeCodes[ch] = ReplyByte(reply, 3);
        }
    }
    return reportFailedChannels(model, results, count, QStringLiteral("Get Module Input Range failed!"));
}

void GetTypeCodeModbus(const QString &model, const QString &address, uint8_t channel, uint8_t &typeCode,
                       int16_t &result)
{
    readSetting(model, Function46Request(AddressValue(address), 0x07, bytes({0, channel})), 4,
                QStringLiteral("Get Module Type Code failed!"), typeCode, result);
}

void SetTypeCodeModbus(const QString &model, const QString &address, uint8_t channel, uint8_t typeCode,
                       int16_t &result)
{
    writeSetting(model, Function46Request(AddressValue(address), 0x08, bytes({0, channel, typeCode})), 4,
                 QStringLiteral("Set Module Type Code failed!"), QStringLiteral("Set Module Type Code OK!"), true,
                 result);
}

void GetMiscSettingModbus(const QString &model, const QString &address, uint8_t &setting, int16_t &result)
{
    readSetting(model, Function46Request(AddressValue(address), 0x29), 4,
                QStringLiteral("Get Module Miscellaneous Setting failed!"), setting, result);
}

void SetMiscSettingModbus(const QString &model, const QString &address, uint8_t setting, uint8_t showFlag,
                          int16_t &result)
{
    writeSetting(model, Function46Request(AddressValue(address), 0x2A, bytes({setting})), 4,
                 QStringLiteral("Set Module Miscellaneous Setting failed!"),
                 QStringLiteral("Set Module Miscellaneous Setting OK!"), showFlag == 1, result);
}

void SetAddressModbus(const QString &model, const QString &address, uint8_t newAddress, int16_t /*unused*/,
                      int16_t &result)
{
    // This write expects a seven-byte reply, where the other Function46Request writes expect four.
    writeSetting(model, Function46Request(AddressValue(address), 0x04, bytes({newAddress, 0, 0, 0})), 7,
                 QStringLiteral("Set Module Address failed!"), QStringLiteral("Set Module Address OK!"), true,
                 result);
}

void GetAOSlewRateModbus(const QString &model, const QString &address, uint8_t &slewRate, int16_t &result)
{
    readSetting(model, Function46Request(AddressValue(address), 0x33), 4, QStringLiteral("Get AO Slew Rate failed!"),
                slewRate, result);
}

void SetAOSlewRateModbus(const QString &model, const QString &address, uint8_t slewRate, int16_t &result)
{
    writeSetting(model, Function46Request(AddressValue(address), 0x34, bytes({slewRate})), 4,
                 QStringLiteral("Set AO Slew Rate failed!"), QStringLiteral("Set AO Slew Rate OK!"), true, result);
}

void GetGateTimeModbus(const QString &model, const QString &address, uint8_t &gateTime, int16_t &result)
{
    // Standard Modbus function 1 reads one coil at kGateTimeCoil; reply byte 3 holds the coil
    // status.
    const QByteArray request = bytes({AddressValue(address), 0x01, 0x00, kGateTimeCoil, 0x00, 0x01});
    readSetting(model, request, 4, QStringLiteral("Get Frequency Gate Time failed!"), gateTime, result);
}

void SetGateTimeModbus(const QString &model, const QString &address, uint8_t gateTime, int16_t &result)
{
    // Standard Modbus function 5 writes that coil. gateTime 1 sends 0xFF00 to set it on, and any
    // other value sends 0x0000.
    const QByteArray request =
        bytes({AddressValue(address), 0x05, 0x00, kGateTimeCoil, gateTime == 1 ? 0xFF : 0x00, 0x00});
    writeSetting(model, request, 6, QStringLiteral("Set Frequency Gate Time failed!"),
                 QStringLiteral("Set Frequency Gate Time OK!"), true, result);
}
