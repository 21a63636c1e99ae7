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
        return true;
    }();
    (void)registered;
}

} // namespace sim
