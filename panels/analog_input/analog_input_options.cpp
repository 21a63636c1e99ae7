// frmAI's smaller optional parts: the LED display (mode, format, host data), the channel
// selection of the two-channel QL23 family, linear mapping, the excitation output, and the
// "Alarm Setting" / "Excitation" buttons that swap frames in one place. The controls inside
// fmeLinear and fmeExcitation are made here.
//
// Controls the panel sets from a read-back never run these handlers (signal blockers, and the
// handlers hang on the user-only signals); the handlers act only while EventsLive is set.
#include "panels/analog_input/analog_input_panel.h"
#include "panels/analog_input/ql23_help.h"

#include "core/ai_settings.h"
#include "core/ai_wrappers.h"
#include "platform/seams.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <cmath>
#include <limits>

namespace {

// The hint of the mapping frame by main type code; other codes keep the label's text.
struct LinearHint {
    uint8_t code;
    const char *text;
};
constexpr LinearHint kLinearHints[] = {
    {0x00, "[a,b] must between [-15.0, 15.0] mV"},   {0x01, "[a,b] must between [-50.0, 50.0] mV"},
    {0x02, "[a,b] must between [-100.0, 100.0] mV"}, {0x03, "[a,b] must between [-500.0, 500.0] mV"},
    {0x04, "[a,b] must between [-1.0, 1.0] V"},      {0x05, "[a,b] must between [-2.5, 2.5] V"},
    {0x06, "[a,b] must between [-20.0, 20.0] mA"},   {0x08, "[a,b] must between [-10.0, +10.0] mV"},
    {0x09, "[a,b] must between [-5.0, +5.0] mV"},    {0x0A, "[a,b] must between [-1.0, +1.0] mV"},
    {0x0B, "[a,b] must between [-500.0, +500.0] mV"}, {0x0C, "[a,b] must between [-150, +150] mV"},
    {0x0D, "[a,b] must between [-20, +20] mA"},
};

// The four value boxes of the mapping frame with their captions, in a, b, c, d order.
struct MappingBox {
    const char *name;
    const char *caption;
};
constexpr MappingBox kMappingBoxes[] = {
    {"txtSourceLow", "Source Low Value (a):"},
    {"txtSourceHigh", "Source High Value (b):"},
    {"txtTargetLow", "Target  Low Value (c):"},
    {"txtTargetHigh", "Target High Value (d):"},
};

constexpr int kOutOfViewTwips = 13000;

QString n(const char *name, int i) { return ControlName(QLatin1String(name), i); }

template <class T>
T *make(QWidget *parent, const QString &name, int l, int t, int w, int h)
{
    T *x = new T(parent);
    x->setObjectName(name);
    x->setGeometry(TwipsRect(l, t, w, h));
    return x;
}

QLabel *caption(QWidget *parent, const QString &name, const QString &text, int l, int t, int w)
{
    auto *x = make<QLabel>(parent, name, l, t, w, 255);
    x->setText(text);
    return x;
}

// A box's text as a single-precision number; false unless the whole text (spaces around it
// aside) is one finite number.
bool NumberInFull(const QString &text, float &value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return false;
    value = static_cast<float>(v);
    return true;
}

// The model a DX module stands for: its QL twin.
QString BaseModel(const QString &model)
{
    return model.startsWith(QLatin1String("DX")) ? QStringLiteral("QL") + model.mid(2) : model;
}

} // namespace

void frmAI::ConnectOptionControls()
{
    // The mapping frame: the four values in two columns, the mode options, Setting and the hint.
    auto *linear = c<QGroupBox>(QStringLiteral("fmeLinear"));
    for (int i = 0; i < 4; ++i) {
        const int left = 120 + (i / 2) * 3200, top = 300 + (i % 2) * 420;
        caption(linear, QStringLiteral("lb") + QLatin1String(kMappingBoxes[i].name).mid(3),
                QLatin1String(kMappingBoxes[i].caption), left, top + 30, 2100);
        make<QLineEdit>(linear, QLatin1String(kMappingBoxes[i].name), left + 2100, top, 1000, 315);
    }
    auto *mode = make<QGroupBox>(linear, QStringLiteral("fmeLinearMode"), 6480, 180, 1850, 900);
    mode->setTitle(QStringLiteral("Select Linear Mode"));
    const char *modes[] = {"Disabled", "Enabled"};
    for (int i = 0; i < 2; ++i)
        make<QRadioButton>(mode, n("optLinear", i), 120, 270 + i * 300, 1300, 255)->setText(QLatin1String(modes[i]));
    make<QPushButton>(linear, QStringLiteral("cmdLinearSetting"), 8430, 300, 950, 450)->setText(QStringLiteral("Setting"));
    caption(linear, QStringLiteral("Label15"), QString(), 120, 1140, 6500);

    // The excitation frame: slider 0..100 (tenths of a volt) with its scale, box and start-up.
    auto *excitation = c<QGroupBox>(QStringLiteral("fmeExcitation"));
    auto *slider = make<QSlider>(excitation, QStringLiteral("Slider1"), 120, 300, 2900, 400);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(10);
    const char *scale[] = {"0", "5", "10"};
    for (int i = 0; i < 3; ++i)
        caption(excitation, n("lbScale", i), QLatin1String(scale[i]), 150 + i * 1330 - i / 2 * 60, 750, 300);
    auto *volts = make<QLineEdit>(excitation, QStringLiteral("txtExcitation"), 3150, 300, 1000, 315);
    caption(excitation, QStringLiteral("lbVolt"), QStringLiteral("V"), 4200, 330, 200);
    volts->setReadOnly(true);
    auto *startUp = make<QPushButton>(excitation, QStringLiteral("cmdSetStartUpVoltageOutput"), 2700, 900, 1650, 345);
    startUp->setText(QStringLiteral("Set as Start-Up"));
    startUp->setToolTip(QStringLiteral("Sets to start-up voltage output configuration"));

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

// ---- Linear mapping --------------------------------------------------------------------------

void frmAI::ReadLinearMapping()
{
    const QString &model = module_.model;
    uint8_t mode = st_.LinearMapMode;
    if (GetLinearMapMode(model, module_.addressHex, module_.checksum, mode) == 0)
        st_.LinearMapMode = mode;
    SelectOption("optLinear", 2, st_.LinearMapMode < 2 ? st_.LinearMapMode : -1);
    const bool on = st_.LinearMapMode != 0;
    c<QWidget>(QStringLiteral("cmdLinearSetting"))->setEnabled(on);
    for (const MappingBox &b : kMappingBoxes)
        c<QWidget>(QLatin1String(b.name))->setEnabled(on);

    auto &v = st_.LinearMapValues;
    std::array<uint8_t, 2> results{};
    ReadLinearMapValues(model, module_.addressHex, module_.checksum, v[0], v[1], v[2], v[3], results);
    // A pair whose read failed keeps its boxes.
    for (int i = 0; i < 4; ++i)
        if (results[static_cast<size_t>(i / 2)] == 0)
            c<QLineEdit>(QLatin1String(kMappingBoxes[i].name))
                ->setText(Format(v[static_cast<size_t>(i)], QStringLiteral("000.000")));
    ShowLinearHint();
}

void frmAI::ShowLinearHint()
{
    for (const LinearHint &hint : kLinearHints)
        if (hint.code == st_.ConfigTypeCode)
            c<QLabel>(QStringLiteral("Label15"))->setText(QLatin1String(hint.text));
}

void frmAI::OptLinearClick(int index)
{
    if (!st_.EventsLive)
        return;
    SetLinearMapMode(module_.model, module_.addressHex, module_.checksum, index == 0 ? 0 : 1);
    ReadLinearMapping();
}

void frmAI::CmdLinearSetting()
{
    if (!st_.EventsLive)
        return;
    std::array<float, 4> values{};
    for (int i = 0; i < 4; ++i) {
        const QString text = c<QLineEdit>(QLatin1String(kMappingBoxes[i].name))->text();
        if (!NumberInFull(text, values[static_cast<size_t>(i)])) {
            QString field = QLatin1String(kMappingBoxes[i].caption);
            field.chop(1);   // the colon
            driver_.box(module_.model, field.simplified() + QStringLiteral(" must be a number: \"") + text +
                                           QStringLiteral("\""),
                        BoxIcon::Exclamation, BoxButtons::Ok);
            return;
        }
    }
    uint8_t result = 0;
    SetLinearMapValues(module_.model, module_.addressHex, module_.checksum, st_.ConfigTypeCode, values[0], values[1],
                       values[2], values[3], result);
}

// ---- Excitation --------------------------------------------------------------------------------

void frmAI::ReadExcitation()
{
    float volts = st_.ExcitationVolts;
    int16_t result = 0;
    ReadAOReadBack(module_.model, module_.addressHex, module_.checksum, volts, result);
    if (result == 0 && std::isfinite(volts))
        st_.ExcitationVolts = volts;
    // A read-back outside 0 to 10 V puts the slider at its nearer end.
    auto *slider = c<QSlider>(QStringLiteral("Slider1"));
    const double position = std::clamp(std::round(static_cast<double>(st_.ExcitationVolts) * 10.0), 0.0, 100.0);
    {
        const QSignalBlocker quiet(slider);
        slider->setValue(static_cast<int>(position));
    }
    c<QLineEdit>(QStringLiteral("txtExcitation"))->setText(Format(st_.ExcitationVolts, QStringLiteral("00.00")));
}

void frmAI::SliderChange()
{
    if (!st_.EventsLive)
        return;
    const float volts = static_cast<float>(c<QSlider>(QStringLiteral("Slider1"))->value()) * 0.1F;
    int16_t result = 0;
    WriteAnalogOut(module_.model, module_.addressHex, module_.checksum, volts, result);
    ReadExcitation();
}

void frmAI::CmdSetStartUpVoltageOutput()
{
    if (!st_.EventsLive)
        return;
    SetStartupVoltageOutput(module_.model, module_.addressHex, module_.checksum);
}

// ---- Frame buttons ------------------------------------------------------------------------------

void frmAI::CmdAlarmClick()
{
    QWidget *alarm = c<QWidget>(QStringLiteral("fmeAlarm"));
    alarm->move(c<QWidget>(QStringLiteral("fmeConfig"))->x(), alarm->y());
    for (const char *name : {"fmeCJC", "fmeExcitation"}) {
        QWidget *frame = c<QWidget>(QLatin1String(name));
        frame->move(TwipsToPixels(kOutOfViewTwips), frame->y());
    }
}

void frmAI::CmdExcitationClick()
{
    QWidget *alarm = c<QWidget>(QStringLiteral("fmeAlarm"));
    c<QWidget>(QStringLiteral("fmeExcitation"))->move(c<QWidget>(QStringLiteral("fmeConfig"))->x(), alarm->y());
    alarm->move(TwipsToPixels(kOutOfViewTwips), alarm->y());
}
