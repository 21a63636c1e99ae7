#include "platform/vennor.h"

#include "platform/pord.h"
#include "platform/riz00.h"
#include "platform/vennor_commands.h"

#include <cmath>
#include <optional>

#define VENNOR_LEAD                                                                                          \
    uint8_t port, uint8_t protocol, const QString &model, uint8_t address, int16_t slot, int16_t checksum,     \
        int16_t timeoutMs, int16_t counterCount
#define VENNOR_ARGS port, protocol, model, address, slot, checksum, timeoutMs, counterCount

namespace {

using vennor::CommandForm;

enum class Family { None, TwoCounter, Slot };

constexpr int kTwoCounterChannels = 2;
constexpr int kSlotChannels = 8;
constexpr int kMaxModbusAddress = 247;
constexpr int kMaxWidthUs = 99999;
constexpr int kMaxTenths = 99;
constexpr int kVelkDataStart = 3;   // "!" and the address

Family familyOf(const QString &model)
{
    const QString name = model.trimmed().toUpper();
    if (name == QLatin1String("QL96") || name == QLatin1String("DX96") || name == QLatin1String("PV027")
        || name == QLatin1String("PV096"))
        return Family::TwoCounter;
    if (name.left(4) == QLatin1String("PW96") || name.left(4) == QLatin1String("FX96"))
        return Family::Slot;
    return Family::None;
}

struct Call {
    uint8_t port;
    uint8_t protocol;
    QString model;
    uint8_t address;
    int16_t slot;
    uint8_t checksum;
    int16_t timeoutMs;
    Family family;
};

Call makeCall(VENNOR_LEAD)
{
    (void)counterCount;   // the model tells how many counters the module has
    return Call{port, protocol, model, address, slot, static_cast<uint8_t>(checksum != 0 ? 1 : 0), timeoutMs,
                familyOf(model)};
}

// Whether the call may go out at all: 0, or the code to return with nothing sent.
int16_t admit(const Call &c, bool slotServed)
{
    if (c.family == Family::None)
        return ResultCode::ModuleIdError;
    if (c.family == Family::Slot && (!slotServed || c.protocol != 0 || c.slot < 0))
        return ResultCode::ModuleIdError;
    if (c.protocol > 1)
        return ResultCode::CmdError;
    if (c.protocol == 1 && (c.address < 1 || c.address > kMaxModbusAddress))
        return ResultCode::CmdError;
    return ResultCode::Ok;
}

int16_t checkChannel(const Call &c, int channel)
{
    const int channels = c.family == Family::Slot ? kSlotChannels : kTwoCounterChannels;
    return channel >= 0 && channel < channels ? ResultCode::Ok : ResultCode::ChannelError;
}

QByteArray hexText(uint32_t value, int digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0').right(digits);
}

std::optional<uint32_t> hexField(const QByteArray &text)
{
    if (text.isEmpty())
        return std::nullopt;
    uint32_t value = 0;
    for (char ch : text) {
        int digit = -1;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

std::optional<uint32_t> decimalField(const QByteArray &text, int digits)
{
    if (text.size() != digits)
        return std::nullopt;
    uint32_t value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(ch - '0');
    }
    return value;
}

std::optional<uint32_t> hexDigits(const QByteArray &text, int digits)
{
    if (text.size() != digits)
        return std::nullopt;
    return hexField(text);
}

// One VELK exchange of `operation`: the data of the answer after ">" (counter reads) or after
// "!" and the address asked.
int16_t velkExchange(const Call &c, std::string_view operation, int channel, const QByteArray &data,
                     QByteArray &payload)
{
    const CommandForm *form = vennor::FindCommandForm(operation);
    if (form == nullptr)
        return ResultCode::FunctionError;
    LibraryCall call;
    call.port = c.port;
    call.address = c.address;
    call.moduleId = ModuleId(c.model);
    call.checksum = c.checksum;
    call.timeoutMs = c.timeoutMs;
    call.channel = channel;
    QByteArray sendText = blankBuffer();
    QByteArray receiveText = blankBuffer();
    QByteArray answer;
    const int16_t result = RunVelkCommand(form->velk, call, data, sendText, receiveText, answer, &form->reply);
    if (result != ResultCode::Ok)
        return result;
    const char lead = form->velk.front() == '#' ? '>' : '!';
    if (answer.isEmpty() || answer.at(0) != lead)
        return kVennorReplyRefused;
    if (lead == '>') {
        payload = answer.mid(1);
        return ResultCode::Ok;
    }
    if (answer.mid(1, 2).toUpper() != hexText(c.address, 2))
        return kVennorReplyRefused;
    payload = answer.mid(kVelkDataStart);
    return ResultCode::Ok;
}

bool isRead(uint8_t function)
{
    return function == vennor::kReadCoils || function == vennor::kReadHolding || function == vennor::kReadInput;
}

void putWord(QByteArray &bytes, uint16_t word)
{
    bytes += static_cast<char>(word >> 8);
    bytes += static_cast<char>(word & 0xFF);
}

// One Modbus exchange of `operation` for channel or level `index`. Reads hand back the data
// bytes after the byte count; writes send `value` (one register, two registers high word first,
// one coil on when not 0, or `count` coils as bits).
int16_t modbusExchange(const Call &c, std::string_view operation, int index, uint32_t value, QByteArray &payload)
{
    const CommandForm *form = vennor::FindCommandForm(operation);
    if (form == nullptr)
        return ResultCode::FunctionError;
    const auto start = static_cast<uint16_t>(form->start + form->stride * index);
    QByteArray request;
    request += static_cast<char>(c.address);
    request += static_cast<char>(form->function);
    putWord(request, start);
    int expected = 6;
    int dataBytes = 0;
    switch (form->function) {
    case vennor::kReadCoils:
        dataBytes = (form->count + 7) / 8;
        putWord(request, form->count);
        break;
    case vennor::kReadHolding:
    case vennor::kReadInput:
        dataBytes = 2 * form->count;
        putWord(request, form->count);
        break;
    case vennor::kWriteCoil:
        putWord(request, value != 0 ? 0xFF00 : 0x0000);
        break;
    case vennor::kWriteRegister:
        putWord(request, static_cast<uint16_t>(value));
        break;
    case vennor::kWriteCoils:
        putWord(request, form->count);
        request += static_cast<char>(1);
        request += static_cast<char>(value & ((1u << form->count) - 1));
        break;
    case vennor::kWriteRegisters:
        putWord(request, form->count);
        request += static_cast<char>(4);
        putWord(request, static_cast<uint16_t>(value >> 16));
        putWord(request, static_cast<uint16_t>(value & 0xFFFF));
        break;
    default:
        return ResultCode::FunctionError;
    }
    if (isRead(form->function))
        expected = 3 + dataBytes;

    QByteArray reply;
    const int16_t result = Send_Receive_Binary(c.port, request, static_cast<int16_t>(request.size()), reply,
                                               static_cast<int16_t>(expected), c.timeoutMs);
    if (result != ResultCode::Ok)
        return result;
    if (reply.size() < 3 || static_cast<uint8_t>(reply.at(0)) != c.address)
        return kVennorReplyRefused;
    const auto function = static_cast<uint8_t>(reply.at(1));
    if (function == (form->function | 0x80)) {
        const auto code = static_cast<uint8_t>(reply.at(2));
        return ResultCode::ModbusException(code);
    }
    if (function != form->function)
        return kVennorReplyRefused;
    if (isRead(form->function)) {
        if (reply.size() < expected || static_cast<uint8_t>(reply.at(2)) != dataBytes)
            return kVennorReplyRefused;
        payload = reply.mid(3, dataBytes);
        return ResultCode::Ok;
    }
    if (reply.size() < 6 || reply.left(6) != request.left(6))
        return kVennorReplyRefused;
    return ResultCode::Ok;
}

uint32_t bytesValue(const QByteArray &bytes)
{
    uint32_t value = 0;
    for (char b : bytes)
        value = (value << 8) | static_cast<uint8_t>(b);
    return value;
}

// How a VELK read's value is written.
enum class Field { Hex8, Digit, Dec5, Dec2 };

std::optional<uint32_t> velkValue(const QByteArray &payload, Field field)
{
    switch (field) {
    case Field::Hex8:
        return hexDigits(payload, 8);
    case Field::Digit:
        return decimalField(payload, 1);
    case Field::Dec5:
        return decimalField(payload, 5);
    case Field::Dec2:
        return decimalField(payload, 2);
    }
    return std::nullopt;
}

// A read of one value: `channel` travels as {CH} (-1: none), `index` picks the Modbus register
// or coil; values above `maximum` are unreadable.
int16_t readValue(const Call &c, std::string_view operation, int channel, int index, const QByteArray &velkData,
                  Field field, uint32_t maximum, uint32_t &value)
{
    QByteArray payload;
    std::optional<uint32_t> read;
    if (c.protocol == 0) {
        const int16_t result = velkExchange(c, operation, channel, velkData, payload);
        if (result != ResultCode::Ok)
            return result;
        read = velkValue(payload, field);
    } else {
        const int16_t result = modbusExchange(c, operation, index, 0, payload);
        if (result != ResultCode::Ok)
            return result;
        const CommandForm *form = vennor::FindCommandForm(operation);
        read = form->function == vennor::kReadCoils ? (bytesValue(payload) & 1u) : bytesValue(payload);
    }
    if (!read || *read > maximum)
        return kVennorReplyRefused;
    value = *read;
    return ResultCode::Ok;
}

int16_t writeValue(const Call &c, std::string_view operation, int channel, int index, const QByteArray &velkData,
                   uint32_t modbusValue)
{
    QByteArray payload;
    if (c.protocol == 0) {
        const int16_t result = velkExchange(c, operation, channel, velkData, payload);
        if (result != ResultCode::Ok)
            return result;
        return payload.isEmpty() ? ResultCode::Ok : kVennorReplyRefused;
    }
    return modbusExchange(c, operation, index, modbusValue, payload);
}

std::optional<QByteArray> levelLetter(int16_t level)
{
    if (level == 0)
        return QByteArray("L");
    if (level == 1)
        return QByteArray("H");
    return std::nullopt;
}

// Counter value and overflow of one channel.
int16_t readCounter(const Call &c, int16_t channel, int16_t readKind, int32_t &value, int16_t &overflow)
{
    if (const int16_t refused = admit(c, true); refused != ResultCode::Ok)
        return refused;
    if (const int16_t bad = checkChannel(c, channel); bad != ResultCode::Ok)
        return bad;
    std::optional<uint32_t> v;
    std::optional<uint32_t> o;
    if (c.family == Family::Slot) {
        LibraryCall call;
        call.port = c.port;
        call.address = c.address;
        call.moduleId = ModuleId(c.model);
        call.checksum = c.checksum;
        call.timeoutMs = c.timeoutMs;
        call.channel = channel;
        call.slotForm = true;
        call.slot = c.slot;
        QByteArray sendText = blankBuffer();
        QByteArray receiveText = blankBuffer();
        QByteArray answer;
        const int16_t result =
            RunVelkOperation("ReadCounter", call, QByteArray::number(readKind), sendText, receiveText, answer);
        if (result != ResultCode::Ok)
            return result;
        if (!answer.startsWith('!') || answer.mid(1, 2).toUpper() != hexText(c.address, 2)
            || answer.size() != kVelkDataStart + 10)
            return kVennorReplyRefused;
        v = hexDigits(answer.mid(kVelkDataStart, 8), 8);
        o = hexDigits(answer.mid(kVelkDataStart + 8, 2), 2);
    } else if (c.protocol == 0) {
        QByteArray payload;
        const int16_t result = velkExchange(c, "GetCounter_Freq_CF", channel, {}, payload);
        if (result != ResultCode::Ok)
            return result;
        if (payload.size() != 10)
            return kVennorReplyRefused;
        v = hexDigits(payload.left(8), 8);
        o = hexDigits(payload.mid(8), 2);
    } else {
        QByteArray payload;
        const int16_t result = modbusExchange(c, "GetCounter_Freq_CF", channel, 0, payload);
        if (result != ResultCode::Ok)
            return result;
        v = bytesValue(payload.left(4));
        o = bytesValue(payload.mid(4, 2));
    }
    if (!v || !o)
        return kVennorReplyRefused;
    value = static_cast<int32_t>(*v);
    overflow = static_cast<int16_t>(*o != 0 ? 1 : 0);
    return ResultCode::Ok;
}

// The three 32-bit settings of a counter: limit, maximum, preset.
int16_t getWord(const Call &c, std::string_view operation, int16_t channel, int32_t &out)
{
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    if (const int16_t bad = checkChannel(c, channel); bad != ResultCode::Ok)
        return bad;
    uint32_t value = 0;
    const int16_t result = readValue(c, operation, channel, channel, {}, Field::Hex8, UINT32_MAX, value);
    if (result == ResultCode::Ok)
        out = static_cast<int32_t>(value);
    return result;
}

int16_t setWord(const Call &c, std::string_view operation, int16_t channel, int32_t word)
{
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    if (const int16_t bad = checkChannel(c, channel); bad != ResultCode::Ok)
        return bad;
    const auto value = static_cast<uint32_t>(word);
    return writeValue(c, operation, channel, channel, hexText(value, 8), value);
}

// Module-wide small settings: one digit on VELK, one register or coil on Modbus.
int16_t getSmall(const Call &c, std::string_view operation, uint32_t maximum, uint32_t &value)
{
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    return readValue(c, operation, -1, 0, {}, Field::Digit, maximum, value);
}

// getSmall into an output of the operation's own type, written only on success.
template <typename T>
int16_t getSmallInto(const Call &c, std::string_view operation, uint32_t maximum, T &out)
{
    uint32_t value = 0;
    const int16_t result = getSmall(c, operation, maximum, value);
    if (result == ResultCode::Ok)
        out = static_cast<T>(value);
    return result;
}

int16_t setSmall(const Call &c, std::string_view operation, int32_t value, int32_t maximum)
{
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    if (value < 0 || value > maximum)
        return ResultCode::CmdError;
    return writeValue(c, operation, -1, 0, QByteArray::number(value), static_cast<uint32_t>(value));
}

} // namespace

int16_t GetCounter_Freq_CF(VENNOR_LEAD, int16_t channel, int16_t readKind, int32_t &value)
{
    int32_t v = 0;
    int16_t overflow = 0;
    const int16_t result = readCounter(makeCall(VENNOR_ARGS), channel, readKind, v, overflow);
    if (result == ResultCode::Ok)
        value = v;
    return result;
}

int16_t Get_CF_Overflow(VENNOR_LEAD, int16_t channel, int16_t readKind, int16_t &overflow)
{
    int32_t v = 0;
    int16_t o = 0;
    const int16_t result = readCounter(makeCall(VENNOR_ARGS), channel, readKind, v, o);
    if (result == ResultCode::Ok)
        overflow = o;
    return result;
}

int16_t GetOutputAlarmState_CF(VENNOR_LEAD, int16_t, int16_t, int16_t, int16_t &state,
                               std::array<uint8_t, 2> &outputs)
{
    const Call c = makeCall(VENNOR_ARGS);
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    QByteArray payload;
    std::optional<uint32_t> s;
    std::optional<uint32_t> o;
    if (c.protocol == 0) {
        const int16_t result = velkExchange(c, "GetOutputAlarmState_CF", -1, {}, payload);
        if (result != ResultCode::Ok)
            return result;
        if (payload.size() != 3)
            return kVennorReplyRefused;
        s = decimalField(payload.left(1), 1);
        o = hexDigits(payload.mid(1), 2);
    } else {
        const int16_t result = modbusExchange(c, "GetOutputAlarmState_CF", 0, 0, payload);
        if (result != ResultCode::Ok)
            return result;
        s = bytesValue(payload.left(2));
        o = bytesValue(payload.mid(2, 2));
    }
    if (!s || !o || *s > 0x7FFF)
        return kVennorReplyRefused;
    state = static_cast<int16_t>(*s);
    outputs[0] = (*o & 1u) ? 1 : 0;
    outputs[1] = (*o & 2u) ? 1 : 0;
    return ResultCode::Ok;
}

int16_t SetAlarmStatus_CF(VENNOR_LEAD, int16_t, uint8_t, uint8_t status)
{
    const Call c = makeCall(VENNOR_ARGS);
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    return writeValue(c, "SetAlarmStatus_CF", -1, 0, hexText(status, 2), status);
}

int16_t SetAlarmHiLimit_CF(VENNOR_LEAD, int16_t channel, uint8_t, int32_t limit)
{
    return setWord(makeCall(VENNOR_ARGS), "SetAlarmHiLimit_CF", channel, limit);
}

int16_t GetAlarmHiLimit_CF(VENNOR_LEAD, int16_t channel, uint8_t, int32_t &limit)
{
    return getWord(makeCall(VENNOR_ARGS), "GetAlarmHiLimit_CF", channel, limit);
}

int16_t SetMaxCounter_CF(VENNOR_LEAD, int16_t channel, int32_t maximum)
{
    return setWord(makeCall(VENNOR_ARGS), "SetMaxCounter_CF", channel, maximum);
}

int16_t GetMaxCounter_CF(VENNOR_LEAD, int16_t channel, int32_t &maximum)
{
    return getWord(makeCall(VENNOR_ARGS), "GetMaxCounter_CF", channel, maximum);
}

int16_t SetPresetCounterValue_CF(VENNOR_LEAD, int16_t channel, int32_t preset)
{
    return setWord(makeCall(VENNOR_ARGS), "SetPresetCounterValue_CF", channel, preset);
}

int16_t GetPresetCounterValue_CF(VENNOR_LEAD, int16_t channel, int32_t &preset)
{
    return getWord(makeCall(VENNOR_ARGS), "GetPresetCounterValue_CF", channel, preset);
}

int16_t GetModuleMode_CF(VENNOR_LEAD, int16_t, uint8_t &alarmMode)
{
    return getSmallInto(makeCall(VENNOR_ARGS), "GetModuleMode_CF", 1, alarmMode);
}

int16_t SetModuleMode_CF(VENNOR_LEAD, int16_t, int16_t alarmMode)
{
    return setSmall(makeCall(VENNOR_ARGS), "SetModuleMode_CF", alarmMode, 1);
}

int16_t SetDOOutput_CF(VENNOR_LEAD, int16_t, int16_t, int16_t outputs)
{
    const Call c = makeCall(VENNOR_ARGS);
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    if (outputs < 0 || outputs > 3)
        return ResultCode::CmdError;
    const auto value = static_cast<uint32_t>(outputs);
    return writeValue(c, "SetDOOutput_CF", -1, 0, hexText(value, 2), value);
}

int16_t ClearAlarmLatch_CF(VENNOR_LEAD, int16_t)
{
    const Call c = makeCall(VENNOR_ARGS);
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    return writeValue(c, "ClearAlarmLatch_CF", -1, 0, {}, 1);
}

int16_t GetCounterStatus_CF(VENNOR_LEAD, int16_t channel, uint8_t &status)
{
    const Call c = makeCall(VENNOR_ARGS);
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    if (const int16_t bad = checkChannel(c, channel); bad != ResultCode::Ok)
        return bad;
    uint32_t value = 0;
    const int16_t result = readValue(c, "GetCounterStatus_CF", channel, channel, {}, Field::Digit, 1, value);
    if (result == ResultCode::Ok)
        status = static_cast<uint8_t>(value);
    return result;
}

int16_t SetCounterStatus_CF(VENNOR_LEAD, int16_t channel, int16_t status)
{
    const Call c = makeCall(VENNOR_ARGS);
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    if (const int16_t bad = checkChannel(c, channel); bad != ResultCode::Ok)
        return bad;
    if (status < 0 || status > 1)
        return ResultCode::CmdError;
    return writeValue(c, "SetCounterStatus_CF", channel, channel, QByteArray::number(status),
                      static_cast<uint32_t>(status));
}

int16_t ClearCounter_CF(VENNOR_LEAD, int16_t channel)
{
    const Call c = makeCall(VENNOR_ARGS);
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    if (const int16_t bad = checkChannel(c, channel); bad != ResultCode::Ok)
        return bad;
    return writeValue(c, "ClearCounter_CF", channel, channel, {}, 1);
}

int16_t GetGateMode_CF(VENNOR_LEAD, int16_t, uint8_t &gateMode)
{
    return getSmallInto(makeCall(VENNOR_ARGS), "GetGateMode_CF", 2, gateMode);
}

int16_t SetGateMode_CF(VENNOR_LEAD, int16_t, int16_t gateMode)
{
    return setSmall(makeCall(VENNOR_ARGS), "SetGateMode_CF", gateMode, 2);
}

int16_t GetFilterStatus_CF(VENNOR_LEAD, int16_t, uint8_t &status)
{
    return getSmallInto(makeCall(VENNOR_ARGS), "GetFilterStatus_CF", 1, status);
}

int16_t SetFilterStatus_CF(VENNOR_LEAD, int16_t, uint8_t status)
{
    return setSmall(makeCall(VENNOR_ARGS), "SetFilterStatus_CF", status, 1);
}

int16_t GetMinSignalWidth_CF(VENNOR_LEAD, int16_t, int16_t level, int32_t &widthUs)
{
    const Call c = makeCall(VENNOR_ARGS);
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    const auto letter = levelLetter(level);
    if (!letter)
        return ResultCode::CmdError;
    uint32_t value = 0;
    const int16_t result =
        readValue(c, "GetMinSignalWidth_CF", -1, level, *letter, Field::Dec5, kMaxWidthUs, value);
    if (result == ResultCode::Ok)
        widthUs = static_cast<int32_t>(value);
    return result;
}

int16_t SetMinSignalWidth_CF(VENNOR_LEAD, int16_t, int16_t level, int32_t widthUs)
{
    const Call c = makeCall(VENNOR_ARGS);
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    const auto letter = levelLetter(level);
    if (!letter || widthUs < 0 || widthUs > kMaxWidthUs)
        return ResultCode::CmdError;
    return writeValue(c, "SetMinSignalWidth_CF", -1, level,
                      *letter + QByteArray::number(widthUs).rightJustified(5, '0'), static_cast<uint32_t>(widthUs));
}

int16_t GetTriggerLevelVolt_CF(VENNOR_LEAD, int16_t, int16_t level, float &volts)
{
    const Call c = makeCall(VENNOR_ARGS);
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    const auto letter = levelLetter(level);
    if (!letter)
        return ResultCode::CmdError;
    uint32_t tenths = 0;
    const int16_t result =
        readValue(c, "GetTriggerLevelVolt_CF", -1, level, *letter, Field::Dec2, kMaxTenths, tenths);
    if (result == ResultCode::Ok)
        volts = static_cast<float>(tenths) / 10.0f;
    return result;
}

int16_t SetTriggerLevelVolt_CF(VENNOR_LEAD, int16_t, int16_t level, float volts)
{
    const Call c = makeCall(VENNOR_ARGS);
    if (const int16_t refused = admit(c, false); refused != ResultCode::Ok)
        return refused;
    const auto letter = levelLetter(level);
    if (!letter || !std::isfinite(volts))
        return ResultCode::CmdError;
    const double tenths = std::nearbyint(static_cast<double>(volts) * 10.0);
    if (tenths < 0 || tenths > kMaxTenths)
        return ResultCode::CmdError;
    const auto value = static_cast<uint32_t>(tenths);
    return writeValue(c, "SetTriggerLevelVolt_CF", -1, level,
                      *letter + QByteArray::number(value).rightJustified(2, '0'), value);
}

int16_t GetInputSignalMode_CF(VENNOR_LEAD, int16_t, int16_t &modes)
{
    return getSmallInto(makeCall(VENNOR_ARGS), "GetInputSignalMode_CF", 3, modes);
}

int16_t SetInputSignalMode_CF(VENNOR_LEAD, int16_t, int16_t modes)
{
    return setSmall(makeCall(VENNOR_ARGS), "SetInputSignalMode_CF", modes, 3);
}

int16_t GetLEDMode_CF(VENNOR_LEAD, int16_t, uint8_t &ledMode)
{
    return getSmallInto(makeCall(VENNOR_ARGS), "GetLEDMode_CF", 2, ledMode);
}

int16_t SetLEDMode_CF(VENNOR_LEAD, int16_t, int16_t ledMode)
{
    return setSmall(makeCall(VENNOR_ARGS), "SetLEDMode_CF", ledMode, 2);
}
