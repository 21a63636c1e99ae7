/*
 * Builds and runs the counter and fieldbus exchanges behind the public routines, each of which
 * returns at once for protocol 1. Slot counter routines turn the model, address, slot and channel
 * into one VELK command. counterExchangeQuiet sends it, and a per-call lambda parses the fields of
 * an accepted reply into the outputs; counterExchange adds the failure box. ReadCounters drives
 * the module-API library through the shared parameter arrays, one channel at a time. Fieldbus
 * routines go through callFieldbus, which checks the global ComPort first.
 */
#include "core/counter_services.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/module_api_call.h"
#include "core/reporting.h"
#include "core/service_outcome.h"
#include "platform/pord.h"
#include "platform/riz00_digital.h"

#include <algorithm>
#include <optional>

namespace {
// Masks mode bits 0-1, which choose the read path in ReadCounters.
constexpr uint32_t kModeBits = 0x03;
// Largest port number that fits the one-byte port of the _KL operations.
constexpr int kMaxPort = 0xFF;

// "$", the address, "S", the slot, "C", the channel, then `rest`; slot families only.
std::optional<QByteArray> counterCommand(const QString &model, const QString &address, int16_t slot,
                                         int16_t channel, const QByteArray &rest)
{
    // Only the slot families (ApiForm::Pk) get a command; nullopt sends counterExchangeQuiet down
    // its path where nothing is sent.
    if (ApiFormOf(model) != ApiForm::Pk)
        return std::nullopt;
    // Slot and channel go in as decimal text after "S" and "C"; `rest` carries the operation code
    // and any data.
    return "$" + AddressField(address) + "S" + DecimalText(slot) + "C" + DecimalText(channel) + rest;
}

// Sends the command (or, without one, resets the buffers and takes the module-ID error) and
// judges the reply; `take` reads the fields of a "!" reply. Shows nothing.
template <typename Take>
int16_t counterExchangeQuiet(const std::optional<QByteArray> &command, uint8_t checksum, std::string_view replyForm,
                             Take take)
{
    // kFamilyNotServed stays the outcome when there is no command, so a model outside the slot
    // families is reported without anything being sent.
    int16_t outcome = kFamilyNotServed;
    if (command) {
        outcome = VelkCommand(*command, checksum, replyForm);
        // take runs only on a 0 outcome; a reply whose fields do not parse becomes kRefusedResult,
        // so a caller never sees 0 with its outputs unset.
        if (outcome == 0 && !take())
            outcome = kRefusedResult;
    } else {
        ResetVelkBuffers();
    }
    return outcome;
}

// counterExchangeQuiet, then the failure box on any failure.
template <typename Take>
int16_t counterExchange(const QString &model, const std::optional<QByteArray> &command, uint8_t checksum,
                        std::string_view replyForm, const QString &failureText, Take take)
{
    return ReportFailure(model, counterExchangeQuiet(command, checksum, replyForm, take), failureText);
}

// Take for write commands: a "Done" reply carries no fields, so any accepted reply counts as
// success.
bool takeNothing()
{
    return true;
}

// The fieldbus operations take the port as one byte.
bool portFits()
{
    // ComPort is global, so it is checked on every call; without the check, the uint8_t cast would
    // truncate a negative or too large port.
    return ComPort >= 0 && ComPort <= kMaxPort;
}

struct FieldbusCall {
    uint8_t port;
    uint8_t address;
    uint8_t checksum;
    int16_t timeoutMs;
};

// Runs `call` with the port and the address as bytes; a port that does not fit one is refused.
template <typename Call>
int16_t callFieldbus(const QString &address, uint8_t checksum, Call call)
{
    if (!portFits())
        return ResultCode::ComPortError;
    // TimeoutMs and ComPort are read at call time, so a change to either applies to the next call.
    return call(FieldbusCall{static_cast<uint8_t>(ComPort), AddressValue(address), checksum, TimeoutMs});
}
} // namespace

void GetCounterFreqModeQuiet(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                             int16_t channel, int16_t slot, int16_t &mode, int16_t &format, int16_t &result)
{
    if (protocol == 1)
        return;
    result = counterExchangeQuiet(counterCommand(model, address, slot, channel, "B"), checksum, "SlotCounterMode", [&] {
        const auto m = VelkReplyHex(4, 2);
        const auto f = VelkReplyHex(6, 2);
        // Both fields are parsed before either output is written, so a bad format field also
        // leaves mode unchanged.
        if (!m || !f)
            return false;
        mode = static_cast<int16_t>(*m);
        format = static_cast<int16_t>(*f);
        return true;
    });
}

void GetCounterFreqMode(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t channel, int16_t slot, int16_t &mode, int16_t &format, int16_t &result)
{
    if (protocol == 1)
        return;
    // The quiet read sets result; the box is added afterwards, so both routines share one parse.
    GetCounterFreqModeQuiet(protocol, model, address, checksum, channel, slot, mode, format, result);
    ReportFailure(model, result, QStringLiteral("Get Counter Frequency Mode failed!"));
}

void SetCounterFreqMode(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                        int16_t channel, int16_t slot, const QString &modeText, const QString &formatText,
                        int16_t &result)
{
    if (protocol == 1)
        return;
    // Mode and format texts follow "A" as Latin-1; with the "Done" reply form, only acceptance is
    // judged.
    result = counterExchange(model,
                             counterCommand(model, address, slot, channel,
                                            "A" + modeText.toLatin1() + formatText.toLatin1()),
                             checksum, "Done", QStringLiteral("Set Counter Frequency Mode failed!"), takeNothing);
}

void GetSlotCounterStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                          int16_t channel, int16_t slot, int16_t &state, int16_t &result)
{
    if (protocol == 1)
        return;
    result = counterExchange(model, counterCommand(model, address, slot, channel, "5"), checksum, "HexDigit",
                             QStringLiteral("Get Counter Status failed!"), [&] {
                                 // The state is the single hexadecimal digit at reply position 4;
                                 // a non-digit there counts as a refusal, and state keeps its
                                 // value.
                                 const auto s = VelkReplyHex(4, 1);
                                 if (!s)
                                     return false;
                                 state = static_cast<int16_t>(*s);
                                 return true;
                             });
}

void SetSlotCounterStatus(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                          int16_t channel, int16_t slot, const QString &stateText, int16_t &result)
{
    if (protocol == 1)
        return;
    // The state text follows the "5" code; without it, the same code reads the state, as in
    // GetSlotCounterStatus.
    result = counterExchange(model, counterCommand(model, address, slot, channel, "5" + stateText.toLatin1()),
                             checksum, "Done", QStringLiteral("Set Counter Status failed!"), takeNothing);
}

void ReadCounters(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum, int16_t slot,
                  int16_t count, std::span<const int16_t> modes, std::span<const int16_t> selectors,
                  std::span<int64_t> values, std::span<int32_t> overflows, std::span<int16_t> results)
{
    if (protocol == 1)
        return;
    const bool slotModule = ApiFormOf(model) == ApiForm::Pk;
    // The count is clamped at 0 and cut to the shortest span, so no span is indexed past its end:
    // count 8 with four-element values reads channels 0-3.
    const size_t channels = std::min({static_cast<size_t>(std::max<int16_t>(count, 0)), modes.size(),
                                      selectors.size(), values.size(), overflows.size(), results.size()});
    StartDwordCall(model, address, checksum);
    // StartDwordCall runs first; element 7 then gets the slot once for all channels, and only
    // elements 5 and 8 change per channel.
    DwordParams[7] = slotModule ? slot : 0;
    for (size_t i = 0; i < channels; ++i) {
        DwordParams[5] = static_cast<int32_t>(i);
        DwordParams[8] = selectors[i];
        // The cast to uint16_t keeps the mask on the low bits of a negative mode: mode -1 gives 3
        // and takes ReadCounter, while mode 0x05 gives 1 and, on a slot module, takes
        // ReadUpDownDirPulse.
        const uint32_t modeBits = static_cast<uint16_t>(modes[i]) & kModeBits;
        if (slotModule && modeBits <= 1) {
            results[i] = ReadUpDownDirPulse(DwordParams, WordParams, SendText, ReceiveText);
            if (results[i] == 0) {
                // Element 9 is stored as signed here, so a down count stays negative.
                values[i] = DwordParams[9];
                overflows[i] = WordParams[0];
            }
        } else {
            results[i] = ReadCounter(DwordParams, FloatParams, SendText, ReceiveText);
            if (results[i] == 0) {
                // The cast goes through uint32_t: element 9 holding -1 is stored as 4294967295.
                values[i] = static_cast<uint32_t>(DwordParams[9]);
                overflows[i] = DwordParams[10];
            }
        }
    }
}

void GetFieldbusChannelCount(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                             int16_t, int16_t &count1, int16_t &count2, int16_t &count3, int16_t &count4,
                             int16_t &result)
{
    if (protocol == 1)
        return;
    // The four outputs go to GetChCount_KL by reference; when the port does not fit, callFieldbus
    // returns ComPortError without calling it.
    result = callFieldbus(address, checksum, [&](const FieldbusCall &c) {
        return GetChCount_KL(c.port, c.address, c.checksum, c.timeoutMs, count1, count2, count3, count4);
    });
    ReportFailure(model, result, QStringLiteral("Get Module Channel Count failed!"));
}

void ReadFieldbusIOQuiet(uint8_t protocol, const QString &, const QString &address, uint8_t checksum, int16_t,
                         int16_t, std::span<int32_t> doGroups, std::span<int32_t> diGroups, int16_t &result)
{
    if (protocol == 1)
        return;
    result = callFieldbus(address, checksum, [&](const FieldbusCall &c) {
        // Model, slot and group count play no part; the spans are handed on whole.
        return DigitalIOReadBackAll_KL(c.port, c.address, c.checksum, c.timeoutMs, doGroups, diGroups);
    });
}

void ReadFieldbusIO(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum, int16_t slot,
                    int16_t groupCount, std::span<int32_t> doGroups, std::span<int32_t> diGroups, int16_t &result)
{
    if (protocol == 1)
        return;
    // The same read as the quiet form, with only the failure box added.
    ReadFieldbusIOQuiet(protocol, model, address, checksum, slot, groupCount, doGroups, diGroups, result);
    ReportFailure(model, result, QStringLiteral("Get Module I/O ReadBack failed!"));
}

void ReadFieldbusOnline(uint8_t protocol, const QString &, const QString &address, uint8_t checksum, int16_t,
                        int16_t selector, int16_t, std::span<int16_t> online, int16_t &result)
{
    if (protocol == 1)
        return;
    result = callFieldbus(address, checksum, [&](const FieldbusCall &c) {
        // Only selector and the span reach the library; model, slot and group count are ignored.
        return DigitalOnLineStatus_KL(c.port, c.address, c.checksum, c.timeoutMs, selector, online);
    });
}

void WriteFieldbusDOGroup(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                          int16_t, int16_t group, int32_t value, int16_t &result)
{
    if (protocol == 1)
        return;
    result = callFieldbus(address, checksum, [&](const FieldbusCall &c) {
        // group and value pass unchanged; callFieldbus refuses only a port that does not fit.
        return DigitalOutGroup_KL(c.port, c.address, c.checksum, c.timeoutMs, group, value);
    });
    ReportFailure(model, result, QStringLiteral("Set Module DO Group failed!"));
}
