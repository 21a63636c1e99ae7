// The place a reader was, told again when its window comes back. A list that has the keyboard
// when its window is left (a panel or a tool opened over the main window, another program) gets
// the focus back as its window is active again; Qt then tells the focus on the list alone, and a
// reader says the list ("Found modules tree") but not the row the keys are on. A GTK list tells
// the focus on its focused cell then, and a reader says the row. Here, once the window is active
// again and the list has the focus, the focus on its current cell is told, once, as a focus move
// is (what the user did: at once, through the throttle, platform/accessibility/event_throttle.h).
#pragma once

// Installs the watch (once; the application object must exist).
void InstallFocusReturn();
