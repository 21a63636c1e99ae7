// Model names in the Modbus name answer.
//
// A module answers the Modbus name query (function 0x46, sub-function 0x00) with its model
// number in reply bytes 3 to 5, two decimal digits per byte. Read back as hexadecimal digits
// (byte 3 left out when it is zero, else without its leading zero) this gives a number of up to
// six digits. A number of five or six digits begins with a family code; the last four digits
// are the model's own digits, with leading zeros:
//
//   code  family  model digits (at least)   example
//   11    QL      2                          110017 -> QL17
//   12    DX      2                          120059 -> DX59
//   13    PV      3                          130073 -> PV073
//   14    PW      2                          140073 -> PW73
//   15    FX      2                          150002 -> FX02
//
// A number of four digits or fewer, or one whose leading group has no entry, is not a family
// code: it stays as decoded (bytes 0x05 0x12 0x34 give 51234). The model's digits lose their
// leading zeros down to the family's minimum count, so 110123 gives QL123.
#pragma once

#include <QString>

// The model name of a decoded model number (the hexadecimal digits as the reply carries them),
// version letters not included; a number without a family entry comes back unchanged.
QString ModelNameFromModbusCode(const QString &decodedDigits);

// The decimal digits a module with this model name sends, the reverse of the table above
// (family letters, then the model's digits; letters after the digits are ignored). A name made
// of up to six digits is sent as it is. Empty when the name has no code.
QString ModbusCodeFromModelName(const QString &model);
