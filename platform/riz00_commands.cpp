#include "platform/riz00_commands.h"

#include "platform/pord.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace {
// The longest reading a module writes: a sign, digits and a point ("+12345.678").
constexpr int kMaxReadingLength = 10;
// A reading is a signed decimal number or four hexadecimal digits.
constexpr std::string_view kReplyReading = "0123456789ABCDEFabcdef+-.";

// One line per operation; see the header for the form fields.
const std::vector<VelkCommandForm> kForms = {
    // Digital I/O (the _PVK and _PK operations share these forms; {AA} adds the slot).
    // Status: outputs then inputs, eight hexadecimal digits each.
    {"DigitalIn", "@{AA}", {'!', true, kReplyHex, 16, 16}},
    {"DigitalOutReadBack", "@{AA}", {'!', true, kReplyHex, 16, 16}},
    {"DigitalOut", "@{AA}{DATA}", kReplyAccepted},
    {"DigitalInCounterRead", "#{AA}{DATA}", {'!', true, kReplyHex, 8, 8}},
    {"ClearDigitalInCounter", "${AA}C{DATA}", kReplyDone},
    {"DigitalInLatch", "${AA}L{DATA}", {'!', true, kReplyHex, 8, 8}},
    {"ClearDigitalInLatch", "${AA}C", kReplyDone},
    // Counters of the slot counter/frequency module (always the slot form): value and overflow.
    {"ReadCounter", "${AA}C{CH}R{DATA}", {'!', true, kReplyHex, 10, 10}},
    {"ReadUpDownDirPulse", "${AA}C{CH}P{DATA}", {'!', true, kReplyHex, 10, 10}},
    // Fieldbus controller: four channel counts; eight output then eight input groups of four
    // digits; the on-line mask.
    {"GetChCount_KL", "${AA}KC", {'!', true, kReplyHex, 8, 8}},
    {"DigitalIOReadBackAll_KL", "@{AA}K", {'!', true, kReplyHex, 64, 64}},
    {"DigitalOnLineStatus_KL", "${AA}KO{DATA}", {'!', true, kReplyHex, 2, 2}},
    {"DigitalOutGroup_KL", "@{AA}K{DATA}", kReplyAccepted},
    // Analog input (AnalogInFsr and AnalogInHex send AnalogIn's command; _PVK takes the plain forms):
    // one reading, a signed decimal number or four hexadecimal digits; the all-channel read gives
    // one reading per channel of the model, which the operation counts.
    {"AnalogIn", "#{AA}{CH}", {'>', false, kReplyReading, 2, kMaxReadingLength}},
    {"AnalogIn_PK", "#{AA}C{CH}", {'>', false, kReplyReading, 2, kMaxReadingLength}},
    {"AnalogInAll", "#{AA}", {'>', false, kReplyReading, 2, 8 * kMaxReadingLength}},
    {"SelectChannel", "${AA}3{CH}", kReplyDone},   // the two-channel model's channel selection
    // Digital outputs, alarms, event counter and linear mapping of the analog-input models.
    {"DigitalOut_QL23", "@{AA}DO{DATA}", kReplyDone},
    // Alarm state (one digit), outputs and inputs (two hexadecimal digits each).
    {"ReadOutputAlarmState", "@{AA}DI", {'!', true, kReplyHex, 5, 5}},
    {"EnableAlarm", "@{AA}EA{DATA}", kReplyDone},
    {"DisableAlarm", "@{AA}DA{DATA}", kReplyDone},
    {"ClearLatchAlarm", "@{AA}CA{DATA}", kReplyDone},
    {"SetAlarmLimitValue", "@{AA}{DATA}", kReplyDone},
    {"ReadAlarmLimitValue", "@{AA}R{DATA}", {'!', true, kReplyDecimal, 2, kMaxReadingLength}},
    {"ReadEventCounter", "@{AA}RE", {'!', true, kReplyDigits, 1, 5}},
    {"ClearEventCounter", "@{AA}CE", kReplyDone},
    {"ReadSourceValueOfLM", "@{AA}RS", {'!', true, kReplyDecimal, 4, 2 * kMaxReadingLength}},
    {"ReadTargetValueOfLM", "@{AA}RT", {'!', true, kReplyDecimal, 4, 2 * kMaxReadingLength}},
    {"SetupLinearMapping", "@{AA}SM{DATA}", kReplyDone},
    {"ReadLinearMappingStatus", "@{AA}A", {'!', true, kReplyHex, 1, 2}},
    {"ReadLinearMappingStatus_QL78", "${AA}A", {'!', true, kReplyHex, 1, 2}},   // the model that takes the "$" form
    // Analog output of the analog-input models (the forms of the analog-output modules).
    {"AnalogOut", "#{AA}{CH}{DATA}", kReplyAccepted},
    {"AnalogOutReadBack", "${AA}6{CH}", {'!', true, kReplyDecimal, 2, kMaxReadingLength}},
    // Analog output and alarms of slot modules (always the slot form; {DATA} starts with the
    // alarm side H or L where the operation has one, see platform/riz00_slot.h).
    {"AnalogOut_PK", "#{AA}C{CH}{DATA}", kReplyAccepted},
    {"AnalogOutReadBack_PK", "${AA}C{CH}8", {'!', true, kReplyDecimal, 2, kMaxReadingLength}},
    {"ReadStartUpValue_PK", "${AA}C{CH}7", {'!', true, kReplyDecimal, 2, kMaxReadingLength}},
    {"SetStartUpValue_PK", "${AA}C{CH}4", kReplyDone},
    {"ReadAlarmMode_PK", "${AA}C{CH}R{DATA}M", {'!', true, kReplyDigits, 1, 1}},
    {"SetAlarmMode_PK", "${AA}C{CH}S{DATA}", kReplyDone},
    {"ReadAlarmLimitValue_PK", "${AA}C{CH}R{DATA}V", {'!', true, kReplyDecimal, 2, kMaxReadingLength}},
    {"SetAlarmLimitValue_PK", "${AA}C{CH}S{DATA}", kReplyDone},
    {"SetAlarmConnect_PK", "${AA}C{CH}S{DATA}", kReplyDone},
    {"ClearLatchAlarm_PK", "${AA}C{CH}C{DATA}", kReplyDone},
    {"ReadAlarmStatus_PK", "${AA}C{CH}RS", {'!', true, kReplyDigits, 2, 2}},
};

// The replies of the commands the service routines, the description readers and the panels send
// themselves, by name. Data are counted after "!" and the address (or after ">").
const std::vector<NamedVelkReplyForm> kReplies = {
    // Any setting or clear, and any output command.
    {"Done", kReplyDone},
    {"Accepted", kReplyAccepted},
    // Identification: the model name; the firmware version ("A3.05", characters 4 to 8, the first
    // character not examined); the protocol choice and protocol digits (characters 4 and 5, each
    // read as a number: a non-digit, or a missing fifth character, reads as 0).
    {"ModuleName", {'!', true, kReplyText, 1, 16}},
    {"Firmware", {'!', true, kReplyText, 1, 5, '>', 0, ReplyBound(8)}},
    {"Protocol", {'!', true, kReplyText, 1, 2, '\0', 0, ReplyBound(5)}},
    // Configuration "$AA2": type code, baud code and configuration byte.
    {"Config", {'!', true, kReplyHex, 6, 6}},
    // A type code, a status or a flag byte: two hexadecimal digits; one digit.
    {"HexByte", {'!', true, kReplyHex, 2, 2}},
    {"HexDigit", {'!', true, kReplyHex, 1, 1}},
    {"Digit", {'!', true, kReplyDigits, 1, 1}},
    // Two bytes (power-on and safe values, output masks, mode and format, range and slew, a
    // slot module's type code and configuration), four hexadecimal digits; a 16-bit word alike.
    {"HexWord", {'!', true, kReplyHex, 4, 4}},
    {"HexLong", {'!', true, kReplyHex, 8, 8}},
    // A slot module's configuration "$AASiB": its type code, then (through the unit) its
    // configuration byte; an empty type code is an empty slot's answer.
    {"SlotConfig", {'!', true, kReplyHex, 0, 4, '\0', 0, ReplyBound(7)}},
    // The minimum signal width of a slot counter's input filter, microseconds.
    {"FilterWidth", {'!', true, kReplyDigits, 5, 5}},
    // The input range of a channel: "C", the channel, "R", the type code.
    {"ChannelRange", {'!', true, kReplyText, 5, 5}},
    // A channel alarm of the thermistor module: limit (6), ",", type, ",", output.
    {"ChannelAlarm", {'!', true, kReplyText, 10, 10}},
    // Cold-junction offset: a sign and four hexadecimal digits (the routine reads a character
    // other than a sign as no offset); the cold-junction temperature: characters 2 to 8, a signed
    // decimal number, after ">" or "!" (the first character is not examined; no address).
    {"CjcOffset", {'!', true, kReplyText, 5, 5}},
    {"CjcTemperature", {'>', false, kReplyDecimal, 2, 7, '!', 0, ReplyBound(8)}},
    // Description reads: the alarm state (the mode digit at character 4, the only one read; the
    // output and input bytes of the analog-input models or the output byte of the counters may
    // follow); a controller unit's slot codes, two or three characters a slot, and its slot type
    // digits.
    {"AlarmState", {'!', true, kReplyText, 1, 1, '\0', 0, ReplyBound(8)}},
    {"SlotCodes", {'!', true, kReplyText, 2, 8}},
    {"SlotCodes3", {'!', true, kReplyText, 3, 24}},
    {"SlotTypes", {'>', false, kReplyHex, 1, 8}},
    // A controller unit's front: the state of its four keys, one digit each.
    {"UnitKeys", {'!', true, kReplyDigits, 4, 4}},
    // The watchdog/hardware-monitor board: a byte (a PWM value, an EEPROM byte) and its output
    // and input bytes after "!" alone; its watchdog state (the armed character, not read, and
    // four hexadecimal digits of time-out); its eleven sensor bytes, comma-separated.
    {"BoardByte", {'!', false, kReplyHex, 2, 2}},
    {"BoardStatus", {'!', false, kReplyHex, 4, 4}},
    {"BoardWatchdog", {'!', true, kReplyHex, 5, 5, '\0', 1, ReplyBound(8)}},
    {"BoardSensors", {'!', true, "0123456789ABCDEFabcdef,", 32, 32}},
    // A slot module's channel "$AASiCjB", two bytes at most: the analog-input module's type
    // code (the first character not examined); the analog-output module's type code and slew
    // byte (the first character not examined); the counter's mode byte and data-format code.
    {"SlotChannelRange", {'!', true, kReplyHex, 2, 2, '>', 0, ReplyBound(7)}},
    {"SlotOutputRange", {'!', true, kReplyHex, 4, 4, '>', 0, ReplyBound(7)}},
    {"SlotCounterMode", {'!', true, kReplyHex, 4, 4, '\0', 0, ReplyBound(7)}},
};
} // namespace

std::span<const VelkCommandForm> VelkCommandForms()
{
    return kForms;
}

const VelkCommandForm *FindVelkCommandForm(std::string_view operation)
{
    for (const VelkCommandForm &entry : kForms) {
        if (entry.operation == operation)
            return &entry;
    }
    return nullptr;
}

bool VelkAnswerIsClean(const QByteArray &answer)
{
    return std::none_of(answer.begin(), answer.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

bool VelkTextIsOf(QByteArrayView text, std::string_view chars)
{
    return std::all_of(text.begin(), text.end(), [chars](char c) { return chars.find(c) != std::string_view::npos; });
}

bool VelkReplyLeadFits(char lead, const VelkReplyForm &form)
{
    return lead == form.lead || (form.otherLead != '\0' && lead == form.otherLead);
}

bool VelkReplyFits(const QByteArray &answer, const VelkReplyForm &form)
{
    if (!VelkAnswerIsClean(answer) || answer.isEmpty() || !VelkReplyLeadFits(answer.at(0), form))
        return false;
    qsizetype start = 1;
    if (form.address) {
        const QByteArray address = answer.mid(1, 2);
        if (address.size() != 2 || !VelkTextIsOf(address, kReplyHex))
            return false;
        start = 3;
    }
    const auto printable = [](QByteArrayView text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x7F; });
    };
    const QByteArrayView data = QByteArrayView(answer).sliced(start);
    if (data.size() < form.minData)
        return false;
    // What follows the read characters: nothing, or printable characters up to the form's bound.
    if (data.size() > form.maxData) {
        if (form.bound <= 0 || answer.size() > std::min(form.bound, kReplyLengthLimit)
            || !printable(data.sliced(form.maxData)))
            return false;
    }
    const QByteArrayView skipped = data.first(std::min<qsizetype>(form.skipData, data.size()));
    const QByteArrayView read = data.sliced(skipped.size()).first(std::min<qsizetype>(
        std::max(0, form.maxData - form.skipData), data.size() - skipped.size()));
    if (!printable(skipped))
        return false;
    return form.chars.empty() ? printable(read) : VelkTextIsOf(read, form.chars);
}

bool VelkReplyFromAnotherAddress(const QByteArray &command, const QByteArray &answer, const VelkReplyForm &form)
{
    // The transaction compares the address of every reply but those whose command some module
    // answers without one ("$AA6" of the watchdog board, the cold-junction temperature); where
    // the form says this reply carries it, it is compared here.
    if (!form.address || answer.size() < 3 || (answer.at(0) != '!' && answer.at(0) != '?')
        || VelkReplyAddressRule(command) != ReplyAddress::None)
        return false;
    return answer.mid(1, 2).toUpper() != command.mid(1, 2).toUpper();
}

std::span<const NamedVelkReplyForm> VelkReplyForms()
{
    return kReplies;
}

const VelkReplyForm *FindVelkReplyForm(std::string_view name)
{
    for (const NamedVelkReplyForm &entry : kReplies) {
        if (entry.name == name)
            return &entry.reply;
    }
    return nullptr;
}

bool VelkAnswerIsRefusal(const QByteArray &answer)
{
    static constexpr VelkReplyForm refusal{'?', false, kReplyHex, 0, 2};
    return VelkReplyFits(answer, refusal) && answer.size() != 2;
}

bool VelkAnswerFitsNamedForm(const QByteArray &answer, std::string_view name)
{
    if (VelkAnswerIsRefusal(answer))
        return true;
    if (name.empty())
        return VelkAnswerIsClean(answer);
    const VelkReplyForm *form = FindVelkReplyForm(name);
    Q_ASSERT_X(form != nullptr, "VelkAnswerFitsNamedForm", "a reply form missing from the table");
    return form != nullptr ? VelkReplyFits(answer, *form) : VelkAnswerIsClean(answer);
}

std::optional<float> SignedDecimalValue(const QByteArray &text)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const qsizetype n = text.size();
    if (n < 2 || (text[0] != '+' && text[0] != '-'))
        return std::nullopt;
    qsizetype i = 1;   // past the sign
    while (i < n && digit(text[i]))
        ++i;
    if (i == 1)
        return std::nullopt;   // no digit before the point
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && digit(text[i]))
            ++i;
    }
    if (i != n)
        return std::nullopt;
    return text.toFloat();
}
