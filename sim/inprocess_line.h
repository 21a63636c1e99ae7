// Simulated modules behind the serial line seam, for tests: COM ports routed to a Bus answer
// in-process. Time passes only through the clock seam: a silent module or a held-back reply
// costs the read's time-out through SleepMs, which a fake clock turns into virtual time. The
// bus sees the baud rate set on the line, so a module at another rate does not answer.
#pragma once

#include "platform/serial_line.h"
#include "sim/sim.h"

namespace sim {

// Routes COM `port` (0: every port without a route of its own) to `bus` by installing a line
// factory. Ports without a route fail to open. The bus must outlive the routes.
void attachBus(Bus &bus, int port = 0);

// Removes the route of COM `port` (0: the route for every port); once no route is left the real
// serial lines are back. Lines still open on a removed route fail from then on.
void detachBus(int port);
// Removes every route and puts the real serial lines back.
void detachBuses();

// The device of COM `port` disappears, as an unplugged adapter: its open lines fail to read and
// write, and it cannot be opened until attachBus routes it again.
void unplugPort(int port);

// Paces the routed lines' replies as a real line would (as velk-sim --wire-time does): a reply
// is readable once the request and the reply have crossed the line at its baud rate, ten bits a
// byte, on the clock seam. Off by default (replies readable at once); detachBuses() turns it off.
void setWireTime(bool on);

// The line COM `port` opens through the routes (as the factory attachBus installs makes it), for
// a factory of a test's own that watches the routed line.
std::unique_ptr<SerialLine> routedLine(int port);

// What the program did with the routed lines, in order: "open 3", "baud 3 9600", "close 3"
// (a failed open is "open 3 failed"). Tests clear it when they like.
std::vector<QString> &lineEvents();

} // namespace sim
