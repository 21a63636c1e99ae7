// The slot analog-input modules' alarm calls (sim/sim_slot_calls.h) as an area of the bus. (The
// slot analog-output forms are the analog area's, which holds those modules' outputs.) A slot module receives the command as the unit routes it, "S" and its slot still in
// it; each slot module keeps its own SlotCalls, made on first use for the slot it sits in.
// Asked before the other areas; a command it does not know (a refusal from SlotCalls) goes on
// to them.
#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim.h"
#include "sim/sim_slot_calls.h"

#include <memory>

namespace sim {
namespace {

struct SlotCallsState {
    std::unique_ptr<SlotCalls> calls;
};

// Analog-output slot modules (FX takes the PW forms).
bool isSlotOutputModel(const QString &model)
{
    const QString number = model.mid(2, 2);
    return (model.startsWith(QLatin1String("PW")) || model.startsWith(QLatin1String("FX")))
           && (number == QLatin1String("02") || number == QLatin1String("90") || number == QLatin1String("71"));
}

bool isSlotModel(const QString &model)
{
    return model.startsWith(QLatin1String("PW")) || model.startsWith(QLatin1String("FX"));
}

// The slot of a command "LAAS" + digit ...; -1 when it has none.
int commandSlot(const QByteArray &command)
{
    if (command.size() < 5 || command.at(3) != 'S' || command.at(4) < '0' || command.at(4) > '7')
        return -1;
    return command.at(4) - '0';
}

std::optional<QByteArray> answerSlotCall(Module &m, const QByteArray &command)
{
    const int slot = commandSlot(command);
    if (slot < 0 || !isSlotModel(m.model) || isSlotOutputModel(m.model))
        return std::nullopt;
    SlotCallsState &state = m.state<SlotCallsState>();
    if (!state.calls) {
        state.calls = std::make_unique<SlotCalls>(static_cast<uint8_t>(m.address));
        state.calls->addAnalogInput(slot, 8);
    }
    auto answer = state.calls->answerVelk(command);
    if (answer && answer->startsWith('?'))
        return std::nullopt;
    return answer;
}

} // namespace

SlotCalls *slotCallsOf(Module &module)
{
    return module.state<SlotCallsState>().calls.get();
}

void registerSlotCallsArea()
{
    registerVelkHandler(AreaSlotCalls, answerSlotCall, 1);
}

} // namespace sim
