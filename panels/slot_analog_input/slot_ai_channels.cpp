// frmPW73's channel tabs: the alarm frames' reads at Load and the monitor of the channel on view
// (its reading in both reading boxes, its two alarm lamps).
#include "panels/slot_analog_input/slot_ai_panel.h"

#include "core/globals.h"
#include "core/reporting.h"
#include "platform/riz00_analog.h"
#include "platform/riz00_slot.h"
#include "platform/set_if_changed.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

constexpr int kBufferLength = 80;
const QString kSevenBlanks = QStringLiteral("       ");

} // namespace

void frmPW73::ReadChannelAlarms() { LoadAlarmFrames(alarmFrames_); }

void frmPW73::MonitorChannel(int n)
{
    if (n < 0 || n >= kChannels)
        return;
    AlarmFrame *frame = alarmFrames_[static_cast<size_t>(n)];
    if (monitorFresh_) {
        monitorFresh_ = false;
        SendText = QByteArray(kBufferLength, ' ');
        ReceiveText = QByteArray(kBufferLength, ' ');
        fillBlock(n, 1);
        const int16_t rc = ReadAlarmStatus_PK(DwordParams, FloatParams, sendText_, receiveText_);
        if (rc > 0)
            ShowModuleError(record().Model, rc);
        else
            frame->showAlarmStates(DwordParams[8], DwordParams[9]);
    }
    statusPanel().setText(QStringLiteral(" "));
    fillBlock(n, 1);
    if (Check1[static_cast<size_t>(n)]->isChecked())
        readMonitoredChannel(n, record().DataFormat);
    else
        SetTextIfChanged(outputText[static_cast<size_t>(n)], kSevenBlanks);   // the reading boxes keep their text
    DwordParams[7] = module_.slot;
    const int16_t rc = ReadAlarmStatus_PK(DwordParams, FloatParams, sendText_, receiveText_);
    if (rc > 0)
        ShowModuleError(record().Model, rc);
    else
        frame->updateAlarmStates(DwordParams[8], DwordParams[9]);
}

void frmPW73::readMonitoredChannel(int n, uint8_t format)
{
    if (format > 2)
        return;
    int16_t rc = 0;
    QString shown;
    if (format == 2) {
        DwordParams[7] = module_.slot;
        rc = AnalogInHex_PK(DwordParams, FloatParams, sendText_, receiveText_);
        shown = QString::number(static_cast<uint32_t>(DwordParams[7]), 16).toUpper();
    } else {
        rc = format == 0 ? AnalogIn_PK(DwordParams, FloatParams, sendText_, receiveText_)
                         : AnalogInFsr_PK(DwordParams, FloatParams, sendText_, receiveText_);
        shown = Format(FloatParams[0], QStringLiteral("00.000"));
    }
    if (rc > 0) {
        messageBoxes().beep();
        SetTextIfChanged(outputText[static_cast<size_t>(n)], QStringLiteral("Error !!!"));
        ShowModuleError(record().Model, rc);
        return;
    }
    alarmFrames_[static_cast<size_t>(n)]->showReading(shown);
}
