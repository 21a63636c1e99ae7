// Assistive tools (a screen reader on the accessibility bus) answered while the GUI thread waits.
//
// The program talks to a module between event passes: an exchange holds the GUI thread until the
// answer or the time-out, and the routines pause between commands. Qt's accessibility bridge
// answers a screen reader's calls in the GUI thread, in an event pass, and a reader makes several
// calls for every key and every change it hears. So the waits themselves answer those calls: the
// bridge's calls reach a relay on a thread of its own, which queues them and wakes the wait; the
// wait hands each call that only reads to the bridge and goes on waiting. A call that acts (a press,
// a value set, a focus grab, a text edit) is no read: it waits, with user input and the loops'
// next pass, for the event pass, where every call still queued is answered in order. No window
// event, timer, posted event or user input is handled inside a wait.
//
// Nothing changes where no assistive tool listens (offscreen, or accessibility off): the waits are
// then plain waits.
#pragma once

// Waits at most timeoutMs for `events` on the descriptor `fd` (as poll() does; fd < 0 waits for
// nothing but the time), answering assistive tools' reads meanwhile. Returns as poll() does: more
// than 0 when fd is ready, 0 when the time ran out, -1 with errno on an error (EINTR included).
int PollAnsweringAssistiveTools(int fd, short events, int timeoutMs);

// Sleeps ms milliseconds, answering assistive tools' reads meanwhile.
void SleepAnsweringAssistiveTools(int ms);

// True while the GUI thread is inside one of the waits above.
bool InsideAssistiveWait();

// True once the bridge's calls go through the relay (a tool listens and the bridge is up). The
// relay is put in place by the first wait that finds the bridge; this puts it in place now if it
// can, and says whether it is.
bool AssistiveRelayInPlace();

// The number of reads answered inside waits since the program started.
long AssistiveReadsAnsweredInWaits();
