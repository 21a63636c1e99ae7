// frmAI: activation, the polling pass, exit and unload.
#include "panels/analog_input/analog_input_panel.h"

#include "core/ai_settings.h"
#include "core/analog_input_services.h"
#include "core/config_lists.h"
#include "core/reporting.h"
#include "panels/kit/up_down_arrows.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "search/dispatch.h"
#include "platform/set_if_changed.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Builds every control, keeps optSample(1) for ReadAIPass, then wires the exit and Setting
// buttons, the address spinner and the channel, cold-junction and option handlers. It hooks
// Activate to the driver's activation and ends with Load.
frmAI::frmAI()
{
    BuildDesign();
    // ReadAIPass dereferences this pointer without a check, so it must be set before any pass
    // runs.
    twoChannelOption_ = c<QRadioButton>(QStringLiteral("optSample"), 1);
    connect(c<QPushButton>(QStringLiteral("cmdExit")), &QPushButton::clicked, this, [this] { close(); });
    connect(c<QPushButton>(QStringLiteral("CmdConfigSetting")), &QPushButton::clicked, this, [this] { CmdConfigSetting(); });
    // The spinner steps the number in the address box; a value set by the panel shows nothing.
    connect(c<NumberArrows>(QStringLiteral("updownAddress")), &NumberArrows::valueChanged, this,
            [this](int v) { c<QLineEdit>(QStringLiteral("txtAddress"))->setText(QString::number(v)); });
    ConnectChannelControls();
    ConnectCJCControls();
    ConnectOptionControls();
    driver_.setActivation([this] { Activate(); });
    // The state callback yields -1 while no channel is enabled; otherwise it yields 1 while
    // BlinkState is -1 (red) and 0 while it is 0.
    KeepRunLabelBlinking(
        driver_, [this] { return st_.ChannelEnableMask != 0 ? (st_.BlinkState == -1 ? 1 : 0) : -1; },
        [this] { blinkRunStatus(); });
    Load();
}

frmAI::~frmAI() { ConfigControls.clear(); }

void frmAI::Activate()
{
    // A window left without its port (No in the port box) has no layout and runs no passes.
    if (!st_.portOpen)
        return;
    // Events go live before the loop starts, so option handlers act only from here on; PollAI
    // returns when the loop does.
    st_.EventsLive = 1;
    PollActive = 1;
    st_.BlinkState = 0;
    PollAI();
}

// Only models with HasAlarmDO refresh their outputs after the read pass; the QL79 then refreshes
// its alarm tree instead of the DI and counter.
void frmAI::PollStep()
{
    ReadAIPass();
    if (!st_.features.HasAlarmDO)
        return;
    RefreshOutputs();
    if (module_.model == QLatin1String("QL79"))
        RefreshAlarmTree();
    else
        RefreshDIAndCounter();
}

// The value-box family follows ChannelCount: txtAI for up to two channels, valueText for exactly
// three, outputText for four or more.
QLineEdit *frmAI::ChannelBox(int channel) const
{
    if (st_.ChannelCount < 3)
        return c<QLineEdit>(QStringLiteral("txtAI"), channel);
    if (st_.ChannelCount == 3)
        return c<QLineEdit>(QStringLiteral("valueText"), channel);
    return c<QLineEdit>(QStringLiteral("outputText"), channel);
}

void frmAI::ShowChannel(int channel, const QString &text, int16_t result)
{
    QLineEdit *box = channelBoxes_[static_cast<size_t>(channel)];
    // Results 19 and 20 still show the text and add a range warning for that channel; any other
    // nonzero result shows "Error !!!" and the module error.
    if (result == 0 || result == 19 || result == 20) {
        SetTextIfChanged(box, text);
        if (result != 0)
            ShowRangeWarning(module_.model, static_cast<int16_t>(channel), result);
        return;
    }
    SetTextIfChanged(box, QStringLiteral("Error !!!"));
    ShowModuleErrorEx(module_.model, result, QStringLiteral("   Get Analog In Data"));
}

void frmAI::blinkRunStatus()
{
    // BlinkState alternates between 0 and -1, since ~0 is -1 and ~-1 is 0; -1 picks the red
    // palette and 0 the off palette.
    st_.BlinkState = static_cast<int16_t>(~st_.BlinkState);
    // The palettes are built from the label's current palette at the first flip after a reset, so
    // they follow any change of look.
    if (!runColours_) {
        QPalette red = runStatus_->palette();
        QPalette off = red;
        red.setColor(QPalette::WindowText, Qt::red);
        off.setColor(QPalette::WindowText, RunLabelOffColour());
        runColours_ = {red, off};
    }
    runStatus_->setPalette((*runColours_)[st_.BlinkState == -1 ? 0 : 1]);
}

void frmAI::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::ActivationChange:
    case QEvent::EnabledChange:
    case QEvent::StyleChange:
        // Dropping the cached palettes makes the next blink rebuild them from the changed look.
        runColours_.reset();
        break;
    default:
        break;
    }
    PanelWindow::changeEvent(event);
}

void frmAI::ReadAIPass()
{
    const AIFeatures &f = st_.features;
    if (f.HasCJC && st_.ThermocoupleActive)
        ShowCJCTemperature();
    statusPanel().setText(QStringLiteral(" "));

    // A mask of 0 shows "Stop !" in red and does not blink.
    if (st_.ChannelEnableMask != 0) {
        runStatus_->setText(QStringLiteral("Running !"));
        blinkRunStatus();
    } else {
        QPalette pal = runStatus_->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        runStatus_->setText(QStringLiteral("Stop !"));
        runStatus_->setPalette(pal);
    }

    const QString &m = module_.model;
    const bool twoChannelMode = twoChannelOption_->isChecked();
    // One call reads every channel for more than two channels, for the PV023, or for a QL23 with
    // firmware B103 or later, no 'P' in its suffix and the two-channel option checked.
    const bool all = st_.ChannelCount > 2 || m == QLatin1String("PV023") ||
                     (m == QLatin1String("QL23") && st_.FirmwareNumber >= 0xB103 &&
                      !module_.suffixHas(QLatin1Char('P')) && twoChannelMode);
    // The count is capped at 8 to match texts and channelBoxes_.
    const int count = std::min<int>(st_.ChannelCount, 8);
    uint8_t format = st_.ConfigFormat;
    int16_t checksum = st_.PanelChecksum;
    const uint8_t protocol = static_cast<uint8_t>(st_.PanelFoundBy);
    int16_t width = 0, result = 0;
    if (all) {
        std::array<QString, 8> texts;
        module_.publish();
        // The single result from this read applies to every channel shown.
        ReadAIAllChannels(protocol, m, format, checksum, 0, static_cast<uint8_t>(count), module_.addressHex,
                          st_.ChannelEnableMask, texts, width, result);
        for (int i = 0; i < count; ++i)
            ShowChannel(i, texts[static_cast<size_t>(i)], result);
        return;
    }
    // Channels are otherwise read one by one, walking the enable mask from bit 0; a one-channel
    // model always reads channel 0. With two channels and mask 0b10, channel 0 is blanked and
    // channel 1 is read.
    uint8_t mask = count < 2 ? 1 : st_.ChannelEnableMask;
    for (int i = 0; i < count; ++i) {
        if (mask & 1) {
            std::array<QString, 1> text;
            module_.publish();
            ReadAIChannel(protocol, m, format, checksum, 0, static_cast<uint8_t>(i), module_.addressHex,
                          st_.ChannelSwitchFlag, text, width, result);
            ShowChannel(i, text[0], result);
        } else {
            SetTextIfChanged(channelBoxes_[static_cast<size_t>(i)], QStringLiteral("       "));
        }
        mask = static_cast<uint8_t>(mask >> 1);
    }
}

void frmAI::closeEvent(QCloseEvent *event)
{
    // The unloaded flag keeps the unload steps from running twice if close arrives again.
    if (!st_.unloaded) {
        st_.unloaded = true;
        PollActive = 0;
        ConfigControls.clear();
        // An older QL23 left in panel-switched two-channel mode is set back to channel 0 before
        // the port closes.
        if (st_.portOpen && module_.model == QLatin1String("QL23") && st_.FirmwareNumber < 0xB103 &&
            st_.ChannelSwitchFlag == 1)
            SetSelectedChannel(module_.model, module_.addressHex, module_.checksum, 0);
        ResumeSearchIdleTimer();
        Close_Com(ComPort);
    }
    QDialog::closeEvent(event);
}

// Sets a list's entry without running its handlers; an index outside the list selects nothing.
void SelectListEntry(QComboBox *list, int index)
{
    if (!list)
        return;
    const QSignalBlocker quiet(list);
    // The blocker stops selection handlers from firing; index 5 on a three-entry list clears the
    // selection.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void InstallAnalogInputPanel()
{
    // Each dispatch builds a new frmAI on the stack and shows it modally; the panel is destroyed
    // when ShowModal returns.
    registerPanel(QStringLiteral("frmAI"), [] {
        frmAI panel;
        ShowModal(panel);
    });
}
