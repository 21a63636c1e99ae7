#include "panels/analog_input/thermistor_curve.h"

#include "core/exchange.h"
#include "platform/riz00.h"

#include <cmath>
#include <limits>
#include <utility>

namespace thermistor_curve {

namespace {

constexpr double kSingularLimit = 1e-7;
constexpr double kZeroCelsius = 273.15;

size_t at(int i) { return static_cast<size_t>(i); }

} // namespace

bool SingularTest(const Matrix &aarr, int16_t j, int16_t n)
{
    for (int k = j; k < n && k < kSize; ++k) {
        if (k >= 0 && j >= 0 && j < kSize && std::fabs(aarr[at(k)][at(j)]) > kSingularLimit)
            return true;
    }
    return false;
}

int16_t SelectNonZero(const Matrix &aarr, int16_t j, int16_t n)
{
    if (j < 0 || j >= kSize)
        return -1;
    double best = std::fabs(aarr[at(j)][at(j)]);
    int16_t row = -1;
    for (int k = j + 1; k < n && k < kSize; ++k) {
        const double v = std::fabs(aarr[at(k)][at(j)]);
        if (v > best) {
            best = v;
            row = static_cast<int16_t>(k);
        }
    }
    return row;
}

void SwapRows(Matrix &g, Vector &b, int j, int p, int n)
{
    for (int k = 0; k < n && k < kSize; ++k)
        std::swap(g[at(j)][at(k)], g[at(p)][at(k)]);
    std::swap(b[at(j)], b[at(p)]);
}

bool SolveCoefficients(Matrix &g, Vector &b, Vector &x, int n)
{
    if (n < 1 || n > kSize)
        return false;
    for (int j = 0; j < n; ++j) {
        if (!SingularTest(g, static_cast<int16_t>(j), static_cast<int16_t>(n)))
            return false;
        const int16_t p = SelectNonZero(g, static_cast<int16_t>(j), static_cast<int16_t>(n));
        if (p != -1)
            SwapRows(g, b, j, p, n);
        const double d = g[at(j)][at(j)];
        for (int k = j; k < n; ++k)
            g[at(j)][at(k)] /= d;
        b[at(j)] /= d;
        for (int i = j + 1; i < n; ++i) {
            const double f = g[at(i)][at(j)] / g[at(j)][at(j)];
            for (int k = 0; k < n; ++k)
                g[at(i)][at(k)] -= f * g[at(j)][at(k)];
            b[at(i)] -= f * b[at(j)];
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        double sum = 0;
        for (int k = i + 1; k < n; ++k)
            sum += g[at(i)][at(k)] * x[at(k)];
        x[at(i)] = (b[at(i)] - sum) / g[at(i)][at(i)];
    }
    return true;
}

bool ValidPoint(const Point &p)
{
    return std::isfinite(p.ohms) && std::isfinite(p.celsius) && p.ohms > 0 && p.celsius > -kZeroCelsius;
}

void BuildSystem(const std::array<Point, kSize> &points, Matrix &g, Vector &b)
{
    for (int i = 0; i < kSize; ++i) {
        const double lnR = std::log(points[at(i)].ohms);
        g[at(i)] = {1.0, lnR, lnR * lnR * lnR};
        b[at(i)] = 1.0 / (points[at(i)].celsius + kZeroCelsius);
    }
}

double LeadingNumber(const QString &text)
{
    auto digit = [&text](int i) { return i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); };
    QString number;
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        number += text[i++];
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (digit(i)) {
            number += text[i];
            digits = true;
        } else if (text[i] == QLatin1Char('.') && !point) {
            number += text[i];
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    // An exponent counts only with at least one digit: "2E" and "2E-" read as 2.
    if (i < text.size() && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e') ||
                            text[i] == QLatin1Char('D') || text[i] == QLatin1Char('d'))) {
        int k = i + 1;
        QString exponent = QStringLiteral("e");
        if (k < text.size() && (text[k] == QLatin1Char('-') || text[k] == QLatin1Char('+')))
            exponent += text[k++];
        if (digit(k)) {
            while (digit(k))
                exponent += text[k++];
            number += exponent;
        }
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QString CoefficientHex(double value)
{
    // Beyond the single range the pattern is that of infinity (or of NaN), as the hardware
    // conversion gives.
    float single = 0.0f;
    if (std::isnan(value))
        single = std::numeric_limits<float>::quiet_NaN();
    else if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        single = value < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    else
        single = static_cast<float>(value);
    const auto bits = static_cast<uint32_t>(FloatToHex(single));
    return QString::number(bits, 16).toUpper().rightJustified(8, QLatin1Char('0')).right(8);
}

QByteArray CurveCommand(int address, char letter, const QString &typeDigits, const QString &hex)
{
    return "@" + TwoHexDigits(address) + 'S' + letter + 'T' + typeDigits.toLatin1() + 'C' + hex.trimmed().toLatin1();
}

} // namespace thermistor_curve
