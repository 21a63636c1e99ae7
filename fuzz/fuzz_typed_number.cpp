// The reading of a number the user typed for a module (panels/kit/typed_number.h), on the fuzz
// input as the box's text (UTF-8).
//
// Invariants: a text is a number exactly when, blanks around it aside, it is an optional sign,
// ASCII digits and at most one point with a digit somewhere (a hexadecimal number: a sign and
// ASCII hexadecimal digits); a number read is finite and, where the text is short enough to read
// exactly, the value the text's digits give; a whole number is the value rounded halves to even,
// never past the limit that stands for every larger one.
#include "fuzz_support.h"

#include "panels/kit/typed_number.h"
#include "platform/vb_text.h"

#include <QRegularExpression>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString trimmed = text.trimmed();

    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const std::optional<double> number = TypedNumber(text);
    FUZZ_CHECK(number.has_value() == decimal.match(trimmed).hasMatch(), "a number exactly when the text is one");
    const std::optional<long long> whole = TypedWholeNumber(text);
    FUZZ_CHECK(whole.has_value() == number.has_value(), "a whole number exactly when a number");
    if (number) {
        FUZZ_CHECK(std::isfinite(*number), "a number read is finite");
        FUZZ_CHECK(std::llabs(*whole) <= kTypedWholeLimit, "a whole number stays within the limit");
        if (trimmed.size() <= 15) {
            bool ok = false;
            const double exact = trimmed.toDouble(&ok);
            FUZZ_CHECK(ok && exact == *number, "the value the digits give");
            FUZZ_CHECK(*whole == RoundHalfEven(exact), "rounded halves to even");
        }
    }

    static const QRegularExpression hex(QStringLiteral("^[+-]?[0-9A-Fa-f]+$"));
    const std::optional<long long> hexNumber = TypedHexNumber(text);
    FUZZ_CHECK(hexNumber.has_value() == hex.match(trimmed).hasMatch(), "a hexadecimal number exactly when one");
    if (hexNumber) {
        FUZZ_CHECK(std::llabs(*hexNumber) <= kTypedWholeLimit, "a hexadecimal number stays within the limit");
        if (trimmed.size() <= 12) {
            bool ok = false;
            FUZZ_CHECK(trimmed.toLongLong(&ok, 16) == *hexNumber && ok, "the value the hexadecimal digits give");
        }
    }
    return 0;
}
