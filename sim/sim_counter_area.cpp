// The 2-counter counter/frequency modules on the simulated bus (QL96, DX96, PV027 and the
// controller-mode name PV096): every form of the counter/frequency library answered by the
// module's sim::CounterModule. The name query, configuration ("$AA2", "%AANNTTCCFF"), protocol
// and firmware commands, Modbus function 0x46 and the gate-time coil stay with their own areas,
// so the type code 0x50 / 0x51 and the gate-time bit live in the configuration area's state.
#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim.h"
#include "sim/sim_config.h"
#include "sim/sim_counter_module.h"

namespace sim {

namespace {

struct CounterAreaState {
    CounterModule module{0};
};

constexpr uint16_t kGateTimeCoil = 0x8D;
constexpr uint8_t kFunction46 = 0x46;

// True for a VELK command of the library's forms; the other commands of the module ("$AA2",
// "$AAM", "$AAF", "$AAP", "%...") go to their own areas.
bool counterForm(const QByteArray &command)
{
    if (command.size() < 4)
        return false;
    switch (command.at(0)) {
    case '#':
        return command.size() == 4;
    case '@':
        return command.size() >= 5;
    case '$': {
        const char op = command.at(3);
        if (op == '8')
            return command.size() == 4 || command.at(4) != 'C';   // not the input-range read
        return QByteArrayView("56G4B01").contains(op);
    }
    default:
        return false;
    }
}

std::optional<QByteArray> velkCounter(Module &m, const QByteArray &command)
{
    if (!counterForm(command))
        return std::nullopt;
    return counterModule(m).answerVelk(command);
}

std::optional<QByteArray> modbusCounter(Module &m, const QByteArray &request)
{
    if (request.size() < 2 || static_cast<uint8_t>(request.at(1)) == kFunction46)
        return std::nullopt;
    if (request.size() >= 4 && static_cast<uint8_t>(request.at(1)) <= 0x05 &&
        static_cast<uint8_t>(request.at(2)) == 0 && static_cast<uint8_t>(request.at(3)) == kGateTimeCoil)
        return std::nullopt;   // the configuration area's gate-time coil
    return counterModule(m).answerModbus(request);
}

} // namespace

CounterModule &counterModule(Module &module)
{
    CounterModule &counter = module.state<CounterAreaState>().module;
    counter.setAddress(static_cast<uint8_t>(module.address));
    return counter;
}

void registerCounterArea()
{
    registerVelkHandler(AreaCounter, velkCounter);
    registerModbusHandler(AreaCounter, modbusCounter);
}

} // namespace sim
