/*
 * Builds each VELK command from a lead character, the address field and a command tail, and sends
 * it through VelkCommand. Reads then parse fields with VelkReplyHex or VelkReplyDecimal, which
 * take no reply argument, so each field must be read before the next exchange. Settings go through
 * applySetting, which shows the kind-3 OK box or hands the failure to ReportFailure. Single reads
 * go through readSetting, whose take step writes outputs only after every field parsed. DX names
 * are mapped to their QL twin before model tests, and protocol 1 switches the LED configuration
 * routines to a Modbus 0x46 request.
 */
#include "core/ai_settings.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/module_api_call.h"
#include "core/reporting.h"
#include "core/service_outcome.h"

namespace {
// Kind given to ShowSettingOK for every setting box here; only TerminateControllerServer uses
// kSubjectAloneKind.
constexpr int16_t kSettingOkKind = 3;
constexpr int16_t kSubjectAloneKind = 4;

// Order is lead, address field, tail: '~' with tail "4" gives "~", the address field, then "4". No
// checksum is added here; the checksum flag goes to VelkCommand.
QByteArray prefixed(char lead, const QString &address, const QByteArray &rest)
{
    return QByteArray(1, lead) + AddressField(address) + rest;
}

// One setting: the kind-3 box with `subject` on success, the failure box otherwise.
int16_t applySetting(const QString &model, const QByteArray &command, uint8_t checksum, const QString &subject,
                     const QString &failureText)
{
    // Settings wait for the "Done" reply form; a nonzero outcome takes the failure path, so the OK
    // box appears only on success.
    const int16_t outcome = VelkCommand(command, checksum, "Done");
    if (outcome != 0)
        return ReportFailure(model, outcome, failureText);
    ShowSettingOK(model, kSettingOkKind, subject);
    return 0;
}

// One read: `take` reads the fields of a "!" reply and stores them only when all of them are
// there; a reply without them is a failure like a refusal.
template <typename Take>
int16_t readSetting(const QString &model, const QByteArray &command, uint8_t checksum, std::string_view replyForm,
                    const QString &failureText, Take take)
{
    // take runs only for a zero outcome because of the && short-circuit, and it reads what this
    // VelkCommand left behind.
    int16_t outcome = VelkCommand(command, checksum, replyForm);
    if (outcome == 0 && !take())
        outcome = kRefusedResult;
    // A zero outcome also goes through ReportFailure, so the success return comes from there too.
    return ReportFailure(model, outcome, failureText);
}

// One hexadecimal byte field of the reply into `out`.
bool takeHexByte(int position, int length, uint8_t &out)
{
    // An empty result leaves out untouched and returns false, which readSetting turns into
    // kRefusedResult.
    const auto value = VelkReplyHex(position, length);
    if (!value)
        return false;
    out = static_cast<uint8_t>(*value);
    return true;
}

// A DX model takes the command forms of its QL twin.
QString commandModel(const QString &model)
{
    // Only an upper-case "DX" prefix is swapped: "DX62" becomes "QL62", while "dx62" or "PV062"
    // pass through unchanged.
    return model.startsWith(QLatin1String("DX")) ? QStringLiteral("QL") + model.mid(2) : model;
}

bool isLinearMapDollarModel(const QString &model)
{
    return commandModel(model) == QLatin1String("QL78");
}

// The loop reader of the thermistor module's six outputs.
int16_t readOutputMasks(const QString &address, uint8_t checksum, const QByteArray &letters, OutputMaskList &a,
                        OutputMaskList &b)
{
    // Holds the latest failing output's code; a later success does not clear it, so if outputs 2
    // and 4 fail, output 4's code is returned.
    int16_t last = 0;
    for (int n = 0; n < static_cast<int>(a.size()); ++n) {
        // Letters "ROO" with n = 3 give the tail "ROO" followed by DecimalText(3). a and b share
        // the OutputMaskList type, so indexing b by n stays in range.
        int16_t outcome = VelkCommand(prefixed('@', address, letters + DecimalText(n)), checksum, "HexWord");
        const auto first = VelkReplyHex(4, 2);
        const auto second = VelkReplyHex(6, 2);
        // Both bytes must parse before either entry changes, so a short reply leaves output n as
        // it was and counts as a failure.
        if (outcome == 0 && (!first || !second))
            outcome = kRefusedResult;
        if (outcome != 0) {
            last = outcome;
            continue;
        }
        a[static_cast<size_t>(n)] = static_cast<uint8_t>(*first);
        b[static_cast<size_t>(n)] = static_cast<uint8_t>(*second);
    }
    return last;
}
} // namespace

int16_t GetPowerOnSafeValue(const QString &model, const QString &address, uint8_t checksum, uint8_t &powerOn,
                            uint8_t &safe)
{
    return readSetting(model, prefixed('~', address, "4"), checksum, "HexWord",
                       QStringLiteral("Get module power on value or safe value failed!"), [&] {
                           const auto p = VelkReplyHex(4, 2);
                           const auto s = VelkReplyHex(6, 2);
                           // A reply with only the power-on field changes neither output, keeping
                           // the pair consistent.
                           if (!p || !s)
                               return false;
                           powerOn = static_cast<uint8_t>(*p);
                           safe = static_cast<uint8_t>(*s);
                           return true;
                       });
}

int16_t SetPowerOnSafeValue(const QString &model, const QString &address, uint8_t checksum,
                            const QString &powerOnText, const QString &safeText)
{
    // Both texts are appended after "5" as given, with no length or digit check here.
    return applySetting(model, prefixed('~', address, "5" + powerOnText.toLatin1() + safeText.toLatin1()), checksum,
                        QStringLiteral("Module Power On Value and Safe Value"),
                        QStringLiteral("Set module power on value or safe value failed!"));
}

int16_t SetTemperatureDisplay(const QString &model, const QString &address, uint8_t checksum,
                              const QString &unitText)
{
    return applySetting(model, prefixed('~', address, "D" + unitText.toLatin1()), checksum,
                        QStringLiteral("Temperature Display Format"), QStringLiteral("Set module status failed!"));
}

int16_t GetTemperatureDisplay(const QString &model, const QString &address, uint8_t checksum, uint8_t &setting)
{
    return readSetting(model, prefixed('~', address, "D"), checksum, "HexDigit",
                       QStringLiteral("Get module status failed!"),
                       [&] { return takeHexByte(4, 1, setting); });
}

int16_t GetSelectedChannel(const QString &model, const QString &address, uint8_t checksum, uint8_t &channel)
{
    return readSetting(model, prefixed('$', address, "3"), checksum, "HexDigit",
                       QStringLiteral("Get module channel selected failed!"),
                       [&] { return takeHexByte(4, 1, channel); });
}

int16_t SetSelectedChannel(const QString &model, const QString &address, uint8_t checksum, uint8_t channel)
{
    // The number text serves both boxes: channel 5 gives the OK subject "to channel 5" and the
    // failure text "Set to channel 5 failed!".
    const QString number = QString::number(channel);
    return applySetting(model, prefixed('$', address, "3" + DecimalText(channel)), checksum,
                        QStringLiteral("to channel ") + number,
                        QStringLiteral("Set to channel ") + number + QStringLiteral(" failed!"));
}

int16_t SetTwoChannelMode(const QString &model, const QString &address, uint8_t checksum)
{
    return applySetting(model, prefixed('$', address, "332"), checksum, QStringLiteral("to 2-channel mode "),
                        QStringLiteral("Set QL23 module to 2-channel mode failed!"));
}

int16_t SendLEDData(const QString &model, const QString &address, uint8_t checksum, const QString &dataText)
{
    const QString failureText = QStringLiteral("Set LED Data failed!");
    QByteArray letter;
    if (commandModel(model) == QLatin1String("QL62"))
        letter = "9";
    else if (commandModel(model) == QLatin1String("QL59"))
        letter = "Z";
    if (letter.isEmpty()) {
        // No LED data command for this model: nothing goes out.
        ResetVelkBuffers();
        return ReportFailure(model, kFamilyNotServed, failureText);
    }
    return applySetting(model, prefixed('$', address, letter + dataText.toLatin1()), checksum,
                        QStringLiteral("LED Data"), failureText);
}

int16_t GetLinearMapMode(const QString &model, const QString &address, uint8_t checksum, uint8_t &mode)
{
    // The lead is chosen the same way here and in SetLinearMapMode, so a model's read and write
    // use matching commands.
    const char lead = isLinearMapDollarModel(model) ? '$' : '@';
    return readSetting(model, prefixed(lead, address, "A"), checksum, "HexDigit",
                       QStringLiteral("Get AI LinearMapping failed!"),
                       [&] { return takeHexByte(4, 1, mode); });
}

int16_t SetLinearMapMode(const QString &model, const QString &address, uint8_t checksum, uint8_t mode)
{
    const char lead = isLinearMapDollarModel(model) ? '$' : '@';
    return applySetting(model, prefixed(lead, address, "A" + DecimalText(mode)), checksum,
                        QStringLiteral("AI Linear Function Mode"),
                        QStringLiteral("Set AI Linear Function Mode failed!"));
}

int16_t SetStartupVoltageOutput(const QString &model, const QString &address, uint8_t checksum)
{
    return applySetting(model, prefixed('$', address, "S"), checksum, QStringLiteral("start-up voltage output"),
                        QStringLiteral("Set start-up voltage output"));
}

void TerminateControllerServer(const QString &address, uint8_t checksum, int16_t &result)
{
    // Uses VelkCommand's default reply form. The failure path calls ShowErrorCode directly rather
    // than ReportFailure, and result is written on both paths.
    result = VelkCommand(prefixed('$', address, "EX1"), checksum);
    if (result == 0)
        ShowSettingOK(ModelName, kSubjectAloneKind, QStringLiteral("Terminal Tavrel firmware VELK_CE.EXE OK!"));
    else
        ShowErrorCode(ModelName, result, QStringLiteral(" Terminal Tavrel firmware VELK_CE.EXE failed "));
}

int16_t GetLEDConfig(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                     uint8_t &first, uint8_t &second)
{
    const QString failureText = QStringLiteral("Get LED Configuration failed!");
    // Only protocol 1 takes the Modbus path; every other value falls through to the VELK read.
    if (protocol == 1) {
        const QByteArray request = Function46Request(AddressValue(address), 0x31);
        QByteArray reply;
        // ModbusOutcome folds the exchange code and the request/reply pair into one outcome; the
        // reply bytes are read only when it is zero.
        const int16_t outcome = ModbusOutcome(ModbusExchange(request, reply, 5), request, reply);
        if (outcome == 0) {
            first = ReplyByte(reply, 3);
            second = ReplyByte(reply, 4);
        }
        return ReportFailure(model, outcome, failureText);
    }
    // Only first is written on this path, so second keeps whatever the caller passed in.
    return readSetting(model, prefixed('$', address, "8"), checksum, "Digit", failureText, [&] {
        const auto value = VelkReplyDecimal(4, 1);
        if (!value)
            return false;
        first = static_cast<uint8_t>(*value);
        return true;
    });
}

int16_t SetLEDConfig(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                     const QString &valueText, uint8_t second)
{
    const QString subject = QStringLiteral("LED Configuration");
    const QString failureText = QStringLiteral("Set LED Configuration failed!");
    if (protocol == 1) {
        QByteArray data;
        // Only the low 8 bits of HexTextValue's result are sent: a value of 0x1A3 goes out as
        // 0xA3.
        data.append(static_cast<char>(HexTextValue(valueText) & 0xFF));
        data.append(static_cast<char>(second));
        const QByteArray request = Function46Request(AddressValue(address), 0x32, data);
        QByteArray reply;
        const int16_t outcome = ModbusOutcome(ModbusExchange(request, reply, 4), request, reply);
        // applySetting sends a VELK command, so the Modbus path repeats its failure-or-OK-box
        // pattern by hand.
        if (outcome != 0)
            return ReportFailure(model, outcome, failureText);
        ShowSettingOK(model, kSettingOkKind, subject);
        return 0;
    }
    return applySetting(model, prefixed('$', address, "8" + valueText.toLatin1()), checksum, subject, failureText);
}

int16_t ReadAlarmOutputMap(const QString &, const QString &address, uint8_t checksum, OutputMaskList &a,
                           OutputMaskList &b)
{
    // model is unused; these readers show no box.
    return readOutputMasks(address, checksum, "ROO", a, b);
}

int16_t ReadAlarmOutputStatus(const QString &, const QString &address, uint8_t checksum, OutputMaskList &a,
                              OutputMaskList &b)
{
    return readOutputMasks(address, checksum, "RAO", a, b);
}

int16_t ReadChannelAlarmSettings(const QString &, const QString &address, uint8_t checksum,
                                 ChannelByteList &highType, ChannelByteList &lowType, ChannelByteList &highOutput,
                                 ChannelByteList &lowOutput, ChannelLimitList &highLimit, ChannelLimitList &lowLimit)
{
    // Shared by both sides of all channels, so it ends up holding the latest failing exchange's
    // code.
    int16_t last = 0;
    // One side (high or low) of one channel; its entries change only when the whole reply is there.
    auto readSide = [&](const QByteArray &letters, int n, uint8_t &type, uint8_t &output, float &limit) {
        int16_t outcome = VelkCommand(prefixed('@', address, letters + DecimalText(n)), checksum, "ChannelAlarm");
        const auto limitValue = VelkReplyDecimal(4, 6);
        const auto typeValue = VelkReplyHex(11, 1);
        const auto outputValue = VelkReplyDecimal(13, 1);
        if (outcome == 0 && (!limitValue || !typeValue || !outputValue))
            outcome = kRefusedResult;
        if (outcome != 0) {
            last = outcome;
            return;
        }
        // The decimal limit is narrowed to float; type and output keep their low 8 bits.
        limit = static_cast<float>(*limitValue);
        type = static_cast<uint8_t>(*typeValue);
        output = static_cast<uint8_t>(*outputValue);
    };
    // highType sets the count; all six arrays are eight-entry types, so each index is in range.
    // Each channel is read high side first, then low.
    for (int n = 0; n < static_cast<int>(highType.size()); ++n) {
        const auto i = static_cast<size_t>(n);
        readSide("RHC", n, highType[i], highOutput[i], highLimit[i]);
        readSide("RLC", n, lowType[i], lowOutput[i], lowLimit[i]);
    }
    return last;
}
