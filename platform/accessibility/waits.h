// Assistive tools (a screen reader on the accessibility bus) answered while the GUI thread waits.
//
// The program talks to a module between event passes: an exchange holds the GUI thread until the
// answer or the time-out, and the routines pause between commands. Qt's accessibility bridge
// answers a screen reader's calls in the GUI thread, in an event pass, and a reader makes several
// calls for every key and every change it hears. So the waits themselves answer those calls: the
// bridge's calls reach a relay on a thread of its own (platform/accessibility/relay.h), which queues
// them and wakes the wait; the wait hands each call that only reads to the bridge and goes on
// waiting.
//
// What is handled inside a wait, and nothing else:
// - the reads of assistive tools, oldest first, until the wait's deadline; a read that its own
//   client sent after an act still waiting is left for after that act;
// - the tool's answer about a key the user typed, delivered to the bridge's part that holds the
//   key (platform/accessibility/key_hand_on.h): it posts the key, which is handled in the next event
//   pass, never inside the wait.
// The loops' event pass hands the keys typed meanwhile to the bridge, which holds them for the
// tool's answer; the pass then waits for those answers (WaitForHeldKeyAnswers), answering reads as
// the waits do, and handles the keys in the same pass, not a whole pass later.
// A call that acts (a press, a value set, a focus grab, a text edit) waits, with user input, timers,
// posted events and the loops' next pass, for the event pass; an event pass answers the calls
// queued when it began, in order. No window event, timer, user input or other posted event is
// handled inside a wait.
//
// A wait ends at its descriptor or its deadline: the reads stop at the deadline or once the
// descriptor is ready (what is still queued waits for the next wait or the event pass), and the
// descriptor is looked at once more before a time-out is reported, so a wait lasts at most its
// time-out and one read's answer, takes its answer at most one read after it came, and never
// turns an answer that came in time into a time-out.
//
// Every call is checked before it reaches the bridge (platform/accessibility/call_checks.h): a call
// that AT-SPI does not define, or an act in a window a mouse could not reach, gets an error reply.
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

// For the loops' event pass, right after it has let the events run: when the bridge holds keys
// of the user's for a tool's answer, waits for those answers, at most
// assistive::kKeyAnswerBoundMs, answering assistive tools' reads meanwhile, and returns true: the
// keys are posted then, and the caller lets the events run once more to handle them. Returns false
// at once when no key is held. Counts as one of the waits (InsideAssistiveWait).
bool WaitForHeldKeyAnswers();

// True while the GUI thread is inside one of the waits above.
bool InsideAssistiveWait();

// True once the bridge's calls go through the relay (a tool listens and the bridge is up). The
// relay is put in place by the first wait that finds the bridge; this puts it in place now if it
// can (or back, when it has lost its place), and says whether it is.
bool AssistiveRelayInPlace();

// The number of reads answered inside waits since the program started.
long AssistiveReadsAnsweredInWaits();
