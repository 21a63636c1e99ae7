// The slot analog-input modules' alarm calls (sim/sim_slot_calls.h) as an area of the bus. (The
// slot analog-output forms are the analog area's, which holds those modules' outputs.) A slot module receives the command as the unit routes it, "S" and its slot still in
// it; each slot module keeps its own SlotCalls, made on first use for the slot it sits in.
// Asked before the other areas; a command it does not know (a refusal from SlotCalls) goes on
// to them. The area also answers two commands of the slot analog-input modules themselves:
//   "$AASi5" MM          channel-enable mask (two hex digits), "!AA"
//   "$AASiCjA" TT "FF"   range of channel j of a model with a range per channel (TT 05..09)
#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "sim/sim.h"
#include "sim/sim_slot_calls.h"

#include <QRegularExpression>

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

// The mask write and the per-channel range write of a slot analog-input module.
std::optional<QByteArray> answerInputSetting(Module &m, const QByteArray &command)
{
    static const QRegularExpression mask(QStringLiteral("^\\$[0-9A-F]{2}S\\d5([0-9A-F]{2})$"));
    static const QRegularExpression range(QStringLiteral("^\\$[0-9A-F]{2}S\\dC([0-7])A([0-9A-F]{2})FF$"));
    const QByteArray ok = "!" + command.mid(1, 2);
    const QString text = QString::fromLatin1(command);
    if (const auto match = mask.match(text); match.hasMatch() && isAnalogInputModel(m.model)) {
        analogState(m).status = static_cast<uint8_t>(match.captured(1).toInt(nullptr, 16));
        return ok;
    }
    if (const auto match = range.match(text); match.hasMatch()) {
        ConfigState &config = configState(m);
        const int type = match.captured(2).toInt(nullptr, 16);
        const int channel = match.captured(1).toInt();
        if (channel >= config.channelCount || type < 0x05 || type > 0x09)
            return "?" + command.mid(1, 2);
        config.channelRanges[static_cast<size_t>(channel)] = static_cast<uint8_t>(type);
        return ok;
    }
    return std::nullopt;
}

std::optional<QByteArray> answerSlotCall(Module &m, const QByteArray &command)
{
    const int slot = commandSlot(command);
    if (slot < 0 || !isSlotModel(m.model) || isSlotOutputModel(m.model))
        return std::nullopt;
    if (auto answer = answerInputSetting(m, command))
        return answer;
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
