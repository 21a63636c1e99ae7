// A number the user types into a box whose value goes to a module (an address, an EEPROM
// address or byte, a limit, a time-out, an offset, ...), read one way in every window.
//
//   TypedNumber("  2.6 ")     2.6      the whole text, blanks around it aside, is an optional
//   TypedNumber("+5")         5        sign, digits and an optional decimal fraction (".5" and
//   TypedNumber(".5")         0.5      "7." are numbers too)
//   TypedNumber("12abc")      nothing  anything more or less is no number: "", "abc", "x7",
//   TypedNumber("1e1")        nothing  "1e1", "0x1F", "1 2", "--1", "."
//   TypedWholeNumber("2.6")   3        rounded to the nearest whole number, halves to the even
//   TypedWholeNumber("2.5")   2        neighbour, as every value of the program is rounded
//   TypedHexNumber(" 1f ")    31       the same rule for a box that takes hexadecimal digits
//
// A text that is no number is refused with NumberNeededText() (the hexadecimal boxes:
// HexNumberNeededText()) and nothing is sent; a number outside the box's range gets the window's
// own range message. Typed text is never read as "the number it begins with": a typo must not
// reach a module, least of all as its address.
//
// The ReadTyped... forms show the refusal box themselves through the window's driver, with the
// title and icon the window uses for its range message, and give nothing after it.
#pragma once

#include "platform/seams.h"

#include <QString>
#include <optional>

class PollDriver;

// A whole number this far from zero stands for every larger one: out of range in every box.
inline constexpr long long kTypedWholeLimit = 1'000'000'000'000'000LL;

std::optional<double> TypedNumber(const QString &text);
std::optional<long long> TypedWholeNumber(const QString &text);
// An optional sign and hexadecimal digits (either case), blanks around them aside.
std::optional<long long> TypedHexNumber(const QString &text);

QString NumberNeededText();
QString HexNumberNeededText();
// The box for a typed module address outside lowest..highest (0..255 on a VELK line, 1..247 for
// Modbus RTU): above 255 the windows' own "> 255" text, any other address the range it must lie in.
QString AddressOutOfRangeText(long long address, int lowest, int highest);

std::optional<double> ReadTypedNumber(PollDriver &driver, const QString &text, const QString &title, BoxIcon icon);
std::optional<long long> ReadTypedWholeNumber(PollDriver &driver, const QString &text, const QString &title,
                                              BoxIcon icon);
std::optional<long long> ReadTypedHexNumber(PollDriver &driver, const QString &text, const QString &title,
                                            BoxIcon icon);
