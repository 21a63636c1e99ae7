/*
 * Calls every area's registration function in one fixed order, inside a function-local static
 * initialiser; the language runs that initialiser only once, even if first calls happen at the
 * same time.
 */
#include "sim/areas.h"

namespace sim {

void registerAllAreas()
{
    static const bool registered = [] {
        registerNameArea();
        registerConfigurationArea();
        registerAnalogArea();
        registerDigitalArea();
        registerAiSettingsArea();
        registerUnitsArea();
        registerUnitFrontArea();
        registerSlotCallsArea();
        registerWatchdogBoardArea();
        registerCounterArea();
        registerThermistorCurveArea();
        registerSlotAnalogInputArea();
        registerRtdSlotArea();
        registerSlowModuleWord();
        return true;
    }();
    (void)registered;
}

} // namespace sim
