// frmPW02's Load and activation: caption, range lists, the port, each channel's range and slew
// rate, and each channel's start-up value.
#include "panels/analog_output_counter/slot_ao_panel.h"
#include "panels/kit/slot_panel_steps.h"

#include "core/globals.h"
#include "core/reporting.h"
#include "platform/pord.h"
#include "platform/riz00_slot.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>

namespace {

// A RangeRow gives one type code's list entry, label texts, slider span, value offset and slew
// text family.
struct RangeRow {
    int typeCode;
    const char *entry;
    const char *low;
    const char *middle;
    const char *high;
    const char *unit;
    int sliderMin;
    int sliderMax;
    float offset;
    bool current;   // the current slew texts
};

// The rows run from 0x30 in order, so typeCode - 0x30 is also the entry's position in the range
// list.
constexpr RangeRow kRanges[] = {
    {0x30, "0 to 20 mA", "0", "10", "20", "mA", 0, 200, 0.0f, true},
    {0x31, "4 to 20 mA", "4", "12", "20", "mA", 40, 200, 0.0f, true},
    {0x32, "0 to 10 V", "0", "5", "10", "V", 0, 100, 0.0f, false},
    {0x33, "-10 to +10 V", "-10", "0", "10", "V", 0, 200, -10.0f, false},
    {0x34, "0 to +5V", "0", "2.5", "+5", "V", 0, 50, 0.0f, false},
    {0x35, "+5 to -5 V", "-5", "0", "+5", "V", 0, 100, -5.0f, false},
};
// Models other than the PW02 list only the first three ranges.
constexpr int kShortRangeList = 3;
constexpr int kSlewTexts = 16;
// The 16 slew texts shrink to 15 on those models, but only when the type code has a row.
constexpr int kShortSlewList = 15;
constexpr int kSlewMask = 0x3C;
constexpr int kBufferLength = 80;

// Returns nullptr for a type code with no row.
const RangeRow *rangeRow(int typeCode)
{
    for (const RangeRow &row : kRanges)
        if (row.typeCode == typeCode)
            return &row;
    return nullptr;
}

// Accepts exactly two hex digits: "3A" gives 58, while "7" or "7G" gives nullopt.
std::optional<int> hexByte(const QByteArray &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    if (!ok || text.size() != 2)
        return std::nullopt;
    return value;
}

} // namespace

// Models starting PW90 or PW71 have two channels; any other model is served as four.
bool frmPW02::twoChannelModel() const
{
    return module_.model.startsWith(QLatin1String("PW90")) || module_.model.startsWith(QLatin1String("PW71"));
}

bool frmPW02::sixRanges() const { return module_.model.startsWith(QLatin1String("PW02")); }

bool frmPW02::fifteenSlews() const { return !sixRanges(); }

void frmPW02::fillBlock(int channel, int callSiteFlag)
{
    FillSlotBlock(DwordParams, module_, TimeoutMs, channel, callSiteFlag);   // the model's own ID, at Load too
}

void frmPW02::Form_Load()
{
    PlaceSlotWindow(*this);
    setWindowTitle(SlotWindowTitle(module_));
    // Both buffers are 80 blanks before any call uses them.
    sendText_ = QByteArray(kBufferLength, ' ');
    receiveText_ = QByteArray(kBufferLength, ' ');
    const int ranges = sixRanges() ? static_cast<int>(std::size(kRanges)) : kShortRangeList;
    for (ChannelControls &c : ch_) {
        const QSignalBlocker quiet(c.range);
        for (int i = 0; i < ranges; ++i)
            c.range->addItem(QString::fromLatin1(kRanges[i].entry));
        c.range->setCurrentIndex(-1);   // no range until one is read from the module
    }

    // If the port does not open, the failure is reported and nothing is read, so every list and
    // slider stays unset.
    const int16_t code = Open_Com(ComPort, module_.baud, 8, 0, 0);
    if (code != 0) {
        SlotPortOpenFailed(driver_, QStringLiteral("frmPW02"), code);
        return;
    }
    fillBlock(0, 1);
    LastChannel = twoChannelModel() ? 1 : 3;   // the FX02 serves four channels like the PW02
    // Tabs 2 and 3 stay visible on two-channel models but cannot be chosen.
    if (twoChannelModel())
        for (int n = 2; n < kChannels; ++n)
            SSTab1->setTabEnabled(n, false);
    // DoEvents between channels keeps the window responsive while each read waits.
    for (int n = 0; n <= LastChannel; ++n) {
        readRangeAndSlew(n);
        DoEvents();
    }
    // Start-up values are read after all ranges, so each slider position uses its channel's offset
    // and span.
    for (int n = 0; n <= LastChannel; ++n)
        readStartUpValue(n);
}

void frmPW02::readRangeAndSlew(int n)
{
    PanelExchange ex;
    // Address "01", slot 3 and channel 2 give "$01S3C2B".
    const QByteArray command = "$" + module_.addressHex.toLatin1() + "S" + QByteArray::number(module_.slot) + "C" +
                               QByteArray::number(n) + "B";
    ex.send(command, TimeoutMs, module_.checksum, "SlotOutputRange");
    const auto type = hexByte(ex.field(4, 2));
    const auto config = hexByte(ex.field(6, 2));
    // A reply without '!' or with an unreadable field reports the exchange's positive result, or
    // -1 otherwise. The channel then keeps no range.
    if (!ex.ok('!') || !type || !config) {
        showErrorCode(ex.result() > 0 ? ex.result() : -1);
        return;
    }
    // Bits 2-5 of the configuration are the slew code: 0x14 gives 5.
    applyTypeCode(n, *type, (*config & kSlewMask) >> 2);
}

void frmPW02::applyTypeCode(int n, int typeCode, int slewCode)
{
    ChannelControls &c = ch_[static_cast<size_t>(n)];
    // The blockers keep the list, slew and slider setters from reaching their handlers.
    const QSignalBlocker blockRange(c.range);
    const QSignalBlocker blockSlew(c.slew);
    const QSignalBlocker blockSlider(c.slider);
    typeCode_[static_cast<size_t>(n)] = typeCode;
    slewCode_[static_cast<size_t>(n)] = slewCode;
    const RangeRow *row = rangeRow(typeCode);
    int slews = kSlewTexts;
    if (row) {
        c.low->setText(QString::fromLatin1(row->low));
        c.middle->setText(QString::fromLatin1(row->middle));
        c.high->setText(QString::fromLatin1(row->high));
        c.unit->setText(QString::fromLatin1(row->unit));
        // The slider's span is the row's own, such as 40 to 200 for 4 to 20 mA.
        c.slider->setRange(row->sliderMin, row->sliderMax);
        SliderOffset[static_cast<size_t>(n)] = row->offset;
        const int index = row->typeCode - 0x30;
        // A range the list does not hold (0x33..0x35 on a three-entry list) selects nothing.
        c.range->setCurrentIndex(index < c.range->count() ? index : -1);
        // The PW02, or any code without a row, keeps all 16 slew texts.
        if (fifteenSlews())
            slews = kShortSlewList;
    } else {
        SliderOffset[static_cast<size_t>(n)] = 0.0f;
        c.range->setCurrentIndex(-1);
    }
    // A code with no row falls back to the voltage slew texts.
    const auto &texts = row && row->current ? SlewRateCurrentTexts : SlewRateVoltTexts;
    c.slew->clear();
    for (int i = 0; i < slews; ++i)
        c.slew->addItem(texts[static_cast<size_t>(i)]);
    // A slew code beyond the filled list selects nothing.
    c.slew->setCurrentIndex(slewCode < slews ? slewCode : -1);
    // The slew list is enabled only for a found module whose slot flag is 1.
    c.slew->setEnabled(module_.index >= 0 && PVKSlotFlags[static_cast<size_t>(module_.index)] == 1);
}

void frmPW02::readStartUpValue(int n)
{
    ChannelControls &c = ch_[static_cast<size_t>(n)];
    fillBlock(n, 1);
    const int16_t rc = ReadStartUpValue_PK(DwordParams, FloatParams, sendText_, receiveText_);
    // Only a positive return counts as failure; zero or a negative return is read as a value.
    if (rc > 0) {
        c.output->setText(QStringLiteral("Error !"));
        return;   // the slider stays unplaced
    }
    const float value = FloatParams[0];
    c.output->setText(Format(value, QStringLiteral("00.000")));
    c.readback->setText(Format(value, QStringLiteral("00.000")));
    const QSignalBlocker block(c.slider);
    // The position is (value - offset) / step rounded half to even. With offset 0 and step 0.1, a
    // value of 4 gives 40, and 1.25 gives 12.5, which rounds to 12.
    const long long position = RoundHalfEven((value - SliderOffset[static_cast<size_t>(n)]) / SliderStep[static_cast<size_t>(n)]);
    // A value outside the slider's span puts it at the nearer end.
    c.slider->setValue(static_cast<int>(std::clamp<long long>(position, c.slider->minimum(), c.slider->maximum())));
}

void frmPW02::Form_Activate()
{
    // The loop flag is set before the first read-back so that ReadbackPW02 runs as the loop.
    tglExit->setFocus();
    LoopActive = 1;
    ReadbackPW02();
}
