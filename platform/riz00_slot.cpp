/*
 * Implements analog output and alarm operations for slot modules, all through exchange().
 * exchange() always uses the slot form of the call, reports the call to an optional observer
 * first, and checks the answer's lead character and echoed address before handing back the data.
 * Side-dependent operations take the high or low alarm from element 8 and reject any other value
 * with CmdError before anything is sent. Float values travel in FloatParams element 0 as signed
 * text with four decimals.
 */
#include "platform/riz00_slot.h"

#include "platform/pord.h"
#include "platform/riz00_commands.h"

#include <cmath>
#include <optional>

namespace {

constexpr int kDataStart = 3;            // "!" and the address
constexpr int32_t kNoOutputSlot = 100;   // element 9: the alarm drives no output
constexpr int32_t kMaxOutputSlot = 7;
constexpr int32_t kMaxOutputChannel = 15;
constexpr int32_t kMaxAlarmMode = 2;

// Element 8 picks the alarm side: 1 is high and 0 is low. Any other value yields nothing, and
// callers turn that into CmdError.
std::optional<QByteArray> side(const DwordBlock &block)
{
    if (block[8] == 1)
        return QByteArray("H");
    if (block[8] == 0)
        return QByteArray("L");
    return std::nullopt;
}

std::optional<QByteArray> valueText(float value)
{
    // NaN and infinities are rejected so that no non-numeric text reaches the module.
    if (!std::isfinite(value))
        return std::nullopt;
    // Always carries a sign and four decimals. For example, 2.5 gives "+2.5000" and -0.25 gives
    // "-0.2500".
    return QString::asprintf("%+.4f", static_cast<double>(value)).toLatin1();
}

SlotCallObserver &slotCallObserver()
{
    // A function-local static holds the single observer shared by every slot operation. It is
    // replaced through SetSlotCallObserver.
    static SlotCallObserver observer;
    return observer;
}

// Sends one operation of the block's call in the slot form. On 0, `data` holds the answer's
// data after ">" or after "!" and the address asked; an answer with another lead character or
// another address gives kLibraryReplyRefused.
int16_t exchange(std::string_view operation, const DwordBlock &block, const QByteArray &parameter, char lead,
                 QByteArray &sendText, QByteArray &receiveText, QByteArray &data)
{
    // The observer is called only when one is set. It sees the operation and block before the
    // exchange, including exchanges that later fail.
    if (slotCallObserver())
        slotCallObserver()(operation, block);
    const LibraryCall call = CallFromBlock(block, true);
    QByteArray answer;
    const int16_t result = RunVelkOperation(operation, call, parameter, sendText, receiveText, answer);
    if (result != ResultCode::Ok)
        return result;
    if (answer.isEmpty() || answer.at(0) != lead)
        return kLibraryReplyRefused;
    // Answers with ">" carry no address, so the address check is skipped.
    if (lead == '>') {
        data = answer.mid(1);
        return ResultCode::Ok;
    }
    // The expected address is two upper-case hex digits, for example "0A" for address 10. The
    // answer's digits are upper-cased before comparing, so "0a" also matches.
    const QByteArray address = QByteArray::number(call.address, 16).toUpper().rightJustified(2, '0');
    if (answer.mid(1, 2).toUpper() != address)
        return kLibraryReplyRefused;
    data = answer.mid(kDataStart);
    return ResultCode::Ok;
}

// A write that the module answers with "!AA" and nothing more.
int16_t write(std::string_view operation, const DwordBlock &block, const QByteArray &parameter, QByteArray &sendText,
              QByteArray &receiveText)
{
    QByteArray data;
    const int16_t result = exchange(operation, block, parameter, '!', sendText, receiveText, data);
    if (result != ResultCode::Ok)
        return result;
    // Any data after the address is treated as a refused reply.
    return data.isEmpty() ? ResultCode::Ok : kLibraryReplyRefused;
}

// A read of one decimal value into FloatParams 0.
int16_t readValue(std::string_view operation, const DwordBlock &block, const QByteArray &parameter,
                  FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText)
{
    QByteArray data;
    const int16_t result = exchange(operation, block, parameter, '!', sendText, receiveText, data);
    if (result != ResultCode::Ok)
        return result;
    const auto value = SignedDecimalValue(data);
    if (!value)
        return kLibraryReplyRefused;
    // Only element 0 of the FloatBlock changes, and only on success.
    floats[0] = *value;
    return ResultCode::Ok;
}

} // namespace

int16_t AnalogOut_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText)
{
    // An unsendable value is rejected before any exchange.
    const auto value = valueText(floats[0]);
    if (!value)
        return ResultCode::CmdError;
    QByteArray data;
    const int16_t result = exchange("AnalogOut_PK", block, *value, '>', sendText, receiveText, data);
    if (result != ResultCode::Ok)
        return result;
    return data.isEmpty() ? ResultCode::Ok : kLibraryReplyRefused;
}

int16_t AnalogOutReadBack_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText)
{
    return readValue("AnalogOutReadBack_PK", block, {}, floats, sendText, receiveText);
}

int16_t ReadStartUpValue_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText)
{
    return readValue("ReadStartUpValue_PK", block, {}, floats, sendText, receiveText);
}

int16_t SetStartUpValue_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return write("SetStartUpValue_PK", block, {}, sendText, receiveText);
}

int16_t ReadAlarmMode_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    const auto letter = side(block);
    if (!letter)
        return ResultCode::CmdError;
    QByteArray data;
    const int16_t result = exchange("ReadAlarmMode_PK", block, *letter, '!', sendText, receiveText, data);
    if (result != ResultCode::Ok)
        return result;
    if (data.size() != 1 || data.at(0) < '0' || data.at(0) > '0' + kMaxAlarmMode)
        return kLibraryReplyRefused;
    // A single digit in the range 0..2 is stored as the mode.
    block[9] = data.at(0) - '0';
    return ResultCode::Ok;
}

int16_t SetAlarmMode_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    const auto letter = side(block);
    if (!letter || block[9] < 0 || block[9] > kMaxAlarmMode)
        return ResultCode::CmdError;
    // Combines side, "M" and mode. For example, high side with mode 2 sends "HM2".
    return write("SetAlarmMode_PK", block, *letter + "M" + QByteArray::number(block[9]), sendText, receiveText);
}

int16_t ReadAlarmLimitValue_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText)
{
    const auto letter = side(block);
    if (!letter)
        return ResultCode::CmdError;
    return readValue("ReadAlarmLimitValue_PK", block, *letter, floats, sendText, receiveText);
}

int16_t SetAlarmLimitValue_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText)
{
    const auto letter = side(block);
    const auto value = valueText(floats[0]);
    if (!letter || !value)
        return ResultCode::CmdError;
    // For example, low side with value 1.5 sends "LV+1.5000".
    return write("SetAlarmLimitValue_PK", block, *letter + "V" + *value, sendText, receiveText);
}

int16_t SetAlarmConnect_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    const auto letter = side(block);
    if (!letter)
        return ResultCode::CmdError;
    QByteArray target;
    // Element 9 equal to 100 detaches the alarm from any output and sends "*".
    if (block[9] == kNoOutputSlot) {
        target = "*";
    } else {
        if (block[9] < 0 || block[9] > kMaxOutputSlot || block[10] < 0 || block[10] > kMaxOutputChannel)
            return ResultCode::CmdError;
        // The slot digit is followed by the channel as one hex digit. For example, slot 3 and
        // channel 12 give "3C", so the high side sends "HC3C".
        target = QByteArray::number(block[9]) + QByteArray::number(block[10], 16).toUpper();
    }
    return write("SetAlarmConnect_PK", block, *letter + "C" + target, sendText, receiveText);
}

int16_t ClearLatchAlarm_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    const auto letter = side(block);
    if (!letter)
        return ResultCode::CmdError;
    return write("ClearLatchAlarm_PK", block, *letter, sendText, receiveText);
}

int16_t ReadAlarmStatus_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    QByteArray data;
    const int16_t result = exchange("ReadAlarmStatus_PK", block, {}, '!', sendText, receiveText, data);
    if (result != ResultCode::Ok)
        return result;
    if (data.size() != 2 || data.at(0) < '0' || data.at(0) > '9' || data.at(1) < '0' || data.at(1) > '9')
        return kLibraryReplyRefused;
    // Both digits must be decimal. They overwrite elements 8 and 9, so element 8 no longer holds a
    // side after this read.
    block[8] = data.at(0) - '0';
    block[9] = data.at(1) - '0';
    return ResultCode::Ok;
}

// Replaces any earlier observer. Later exchanges call the new one.
void SetSlotCallObserver(SlotCallObserver observer) { slotCallObserver() = std::move(observer); }
