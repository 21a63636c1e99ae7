// frmAI's cold-junction compensation: the on/off switch, the module offset with its up-down
// steps and Setting, the cold-junction temperature, the per-channel offsets of the QL70, PV070,
// QL93 and PV093 (read, stepped, gathered and written by the range Setting), and the page button
// that brings the frame into view.
#include "panels/analog_input/analog_input_panel.h"

#include "core/analog_input_services.h"
#include "panels/kit/up_down_arrows.h"
#include "platform/set_if_changed.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>
#include <span>

namespace {

constexpr float kModuleOffsetLimit = 40.0f;
constexpr float kTenthsLow = -12.8f;     // per-channel offsets kept in tenths (one signed byte)
constexpr float kTenthsHigh = 12.7f;
constexpr uint8_t kFirstThermocoupleCode = 0x0E;

bool In(const QString &model, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (model == QLatin1String(n))
            return true;
    return false;
}

bool OffsetsInTenths(const QString &model) { return In(model, {"QL93", "PV093"}); }

// The last four characters of `zeros` followed by the uppercase hexadecimal of `value`.
QString FourHex(const char *zeros, uint32_t value)
{
    return (QLatin1String(zeros) + QString::number(value, 16).toUpper()).right(4);
}

// n: the offset times the scale, in single precision, rounded halves to even.
long long Scaled(float offset, float scale) { return RoundHalfEven(static_cast<double>(offset * scale)); }

// The module offset's text for SetCJCOffset: VELK sign and four digits of hundredths, Modbus
// four digits of the 16-bit two's complement.
QString ModuleOffsetText(bool modbus, float offset)
{
    const long long n = Scaled(offset, 100.0f);
    if (modbus)
        return FourHex("000", static_cast<uint16_t>(n));
    return QLatin1String(offset >= 0.0f ? "+" : "-") + FourHex("000", static_cast<uint32_t>(std::llabs(n)));
}

// A channel offset's text for SetChannelCJCOffsets: VELK "+" above 0 (else "-") and four digits;
// Modbus hundredths as a 16-bit two's complement, tenths as a signed byte in the low byte.
QString ChannelOffsetText(bool modbus, bool tenths, float offset)
{
    const long long n = Scaled(offset, tenths ? 10.0f : 100.0f);
    if (!modbus)
        return QLatin1String(offset > 0.0f ? "+" : "-") + FourHex("0000", static_cast<uint32_t>(std::llabs(n)));
    if (tenths)
        return FourHex("0000", static_cast<uint32_t>(n < 0 ? n + 256 : n));
    return FourHex("0000", static_cast<uint16_t>(n));
}

// An up-down button: every step reports its direction, +1 up, -1 down.
template <class F>
void ConnectUpDown(QObject *owner, UpDownArrows *arrows, F onStep)
{
    if (!arrows)
        return;
    QObject::connect(arrows, &UpDownArrows::up, owner, [onStep] { onStep(1); });
    QObject::connect(arrows, &UpDownArrows::down, owner, [onStep] { onStep(-1); });
}

} // namespace

void frmAI::ConnectCJCControls()
{
    for (int i = 0; i < 2; ++i)
        connect(c<QRadioButton>(QStringLiteral("optCJC"), i), &QRadioButton::clicked, this, [this, i] { OptCJCClick(i); });
    ConnectUpDown(this, c<UpDownArrows>(QStringLiteral("UpDown2")), [this](int direction) {
        StepOffsetBox(c<QLineEdit>(QStringLiteral("txtOffset")), direction, -kModuleOffsetLimit, kModuleOffsetLimit,
                      QStringLiteral("+00.0"));
    });
    for (int i = 0; i < 8; ++i) {
        ConnectUpDown(this, c<UpDownArrows>(QStringLiteral("udSCJC"), i), [this, i](int direction) {
            const bool tenths = OffsetsInTenths(module_.model);
            StepOffsetBox(c<QLineEdit>(QStringLiteral("txtSCJC"), i), direction,
                          tenths ? kTenthsLow : -kModuleOffsetLimit, tenths ? kTenthsHigh : kModuleOffsetLimit,
                          QStringLiteral("+00.00"));
        });
    }
    connect(c<QPushButton>(QStringLiteral("cmdOffset")), &QPushButton::clicked, this, [this] { CmdOffset(); });
    connect(c<QPushButton>(QStringLiteral("cmdCJC")), &QPushButton::clicked, this, [this] { CmdCJC(); });
}

// ---- On/off ---------------------------------------------------------------------------------------

// Status 1 selects "Enable", any other status "Disable"; a failed read selects neither.
void frmAI::ReadCJCState()
{
    uint8_t status = 0;
    module_.publish();
    const int16_t result = GetCJCStatus(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex,
                                        module_.checksum, status);
    auto *on = c<QRadioButton>(QStringLiteral("optCJC"), 0);
    auto *off = c<QRadioButton>(QStringLiteral("optCJC"), 1);
    const QSignalBlocker quietOn(on);
    const QSignalBlocker quietOff(off);
    if (result == 0) {
        (status == 1 ? on : off)->setChecked(true);
        return;
    }
    for (QRadioButton *option : {on, off}) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

void frmAI::RefreshCJCControls()
{
    ReadCJCState();
    const bool active = st_.ThermocoupleActive != 0;
    c<QWidget>(QStringLiteral("cmdOffset"))->setEnabled(active);
    c<QWidget>(QStringLiteral("optCJC"), 0)->setEnabled(active);
    c<QWidget>(QStringLiteral("optCJC"), 1)->setEnabled(active);
}

void frmAI::OptCJCClick(int index)
{
    if (!st_.EventsLive)
        return;
    module_.publish();
    SetCJCStatus(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex, module_.checksum,
                 index == 0 ? QStringLiteral("1") : QStringLiteral("0"));
    ReadCJCState();
}

// ---- Module offset and temperature ---------------------------------------------------------------

void frmAI::ReadModuleCJCOffset()
{
    float offset = st_.ModuleCJCOffset;
    module_.publish();
    if (GetCJCOffset(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex, module_.checksum,
                     offset) == 0)
        st_.ModuleCJCOffset = offset;
    SetTextIfChanged(c<QLineEdit>(QStringLiteral("txtOffset")), Format(st_.ModuleCJCOffset, QStringLiteral("+00.00")));
}

void frmAI::ShowCJCTemperature()
{
    float temperature = st_.CJCTemperature;
    module_.publish();
    if (ReadCJCTemperature(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex,
                           module_.checksum, temperature) == 0)
        st_.CJCTemperature = temperature;
    SetTextIfChanged(c<QLineEdit>(QStringLiteral("txtCJCTemperature")),
                     Format(st_.CJCTemperature, QStringLiteral("+00.00")));
}

// One up or down step of an offset box by the chosen step (1.0, 0.1 or none). A result that
// reaches a limit shows the box and stops at the limit. Nothing is sent.
void frmAI::StepOffsetBox(QLineEdit *box, int direction, float low, float high, const QString &pattern)
{
    if (!box)
        return;
    double step = 0.0;
    if (c<QRadioButton>(QStringLiteral("optDeg"), 0)->isChecked())
        step = 1.0;
    else if (c<QRadioButton>(QStringLiteral("optDeg"), 2)->isChecked())
        step = 0.1;
    // Compared as shown (to the pattern's decimals), so -12.7 - 0.1 is -12.8, not just above it.
    const double decimals = pattern.endsWith(QLatin1String(".00")) ? 100.0 : 10.0;
    const double value = static_cast<double>(RoundHalfEven((Val(box->text()) + direction * step) * decimals)) / decimals;
    float shown = static_cast<float>(value);
    if (direction < 0 && shown <= low) {
        shown = low;
    } else if (direction > 0 && shown >= high) {
        shown = high;
    } else {
        box->setText(Format(shown, pattern));
        return;
    }
    driver_.box(QStringLiteral("Setting ") + module_.model.left(4), QStringLiteral("Offset value is out of range!!"),
                BoxIcon::Critical, BoxButtons::Ok);
    box->setText(Format(shown, pattern));
}

// A typed offset: a plain decimal number within the limits of its up-down button. Anything else
// shows the box and gives false.
bool frmAI::TypedOffset(const QString &text, float low, float high, float &value)
{
    const QString title = QStringLiteral("Setting ") + module_.model.left(4);
    const std::optional<double> number = ReadTypedNumber(driver_, text, title, BoxIcon::Critical);
    if (!number)
        return false;
    value = static_cast<float>(*number);
    const bool ok = value >= low && value <= high;
    if (!ok)
        driver_.box(title, QStringLiteral("Offset value is out of range!!"), BoxIcon::Critical, BoxButtons::Ok);
    return ok;
}

void frmAI::CmdOffset()
{
    float offset = 0.0f;
    if (!TypedOffset(c<QLineEdit>(QStringLiteral("txtOffset"))->text(), -kModuleOffsetLimit, kModuleOffsetLimit, offset))
        return;
    module_.publish();
    SetCJCOffset(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex, module_.checksum,
                 ModuleOffsetText(st_.PanelFoundBy != 0, offset));
    ReadModuleCJCOffset();
}

// ---- Thermocouple condition ----------------------------------------------------------------------

void frmAI::ReevaluateThermocouple()
{
    if (st_.features.HasPerChannelRanges) {
        st_.ThermocoupleActive = 0;
        for (uint8_t code : st_.ChannelTypeCodes)
            if (code >= kFirstThermocoupleCode)
                st_.ThermocoupleActive = 1;
        c<QWidget>(QStringLiteral("cmdOffset"))->setEnabled(st_.ThermocoupleActive != 0);
    }
    RefreshCJCControls();
}

// ---- Per-channel offsets -------------------------------------------------------------------------

// QL70 and PV070 over VELK, or over Modbus from firmware A111; QL93 and PV093 from B202.
bool frmAI::ChannelCJCGateOpen() const
{
    if (In(module_.model, {"QL70", "PV070"}))
        return st_.PanelFoundBy == 0 || st_.FirmwareNumber >= 0xA111;
    if (OffsetsInTenths(module_.model))
        return st_.FirmwareNumber >= 0xB202;
    return false;
}

void frmAI::ShowChannelCJCOffsets()
{
    if (ChannelCJCGateOpen()) {
        module_.publish();
        GetChannelCJCOffsets(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex,
                             module_.checksum, 0, st_.ChannelCount, st_.ChannelCJCOffsets);
    }
    for (int i = 0; i < 8; ++i)
        SetTextIfChanged(c<QLineEdit>(QStringLiteral("txtSCJC"), i),
                         Format(st_.ChannelCJCOffsets[static_cast<size_t>(i)], QStringLiteral("+00.00")));
}

bool frmAI::GatherChannelCJCOffsets(bool &changed)
{
    changed = false;
    if (!st_.features.HasCJC || !ChannelCJCGateOpen())
        return true;
    const bool tenths = OffsetsInTenths(module_.model);
    const float low = tenths ? kTenthsLow : -kModuleOffsetLimit;
    const float high = tenths ? kTenthsHigh : kModuleOffsetLimit;
    for (int i = 0; i < std::min<int>(st_.ChannelCount, 8); ++i) {
        const size_t n = static_cast<size_t>(i);
        float offset = 0.0f;
        if (!TypedOffset(c<QLineEdit>(QStringLiteral("txtSCJC"), i)->text(), low, high, offset))
            return false;
        cjcOffsetTexts_[n] = ChannelOffsetText(st_.PanelFoundBy != 0, tenths, offset);
        changed = changed || offset != st_.ChannelCJCOffsets[n];
    }
    return true;
}

// Every channel is written, changed or not, then read back.
void frmAI::WriteChannelCJCOffsets()
{
    const int count = std::min<int>(st_.ChannelCount, 8);
    module_.publish();
    SetChannelCJCOffsets(static_cast<uint8_t>(st_.PanelFoundBy), module_.model, module_.addressHex, module_.checksum,
                         0, st_.ChannelCount,
                         std::span<const QString>(cjcOffsetTexts_.data(), static_cast<size_t>(count)), 0);
    ShowChannelCJCOffsets();
}

// ---- Page button ---------------------------------------------------------------------------------

// The frame comes just below the configuration frame; the alarm and excitation frames leave the
// view.
void frmAI::CmdCJC()
{
    QWidget *cfg = c<QWidget>(QStringLiteral("fmeConfig"));
    BringIntoView(c<QWidget>(QStringLiteral("fmeCJC")), QPoint(cfg->x(), cfg->y() + cfg->height() + TwipsToPixels(50)));
    for (const char *name : {"fmeAlarm", "fmeExcitation"})
        PutOutOfView(c<QWidget>(QLatin1String(name)), 13000);
}
