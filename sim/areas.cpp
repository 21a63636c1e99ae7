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
        registerSlotCallsArea();
        registerWatchdogBoardArea();
        registerCounterArea();
        registerRtdSlotArea();
        return true;
    }();
    (void)registered;
}

} // namespace sim
