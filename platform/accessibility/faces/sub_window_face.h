// A window within the main window (a QMdiSubWindow: the search window's frame) for assistive
// tools. Qt 6.4 gives it the role of a window, which its bridge sends as a frame, and a screen
// reader takes every frame for a top-level window: which of the two it then takes as the active
// one flips with where the keys are, and what it says of a window (its new caption, its title on
// a focus move) follows. Here it reads as a panel within the main window, named with its caption
// without mnemonic marks; its children (the window it holds), states, place on the screen and
// actions are as Qt's own. A new caption is told as before (platform/accessibility/event_throttle.h), and as a
// notice a reader speaks whatever window it takes as active (platform/accessibility/caption_notice.h).
//
// The interface is made by the kit's factory (faces/factory.h).
#pragma once

#include <QString>

class QAccessibleInterface;
class QMdiSubWindow;

QAccessibleInterface *SubWindowFace(QMdiSubWindow *frame);
