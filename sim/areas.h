// The areas of the simulator and their one registration point.
//
// An area is one file answering one group of commands (name query, configuration, analog,
// digital, ...). It registers its VELK and Modbus handlers, tagged with its Area bit
// (sim/catalogue.h), from a function of its own declared here, and registerAllAreas() calls each
// of those functions once. A frame is dispatched by model (the catalogue gives the model's
// areas), then by area, then by command (each handler returns nothing for a command not its own).
//
// To add an area: write sim/sim_<area>.cpp with its handlers and a register<Area>Area() that
// calls registerVelkHandler / registerModbusHandler / registerBenchWord (sim/sim.h) with its Area
// bit, declare that function below, add one line to registerAllAreas() in sim/areas.cpp, and give
// the catalogue's models the area's bit. Nothing registers itself from a static initialiser: a
// static link would drop such a file unseen.
#pragma once

#include <QString>

namespace sim {

// Registers every area's handlers; runs once, later calls do nothing. The Bus and the answer
// functions call it, so users of the simulator need not.
void registerAllAreas();

void registerNameArea();
void registerConfigurationArea();
void registerAnalogArea();
void registerDigitalArea();
void registerAiSettingsArea();
void registerUnitsArea();
void registerUnitFrontArea();
void registerSlotCallsArea();
void registerWatchdogBoardArea();
void registerCounterArea();
void registerThermistorCurveArea();
void registerSlotAnalogInputArea();
void registerRtdSlotArea();
// The bench word "slow=MS": a module whose every reply is held back MS ms (Module::replyHoldMs).
void registerSlowModuleWord();

// The slot RTD input models (PW61, PW62).
bool isRtdSlotModel(const QString &model);

} // namespace sim
