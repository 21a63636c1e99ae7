// The 2-counter counter/frequency modules on the simulated bus (QL96, DX96, PV027 and the
// controller-mode name PV096): every form of the counter/frequency library answered by the
// module's sim::CounterModule. The name query, configuration ("$AA2", "%AANNTTCCFF"), protocol
// and firmware commands, Modbus function 0x46 and the gate-time coil stay with their own areas,
// so the type code 0x50 / 0x51 and the gate-time bit live in the configuration area's state. The
// same models in a controller unit also answer the slot counter forms of the digital area.
#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim.h"
#include "sim/sim_config.h"
#include "sim/sim_counter_module.h"
#include "sim/sim_wave.h"

namespace sim {

namespace {

struct CounterAreaState {
    CounterModule module{0};
    std::array<GrowingCount, 2> growth;   // a "wave" module's counters count on the clock
};

constexpr uint16_t kGateTimeCoil = 0x8D;
constexpr int kCounterPriority = 55;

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

// Only the models whose catalogue entry names the counter area (a model outside the catalogue
// is answered by every area, and must not meet these forms).
bool counterModel(const Module &m)
{
    const CatalogueEntry *entry = catalogueEntry(m.model);
    return entry != nullptr && (entry->areas & AreaCounter) != 0;
}

// The counts a "wave" module's counting counters have reached by now (in counter mode they wrap
// like the module's words).
void countOn(Module &m)
{
    if (!m.wave)
        return;
    CounterAreaState &area = m.state<CounterAreaState>();
    CounterModule::State &s = area.module.state();
    for (size_t n = 0; n < s.counts.size(); ++n) {
        const uint32_t edges = area.growth[n].advance(countRate(m, static_cast<int>(n)));
        if (s.counting[n])
            s.counts[n] += edges;
    }
}

std::optional<QByteArray> velkCounter(Module &m, const QByteArray &command)
{
    if (!counterModel(m) || !counterForm(command))
        return std::nullopt;
    countOn(m);
    return counterModule(m).answerVelk(command);
}

std::optional<QByteArray> modbusCounter(Module &m, const QByteArray &request)
{
    if (!counterModel(m) || request.size() < 2)
        return std::nullopt;
    switch (static_cast<uint8_t>(request.at(1))) {
    case 0x01: case 0x03: case 0x04: case 0x05: case 0x06: case 0x0F: case 0x10:
        break;
    default:
        return std::nullopt;   // function 0x46 and the rest belong to other areas
    }
    if (request.size() >= 4 && static_cast<uint8_t>(request.at(1)) <= 0x05 &&
        static_cast<uint8_t>(request.at(2)) == 0 && static_cast<uint8_t>(request.at(3)) == kGateTimeCoil)
        return std::nullopt;   // the configuration area's gate-time coil
    countOn(m);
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
    // Asked before the digital area, which answers the slot counter forms of the same models.
    registerVelkHandler(AreaCounter, velkCounter, kCounterPriority);
    registerModbusHandler(AreaCounter, modbusCounter, kCounterPriority);
}

} // namespace sim
