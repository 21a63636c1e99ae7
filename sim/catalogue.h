// The simulator's own catalogue of module models: for each model, the protocols it can speak,
// the areas of the simulator that answer it and its channel counts. It is the simulator's data,
// kept apart from the program's tables on purpose, so that a test can hold the two against each
// other (tests/test_sim.cpp compares the counts with the program's channel-count table).
//
// Names are looked up the way modules report them: a DX name as its QL form, an FX name as its PW
// form, version letters after the digits ignored ("QL17F" is "QL17"). A model the catalogue does
// not hold (controller units, counter modules, test models) is answered by every area, each
// area's handlers deciding for themselves.
#pragma once

#include <QString>

namespace sim {

// Areas of the simulator (sim/areas.h registers them).
enum Area : unsigned {
    AreaIdentification = 1u << 0,   // name query
    AreaConfiguration = 1u << 1,    // configuration, protocol, firmware
    AreaAnalog = 1u << 2,           // analog inputs and outputs, cold junction, alarms, units' own
    AreaDigital = 1u << 3,          // DI/DO, universal, slot counter and fieldbus modules
    AreaAiSettings = 1u << 4,       // single settings of the analog-input models
    AreaUnits = 1u << 5,            // controller units and their slots
    AreaSlotCalls = 1u << 6,        // slot modules' output, start-up and alarm calls
    AreaWatchdogBoard = 1u << 7,    // the watchdog/hardware-monitor board's own commands
    AreaCounter = 1u << 8,          // the 2-counter counter/frequency modules' library forms
    AreaAll = ~0u,
};

enum Protocol : unsigned { ProtocolVelk = 1u << 0, ProtocolModbus = 1u << 1 };

struct CatalogueEntry {
    const char *model;       // QL, PV or PW form
    unsigned protocols;      // Protocol bits the model can speak
    unsigned areas;          // Area bits that answer it
    int digitalInputs;
    int digitalOutputs;
    int analogInputs;
    int analogOutputs;
};

// The entry of a model name; nullptr when the catalogue does not hold it.
const CatalogueEntry *catalogueEntry(const QString &model);
// Every entry, for tests.
const CatalogueEntry *catalogueBegin();
const CatalogueEntry *catalogueEnd();
// The areas that answer a model: its entry's, or every area for a model not in the catalogue.
unsigned modelAreas(const QString &model);

} // namespace sim
