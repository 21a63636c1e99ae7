// The slot analog-input panels.
#pragma once

// Registers the slot analog-input panels with the panel dispatch.
void InstallSlotAnalogInputPanels();
