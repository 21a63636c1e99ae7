// The 2-counter panel's input conditioning: filter switch, trigger levels and minimum widths
// with their default setting, counter gate mode, input signal modes and the LED display mode.
#include "panels/analog_output_counter/counter_panel.h"

#include "platform/seams.h"
#include "platform/vennor.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int32_t kDefaultWidthUs = 2;
constexpr float kDefaultLowVolts = 2.4f;
constexpr float kDefaultHighVolts = 4.8f;
constexpr int32_t kMaxWidthUs = 99999;
constexpr float kMaxLevelVolts = 5.0f;
const QString kLevelPrompt = QStringLiteral("Please Enter between 0.0 to 5.0V !");
const QString kWidthPrompt = QStringLiteral("Please Enter a minimum width between 0 and 99999 usec !");

QString levelText(float volts)
{
    return Format(volts, QStringLiteral("0.0"));
}

// A typed width: a whole number of microseconds the five-digit field carries.
std::optional<int32_t> typedWidth(const QLineEdit &box)
{
    const std::optional<double> number = TypedNumber(box.text());
    if (!number || *number != std::floor(*number) || *number < 0 || *number > kMaxWidthUs)
        return std::nullopt;
    return static_cast<int32_t>(*number);
}

std::optional<float> typedLevel(const QLineEdit &box)
{
    const std::optional<double> number = TypedNumber(box.text());
    if (!number)
        return std::nullopt;
    const auto volts = static_cast<float>(*number);
    if (volts < 0.0f || volts > kMaxLevelVolts)
        return std::nullopt;
    return volts;
}

} // namespace

// Counter gate mode at load: only in counter mode.
void frmQL96::ReadGateMode()
{
    if (!configKnown_ || typeCode_ != 0x50) {
        selGateMode->setEnabled(false);
        return;
    }
    selGateMode->setEnabled(true);
    uint8_t mode = 0;
    const int16_t r = call(GetGateMode_CF, int16_t(-1), mode);
    if (r != 0) {
        showResult(2, QStringLiteral("Get Module Gate Mode failed!"), r);
        return;
    }
    GateMode = mode;
    selGateMode->setPosition(GateMode);
}

void frmQL96::ReadFilterStatus()
{
    uint8_t status = 0;
    const int16_t r = call(GetFilterStatus_CF, int16_t(-1), status);
    if (r != 0) {
        showResult(2, QStringLiteral("Get Module Filter tatus failed!"), r);
        return;
    }
    if (EventsLive == 0 && status <= 1)
        optFilter[status]->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{fmeHighLevelFilter, fmeLowLevelFilter, cmdFilterSetting, cmdResetFilter})
        w->setEnabled(status != 0);
}

void frmQL96::ReadFilterLevels()
{
    int32_t width = 0;
    int16_t r = call(GetMinSignalWidth_CF, int16_t(-1), int16_t(0), width);
    if (r != 0)
        showResult(2, QStringLiteral("Get Module Low Level Minimum Signal Width failed!"), r);
    else
        txtLowLevelMin->setText(QString::number(width));
    r = call(GetMinSignalWidth_CF, int16_t(-1), int16_t(1), width);
    if (r != 0)
        showResult(2, QStringLiteral("Get Module High Level Minimum Signal Width failed!"), r);
    else
        txtHighLevelMin->setText(QString::number(width));
    float volts = 0.0f;
    r = call(GetTriggerLevelVolt_CF, int16_t(-1), int16_t(0), volts);
    if (r != 0) {
        showResult(2, QStringLiteral("Get Module Low Level Trigger Voltage failed!"), r);
    } else {
        txtLLevel->setText(levelText(volts));
        LMeter->setValue(volts);
    }
    r = call(GetTriggerLevelVolt_CF, int16_t(-1), int16_t(1), volts);
    if (r != 0) {
        showResult(2, QStringLiteral("Get Module High Level Trigger Voltage failed!"), r);
    } else {
        txtHLevel->setText(levelText(volts));
        HMeter->setValue(volts);
    }
}

// The four settings, low level first; one box for the widths and one for the voltages, each
// failing when either of its two calls failed (with the first failing code).
bool frmQL96::WriteFilterLevels(int32_t lowWidth, int32_t highWidth, float lowVolts, float highVolts)
{
    int16_t low = call(SetMinSignalWidth_CF, int16_t(-1), int16_t(0), lowWidth);
    int16_t high = call(SetMinSignalWidth_CF, int16_t(-1), int16_t(1), highWidth);
    int16_t r = low != 0 ? low : high;
    showResult(r == 0 ? 0 : 1,
               r == 0 ? QStringLiteral("Set Module Minimum Signal Width ok!") : QStringLiteral("Set Module Minimum Signal Width failed!"),
               r);
    low = call(SetTriggerLevelVolt_CF, int16_t(-1), int16_t(0), lowVolts);
    high = call(SetTriggerLevelVolt_CF, int16_t(-1), int16_t(1), highVolts);
    r = low != 0 ? low : high;
    showResult(r == 0 ? 0 : 1,
               r == 0 ? QStringLiteral("Set Module Trigger Level Voltage ok!") : QStringLiteral("Set Module Trigger Level Voltage failed!"),
               r);
    return true;
}

void frmQL96::optFilter_Click(int index)
{
    if (EventsLive != 1)
        return;
    const int16_t r = call(SetFilterStatus_CF, int16_t(index), uint8_t(index));
    showResult(r == 0 ? 0 : 1, r == 0 ? QStringLiteral("Set Module Filter Status ok!") : QStringLiteral("Set Module Filter Status failed!"),
               r);
    ReadFilterStatus();
}

void frmQL96::cmdFilterSetting_Click()
{
    if (!numbersTyped({txtLowLevelMin, txtHighLevelMin, txtLLevel, txtHLevel}))
        return;
    const std::optional<int32_t> lowWidth = typedWidth(*txtLowLevelMin);
    const std::optional<int32_t> highWidth = typedWidth(*txtHighLevelMin);
    if (!lowWidth || !highWidth) {
        refuseEntry(kWidthPrompt);
        return;
    }
    const std::optional<float> lowVolts = typedLevel(*txtLLevel);
    const std::optional<float> highVolts = typedLevel(*txtHLevel);
    if (!lowVolts || !highVolts) {
        refuseEntry(kLevelPrompt);
        return;
    }
    WriteFilterLevels(*lowWidth, *highWidth, *lowVolts, *highVolts);
    ReadFilterLevels();
}

void frmQL96::cmdResetFilter_Click()
{
    WriteFilterLevels(kDefaultWidthUs, kDefaultWidthUs, kDefaultLowVolts, kDefaultHighVolts);
    ReadFilterLevels();
}

void frmQL96::levelEntry(QLineEdit &box, Knob &knob)
{
    if (!numbersTyped({&box}))
        return;
    const std::optional<float> volts = typedLevel(box);
    if (!volts) {
        refuseEntry(kLevelPrompt);
        return;
    }
    knob.setValue(*volts);
    box.setText(levelText(knob.value()));
}

void frmQL96::levelStep(QLineEdit &box, Knob &knob, bool up)
{
    auto volts = static_cast<float>(Val(box.text()));
    if (up ? volts <= 4.9f : volts >= 0.1f) {
        volts += up ? 0.1f : -0.1f;
        box.setText(levelText(volts));
        knob.setValue(volts);
    } else {
        messageBoxes().beep();
    }
}

void frmQL96::selGateMode_Change(int position)
{
    const int16_t r = call(SetGateMode_CF, int16_t(-1), int16_t(position));
    showResult(r == 0 ? 0 : 1, r == 0 ? QStringLiteral("Set Module Gate Mode ok!") : QStringLiteral("Set Module Gate Mode failed!"), r);
}

void frmQL96::tglSignal_Click(int n)
{
    const std::array<int16_t, 2> before = SignalModes;
    SignalModes[n] = static_cast<int16_t>(1 - SignalModes[n]);
    const int16_t r = call(SetInputSignalMode_CF, int16_t(n), int16_t(SignalModes[0] + 2 * SignalModes[1]));
    if (r != 0) {
        SignalModes = before;
        tglSignal[n]->setValue(SignalModes[n] == 0);
        showResult(1, QStringLiteral("Set Module Input Signal Mode failed!"), r);
    }
}

void frmQL96::ReadSignalModes()
{
    int16_t word = 0;
    const int16_t r = call(GetInputSignalMode_CF, int16_t(-1), word);
    if (r != 0) {
        showResult(2, QStringLiteral("Get Module Input Signal Mode failed!"), r);
        return;
    }
    if (word < 0 || word > 3)
        return;
    for (int n = 0; n < 2; ++n) {
        SignalModes[n] = static_cast<int16_t>((word >> n) & 1);
        tglSignal[n]->setValue(SignalModes[n] == 0);
    }
}

void frmQL96::ReadLEDMode()
{
    uint8_t mode = 0;
    const int16_t r = call(GetLEDMode_CF, int16_t(-1), mode);
    if (r != 0) {
        showResult(2, QStringLiteral("Get Module LED Mode failed!"), r);
        return;
    }
    // The count first, and never a position beyond it: a mode the selector cannot show leaves it.
    const int count = ModuleProtocol == 0 ? 3 : 2;
    if (selLED->positionCount() != count)
        selLED->setPositionCount(count);
    if (mode >= count)
        return;
    selLED->setPosition(mode);
    static const char *const kCaptions[] = {"CH:0 Select", "CH:1 Select", "External Input"};
    selLEDCaption->setText(QString::fromLatin1(kCaptions[mode]));
    const bool external = mode == 2;
    txtLEDValue->setEnabled(external);
    QPalette palette = txtLEDValue->palette();
    palette.setColor(QPalette::Base, external ? QColor(Qt::yellow) : palette.color(QPalette::Button));
    txtLEDValue->setPalette(palette);
}

void frmQL96::selLED_MouseClick()
{
    const int16_t r = call(SetLEDMode_CF, int16_t(-1), int16_t(selLED->position()));
    showResult(r == 0 ? 0 : 1, r == 0 ? QStringLiteral("Set Module LED Mode ok!") : QStringLiteral("Set Module LED Mode failed!"), r);
    ReadLEDMode();
}

bool frmQL96::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtHLevel)
                levelEntry(*txtHLevel, *HMeter);
            else if (watched == txtLLevel)
                levelEntry(*txtLLevel, *LMeter);
            if (watched == txtHLevel || watched == txtLLevel || watched == txtLEDValue)
                return true;   // the key is discarded
        }
    }
    return QDialog::eventFilter(watched, event);
}
