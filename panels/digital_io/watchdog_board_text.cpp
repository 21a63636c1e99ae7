// Number texts of the watchdog board panel.
#include "panels/digital_io/watchdog_board_panel.h"

QString BoardVoltageText(int supply, uint8_t x)
{
    const float raw = static_cast<float>(x) * 4.096f / 256.0f;
    float volts = raw;
    switch (supply) {
    case 0: volts = raw; break;
    case 1: volts = raw / 0.6f; break;
    case 2: volts = raw / 0.2232f; break;
    case 3: volts = (raw - 3.1176f) / 0.134f; break;
    default: volts = (raw - 2.36016f) / 0.3444f; break;
    }
    return GeneralNumber(Val(Format(volts, QStringLiteral("##0.00"))));
}

QString BoardFanText(uint8_t x)
{
    if (x == 0 || x == 0xFF)
        return QStringLiteral("0");
    const float speed = 1350000.0f / (2.0f * static_cast<float>(x));
    return GeneralNumber(Val(Format(speed, QStringLiteral("####0"))));
}

QString BoardPwmLabel(int value)
{
    return Str(static_cast<double>(value) * 100.0 / 255.0).left(4) + QStringLiteral(" %");
}
