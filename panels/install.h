// Plugs every module panel into the panel dispatch (registerPanel) and every tool window into the
// main window's command hooks (setMenuCommand). The program calls it once at start-up; tests that
// open panels through the dispatch may call it too.
#pragma once

void InstallPanelsAndTools();
