// The reads of frmAI's optional parts, called by Load and by the pass in their order: the
// parts without a file of their own yet (cold junction, LED,
// channel selection, mapping, excitation, alarms, outputs, the alarm tree) fill their bodies in
// their own files as they arrive.
#include "panels/analog_input/analog_input_panel.h"


bool frmAI::GatherChannelCJCOffsets() { return false; }
void frmAI::WriteChannelCJCOffsets() {}
void frmAI::ReevaluateThermocouple() {}
void frmAI::ShowChannelCJCOffsets() {}
void frmAI::ReadModuleCJCOffset() {}
void frmAI::RefreshCJCControls() {}
void frmAI::ReadCJCState() {}
void frmAI::ShowCJCTemperature() {}
void frmAI::RefreshAlarmFrame() {}
void frmAI::RefreshOutputs() {}
void frmAI::RefreshDIAndCounter() {}
void frmAI::BuildAlarmTree() {}
void frmAI::RefreshAlarmTree() {}
