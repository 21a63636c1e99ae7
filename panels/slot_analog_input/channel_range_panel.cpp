// frmPW73H's scan, its channel boxes, the range settings, the channel-enable write and closing.
#include "panels/slot_analog_input/channel_range_panel.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/reporting.h"
#include "platform/pord.h"
#include "platform/riz00_analog.h"
#include "platform/riz00_slot.h"
#include "platform/set_if_changed.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace {

constexpr int kIdlePassMs = 500;        // a pass with no channel enabled
constexpr int kRangePauseMs = 30;       // between two range commands of the general Setting
const QString kBlanks = QStringLiteral("       ");
const QString kValuePattern = QStringLiteral("00.000");

} // namespace

void InstallChannelRangePanel()
{
    registerPanel(QStringLiteral("frmPW73H"), [] {
        frmPW73H panel;
        ShowModal(panel);
    });
}

frmPW73H::frmPW73H()
{
    setObjectName(QStringLiteral("frmPW73H"));
    buildLayout();
    driver_.setActivation([this] { Form_Activate(); });
    KeepRunLabelBlinking(
        driver_, [this] { return lbRUN->text() == QLatin1String("Running !") ? int{BlinkPhase} : -1; },
        [this] { setRunLabel(true); });
    // With no channel enabled a pass waits its 500 ms with events running, not in a blocking sleep.
    driver_.setPassDelay([this] { return std::max<int64_t>(0, nextPassAtMs_ - TickCountMs()); });
    Form_Load();
}

frmPW73H::~frmPW73H() = default;

// ---- Scan ------------------------------------------------------------------------------------

void frmPW73H::setRunLabel(bool running)
{
    if (!running) {
        lbRUN->setText(QStringLiteral("Stopping !"));
        lbRUN->setStyleSheet(QStringLiteral("color: red;"));
        return;
    }
    lbRUN->setText(QStringLiteral("Running !"));
    BlinkPhase = BlinkPhase ? 0 : 1;
    lbRUN->setStyleSheet(BlinkPhase ? QStringLiteral("color: red;") : RunLabelOffStyle());
}

void frmPW73H::ScanChannels()
{
    SendText = blankBuffer();
    ReceiveText = blankBuffer();
    if (NoChannelEnabled) {
        nextPassAtMs_ = TickCountMs() + kIdlePassMs;
        setRunLabel(false);
    } else {
        nextPassAtMs_ = 0;
        setRunLabel(true);
    }
    statusPanel().setText(QStringLiteral(" "));
    for (int n = 0; n < kChannels; ++n) {
        const auto i = static_cast<size_t>(n);
        AlarmFrame &frame = *frames_[i];
        if (!ChannelEnabled[i]) {
            SetTextIfChanged(outputText[i], kBlanks);
            frame.showReading(kBlanks);
            continue;
        }
        frame.fillBlock(TimeoutMs, 1);
        const int16_t read = AnalogIn_PK(DwordParams, FloatParams, SendText, ReceiveText);
        if (read < 1) {
            const QString text = Format(FloatParams[0], kValuePattern);
            SetTextIfChanged(outputText[i], text);
            frame.showReading(text);
        } else {
            messageBoxes().beep();
            SetTextIfChanged(outputText[i], QStringLiteral("Error !!!"));
            ShowModuleError(recordModel(), read);
        }
        frame.fillBlock(TimeoutMs, 1);
        const int16_t status = ReadAlarmStatus_PK(DwordParams, FloatParams, SendText, ReceiveText);
        if (status >= 1) {
            messageBoxes().beep();
            ShowModuleError(recordModel(), status);
            continue;
        }
        const int32_t high = DwordParams[8];
        const int32_t low = DwordParams[9];
        if (frame.updateAlarmStates(high, low)) {
            ShowAlarmLamp(*imageHigh[i], high != 0);
            ShowAlarmLamp(*imageLow[i], low != 0);
        }
    }
}

// ---- Channel boxes -----------------------------------------------------------------------------

void frmPW73H::Check1_Click(int n)
{
    ChannelEnabled[static_cast<size_t>(n)] = Check1[static_cast<size_t>(n)]->isChecked() ? 1 : 0;
    EnableChanged = 1;
    bool none = true;
    for (const QCheckBox *box : Check1)
        none = none && !box->isChecked();
    NoChannelEnabled = none ? 1 : 0;
}

void frmPW73H::cmdSel_All_Click()
{
    for (int n = 0; n < kChannels; ++n) {
        Check1[static_cast<size_t>(n)]->setChecked(true);
        Check1_Click(n);
    }
}

void frmPW73H::cmdClr_All_Click()
{
    for (int n = 0; n < kChannels; ++n) {
        Check1[static_cast<size_t>(n)]->setChecked(false);
        Check1_Click(n);
    }
}

void frmPW73H::WriteEnableMask()
{
    if (!EnableChanged)
        return;
    int mask = 0;
    for (int n = 0; n < kChannels; ++n)
        mask |= ChannelEnabled[static_cast<size_t>(n)] ? 1 << n : 0;
    ex_.send(slotCommand("5" + QByteArray::number(mask, 16).toUpper().rightJustified(2, '0')), TimeoutMs,
             module_.checksum);
    if (ex_.ok('!')) {
        EnableChanged = 0;
        ReadEnableMask();
        return;
    }
    driver_.box(QStringLiteral("Set channel status"),
                QStringLiteral("Error code:") + ResultNumberText(ex_.result() != 0 ? ex_.result() : kRefusedResult),
                BoxIcon::Critical, BoxButtons::Ok);
}

// ---- Ranges ------------------------------------------------------------------------------------

void frmPW73H::rangeCombo_Click(int n) { RangeChanged[static_cast<size_t>(n)] = 1; }

void frmPW73H::cmdRangeSetting_Click()
{
    // A changed list without an entry would send a range built from no choice: refused whole.
    for (int n = 0; n < kChannels; ++n) {
        if (RangeChanged[static_cast<size_t>(n)] && rangeCombo[static_cast<size_t>(n)]->currentIndex() < 0) {
            driver_.box(AppTitle(), QStringLiteral("Choose the input range of channel ") + QString::number(n) + QStringLiteral(" first."),
                        BoxIcon::Exclamation, BoxButtons::Ok);
            return;
        }
    }
    int16_t firstFailure = 0;
    QStringList failed;
    for (int n = 0; n < kChannels; ++n) {
        const auto i = static_cast<size_t>(n);
        if (!RangeChanged[i])
            continue;
        const int type = kFirstTypeCode + rangeCombo[i]->currentIndex();
        ex_.send(slotCommand("C" + QByteArray::number(n) + "A" + QByteArray::number(type, 16).toUpper().rightJustified(2, '0') + "FF"),
                 TimeoutMs, module_.checksum);
        if (ex_.ok('!')) {
            RangeChanged[i] = 0;
        } else {
            if (failed.isEmpty())
                firstFailure = ex_.result() != 0 ? ex_.result() : kRefusedResult;
            failed << QString::number(n);
        }
        SleepMs(kRangePauseMs);
    }
    if (failed.isEmpty()) {
        ShowSettingOKSimple(module_.model, 3);
        ReadChannelRanges();
    } else {
        driver_.box(QStringLiteral("Send_receive_Cmd()"),
                    QStringLiteral("Error code:") + ResultNumberText(firstFailure) + QStringLiteral("\r\nChannel: ")
                        + failed.join(QStringLiteral(", ")),
                    BoxIcon::Critical, BoxButtons::Ok);
    }
    if (EnableChanged)
        WriteEnableMask();
}

void frmPW73H::Command8_Click(int n)
{
    const int index = inputrangeCombo[static_cast<size_t>(n)]->currentIndex();
    if (index < 0) {
        driver_.box(AppTitle(), QStringLiteral("Choose the input range first."), BoxIcon::Exclamation, BoxButtons::Ok);
        return;
    }
    const int type = kFirstTypeCode + index;
    ex_.send(slotCommand("C" + QByteArray::number(n) + "A" + QByteArray::number(type, 16).toUpper().rightJustified(2, '0') + "FF"),
             TimeoutMs, module_.checksum);
    if (ex_.result() != 0) {
        ShowModuleError(recordModel(), ex_.result());
        return;
    }
    if (ex_.lead() == '!') {
        driver_.box(QStringLiteral("Setting ") + module_.model.left(4), QStringLiteral("Setting Configuration OK !!!\r\n"),
                    BoxIcon::Information, BoxButtons::Ok);
        ReadChannelRanges();
        return;
    }
    driver_.box(QStringLiteral("Set Input Range !"), QStringLiteral("Error code:") + ResultNumberText(0), BoxIcon::Critical,
                BoxButtons::Ok);
}

// ---- Closing -----------------------------------------------------------------------------------

void frmPW73H::Toggle2_Click() { close(); }

void frmPW73H::unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    ScanRunning = 0;
    Close_Com(ComPort);
}

void frmPW73H::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
    done(QDialog::Rejected);
}
