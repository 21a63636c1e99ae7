// Keys a screen reader has seen, handed on from inside the waits and waited for in the loops'
// event passes.
//
// While a tool listens, Qt's bridge holds each key the user types: its filter, on the application,
// takes the key, asks the tool (by the accessibility registry) whether it takes the key, and only
// once the answer comes (or the bridge's own time-out for it) does it post the key to the window
// it was typed in. The answer comes as a call posted to the bridge's key holder. Were it left for
// the next event pass, the key would be posted then and handled only in the pass after. So:
// - the event pass of the polling loops waits for the answers about the keys it handed to the
//   bridge, up to kKeyAnswerBoundMs, answering the tools' reads meanwhile, and then handles the
//   keys posted (WaitForHeldKeyAnswers in platform/accessibility/waits.h);
// - the waits inside exchanges deliver such answers too (a key held by an event pass of another
//   loop, a box's): the key holder's posted calls, handled inside the wait, post the key; the key
//   itself is handled in the next event pass, as all input.
//
// A key is known to be held, not guessed: each key of the user's is seen as it comes to its window
// (or widget), through Qt's event-notify callback (before any filter), and again by a filter on
// that window, which sees it only if no filter on the application took it; a key seen coming but
// not reaching its window was taken by the bridge (the program's own filters on the application
// take no key). Each answer is seen by a filter on the key
// holder as the holder's posted call. Keys taken less answers delivered are the keys held.
#pragma once

class QObject;

namespace assistive {

// True on the GUI thread (the thread of the application object), where the bridge answers.
bool OnGuiThread();

// How often a wait looks for a tool's answer about a key held.
constexpr int kKeySliceMs = 10;
// How long after a key was taken the waits still look for the tool's answer (the bridge gives up
// on it sooner): a guard against a count gone wrong.
constexpr int kKeyHeldWindowMs = 1000;
// The longest an event pass waits for the answers about the keys held: a little over the bridge's
// own time-out for an answer (100 ms), after which the bridge posts the key all the same. A tool
// answers in a few milliseconds; a silent one holds the loop no longer than this.
constexpr int kKeyAnswerBoundMs = 150;
// How often the event pass looks for those answers while it waits.
constexpr int kKeyAnswerSliceMs = 2;

// Watches the user's keys for the bridge's key holder `holder` (none: no hand-on).
void WatchKeysFor(QObject *holder);

// The bridge's key holder watched; none before the relay is in place.
QObject *WatchedKeyHolder();

// The keys the bridge has taken and not yet had an answer for.
int KeysHeld();

// Forgets the keys held (an event pass that waited its bound for them): the bridge's own time-out
// hands them on; the waits no longer look for their answers.
void ForgetHeldKeys();

// How long a wait may sleep before it looks for a tool's answer about a key: kKeySliceMs while a
// key is held, else -1 (no need to look).
int KeySliceMs();

// Delivers the tool's answers about keys that have come (the key holder's posted calls).
void HandKeysOn();

} // namespace assistive
