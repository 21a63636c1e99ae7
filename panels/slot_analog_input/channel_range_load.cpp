// frmPW73H's Load and its reads: configuration, the range of every channel, the channel-enable
// mask, then the alarm frames.
#include "panels/slot_analog_input/channel_range_panel.h"
#include "panels/kit/slot_panel_steps.h"
#include "panels/slot_analog_input/slot_ai_text.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/reporting.h"
#include "core/tables.h"
#include "platform/pord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include "platform/controls/tab_rows.h"

using slot_ai::HexByte;
using slot_ai::SlotCommand;

namespace {

constexpr int kLoadPauseMs = 10;

} // namespace

QByteArray frmPW73H::slotCommand(const QByteArray &tail) const
{
    return SlotCommand(module_.address, module_.slot, tail);
}

QString frmPW73H::recordModel() const
{
    return module_.index >= 0 ? FoundModules[static_cast<size_t>(module_.index)].Model : module_.model;
}

void frmPW73H::Form_Load()
{
    PlaceSlotWindow(*this);
    ScanRunning = 0;
    setWindowTitle(SlotWindowTitle(module_));

    const int16_t code = Open_Com(ComPort, module_.baud, 8, 0, 0);
    if (code != 0) {
        SlotPortOpenFailed(driver_, QStringLiteral("Form6"), code);
        return;
    }
    portOpen_ = true;
    SleepMs(kLoadPauseMs);
    readConfiguration();

    InitTypeCodeTextsAscii();
    for (int n = 0; n < kChannels; ++n) {
        const auto i = static_cast<size_t>(n);
        for (int k = 0; k < kRanges; ++k) {
            rangeCombo[i]->addItem(TypeCodeTexts[static_cast<size_t>(kFirstTypeCode + k)]);
            inputrangeCombo[i]->addItem(TypeCodeTexts[static_cast<size_t>(kFirstTypeCode + k)]);
        }
        rangeCombo[i]->setCurrentIndex(-1);
        inputrangeCombo[i]->setCurrentIndex(-1);
    }

    ReadChannelRanges();
    ReadEnableMask();
    // The ticks of the Load stand for the user's: a found mask is written again by the first
    // general Setting.
    if (!NoChannelEnabled)
        EnableChanged = 1;
    readEnableAgain();

    std::vector<AlarmFrame *> frames(frames_.begin(), frames_.end());
    LoadAlarmFrames(frames);
    for (int n = 0; n < kChannels; ++n) {
        ShowAlarmLamp(*imageHigh[static_cast<size_t>(n)], false);
        ShowAlarmLamp(*imageLow[static_cast<size_t>(n)], false);
    }
    SSTab1->setCurrentIndex(0);
}

void frmPW73H::readConfiguration()
{
    ex_.send(slotCommand("B"), TimeoutMs, module_.checksum, "SlotConfig");
    if (ex_.result() != 0) {
        ShowModuleError(recordModel(), ex_.result());
        return;
    }
    const auto type = HexByte(ex_.field(4, 2));
    const auto config = HexByte(ex_.field(6, 2));
    if (ex_.lead() != '!' || !type || !config) {
        driver_.box(AppTitle(), QStringLiteral("error"), BoxIcon::None, BoxButtons::Ok);
        return;
    }
    ModuleRecord &record = FoundModules[static_cast<size_t>(module_.index)];
    record.TypeCode = static_cast<uint8_t>(*type);
    record.Filter = static_cast<uint8_t>(*config & 0x80);
    record.DataFormat = static_cast<uint8_t>(*config & 0x03);
}

void frmPW73H::ReadChannelRanges()
{
    for (int j = 0; j < kChannels; ++j) {
        // The first character is not examined ("!" or ">"; a refusal never gives a range).
        ex_.send(slotCommand("C" + QByteArray::number(j) + "B"), TimeoutMs, module_.checksum, "SlotChannelRange");
        const auto type = HexByte(ex_.field(4, 2));
        const bool known = type && *type >= kFirstTypeCode && *type < kFirstTypeCode + kRanges;
        if (!ex_.okInForm() || !known) {
            // The lists keep their selection: nothing of another range is shown for this one.
            ShowModuleError(recordModel(), ex_.result() != 0 ? ex_.result() : kRefusedResult);
            continue;
        }
        const auto i = static_cast<size_t>(j);
        const QSignalBlocker blockGeneral(rangeCombo[i]);
        const QSignalBlocker blockChannel(inputrangeCombo[i]);
        rangeCombo[i]->setCurrentIndex(*type - kFirstTypeCode);
        inputrangeCombo[i]->setCurrentIndex(*type - kFirstTypeCode);
    }
}

void frmPW73H::ReadEnableMask()
{
    ex_.send(slotCommand("6"), TimeoutMs, module_.checksum, "HexByte");
    const auto mask = HexByte(ex_.field(4, 2));
    if (!ex_.ok('!') || !mask) {
        // Mask, boxes and record stay: a failed read is no mask of 0.
        ShowModuleError(recordModel(), ex_.result() != 0 ? ex_.result() : kRefusedResult);
        return;
    }
    NoChannelEnabled = *mask == 0 ? 1 : 0;
    FoundModules[static_cast<size_t>(module_.index)].ChannelMask = static_cast<int16_t>(*mask);
    ShowEnableMask(*mask);
}

void frmPW73H::ShowEnableMask(int mask)
{
    for (int n = 0; n < kChannels; ++n) {
        const bool on = (mask >> n & 1) != 0;
        const QSignalBlocker block(Check1[static_cast<size_t>(n)]);
        Check1[static_cast<size_t>(n)]->setChecked(on);
        ChannelEnabled[static_cast<size_t>(n)] = on ? 1 : 0;
    }
}

void frmPW73H::readEnableAgain()
{
    ex_.send(slotCommand("6"), TimeoutMs, module_.checksum, "HexByte");
    if (ex_.result() != 0) {
        driver_.box(QStringLiteral("Send_receive_Cmd()"), QStringLiteral("Error code:") + ResultNumberText(ex_.result()),
                    BoxIcon::Critical, BoxButtons::Ok);
        return;
    }
    const auto mask = HexByte(ex_.field(4, 2));
    if (ex_.lead() != '!' || !mask) {
        driver_.box(AppTitle(), QStringLiteral("Error !!!"), BoxIcon::None, BoxButtons::Ok);
        return;
    }
    FoundModules[static_cast<size_t>(module_.index)].ChannelMask = static_cast<int16_t>(*mask);
    for (int n = kChannels - 1; n >= 0; --n) {
        const auto i = static_cast<size_t>(n);
        if ((*mask >> n & 1) == 0 || Check1[i]->isChecked())
            continue;
        // A box this read ticks counts as a click on it.
        const QSignalBlocker block(Check1[i]);
        Check1[i]->setChecked(true);
        ChannelEnabled[i] = 1;
        EnableChanged = 1;
        NoChannelEnabled = 0;
    }
}

void frmPW73H::Form_Activate()
{
    if (!portOpen_)
        return;   // no port: nothing is read
    ScanRunning = 1;
    BlinkPhase = 0;
    driver_.run();
}
