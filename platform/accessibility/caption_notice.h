// A new caption of a window within the main window (a QMdiSubWindow: the search window's "Now
// Searching ...", "Search Stoped !"), told as a notice. A screen reader speaks a name change only
// of what it takes as the active window or of the control under the keys, so a window inside the
// main window that changes its caption would be heard only now and then; a notice it speaks as it
// shows, whatever window is active. The notice is an object for assistive tools alone: a
// notification named with the new caption, shown at once as the caption changes and hidden again
// at the next change, after a few seconds, or as its window closes. It is never painted, takes no
// focus, is no Tab stop and no click target (no control has it among its children), and goes
// out as it is made, never held by the throttle (platform/accessibility/event_throttle.h), which calls these.
#pragma once

class QWidget;

// `frame` (a window within the main window) shows: what it is named now is what a reader reads
// of it, not a change to tell.
void NoteFrameCaption(QWidget *frame);

// `frame`'s caption changed while it shows: unless its name is what a reader was last told (or
// read as it showed), a notice named with it shows at once. False when there is nothing to tell.
bool ShowCaptionNotice(QWidget *frame);
