// The event throttle: it paces what assistive tools hear of the program's changes. Qt hands every
// accessibility event to the throttle before its bridge to the tools (QAccessible's update handler);
// the throttle hands them on so that a screen reader can keep up with a window that polls:
// - what the user did is told at once: the focus, a window's activation, a change within a moment
//   of the user's key or click to the control it was on (a switch flipped, a selector stepped, a
//   lamp toggled, a text typed); a control that gets the focus is read whole then, so its own
//   next change (a reading's next pass) comes a second after;
// - a change the program made on its own (a reading, a counter, a lamp, a box's text, a label) is
//   told at most once a second for the control that has the focus and once every three seconds
//   for any other, its last value always: a change that comes sooner is held, and the newest one
//   held goes out when it is due (a box's text as one update from the text last told to the text
//   it holds then). A held change of what tools keep of a control (its states, name, description)
//   is always told, each state as it stands then: a tool may have read the control since the
//   last event, so the control back at what was last told may differ from what the tool holds. A
//   value or a text back at what was last told, which tools read afresh, tells nothing;
// - a window sends at most five such events a second to the tools (the control with the focus
//   first), what the user did and its own caption aside;
// - a window's opening is heard as the window and its focus: what its controls do while it is not
//   yet on the screen is not told, and what they do in its first second is held as above.
// Only events are held: a tool that reads a control always gets what it holds now. A window whose
// caption the program changes while it shows tells its new name, which Qt does not; a window
// within the main window tells it as a notice besides (platform/accessibility/caption_notice.h), which goes out
// at once as an object of no window's controls.
#pragma once

#include <QAccessible>
#include <functional>

// Installs the throttle (once; the application object must exist) and returns its handler, which a
// listener that hears Qt's events before the throttle hands each event on to.
QAccessible::UpdateHandler InstallEventThrottle();

// Hands `event` to the tools at once, past the throttle: only for what keeps a tool's copy of a
// control right (a list cell's new name where tools keep what they read), never for what a reader
// is to hear at a pace.
void SendPastThrottle(QAccessibleEvent *event);

// The throttle's clock, in milliseconds from any start: a QElapsedTimer unless a test sets a clock of
// its own, which the test then moves on; an empty one puts the real clock back. On a test's clock
// the throttle's timer does not run: what is held goes out when the test calls SendDueThrottledEvents.
using EventThrottleClock = std::function<qint64()>;
void SetEventThrottleClock(EventThrottleClock clock);
// Hands on now whatever the throttle holds that is due by its clock.
void SendDueThrottledEvents();
