/*
 * Routes each digital I/O operation down one of two paths chosen by the protocol argument.
 * Protocol 1 builds a Modbus request with rangeRequest, coilOnRequest or Function46Request, then
 * checks the reply through ModbusExchange and ModbusOutcome. Any other protocol either fills the
 * shared WordParams/DwordParams block and calls the family's routine through a LibraryOps table,
 * or sends one VELK text command. ApiFormOf(model) picks both the library form and the VELK
 * command shape; in the library and value-command paths a form-less model gets kFamilyNotServed
 * and nothing is sent. Results come back through reference arguments, and ReportFailure,
 * ShowErrorCode and ShowSettingOK show boxes around the outcome.
 */
#include "core/digital_services.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/module_api_call.h"
#include "core/reporting.h"
#include "core/service_outcome.h"
#include "platform/pord.h"
#include "platform/riz00_digital.h"
#include "platform/seams.h"

#include <optional>

namespace {
// Kind passed to ShowSettingOK for every success box in this file.
constexpr int16_t kSubjectAloneKind = 4;
// Pause in milliseconds after the universal module's direction read and write, taken whether or
// not the command was sent.
constexpr int kUniversalPauseMs = 30;
// At most 32 channels make at most 4 data bytes, so a Modbus channel word always fits the int64_t
// outputs.
constexpr int kMaxModbusChannels = 32;
// Modbus function codes. Only function 0x0F carries a byte count and data after its range.
constexpr uint8_t kReadCoils = 0x01;
constexpr uint8_t kReadInputs = 0x02;
constexpr uint8_t kReadInputRegisters = 0x04;
constexpr uint8_t kWriteCoil = 0x05;
constexpr uint8_t kWriteCoils = 0x0F;
// Coil addresses. The high latch word starts at 0x0040 and the low at 0x0060. Turning on 0x0100
// clears the latches, and 0x0200 + channel clears that channel's counter.
constexpr uint16_t kHighLatchCoil = 0x0040;
constexpr uint16_t kLowLatchCoil = 0x0060;
constexpr uint16_t kClearLatchCoil = 0x0100;
constexpr uint16_t kClearCounterCoil = 0x0200;

// ---- Modbus ------------------------------------------------------------------------------
int channelBytes(int16_t channels)
{
    // Rounds up to whole bytes: 1 to 8 channels give 1, 9 give 2 and 32 give 4.
    return (channels + 7) / 8;
}

// A zero, negative or over-32 count is turned away before any request is built.
bool modbusChannelsFit(int16_t channels)
{
    return channels >= 1 && channels <= kMaxModbusChannels;
}

// Appends high byte first, so 0x1234 becomes 0x12 then 0x34, the order of Modbus address and count
// fields.
void appendWord(QByteArray &bytes, uint16_t word)
{
    bytes.append(static_cast<char>(word >> 8));
    bytes.append(static_cast<char>(word & 0xFF));
}

// Address, function, start (high byte first), count (high byte first).
QByteArray rangeRequest(const QString &address, uint8_t function, uint16_t start, uint16_t count)
{
    QByteArray request;
    // The address text is parsed as hexadecimal and cut to 8 bits, so "0A" becomes slave 10.
    request.append(static_cast<char>(AddressValue(address)));
    request.append(static_cast<char>(function));
    appendWord(request, start);
    appendWord(request, count);
    return request;
}

QByteArray coilOnRequest(const QString &address, uint16_t coil)
{
    // 0xFF00 in the count position is the coil-on value, giving address, 5, coil high, coil low,
    // 0xFF, 0x00.
    return rangeRequest(address, kWriteCoil, coil, 0xFF00);
}

// The low 8n bits of the value's two's-complement form, low byte first.
QByteArray valueBytes(int64_t value, int n)
{
    QByteArray bytes;
    const auto bits = static_cast<uint64_t>(value);
    // Example: value 0x1234 with n = 2 gives 0x34 then 0x12. A negative value keeps the low bytes
    // of its two's-complement form.
    for (int i = 0; i < n; ++i)
        bytes.append(static_cast<char>((bits >> (8 * i)) & 0xFF));
    return bytes;
}

// n data bytes from reply byte 3 as an unsigned number, low byte first.
int64_t bytesValue(const QByteArray &reply, int n)
{
    uint64_t value = 0;
    // Byte 3 is the first data byte after address, function and byte count. Data bytes 0x34 0x12
    // with n = 2 give 0x1234. ReplyByte yields 0 past the reply's end, so a short reply reads as
    // zero bits.
    for (int i = 0; i < n; ++i)
        value |= static_cast<uint64_t>(ReplyByte(reply, 3 + i)) << (8 * i);
    return static_cast<int64_t>(value);
}

// A channel-word read (functions 1 and 2): the value cleared first, then set from the data.
void modbusWordRead(const QString &address, uint8_t function, uint16_t start, int16_t channels, int64_t &value,
                    int16_t &result)
{
    // Cleared before the channel check, so even a rejected count leaves the value at 0.
    value = 0;
    if (!modbusChannelsFit(channels)) {
        result = ResultCode::ChannelError;
        return;
    }
    const int n = channelBytes(channels);
    const QByteArray request = rangeRequest(address, function, start, static_cast<uint16_t>(channels));
    QByteArray reply;
    // The expected reply length is n data bytes plus 3, so 12 channels give n = 2 and a length of
    // 5.
    result = ModbusOutcome(ModbusExchange(request, reply, n + 3), request, reply);
    // On failure the value stays at the 0 set above.
    if (result == 0)
        value = bytesValue(reply, n);
}

// One request whose failure shows `failedExchangeText` for a failed exchange and
// `exceptionText` for an exception reply. Returns the outcome.
int16_t modbusWrite(const QString &model, const QByteArray &request, int expectedLength,
                    const QString &failedExchangeText, const QString &exceptionText)
{
    QByteArray reply;
    // The exchange code is kept apart from the outcome so the box can tell a failed exchange
    // (exchange non-zero) from an exception reply (exchange 0, outcome non-zero).
    const int16_t exchange = ModbusExchange(request, reply, expectedLength);
    const int16_t outcome = ModbusOutcome(exchange, request, reply);
    if (outcome != 0)
        ShowErrorCode(model, outcome, exchange != 0 ? failedExchangeText : exceptionText);
    return outcome;
}

// ---- Library -------------------------------------------------------------------------------
using WordOp = int16_t (*)(WordBlock &, FloatBlock &, QByteArray &, QByteArray &);
using DwordOp = int16_t (*)(DwordBlock &, FloatBlock &, QByteArray &, QByteArray &);
// One operation's three entry points. plain works on the 16-bit WordParams block; pvk and pk work
// on the 32-bit DwordParams block.
struct LibraryOps {
    WordOp plain;
    DwordOp pvk;
    DwordOp pk;
};

// Each table pairs an operation with its plain, _PVK and _PK routines; callLibrary picks one by
// form.
constexpr LibraryOps kReadBackOps{DigitalOutReadBack, DigitalOutReadBack_PVK, DigitalOutReadBack_PK};
constexpr LibraryOps kDigitalInOps{DigitalIn, DigitalIn_PVK, DigitalIn_PK};
constexpr LibraryOps kDigitalOutOps{DigitalOut, DigitalOut_PVK, DigitalOut_PK};
constexpr LibraryOps kCounterReadOps{DigitalInCounterRead, DigitalInCounterRead_PVK, DigitalInCounterRead_PK};
constexpr LibraryOps kCounterClearOps{ClearDigitalInCounter, ClearDigitalInCounter_PVK, ClearDigitalInCounter_PK};
constexpr LibraryOps kLatchReadOps{DigitalInLatch, DigitalInLatch_PVK, DigitalInLatch_PK};
constexpr LibraryOps kLatchClearOps{ClearDigitalInLatch, ClearDigitalInLatch_PVK, ClearDigitalInLatch_PK};

// Fills the family's block (element 5 = input when given) and calls its operation.
int16_t callLibrary(const LibraryOps &ops, ApiForm form, const QString &model, const QString &address,
                    uint8_t checksum, int16_t slot, std::optional<int64_t> input = std::nullopt)
{
    // Without a form nothing is prepared or called.
    if (form == ApiForm::None)
        return kFamilyNotServed;
    if (form == ApiForm::Plain) {
        StartWordCall(model, address, checksum);
        if (input)
            WordParams[5] = static_cast<int16_t>(*input);
        return ops.plain(WordParams, FloatParams, SendText, ReceiveText);
    }
    StartDwordCall(model, address, checksum);
    // Only the slot form writes the slot, into element 7, after the block is started.
    if (form == ApiForm::Pk)
        DwordParams[7] = slot;
    if (input)
        DwordParams[5] = static_cast<int32_t>(*input);
    // Any form that is neither Plain nor Pvk gets the pk routine.
    return (form == ApiForm::Pvk ? ops.pvk : ops.pk)(DwordParams, FloatParams, SendText, ReceiveText);
}

// A value the call left in its block: `plainElement` of WordParams (read unsigned or signed),
// `pvkElement` or `pkElement` of DwordParams (read signed).
int64_t blockValue(ApiForm form, size_t plainElement, bool plainSigned, size_t pvkElement, size_t pkElement)
{
    switch (form) {
    case ApiForm::Plain:
        // Reading unsigned turns 0xFFFF into 65535; reading signed turns it into -1.
        return plainSigned ? static_cast<int64_t>(WordParams[plainElement])
                           : static_cast<int64_t>(static_cast<uint16_t>(WordParams[plainElement]));
    case ApiForm::Pvk:
        return DwordParams[pvkElement];
    // The slot form may name a different element because element 7 holds the slot: counters and
    // latches read element 8 there.
    default:
        return DwordParams[pkElement];
    }
}

// A library read of one word from element 5, taken only on success.
void libraryWordRead(const LibraryOps &ops, const QString &model, const QString &address, uint8_t checksum,
                     int16_t slot, int64_t &value, int16_t &result)
{
    // The form is taken once so that the call and the read-back use the same block.
    const ApiForm form = ApiFormOf(model);
    result = callLibrary(ops, form, model, address, checksum, slot);
    // On failure the caller's value is left untouched.
    if (result == 0)
        value = blockValue(form, 5, false, 5, 5);
}

// ---- VELK ---------------------------------------------------------------------------------
// "~" and the address (bus form) or "~", the address, "S" and the slot (slot form).
QByteArray tildePrefix(const QString &address, bool slotForm, int16_t slot)
{
    // Example: slot form with slot 2 gives "~", the address field, then "S2".
    QByteArray prefix = "~" + AddressField(address);
    if (slotForm)
        prefix += "S" + DecimalText(slot);
    return prefix;
}

// The power-on and safe-value commands take the bus form for QL, DX and PV, the slot form for
// PW and FX; nothing for any other family.
std::optional<QByteArray> valueCommandPrefix(const QString &model, const QString &address, int16_t slot)
{
    // Plain and Pvk forms get the bus form and Pk gets the slot form; any other form gets no
    // command.
    switch (ApiFormOf(model)) {
    case ApiForm::Plain:
    case ApiForm::Pvk:
        return tildePrefix(address, false, slot);
    case ApiForm::Pk:
        return tildePrefix(address, true, slot);
    default:
        return std::nullopt;
    }
}

// Hexadecimal digits of a "~" value reply by channel count; 0 above 32 channels.
int valueDigits(int16_t channels)
{
    // Example: 12 channels give 4 digits and 33 give 0. A zero or negative count falls into the
    // 2-digit case.
    if (channels <= 8)
        return 2;
    if (channels <= 16)
        return 4;
    if (channels <= 32)
        return 8;
    return 0;
}

// A setting command: kind-4 box `okText` on success, failure box `failText` otherwise.
int16_t velkSetting(const QString &model, const std::optional<QByteArray> &command, uint8_t checksum,
                    const QString &okText, const QString &failText)
{
    // With no command the buffers are reset and the outcome stays kFamilyNotServed, so the failure
    // path reports it.
    int16_t outcome = kFamilyNotServed;
    if (command)
        outcome = VelkCommand(*command, checksum, "Done");
    else
        ResetVelkBuffers();
    // Any non-zero outcome goes to ReportFailure, whose return becomes the result. The success box
    // shows only on 0.
    if (outcome != 0)
        return ReportFailure(model, outcome, failText);
    ShowSettingOK(model, kSubjectAloneKind, okText);
    return 0;
}

// A value read ("~AA4P", "~AA4S"): value cleared first, then read from character 4 on success.
void velkValueRead(const QString &model, const std::optional<QByteArray> &command, uint8_t checksum,
                   int16_t channels, const QString &failText, int64_t &value, int16_t &result)
{
    // Cleared before anything else, so every failure path returns a value of 0.
    value = 0;
    if (!command) {
        ResetVelkBuffers();
        result = ReportFailure(model, kFamilyNotServed, failText);
        return;
    }
    const int digits = valueDigits(channels);
    // Above 32 channels the value has no digits to read: any "!" answer will do.
    result = digits == 0 ? VelkCommand(*command, checksum)
                         : VelkCommand(*command, checksum, digits == 2 ? "HexByte" : digits == 4 ? "HexWord" : "HexLong");
    // The reply data is read even after a failed command but used only on 0. A successful reply
    // without the digits becomes kRefusedResult.
    const auto data = VelkReplyData(digits);
    if (result == 0 && !data)
        result = kRefusedResult;
    if (result == 0)
        value = *data;
    // Called on success as well; its return is not used here, since result is already set.
    ReportFailure(model, result, failText);
}

// The universal module's commands: lead, address, "S", the slot, then `rest`; slot families only.
std::optional<QByteArray> universalCommand(char lead, const QString &model, const QString &address, int16_t slot,
                                           const QByteArray &rest)
{
    // Only the slot form builds a command. Lead '$', slot 3 and rest "6" give "$", the address
    // field, "S3", "6".
    if (ApiFormOf(model) != ApiForm::Pk)
        return std::nullopt;
    return QByteArray(1, lead) + AddressField(address) + "S" + DecimalText(slot) + rest;
}

int16_t sendOrRefuse(const std::optional<QByteArray> &command, uint8_t checksum, std::string_view replyForm)
{
    // With no command the buffers are reset and the family error is returned without sending.
    if (!command) {
        ResetVelkBuffers();
        return kFamilyNotServed;
    }
    return VelkCommand(*command, checksum, replyForm);
}
} // namespace

void ReadDOReadBack(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                    int16_t channels, int16_t slot, int64_t &value, int16_t &result)
{
    // Protocol 1 selects Modbus; every other value goes to the library.
    if (protocol == 1)
        modbusWordRead(address, kReadCoils, 0, channels, value, result);
    else
        libraryWordRead(kReadBackOps, model, address, checksum, slot, value, result);
}

void ReadDI(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum, int16_t channels,
            int16_t slot, int64_t &value, int16_t &result)
{
    if (protocol == 1)
        modbusWordRead(address, kReadInputs, 0, channels, value, result);
    else
        libraryWordRead(kDigitalInOps, model, address, checksum, slot, value, result);
}

void WriteDO(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum, int16_t channels,
             int16_t slot, int64_t value, int16_t &result)
{
    const QString failText = QStringLiteral("Set Digital Output failed!");
    if (protocol == 1) {
        if (!modbusChannelsFit(channels)) {
            result = ReportFailure(model, ResultCode::ChannelError, failText);
            return;
        }
        // Function 15 request: address, 0x0F, start 0, count, byte count n, then n value bytes low
        // byte first. For example, 10 channels and value 0x3FF send count 10, n = 2, data 0xFF
        // 0x03.
        const int n = channelBytes(channels);
        QByteArray request = rangeRequest(address, kWriteCoils, 0, static_cast<uint16_t>(channels));
        request.append(static_cast<char>(n));
        request.append(valueBytes(value, n));
        // The expected 6-byte reply is address, function, start and count.
        result = modbusWrite(model, request, 6, QStringLiteral("Set module DO Output failed!"), failText);
        return;
    }
    // The value is passed as input element 5, and the routine's code goes through ReportFailure.
    result = ReportFailure(model, callLibrary(kDigitalOutOps, ApiFormOf(model), model, address, checksum, slot, value),
                           failText);
}

void ReadDICounters(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                    int16_t channels, int16_t slot, std::span<int32_t> counts, int16_t &result)
{
    // Writes are bounded by the span: 16 channels into an 8-entry span fill only counts[0..7]. A
    // negative count gives a negative bound and nothing is written.
    const int entries = std::min<int>(channels, static_cast<int>(counts.size()));
    if (protocol == 1) {
        if (!modbusChannelsFit(channels)) {
            result = ResultCode::ChannelError;
            return;
        }
        const QByteArray request = rangeRequest(address, kReadInputRegisters, 0, static_cast<uint16_t>(channels));
        QByteArray reply;
        // Each register is 2 bytes, so the expected length is 2 * channels + 3.
        result = ModbusOutcome(ModbusExchange(request, reply, 2 * channels + 3), request, reply);
        if (result != 0)
            return;
        for (int i = 0; i < entries; ++i)
            counts[static_cast<size_t>(i)] = ReplyByte(reply, 3 + 2 * i) * 256 + ReplyByte(reply, 4 + 2 * i);
        return;
    }
    const ApiForm form = ApiFormOf(model);
    if (form == ApiForm::None) {
        result = kFamilyNotServed;
        return;
    }
    // One call per channel, with the channel index as input. A failed channel keeps its entry and
    // overwrites result, and later channels are still read.
    result = 0;
    for (int i = 0; i < channels; ++i) {
        const int16_t call = callLibrary(kCounterReadOps, form, model, address, checksum, slot, i);
        if (call != 0) {
            result = call;
            continue;
        }
        if (i < entries)
            counts[static_cast<size_t>(i)] = static_cast<int32_t>(blockValue(form, 7, false, 7, 8));
    }
}

void ClearDICounter(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                    int16_t slot, int16_t channel, int16_t &result)
{
    const QString ch = QString::number(channel);
    if (protocol == 1) {
        // Example: channel 3 turns on coil 0x0203.
        const QByteArray request = coilOnRequest(address, static_cast<uint16_t>(kClearCounterCoil + channel));
        const QString failText = QStringLiteral("Clear DI Count Value failed at CH: ") + ch + QStringLiteral(" !");
        // The same text serves both a failed exchange and an exception reply.
        result = modbusWrite(model, request, 6, failText, failText);
        if (result == 0)
            ShowSettingOK(model, kSubjectAloneKind, QStringLiteral("Clear DI Count Value OK at CH: ") + ch + QStringLiteral(" !"));
        return;
    }
    // The channel number goes in as input element 5.
    result = callLibrary(kCounterClearOps, ApiFormOf(model), model, address, checksum, slot, channel);
    const QString subject = QStringLiteral("Clear module DI Counter Value at Ch: ") + ch;
    if (result == 0)
        ShowSettingOK(model, kSubjectAloneKind, subject + QStringLiteral(" OK!"));
    else
        ShowErrorCode(model, result, subject + QStringLiteral(" fail!"));
}

void ReadDILatch(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                 int16_t channels, int16_t slot, int16_t high, int64_t &value, int16_t &result)
{
    if (protocol == 1) {
        // Only high == 1 selects the high latch; any other value reads the low latch.
        modbusWordRead(address, kReadCoils, high == 1 ? kHighLatchCoil : kLowLatchCoil, channels, value, result);
        return;
    }
    const ApiForm form = ApiFormOf(model);
    // high goes in as input element 5. The latch word comes back signed from element 7, or element
    // 8 in slot form.
    result = callLibrary(kLatchReadOps, form, model, address, checksum, slot, high);
    if (result == 0)
        value = blockValue(form, 7, true, 7, 8);
}

void ClearDILatch(uint8_t protocol, const QString &model, uint8_t checksum, int16_t, const QString &address,
                  int16_t slot, int16_t &result)
{
    if (protocol == 1) {
        const QString failText = QStringLiteral("Clear module DI Latch failed!");
        // Turns on coil 0x0100; either failure kind shows the same text.
        result = modbusWrite(model, coilOnRequest(address, kClearLatchCoil), 6, failText, failText);
        return;
    }
    result = ReportFailure(model, callLibrary(kLatchClearOps, ApiFormOf(model), model, address, checksum, slot),
                           QStringLiteral("Clear DI Latch failed!"));
}

void SetDOPowerOnValue(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                       int16_t channels, int16_t slot, int64_t value, int16_t &result)
{
    const QString okText = QStringLiteral("Set module Power On Value OK!");
    if (protocol == 1) {
        const QString failText = QStringLiteral("Set module Power On Value failed!");
        if (!modbusChannelsFit(channels)) {
            result = ReportFailure(model, ResultCode::ChannelError, failText);
            return;
        }
        // Function 0x46 with sub-function 0x27 and the value bytes low first: 16 channels and
        // 0x00FF send 0xFF 0x00. A 4-byte reply is expected.
        const QByteArray request =
            Function46Request(AddressValue(address), 0x27, valueBytes(value, channelBytes(channels)));
        result = modbusWrite(model, request, 4, failText, failText);
        if (result == 0)
            ShowSettingOK(model, kSubjectAloneKind, okText);
        return;
    }
    const auto prefix = valueCommandPrefix(model, address, slot);
    // Appends "5P" to the prefix. A missing prefix stays missing, so velkSetting reports the
    // family error.
    result = velkSetting(model, prefix ? std::optional(*prefix + "5P") : std::nullopt, checksum, okText,
                         QStringLiteral("Set module Power On Value fail !"));
}

void GetDOPowerOnValue(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                       int16_t channels, int16_t slot, int64_t &value, int16_t &result)
{
    const QString failText = QStringLiteral("Get module Power On Value failed!");
    if (protocol == 1) {
        if (!modbusChannelsFit(channels)) {
            result = ReportFailure(model, ResultCode::ChannelError, failText);
            return;
        }
        const int n = channelBytes(channels);
        // Sub-function 0x28 carries no data. The value is read low byte first from reply byte 3.
        const QByteArray request = Function46Request(AddressValue(address), 0x28);
        QByteArray reply;
        result = ReportFailure(model, ModbusOutcome(ModbusExchange(request, reply, n + 3), request, reply), failText);
        // Unlike modbusWordRead, the value is not cleared first, so a failure leaves the caller's
        // value.
        if (result == 0)
            value = bytesValue(reply, n);
        return;
    }
    const auto prefix = valueCommandPrefix(model, address, slot);
    // velkValueRead clears the value before sending "4P".
    velkValueRead(model, prefix ? std::optional(*prefix + "4P") : std::nullopt, checksum, channels, failText, value,
                  result);
}

void SetDOSafeValue(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum, int16_t,
                    int16_t slot, int16_t &result)
{
    // Returns with result untouched.
    if (protocol == 1)
        return;
    const auto prefix = valueCommandPrefix(model, address, slot);
    result = velkSetting(model, prefix ? std::optional(*prefix + "5S") : std::nullopt, checksum,
                         QStringLiteral("Set module Safe Value OK!"), QStringLiteral("Set module Safe Value fail !"));
}

void GetDOSafeValue(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                    int16_t channels, int16_t slot, int64_t &value, int16_t &result)
{
    if (protocol == 1)
        return;
    const auto prefix = valueCommandPrefix(model, address, slot);
    velkValueRead(model, prefix ? std::optional(*prefix + "4S") : std::nullopt, checksum, channels,
                  QStringLiteral("Get module Safe Value failed!"), value, result);
}

void DisableDOPowerOnValue(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                           int16_t slot, int16_t &result)
{
    if (protocol == 1)
        return;
    // Always uses the slot form, whatever the model's family, so the command is sent without a
    // family check.
    result = velkSetting(model, tildePrefix(address, true, slot) + "5PC", checksum,
                         QStringLiteral("Disable module Power On Value OK!"),
                         QStringLiteral("Disable module Power On Value failed!"));
}

void GetDOPowerOnStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t slot, int16_t &status, int16_t &result)
{
    if (protocol == 1)
        return;
    result = VelkCommand(tildePrefix(address, true, slot) + "4PS", checksum, "Digit");
    // One decimal digit at reply character 4. It is read even after failure but used only on 0; a
    // reply without it becomes kRefusedResult.
    const auto digit = VelkReplyDecimal(4, 1);
    if (result == 0 && !digit)
        result = kRefusedResult;
    if (result == 0)
        status = static_cast<int16_t>(*digit);
    ReportFailure(model, result, QStringLiteral("Get module Power On Enable/Disable Status failed!"));
}

void GetUniversalDIOConfig(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                           int16_t slot, int32_t &direction, int16_t &result)
{
    if (protocol == 1)
        return;
    // The direction word is the four hexadecimal digits at reply characters 4-7.
    result = sendOrRefuse(universalCommand('$', model, address, slot, "U2"), checksum, "HexWord");
    const auto word = VelkReplyHex(4, 4);
    // The pause comes before the checks and runs even when sendOrRefuse sent nothing.
    SleepMs(kUniversalPauseMs);
    if (result == 0 && !word)
        result = kRefusedResult;
    if (result == 0)
        direction = static_cast<int32_t>(*word);
    ReportFailure(model, result, QStringLiteral("Get Universal DIO Configuration failed!"));
}

void SetUniversalDIOConfig(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                           int16_t slot, const QString &directionText, int16_t &result)
{
    if (protocol == 1)
        return;
    // The direction text is appended after "U" as Latin-1, without any check here.
    result = sendOrRefuse(universalCommand('#', model, address, slot, "U" + directionText.toLatin1()), checksum, "Accepted");
    SleepMs(kUniversalPauseMs);
    ReportFailure(model, result, QStringLiteral("Set Universal DIO Configuration failed!"));
}

void ReadUniversalDIOStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                            int16_t slot, int32_t direction, int32_t &diValue, int32_t &doValue, int16_t &result)
{
    if (protocol == 1)
        return;
    // No box is shown on either outcome.
    result = sendOrRefuse(universalCommand('$', model, address, slot, "6"), checksum, "HexWord");
    const auto word = VelkReplyHex(4, 4);
    if (result == 0 && !word)
        result = kRefusedResult;
    if (result != 0)
        return;
    // Bits set in direction mark DI channels: word 0x00F3 with direction 0x000F gives DI 0x0003
    // and DO 0x00F0.
    diValue = static_cast<int32_t>(*word & static_cast<uint32_t>(direction) & 0xFFFF);
    doValue = static_cast<int32_t>(*word & ~static_cast<uint32_t>(direction) & 0xFFFF);
}
