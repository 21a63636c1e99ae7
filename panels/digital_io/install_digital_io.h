// Registers the digital I/O panel with the panel dispatch.
#pragma once

void InstallDigitalIoPanels();
