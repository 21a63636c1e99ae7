// frmAI's alarm and output side: the alarm mode and limits read at load and set by the alarm
// Setting, the output lamps the user toggles, the alarm lamps, DI lamp and event counter of each
// pass, and the power-on and safe values of the outputs.
#include "panels/analog_input/analog_input_alarm_controls.h"
#include "panels/analog_input/analog_input_panel.h"

#include "core/ai_settings.h"
#include "core/ai_wrappers.h"
#include "core/reporting.h"
#include "platform/set_if_changed.h"

#include <QComboBox>
#include <QLineEdit>
#include <cmath>

using namespace ai_alarm;

namespace {

// The values the read buttons last took from a module: both set from one answer, kept for the
// whole run of the program.
struct StoredStartupValues {
    uint8_t StoredPowerOnValue = 0;
    uint8_t StoredSafeValue = 0;
};
StoredStartupValues &stored() { return PanelClassState<StoredStartupValues>(); }

// Keeps the low byte only, in uppercase and padded to two digits. For example, 10 gives "0A" and
// 0x1FF gives "FF".
QString hexByte(unsigned value)
{
    return QString::number(value & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

} // namespace

namespace ai_alarm {

std::optional<float> LimitFromText(const QString &text)
{
    const std::optional<double> v = TypedNumber(text);
    // Values beyond about the largest finite float are refused, so the narrowing cast below stays
    // finite. For example, "1e39" gives nullopt.
    if (!v || std::fabs(*v) > 3.4e38)
        return std::nullopt;
    return static_cast<float>(*v);
}

} // namespace ai_alarm

bool frmAI::IsThermistor() const { return module_.model == QLatin1String("QL79"); }

// Bit k of the word is output k, for at most OutputCount outputs and at most 8. OutputState is
// updated to match.
void frmAI::ShowOutputWord(uint16_t word)
{
    for (int k = 0; k < st_.OutputCount && k < 8; ++k) {
        const auto i = static_cast<size_t>(k);
        const bool on = (word >> k) & 1;
        st_.OutputState[i] = on ? 1 : 0;
        if (IsThermistor()) {
            // An output that is on shows "on". An output that is off shows "normal" when free and
            // "alarm" when the alarm owns it.
            SetOutputNodeImage(k, on ? QStringLiteral("on") : st_.OutputFree[i] ? QStringLiteral("normal")
                                                                                  : QStringLiteral("alarm"));
            continue;
        }
        // The lamp is red when the output is on, white when it is free and off, and grey when it
        // is alarm-owned and off.
        PaintOutputLamp(k, on ? kRed : st_.OutputFree[i] ? kWhite : kGrey);
    }
}

void frmAI::PaintOutputLamp(int k, const QColor &colour)
{
    PaintLamp(c<QLabel>(QStringLiteral("shpDO"), k), colour);
    // Outputs without this picture only get the lamp. When the picture exists, it is checked
    // exactly when the lamp is red.
    if (auto *picture = c<ClickablePicture>(QStringLiteral("imgOutAlarm"), k))
        picture->setChecked(colour == kRed);
}

void frmAI::ShowAlarmLamps(uint16_t word)
{
    // Only bits 0 and 1 are used, one per alarm lamp.
    for (int k = 0; k < 2; ++k)
        PaintLamp(c<QLabel>(QStringLiteral("shpAlarmDO"), k), (word >> k) & 1 ? kRed : kWhite);
}

void frmAI::ShowAlarmMode()
{
    // A mode outside the list selects nothing; the outputs then count as the alarm's.
    SelectListEntry(c<QComboBox>(QStringLiteral("cboAlarmMode")), st_.ModuleAlarmMode);
    // Any nonzero mode gives outputs 0 and 1 to the alarm: they are painted grey and marked not
    // free, so clicks and the startup-value writes skip them.
    const bool on = st_.ModuleAlarmMode != 0;
    c<QWidget>(QStringLiteral("cmdClearLatchAlarm"))->setEnabled(on);
    for (int k = 0; k < 2; ++k) {
        PaintOutputLamp(k, on ? kGrey : kWhite);
        PaintLamp(c<QLabel>(QStringLiteral("shpAlarmDO"), k), on ? kWhite : kGrey);
        st_.OutputFree[static_cast<size_t>(k)] = on ? 0 : 1;
    }
    if (module_.model == QLatin1String("QL23")) {
        if (on)
            for (int k = 2; k < 4; ++k)
                PaintOutputLamp(k, kWhite);
        // On the QL23, outputs 2 and 3 are free in every mode.
        st_.OutputFree[2] = st_.OutputFree[3] = 1;
    }
}

void frmAI::RefreshOutputs()
{
    int16_t word = 0, result = 0;
    uint8_t mode = st_.ModuleAlarmMode;
    ReadAlarmState(module_.model, module_.addressHex, module_.checksum, mode, word, result);
    if (result != 0) {
        // After a failed read the word is zeroed, but the lamps are not repainted.
        st_.OutputWord = 0;
        ShowModuleErrorEx(module_.model, result, QStringLiteral("  Get DO ReadBack"));
        return;
    }
    st_.ModuleAlarmMode = mode;
    st_.OutputWord = static_cast<uint16_t>(word);
    if (!IsThermistor() && st_.ModuleAlarmMode != 0) {
        ShowAlarmLamps(st_.OutputWord & 3);
        ShowOutputWord(st_.OutputWord);
        if (module_.model == QLatin1String("QL23"))
            ShowOutputWord(st_.OutputWord & 12);
        return;
    }
    ShowOutputWord(st_.OutputWord);
}

void frmAI::RefreshDIAndCounter()
{
    int32_t value = st_.DIValue;
    int16_t result = 0;
    ReadDigitalIn(module_.model, module_.addressHex, module_.checksum, value, result);
    // A failed DI read skips the counter as well. A failed counter read shows the previous count.
    if (result != 0) {
        ShowModuleErrorEx(module_.model, result, QStringLiteral("  Get DI Value and DI Counter"));
        return;
    }
    st_.DIValue = value;
    PaintLamp(c<QLabel>(QStringLiteral("shpDI")), st_.DIValue != 0 ? kGreen : kTeal);
    int32_t count = st_.EventCount;
    ReadDIEventCount(module_.model, module_.addressHex, module_.checksum, count, result);
    if (result == 0)
        st_.EventCount = count;
    auto *box = c<QLineEdit>(QStringLiteral("txtEventCounter"));
    SetTextIfChanged(box, Str(st_.EventCount));
}

void frmAI::RefreshAlarmFrame()
{
    // Lamps beyond the model's outputs stay out of sight.
    for (int k = 0; k < 4; ++k)
        for (const char *name : {"shpDO", "imgOutAlarm", "lbDO"})
            c<QWidget>(QLatin1String(name), k)->setVisible(k < st_.OutputCount);
    // The thermistor model has no single alarm mode; its page shows the per-channel alarms
    // instead.
    if (IsThermistor()) {
        ShowChannelAlarms();
        return;
    }
    int16_t word = 0, result = 0;
    uint8_t mode = st_.ModuleAlarmMode;
    ReadAlarmState(module_.model, module_.addressHex, module_.checksum, mode, word, result);
    // A failed read keeps the previous mode and word, and they are still shown.
    if (result == 0) {
        st_.ModuleAlarmMode = mode;
        st_.OutputWord = static_cast<uint16_t>(word);
    }
    ShowAlarmMode();
    if (st_.ModuleAlarmMode != 0)
        ShowAlarmLamps(st_.OutputWord);
    else
        ShowOutputWord(st_.OutputWord);
    std::array<uint8_t, 2> results{};
    // The results array is not examined, so the boxes show whatever the limit fields hold after
    // the call.
    ReadAlarmLimits(module_.model, module_.addressHex, module_.checksum, st_.AlarmLowLimit, st_.AlarmHighLimit,
                    results);
    c<QLineEdit>(QStringLiteral("txtLow"))->setText(Format(st_.AlarmLowLimit, QStringLiteral("00.000")));
    c<QLineEdit>(QStringLiteral("txtHigh"))->setText(Format(st_.AlarmHighLimit, QStringLiteral("00.000")));
}

void frmAI::AlarmSettingClick()
{
    // Entry 0 disables the alarm; any other entry is sent as the mode.
    const int mode = c<QComboBox>(QStringLiteral("cboAlarmMode"))->currentIndex();
    if (mode < 0)
        return;
    int16_t result = 0;
    if (mode != 0) {
        const auto low = LimitFromText(c<QLineEdit>(QStringLiteral("txtLow"))->text());
        const auto high = LimitFromText(c<QLineEdit>(QStringLiteral("txtHigh"))->text());
        if (!low || !high) {
            driver_.box(QStringLiteral("VELK  Utility"),
                        (low ? QStringLiteral("High Alarm Value:") : QStringLiteral("Low Alarm Value:")) +
                            QStringLiteral(" is not a number. Nothing was set."),
                        BoxIcon::Exclamation, BoxButtons::Ok);
            return;
        }
        std::array<uint8_t, 3> results{};
        SetAIAlarm(module_.model, module_.addressHex, module_.checksum, 0, 0, 0, static_cast<int16_t>(mode),
                   st_.ConfigTypeCode, *low, *high, results);
    } else {
        DisableAIAlarm(module_.model, module_.addressHex, module_.checksum, 0, 0, result);
    }
    int16_t word = 0;
    uint8_t readMode = st_.ModuleAlarmMode;
    // The mode is read back so the lamps and free flags follow what the module reports. A failed
    // read keeps the previous mode.
    ReadAlarmState(module_.model, module_.addressHex, module_.checksum, readMode, word, result);
    if (result == 0) {
        st_.ModuleAlarmMode = readMode;
        st_.OutputWord = static_cast<uint16_t>(word);
    }
    ShowAlarmMode();
}

void frmAI::OutputImageClick(int n)
{
    auto &state = st_.OutputState;
    state[static_cast<size_t>(n)] = state[static_cast<size_t>(n)] == 0 ? 1 : 0;
    // These models switch outputs two at a time. The last argument of WriteDigitalOut picks the
    // pair: 0 for outputs 0–1 and 1 for outputs 2–3.
    const bool pairs = module_.model == QLatin1String("QL23") || module_.model == QLatin1String("PV023");
    const bool upper = pairs && n >= 2;
    // Two bits per write. For example, with outputs 2 and 3 both on, a click on output 3 of a QL23
    // writes value 3 to pair 1.
    const int value = upper ? state[2] + 2 * state[3] : state[0] + 2 * state[1];
    int16_t result = 0;
    WriteDigitalOut(module_.model, module_.addressHex, module_.checksum, static_cast<int16_t>(value),
                    upper ? 1 : 0, result);
}

void frmAI::ClearLatchClick()
{
    int16_t result = 0;
    ClearAIAlarmLatch(module_.model, module_.addressHex, module_.checksum, 0, 0, result);
}

void frmAI::ClearCounterClick()
{
    int16_t result = 0;
    ClearDIEventCount(module_.model, module_.addressHex, module_.checksum, result);
}

void frmAI::ReadStartupValuePress(bool powerOn)
{
    // Polling stops while the button is held, and ReadStartupValueRelease resumes it.
    driver_.stop();
    StoredStartupValues &s = stored();
    uint8_t power = s.StoredPowerOnValue, safe = s.StoredSafeValue;
    // A failed read keeps the values stored from the last successful read.
    const bool read = GetPowerOnSafeValue(module_.model, module_.addressHex, module_.checksum, power, safe) == 0;
    if (read) {
        s.StoredPowerOnValue = power;
        s.StoredSafeValue = safe;
    }
    const uint8_t v = powerOn ? s.StoredPowerOnValue : s.StoredSafeValue;
    // Set bits show in yellow, or as "tempOn" on the thermistor tree. This repaint does not change
    // OutputState.
    for (int k = 0; k < st_.OutputCount && k < 8; ++k) {
        const bool set = (v >> k) & 1;
        if (IsThermistor())
            SetOutputNodeImage(k, set ? QStringLiteral("tempOn") : QStringLiteral("normal"));
        else
            PaintOutputLamp(k, set ? kYellow : kWhite);
    }
    // The failure box took the mouse: the release may never come, so polling goes on now.
    if (!read)
        driver_.resume();
}

void frmAI::ReadStartupValueRelease() { driver_.resume(); }

void frmAI::WriteStartupValueClick(bool powerOn)
{
    // The other value is this module's own, read just now; without it nothing is written.
    StoredStartupValues &s = stored();
    uint8_t power = s.StoredPowerOnValue, safe = s.StoredSafeValue;
    if (GetPowerOnSafeValue(module_.model, module_.addressHex, module_.checksum, power, safe) != 0)
        return;
    s.StoredPowerOnValue = power;
    s.StoredSafeValue = safe;
    unsigned w = 0;
    // Collects only the free outputs that are currently on. For example, outputs 0 and 2 give w =
    // 5, which is written as "05".
    for (int k = 0; k < st_.OutputCount && k < 8; ++k)
        if (st_.OutputFree[static_cast<size_t>(k)] == 1 && st_.OutputState[static_cast<size_t>(k)] == 1)
            w |= 1u << k;
    // Only the chosen value is replaced by w; the other value is written back as it was just read.
    const QString pp = hexByte(powerOn ? w : power);
    const QString ss = hexByte(powerOn ? safe : w);
    SetPowerOnSafeValue(module_.model, module_.addressHex, module_.checksum, pp, ss);
}
