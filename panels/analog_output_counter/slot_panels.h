// The slot analog-output panel (frmPW02) and the slot counter/frequency panel (frmPW96).
#pragma once

// Registers "frmPW02" and "frmPW96" with the panel dispatch.
void InstallSlotOutputCounterPanels();
