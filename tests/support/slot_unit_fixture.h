// A controller unit on the simulated bus with modules in its slots, each slot module a row of
// the panel harness, the slot panels installed; and commands the test wants refused.
//
//   SlotUnitFixture f({"02", "96"});            // PW02 in slot 0, PW96 in slot 1; rows 0 and 1
//   f.refuse("$01S0C07");                        // every command starting so gets "?01"
//   f.h.open(0);
#pragma once

#include "panels/analog_output_counter/slot_panels.h"
#include "sim/sim_units.h"
#include "support/panel_harness.h"

#include <QStringList>

class SlotUnitFixture {
public:
    explicit SlotUnitFixture(const QStringList &codes, int address = 0x01);
    ~SlotUnitFixture();

    // The module in `slot` (its model may be renamed, e.g. to an FX form, before opening).
    sim::Module &slot(int slot) { return *sim::slotModule(*unit, slot); }
    // Commands beginning with `prefix` are refused ("?" and the address) until cleared.
    void refuse(const QByteArray &prefix);
    void clearRefusals();
    // Frames sent whose text begins with `prefix` (terminator included in the frame).
    int sentCount(const QByteArray &prefix);

    PanelHarness h;
    sim::Module *unit = nullptr;
};
