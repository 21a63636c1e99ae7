// The relay: in the place of Qt's accessibility bridge on the accessibility bus, it takes the
// calls of assistive tools on a thread of its own, queues them and wakes the GUI thread's waits
// (platform/accessibility/waits.cpp); the waits hand it back the reads, the event pass everything.
// Only well-formed calls reach the bridge, and acts only where a mouse could act
// (platform/accessibility/call_checks.h). For the waits only; the program calls the functions of
// platform/accessibility/waits.h.
#pragma once

#include <QDeadlineTimer>

#include <functional>

namespace assistive {

// True while the relay stands in the bridge's place. Puts it there once the bridge is up (looking
// at most every quarter second, or now with `lookNow`), and checks every so often that it is still
// there: its connection up, its object the one registered, the bridge still alive; when not, it
// gives the bridge its place back and looks again. GUI thread only.
bool RelayInPlace(bool lookNow = false);

// The descriptor that is readable once a call has come (while the relay is in place).
int RelayWakeFd();

// Empties the wake-up descriptor.
void DrainRelayWake();

// Answers the reads queued, oldest first, each one that no act of its own client queued before it
// holds back, until none is left, the deadline has passed or `fd` (the wait's own descriptor; < 0
// for none) is ready for `events`, each checked before each read; a read it leaves wakes the next
// wait. Returns how many were answered.
int AnswerQueuedReads(const QDeadlineTimer &deadline, int fd, short events);

// Reads answered inside waits since the start.
long ReadsAnsweredInWaits();

// Acts, as the relay carries them out in the event pass:
// - one client has at most 16 acts waiting (and 1,024 calls in all); a call past that gets an
//   error reply at once (LimitsExceeded) and runs nothing;
// - an act is checked just before it is carried out (its object, arguments and window: not one
//   closed, closing or blocked by a modal window);
// - a focus grab on what has the focus already does nothing and tells nothing; acts move the focus
//   at most 50 times a second (each move is told to every reader), a grab past that gets
//   LimitsExceeded;
// - an act that may start the program's handlers (a press, a value set, a focus grab, a text edit,
//   a selection) is answered before it is carried out, so that no handler (a message box waiting
//   for the user) holds its reply; a button's press is a click carried out there and then.
// The queue's memory is given back once it is empty.

// The clock (ms) of the focus moves' pace, for tests; an empty function for the steady clock.
void SetActClockForTests(std::function<qint64()> clock);

// How many calls are queued now.
int QueuedCalls();

} // namespace assistive
