// frmPW73's loop: its modes, the scan pass (cold-junction temperature, the ticked channels in the
// module's data format, the channel mask), Run, Stop, the tab switch and unloading.
#include "panels/slot_analog_input/slot_ai_panel.h"
#include "panels/slot_analog_input/slot_ai_text.h"

#include "core/globals.h"
#include "core/reporting.h"
#include "platform/pord.h"
#include "platform/riz00_analog.h"
#include "platform/set_if_changed.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace slot_ai;

namespace {

constexpr int kBufferLength = 80;
constexpr int kUnloadWaitMs = 100;
const QString kSevenBlanks = QStringLiteral("       ");

} // namespace

void frmPW73::setMode(LoopMode mode, int channel)
{
    mode_ = mode;
    monitored_ = mode == LoopMode::Monitor ? channel : -1;
    monitorFresh_ = mode == LoopMode::Monitor;
    if (mode == LoopMode::Stopped)
        driver_.stop();
    else
        driver_.resume();   // inside the running loop this only lets it go on in the new mode
}

void frmPW73::pass()
{
    switch (mode_) {
    case LoopMode::Scan:
        ScanChannels();
        break;
    case LoopMode::Monitor:
        MonitorChannel(monitored_);
        break;
    case LoopMode::Stopped:
        break;
    }
}

void frmPW73::blinkLabel6()
{
    BlinkPhase = static_cast<int16_t>(1 - BlinkPhase);
    QPalette palette = Label6->palette();
    palette.setColor(QPalette::WindowText, BlinkPhase == 1 ? QColor(0xFF, 0, 0) : RunLabelOffColour());
    Label6->setPalette(palette);
}

void frmPW73::ScanChannels()
{
    SendText = QByteArray(kBufferLength, ' ');
    ReceiveText = QByteArray(kBufferLength, ' ');
    ShowCJCTemperature();

    Label6->setText(QStringLiteral("Running !"));
    statusPanel().setText(QStringLiteral(" "));
    blinkLabel6();

    fillBlock(0, 0);
    const uint8_t format = record().DataFormat;
    for (int i = 0; i < kChannels; ++i) {
        if (Check1[static_cast<size_t>(i)]->isChecked())
            readChannel(i, format);
        else
            SetTextIfChanged(outputText[static_cast<size_t>(i)], kSevenBlanks);
    }
    writeMaskIfChanged();
}

void frmPW73::ShowCJCTemperature()
{
    QString shown;
    readTemperature(&shown);
    SetTextIfChanged(txtCJCTemperature, shown);   // empty after a failed read
}

void frmPW73::readChannel(int i, uint8_t format)
{
    if (format > 2)
        return;   // no reading in this format: the boxes stay as they are
    DwordParams[5] = i;
    DwordParams[7] = module_.slot;   // the hexadecimal read returns its value in element 7
    int16_t rc = 0;
    QString shown;
    if (format == 0) {
        rc = AnalogIn_PK(DwordParams, FloatParams, sendText_, receiveText_);
        shown = Format(FloatParams[0], QStringLiteral("00.000"));
    } else if (format == 1) {
        rc = AnalogInFsr_PK(DwordParams, FloatParams, sendText_, receiveText_);
        shown = Format(FloatParams[0], QStringLiteral("000.00")) + QLatin1Char('%');
    } else {
        rc = AnalogInHex_PK(DwordParams, FloatParams, sendText_, receiveText_);
        shown = QString::number(static_cast<uint32_t>(DwordParams[7]), 16).toUpper();
    }
    QLineEdit *box = outputText[static_cast<size_t>(i)];
    if (rc > 0) {
        messageBoxes().beep();
        SetTextIfChanged(box, QStringLiteral("Error !!!"));
        ShowModuleError(record().Model, rc);
        return;
    }
    SetTextIfChanged(box, shown);
}

void frmPW73::writeMaskIfChanged()
{
    EnableMask = 0;
    for (int i = 0; i < kChannels; ++i)
        if (Check1[static_cast<size_t>(i)]->isChecked())
            EnableMask = static_cast<uint16_t>(EnableMask | (1u << i));
    if (EnableMask == LastMask)
        return;
    PanelExchange ex;
    ex.send(command("5" + QByteArray::number(EnableMask, 16).toUpper().rightJustified(2, '0')), TimeoutMs, ChecksumFlag);
    if (ex.ok('!')) {
        record().ChannelMask = static_cast<int16_t>(EnableMask);
    } else {
        messageBoxes().beep();
        Label6->setText(QStringLiteral("Set channel multiplexing error !!!"));
        ShowModuleError(record().Model, ex.result() > 0 ? ex.result() : kLibraryReplyRefused);
    }
    LastMask = EnableMask;   // a failed write is not repeated
}

void frmPW73::Runcmd_Click()
{
    Runcmd->setEnabled(false);
    StopCmd->setEnabled(true);
    setMode(LoopMode::Scan);
}

void frmPW73::StopCmd_Click()
{
    if (mode_ == LoopMode::Scan)
        setMode(LoopMode::Stopped);
    Runcmd->setEnabled(true);
    StopCmd->setEnabled(false);
}

void frmPW73::SSTab1_Click(int tab)
{
    if (tab > 0)
        setMode(LoopMode::Monitor, tab - 1);
    else
        Runcmd_Click();
}

void frmPW73::Toggle2_Click() { close(); }

void frmPW73::unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    setMode(LoopMode::Stopped);
    SleepMs(kUnloadWaitMs);
    DoEvents();
    Close_Com(ComPort);
}

void frmPW73::closeEvent(QCloseEvent *event)
{
    unload();
    event->accept();
    done(QDialog::Rejected);
}
