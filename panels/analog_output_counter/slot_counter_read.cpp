// frmPW96's Load, activation and reads: counter values, channel modes, counting state and
// filter times.
#include "panels/analog_output_counter/slot_counter_panel.h"
#include "panels/kit/slot_panel_steps.h"

#include "core/counter_services.h"
#include "core/globals.h"
#include "core/reporting.h"
#include "platform/pord.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <limits>

namespace {

constexpr int kFrequencyMode = 2;
constexpr int16_t kDecimalFormat = 0;
constexpr int16_t kHexFormat = 2;
constexpr int kFilterDigits = 5;
constexpr int64_t kWordSpan = 4294967296LL;

const char *const kModeTexts[] = {"Dir\\Pulse Counter Mode", "Up\\Down Counter Mode", "Frequency Mode", "Up Counter Mode"};

// The channels sharing a filter time with `channel`.
std::pair<int, int> filterGroup(int channel)
{
    if (channel < 2)
        return {0, 1};
    if (channel < 4)
        return {2, 3};
    return {4, 7};
}

} // namespace

frmPW96::frmPW96()
{
    setObjectName(QStringLiteral("frmPW96"));
    modelStored_ = module_.index >= 0 ? FoundModules[static_cast<size_t>(module_.index)].Model : module_.model;
    buildLayout();
    driver_.setActivation([this] { Form_Activate(); });
    Form_Load();
}

frmPW96::~frmPW96() = default;

void frmPW96::Form_Load()
{
    PlaceSlotWindow(*this);
    EventsLive = 0;
    setWindowTitle(SlotWindowTitle(module_, false));
    module_.publish();   // AddressHex for the counter routines

    const int16_t code = Open_Com(ComPort, module_.baud, 8, 0, 0);
    if (code != 0) {
        SlotPortOpenFailed(driver_, QStringLiteral("frmPW96"), code);
        return;
    }
    cmdChSelect_Click(0);
    for (int n = 0; n < kChannels; ++n) {
        ReadCountingStatus(n);
        ReadFilterValue(n);
        ReadChannelMode(n);
    }
}

void frmPW96::Form_Activate()
{
    LoopActive = 1;
    EventsLive = 1;
    driver_.run();   // CounterReadLoop
}

void frmPW96::ShowCounters()
{
    std::array<int64_t, kChannels> values{};
    std::array<int32_t, kChannels> overflows{};
    std::array<int16_t, kChannels> results{};
    ReadCounters(0, module_.model, module_.addressHex, module_.checksum, module_.slot, kChannels, ModeByte, ReadKind,
                 values, overflows, results);
    for (int n = 0; n < kChannels; ++n) {
        const auto i = static_cast<size_t>(n);
        ChannelControls &c = ch_[i];
        if (results[i] != 0) {
            // No reading: dashes rather than the last one as if live; the failure goes to the
            // status line.
            c.value->setValue(std::numeric_limits<double>::quiet_NaN());
            c.overflow->setValue(std::numeric_limits<double>::quiet_NaN());
            ShowModuleErrorEx(modelStored_, results[i], QStringLiteral(" Ch ") + c.select->text());
            continue;
        }
        // Decimal or hexadecimal; any other format code leaves the displays as they are.
        if (DataFormatCode[i] != kDecimalFormat && DataFormatCode[i] != kHexFormat)
            continue;
        // Up/down and direction/pulse counts are signed: -5 shows as -5, or in hexadecimal as the
        // 32-bit word FFFFFFFB.
        const bool hex = DataFormatCode[i] == kHexFormat;
        const int64_t value = hex && values[i] < 0 ? values[i] + kWordSpan : values[i];
        c.value->setDigitCount(hex ? 8 : 11);
        c.overflow->setDigitCount(hex ? 4 : 6);
        c.value->setHexadecimal(hex);
        c.overflow->setHexadecimal(hex);
        c.value->setValue(static_cast<double>(value));
        c.overflow->setValue(overflows[i]);
    }
    retryUnknownMode(results);
}

void frmPW96::retryUnknownMode(const std::array<int16_t, kChannels> &counterResults)
{
    // A channel whose mode read failed is asked again, one channel a pass, once the module
    // answers for it; without a box, as its failure has been shown already.
    for (int k = 1; k <= kChannels; ++k) {
        const int n = (modeRetry_ + k) % kChannels;
        const auto i = static_cast<size_t>(n);
        if (modeKnown_[i] || counterResults[i] != 0)
            continue;
        modeRetry_ = n;
        ReadChannelMode(n, false);
        return;
    }
}

void frmPW96::SplitModeBits(int n)
{
    int byte = ModeByte[static_cast<size_t>(n)];
    for (int16_t &bit : modeBits_[static_cast<size_t>(n)]) {
        bit = static_cast<int16_t>(byte % 2);
        byte /= 2;
    }
}

void frmPW96::ReadChannelMode(int n, bool boxOnFailure)
{
    const auto i = static_cast<size_t>(n);
    ChannelControls &c = ch_[i];
    int16_t mode = 0;
    int16_t format = 0;
    int16_t result = 0;
    if (boxOnFailure)
        GetCounterFreqMode(0, module_.model, module_.addressHex, module_.checksum, static_cast<int16_t>(n), module_.slot,
                           mode, format, result);
    else
        GetCounterFreqModeQuiet(0, module_.model, module_.addressHex, module_.checksum, static_cast<int16_t>(n),
                                module_.slot, mode, format, result);
    const bool ok = result == 0;
    modeKnown_[i] = ok;
    if (!ok) {
        mode = 0;   // both 0 when the read fails
        format = 0;
    }
    ModeByte[i] = static_cast<int16_t>(mode & 0xFF);
    DataFormatCode[i] = format;
    SplitModeBits(n);
    const auto &bits = modeBits_[i];
    const int counting = bits[0] + 2 * bits[1];
    const int frequency = bits[2] + 2 * bits[3];
    ReadKind[i] = counting == kFrequencyMode ? 0 : 2;
    // Without a mode read the controls would write what they show over the module's mode: they
    // stay shut, and the captions name no mode, until a read succeeds.
    c.mode->setEnabled(ok);
    c.dataFormat->setEnabled(ok);
    c.lpf->setEnabled(ok);
    c.xorInput->setEnabled(ok);
    for (QRadioButton *o : c.frequency)
        o->setEnabled(ok);
    if (!ok) {
        c.modeFrame->setTitle(QStringLiteral("Mode Type"));
        c.valueFrame->setTitle(QStringLiteral("Counter Value"));
        return;
    }
    c.dataFormat->setValue(format != 0);
    c.mode->setPosition(counting);
    c.modeFrame->setTitle(QString::fromLatin1(kModeTexts[counting]));
    if (frequency < 3) {
        for (int k = 0; k < 3; ++k) {
            const QSignalBlocker block(c.frequency[static_cast<size_t>(k)]);
            c.frequency[static_cast<size_t>(k)]->setChecked(k == frequency);
        }
    }
    c.valueFrame->setTitle(counting == kFrequencyMode ? QStringLiteral("Frequency Value") : QStringLiteral("Counter Value"));
    c.lpf->setValue(bits[6] != 0);
    c.xorInput->setValue(bits[7] != 0);
}

void frmPW96::ReadCountingStatus(int n)
{
    const auto i = static_cast<size_t>(n);
    int16_t state = 0;
    int16_t result = 0;
    GetSlotCounterStatus(0, module_.model, module_.addressHex, module_.checksum, static_cast<int16_t>(n), module_.slot,
                         state, result);
    if (result == 0)
        CountingStatus[i] = state;
    if ((ModeByte[i] & 3) != kFrequencyMode) {
        ch_[i].stop->setEnabled(CountingStatus[i] == 1);
        ch_[i].start->setEnabled(CountingStatus[i] != 1);
    }
}

void frmPW96::ReadFilterValue(int n)
{
    PanelExchange ex;
    ex.send(channelCommand(n, "0"), TimeoutMs, module_.checksum, "FilterWidth");
    const QByteArray digits = ex.field(4, kFilterDigits);
    const bool wellFormed = digits.size() == kFilterDigits &&
                            std::all_of(digits.begin(), digits.end(), [](char d) { return d >= '0' && d <= '9'; }) &&
                            ex.answer().size() == 3 + kFilterDigits;
    if (!ex.ok('!') || !wellFormed) {
        // FilterValue and the boxes keep what they showed.
        ShowModuleError(modelStored_, ex.result() > 0 ? ex.result() : int16_t(-1));
        return;
    }
    const auto [first, last] = filterGroup(n);
    for (int k = first; k <= last; ++k)
        showFilterValue(k, digits.toInt(), QString::fromLatin1(digits));
}

void frmPW96::showFilterValue(int n, int32_t value, const QString &text)
{
    ChannelControls &c = ch_[static_cast<size_t>(n)];
    c.filterText->setText(text);
    const QSignalBlocker block(c.filterSlider);
    c.filterSlider->setValue(value);   // beyond the slider's span it stands at its end
    FilterValue[static_cast<size_t>(n)] = value;
    ShowOptimalFrequency(n);
}

void frmPW96::ShowOptimalFrequency(int n)
{
    // Nothing defines the optimal frequency of a filter time: the box stays empty rather than
    // show a value that would be false.
    ch_[static_cast<size_t>(n)].optimal->clear();
}
