/*
 * Builds the digital I/O window for the selected module and keeps its lamps and value boxes
 * current. The constructor places every control in twips, hooks Activate to driver_ and calls
 * Load. Load opens the COM port, fills the configuration combos, sets the channel counts and lays
 * out the rows. It then reads the power-on status for slot units, or the configuration for QL and
 * PV. Activate starts driver_ only after a full load; pass reads the inputs and the output
 * read-back. Output lamp clicks go through WriteDOFromRows, and closing runs Unload. Globals such
 * as PanelFoundBy, PollActive and ConfigControls carry shared state.
 */
#include "panels/digital_io/digital_io_panel.h"

#include "panels/kit/accessible_names.h"
#include "panels/kit/panel_controls.h"
#include "panels/kit/up_down_arrows.h"
#include "core/channel_counts.h"
#include "core/config_lists.h"
#include "core/config_services.h"
#include "core/di_reverse_table.h"
#include "core/digital_services.h"
#include "core/globals.h"
#include "core/identification.h"
#include "core/reporting.h"
#include "core/tables.h"
#include "panels/digital_io/latch_counter_window.h"
#include "panels/digital_io/twips_geometry.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "platform/set_if_changed.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString named(const QString &name, int index) { return ControlName(name, index); }

// label, button and frame each place a widget on its parent in twips through PlaceTwips and then
// set its text or title.
QLabel *label(QWidget *parent, const QString &objectName, const QString &text, int left, int top, int width,
              int height)
{
    auto *l = PlaceTwips<QLabel>(parent, objectName, left, top, width, height);
    l->setText(text);
    return l;
}

QPushButton *button(QWidget *parent, const QString &objectName, const QString &text, int left, int top, int width,
                    int height)
{
    auto *b = PlaceTwips<QPushButton>(parent, objectName, left, top, width, height);
    b->setText(text);
    return b;
}

QGroupBox *frame(QWidget *parent, const QString &objectName, const QString &title, int left, int top, int width,
                 int height)
{
    auto *f = PlaceTwips<QGroupBox>(parent, objectName, left, top, width, height);
    f->setTitle(title);
    return f;
}

} // namespace

// Chooses the family from the first two characters. "QL" and "DX" are QL, "PV" is PV, "PW" and
// "FX" are PW, and anything else is Other, so "PW89" gives PW.
DioFamily DioFamilyOf(const QString &modelName)
{
    const QString head = modelName.left(2);
    if (head == QLatin1String("QL") || head == QLatin1String("DX"))
        return DioFamily::QL;
    if (head == QLatin1String("PV"))
        return DioFamily::PV;
    if (head == QLatin1String("PW") || head == QLatin1String("FX"))
        return DioFamily::PW;
    return DioFamily::Other;
}

// The controls must exist before Load fills them, and the activation hook is set before Load runs.
frmDIO::frmDIO()
{
    setObjectName(QStringLiteral("frmDIO"));
    buildControls();
    driver_.setActivation([this] { Activate(); });
    Load();
}

// ConfigControls is shared and holds pointers to this window's combos and address box, so it is
// emptied when the window goes.
frmDIO::~frmDIO() { ConfigControls.clear(); }

void frmDIO::buildControls()
{
    // This is only a starting size; LayoutByChannelCount sets the final height.
    resize(TwipsToPixels(8400), TwipsToPixels(7400));
    lbModuleID = label(this, QStringLiteral("lbModuleID"), QString(), 200, 100, 4000, 600);
    QFont big = lbModuleID->font();
    big.setPointSize(20);
    big.setBold(true);
    lbModuleID->setFont(big);
    // Both status labels stay hidden unless Load finds a PW or FX unit with reversed inputs.
    lbDIStatus[0] = label(this, named(QStringLiteral("lbDIStatus"), 0), QString(), 5000, 100, 1800, 280);
    lbDIStatus[1] = label(this, named(QStringLiteral("lbDIStatus"), 1), QString(), 5000, 400, 1800, 280);
    lbDIStatus[0]->hide();
    lbDIStatus[1]->hide();

    // Outputs.
    fmeDO = frame(this, QStringLiteral("fmeDO"), QStringLiteral("Digital Output"), 200, 800, 8000, 1000);
    // This is the first output row; buildRows adds any further rows to ledDO, and likewise to
    // ledDI.
    ledDO.push_back(PlaceTwips<LedRow>(fmeDO, named(QStringLiteral("ledDO"), 0), 1500, 240, 2800, 300));
    doLSB = label(fmeDO, QStringLiteral("doLSB"), QStringLiteral("LSB (CH:0)"), 150, 270, 1300, 250);
    doMSB = label(fmeDO, QStringLiteral("doMSB"), QStringLiteral("MSB (CH:7)"), 4400, 270, 1300, 250);
    txtDO[0] = PlaceTwips<QLineEdit>(fmeDO, named(QStringLiteral("txtDO"), 0), 5800, 240, 1000, 300);
    txtDO[1] = PlaceTwips<QLineEdit>(fmeDO, named(QStringLiteral("txtDO"), 1), 6850, 240, 1000, 300);
    lbStatus = label(fmeDO, QStringLiteral("lbStatus"), QString(), 5800, 600, 2050, 300);
    SetBackColour(*lbStatus, ButtonFaceBackColour());

    fmeDOPowerOnValue =
        frame(this, QStringLiteral("fmeDOPowerOnValue"), QStringLiteral("Power On Value of DO"), 200, 1900, 3900, 1100);
    cmdReadPowerOnValue =
        button(fmeDOPowerOnValue, QStringLiteral("cmdReadPowerOnValue"), QStringLiteral("Read Value"), 200, 300, 1400, 330);
    cmdWritePowerOnValue = button(fmeDOPowerOnValue, QStringLiteral("cmdWritePowerOnValue"),
                                  QStringLiteral("Write Value"), 200, 700, 1400, 330);
    selPowerOnValue = PlaceTwips<SelectorSwitch>(fmeDOPowerOnValue, QStringLiteral("selPowerOnValue"), 1900, 250, 1300, 750);
    selPowerOnValue->setPositionCount(2);
    selPowerOnValue->setCaption(0, QStringLiteral("Disable"));
    selPowerOnValue->setCaption(1, QStringLiteral("Enable"));
    selPowerOnValue->setAccessibleName(QStringLiteral("Power-on value"));
    fmeDOSafeValue = frame(this, QStringLiteral("fmeDOSafeValue"), QStringLiteral("Safe Value of DO"), 4300, 1900, 3900, 1100);
    cmdReadSafeValue =
        button(fmeDOSafeValue, QStringLiteral("cmdReadSafeValue"), QStringLiteral("Read Value"), 200, 300, 1400, 330);
    cmdWriteSafeValue =
        button(fmeDOSafeValue, QStringLiteral("cmdWriteSafeValue"), QStringLiteral("Write Value"), 200, 700, 1400, 330);

    // Inputs.
    fmeDI = frame(this, QStringLiteral("fmeDI"), QStringLiteral("Digital Input"), 200, 3250, 8000, 1000);
    ledDI.push_back(PlaceTwips<LedRow>(fmeDI, named(QStringLiteral("ledDI"), 0), 1500, 240, 2800, 300));
    diLSB = label(fmeDI, QStringLiteral("diLSB"), QStringLiteral("LSB (CH:0)"), 150, 270, 1300, 250);
    diMSB = label(fmeDI, QStringLiteral("diMSB"), QStringLiteral("MSB (CH:7)"), 4400, 270, 1300, 250);
    txtDI[0] = PlaceTwips<QLineEdit>(fmeDI, named(QStringLiteral("txtDI"), 0), 5800, 240, 1000, 300);
    txtDI[1] = PlaceTwips<QLineEdit>(fmeDI, named(QStringLiteral("txtDI"), 1), 6850, 240, 1000, 300);
    // These boxes are display only; the read-and-show methods fill them.
    for (QLineEdit *t : {txtDI[0], txtDI[1], txtDO[0], txtDO[1]})
        t->setReadOnly(true);
    // The two boxes after a frame's lamps show its word in decimal and in hexadecimal.
    txtDO[0]->setAccessibleName(QStringLiteral("Digital Output, decimal"));
    txtDO[1]->setAccessibleName(QStringLiteral("Digital Output, hexadecimal"));
    txtDI[0]->setAccessibleName(QStringLiteral("Digital Input, decimal"));
    txtDI[1]->setAccessibleName(QStringLiteral("Digital Input, hexadecimal"));
    // Both first rows start at 8 lamps with bit 0 at the left.
    for (LedRow *row : {ledDI[0], ledDO[0]}) {
        row->setLampCount(8);
        row->setBitZeroLeft(true);
    }
    // Outputs light red and inputs green; colourDIRows may recolour the inputs on PW units.
    ledDO[0]->setLitColour(QColor(255, 0, 0));
    ledDO[0]->setUnlitColour(QColor(64, 0, 0));
    ledDI[0]->setLitColour(QColor(0, 255, 0));
    ledDI[0]->setUnlitColour(QColor(0, 64, 0));
    NameLampRows(ledDO, QStringLiteral("DO lamps"));
    NameLampRows(ledDI, QStringLiteral("DI lamps"));

    // Configuration.
    Frame1 = frame(this, named(QStringLiteral("Frame1"), 1), QStringLiteral("Configuration Setting"), 200, 4350, 5400, 2000);
    lblProtocol = label(Frame1, QStringLiteral("lblProtocol"), QStringLiteral("Protocol:"), 200, 350, 1200, 300);
    QLabel *lblAddress = label(Frame1, QStringLiteral("lblAddress"), QStringLiteral("Address:"), 200, 750, 1200, 300);
    QLabel *lblChecksum = label(Frame1, QStringLiteral("lblChecksum"), QStringLiteral("Checksum:"), 200, 1150, 1200, 300);
    QLabel *lblBaudrate = label(Frame1, QStringLiteral("lblBaudrate"), QStringLiteral("Baudrate:"), 200, 1550, 1200, 300);
    cboProtocol = PlaceTwips<QComboBox>(Frame1, QStringLiteral("cboProtocol"), 1500, 300, 1900, 330);
    cboProtocol->addItems({QStringLiteral("VELK"), QStringLiteral("Modbus")});
    txtAddress = PlaceTwips<QLineEdit>(Frame1, QStringLiteral("txtAddress"), 1500, 700, 1400, 330);
    updownAddress = PlaceTwips<NumberArrows>(Frame1, QStringLiteral("updownAddress"), 2900, 700, 500, 330);
    // For a module with PanelFoundBy 1, Load narrows this range to 1 to 247 with signals blocked.
    updownAddress->setRange(0, 255);
    connect(updownAddress, &NumberArrows::valueChanged, this, [this](int v) {
        // The spinner steps the number in the address box; a value set by the panel sends nothing.
        txtAddress->setText(QString::number(v));
    });
    cboChecksum = PlaceTwips<QComboBox>(Frame1, QStringLiteral("cboChecksum"), 1500, 1100, 1900, 330);
    cboBaudrate = PlaceTwips<QComboBox>(Frame1, QStringLiteral("cboBaudrate"), 1500, 1500, 1900, 330);
    cmdSetting = button(Frame1, QStringLiteral("cmdSetting"), QStringLiteral("&Setting"), 3700, 1450, 1500, 420);
    NameAfterLabel(lblProtocol, cboProtocol);
    NameAfterLabel(lblAddress, txtAddress, updownAddress);
    NameAfterLabel(lblChecksum, cboChecksum);
    NameAfterLabel(lblBaudrate, cboBaudrate);

    eventCmd = button(this, QStringLiteral("eventCmd"), QStringLiteral("Latch / Counter"), 5800, 4350, 2400, 500);
    tglExit = PlaceTwips<ToggleSwitch>(this, QStringLiteral("tglExit"), 5800, 4875, 2400, 900);
    lbExit = PlaceTwips<QLabel>(this, QStringLiteral("lbExit"), 5800, 5815, 2400, 255);
    lbExit->setText(QStringLiteral("Exit"));
    lbExit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    NameAfterLabel(lbExit, tglExit);

    connect(tglExit, &ToggleSwitch::clicked, this, [this] { tglExit_Click(); });
    connect(eventCmd, &QPushButton::clicked, this, [this] { eventCmd_Click(); });
    connect(cmdSetting, &QPushButton::clicked, this, [this] { cmdSetting_Click(); });
    // Holding a read button calls readValuePressed, with true for the power-on value and false for
    // the safe value; letting go calls readValueReleased.
    panel_controls::OnPressAndHold(cmdReadPowerOnValue, [this] { readValuePressed(true); }, [this] { readValueReleased(); });
    panel_controls::OnPressAndHold(cmdReadSafeValue, [this] { readValuePressed(false); }, [this] { readValueReleased(); });
    connect(cmdWritePowerOnValue, &QPushButton::clicked, this, [this] { cmdWritePowerOnValue_Click(); });
    connect(cmdWriteSafeValue, &QPushButton::clicked, this, [this] { StoreDOSafeValue(); });
    connect(selPowerOnValue, &SelectorSwitch::mouseClicked, this, [this](int p) { selPowerOnValue_MouseUp(p); });
    // Clicking any lamp in an output row writes the whole word built from all the rows.
    ledDO[0]->setWritable(true);
    connect(ledDO[0], &LedRow::lampClicked, this, [this](int, int) { WriteDOFromRows(); });
}

// Returns true only when SelectedModule is a valid index into PVKSlotFlags and that flag is 1; a
// negative or too large index gives false.
bool frmDIO::pvkSlotEntry() const
{
    return SelectedModule >= 0 && static_cast<size_t>(SelectedModule) < PVKSlotFlags.size() &&
           PVKSlotFlags[static_cast<size_t>(SelectedModule)] == 1;
}

// The steps must run in this order: the port opens before the version, combo and configuration
// reads, and the channel counts are set before the layout. A failed port open ends the load early.
void frmDIO::Load()
{
    module_ = PanelModule::selected();
    const ModuleRecord &record = FoundModules[static_cast<size_t>(module_.index)];
    // 1-3
    InitBaudTables();
    // ConfigControls is pointed at this window's four configuration widgets so that
    // FillConfigCombos fills them.
    ConfigControls.clear();
    ConfigControls.txtAddress = txtAddress;
    ConfigControls.cboBaudrate = cboBaudrate;
    ConfigControls.cboChecksum = cboChecksum;
    ConfigControls.cboProtocol = cboProtocol;
    PanelFoundBy = static_cast<uint8_t>(record.FoundBy);
    if (PanelFoundBy == 1) {
        // Signals are blocked so that the range change cannot rewrite the address box.
        const QSignalBlocker quiet(updownAddress);
        updownAddress->setRange(1, 247);
    }
    ConfigMismatch = 0;
    // 4
    modelName_ = record.Model.trimmed();
    // In controller mode 1 the search idle timer pauses until Unload resumes it, and the
    // configuration and power-on controls are disabled.
    if (ControllerMode == 1) {
        PauseSearchIdleTimer();
        for (QWidget *w : std::initializer_list<QWidget *>{cboBaudrate, cboChecksum, updownAddress, txtAddress,
                                                           cmdSetting, cboProtocol, fmeDOSafeValue, fmeDOPowerOnValue})
            w->setEnabled(false);
        selPowerOnValue->hide();
    }
    // 5, 6
    addressHex_ = module_.addressHex;
    PanelSlot = 0;
    // PW and FX names take the record's slot and the reverse flag stored for its address. A
    // reversed unit also shows the two status labels and a bold hexadecimal input box.
    if (modelName_.startsWith(QLatin1String("PW")) || modelName_.startsWith(QLatin1String("FX"))) {
        PanelSlot = record.Slot;
        DIReverse = DIReverseFlagAt(record.Address);
        if (DIReverse != 0) {
            lbDIStatus[0]->setText(QStringLiteral("DI Active 0 "));
            lbDIStatus[1]->setText(QStringLiteral("DI Normal 1"));
            lbDIStatus[0]->show();
            lbDIStatus[1]->show();
            QFont bold = txtDI[1]->font();
            bold.setBold(true);
            txtDI[1]->setFont(bold);
        }
    }
    // 7, 8
    if (modelName_.startsWith(QLatin1Char('N')))
        modelName_ = modelName_.mid(1, 4);
    // The family comes from the name after a leading 'N' has been dropped and the next four
    // characters kept ("NPW89" becomes "PW89"). The PW and FX test above ran before that change,
    // so such a name got no slot or reverse flag there.
    family_ = DioFamilyOf(modelName_);
    module_.model = modelName_;
    PanelBaud = record.Baud;
    // Any nonzero checksum in the record counts as 1.
    PanelChecksum = record.Checksum != 0 ? 1 : 0;
    // 9
    const int16_t rc = Open_Com(ComPort, PanelBaud, 8, 0, 0);
    // Only a positive code stops the load, and it returns before portOpen_ and loaded_ are set,
    // which Activate requires.
    if (rc >= 1) {
        PortOpenFailed(driver_, QStringLiteral("Form_Load():OPEN_COM Error Code:") + Str(rc),
                       QStringLiteral("Quit this") + ProgramFileName());
        return;
    }
    portOpen_ = true;
    // 10, 11
    module_.publish();
    QString version;
    ReadFirmwareVersion(PanelFoundBy, modelName_, addressHex_, PanelChecksum, version);
    FillConfigCombos(modelName_, addressHex_, QStringLiteral("DIO"), QString(), ConfigControls, version);
    {
        // The spinner takes the record's address without rewriting the address box.
        const QSignalBlocker quiet(updownAddress);
        updownAddress->setValue(record.Address);
    }
    // 12
    if (pvkSlotEntry()) {
        lbModuleID->setText(modelName_ + QStringLiteral(" (PVK)"));
        setWindowTitle(QStringLiteral("Setting Configuration for ") + modelName_ + QStringLiteral(" (PVK)"));
    } else if (modelName_.startsWith(QLatin1String("PW"))) {   // not FX: its caption names its version
        lbModuleID->setText(modelName_);
        setWindowTitle(QStringLiteral("Setting Configuration for ") + modelName_);
    } else {
        lbModuleID->setText(modelName_);
        setWindowTitle(QStringLiteral("Setting Configuration for ") + modelName_ + QLatin1Char(' ') + version);
    }
    // 13 - 15
    SetChannelCounts(modelName_);
    // SetChannelCounts leaves its counts in DICount and DOCount. DIRows and DORows are rounded
    // from them by DioRowCount and are kept apart from the layout plans.
    PanelDICount = DICount;
    PanelDOCount = DOCount;
    DIRows = DioRowCount(PanelDICount);
    DORows = DioRowCount(PanelDOCount);
    LayoutByChannelCount();
    // The output lamps start dark until the first read-back.
    for (LedRow *row : ledDO)
        row->setValue(0);
    SetBackColour(*lbStatus, ButtonFaceBackColour());
    lbStatus->setText(QString());
    PowerOnWriteAllowed = 1;
    loaded_ = true;
    // 16: the selector's position (a module without outputs has no power-on value and refuses
    // the question; its selector is hidden with the power-on frame)
    if (family_ != DioFamily::QL && family_ != DioFamily::PV) {
        if (PanelDOCount <= 0)
            return;
        int16_t result = 0;
        GetDOPowerOnStatus(PanelFoundBy, modelName_, addressHex_, PanelChecksum, PanelSlot, PowerOnStatus, result);
        // The selector moves only on a zero result, with its signals blocked so that setting it
        // does not act as a click.
        if (result == 0) {
            const QSignalBlocker quiet(selPowerOnValue);
            selPowerOnValue->setPosition(PowerOnStatus);
        }
        return;
    }
    // 17
    int16_t result = 0;
    // Only QL and PV reach this point. The read fills ReadBackAddress, the baud code and the
    // format byte that step 19 compares.
    uint8_t typeCode = 0, baudCode = 0, format = 0, unused = 0;
    ReadModuleConfig(PanelFoundBy, QStringLiteral("DIO"), modelName_, PanelChecksum, addressHex_, 0, ReadBackAddress,
                     typeCode, baudCode, format, unused, result);
    {
        const QSignalBlocker quiet(cboProtocol);
        // An AsciiOnly of -1 fixes the protocol at index 0 and disables it. Otherwise the protocol
        // is queried and the combo shows PanelFoundBy: 0 for VELK and 1 for Modbus, in the combo's
        // item order.
        if (record.AsciiOnly == -1) {
            lblProtocol->setEnabled(false);
            cboProtocol->setEnabled(false);
            cboProtocol->setCurrentIndex(0);
        } else {
            int16_t asciiOnly = 0;
            // This query also writes baudCode and result, and step 19 then uses those values.
            GetModuleProtocol(PanelFoundBy, modelName_, PanelChecksum, addressHex_, asciiOnly, ReadBackProtocol,
                              baudCode, result);
            lblProtocol->setEnabled(true);
            cboProtocol->setEnabled(true);
            cboProtocol->setCurrentIndex(PanelFoundBy);
        }
    }
    // 18
    FindBaudCode(PanelBaud);
    PanelBaudCode = CurrentBaudCode;
    {
        const QSignalBlocker q1(cboBaudrate), q2(cboChecksum);
        // The combo entry is 10 minus the baud code: code 10 selects entry 0 and code 3 selects
        // entry 7. A code outside the list clears the selection.
        const int entry = 10 - PanelBaudCode;
        cboBaudrate->setCurrentIndex(entry >= 0 && entry < cboBaudrate->count() ? entry : -1);
        cboChecksum->setCurrentIndex(PanelChecksum);
        // A module with PanelFoundBy 1 always shows checksum entry 0, disabled.
        if (PanelFoundBy == 1) {
            cboChecksum->setCurrentIndex(0);
            cboChecksum->setEnabled(false);
        }
    }
    // 19
    if (result == 0) {
        const bool checksumOn = (format & 64) != 0;
        const int32_t reportedBaud = baudCode < BaudRates.size() ? BaudRates[baudCode] : 0;
        if (addressHex_.toInt(nullptr, 16) != ReadBackAddress || checksumOn != (PanelChecksum == 1) ||
            PanelBaud != reportedBaud || PanelFoundBy != ReadBackProtocol)
            ConfigMismatch = -1;
    }
}

// Polling starts only once Load has opened the port and finished; PollActive is set before control
// passes to driver_.run.
void frmDIO::Activate()
{
    if (!portOpen_ || !loaded_)
        return;
    PollActive = 1;
    driver_.run();
}

void frmDIO::pass()
{
    statusPanel().setText(QStringLiteral(" "));
    ReadDIAndShow();
    ReadDOBackAndShow();
}

void frmDIO::ReadDIAndShow()
{
    // A module without inputs is never read.
    if (PanelDICount <= 0)
        return;
    int64_t value = 0;
    int16_t result = 0;
    ReadDI(PanelFoundBy, modelName_, addressHex_, PanelChecksum, PanelDICount, PanelSlot, value, result);
    if (result != 0) {
        // No reading: the boxes go blank and every lamp shows an input at rest (a 1 bit on a
        // unit with reversed inputs) rather than the last reading as live.
        SetTextIfChanged(txtDI[0], QString());
        SetTextIfChanged(txtDI[1], QString());
        // -1 sets every bit, the rest state of a reversed PW unit; other units show all zeros.
        ShowValueOnDIRows(family_ == DioFamily::PW && DIReverse != 0 ? -1 : 0);
        ShowModuleErrorEx(modelName_, result, QStringLiteral("  Get DI Value"));
        return;
    }
    SetTextIfChanged(txtDI[0], QString::number(value));
    SetTextIfChanged(txtDI[1], DioHexText(value));
    ShowValueOnDIRows(value);
}

void frmDIO::ReadDOBackAndShow()
{
    if (PanelDOCount <= 0)
        return;
    int64_t value = 0;
    int16_t result = 0;
    ReadDOReadBack(PanelFoundBy, modelName_, addressHex_, PanelChecksum, PanelDOCount, PanelSlot, value, result);
    // A failed read-back clears LastDOReadOk, which stops WriteDOFromRows from writing until a
    // read succeeds again.
    if (result != 0) {
        LastDOReadOk = false;
        SetTextIfChanged(txtDO[0], QString());
        SetTextIfChanged(txtDO[1], QString());
        if (PollActive == 1)   // a stored value on show stays
            ShowValueOnDORows(0);
        ShowModuleErrorEx(modelName_, result, QStringLiteral("  Get DO ReadBack"));
        return;
    }
    LastDOValue = value;
    LastDOReadOk = true;
    SetTextIfChanged(txtDO[0], QString::number(value));
    SetTextIfChanged(txtDO[1], DioHexText(value));
    if (PollActive == 1)
        ShowValueOnDORows(LastDOValue);
}

// Reached when an output lamp is clicked. The rows' values become one word through doPlan_, and
// the family check may change or refuse it. The word is then written and read back, so the boxes
// and, while polling, the lamps show what the module reports.
void frmDIO::WriteDOFromRows()
{
    if (!LastDOReadOk) {
        // The rows show no read-back: a word built from them would switch outputs nobody saw.
        ShowValueOnDORows(0);
        return;
    }
    std::vector<uint32_t> values;
    for (LedRow *row : ledDO)
        values.push_back(row->value());
    int64_t word = DioWordFromRows(doPlan_, values);
    // An out-of-range word means nothing is written.
    if (!DioWordForFamily(family_, word))
        return;
    int16_t result = 0;
    WriteDO(PanelFoundBy, modelName_, addressHex_, PanelChecksum, PanelDOCount, PanelSlot, word, result);
    // A 1 ms pause comes before the read-back, which replaces the clicked pattern with the
    // module's own report.
    SleepMs(1);
    ReadDOBackAndShow();
}

void frmDIO::eventCmd_Click()
{
    // The latch and counter window runs modally and is destroyed when this call returns.
    frmEvent window(this);
    driver_.showModal(window);
}

void frmDIO::tglExit_Click() { close(); }

// Unload runs before the base handler, so polling stops and the port closes however the window is
// closed.
void frmDIO::closeEvent(QCloseEvent *event)
{
    Unload();
    QDialog::closeEvent(event);
}

void frmDIO::Unload()
{
    PollActive = 0;
    ConfigControls.clear();
    if (ControllerMode == 1)
        ResumeSearchIdleTimer();
    Close_Com(ComPort);
}
