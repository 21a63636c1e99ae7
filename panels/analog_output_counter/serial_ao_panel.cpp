// Load, read-back loop, slider output and exit of the serial analog-output windows.
#include "panels/analog_output_counter/serial_ao_panel.h"

#include "core/analog_output_services.h"
#include "core/config_services.h"
#include "core/exchange.h"
#include "core/globals.h"
#include "core/identification.h"
#include "core/reporting.h"
#include "core/tables.h"
#include "panels/kit/up_down_arrows.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "platform/set_if_changed.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Columns: low/middle/high captions, unit, slider offset, step per slider unit, a flag set on the
// mA rows, the engineering span (lowValue to highValue), and whether that span is bipolar. The
// offset and step span the range across 100 positions. For 4-20 mA, position 100 gives 4 + 0.16 *
// 100 = 20; for -10 to 10 V it gives -10 + 0.2 * 100 = 10.
constexpr std::array<AoRangeRow, 6> kRangeRows{{
    {"0", "10", "20", "mA", 0.0f, 0.2f, true, 0.0f, 20.0f, false},
    {"4", "12", "20", "mA", 4.0f, 0.16f, true, 4.0f, 20.0f, false},
    {"0", "5", "10", "V", 0.0f, 0.1f, false, 0.0f, 10.0f, false},
    {"-10", "0", "10", "V", -10.0f, 0.2f, false, -10.0f, 10.0f, true},
    {"0", "2.5", "5", "V", 0.0f, 0.05f, false, 0.0f, 5.0f, false},
    {"-5", "0", "5", "V", -5.0f, 0.1f, false, -5.0f, 5.0f, true},
}};

constexpr int kSliderMax = 100;
constexpr int kTwelveBitMax = 4095;
constexpr int kFourteenBitMax = 16383;
constexpr int kFourteenBitMin = -16384;

// An engineering value as the windows show it: "+05.000", "-02.500".
QString EngineeringText(float value) { return Format(value, QStringLiteral("+00.000")); }

// Up to four hexadecimal digits read as a 16-bit two's-complement number ("07FF" 2047, "C000"
// -16384); false for a text that is not one.
bool SignedCount(const QString &text, int &count)
{
    // An empty or non-hexadecimal text fails the parse. A text longer than four digits is refused
    // even when it parses. "FFFF" becomes -1 through the int16_t cast.
    bool ok = false;
    const QString t = text.trimmed();
    const uint value = t.toUInt(&ok, 16);
    if (!ok || t.size() > 4)
        return false;
    count = static_cast<int16_t>(static_cast<uint16_t>(value));
    return true;
}

// A 12-bit window's count: up to six hexadecimal digits read as an unsigned number ("800" 2048,
// "000800" 2048); nothing for a text that is not one.
std::optional<int> HexCount(const QString &text)
{
    constexpr int kMaxDigits = 6;
    const QString t = text.trimmed();
    bool ok = false;
    const uint value = t.toUInt(&ok, 16);
    // A leading sign is refused explicitly, so a signed text never counts as a 12-bit count.
    if (!ok || t.isEmpty() || t.size() > kMaxDigits || t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')))
        return std::nullopt;
    return static_cast<int>(value);
}

// Boxes of a service routine are held back while an outage of the reads goes on.
class HeldBoxes : public MessageBoxes {
public:
    // Swaps the shared message-box sink only when hold is true. The destructor puts back the sink
    // that was current at construction, so a scoped instance restores the previous sink on every
    // exit path.
    explicit HeldBoxes(bool hold) : previous_(&messageBoxes()), hold_(hold)
    {
        if (hold_)
            setMessageBoxes(this);
    }
    ~HeldBoxes() override
    {
        if (hold_)
            setMessageBoxes(previous_);
    }
    BoxAnswer show(const QString &, const QString &, BoxIcon, BoxButtons buttons) override
    {
        // While held, no box is shown. An Ok-only box answers Ok and any other answers Cancel, and
        // the service routine goes on without waiting.
        return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
    }
    void beep() override {}

private:
    MessageBoxes *previous_;
    bool hold_;
};

// The local struct is a distinct type for each Window argument, so each window kind gets its own
// PanelClassState entry.
template <int Window>
SerialAoKeptState &KeptState()
{
    struct Kept : SerialAoKeptState {};
    return PanelClassState<Kept>();
}

constexpr SerialAoTraits kQL84{"frmQL84", 1, 3, false, true, true, false, true};
constexpr SerialAoTraits kQL02{"frmQL02", 4, 6, true, false, true, true, true};
constexpr SerialAoTraits kQL90{"frmQL90", 2, 0, false, true, false, true, false};

} // namespace

// Any index outside 0..rows-1, negative ones included, yields nullptr. Callers then treat the
// range as unknown.
const AoRangeRow *AoRangeRowOf(int index, int rows)
{
    return index >= 0 && index < rows ? &kRangeRows[static_cast<size_t>(index)] : nullptr;
}

frmQL84::frmQL84() : SerialAoPanel(kQL84, KeptState<84>()) {}
frmQL02::frmQL02() : SerialAoPanel(kQL02, KeptState<2>()) {}
frmQL90::frmQL90() : SerialAoPanel(kQL90, KeptState<90>()) {}

void InstallSerialAoPanels()
{
    // Each opener builds its window on the stack. The window closes its port in closeEvent and is
    // destroyed when ShowModal returns.
    registerPanel(QStringLiteral("frmQL84"), [] {
        frmQL84 window;
        ShowModal(window);
    });
    registerPanel(QStringLiteral("frmQL02"), [] {
        frmQL02 window;
        ShowModal(window);
    });
    registerPanel(QStringLiteral("frmQL90"), [] {
        frmQL90 window;
        ShowModal(window);
    });
}

SerialAoPanel::SerialAoPanel(const SerialAoTraits &traits, SerialAoKeptState &kept)
    : traits_(traits), kept_(kept), module_(PanelModule::selected())
{
    // The widgets must exist before Form_Load, which fills and selects them.
    buildLayout();
    driver_.setActivation([this] { activate(); });
    Form_Load();
}

void SerialAoPanel::Form_Load()
{
    // 1. Channels and the range list.
    ChannelCount = static_cast<uint8_t>(traits_.channels);
    if (cboRange) {
        for (int i = 0; i < traits_.moduleRangeRows; ++i)
            cboRange->addItem(TypeCodeTexts[static_cast<size_t>(0x30 + i)]);
    }
    // 2. Protocol and the address range.
    ModuleProtocol = module_.protocol == 1 ? 1 : 0;
    {
        const QSignalBlocker block(updownAddress);
        // The blocker stops the range and value changes from firing valueChanged, so txtAddress is
        // written once in step 9 rather than per change.
        if (ModuleProtocol == 1)
            updownAddress->setRange(1, 247);
        updownAddress->setValue(module_.address);
    }
    // 3. Model name; controller mode.
    ModelName = module_.model;
    if (ControllerMode == 1) {
        PauseSearchIdleTimer();
        for (QWidget *w : std::initializer_list<QWidget *>{cboBaudrate, cboChecksum, updownAddress, txtAddress, cboProtocol})
            w->setEnabled(false);
    }
    // 4-6. Address, baud rate, checksum.
    AddressHex = module_.addressHex;
    ModuleBaud = module_.baud;
    // A code of 10 selects 115200 (index 0) and a code of 3 selects 1200 (index 7). Codes 0 to 2
    // give an index above 7, so the list is set to -1 and shows no baud rate.
    cboBaudrate->setCurrentIndex(10 - BaudToCode(ModuleBaud) <= 7 ? 10 - BaudToCode(ModuleBaud) : -1);
    loadBaudIndex_ = cboBaudrate->currentIndex();
    ModuleChecksum = module_.checksum != 0 ? 1 : 0;
    cboChecksum->setCurrentIndex(ModuleChecksum);
    // 7. The port.
    const int16_t rc = Open_Com(ComPort, ModuleBaud, 8, 0, 0);
    // On an open error the window stays up with no configuration read. rowOf then finds no row and
    // every slider stays unapplied.
    if (rc > 0) {
        portOpen_ = false;
        PortOpenFailed(driver_, QStringLiteral("Form_Load():OPEN_COM Error Code: ") + QString::number(rc),
                       QStringLiteral("Quit this") + ProgramFileName());
        return;
    }
    // 8. Firmware and caption.
    module_.publish();
    ReadFirmwareVersion(ModuleProtocol, ModelName, AddressHex, ModuleChecksum, FirmwareText);
    setWindowTitle(QStringLiteral("Setting Configuration for ") + ModelName + QStringLiteral(" Version: ") + FirmwareText);
    // 9. Address box.
    txtAddress->setText(QLatin1Char(' ') + QString::number(module_.address));
    // 10. Configuration.
    if (!rereadConfig(AddressHex))
        return;
    // 11. Protocol choice.
    if (module_.asciiOnly == -1) {
        lbProtocol->setEnabled(false);
        cboProtocol->setCurrentIndex(0);
        cboProtocol->setEnabled(false);
    } else {
        int16_t asciiOnly = 0;
        uint8_t protocol = 0;
        uint8_t baudCode = baudCode_;
        int16_t result = 0;
        GetModuleProtocol(ModuleProtocol, ModelName, ModuleChecksum, AddressHex, asciiOnly, protocol, baudCode, result);
        // The baud code is kept only from a successful protocol query.
        if (result == 0)
            baudCode_ = baudCode;
        lbProtocol->setEnabled(true);
        cboProtocol->setEnabled(ControllerMode != 1);
        cboProtocol->setCurrentIndex(ModuleProtocol);
    }
    // 12. Modbus keeps no checksum.
    if (ModuleProtocol == 1) {
        cboChecksum->setCurrentIndex(0);
        cboChecksum->setEnabled(false);
    }
    // 13. Data format.
    if (traits_.formatEnabled) {
        // The low two bits of the configuration byte are the data format. A value of 3 leaves no
        // selection.
        cboDataformat->setCurrentIndex((configByte_ & 3) <= 2 ? (configByte_ & 3) : -1);
    } else {
        cboDataformat->setCurrentIndex(0);
        cboDataformat->setEnabled(false);
    }
    // 14. Ranges and slew rates.
    if (traits_.moduleRangeRows > 0) {
        const int index = typeCode_ - 0x30;
        cboRange->setCurrentIndex(index >= 0 && index < traits_.moduleRangeRows ? index : -1);
        FillSlewList(cboSlew, typeCode_ == 0x30 || typeCode_ == 0x31);
        SetRangeScale();
        // Bits 2 to 5 are the slew index; a byte of 0x14, for example, gives 0x14 / 4 = 5.
        cboSlew->setCurrentIndex((configByte_ & 0x3C) / 4);
    } else {
        ReadChannelRanges();
    }
}

// The configuration at `address` into this window's own copies; false when the read failed.
bool SerialAoPanel::rereadConfig(const QString &address)
{
    // Works on copies so that a failed read leaves every member as it was.
    uint8_t addressOut = 0;
    uint8_t typeCode = typeCode_;
    uint8_t baudCode = baudCode_;
    uint8_t configByte = configByte_;
    uint8_t unused = 0;
    int16_t result = 0;
    ReadModuleConfig(ModuleProtocol, QStringLiteral("AO"), ModelName, ModuleChecksum, address, 0, addressOut, typeCode,
                     baudCode, configByte, unused, result);
    if (result != 0)
        return false;
    // Once set, configRead_ lets rowOf answer for module-wide ranges.
    configRead_ = true;
    typeCode_ = typeCode;
    configByte_ = configByte;
    // Only the first protocol takes the baud code from this read.
    if (ModuleProtocol == 0)
        baudCode_ = baudCode;
    ConfigTypeCode = typeCode;
    ConfigFormat = configByte;
    return true;
}

void SerialAoPanel::activate()
{
    // LoopActive must be set before the driver runs, because ReadBackLoop and the slider code stop
    // once it is 0.
    LoopActive = 1;
    driver_.run();
}

void SerialAoPanel::ReadBackLoop()
{
    for (uint8_t n = 0; n < ChannelCount; ++n) {
        LastReadBackAO(n);
        // Checked between the two reads so that an exit during a slow read stops before the next
        // module call.
        if (LoopActive == 0 || driver_.closed())
            return;
        CurrentReadBackAO(n);
    }
}

void SerialAoPanel::readFailed(int16_t result, const QString &text)
{
    readStreak_.failed(nullptr, ModelName + QStringLiteral(" Error Code:") + QString::number(ShownResultNumber(result)) +
                                    ModbusExceptionText(result) + QLatin1Char(' ') + text);
}

// A window without format choice always works in engineering units, matching the forced index 0 in
// Form_Load.
int SerialAoPanel::dataFormat() const { return traits_.formatEnabled ? (configByte_ & 3) : 0; }

const AoRangeRow *SerialAoPanel::rowOf(int channel) const
{
    if (traits_.moduleRangeRows == 0)
        return AoRangeRowOf(ChannelRangeCodes[static_cast<size_t>(channel)], 3);
    return configRead_ ? AoRangeRowOf(typeCode_ - 0x30, traits_.moduleRangeRows) : nullptr;
}

void SerialAoPanel::placeSlider(int n, const QString &valueText)
{
    const float step = SliderStep[static_cast<size_t>(n)];
    if (step == 0.0f)
        return;   // no range applied: the slider stays put
    // The position is (value - offset) / step, rounded half-even and clamped to 0..100. On 4-20
    // mA, "+12.000" gives (12 - 4) / 0.16 = 50.
    const double position = (Val(valueText) - SliderOffset[static_cast<size_t>(n)]) / step;
    const long long p = std::clamp<long long>(RoundHalfEven(position), 0, kSliderMax);
    // Blocks the slider's signals so that placing it writes nothing back to the module.
    const QSignalBlocker block(Slider1[n]);
    Slider1[n]->setValue(static_cast<int>(p));
}

// A count text of the module into an engineering text (Modbus RTU, hexadecimal format).
// Nothing for a count text that cannot be read; 0 for a range without a row.
std::optional<QString> SerialAoPanel::valueOfCount(int n, const QString &text) const
{
    int count = 0;
    if (traits_.fourteenBitCounts) {
        if (!SignedCount(text, count))
            return std::nullopt;
    } else {
        const auto hex = HexCount(text);
        if (!hex)
            return std::nullopt;
        count = *hex;
    }
    // A parsed count with no range row shows as "+00.000".
    const AoRangeRow *row = rowOf(n);
    if (!row)
        return EngineeringText(0.0f);
    float value = 0.0f;
    // 14-bit counts span -16384..16383 on bipolar rows and 0..16383 otherwise. On 0-10 V with
    // 12-bit counts, "800" is 2048 and shows as about "+05.001".
    if (traits_.fourteenBitCounts)
        LinearInterpolate(static_cast<float>(count), row->bipolar ? kFourteenBitMin : 0, kFourteenBitMax, row->lowValue,
                          row->highValue, value);
    else
        LinearInterpolate(static_cast<float>(count), 0, kTwelveBitMax, row->lowValue, row->highValue, value);
    return EngineeringText(value);
}

// An engineering text into the count text the module takes.
QString SerialAoPanel::countText(int n, const QString &valueText) const
{
    const AoRangeRow *row = rowOf(n);
    const float value = static_cast<float>(Val(valueText));
    if (traits_.fourteenBitCounts) {
        // With no row, c stays 0, so the module gets a zero count.
        const float low = row && row->bipolar ? kFourteenBitMin : 0;
        float c = 0.0f;
        if (row)
            LinearInterpolate(value, row->lowValue, row->highValue, low, kFourteenBitMax, c);
        const long long count = std::clamp<long long>(RoundHalfEven(c), kFourteenBitMin, kFourteenBitMax);
        // Negative counts are sent in two's complement through the uint16_t cast; -16384 becomes
        // "C000".
        return QString::number(static_cast<uint16_t>(count), 16).toUpper();
    }
    float c = 0.0f;
    if (row)
        LinearInterpolate(value, row->lowValue, row->highValue, 0, kTwelveBitMax, c);
    const long long count = std::clamp<long long>(RoundHalfEven(c), 0, kTwelveBitMax);
    // On 0-10 V, 5 V maps to about 2047.5; half-even rounding gives 2048, sent as "800". Counts
    // are padded to at least three digits.
    return QString::number(count, 16).toUpper().rightJustified(3, QLatin1Char('0'));
}

QString SerialAoPanel::LastReadBackAO(uint8_t n)
{
    QString v;
    int16_t result = 0;
    {
        // During an outage of reads, the routine's boxes are answered silently instead of shown.
        const HeldBoxes held(readStreak_.inOutage());
        ReadAOLastReadBack(ModuleProtocol, ModelName, AddressHex, ModuleChecksum, n, ChannelCount, 0, v, result);
    }
    if (result != 0) {
        v.clear();
        readFailed(result, QStringLiteral("Analog Last ReadBack failed!"));
    }
    if (traits_.fourteenBitCounts) {
        if (v.isEmpty())
            return v;
        // Under Modbus the module's count is turned into engineering text. Otherwise its own text
        // is shown trimmed.
        const QString shown = ModuleProtocol == 1 ? valueOfCount(n, v).value_or(EngineeringText(0.0f)) : v.trimmed();
        SetTextIfChanged(outputText[n], shown);
        // A held slider and a slider without its own range stay where they are. Placing it marks
        // the position as known, which sliderMouseMove needs before it writes.
        if (SliderHeld != 1 && rangeApplied_[n]) {
            placeSlider(n, shown);
            positionKnown_[n] = true;
        }
        SetTextIfChanged(txtAO[n], shown);
        return v;
    }
    static const char *const kSuffix[] = {"", " (%)", " (hex)"};
    const int format = dataFormat();
    std::optional<QString> count;
    if (!v.isEmpty() && (ModuleProtocol == 1 || format == 2)) {
        count = valueOfCount(n, v);
        if (!count) {
            // A count that cannot be read is a failed read: nothing shown or placed from it.
            v.clear();
            readFailed(kRefusedResult, QStringLiteral("Analog Last ReadBack failed!"));
        }
    }
    // The box shows the module's raw text with a unit suffix. A format of 3 leaves the box as it
    // was.
    if (format <= 2)
        SetTextIfChanged(outputText[n], v.trimmed() + QLatin1String(kSuffix[format]));
    if (v.isEmpty())
        return v;
    QString value;
    if (count) {
        value = *count;
    } else if (format == 1) {
        // In percent format, on 4-20 mA, 50 gives 0.16 * 100 * 50 / 100 + 4 = 12, shown as
        // "+12.000".
        const size_t c = n;
        value = QLatin1Char('+') + Format(SliderStep[c] * kSliderMax * static_cast<float>(Val(v)) / 100.0f + SliderOffset[c],
                                          QStringLiteral("00.000"));
    } else {
        const QString t = v.trimmed();
        // A sign is added when the module sent none, so txtAO always starts with + or -.
        value = t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')) ? t : QLatin1Char('+') + t;
    }
    SetTextIfChanged(txtAO[n], value);
    // For windows that never track holding, the read-back places the slider unconditionally,
    // provided a range is applied.
    if ((!traits_.sliderHeld || SliderHeld != 1) && rangeApplied_[n]) {
        placeSlider(n, value);
        positionKnown_[n] = true;
    }
    return v;
}

QString SerialAoPanel::CurrentReadBackAO(uint8_t n)
{
    QString v;
    int16_t result = 0;
    {
        const HeldBoxes held(readStreak_.inOutage());
        ReadAOCurrentReadBack(ModuleProtocol, ModelName, AddressHex, ModuleChecksum, n, ChannelCount, 0, v, result);
    }
    if (result != 0) {
        v.clear();
        readFailed(result, QStringLiteral("Analog Current ReadBack failed!"));
    }
    if (traits_.fourteenBitCounts) {
        // An unreadable Modbus count shows as "+00.000" here, not as a failure.
        if (ModuleProtocol == 1 && !v.isEmpty())
            v = valueOfCount(n, v).value_or(EngineeringText(0.0f));
        SetTextIfChanged(readbackText[n], v.trimmed());
        return v;
    }
    static const char *const kSuffix[] = {"", " (%)", " (hex)"};
    const int format = dataFormat();
    if (format <= 2)
        SetTextIfChanged(readbackText[n], v.trimmed() + QLatin1String(kSuffix[format]));
    return v;
}

void SerialAoPanel::AOOutPut(uint8_t n, const QString &valueText)
{
    QString text = valueText;
    // A count conversion is needed only when the module takes counts: under Modbus, or, for 12-bit
    // windows, in hexadecimal format.
    if (traits_.fourteenBitCounts) {
        if (ModuleProtocol == 1)
            text = countText(n, valueText);
    } else if (ModuleProtocol == 1 || dataFormat() == 2) {
        text = countText(n, valueText);
    }
    int16_t result = 0;
    WriteAOChannel(ModuleProtocol, ModelName, AddressHex, ModuleChecksum, ChannelCount, n, 0, text, result);
}

void SerialAoPanel::sliderMouseMove(int n)
{
    // Nothing is written before this opening has its own range and a position worth writing; a
    // key's move that is not written is taken back.
    if (!rangeApplied_[n] || !positionKnown_[n] || SliderStep[n] == 0.0f) {
        Slider1[n]->takeBackKeyMove();
        return;
    }
    const int position = Slider1[n]->value();
    // On 0-10 V, position 37 gives x = 0.1 * 37 + 0 = 3.7.
    const float x = SliderStep[n] * static_cast<float>(position) + SliderOffset[n];
    if (traits_.fourteenBitCounts) {
        const QString t = EngineeringText(x);
        AOOutPut(n, t);
        txtAO[n]->setText(t);
        return;
    }
    switch (dataFormat()) {
    case 0: {
        const QString t = Format(x, QStringLiteral("00.000"));
        AOOutPut(n, t);
        txtAO[n]->setText(QLatin1Char('+') + t);
        break;
    }
    case 1:
        // Percent format sends the position itself as a percentage, for example "+037.00", while
        // the box shows the engineering value.
        AOOutPut(n, QLatin1Char('+') + Format(static_cast<float>(position) / kSliderMax * 100.0f, QStringLiteral("000.00")));
        txtAO[n]->setText(QLatin1Char('+') + Format(x, QStringLiteral("00.000")));
        break;
    // In hexadecimal format the engineering text goes out, and AOOutPut turns it into a count.
    case 2: AOOutPut(n, Format(x, QStringLiteral("00.000"))); break;
    default: break;
    }
}

void SerialAoPanel::sliderMouseDown(int n)
{
    SliderHeld = 1;
    // Lets a drag write before the first read-back has placed this slider.
    positionKnown_[n] = true;   // the user's own drag
}

void SerialAoPanel::sliderMouseUp() { SliderHeld = 0; }

void SerialAoPanel::cmdAOPower_Click(int n)
{
    int16_t result = 0;
    SetAOPowerOnValue(ModuleProtocol, ModelName, AddressHex, ModuleChecksum, 0, traits_.powerPerChannel ? n : 0, result);
}

void SerialAoPanel::Toggle2_Click()
{
    LoopActive = 0;
    // The pause gives a running read-back a chance to see LoopActive cleared before the window
    // closes. closeEvent then closes the port.
    SleepMs(50);
    close();
}

void SerialAoPanel::closeEvent(QCloseEvent *event)
{
    // The guard makes the port close and the idle-timer resume happen once, however many close
    // events arrive.
    if (!unloaded_) {
        unloaded_ = true;
        LoopActive = 0;
        ResumeSearchIdleTimer();
        Close_Com(ComPort);
    }
    QDialog::closeEvent(event);
}

void SerialAoPanel::FillSlewList(QComboBox *list, bool current)
{
    // Blocks the list's signals so that clearing and refilling it fires no index change.
    const QSignalBlocker block(list);
    list->clear();
    for (const QString &text : current ? SlewRateCurrentTexts : SlewRateVoltTexts)
        list->addItem(text);
}

void SerialAoPanel::applyRow(int n, const AoRangeRow &row, bool own)
{
    Label9[n]->setText(QString::fromLatin1(row.low));
    Label11[n]->setText(QString::fromLatin1(row.middle));
    Label10[n]->setText(QString::fromLatin1(row.high));
    Label12[n]->setText(QString::fromLatin1(row.unit));
    SliderOffset[n] = row.offset;
    SliderStep[n] = row.step;
    // Slider writes and read-back placement both wait on this flag.
    rangeApplied_[n] = own;
}

void SerialAoPanel::SetRangeScale()
{
    // A module-wide range is read from channel 0's row and given to every channel. Without a row,
    // the scale labels and steps stay as they were.
    if (const AoRangeRow *row = rowOf(0)) {
        for (int n = 0; n < ChannelCount; ++n)
            applyRow(n, *row);
    }
    for (uint8_t n = 0; n < ChannelCount; ++n) {
        LastReadBackAO(n);
        CurrentReadBackAO(n);
        if (rangeApplied_[n]) {
            // 14-bit windows place the slider from the output box, since that is where they show
            // engineering text. The others use txtAO.
            placeSlider(n, traits_.fourteenBitCounts ? outputText[n]->text() : txtAO[n]->text());
        }
    }
}
