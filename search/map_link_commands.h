// Plugs the map-file commands and the Telnet link into the main window (File menu, exit) and
// its search window (toolbar keys).
#pragma once

class MDIForm1;

// Call once the main window has its search window; the link it creates belongs to that window.
void InstallMapAndLinkCommands(MDIForm1 &main);
