// The VELK command form of each module-API operation. Every library operation that talks to a
// module sends exactly one VELK command built from its form here (RunVelkOperation in
// platform/riz00.h), and the simulator answers the same forms.
//
// A form is the command text without checksum and CR: literal characters with fields in braces.
//   {AA}    the address (block element 1) as two uppercase hexadecimal digits; in the slot form
//           (_PK operations) followed by "S" and the slot (element 7) in decimal
//   {CH}    the channel (element 5) as one decimal digit; a channel outside 0..9 is refused
//           with the channel error before anything is sent
//   {DATA}  the operation's own parameter text, handed to RunVelkOperation by the operation
// Example: {"AnalogIn", "#{AA}{CH}"} sends "#012" for channel 2 at address 01, and "#01S32" in the
// slot form for slot 3.
//
// Entries are added by the operations that use them, one line each, grouped by area. The plain,
// _PVK and _PK forms of an operation are separate entries when their commands differ; a _PK entry
// may share its plain entry's form, the slot being added by {AA}.
//
// Beside each command stands the form of its reply, and a second table names the reply forms of
// the commands the service routines, the description readers and the panels send themselves, so
// that one place says what every VELK answer looks like. An answer that does not fit its form is
// garbled: it is read as no answer, whatever its lead character.
#pragma once

#include <QByteArray>
#include <optional>
#include <span>
#include <string_view>

// A reply (the answer without checksum characters and CR): the lead character, for most "!"
// answers the two address digits of the module asked, then the data: from minData to maxData
// characters, each one of `chars` (empty: any printable character, blank included). A control
// character anywhere (LF, NUL, ESC, ...) makes any answer garbled.
//
// Where a routine reads only some places of its answer, the form says what it does not read:
//   otherLead  a second lead character the routine takes, where it does not examine the first
//              character ('\0': none). A refusal ("?") is never one.
//   skipData   data characters before the read ones that the routine does not read: any
//              printable character (counted in minData and maxData).
//   bound      when above 0, characters the routine does not read may follow the data: any
//              printable ones, the whole answer at most `bound` characters (the longest answer of
//              the command's family plus kReplySlack, see ReplyBound()).
struct VelkReplyForm {
    char lead = '!';
    bool address = true;
    std::string_view chars;
    int minData = 0;
    int maxData = 0;
    char otherLead = '\0';
    int skipData = 0;
    int bound = 0;
};

// What may follow the longest answer of a family, and the bound no answer passes.
inline constexpr int kReplySlack = 8;
inline constexpr int kReplyLengthLimit = 255;
// The bound of a form whose family answers at most `longest` characters.
constexpr int ReplyBound(int longest)
{
    return longest + kReplySlack < kReplyLengthLimit ? longest + kReplySlack : kReplyLengthLimit;
}

inline constexpr std::string_view kReplyHex = "0123456789ABCDEFabcdef";
inline constexpr std::string_view kReplyDigits = "0123456789";
// Signed decimal numbers ("+04.000", "-9999.9"), one after another where the form holds several.
inline constexpr std::string_view kReplyDecimal = "0123456789+-.";
inline constexpr std::string_view kReplySignedHex = "0123456789ABCDEFabcdef+-";
// Any printable text.
inline constexpr std::string_view kReplyText = "";

// "!" and the address, nothing more: the answer of a setting or a clear.
inline constexpr VelkReplyForm kReplyDone{'!', true, kReplyHex, 0, 0};
// ">" alone: an output command accepted.
inline constexpr VelkReplyForm kReplyAccepted{'>', false, kReplyHex, 0, 0};

struct VelkCommandForm {
    std::string_view operation;   // the library operation's name, e.g. "AnalogIn_PK"
    std::string_view form;        // the command form, e.g. "#{AA}{CH}"
    VelkReplyForm reply;          // what its answer looks like
};

// Every operation's form.
std::span<const VelkCommandForm> VelkCommandForms();
// The form of an operation; nullptr when the table has none.
const VelkCommandForm *FindVelkCommandForm(std::string_view operation);

// True when every character of `text` is one of `chars` (an empty text included).
bool VelkTextIsOf(QByteArrayView text, std::string_view chars);
// True when the answer holds no control character.
bool VelkAnswerIsClean(const QByteArray &answer);
// True when the answer fits the form (and holds no control character).
bool VelkReplyFits(const QByteArray &answer, const VelkReplyForm &form);
// True when `lead` is a lead character the form takes.
bool VelkReplyLeadFits(char lead, const VelkReplyForm &form);
// True when the answer to `command` (bare text) names another module where its form carries the
// address: a reply led by "!" or "?" whose characters 2-3 are not the command's, to a command
// whose address the transaction leaves unchecked (VelkReplyAddressRule in platform/pord.h: the
// watchdog board answers "$AA6" without its address, other modules with it). The exchange then
// gives the transaction's result for another module's reply, TimeOut (15).
bool VelkReplyFromAnotherAddress(const QByteArray &command, const QByteArray &answer, const VelkReplyForm &form);

// The reply form of a command the services, the description readers or the panels send
// themselves, by its name in the table (e.g. "ModuleName"); nullptr when the table has none.
const VelkReplyForm *FindVelkReplyForm(std::string_view name);
struct NamedVelkReplyForm {
    std::string_view name;
    VelkReplyForm reply;
};
std::span<const NamedVelkReplyForm> VelkReplyForms();
// True for a refusal: "?" alone or with the two address digits.
bool VelkAnswerIsRefusal(const QByteArray &answer);
// True when the answer fits the named form, or is a refusal (which its routine reads by its lead
// character); with no name, when it holds no control character.
bool VelkAnswerFitsNamedForm(const QByteArray &answer, std::string_view name);

// One signed decimal number as modules write it ("+01.2500", "-5", "+3."): a sign, at least one
// digit, then at most one point and more digits; nothing when the text holds anything else.
std::optional<float> SignedDecimalValue(const QByteArray &text);
