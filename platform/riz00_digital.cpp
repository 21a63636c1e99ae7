/*
 * Implements the digital I/O, DI counter, DI latch, slot counter and fieldbus controller
 * operations on top of RunVelkOperation. Each public block operation picks a Form and forwards to
 * a template helper. The helper builds the LibraryCall, sends one operation, decodes hexadecimal
 * fields of the answer after "!" and the two-character address, and writes into the block only
 * when the exchange and the decoding both succeed. The Form decides whether the call carries a
 * slot and which element receives counter and latch values. The fieldbus functions build their own
 * call with a fixed module ID and use their own send and receive buffers, so the caller never sees
 * those texts.
 */
#include "platform/riz00_digital.h"

#include "platform/pord.h"

#include <optional>

namespace {
constexpr int kStatusDigits = 8;        // each word of the digital status
constexpr int kDataStart = 3;           // data follow "!" and the address
// Upper bound of the DI counter channel, because the channel is sent as exactly two decimal
// digits.
constexpr int kMaxDiCounterChannel = 99;
// The fieldbus answers carry one word per group for each of these groups, and the online mask
// carries one bit per group.
constexpr int kFieldbusGroups = 8;
constexpr int kFieldbusWordDigits = 4;
// Highest group index accepted by DigitalOutGroup_KL. With eight groups this is 7.
constexpr int kMaxGroup = kFieldbusGroups - 1;
// The fieldbus operations take no parameter block; they carry the controller's own module ID.
constexpr int32_t kFieldbusModuleId = 0x39;

// Plain goes with word blocks, and Pvk and Pk go with dword blocks. Only Pk changes anything: it
// asks for the slot form of the call and moves counter and latch values from element 7 to element
// 8.
enum class Form { Plain, Pvk, Pk };

// Word blocks have no slot form, so the Form is ignored here.
LibraryCall callOf(const WordBlock &block, Form)
{
    return CallFromBlock(block);
}

LibraryCall callOf(const DwordBlock &block, Form form)
{
    // The slot flag is set only for Pk, the form whose element 7 holds the slot.
    return CallFromBlock(block, form == Form::Pk);
}

// `digits` hexadecimal digits of the answer from index `start`; nothing when any is missing.
std::optional<uint32_t> answerHex(const QByteArray &answer, int start, int digits)
{
    // mid() returns fewer bytes when the answer is short, so a truncated answer fails the size
    // check instead of reading past its end.
    const QByteArray field = answer.mid(start, digits);
    if (field.size() != digits)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : field) {
        int digit = -1;
        // Upper-case and lower-case hex digits are both accepted. Any other character leaves digit
        // at -1 and rejects the whole field.
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0)
            return std::nullopt;
        // Accumulates most significant digit first. For example, "0000FF00" gives 0xFF00. Eight
        // digits at most fit in uint32_t, so no overflow occurs.
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

// Runs one exchange and reads `digits` hexadecimal digits from data position `offset`.
int16_t readWord(std::string_view operation, const LibraryCall &call, const QByteArray &data, int offset,
                 QByteArray &sendText, QByteArray &receiveText, uint32_t &value)
{
    QByteArray answer;
    // sendText and receiveText are passed through so the caller can see the exchanged texts.
    // `value` is left untouched on every failure path.
    const int16_t result = RunVelkOperation(operation, call, data, sendText, receiveText, answer);
    if (result != ResultCode::Ok)
        return result;
    // The width is kStatusDigits whatever the operation. The answer must therefore hold at least
    // offset + 8 hex digits after the address. The status read with offset 8 needs 16 digits.
    const auto word = answerHex(answer, kDataStart + offset, kStatusDigits);
    if (!word)
        return kLibraryReplyRefused;
    value = *word;
    return ResultCode::Ok;
}

int16_t runOnly(std::string_view operation, const LibraryCall &call, const QByteArray &data, QByteArray &sendText,
                QByteArray &receiveText)
{
    QByteArray answer;
    // The answer is discarded. Only the result code of the exchange matters to the write and clear
    // operations.
    return RunVelkOperation(operation, call, data, sendText, receiveText, answer);
}

// Stores a word read from the module in a block element of the block's width.
void store(int16_t &element, uint32_t value)
{
    // Keeps the low 16 bits and reinterprets them as signed. For example, 0x0001ABCD becomes
    // 0xABCD, which is -21555.
    element = static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

void store(int32_t &element, uint32_t value)
{
    element = static_cast<int32_t>(value);
}

uint32_t wordToWrite(int16_t element)
{
    // Goes through uint16_t so that a negative word such as -1 is sent as 0xFFFF, not
    // sign-extended to 0xFFFFFFFF.
    return static_cast<uint16_t>(element);
}

uint32_t wordToWrite(int32_t element)
{
    return static_cast<uint32_t>(element);
}

QByteArray hexText(uint32_t value, int digits)
{
    // Upper-case hex, zero-padded on the left. For example, 255 with 8 digits gives "000000FF".
    // rightJustified does not truncate, so callers keep the value within `digits` digits.
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

// The element a counter or latch read leaves its value in: 8 in the slot form, 7 otherwise.
constexpr size_t valueElement(Form form)
{
    // In the Pk form element 7 holds the slot, so the value moves one element up to avoid
    // overwriting it.
    return form == Form::Pk ? 8 : 7;
}

// Digital status word: offset 0 the outputs, kStatusDigits the inputs.
template <typename Block>
int16_t statusWord(Block &block, Form form, int offset, QByteArray &sendText, QByteArray &receiveText,
                   std::string_view operation)
{
    uint32_t value = 0;
    // The status read sends no parameter. Both status operations answer with the output word then
    // the input word, and `offset` picks which one is kept.
    const int16_t result = readWord(operation, callOf(block, form), {}, offset, sendText, receiveText, value);
    if (result == ResultCode::Ok)
        store(block[5], value);
    return result;
}

template <typename Block>
int16_t writeOutputs(Block &block, Form form, QByteArray &sendText, QByteArray &receiveText)
{
    // Element 5 is sent as eight hex digits. For example, a word block holding -2 sends
    // "0000FFFE", and a dword block holding 0x10 sends "00000010".
    return runOnly("DigitalOut", callOf(block, form), hexText(wordToWrite(block[5]), kStatusDigits), sendText,
                   receiveText);
}

// The channel of a DI counter operation as its two decimal digits; nothing outside 0..99.
template <typename Block>
std::optional<QByteArray> counterChannel(const Block &block)
{
    // Reading through int covers both int16_t and int32_t elements.
    const int channel = block[5];
    if (channel < 0 || channel > kMaxDiCounterChannel)
        return std::nullopt;
    // Pads to two digits, so channel 5 is sent as "05".
    return QByteArray::number(channel).rightJustified(2, '0');
}

template <typename Block>
int16_t counterRead(Block &block, Form form, QByteArray &sendText, QByteArray &receiveText)
{
    const auto channel = counterChannel(block);
    if (!channel)
        return ResultCode::ChannelError;
    uint32_t value = 0;
    const int16_t result =
        readWord("DigitalInCounterRead", callOf(block, form), *channel, 0, sendText, receiveText, value);
    if (result == ResultCode::Ok)
        store(block[valueElement(form)], value);
    return result;
}

template <typename Block>
int16_t counterClear(Block &block, Form form, QByteArray &sendText, QByteArray &receiveText)
{
    const auto channel = counterChannel(block);
    if (!channel)
        return ResultCode::ChannelError;
    return runOnly("ClearDigitalInCounter", callOf(block, form), *channel, sendText, receiveText);
}

template <typename Block>
int16_t latchRead(Block &block, Form form, QByteArray &sendText, QByteArray &receiveText)
{
    uint32_t value = 0;
    // Any non-zero element 5 selects the high latch ("1"), and zero selects the low latch ("0").
    const QByteArray flag = block[5] != 0 ? "1" : "0";
    const int16_t result = readWord("DigitalInLatch", callOf(block, form), flag, 0, sendText, receiveText, value);
    if (result == ResultCode::Ok)
        store(block[valueElement(form)], value);
    return result;
}

template <typename Block>
int16_t latchClear(Block &block, Form form, QByteArray &sendText, QByteArray &receiveText)
{
    // Takes no parameter, so element 5 does not matter here.
    return runOnly("ClearDigitalInLatch", callOf(block, form), {}, sendText, receiveText);
}

// One counter of a slot counter module: the value and its overflow flag.
int16_t counterValue(std::string_view operation, DwordBlock &block, QByteArray &sendText, QByteArray &receiveText,
                     uint32_t &value, uint32_t &overflow)
{
    QByteArray answer;
    // Always uses the slot form. Element 8, the read selector, is sent in decimal.
    const int16_t result = RunVelkOperation(operation, CallFromBlock(block, true), QByteArray::number(block[8]),
                                            sendText, receiveText, answer);
    if (result != ResultCode::Ok)
        return result;
    // The value comes first, then the two-digit overflow flag at index 11. For example, "!01" +
    // "0000000A" + "01" gives value 10 and overflow 1.
    const auto v = answerHex(answer, kDataStart, kStatusDigits);
    const auto o = answerHex(answer, kDataStart + kStatusDigits, 2);
    if (!v || !o)
        return kLibraryReplyRefused;
    value = *v;
    overflow = *o;
    return ResultCode::Ok;
}

LibraryCall fieldbusCall(uint8_t port, uint8_t address, uint8_t checksum, int16_t timeoutMs)
{
    LibraryCall call;
    call.port = port;
    call.address = address;
    call.moduleId = kFieldbusModuleId;
    // Normalises any non-zero checksum argument to 1. For example, 5 becomes 1.
    call.checksum = checksum != 0 ? 1 : 0;
    call.timeoutMs = timeoutMs;
    return call;
}

// A fieldbus read: the answer once it holds `digits` hexadecimal digits of data.
int16_t fieldbusRead(std::string_view operation, const LibraryCall &call, const QByteArray &data, int digits,
                     QByteArray &answer)
{
    // Local buffers, because the fieldbus functions take no send or receive texts from their
    // caller.
    QByteArray sendText = blankBuffer();
    QByteArray receiveText = blankBuffer();
    const int16_t result = RunVelkOperation(operation, call, data, sendText, receiveText, answer);
    if (result != ResultCode::Ok)
        return result;
    // The whole data width is checked here. Callers can then dereference answerHex for any field
    // inside that width without a further check.
    if (!answerHex(answer, kDataStart, digits))
        return kLibraryReplyRefused;
    return ResultCode::Ok;
}
} // namespace

// ---- Digital status ----------------------------------------------------------------------
int16_t DigitalIn(WordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    // The input word is the second word of the status answer, hence the offset of kStatusDigits.
    return statusWord(block, Form::Plain, kStatusDigits, sendText, receiveText, "DigitalIn");
}

int16_t DigitalIn_PVK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return statusWord(block, Form::Pvk, kStatusDigits, sendText, receiveText, "DigitalIn");
}

int16_t DigitalIn_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return statusWord(block, Form::Pk, kStatusDigits, sendText, receiveText, "DigitalIn");
}

int16_t DigitalOutReadBack(WordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    // The output word is the first word of the status answer, hence the offset of 0.
    return statusWord(block, Form::Plain, 0, sendText, receiveText, "DigitalOutReadBack");
}

int16_t DigitalOutReadBack_PVK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return statusWord(block, Form::Pvk, 0, sendText, receiveText, "DigitalOutReadBack");
}

int16_t DigitalOutReadBack_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return statusWord(block, Form::Pk, 0, sendText, receiveText, "DigitalOutReadBack");
}

// ---- Outputs ---------------------------------------------------------------------------
int16_t DigitalOut(WordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    // Only element 5 of the block is used as data. The FloatBlock is unused by all digital
    // operations.
    return writeOutputs(block, Form::Plain, sendText, receiveText);
}

int16_t DigitalOut_PVK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return writeOutputs(block, Form::Pvk, sendText, receiveText);
}

int16_t DigitalOut_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return writeOutputs(block, Form::Pk, sendText, receiveText);
}

// ---- DI counters -------------------------------------------------------------------------
int16_t DigitalInCounterRead(WordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    // The result is written to element 7 for word blocks.
    return counterRead(block, Form::Plain, sendText, receiveText);
}

int16_t DigitalInCounterRead_PVK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return counterRead(block, Form::Pvk, sendText, receiveText);
}

int16_t DigitalInCounterRead_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return counterRead(block, Form::Pk, sendText, receiveText);
}

int16_t ClearDigitalInCounter(WordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return counterClear(block, Form::Plain, sendText, receiveText);
}

int16_t ClearDigitalInCounter_PVK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return counterClear(block, Form::Pvk, sendText, receiveText);
}

int16_t ClearDigitalInCounter_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return counterClear(block, Form::Pk, sendText, receiveText);
}

// ---- DI latches --------------------------------------------------------------------------
int16_t DigitalInLatch(WordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return latchRead(block, Form::Plain, sendText, receiveText);
}

int16_t DigitalInLatch_PVK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return latchRead(block, Form::Pvk, sendText, receiveText);
}

int16_t DigitalInLatch_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return latchRead(block, Form::Pk, sendText, receiveText);
}

int16_t ClearDigitalInLatch(WordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return latchClear(block, Form::Plain, sendText, receiveText);
}

int16_t ClearDigitalInLatch_PVK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return latchClear(block, Form::Pvk, sendText, receiveText);
}

int16_t ClearDigitalInLatch_PK(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    return latchClear(block, Form::Pk, sendText, receiveText);
}

// ---- Slot counters -----------------------------------------------------------------------
int16_t ReadCounter(DwordBlock &block, FloatBlock &, QByteArray &sendText, QByteArray &receiveText)
{
    uint32_t value = 0;
    uint32_t overflow = 0;
    const int16_t result = counterValue("ReadCounter", block, sendText, receiveText, value, overflow);
    if (result == ResultCode::Ok) {
        // The cast reinterprets the 32-bit pattern. For example, 0xFFFFFFFF is stored as -1, which
        // gives the signed value of the direction modes.
        block[9] = static_cast<int32_t>(value);
        block[10] = static_cast<int32_t>(overflow);
    }
    return result;
}

int16_t ReadUpDownDirPulse(DwordBlock &block, WordBlock &words, QByteArray &sendText, QByteArray &receiveText)
{
    uint32_t value = 0;
    uint32_t overflow = 0;
    const int16_t result = counterValue("ReadUpDownDirPulse", block, sendText, receiveText, value, overflow);
    if (result == ResultCode::Ok) {
        block[9] = static_cast<int32_t>(value);
        // Unlike ReadCounter, the overflow flag goes to the separate word block, and element 10 of
        // `block` is not touched.
        words[0] = static_cast<int16_t>(overflow);
    }
    return result;
}

// ---- Fieldbus controller -------------------------------------------------------------------
int16_t GetChCount_KL(uint8_t port, uint8_t address, uint8_t checksum, int16_t timeoutMs, int16_t &count1,
                      int16_t &count2, int16_t &count3, int16_t &count4)
{
    QByteArray answer;
    const int16_t result =
        fieldbusRead("GetChCount_KL", fieldbusCall(port, address, checksum, timeoutMs), {}, 8, answer);
    if (result != ResultCode::Ok)
        return result;
    int16_t *counts[] = {&count1, &count2, &count3, &count4};
    for (int i = 0; i < 4; ++i)
        *counts[i] = static_cast<int16_t>(*answerHex(answer, kDataStart + 2 * i, 2));
    return ResultCode::Ok;
}

int16_t DigitalIOReadBackAll_KL(uint8_t port, uint8_t address, uint8_t checksum, int16_t timeoutMs,
                                std::span<int32_t> doGroups, std::span<int32_t> diGroups)
{
    QByteArray answer;
    const int16_t result = fieldbusRead("DigitalIOReadBackAll_KL", fieldbusCall(port, address, checksum, timeoutMs),
                                        {}, 2 * kFieldbusGroups * kFieldbusWordDigits, answer);
    if (result != ResultCode::Ok)
        return result;
    // Index 35, the first DI word after the eight DO words.
    const int diStart = kDataStart + kFieldbusGroups * kFieldbusWordDigits;
    for (int g = 0; g < kFieldbusGroups; ++g) {
        const auto i = static_cast<size_t>(g);
        // Each span is filled only as far as its size allows, so a short span receives just its
        // leading groups. For example, group 2 reads DO from indices 11..14 and DI from 43..46.
        if (i < doGroups.size())
            doGroups[i] = static_cast<int32_t>(*answerHex(answer, kDataStart + g * kFieldbusWordDigits,
                                                           kFieldbusWordDigits));
        if (i < diGroups.size())
            diGroups[i] = static_cast<int32_t>(*answerHex(answer, diStart + g * kFieldbusWordDigits,
                                                           kFieldbusWordDigits));
    }
    return ResultCode::Ok;
}

int16_t DigitalOnLineStatus_KL(uint8_t port, uint8_t address, uint8_t checksum, int16_t timeoutMs,
                               int16_t selector, std::span<int16_t> online)
{
    QByteArray answer;
    const int16_t result = fieldbusRead("DigitalOnLineStatus_KL", fieldbusCall(port, address, checksum, timeoutMs),
                                        QByteArray::number(selector), 2, answer);
    if (result != ResultCode::Ok)
        return result;
    const uint32_t mask = *answerHex(answer, kDataStart, 2);
    for (size_t g = 0; g < online.size() && g < static_cast<size_t>(kFieldbusGroups); ++g)
        online[g] = static_cast<int16_t>((mask >> g) & 1U);
    return ResultCode::Ok;
}

int16_t DigitalOutGroup_KL(uint8_t port, uint8_t address, uint8_t checksum, int16_t timeoutMs, int16_t group,
                           int32_t value)
{
    // The group is checked before any exchange, so an invalid group sends nothing.
    if (group < 0 || group > kMaxGroup)
        return ResultCode::ChannelError;
    QByteArray sendText = blankBuffer();
    QByteArray receiveText = blankBuffer();
    const QByteArray data =
        QByteArray::number(group) + hexText(static_cast<uint32_t>(value) & 0xFFFF, kFieldbusWordDigits);
    return runOnly("DigitalOutGroup_KL", fieldbusCall(port, address, checksum, timeoutMs), data, sendText,
                   receiveText);
}
