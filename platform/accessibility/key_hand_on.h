// Keys a screen reader has seen, handed on from inside the waits.
//
// While a tool listens for keys, Qt's bridge holds each key the user types: it asks the tool (by the
// accessibility registry) whether it takes the key, and only once the answer comes does it post
// the key to the window it was typed in. The answer comes as a call posted to the bridge's key
// holder. Were it left for the next event pass, the key would be posted then and handled only in
// the pass after. So the waits deliver that answer, and only that: the key holder's posted calls,
// handled inside the wait, post the key; the key itself is handled in the next event pass, as all
// input.
//
// The waits look for the answer every kKeySliceMs, and only for a short while after a key typed
// by the user (seen as the window system brings it, through Qt's event-notify callback, before
// any event filter: the bridge's filter takes the key): a key can only be held then. Otherwise
// the waits sleep until their descriptor or a call.
#pragma once

class QObject;

namespace assistive {

constexpr int kKeySliceMs = 10;
// How long after a key the waits look for the tool's answer (the bridge gives up on it sooner).
constexpr int kKeyHeldWindowMs = 1000;

// Watches the user's keys for the bridge's key holder `holder` (none: no hand-on).
void WatchKeysFor(QObject *holder);

// How long a wait may sleep before it looks for a tool's answer about a key: kKeySliceMs while a
// key may be held, else -1 (no need to look).
int KeySliceMs();

// Delivers the tool's answers about keys that have come (the key holder's posted calls).
void HandKeysOn();

} // namespace assistive
