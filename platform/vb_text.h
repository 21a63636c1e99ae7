// Number texts as the panels show them, and the numeric value of a typed text.
//
//   Val("-3.5abc")            -3.5     the decimal number at the start of a text (blanks skipped,
//   Val("abc")                 0       optional sign, digits, one point); 0 when there is none
//   Str(0.39)                 " .39"   one leading blank when not negative, no zero before the
//   Str(-0.5)                 "-.5"    point; up to 15 significant digits
//   Format(1.5f, "000.000")   "001.500"
//   Format(-5.3f, "+00.0")    "-05.3"  a leading "+" shows the sign of every value
//   GeneralNumber(0.00102949264911967)  "1.02949264911967E-03"
//
// Format patterns: an optional leading "+", then "0" (a digit always shown) and "#" (a digit
// shown only when significant) before the point, and "0" after it. The value is taken in single
// precision (its 7 significant digits) and rounded to the pattern's decimals, halves to the even
// neighbour (2.5 -> "2", 2047.5 -> "2048"). A value that rounds to zero shows no minus sign.
// Panels that need another pattern add it here, with rows in the table test.
#pragma once

#include <QString>

double Val(const QString &text);
QString Str(double value);
QString Format(float value, const QString &pattern);
// Up to 15 significant digits, no leading blank; the exponent form ("E-03", "E+17") when the
// fixed form would need more than 15 places after the point or 15 digits before it.
QString GeneralNumber(double value);
// A real value rounded to an integer, halves to the even neighbour.
long long RoundHalfEven(double value);

// A caption as it shows and is read: "&x" is an underlined x (the mark dropped), "&&" one "&", a
// lone "&" at the end nothing.
QString WithoutMnemonics(const QString &caption);
