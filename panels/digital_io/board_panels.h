// Registers the fieldbus controller panel ("frmQR39EF") and the watchdog board panel
// ("monitor") with the panel dispatch.
#pragma once

void InstallFieldbusAndWatchdogPanels();
