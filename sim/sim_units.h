// Controller units of the slot family: a unit on the bus holds up to eight slot modules, which
// share its address, baud rate and checksum setting and are reached only through it.
//
// Commands the unit answers itself (AA its address):
//   "$AAT"       "!AA" and the 2-character codes of slots 0..3 ("FF" for an empty slot and for
//                a module with a 3-character code, which this list cannot name)
//   "$AAT1"      "!AA" and the codes of slots 4..7 (eight-slot units; refused by four-slot ones)
//   "$AAT2"      ">" and one hexadecimal type digit per slot: 1 slot form, 0 PV form
//   "$AAT3"      "!AA" and the 3-character code of every slot, "FFF" where there is none
//   "~AAD" [+ hh]  the DI-reverse flag, read ("!AA" + 2 hex digits) or written
// Slot commands, "S" and the slot digit right after the address (and "$AA5S" + slot, the slot form
// of the module-status write), go to the module in that slot, which answers them as its own
// handlers do ("?" for an empty slot). "$AASiB" gets the slot module's type code and configuration
// byte ("!AA" + 2 + 2 hexadecimal digits).
//
// "$AAZs" selects slot s ("!AA"; "?AA" for a slot the unit does not have, which leaves the
// selection as it was). From then on, until the next select, every other command to the unit's
// address that carries no slot goes to the module in slot s, as the slot commands do ("?AA" for
// an empty slot); only the unit's own commands above and its name query ("$AAM", so that a later
// search still finds the unit) stay with the unit. Before any select the unit's own module
// answers everything else: the name, firmware ("$AAF") and configuration commands of the other
// areas.
//
// The embedded controllers are units whose name carries "Tavrel" or "Dravik" from its fifth
// character on ("PZ8KTavrel"); the search then runs in controller mode.
//
// A module model comes from its slot code: "3H", "3M", "3L" are PW73H, PW73MP, PW73LP; other
// 2-character codes "PW" + code ("73" PW73), or "PV0" + code for a PV-form module (":0") and in
// an embedded controller ("73" PV073, the form the program lists there); 3-character codes "P" +
// code ("U48" PU48).
//
// Bench word (sim/sim.h): "slots=" and the codes of slots 0, 1, ... separated by commas; "FF"
// leaves a slot empty, ":0" after a code marks a PV-form module (type digit 0, model "PV0" +
// code). Up to four codes make a four-slot unit, five to eight an eight-slot unit:
//   01 PY20 115200 slots=73,3H,FF,U48
//   02 PZ8KTavrel 115200 slots=73,FF,02:0,5Z,97,FF,FF,3L
#pragma once

#include "sim/sim.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace sim {

struct UnitSlot {
    QString code;                    // "73", "3H", "U48"; "FF" for an empty slot
    int typeDigit = 1;               // the "$AAT2" digit
    std::shared_ptr<Module> module;  // none in an empty slot
};

struct UnitState {
    std::vector<UnitSlot> slotList;  // 4 or 8 slots; none: the module is no controller unit
    int selectedSlot = -1;           // the slot of the last "$AAZs"; -1 before any
};

UnitState &unitState(Module &unit);

// Makes `unit` a controller unit with the slot codes given (the bench word's list, already split
// at its commas). False, with *problem set, for more than eight codes or a code that is not 2 or
// 3 letters and digits (with ":0" or ":1").
bool setUnitSlots(Module &unit, const QStringList &codes, QString *problem = nullptr);

// The module in a slot of the unit; nullptr for an empty or missing slot.
Module *slotModule(Module &unit, int slot);

// The model name of a slot module by its code; with `pvForm` a 2-character code other than the
// speed codes names the module's PV form ("73" PV073).
QString slotModuleModel(const QString &code, bool pvForm = false);

// True for the embedded controllers: "Tavrel" or "Dravik" from the name's fifth character.
bool isEmbeddedController(const Module &unit);

} // namespace sim
