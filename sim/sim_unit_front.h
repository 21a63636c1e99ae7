// The front panel of a simulated controller unit (a unit with slots, or a model whose name makes
// it one: PW00, FX00, PZ.., PY.., PX.., PK.., the embedded controllers): its four keys, four
// lamps and five-digit display, and its short configuration command.
//
// Commands (AA the unit's address):
//   "~AAK"           "!AA" and the four key states, MODE, UP, DOWN, SET ("1" pressed)
//   "~AAKC" + k      key k (1 MODE .. 4 SET) pressed: its state becomes "1"
//   "~AAL" + k + "1" the lamp command of lamp k (1 L1, 2 L2, 3 L3, 4 POWER)
//   "~AADV1" + five decimal digits   the display shows that number (the DI-reverse "~AAD" and
//                    "~AADhh" are the units area's)
//   "%AA00CCFF"      baud code CC (03..0D) and configuration byte FF (bit 6 checksum) for the next
//                    power-up; a change of either needs INIT* connected, as for the long form
// A malformed key, lamp or display command is refused ("?AA").
#pragma once

#include "sim/sim.h"

#include <QByteArray>
#include <array>

namespace sim {

struct UnitFrontState {
    QByteArray keys = "0000";          // tests set the states the unit reports
    std::array<int, 4> lampCommands{}; // lamp commands received, per lamp
    int display = -1;                  // the number shown; -1 before any display command
};

UnitFrontState &unitFrontState(Module &unit);

} // namespace sim
