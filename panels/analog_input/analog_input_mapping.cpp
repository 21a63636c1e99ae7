// frmAI's linear mapping ([a, b] mapped onto [c, d], the mode, the four values and the hint by
// type code) and the excitation output of the QL23 family (slider in tenths of a volt, read-back,
// start-up value); the controls of fmeLinear and fmeExcitation are made here.
#include "panels/analog_input/analog_input_panel.h"
#include "panels/kit/accessible_names.h"
#include "panels/kit/panel_controls.h"

#include "core/ai_settings.h"
#include "core/ai_wrappers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <cmath>
#include <limits>

using panel_controls::make;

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

QString n(const char *name, int i) { return ControlName(QLatin1String(name), i); }

QLabel *caption(QWidget *parent, const QString &name, const QString &text, int l, int t, int w)
{
    auto *x = make<QLabel>(parent, name, l, t, w, 255);
    x->setText(text);
    return x;
}

// A box's text as a single-precision number; false unless it is a typed number
// (panels/kit/typed_number.h) within the single-precision range.
bool NumberInFull(const QString &text, float &value)
{
    const std::optional<double> v = TypedNumber(text);
    if (!v || std::fabs(*v) > std::numeric_limits<float>::max())
        return false;
    value = static_cast<float>(*v);
    return true;
}

} // namespace

void frmAI::BuildMappingControls()
{
    // The mapping frame: the four values in two columns, the mode options, Setting and the hint.
    auto *linear = c<QGroupBox>(QStringLiteral("fmeLinear"));
    for (int i = 0; i < 4; ++i) {
        const int left = 120 + (i / 2) * 3200, top = 300 + (i % 2) * 420;
        NameAfterLabel(caption(linear, QStringLiteral("lb") + QLatin1String(kMappingBoxes[i].name).mid(3),
                               QLatin1String(kMappingBoxes[i].caption), left, top + 30, 2100),
                       make<QLineEdit>(linear, QLatin1String(kMappingBoxes[i].name), left + 2100, top, 1000, 315));
    }
    auto *mode = make<QGroupBox>(linear, QStringLiteral("fmeLinearMode"), 6480, 180, 1850, 900);
    mode->setTitle(QStringLiteral("Select Linear Mode"));
    const char *modes[] = {"Disabled", "Enabled"};
    for (int i = 0; i < 2; ++i)
        make<QRadioButton>(mode, n("optLinear", i), 120, 270 + i * 300, 1300, 255)->setText(QLatin1String(modes[i]));
    make<QPushButton>(linear, QStringLiteral("cmdLinearSetting"), 8430, 300, 950, 450)->setText(QStringLiteral("Setting"));
    caption(linear, QStringLiteral("Label15"), QString(), 120, 1140, 6500);

    // The excitation frame: slider 0..100 (tenths of a volt) with its scale at the left; the box
    // and, below it, the start-up button at the right, clear of the scale's "10" at any font.
    auto *excitation = c<QGroupBox>(QStringLiteral("fmeExcitation"));
    constexpr int kRightColumn = 2700;
    auto *slider = make<QSlider>(excitation, QStringLiteral("Slider1"), 120, 300, 2400, 400);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(10);
    // Each figure under its tick: the two-digit "10" starts further left to end under the last.
    const char *scale[] = {"0", "5", "10"};
    for (int i = 0; i < 3; ++i)
        caption(excitation, n("lbScale", i), QLatin1String(scale[i]), 150 + i * 1080 - i / 2 * 60, 750, 300);
    auto *volts = make<QLineEdit>(excitation, QStringLiteral("txtExcitation"), kRightColumn, 300, 1000, 315);
    caption(excitation, QStringLiteral("lbVolt"), QStringLiteral("V"), kRightColumn + 1050, 330, 200);
    volts->setReadOnly(true);
    auto *startUp = make<QPushButton>(excitation, QStringLiteral("cmdSetStartUpVoltageOutput"), kRightColumn, 900, 1650, 345);
    startUp->setText(QStringLiteral("Set as Start-Up"));
    startUp->setToolTip(QStringLiteral("Sets to start-up voltage output configuration"));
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

