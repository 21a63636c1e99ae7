// The arithmetic of the user-defined thermistor curve: the Steinhart-Hart coefficients A, B and C
// of 1/T = A + B·ln R + C·(ln R)³ (R in ohms, T in kelvin), solved from three resistance and
// temperature pairs, their single-precision bit patterns as eight hexadecimal digits, and the
// three commands that store them in a module as one of its user-defined input types.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace thermistor_curve {

constexpr int kSize = 3;
using Matrix = std::array<std::array<double, kSize>, kSize>;
using Vector = std::array<double, kSize>;

// True when some entry aarr(k, j), k from j to n - 1, exceeds 1e-7 in absolute value.
bool SingularTest(const Matrix &aarr, int16_t j, int16_t n);
// The row below j whose entry in column j is the largest in absolute value and larger than the
// diagonal's; -1 when none beats the diagonal (on equal values the earlier row wins).
int16_t SelectNonZero(const Matrix &aarr, int16_t j, int16_t n);
// Exchanges rows j and p of g over n columns, and b(j) with b(p).
void SwapRows(Matrix &g, Vector &b, int j, int p, int n);
// Gaussian elimination with partial pivoting, row normalisation and back substitution. Returns
// false, x untouched, as soon as a column fails SingularTest.
bool SolveCoefficients(Matrix &g, Vector &b, Vector &x, int n);

// One resistance (ohms) and temperature (degrees Celsius) pair.
struct Point {
    double ohms = 0;
    double celsius = 0;
};
// True when the pair can take part: a resistance above 0 (its logarithm exists) and a
// temperature above absolute zero.
bool ValidPoint(const Point &p);
// The system for three pairs: row i is (1, ln Rᵢ, (ln Rᵢ)³), bᵢ = 1 / (Tᵢ + 273.15).
void BuildSystem(const std::array<Point, kSize> &points, Matrix &g, Vector &b);

// The number at the start of a typed text: blanks skipped, a sign, digits with one point, then
// an optional exponent ("1.02949264911967E-03"); 0 when the text starts with no number or the
// number is out of the double range.
double LeadingNumber(const QString &text);

// "00000000" to "FFFFFFFF": the bit pattern of `value` rounded to single precision.
QString CoefficientHex(double value);

// "@" + AA + "S" + letter + "T" + TT + "C" + hex: stores coefficient `letter` ('A', 'B' or 'C')
// of type TT ("70" to "77") in the module at `address`.
QByteArray CurveCommand(int address, char letter, const QString &typeDigits, const QString &hex);

} // namespace thermistor_curve
