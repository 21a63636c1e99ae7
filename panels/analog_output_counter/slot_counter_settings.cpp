// frmPW96's settings: channel selection, channel mode, filter time, counting, reset, factory
// settings and closing.
#include "panels/analog_output_counter/slot_counter_panel.h"

#include "core/counter_services.h"
#include "core/globals.h"
#include "core/reporting.h"
#include "platform/pord.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

constexpr int kMaxFilterEntry = 65535;

int partnerOf(int channel) { return channel % 2 == 0 ? channel + 1 : channel - 1; }

bool singleInput(int countingMode) { return countingMode == 2 || countingMode == 3; }

} // namespace

QByteArray frmPW96::channelCommand(int n, const QByteArray &tail) const
{
    return "$" + module_.addressHex.toLatin1() + "S" + QByteArray::number(module_.slot) + "C" + QByteArray::number(n) + tail;
}

void frmPW96::showErrorCode(int16_t code)
{
    driver_.box(modelStored_, QStringLiteral("Error code:") + ResultNumberText(code), BoxIcon::Critical, BoxButtons::Ok);
}

void frmPW96::cmdChSelect_Click(int n)
{
    for (int k = 0; k < kChannels; ++k) {
        ChannelControls &c = ch_[static_cast<size_t>(k)];
        const bool selected = k == n;
        // The "Mode Type" frame's own title only: a font or a type rule set on the frame would
        // reach the frames and label inside it too.
        c.modeFrame->setStyleSheet(QStringLiteral("QGroupBox#%1 { color: %2; font-weight: %3; }")
                                       .arg(c.modeFrame->objectName(), selected ? QStringLiteral("red") : QStringLiteral("black"),
                                            selected ? QStringLiteral("bold") : QStringLiteral("normal")));
        c.select->setEnabled(!selected);
        c.settings->setVisible(selected);
        if (selected)
            c.settings->move(TwipsToPixels(45), TwipsToPixels(1380));
    }
}

// The mode byte of `channel` in counting mode `countingMode`, from its own frequency option and
// filter and XOR toggles, as two hexadecimal digits.
QString frmPW96::modeText(int n, int countingMode) const
{
    const ChannelControls &c = ch_[static_cast<size_t>(n)];
    int frequency = 0;   // none selected counts as Auto
    if (c.frequency[1]->isChecked())
        frequency = 1;
    else if (c.frequency[2]->isChecked())
        frequency = 2;
    const int byte = countingMode + 4 * frequency + (c.lpf->value() ? 64 : 0) + (c.xorInput->value() ? 128 : 0);
    return QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString frmPW96::formatText(int n) const
{
    return ch_[static_cast<size_t>(n)].dataFormat->value() ? QStringLiteral("02") : QStringLiteral("00");
}

void frmPW96::SetChannelMode(int n)
{
    const int p = partnerOf(n);
    // The partner's mode decides which channels change, and a pair write builds the partner's
    // byte from its controls: they must show its real mode.
    if (!modeKnown_[static_cast<size_t>(p)]) {
        ReadChannelMode(p);
        if (!modeKnown_[static_cast<size_t>(p)]) {
            ReadChannelMode(n);   // nothing sent: the controls show the module's mode again
            return;
        }
    }
    const int t = ch_[static_cast<size_t>(n)].mode->position();
    const int partnerMode = ch_[static_cast<size_t>(p)].mode->position();
    int16_t result = 0;
    auto set = [&](int channel, const QString &mode, const QString &format) {
        SetCounterFreqMode(0, module_.model, module_.addressHex, module_.checksum, static_cast<int16_t>(channel),
                           module_.slot, mode, format, result);
    };
    if (singleInput(t) && !singleInput(partnerMode)) {
        // The pair leaves a two-input mode: both channels take the new mode.
        set(n, modeText(n, t), formatText(n));
        set(p, modeText(p, t), formatText(p));
        ReadChannelMode(n);
        ReadChannelMode(p);
    } else if (singleInput(t)) {
        set(n, modeText(n, t), formatText(n));
        ReadChannelMode(n);
    } else {
        // A two-input mode: the pair counts together, in one display format.
        ch_[static_cast<size_t>(p)].dataFormat->setValue(ch_[static_cast<size_t>(n)].dataFormat->value());
        set(n, modeText(n, t), formatText(n));
        set(p, modeText(p, t), formatText(n));
        ReadChannelMode(n);
        ReadChannelMode(p);
        StartCounting(n);
    }
}

void frmPW96::optFrequency_Click(int n, int option)
{
    ChannelControls &c = ch_[static_cast<size_t>(n)];
    for (int k = 0; k < 3; ++k)
        c.frequency[static_cast<size_t>(k)]->setChecked(k == option);
    if (EventsLive)
        SetChannelMode(n);
}

void frmPW96::setCounting(int n, bool start)
{
    // Whether the partner counts along hangs on the channel's mode: without it nothing is sent.
    if (!modeKnown_[static_cast<size_t>(n)]) {
        ReadChannelMode(n);
        if (!modeKnown_[static_cast<size_t>(n)])
            return;
    }
    const int p = partnerOf(n);
    const bool alone = singleInput(ModeByte[static_cast<size_t>(n)] & 3);
    for (int k : {n, p}) {
        if (k == p && alone)
            break;
        ChannelControls &c = ch_[static_cast<size_t>(k)];
        c.start->setEnabled(!start);
        c.reset->setEnabled(start);
        c.stop->setEnabled(start);
    }
    for (int k : {n, p}) {
        if (k == p && alone)
            break;
        int16_t result = 0;
        SetSlotCounterStatus(0, module_.model, module_.addressHex, module_.checksum, static_cast<int16_t>(k), module_.slot,
                             start ? QStringLiteral("1") : QStringLiteral("0"), result);
    }
}

void frmPW96::StartCounting(int n) { setCounting(n, true); }

void frmPW96::StopCounting(int n) { setCounting(n, false); }

void frmPW96::ResetCounter(int n)
{
    PanelExchange ex;
    ex.send(channelCommand(n, "6"), TimeoutMs, module_.checksum, "Done");
    if (!ex.ok('!'))
        showErrorCode(ex.result() > 0 ? ex.result() : int16_t(-1));
}

void frmPW96::WriteFilterValue(int n, int32_t value)
{
    PanelExchange ex;
    ex.send(channelCommand(n, "0" + QByteArray::number(value).rightJustified(5, '0')), TimeoutMs, module_.checksum,
            "Done");
    if (!ex.ok('!'))
        showErrorCode(ex.result() > 0 ? ex.result() : int16_t(-1));
    ReadFilterValue(n);
}

void frmPW96::EnterFilterValue(int n)
{
    const auto i = static_cast<size_t>(n);
    ChannelControls &c = ch_[i];
    const QString text = c.filterText->text();
    if (text.isEmpty())
        return;
    const std::optional<double> value = TypedNumber(text);
    if (!value || *value < 1 || *value > kMaxFilterEntry) {
        messageBoxes().beep();
        driver_.box(QStringLiteral("Setting ") + module_.model.left(4),
                    value ? QStringLiteral("Input Data Out Of Range!!!") : NumberNeededText(), BoxIcon::Critical,
                    BoxButtons::Ok);
        c.filterText->setText(Str(FilterValue[i]));
        return;
    }
    const auto number = static_cast<int32_t>(RoundHalfEven(*value));
    {
        const QSignalBlocker block(c.filterSlider);
        c.filterSlider->setValue(number);
    }
    FilterValue[i] = number;
    WriteFilterValue(n, number);   // the accepted number, also beyond the slider's span
}

void frmPW96::Slider1_MouseUp(int n)
{
    ChannelControls &c = ch_[static_cast<size_t>(n)];
    const int position = c.filterSlider->value();
    c.filterText->setText(QString::number(position).rightJustified(5, QLatin1Char('0')));
    ShowOptimalFrequency(n);
    if (position != FilterValue[static_cast<size_t>(n)])
        WriteFilterValue(n, position);
}

void frmPW96::cmdRecover_Click()
{
    PanelExchange ex;
    ex.send("$" + module_.addressHex.toLatin1() + "S" + QByteArray::number(module_.slot) + "R", TimeoutMs, module_.checksum, "Done");
    if (!ex.ok('!'))
        showErrorCode(ex.result() > 0 ? ex.result() : int16_t(-1));
    for (int n = 0; n < kChannels; ++n) {
        ReadCountingStatus(n);
        ReadFilterValue(n);
        ReadChannelMode(n);
        ResetCounter(n);
    }
}

void frmPW96::unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    LoopActive = 0;
    EventsLive = 0;
    Close_Com(ComPort);
}

void frmPW96::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
    done(QDialog::Rejected);
}
