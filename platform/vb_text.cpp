#include "platform/vb_text.h"

#include <QByteArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// The value's decimal digits rounded to `significant` digits: digits without point, and the
// decimal exponent of the first digit (value = 0.d1d2d3... x 10^(exponent + 1)).
struct Digits {
    bool negative = false;
    QByteArray digits;   // no leading zeros; "0" for zero
    int exponent = 0;    // power of ten of the first digit
};

Digits decimalDigits(double value, int significant)
{
    Digits d;
    if (value == 0.0 || !std::isfinite(value)) {
        d.digits = "0";
        return d;
    }
    d.negative = value < 0;
    // "d.ddde+XX", correctly rounded as printf's %e writes it.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
                                       std::max(significant - 1, 0));
    const std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
    const size_t e = text.find('e');
    std::string mantissa(text.substr(0, e));
    if (mantissa.size() > 1)
        mantissa.erase(1, 1);   // the point
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    d.digits = QByteArray(mantissa.data(), static_cast<qsizetype>(mantissa.size()));
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), d.exponent);
    return d;
}

// Rounds a digit string (first digit at power `exponent`) to `decimals` places after the point,
// halves to even. Returns the integer and fraction parts as digit strings.
void roundDigits(const Digits &d, int decimals, QByteArray &intPart, QByteArray &fracPart)
{
    // Place the digits on a fixed grid: integer digits and `decimals` fraction digits.
    const int intDigits = std::max(d.exponent + 1, 1);
    QByteArray grid(intDigits + decimals, '0');
    QByteArray rest;   // digits beyond the last place
    for (int i = 0; i < d.digits.size(); ++i) {
        const int pos = intDigits - 1 - (d.exponent - i);   // index in grid
        if (pos < 0)
            continue;   // cannot happen: intDigits covers the exponent
        if (pos < grid.size())
            grid[pos] = d.digits[i];
        else if (pos == grid.size() + rest.size())
            rest += d.digits[i];
        else {
            rest += QByteArray(pos - grid.size() - rest.size(), '0');
            rest += d.digits[i];
        }
    }
    bool up = false;
    if (!rest.isEmpty()) {
        if (rest[0] > '5')
            up = true;
        else if (rest[0] == '5') {
            const bool beyond = rest.mid(1).count('0') != rest.size() - 1;
            const bool lastOdd = !grid.isEmpty() && ((grid.back() - '0') % 2 == 1);
            up = beyond || lastOdd;
        }
    }
    if (up) {
        int i = grid.size() - 1;
        while (i >= 0 && grid[i] == '9') {
            grid[i] = '0';
            --i;
        }
        if (i >= 0)
            grid[i] = static_cast<char>(grid[i] + 1);
        else
            grid.prepend('1');
    }
    intPart = grid.left(grid.size() - decimals);
    fracPart = grid.right(decimals);
    while (intPart.size() > 1 && intPart.startsWith('0'))
        intPart.remove(0, 1);
}

// Fixed or exponent text of up to `significant` digits, VB's general form.
QString generalText(double value, int significant, bool &negative)
{
    const Digits d = decimalDigits(value, significant);
    negative = d.negative;
    if (d.digits == "0")
        return QStringLiteral("0");
    const int n = d.digits.size();
    const int placesAfterPoint = n - 1 - d.exponent;
    if (d.exponent >= significant || placesAfterPoint > significant) {
        QString text = QString::fromLatin1(d.digits.left(1));
        if (n > 1)
            text += QLatin1Char('.') + QString::fromLatin1(d.digits.mid(1));
        text += QLatin1Char('E');
        text += QLatin1Char(d.exponent < 0 ? '-' : '+');
        text += QString::number(std::abs(d.exponent)).rightJustified(2, QLatin1Char('0'));
        return text;
    }
    if (d.exponent < 0)
        return QStringLiteral("0.") + QString(-d.exponent - 1, QLatin1Char('0')) + QString::fromLatin1(d.digits);
    if (n <= d.exponent + 1)
        return QString::fromLatin1(d.digits) + QString(d.exponent + 1 - n, QLatin1Char('0'));
    return QString::fromLatin1(d.digits.left(d.exponent + 1)) + QLatin1Char('.')
        + QString::fromLatin1(d.digits.mid(d.exponent + 1));
}

} // namespace

double Val(const QString &text)
{
    QString number;
    bool point = false;
    bool digits = false;
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        number += text[i++];
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            number += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0.0;
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0.0;
}

QString GeneralNumber(double value)
{
    bool negative = false;
    const QString text = generalText(value, 15, negative);
    return negative ? QLatin1Char('-') + text : text;
}

QString Str(double value)
{
    bool negative = false;
    QString text = generalText(value, 15, negative);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    return (negative ? QLatin1Char('-') : QLatin1Char(' ')) + text;
}

QString Format(float value, const QString &pattern)
{
    QString p = pattern;
    const bool showPlus = p.startsWith(QLatin1Char('+'));
    if (showPlus)
        p.remove(0, 1);
    const int point = p.indexOf(QLatin1Char('.'));
    const QString intPattern = point < 0 ? p : p.left(point);
    const int decimals = point < 0 ? 0 : static_cast<int>(p.size() - point - 1);
    const int minIntDigits = static_cast<int>(intPattern.count(QLatin1Char('0')));

    // Single precision: the value's own 7 significant digits, then the pattern's rounding.
    const Digits d = decimalDigits(static_cast<double>(value), 7);
    QByteArray intPart, fracPart;
    roundDigits(d, decimals, intPart, fracPart);
    const bool zero = intPart.count('0') == intPart.size() && fracPart.count('0') == fracPart.size();

    QString text = QString::fromLatin1(intPart);
    if (text == QLatin1String("0") && minIntDigits == 0)
        text.clear();
    text = text.rightJustified(minIntDigits, QLatin1Char('0'));
    if (decimals > 0)
        text += QLatin1Char('.') + QString::fromLatin1(fracPart);
    if (d.negative && !zero)
        return QLatin1Char('-') + text;
    return showPlus ? QLatin1Char('+') + text : text;
}

long long RoundHalfEven(double value) { return static_cast<long long>(std::nearbyint(value)); }

QString WithoutMnemonics(const QString &caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&') && ++i == caption.size())
            break;
        plain += caption.at(i);
    }
    return plain;
}
