// frmAI's smaller optional parts: the LED display (mode, format, host data), the channel
// selection of the two-channel QL23 family with its guide, the "Alarm Setting" / "Excitation"
// buttons that swap frames in one place, and the handlers' connections (linear mapping and the
// excitation output are in analog_input_mapping.cpp).
//
// Controls the panel sets from a read-back never run these handlers (signal blockers, and the
// handlers hang on the user-only signals); the handlers act only while EventsLive is set.
#include "panels/analog_input/analog_input_panel.h"
#include "panels/analog_input/ql23_help.h"

#include "core/ai_settings.h"
#include "platform/seams.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace {

constexpr int kOutOfViewTwips = 13000;

QString n(const char *name, int i) { return ControlName(QLatin1String(name), i); }

// The model a DX module stands for: its QL twin.
QString BaseModel(const QString &model)
{
    return model.startsWith(QLatin1String("DX")) ? QStringLiteral("QL") + model.mid(2) : model;
}

} // namespace

void frmAI::ConnectOptionControls()
{
    BuildMappingControls();
    auto *slider = c<QSlider>(QStringLiteral("Slider1"));

    auto onClick = [this](const QString &name, auto handler) {
        connect(c<QAbstractButton>(name), &QAbstractButton::clicked, this, handler);
    };
    for (int i = 0; i < 4; ++i) {
        onClick(n("optLED", i), [this, i] { OptLEDClick(i); });
        onClick(n("optMLED", i), [this, i] { OptMLEDClick(i); });
    }
    for (int i = 0; i < 2; ++i) {
        onClick(n("optSample", i), [this, i] { OptSampleClick(i); });
        onClick(n("optAI", i), [this, i] { OptAIClick(i); });
        onClick(n("optLinear", i), [this, i] { OptLinearClick(i); });
    }
    onClick(QStringLiteral("cmdSendToLed"), [this] { CmdSendToLed(); });
    onClick(QStringLiteral("cmdQL23Help"), [this] { CmdQL23Help(); });
    onClick(QStringLiteral("cmdLinearSetting"), [this] { CmdLinearSetting(); });
    onClick(QStringLiteral("cmdSetStartUpVoltageOutput"), [this] { CmdSetStartUpVoltageOutput(); });
    onClick(QStringLiteral("cmdAlarm"), [this] { CmdAlarmClick(); });
    onClick(QStringLiteral("cmdExcitation"), [this] { CmdExcitationClick(); });

    // The slider's change: a user action (key, page click, wheel) once its value has moved, a
    // drag when the handle is let go. Values the panel sets come without an action.
    connect(slider, &QSlider::actionTriggered, this, [this] { sliderUserAction_ = true; });
    connect(slider, &QSlider::valueChanged, this, [this, slider] {
        if (sliderUserAction_ && !slider->isSliderDown()) {
            sliderUserAction_ = false;
            SliderChange();
        }
    });
    connect(slider, &QSlider::sliderReleased, this, [this] {
        if (sliderUserAction_) {
            sliderUserAction_ = false;
            SliderChange();
        }
    });
}

// Checks element `index` of the option array `name` (count elements) and clears the others,
// whatever frames they sit in; an index outside the array clears them all. Runs no handler.
void frmAI::SelectOption(const char *name, int count, int index)
{
    for (int i = 0; i < count; ++i) {
        auto *option = c<QRadioButton>(QLatin1String(name), i);
        if (!option)
            continue;
        const QSignalBlocker quiet(option);
        const bool exclusive = option->autoExclusive();
        option->setAutoExclusive(false);
        option->setChecked(i == index);
        option->setAutoExclusive(exclusive);
    }
}

// ---- LED display -------------------------------------------------------------------------

void frmAI::ReadLEDState()
{
    const QString model = BaseModel(module_.model);
    const bool ql62 = model == QLatin1String("QL62");
    uint8_t mode = st_.LEDMode, format = st_.LEDFormat;
    module_.publish();
    if (GetLEDConfig(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex, module_.checksum, mode,
                     format) == 0) {
        st_.LEDMode = mode;
        st_.LEDFormat = format;
    }
    // The modes the window offers: channel 0-2 and host control on the QL62 (no host control over
    // Modbus), module and host control on the others.
    const int lowest = ql62 ? 0 : 1;
    const int highest = ql62 ? (st_.PanelFoundBy == 1 ? 2 : 3) : 2;
    const int shownMode = st_.LEDMode >= lowest && st_.LEDMode <= highest ? st_.LEDMode : -1;
    SelectOption("optLED", 4, shownMode);
    SelectOption("optMLED", 4, st_.LEDFormat < 4 ? st_.LEDFormat : -1);
    // Only the QL62 and the QL59 have a data command.
    const bool hostControl = st_.LEDMode == (ql62 ? 3 : 2);
    const bool dataCommand = ql62 || model == QLatin1String("QL59");
    c<QWidget>(QStringLiteral("cmdSendToLed"))->setEnabled(hostControl && dataCommand);
}

void frmAI::OptLEDClick(int index)
{
    if (!st_.EventsLive)
        return;
    // Over Modbus the format travels with the mode: it must be the module's own.
    if (st_.PanelFoundBy == 1 && st_.LEDFormat == AIPanelState::kNotRead) {
        ReadLEDState();
        if (st_.LEDFormat == AIPanelState::kNotRead)
            return;
    }
    module_.publish();
    SetLEDConfig(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex, module_.checksum,
                 QString::number(index), st_.LEDFormat);
    ReadLEDState();
}

void frmAI::OptMLEDClick(int index)
{
    if (!st_.EventsLive)
        return;
    // The mode travels with the format: it must be the module's own.
    if (st_.LEDMode == AIPanelState::kNotRead) {
        ReadLEDState();
        if (st_.LEDMode == AIPanelState::kNotRead)
            return;
    }
    module_.publish();
    SetLEDConfig(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex, module_.checksum,
                 QString::number(st_.LEDMode), static_cast<uint8_t>(index));
    ReadLEDState();
}

void frmAI::CmdSendToLed()
{
    if (!st_.EventsLive)
        return;
    module_.publish();
    SendLEDData(module_.model, module_.addressHex, module_.checksum, c<QLineEdit>(QStringLiteral("txtleddata"))->text());
}

// ---- Channel selection ---------------------------------------------------------------------

void frmAI::ShowChannelSelection()
{
    const uint8_t state = st_.SelectedChannelState;
    if (state > 2)
        return;
    const bool two = state == 2;
    for (int i = 0; i < 2; ++i) {
        c<QWidget>(QStringLiteral("optAI"), i)->setVisible(!two);
        c<QWidget>(QStringLiteral("lbAI"), i)->setVisible(two);
    }
    if (!two)
        SelectOption("optAI", 2, state);
    SelectOption("optSample", 2, two ? 1 : 0);
    st_.ChannelSwitchFlag = two ? 1 : 0;
    st_.ChannelEnableMask = static_cast<uint8_t>(two ? 3 : 1u << state);
}

// GetSelectedChannel into SelectedChannelState (kept when the read fails), then shown.
void frmAI::ReadSelectedChannel()
{
    uint8_t channel = st_.SelectedChannelState;
    if (GetSelectedChannel(module_.model, module_.addressHex, module_.checksum, channel) == 0)
        st_.SelectedChannelState = channel;
    ShowChannelSelection();
}

void frmAI::OptAIClick(int index)
{
    if (!st_.EventsLive)
        return;
    SelectOption("optAI", 2, index);
    SetSelectedChannel(module_.model, module_.addressHex, module_.checksum, static_cast<uint8_t>(index));
    st_.EventsLive = 0;
    ReadSelectedChannel();
    st_.EventsLive = 1;
}

void frmAI::OptSampleClick(int index)
{
    if (!st_.EventsLive)
        return;
    const QString &model = module_.model;
    if (index == 0) {
        SetSelectedChannel(model, module_.addressHex, module_.checksum, 0);
        SleepMs(30);
        ReadSelectedChannel();
        return;
    }
    if (st_.FirmwareNumber >= 0xB103 || model == QLatin1String("PV023")) {
        SetTwoChannelMode(model, module_.addressHex, module_.checksum);
        ReadSelectedChannel();
        return;
    }
    // Older QL23 firmware: the panel switches the channel itself before every reading.
    messageBoxes().beep();
    const QString prompt =
        QStringList{QStringLiteral("The QL23 version is less then B1.3."),
                    QStringLiteral("   Note1: If sampling rate is 2Hz, it will write channel selected value to EEPROM "
                                   "each time,"),
                    QStringLiteral("              when read Analog Value.And it will cause EEPROM damage for channel "
                                   "selected setting !"),
                    QStringLiteral("   Note2: If the QL23 has LED, the LED display will be changed every scan loop !"),
                    QString(), QStringLiteral("Are you sure to use 2Hz mode for QL23 ?")}
            .join(QStringLiteral("\r\n"));
    if (driver_.box(QStringLiteral("Warning ") + model, prompt, BoxIcon::Exclamation, BoxButtons::YesNo) ==
        BoxAnswer::Yes) {
        st_.SelectedChannelState = 2;
        ShowChannelSelection();
    } else {
        SelectOption("optSample", 2, 0);
    }
}

void frmAI::CmdQL23Help()
{
    frmQL23Help guide(this);
    driver_.showModal(guide);
}

// ---- Frame buttons ------------------------------------------------------------------------------

void frmAI::CmdAlarmClick()
{
    QWidget *alarm = c<QWidget>(QStringLiteral("fmeAlarm"));
    BringIntoView(alarm, QPoint(c<QWidget>(QStringLiteral("fmeConfig"))->x(), alarm->y()));
    for (const char *name : {"fmeCJC", "fmeExcitation"})
        PutOutOfView(c<QWidget>(QLatin1String(name)), kOutOfViewTwips);
}

void frmAI::CmdExcitationClick()
{
    QWidget *alarm = c<QWidget>(QStringLiteral("fmeAlarm"));
    BringIntoView(c<QWidget>(QStringLiteral("fmeExcitation")), QPoint(c<QWidget>(QStringLiteral("fmeConfig"))->x(), alarm->y()));
    PutOutOfView(alarm, kOutOfViewTwips);
}
