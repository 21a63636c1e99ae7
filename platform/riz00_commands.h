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
#pragma once

#include <span>
#include <string_view>

struct VelkCommandForm {
    std::string_view operation;   // the library operation's name, e.g. "AnalogIn_PK"
    std::string_view form;        // the command form, e.g. "#{AA}{CH}"
};

// Every operation's form.
std::span<const VelkCommandForm> VelkCommandForms();
// The form of an operation; nullptr when the table has none.
const VelkCommandForm *FindVelkCommandForm(std::string_view operation);
