// frmPW61's channel tabs: one alarm frame per channel with this panel's profile, read at Load,
// and what the monitor of the channel on view shows in it.
#include "panels/slot_analog_input/alarm_frame.h"
#include "panels/slot_analog_input/rtd_panel.h"

#include <QTabWidget>

void frmPW61::buildAlarmFrame(int n)
{
    auto *frame = new AlarmFrame(n, AlarmProfile::pw61(), driver_, module_, SSTab1->widget(n + 1));
    frame->setTitle(QStringLiteral("CH:%1 ").arg(n));
    frame->move(TwipsRect(120, 120, 0, 0).topLeft());
    frames_[static_cast<size_t>(n)] = frame;
}

void frmPW61::refillSlotLists()
{
    for (AlarmFrame *frame : frames_)
        frame->refillSlotLists();
}

void frmPW61::loadAlarms()
{
    LoadAlarmFrames(std::vector<AlarmFrame *>(frames_.begin(), frames_.end()));
}

void frmPW61::showReading(int c, const QString &text) { frames_[static_cast<size_t>(c)]->showReading(text); }

void frmPW61::showAlarmStates(int c, int32_t high, int32_t low, bool onlyChanges)
{
    AlarmFrame &frame = *frames_[static_cast<size_t>(c)];
    if (onlyChanges)
        frame.updateAlarmStates(high, low);
    else
        frame.showAlarmStates(high, low);
}
