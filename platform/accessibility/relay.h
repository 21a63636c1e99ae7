// The relay: in the place of Qt's accessibility bridge on the accessibility bus, it takes the
// calls of assistive tools on a thread of its own, queues them and wakes the GUI thread's waits
// (platform/accessibility/waits.cpp); the waits hand it back the reads, the event pass everything.
// Only well-formed calls reach the bridge, and acts only where a mouse could act
// (platform/accessibility/call_checks.h). For the waits only; the program calls the functions of
// platform/accessibility/waits.h.
#pragma once

#include <QDeadlineTimer>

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

} // namespace assistive
