// frmPW61's Load and activation, and the channel-enable mask: read, shown, prepared by the
// boxes and written.
#include "panels/slot_analog_input/rtd_panel.h"
#include "panels/kit/slot_panel_steps.h"
#include "panels/slot_analog_input/slot_ai_text.h"

#include "core/globals.h"
#include "core/reporting.h"
#include "platform/pord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <optional>

using slot_ai::HexByte;
using slot_ai::SlotCommand;

namespace {

constexpr int kBufferLength = 80;
constexpr int kNameQueryPauseMs = 10;
constexpr int kFilterBit = 0x80;
constexpr int kFormatBits = 0x03;
constexpr int kChannelBits = 0x0F;

const char *const kRangeTexts[frmPW61::kRangeCount] = {"-100 to 100", "0 to 100",   "0 to 200", "0 to 600",
                                                       "-100 to 100", "0 to 100",   "0 to 200", "0 to 600",
                                                       "-80 to 100",  "0 to 100"};
const char *const kFormatTexts[] = {"Engineering Unit", "% of FSR", "2's complement", "Ohms"};
const char *const kFilterTexts[] = {"60Hz rejection", "50Hz rejection"};

} // namespace

QByteArray frmPW61::slotCommand(const QByteArray &body) const
{
    return SlotCommand(module_.address, module_.slot, body);
}

void frmPW61::fillBlock(int channel, int callSiteFlag)
{
    FillSlotBlock(DwordParams, module_, TimeoutMs, channel, callSiteFlag);
}

void frmPW61::Form_Load()
{
    PlaceSlotWindow(*this);
    SendText = QByteArray(kBufferLength, ' ');
    ReceiveText = QByteArray(kBufferLength, ' ');
    setWindowTitle(SlotWindowTitle(module_));
    {
        const QSignalBlocker block(SSTab1);
        SSTab1->setCurrentIndex(0);
    }

    const int16_t code = Open_Com(ComPort, module_.baud, 8, 0, 0);
    if (code > 0) {
        SlotPortOpenFailed(driver_, QStringLiteral("Form6"), code);
        return;
    }
    SleepMs(kNameQueryPauseMs);
    if (IsPzUnit(module_, TimeoutMs))
        refillSlotLists();
    readConfiguration();
    fillLists();
    ReadEnableMask();
    // Step 9 of the load: the alarm controls of the channel tabs.
    loadAlarms();
}

void frmPW61::readConfiguration()
{
    PanelExchange ex;
    ex.send(slotCommand("B"), TimeoutMs, module_.checksum, "SlotConfig");
    if (ex.result() != 0) {
        ShowModuleError(modelStored_, ex.result());
        return;
    }
    const auto type = HexByte(ex.field(4, 2));
    const auto config = HexByte(ex.field(6, 2));
    if (ex.lead() != '!' || !type || !config) {
        driver_.box(AppTitle(), QStringLiteral("error"), BoxIcon::None, BoxButtons::Ok);
        return;
    }
    if (module_.index < 0)
        return;
    ModuleRecord &record = FoundModules[static_cast<size_t>(module_.index)];
    record.TypeCode = static_cast<uint8_t>(*type);
    record.Filter = static_cast<uint8_t>(*config & kFilterBit);
    record.DataFormat = static_cast<uint8_t>(*config & kFormatBits);
}

void frmPW61::fillLists()
{
    const ModuleRecord record = module_.index >= 0 ? FoundModules[static_cast<size_t>(module_.index)] : ModuleRecord{};
    const QSignalBlocker blockRange(inputrangeCombo);
    const QSignalBlocker blockFormat(dataformatCombo);
    const QSignalBlocker blockFilter(integrationCombo);
    inputrangeCombo->clear();
    for (const char *text : kRangeTexts)
        inputrangeCombo->addItem(QString::fromLatin1(text));
    const int index = record.TypeCode - kFirstTypeCode;
    inputrangeCombo->setCurrentIndex(index >= 0 && index < kRangeCount ? index : -1);
    dataformatCombo->clear();
    for (const char *text : kFormatTexts)
        dataformatCombo->addItem(QString::fromLatin1(text));
    dataformatCombo->setCurrentIndex(record.DataFormat <= 3 ? record.DataFormat : -1);
    integrationCombo->clear();
    for (const char *text : kFilterTexts)
        integrationCombo->addItem(QString::fromLatin1(text));
    integrationCombo->setCurrentIndex(record.Filter == kFilterBit ? 1 : record.Filter == 0 ? 0 : -1);
}

void frmPW61::ReadEnableMask()
{
    PanelExchange ex;
    ex.send(slotCommand("6"), TimeoutMs, module_.checksum, "HexByte");
    const auto mask = HexByte(ex.field(4, 2));
    if (!ex.ok('!') || !mask) {
        // The mask stays as last read: the boxes, the channels scanned and the record with it.
        ShowModuleError(modelStored_, ex.result() > 0 ? ex.result() : kLibraryReplyRefused);
        return;
    }
    NoChannelEnabled = *mask == 0 ? 1 : 0;
    if (module_.index >= 0)
        FoundModules[static_cast<size_t>(module_.index)].ChannelMask = static_cast<int16_t>(*mask);
    ShowEnableMask(*mask);
}

void frmPW61::ShowEnableMask(int mask)
{
    for (int n = 0; n < kChannels; ++n) {
        const auto i = static_cast<size_t>(n);
        const bool on = (mask >> n) & 1;
        const QSignalBlocker block(Check1[i]);
        Check1[i]->setChecked(on);
        ChannelEnabled[i] = on ? 1 : 0;
        ChannelScanned[i] = on ? 1 : 0;
    }
}

void frmPW61::Check1_Click(int n)
{
    ChannelEnabled[static_cast<size_t>(n)] = Check1[static_cast<size_t>(n)]->isChecked() ? 1 : 0;
    EnableChanged = 1;
}

void frmPW61::CmdSel_All_Click()
{
    for (int n = 0; n < kChannels; ++n) {
        if (Check1[static_cast<size_t>(n)]->isChecked())
            continue;
        {
            const QSignalBlocker block(Check1[static_cast<size_t>(n)]);
            Check1[static_cast<size_t>(n)]->setChecked(true);
        }
        Check1_Click(n);
    }
}

void frmPW61::CmdClr_All_Click()
{
    for (int n = 0; n < kChannels; ++n) {
        if (!Check1[static_cast<size_t>(n)]->isChecked())
            continue;
        {
            const QSignalBlocker block(Check1[static_cast<size_t>(n)]);
            Check1[static_cast<size_t>(n)]->setChecked(false);
        }
        Check1_Click(n);
    }
}

void frmPW61::cmdRangeSetting_Click()
{
    if (EnableChanged == 1)
        WriteEnableMask();
}

void frmPW61::WriteEnableMask()
{
    int mask = 0;
    for (int n = 0; n < kChannels; ++n)
        mask += ChannelEnabled[static_cast<size_t>(n)] << n;
    PanelExchange ex;
    ex.send(slotCommand("5" + QByteArray::number(mask & kChannelBits, 16).toUpper().rightJustified(2, '0')), TimeoutMs,
            module_.checksum);
    EnableChanged = 0;
    ReadEnableMask();
}

void frmPW61::Form_Activate()
{
    EnableChanged = 0;
    BlinkPhase = 0;
    ScanRunning = 1;
    driver_.run();
}
