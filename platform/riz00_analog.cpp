/*
 * Implements the analog-module operations of the module-API library. Each public function pairs
 * its block type with a command form (plain for a WordBlock, _PVK or _PK for a DwordBlock) and
 * hands the block to a shared template. The template checks the block elements it needs and builds
 * the operation's parameter text. It runs one exchange through RunVelkOperation, cuts the answer
 * down to its data with payload(), then parses that data into the FloatBlock or back into block
 * elements. Errors found before the exchange return a result code with nothing sent, and data that
 * does not parse gives kLibraryReplyRefused.
 */
#include "platform/riz00_analog.h"

#include "platform/pord.h"
#include "platform/riz00_commands.h"
#include "platform/seams.h"

#include <QList>

#include <cmath>
#include <optional>
#include <string_view>

namespace {

// Plain runs on a WordBlock, Pvk and Pk on a DwordBlock. Only Pk sets the call's slot form, which
// adds "S" and the slot after the address in the command.
enum class Form { Plain, Pvk, Pk };
// Only Hex changes how analogIn reads the answer: Hex stores a four-digit hexadecimal word in
// element 7, while the other two parse a signed decimal into floats[0].
enum class Reading { Engineering, Fsr, Hex };

// The most readings an all-channel answer may hold, and the size of the word buffer analogInAll
// fills.
constexpr int kMaxChannels = 8;
constexpr qsizetype kMaxReadingLength = 10;   // a sign, digits and a point ("+12345.678")
constexpr int kHexReadingBase = 8;          // element 8 + i: hexadecimal reading of channel i
// Hexadecimal readings that mark a channel over or under range; rangeOfWord maps them to results
// 20 and 19.
constexpr uint16_t kOverRangeWord = 0x7FFF;
constexpr uint16_t kUnderRangeWord = 0x8000;
// Decimal readings with the same meaning, compared as whole texts, so "+9999.90" does not match.
constexpr std::string_view kOverRangeText = "+9999.9";
constexpr std::string_view kUnderRangeText = "-9999.9";
// Matched against block element 2 directly; a model with this ID gets a longer alarm-limit text in
// setAlarmLimit.
constexpr int32_t kThermistorModuleId = 0x79;
constexpr int kChannelSwitchElement = 8;    // plain one-channel read: non-zero switches channels
constexpr int kChannelSwitchSettleMs = 300; // after a channel selection, before the reading

// Input channels of the models the library knows, by form and module ID; a model not listed is
// checked by the module itself.
struct InputChannels {
    Form form;
    int32_t moduleId;
    int channels;
};
// Looked up by form and ID together, because one ID can have different counts per form: 0x61 has 1
// channel in the plain form and 4 in _PVK and _PK.
constexpr std::array<InputChannels, 22> kInputChannels{{
    {Form::Plain, 0x59, 1}, {Form::Plain, 0x48, 1}, {Form::Plain, 0x78, 1}, {Form::Plain, 0x23, 2},
    {Form::Plain, 0x61, 1}, {Form::Plain, 0x62, 3}, {Form::Plain, 0x70, 8}, {Form::Plain, 0x72, 6},
    {Form::Plain, 0x73, 8}, {Form::Plain, 0x79, 8}, {Form::Plain, 0x93, 8}, {Form::Pvk, 0x23, 2},
    {Form::Pvk, 0x61, 4},   {Form::Pvk, 0x70, 8},   {Form::Pvk, 0x72, 7},   {Form::Pvk, 0x73, 8},
    {Form::Pvk, 0x79, 8},   {Form::Pvk, 0x93, 8},   {Form::Pk, 0x73, 8},    {Form::Pk, 0x93, 8},
    {Form::Pk, 0x61, 4},    {Form::Pk, 0x62, 4},
}};

// The input channels of the call's model; nothing for a model the library does not list.
std::optional<int> modelChannels(Form form, const LibraryCall &call)
{
    // Linear scan; the first entry matching both form and ID wins.
    for (const InputChannels &entry : kInputChannels) {
        if (entry.form == form && entry.moduleId == call.moduleId)
            return entry.channels;
    }
    return std::nullopt;
}

// Only a listed model is checked here. For Plain 0x23 (two channels) channel 2 is beyond it and
// channel 1 is not; an unlisted ID never is, so its own module is left to refuse.
bool channelBeyondModel(Form form, const LibraryCall &call)
{
    const auto channels = modelChannels(form, call);
    return channels && call.channel >= *channels;
}

// An all-channel answer holds one reading per input channel of a listed model (1 to 8 for
// another): a reading more or less is a garbled answer, not channels read as 0.
bool readingCountFits(Form form, const LibraryCall &call, qsizetype count)
{
    // For Plain 0x73 exactly 8 readings pass; for an unlisted ID any count from 1 to 8 passes.
    const auto channels = modelChannels(form, call);
    return channels ? count == *channels : count >= 1 && count <= kMaxChannels;
}

// The plain form has no slot, so the form is not needed here.
LibraryCall callOf(const WordBlock &block, Form)
{
    return CallFromBlock(block);
}

LibraryCall callOf(const DwordBlock &block, Form form)
{
    // Only the _PK form reads element 7 as the slot.
    return CallFromBlock(block, form == Form::Pk);
}

template <typename Block>
void put(Block &block, int element, int32_t value)
{
    // The value is narrowed to the block's element type, so a WordBlock keeps only the low 16
    // bits.
    block[static_cast<std::size_t>(element)] = static_cast<typename Block::value_type>(value);
}

template <typename Block>
int32_t get(const Block &block, int element)
{
    // Widened to int32 so both block types are read the same way.
    return block[static_cast<std::size_t>(element)];
}

// The data of an answer: after ">" or after "!" and the address.
QByteArray payload(const QByteArray &answer)
{
    // An answer "!01" has an empty payload; ">+1.5" has the payload "+1.5".
    return answer.startsWith('>') ? answer.mid(1) : answer.mid(3);
}

// Signed decimal numbers written one after the other ("+1.0-2.5"); nothing when the text holds
// anything else or a number longer than a module writes.
std::optional<QList<QByteArray>> decimalTexts(const QByteArray &text)
{
    // Each number: a sign, one or more digits, then a point and any digits.
    const auto digitsFrom = [&text](qsizetype i) {
        while (i < text.size() && text.at(i) >= '0' && text.at(i) <= '9')
            ++i;
        return i;
    };
    QList<QByteArray> values;
    qsizetype i = 0;
    // Trace of "+1.0-2.5": '+' starts a number, its digits end at 2, and the point and its digit
    // end at 4, giving "+1.0". '-' then starts "-2.5" at 4, which ends at 8.
    while (i < text.size()) {
        const qsizetype start = i;
        if (text.at(i) != '+' && text.at(i) != '-')
            return std::nullopt;
        i = digitsFrom(i + 1);
        // A sign with no digit after it, as in "+.5", rejects the whole text.
        if (i == start + 1)
            return std::nullopt;
        if (i < text.size() && text.at(i) == '.')
            i = digitsFrom(i + 1);
        // Counted from the sign: "+12345.6789" is 11 characters and rejects the text.
        if (i - start > kMaxReadingLength)
            return std::nullopt;
        values << text.mid(start, i - start);
    }
    // An empty text gives nothing rather than an empty list.
    if (values.isEmpty())
        return std::nullopt;
    return values;
}

std::optional<uint16_t> hexWord(const QByteArray &text)
{
    // Takes exactly four characters, all of the kReplyHex set: "7FFF" gives 0x7FFF, while "7FF" or
    // "7FFFF" gives nothing.
    if (text.size() != 4 || !VelkTextIsOf(text, kReplyHex))
        return std::nullopt;
    return static_cast<uint16_t>(text.toUInt(nullptr, 16));
}

// The range result of one reading: 20 over range, 19 under range, else 0.
int16_t rangeOfText(const QByteArray &text)
{
    if (text == QByteArray(kOverRangeText.data(), kOverRangeText.size()))
        return ResultCode::OverRange;
    if (text == QByteArray(kUnderRangeText.data(), kUnderRangeText.size()))
        return ResultCode::UnderRange;
    return ResultCode::Ok;
}

int16_t rangeOfWord(uint16_t word)
{
    if (word == kOverRangeWord)
        return ResultCode::OverRange;
    if (word == kUnderRangeWord)
        return ResultCode::UnderRange;
    return ResultCode::Ok;
}

// Over range on any channel outranks under range.
int16_t worse(int16_t a, int16_t b)
{
    // worse(Under, Over) is Over; worse(Under, Ok) and worse(Ok, Under) are Under; worse(Ok, Ok)
    // is Ok.
    if (a == ResultCode::OverRange || b == ResultCode::OverRange)
        return ResultCode::OverRange;
    return a != ResultCode::Ok ? a : b;
}

// A value as it goes into a command; nothing for a value no module can take.
std::optional<QByteArray> valueText(float value)
{
    // NaN or an infinity gives nothing, and every caller then returns the command error before
    // sending.
    if (!std::isfinite(value))
        return std::nullopt;
    // Always a sign and four decimals: 2.5 gives "+2.5000" and -0.25 gives "-0.2500".
    return QString::asprintf("%+.4f", static_cast<double>(value)).toLatin1();
}

QByteArray hex2(int32_t value)
{
    // Only the low byte, in uppercase, padded to two digits: 10 gives "0A", while 0x1FF and -1
    // both give "FF".
    return QByteArray::number(value & 0xFF, 16).toUpper().rightJustified(2, '0');
}

// The low/high letter of element 5; nothing for any other value.
std::optional<QByteArray> limitSide(int32_t selector)
{
    if (selector == 0)
        return QByteArray("L");
    if (selector == 1)
        return QByteArray("H");
    return std::nullopt;
}

// One decimal digit as text, used for channel, output and mode fields.
std::optional<QByteArray> digit(int32_t value)
{
    if (value < 0 || value > 9)
        return std::nullopt;
    return QByteArray::number(value);
}

// Sends one operation of the block's call and hands back the data of its answer.
template <typename Block>
int16_t exchange(std::string_view operation, Block &block, Form form, const QByteArray &data, QByteArray &sendText,
                 QByteArray &receiveText, QByteArray &reply)
{
    QByteArray answer;
    const int16_t result = RunVelkOperation(operation, callOf(block, form), data, sendText, receiveText, answer);
    // On a failed exchange `reply` keeps what it held; every caller returns that failure before
    // reading it.
    if (result == ResultCode::Ok)
        reply = payload(answer);
    return result;
}

// ---- Analog input ----------------------------------------------------------------------------

template <typename Block>
int16_t analogIn(Block &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText, Form form,
                 Reading reading)
{
    // Checked before anything is sent, so a channel beyond a listed model costs no exchange.
    if (channelBeyondModel(form, callOf(block, form)))
        return ResultCode::ChannelError;
    QByteArray data;
    int16_t result = ResultCode::Ok;
    // Only the plain form honours element 8; the _PVK and _PK forms always use their one-channel
    // command.
    if (form == Form::Plain && get(block, kChannelSwitchElement) != 0) {
        // Two channels by switching: the module reads only its selected channel, so select it,
        // let the module settle, then read that channel with the all-channel command.
        result = exchange("SelectChannel", block, form, {}, sendText, receiveText, data);
        if (result != ResultCode::Ok)
            return result;
        SleepMs(kChannelSwitchSettleMs);
        data.clear();
        // This answer goes through the same one-reading parse below as the one-channel command's
        // answer.
        result = exchange("AnalogInAll", block, form, {}, sendText, receiveText, data);
    } else {
        // _PK has a form of its own, while Plain and _PVK share "AnalogIn".
        result = exchange(form == Form::Pk ? "AnalogIn_PK" : "AnalogIn", block, form, {}, sendText, receiveText, data);
    }
    if (result != ResultCode::Ok)
        return result;
    if (reading == Reading::Hex) {
        const auto word = hexWord(data);
        if (!word)
            return kLibraryReplyRefused;
        // Stored before the range check, so an over-range word still lands in element 7 as 0x7FFF,
        // and 0x8000 lands as -32768.
        put(block, 7, static_cast<int16_t>(*word));
        return rangeOfWord(*word);
    }
    const auto value = SignedDecimalValue(data);
    if (!value)
        return kLibraryReplyRefused;
    // As with the hex word, the value is stored even when it is the over- or under-range text.
    floats[0] = *value;
    return rangeOfText(data);
}

template <typename Block>
int16_t analogInAll(Block &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText, Form form)
{
    QByteArray data;
    const int16_t result = exchange("AnalogInAll", block, form, {}, sendText, receiveText, data);
    if (result != ResultCode::Ok)
        return result;
    int16_t range = ResultCode::Ok;
    // The first character chooses the format: a sign means decimal readings, anything else means
    // four-digit hexadecimal words.
    if (data.startsWith('+') || data.startsWith('-')) {
        const auto texts = decimalTexts(data);
        // Every number is validated and counted before any float is written, so a refused answer
        // leaves floats as they were.
        if (!texts || !readingCountFits(form, callOf(block, form), texts->size()))
            return kLibraryReplyRefused;
        for (qsizetype i = 0; i < texts->size(); ++i) {
            // Reading i goes to floats[i]; elements beyond the count keep their values.
            floats[static_cast<std::size_t>(i)] = texts->at(i).toFloat();
            range = worse(range, rangeOfText(texts->at(i)));
        }
        return range;
    }
    // An empty answer gives count 0 and is refused; "7FFF0010" gives count 2.
    const qsizetype count = data.size() / 4;
    if (!readingCountFits(form, callOf(block, form), count) || data.size() % 4 != 0)
        return kLibraryReplyRefused;
    // All words are parsed into this buffer first, so one bad word leaves elements 8 onward of the
    // block untouched.
    std::array<uint16_t, kMaxChannels> words{};
    for (qsizetype i = 0; i < count; ++i) {
        const auto word = hexWord(data.mid(i * 4, 4));
        if (!word)
            return kLibraryReplyRefused;
        words[static_cast<std::size_t>(i)] = *word;
    }
    for (qsizetype i = 0; i < count; ++i) {
        const uint16_t word = words[static_cast<std::size_t>(i)];
        // For "7FFF0010", element 8 gets 0x7FFF and element 9 gets 0x0010, and the result is over
        // range.
        put(block, kHexReadingBase + static_cast<int>(i), static_cast<int16_t>(word));
        range = worse(range, rangeOfWord(word));
    }
    return range;
}

// ---- Digital outputs, alarms, event counter, linear mapping ------------------------------------

template <typename Block>
int16_t pairOut(Block &block, QByteArray &sendText, QByteArray &receiveText, Form form)
{
    // Element 7 picks the pair (0 or 1), and the low two bits of element 5 follow as two hex
    // digits: pair 1 with element 5 = 6 sends "102".
    const int32_t pair = get(block, 7);
    if (pair != 0 && pair != 1)
        return ResultCode::CmdError;
    QByteArray data;
    return exchange("DigitalOut_QL23", block, form, QByteArray::number(pair) + hex2(get(block, 5) & 0x03), sendText,
                    receiveText, data);
}

template <typename Block>
int16_t readAlarmState(Block &block, QByteArray &sendText, QByteArray &receiveText, Form form)
{
    QByteArray data;
    const int16_t result = exchange("ReadOutputAlarmState", block, form, {}, sendText, receiveText, data);
    if (result != ResultCode::Ok)
        return result;
    // The alarm mode (one digit), the output word (two hexadecimal digits), two more.
    if (data.size() != 5 || !VelkTextIsOf(data.first(1), kReplyDigits) || !VelkTextIsOf(data.sliced(1), kReplyHex))
        return kLibraryReplyRefused;
    // For "10F00", element 7 gets 1 and element 8 gets 0x0F; the last two characters are checked
    // as hexadecimal but not stored.
    put(block, 7, data.at(0) - '0');
    put(block, 8, data.mid(1, 2).toInt(nullptr, 16));
    return ResultCode::Ok;
}

template <typename Block>
int16_t readAlarmLimit(Block &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText, Form form)
{
    // Element 5 must be 0 (L) or 1 (H), and that letter is the operation's data.
    const auto side = limitSide(get(block, 5));
    if (!side)
        return ResultCode::CmdError;
    QByteArray data;
    const int16_t result = exchange("ReadAlarmLimitValue", block, form, *side, sendText, receiveText, data);
    if (result != ResultCode::Ok)
        return result;
    const auto value = SignedDecimalValue(data);
    if (!value)
        return kLibraryReplyRefused;
    // No range check here: the limit is returned as read.
    floats[0] = *value;
    return ResultCode::Ok;
}

template <typename Block>
int16_t setAlarmLimit(Block &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText, Form form)
{
    const int32_t selector = get(block, 5);
    const auto value = valueText(floats[0]);
    // The selector and the value are both checked before the thermistor fields, and nothing is
    // sent on any of these errors.
    if ((selector != 0 && selector != 1) || !value)
        return ResultCode::CmdError;
    QByteArray text = (selector == 1 ? "HI" : "LO") + *value;
    // For ID 0x79 the text also carries element 8 after C, element 7 after T as two hex digits,
    // element 9 after O and element 10 after M. With selector 1, value 25.0 and elements 8=3,
    // 7=0x10, 9=1, 10=0, the text is "HI+25.0000C3T10O1M0".
    if (get(block, 2) == kThermistorModuleId) {
        const auto channel = digit(get(block, 8));
        if (!channel)
            return ResultCode::ChannelError;
        // An element 9 or 10 outside 0..9 (100 included) gives the command error, not the channel
        // error.
        const auto output = digit(get(block, 9));
        const auto mode = digit(get(block, 10));
        if (!output || !mode)
            return ResultCode::CmdError;
        text += "C" + *channel + "T" + hex2(get(block, 7)) + "O" + *output + "M" + *mode;
    }
    QByteArray data;
    return exchange("SetAlarmLimitValue", block, form, text, sendText, receiveText, data);
}

template <typename Block>
int16_t enableAlarm(Block &block, QByteArray &sendText, QByteArray &receiveText, Form form)
{
    const int32_t mode = get(block, 5);
    if (mode != 0 && mode != 1)
        return ResultCode::CmdError;
    QByteArray data;
    // Element 5 of 0 sends "M" and 1 sends "L"; any other value is refused before sending.
    return exchange("EnableAlarm", block, form, mode == 0 ? "M" : "L", sendText, receiveText, data);
}

// DisableAlarm and ClearLatchAlarm: the side of element 5 and the channel of element 7.
template <typename Block>
int16_t alarmOfChannel(std::string_view operation, Block &block, QByteArray &sendText, QByteArray &receiveText,
                       Form form)
{
    const auto side = limitSide(get(block, 5));
    if (!side)
        return ResultCode::CmdError;
    const auto channel = digit(get(block, 7));
    if (!channel)
        return ResultCode::ChannelError;
    QByteArray data;
    // Side letter, then channel digit: element 5 = 1 and element 7 = 3 send "H3".
    return exchange(operation, block, form, *side + *channel, sendText, receiveText, data);
}

template <typename Block>
int16_t readEventCounter(Block &block, QByteArray &sendText, QByteArray &receiveText, Form form)
{
    QByteArray data;
    const int16_t result = exchange("ReadEventCounter", block, form, {}, sendText, receiveText, data);
    if (result != ResultCode::Ok)
        return result;
    // Accepts one to five decimal digits no larger than 65535; "65536" and an empty answer are
    // refused.
    if (data.isEmpty() || data.size() > 5 || !VelkTextIsOf(data, kReplyDigits) || data.toUInt() > 0xFFFF)
        return kLibraryReplyRefused;
    put(block, 7, static_cast<int32_t>(data.toUInt()));   // WordParams keeps the 16-bit pattern
    return ResultCode::Ok;
}

template <typename Block>
int16_t simple(std::string_view operation, Block &block, QByteArray &sendText, QByteArray &receiveText, Form form)
{
    QByteArray data;
    // Only the result counts; the answer's data is dropped.
    return exchange(operation, block, form, {}, sendText, receiveText, data);
}

template <typename Block>
int16_t readPair(std::string_view operation, Block &block, FloatBlock &floats, QByteArray &sendText,
                 QByteArray &receiveText, Form form)
{
    QByteArray data;
    const int16_t result = exchange(operation, block, form, {}, sendText, receiveText, data);
    if (result != ResultCode::Ok)
        return result;
    const auto texts = decimalTexts(data);
    // Exactly two numbers are accepted, the first going to floats[0] and the second to floats[1]:
    // "+0.0+10.0" gives 0 and 10.
    if (!texts || texts->size() != 2)
        return kLibraryReplyRefused;
    floats[0] = texts->at(0).toFloat();
    floats[1] = texts->at(1).toFloat();
    return ResultCode::Ok;
}

template <typename Block>
int16_t setupMapping(Block &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText, Form form)
{
    // Element 7 as two hex digits, then floats 0 to 3 in order: element 7 = 1 with 0, 10, 0, 100
    // sends "01+0.0000+10.0000+0.0000+100.0000".
    QByteArray text = hex2(get(block, 7));
    for (std::size_t i = 0; i < 4; ++i) {
        const auto value = valueText(floats[i]);
        // A non-finite value in any of the four stops the call before anything is sent.
        if (!value)
            return ResultCode::CmdError;
        text += *value;
    }
    QByteArray data;
    return exchange("SetupLinearMapping", block, form, text, sendText, receiveText, data);
}

// ---- Analog output ---------------------------------------------------------------------------------

template <typename Block>
int16_t analogOut(Block &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText, Form form)
{
    // floats[0] is the value written; only its finiteness is checked here.
    const auto value = valueText(floats[0]);
    if (!value)
        return ResultCode::CmdError;
    QByteArray data;
    return exchange("AnalogOut", block, form, *value, sendText, receiveText, data);
}

template <typename Block>
int16_t analogOutReadBack(Block &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText, Form form)
{
    QByteArray data;
    const int16_t result = exchange("AnalogOutReadBack", block, form, {}, sendText, receiveText, data);
    if (result != ResultCode::Ok)
        return result;
    // Read back into floats[0] with no range check.
    const auto value = SignedDecimalValue(data);
    if (!value)
        return kLibraryReplyRefused;
    floats[0] = *value;
    return ResultCode::Ok;
}

} // namespace

// ---- Public operations -------------------------------------------------------------------------

int16_t AnalogIn(WordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    // Each public operation pairs a block type with a form. The plain ones take a WordBlock and
    // the _PVK and _PK ones a DwordBlock, and those whose FloatBlock goes unnamed never touch it.
    return analogIn(b, f, s, r, Form::Plain, Reading::Engineering);
}
// The Fsr variants take the same command and parsing path as the engineering reading.
int16_t AnalogInFsr(WordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogIn(b, f, s, r, Form::Plain, Reading::Fsr);
}
int16_t AnalogInHex(WordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogIn(b, f, s, r, Form::Plain, Reading::Hex);
}
int16_t AnalogIn_PVK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogIn(b, f, s, r, Form::Pvk, Reading::Engineering);
}
int16_t AnalogInFsr_PVK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogIn(b, f, s, r, Form::Pvk, Reading::Fsr);
}
int16_t AnalogInHex_PVK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogIn(b, f, s, r, Form::Pvk, Reading::Hex);
}
int16_t AnalogIn_PK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogIn(b, f, s, r, Form::Pk, Reading::Engineering);
}
int16_t AnalogInFsr_PK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogIn(b, f, s, r, Form::Pk, Reading::Fsr);
}
int16_t AnalogInHex_PK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogIn(b, f, s, r, Form::Pk, Reading::Hex);
}

// The decimal answer fills floats[i] for reading i, while the hexadecimal answer fills block
// elements 8 onward.
int16_t AnalogInAll(WordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogInAll(b, f, s, r, Form::Plain);
}
int16_t AnalogInAll_PVK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogInAll(b, f, s, r, Form::Pvk);
}
int16_t AnalogInAll_PK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogInAll(b, f, s, r, Form::Pk);
}

int16_t DigitalOut_QL23(WordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return pairOut(b, s, r, Form::Plain);
}
// Sends the same command as the QL23 operation; only the block type and form differ.
int16_t DigitalOut_PV023(DwordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return pairOut(b, s, r, Form::Pvk);
}

int16_t ReadOutputAlarmState(WordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return readAlarmState(b, s, r, Form::Plain);
}
int16_t ReadOutputAlarmState_PVK(DwordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return readAlarmState(b, s, r, Form::Pvk);
}

int16_t ReadAlarmLimitValue(WordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return readAlarmLimit(b, f, s, r, Form::Plain);
}
int16_t ReadAlarmLimitValue_PVK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return readAlarmLimit(b, f, s, r, Form::Pvk);
}
int16_t SetAlarmLimitValue(WordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return setAlarmLimit(b, f, s, r, Form::Plain);
}
int16_t SetAlarmLimitValue_PVK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return setAlarmLimit(b, f, s, r, Form::Pvk);
}

int16_t EnableAlarm(WordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return enableAlarm(b, s, r, Form::Plain);
}
int16_t EnableAlarm_PVK(DwordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return enableAlarm(b, s, r, Form::Pvk);
}
int16_t DisableAlarm(WordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return alarmOfChannel("DisableAlarm", b, s, r, Form::Plain);
}
int16_t DisableAlarm_PVK(DwordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return alarmOfChannel("DisableAlarm", b, s, r, Form::Pvk);
}
int16_t ClearLatchAlarm(WordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return alarmOfChannel("ClearLatchAlarm", b, s, r, Form::Plain);
}
int16_t ClearLatchAlarm_PVK(DwordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return alarmOfChannel("ClearLatchAlarm", b, s, r, Form::Pvk);
}

// The count goes to element 7 of the block.
int16_t ReadEventCounter(WordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return readEventCounter(b, s, r, Form::Plain);
}
int16_t ReadEventCounter_PVK(DwordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return readEventCounter(b, s, r, Form::Pvk);
}
int16_t ClearEventCounter(WordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return simple("ClearEventCounter", b, s, r, Form::Plain);
}
int16_t ClearEventCounter_PVK(DwordBlock &b, FloatBlock &, QByteArray &s, QByteArray &r)
{
    return simple("ClearEventCounter", b, s, r, Form::Pvk);
}

// Linear-mapping reads return their two values in floats[0] and floats[1].
int16_t ReadSourceValueOfLM(WordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return readPair("ReadSourceValueOfLM", b, f, s, r, Form::Plain);
}
int16_t ReadSourceValueOfLM_PVK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return readPair("ReadSourceValueOfLM", b, f, s, r, Form::Pvk);
}
int16_t ReadTargetValueOfLM(WordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return readPair("ReadTargetValueOfLM", b, f, s, r, Form::Plain);
}
int16_t ReadTargetValueOfLM_PVK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return readPair("ReadTargetValueOfLM", b, f, s, r, Form::Pvk);
}
int16_t SetupLinearMapping(WordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return setupMapping(b, f, s, r, Form::Plain);
}
int16_t SetupLinearMapping_PVK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return setupMapping(b, f, s, r, Form::Pvk);
}

// Writes floats[0]; AnalogOutReadBack below returns the value in floats[0].
int16_t AnalogOut(WordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogOut(b, f, s, r, Form::Plain);
}
int16_t AnalogOut_PVK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogOut(b, f, s, r, Form::Pvk);
}
int16_t AnalogOutReadBack(WordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogOutReadBack(b, f, s, r, Form::Plain);
}
int16_t AnalogOutReadBack_PVK(DwordBlock &b, FloatBlock &f, QByteArray &s, QByteArray &r)
{
    return analogOutReadBack(b, f, s, r, Form::Pvk);
}
