/*
 * Converts between the model number decoded from a Modbus name reply and the model name, using one
 * table of family codes for both directions. From number to name, the last four digits are the
 * model's digits and everything before them must match a family code; the digits then lose leading
 * zeros down to that family's minimum. From name to number, the digits after the two family
 * letters are padded back to four behind the code. When nothing fits, the name direction returns
 * its input unchanged and the number direction returns empty.
 */
#include "core/model_family.h"

#include <array>

namespace {

struct FamilyCode {
    const char *code;
    const char *family;
    int minDigits;
};

constexpr std::array<FamilyCode, 5> kFamilyCodes{{
    {"11", "QL", 2},
    {"12", "DX", 2},
    {"13", "PV", 3},
    {"14", "PW", 2},
    {"15", "FX", 2},
}};

constexpr int kModelDigits = 4;   // the digits after the family code

bool allDecimal(const QString &text)
{
    // Both tests are needed: QChar::isDigit also accepts digits of other scripts, and those have
    // code points above '9'.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return !text.isEmpty();
}

} // namespace

QString ModelNameFromModbusCode(const QString &decodedDigits)
{
    if (decodedDigits.size() <= kModelDigits)
        return decodedDigits;
    const QString code = decodedDigits.left(decodedDigits.size() - kModelDigits);
    QString digits = decodedDigits.right(kModelDigits);
    if (!allDecimal(digits))
        return decodedDigits;
    for (const FamilyCode &f : kFamilyCodes) {
        if (code != QLatin1String(f.code))
            continue;
        // Example: "130073" splits into code "13" and digits "0073"; PV keeps at least three
        // digits, so one zero is dropped and the result is PV073.
        while (digits.size() > f.minDigits && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        return QLatin1String(f.family) + digits;
    }
    return decodedDigits;
}

QString ModbusCodeFromModelName(const QString &model)
{
    if (allDecimal(model))
        return model.size() <= kModelDigits + 2 ? model : QString();
    for (const FamilyCode &f : kFamilyCodes) {
        if (!model.startsWith(QLatin1String(f.family)))
            continue;
        // The family letters take two characters, so the digits start at index 2; the scan stops
        // at the first non-digit, so "DX59A" yields the digits "59" and the code "120059".
        int end = 2;
        while (end < model.size() && model.at(end).isDigit() && model.at(end).unicode() <= '9')
            ++end;
        const QString digits = model.mid(2, end - 2);
        if (digits.isEmpty() || digits.size() > kModelDigits)
            return QString();
        return QLatin1String(f.code) + digits.rightJustified(kModelDigits, QLatin1Char('0'));
    }
    return QString();
}
