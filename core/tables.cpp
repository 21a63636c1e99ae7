#include "core/tables.h"

#include "core/globals.h"

namespace {

constexpr int kFirstBaudCode = 3;
constexpr int kLastBaudCode = 13;
constexpr std::array<int32_t, 11> kRatesFromCode3 = {1200, 2400, 4800, 9600, 19200, 38400,
                                                     57600, 115200, 230400, 460800, 921600};

// The range text of a type code in its Greek-alpha form; empty for codes without a range.
QString alphaTypeCodeText(int code)
{
    static const char16_t *const voltageCurrent[] = {
        u"+/- 15 mV", u"+/- 50 mV",  u"+/- 100 mV", u"+/- 500 mV", u"+/- 1.0 V", u"+/- 2.5 V",  u"+/- 20 mA",
        u"+/- 1.25 V", u"+/- 10 V", u"+/- 5 V",    u"+/- 1 V",    u"+/- 500 mV", u"+/- 150 mV", u"+/- 20 mA"};
    static const char16_t *const thermocouples[] = {
        u"T/C J-type", u"T/C K-type", u"T/C T-type", u"T/C E-type", u"T/C R-type", u"T/C S-type",
        u"T/C B-type", u"T/C N-type", u"T/C C-type", u"T/C L-type", u"T/C M-type", u"T/C L2-type"};
    static const char16_t *const resistance[] = {
        u"+/- 100 ,PT 100 \u03B1=0.00385",
        u"0 ~ +100 ,PT 100 \u03B1=0.00385",
        u"0 ~ +200 ,PT 100 \u03B1=0.00385",
        u"0 ~ +600 ,PT 100 \u03B1=0.00385",
        u"+/- 100 ,PT 100 \u03B1=0.003916",
        u"0 ~ +100 ,PT 100 \u03B1=0.003916",
        u"0 ~ +200 ,PT 100 \u03B1=0.003916",
        u"0 ~ +600 ,PT 100 \u03B1=0.003916",
        u"-80 ~ +600 ,Nickel 120",
        u"0 ~ +100 ,Nickel 120",
        u"-200 ~ +600 ,PT 1000 \u03B1=0.00385",
        u"-20 ~ 150 ,Cu 100 @ 0\u00B0C,\u03B1= 0.00421",
        u"0 ~ 200 ,Cu 100 @ 25\u00B0C,\u03B1= 0.00427",
        u"-20 ~ 150 ,Cu 1000 @ 0\u00B0C,\u03B1= 0.00421",
        u"-200 ~ +200\u00B0C ,PT 100 ,\u03B1= 0.00385",
        u"-200 ~ +200\u00B0C ,PT 100 ,\u03B1= 0.003916"};
    static const char16_t *const outputs[] = {u"0 ~ +20 mA", u"+4 ~ +20 mA", u"0 ~ +10 V",
                                              u"+/- 10 V",   u"0 ~ +5 V",    u"+/- 5 V"};
    static const char16_t *const thermistors[] = {
        u"Precon --ST-A3 -30 ~ +240 Fahrenheit",
        u"Type u Fenwell -50 ~ +150 Celisus",
        u"Type u Fenwell 0 ~ +150 Celisus",
        u"YSI L Mix 100 @ 25\u00B0C -80 ~ 10",
        u"YSI L Mix 300 @ 25\u00B0C -80 ~ 100",
        u"YSI L Mix 1000 @ 25\u00B0C -70 ~ 100",
        u"YSI B Mix 2252 @ 25\u00B0C -50 ~ 150",
        u"YSI B Mix 3000 @ 25\u00B0C -40 ~ 150",
        u"YSI B Mix 5000 @ 25\u00B0C -40 ~ 150",
        u"YSI B Mix 6000 @ 25\u00B0C -30 ~ 150",
        u"YSI B Mix 10000 @ 25\u00B0C -30 ~ 150",
        u"YSI H Mix 10000 @ 25\u00B0C -30 ~ 150",
        u"YSI H Mix 30000 @ 25\u00B0C -10 ~ 200"};

    if (code >= 0x00 && code <= 0x0D)
        return QString::fromUtf16(voltageCurrent[code]);
    if (code >= 0x0E && code <= 0x19)
        return QString::fromUtf16(thermocouples[code - 0x0E]);
    if (code >= 0x20 && code <= 0x2F)
        return QString::fromUtf16(resistance[code - 0x20]);
    if (code >= 0x30 && code <= 0x35)
        return QString::fromUtf16(outputs[code - 0x30]);
    if (code >= 0x60 && code <= 0x6C)
        return QString::fromUtf16(thermistors[code - 0x60]);
    if (code >= 0x70 && code <= 0x77)
        return QStringLiteral("0x%1 User-defined -50 ~ 150").arg(QString::number(code, 16).toUpper());
    if (code == 0x80)
        return QStringLiteral("-200 ~ +600\u00B0C ,PT 100 ,\u03B1= 0.00385");
    if (code == 0x81)
        return QStringLiteral("-200 ~ +600\u00B0C ,PT 100 ,\u03B1= 0.003916");
    return QString();
}

} // namespace

void InitBaudTables()
{
    for (int code = kFirstBaudCode; code <= kLastBaudCode; ++code) {
        BaudRates[code] = kRatesFromCode3[code - kFirstBaudCode];
        BaudCodeTexts[code] = QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
    }
}

uint8_t BaudToCode(int32_t rate)
{
    switch (rate) {
    case 1200: return 3;
    case 2400: return 4;
    case 4800: return 5;
    case 9600: return 6;
    case 19200: return 7;
    case 38400: return 8;
    case 57600: return 9;
    case 115200: return 10;
    default: return 0;
    }
}

void FindBaudCode(const int32_t &rate)
{
    for (int code = kFirstBaudCode; code <= kLastBaudCode; ++code) {
        if (BaudRates[code] == rate) {
            CurrentBaudCode = static_cast<int16_t>(code);
            return;
        }
    }
}

void InitDataFormatNames()
{
    DataFormatTexts = {QStringLiteral("Engineering Unit"), QStringLiteral("% of FSR"),
                       QStringLiteral("2's complement"), QStringLiteral("Ohms")};
}

void InitTypeCodeTexts()
{
    for (int code = 0; code < static_cast<int>(TypeCodeTexts.size()); ++code)
        TypeCodeTexts[code] = alphaTypeCodeText(code);
}

void InitTypeCodeTextsAscii()
{
    const QString alpha = QStringLiteral("\u03B1=");
    const QString ascii = QStringLiteral("a=");
    for (int code = 0x00; code <= 0x2A; ++code) {
        if (code > 0x19 && code < 0x20)
            continue;
        TypeCodeTexts[code] = alphaTypeCodeText(code).replace(alpha, ascii);
    }
}

void InitSlewRateTexts()
{
    SlewRateVoltTexts = {QStringLiteral("immediate change"), QStringLiteral("0.0625 V/sec"),
                         QStringLiteral("0.125 V/sec"),      QStringLiteral("0.250 V/sec"),
                         QStringLiteral("0.500 V/sec"),      QStringLiteral("1.000 V/sec"),
                         QStringLiteral("2.000 V/sec"),      QStringLiteral("4.000 V/sec"),
                         QStringLiteral("8.000 V/sec"),      QStringLiteral("16.00 V/sec"),
                         QStringLiteral("32.00 V/sec"),      QStringLiteral("64.00 V/sec"),
                         QStringLiteral("128.0 V/sec"),      QStringLiteral("256.0 V/sec"),
                         QStringLiteral("512.0 V/sec"),      QStringLiteral("1024.0 V/sec")};
    SlewRateCurrentTexts = {QStringLiteral("immediate change"), QStringLiteral(" 0.125 mA/sec"),
                            QStringLiteral(" 0.250 mA/sec"),    QStringLiteral(" 0.500 mA/sec"),
                            QStringLiteral(" 1.000 mA/sec"),    QStringLiteral(" 2.000 mA/sec"),
                            QStringLiteral(" 4.000 mA/sec"),    QStringLiteral(" 8.000 mA/sec"),
                            QStringLiteral("16.000 mA/sec"),    QStringLiteral("32.000 mA/sec"),
                            QStringLiteral("64.000 mA/sec"),    QStringLiteral("128.00 mA/sec"),
                            QStringLiteral("256.00 mA/sec"),    QStringLiteral("512.00 mA/sec"),
                            QStringLiteral("1024.0 mA/sec"),    QStringLiteral("2048.0 mA/sec")};
}
