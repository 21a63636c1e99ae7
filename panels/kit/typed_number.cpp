#include "panels/kit/typed_number.h"

#include "panels/kit/poll_driver.h"
#include "platform/vb_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The text without the blanks around it, split into its sign and the rest.
struct Signed {
    bool negative = false;
    QString body;
};

Signed splitSign(const QString &text)
{
    Signed s;
    s.body = text.trimmed();
    if (s.body.startsWith(QLatin1Char('+')) || s.body.startsWith(QLatin1Char('-'))) {
        s.negative = s.body.front() == QLatin1Char('-');
        s.body.remove(0, 1);
    }
    return s;
}

bool isDecimalDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isHexDigit(QChar c)
{
    return isDecimalDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

long long clampedWhole(double value)
{
    if (value >= static_cast<double>(kTypedWholeLimit))
        return kTypedWholeLimit;
    if (value <= -static_cast<double>(kTypedWholeLimit))
        return -kTypedWholeLimit;
    return RoundHalfEven(value);
}

} // namespace

std::optional<double> TypedNumber(const QString &text)
{
    const Signed s = splitSign(text);
    int digits = 0;
    int points = 0;
    for (const QChar c : s.body) {
        if (isDecimalDigit(c))
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    // Digits and one point only, which every locale reads alike; only too many digits fail.
    bool ok = false;
    double value = s.body.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        value = std::numeric_limits<double>::max();
    return s.negative ? -value : value;
}

std::optional<long long> TypedWholeNumber(const QString &text)
{
    const std::optional<double> value = TypedNumber(text);
    if (!value)
        return std::nullopt;
    return clampedWhole(*value);
}

std::optional<long long> TypedHexNumber(const QString &text)
{
    const Signed s = splitSign(text);
    if (s.body.isEmpty())
        return std::nullopt;
    long long value = 0;
    for (const QChar c : s.body) {
        if (!isHexDigit(c))
            return std::nullopt;
        if (value < kTypedWholeLimit)
            value = std::min(value * 16 + QString(c).toInt(nullptr, 16), kTypedWholeLimit);
    }
    return s.negative ? -value : value;
}

QString NumberNeededText()
{
    return QStringLiteral("Please enter a number: digits, with a sign and a decimal point if needed.");
}

QString HexNumberNeededText()
{
    return QStringLiteral("Please enter a hexadecimal number: digits 0 to 9 and letters A to F.");
}

QString AddressOutOfRangeText(long long address, int lowest, int highest)
{
    if (address > 255)
        return QStringLiteral("The Module Address > 255, Enter again !");
    return QStringLiteral("The Module Address must be from %1 to %2, Enter again !").arg(lowest).arg(highest);
}

namespace {

template <class T>
std::optional<T> refusedUnless(const std::optional<T> &value, PollDriver &driver, const QString &title, BoxIcon icon,
                               const QString &prompt)
{
    if (!value)
        driver.box(title, prompt, icon, BoxButtons::Ok);
    return value;
}

} // namespace

std::optional<double> ReadTypedNumber(PollDriver &driver, const QString &text, const QString &title, BoxIcon icon)
{
    return refusedUnless(TypedNumber(text), driver, title, icon, NumberNeededText());
}

std::optional<long long> ReadTypedWholeNumber(PollDriver &driver, const QString &text, const QString &title,
                                              BoxIcon icon)
{
    return refusedUnless(TypedWholeNumber(text), driver, title, icon, NumberNeededText());
}

std::optional<long long> ReadTypedHexNumber(PollDriver &driver, const QString &text, const QString &title,
                                            BoxIcon icon)
{
    return refusedUnless(TypedHexNumber(text), driver, title, icon, HexNumberNeededText());
}
