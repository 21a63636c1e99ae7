// frmPW73's Load and activation: caption and placement, the port, the unit's family, the
// module's configuration and channel mask, the lists, the cold-junction frame and the offset the
// module needs.
#include "panels/slot_analog_input/slot_ai_panel.h"
#include "panels/kit/slot_panel_steps.h"
#include "panels/slot_analog_input/slot_ai_text.h"

#include "core/globals.h"
#include "core/reporting.h"
#include "platform/pord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace slot_ai;

namespace {

constexpr int kBufferLength = 80;
constexpr int kLoadWaitMs = 100;
constexpr int kCjcLineShiftTwips = 50;
constexpr int kCjcButtonShiftTwips = 200;

} // namespace

frmPW73::frmPW73()
{
    setObjectName(QStringLiteral("frmPW73"));
    buildLayout();
    driver_.setActivation([this] { Form_Activate(); });
    KeepRunLabelBlinking(
        driver_, [this] { return Label6->text() == QLatin1String("Running !") ? int{BlinkPhase} : -1; },
        [this] { blinkLabel6(); });
    Form_Load();
}

frmPW73::~frmPW73() = default;

void frmPW73::fillBlock(int channel, int flag)
{
    FillSlotBlock(DwordParams, module_, TimeoutMs, channel, flag);
}

void frmPW73::Form_Load()
{
    sendText_ = QByteArray(kBufferLength, ' ');
    receiveText_ = QByteArray(kBufferLength, ' ');
    SendText = QByteArray(kBufferLength, ' ');
    ReceiveText = QByteArray(kBufferLength, ' ');
    PlaceSlotWindow(*this);
    ModelText = module_.model;
    setWindowTitle(SlotWindowTitle(module_));
    SlotText = QString::number(module_.slot, 16).toUpper();
    ChecksumFlag = module_.checksum;

    const int16_t code = Open_Com(ComPort, module_.baud, 8, 0, 0);
    if (code > 0) {
        SlotPortOpenFailed(driver_, QStringLiteral("Form6"), code);
        return;
    }
    SleepMs(kLoadWaitMs);
    pzUnit_ = IsPzUnit(module_, TimeoutMs);
    if (pzUnit_)
        for (AlarmFrame *frame : alarmFrames_)
            frame->refillSlotLists();
    readConfiguration();
    fillLists();
    AddressByte = static_cast<uint8_t>(module_.address);
    readMaskAtLoad();
    ReadChannelAlarms();
    ReadEnableMask();
    showColdJunctionFrame();
}

void frmPW73::readConfiguration()
{
    PanelExchange ex;
    ex.send(command("B"), TimeoutMs, module_.checksum, "SlotConfig");
    if (ex.result() != 0) {
        ShowModuleError(record().Model, ex.result());
        return;
    }
    const auto type = HexByte(ex.field(4, 2));
    const auto config = HexByte(ex.field(6, 2));
    if (ex.lead() != '!' || !type || !config) {
        driver_.box(AppTitle(), QStringLiteral("error"), BoxIcon::None, BoxButtons::Ok);
        return;
    }
    ModuleRecord &r = record();
    r.TypeCode = static_cast<uint8_t>(*type);
    r.Filter = static_cast<uint8_t>(*config & 0x80);
    r.DataFormat = static_cast<uint8_t>(*config & 0x03);
}

void frmPW73::fillLists()
{
    const ModuleRecord &r = record();
    const QSignalBlocker blockRange(inputrangeCombo);
    for (const RangeEntry &entry : RangeTable(ModelText))
        inputrangeCombo->addItem(QString::fromLatin1(entry.text));
    inputrangeCombo->setCurrentIndex(RangeIndexOfTypeCode(ModelText, r.TypeCode));
    if (IsFastModeModel(ModelText)) {
        lbFastMode->setVisible(true);
        cboFastMode->setVisible(true);
        readFastMode();
    } else if (IsThermocoupleModel(ModelText)) {
        ThermocoupleModel = 1;
    }
    const QSignalBlocker blockFormat(dataformatCombo);
    for (const char *text : kFormatTexts)
        dataformatCombo->addItem(QString::fromLatin1(text));
    dataformatCombo->setCurrentIndex(r.DataFormat <= 2 ? r.DataFormat : -1);
    const QSignalBlocker blockFilter(integrationCombo);
    for (const char *text : kFilterTexts)
        integrationCombo->addItem(QString::fromLatin1(text));
    integrationCombo->setCurrentIndex(r.Filter == 0x80 ? 1 : 0);
}

void frmPW73::readFastMode()
{
    const QSignalBlocker block(cboFastMode);
    for (const char *text : kFastModeTexts)
        cboFastMode->addItem(QString::fromLatin1(text));
    cboFastMode->setCurrentIndex(-1);
    PanelExchange ex;
    ex.send(command("B"), TimeoutMs, module_.checksum, "SlotConfig");
    const auto config = HexByte(ex.field(6, 2));
    if (!ex.ok('!') || !config || !HexByte(ex.field(4, 2)))
        return;   // the mode is not known: no entry is chosen
    cboFastMode->setCurrentIndex((*config & 0x20) ? 1 : 0);
}

void frmPW73::readMaskAtLoad()
{
    PanelExchange ex;
    ex.send(command("6"), TimeoutMs, module_.checksum, "HexByte");
    if (ex.result() != 0) {
        showSendReceiveError(ex.result());
        return;
    }
    const auto mask = HexByte(ex.field(4, 2));
    if (ex.lead() != '!' || !mask) {
        driver_.box(AppTitle(), QStringLiteral("Error !!!"), BoxIcon::None, BoxButtons::Ok);
        LastMask = 0;
        return;
    }
    LastMask = static_cast<uint16_t>(*mask);
    record().ChannelMask = static_cast<int16_t>(*mask);
    ShowEnableMask(*mask);
}

void frmPW73::ReadEnableMask()
{
    PanelExchange ex;
    ex.send(command("6"), TimeoutMs, module_.checksum, "HexByte");
    const auto mask = HexByte(ex.field(4, 2));
    if (ex.ok('!') && mask)
        ShowEnableMask(*mask);
}

void frmPW73::ShowEnableMask(int mask)
{
    for (int i = kChannels - 1; i >= 0; --i) {
        const QSignalBlocker block(Check1[static_cast<size_t>(i)]);
        Check1[static_cast<size_t>(i)]->setChecked((mask >> i) & 1);
    }
}

void frmPW73::showColdJunctionFrame()
{
    if (!ThermocoupleModel || record().TypeCode <= kLastVoltageTypeCode) {
        fmeCJC->setVisible(false);
        return;
    }
    fmeCJC->setVisible(true);
    for (int i = 0; i < kChannels; ++i) {
        moveUp(Check1[static_cast<size_t>(i)], kCjcLineShiftTwips);
        moveUp(outputText[static_cast<size_t>(i)], kCjcLineShiftTwips);
    }
    for (QFrame *line : Line)
        moveUp(line, kCjcLineShiftTwips);
    for (QWidget *b : {static_cast<QWidget *>(cmdSel_All), static_cast<QWidget *>(cmdClr_All),
                       static_cast<QWidget *>(Runcmd), static_cast<QWidget *>(StopCmd),
                       static_cast<QWidget *>(cmdOffset)})
        moveUp(b, kCjcButtonShiftTwips);
    InferCJCOffset();
}

std::optional<float> frmPW73::readTemperature(QString *shown)
{
    PanelExchange ex;
    ex.send(command("3"), TimeoutMs, module_.checksum, "CjcTemperature");
    // The first character is not examined: ">" or "!" (a refusal shows nothing).
    const QByteArray characters = ex.okInForm() ? ex.field(2, 7) : QByteArray();
    if (shown)
        *shown = QString::fromLatin1(characters);
    return ex.okInForm() ? TemperatureOf(characters) : std::nullopt;
}

// The module shows its true cold-junction temperature plus its offset: the reading before and
// after the offset goes to zero differ by the offset, which is written back. An offset is
// written only from two good readings; the module never gets a temperature as its offset.
void frmPW73::InferCJCOffset()
{
    const auto before = readTemperature();
    if (before) {
        PanelExchange zero;
        zero.send(command("9+0000"), TimeoutMs, module_.checksum, "Done");
        const auto after = readTemperature();
        if (after) {
            CJCOffset = *before - *after;
            txtOffset->setText(InferredOffsetText(CJCOffset));
            if (const auto wire = OffsetWireText(CJCOffset)) {
                PanelExchange set;
                set.send(command("9" + *wire), TimeoutMs, module_.checksum, "Done");
            } else {
                driver_.box(settingTitle(), QStringLiteral("Offset value is out of range!!"), BoxIcon::Critical,
                            BoxButtons::Ok);
            }
        } else {
            CJCOffset = 0.0f;
            txtOffset->setText(OffsetStepText(0.0f));
            driver_.box(settingTitle(),
                        QStringLiteral("The cold-junction temperature could not be read again: the module's offset is now 0."),
                        BoxIcon::Exclamation, BoxButtons::Ok);
        }
    }
    QString shown;
    readTemperature(&shown);
    txtCJCTemperature->setText(shown);
    const QSignalBlocker block(optDeg[1]);
    optDeg[1]->setChecked(true);
    UpDown2->setStepSize(stepSize());
}

void frmPW73::Form_Activate()
{
    cmdSel_All_Click();
    BlinkPhase = 0;
    setMode(LoopMode::Scan);
}
