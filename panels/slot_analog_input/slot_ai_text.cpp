#include "panels/slot_analog_input/slot_ai_text.h"

#include "core/vb_text.h"
#include "panels/kit/typed_number.h"

#include <QRegularExpression>
#include <array>
#include <cmath>

namespace slot_ai {
namespace {

constexpr std::array<RangeEntry, 6> kFastModeRanges{{
    {"+/- 10V", 0x08},
    {"+/- 5V", 0x09},
    {"+/- 1V", 0x0A},
    {"+/- 500mV", 0x0B},
    {"+/- 150mV", 0x0C},
    {"+/- 20mA", 0x0D},
}};

constexpr std::array<RangeEntry, 19> kThermocoupleRanges{{
    {"+/- 15mV", 0x00},
    {"+/- 50mV", 0x01},
    {"+/- 100mV", 0x02},
    {"+/- 500mV", 0x03},
    {"+/- 1V", 0x04},
    {"+/- 2.5V", 0x05},
    {"+/- 20mA", 0x06},
    {"T/C J-type", 0x0E},
    {"T/C K-type", 0x0F},
    {"T/C T-type", 0x10},
    {"T/C E-type", 0x11},
    {"T/C R-type", 0x12},
    {"T/C S-type", 0x13},
    {"T/C B-type", 0x14},
    {"T/C N-type", 0x15},
    {"T/C C-type", 0x16},
    {"T/C L-type", 0x17},
    {"T/C M-type", 0x18},
    {"T/C L-type (DIN43710)", 0x19},
}};

constexpr int kFilterBit = 0x80;
constexpr int kFastModeBit = 0x20;
constexpr int kMaxWireMagnitude = 0xFFFF;

QString family(const QString &model) { return model.trimmed().left(4).toUpper(); }

QByteArray hex2(int value) { return QByteArray::number(value & 0xFF, 16).toUpper().rightJustified(2, '0'); }

} // namespace

bool IsFastModeModel(const QString &model)
{
    const QString f = family(model);
    return f == QLatin1String("PW73") || f == QLatin1String("FX73");
}

bool IsThermocoupleModel(const QString &model)
{
    const QString f = family(model);
    return f == QLatin1String("PW93") || f == QLatin1String("FX93");
}

std::span<const RangeEntry> RangeTable(const QString &model)
{
    if (IsFastModeModel(model))
        return kFastModeRanges;
    if (IsThermocoupleModel(model))
        return kThermocoupleRanges;
    return {};
}

int RangeIndexOfTypeCode(const QString &model, int typeCode)
{
    const auto table = RangeTable(model);
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].typeCode == typeCode)
            return static_cast<int>(i);
    return -1;
}

QByteArray SlotCommand(int address, int slot, const QByteArray &tail)
{
    return "$" + hex2(address) + "S" + QByteArray::number(slot, 16).toUpper() + tail;
}

std::optional<QByteArray> ConfigurationFields(const QString &model, const QString &rangeText, int filterIndex,
                                              int fastModeIndex, int formatIndex, QString *problem)
{
    auto refuse = [&](const QString &text) -> std::optional<QByteArray> {
        if (problem)
            *problem = text;
        return std::nullopt;
    };
    std::optional<int> typeCode;
    for (const RangeEntry &entry : RangeTable(model))
        if (rangeText == QLatin1String(entry.text))
            typeCode = entry.typeCode;
    if (!typeCode)
        return refuse(QStringLiteral("The input range \"%1\" is not a range of this module: nothing was sent.").arg(rangeText));
    const bool fastMode = IsFastModeModel(model);
    if (filterIndex < 0 || filterIndex > 1 || formatIndex < 0 || formatIndex > 2 ||
        (fastMode && (fastModeIndex < 0 || fastModeIndex > 1)))
        return refuse(QStringLiteral("The filter, mode or data format has no selection: nothing was sent."));
    const int configuration =
        (filterIndex ? kFilterBit : 0) | (fastMode && fastModeIndex ? kFastModeBit : 0) | formatIndex;
    return hex2(*typeCode) + hex2(configuration);
}

std::optional<QByteArray> OffsetWireText(float offset)
{
    const float hundredths = std::fabs(offset) * 100.0f;   // single precision, as the box holds it
    const long long magnitude = RoundHalfEven(static_cast<double>(hundredths));
    if (!std::isfinite(hundredths) || magnitude > kMaxWireMagnitude)
        return std::nullopt;
    return QByteArray(offset < 0.0f && magnitude > 0 ? "-" : "+") +
           QByteArray::number(magnitude, 16).toUpper().rightJustified(4, '0');
}

QString OffsetStepText(float offset) { return Format(offset, QStringLiteral("+00.0")); }

QString InferredOffsetText(float offset)
{
    const QString shown = Format(offset, QStringLiteral("00.0"));
    if (offset >= 0.0f)
        return QLatin1Char('+') + shown.trimmed();
    return GeneralNumber(Val(shown));
}

std::optional<float> TypedOffset(const QString &text)
{
    const std::optional<double> number = TypedNumber(text);
    if (!number)
        return std::nullopt;
    return static_cast<float>(*number);
}

std::optional<float> TemperatureOf(const QByteArray &characters)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    const QString text = QString::fromLatin1(characters);
    if (!number.match(text).hasMatch())
        return std::nullopt;
    return static_cast<float>(Val(text));
}

std::optional<int> HexByte(const QByteArray &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Fa-f]{2}$"));
    if (!pattern.match(QString::fromLatin1(text)).hasMatch())
        return std::nullopt;
    return text.toInt(nullptr, 16);
}

} // namespace slot_ai
