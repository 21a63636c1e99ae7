// frmPW61's channel tabs: the alarm controls of each channel, read at Load, and what the monitor
// of the channel on view shows in them.
#include "panels/slot_analog_input/rtd_panel.h"

void frmPW61::buildAlarmFrame(int) {}

void frmPW61::loadAlarms() {}

void frmPW61::showReading(int, const QString &) {}

void frmPW61::showAlarmStates(int, int32_t, int32_t, bool) {}
