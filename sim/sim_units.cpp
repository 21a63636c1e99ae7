/*
 * Turns a module into a controller unit with slots and routes its commands. unitCommand acts only
 * after setUnitSlots has filled the slot list, usually through the "slots=" bench word.
 * Slot-addressed commands go to slotCommand. After a "$AAZs" select, every command but the unit's
 * own also goes there. slotCommand copies the unit's address, baud and checksum into the slot
 * module and hands the command to that module's handlers. Commands left over are answered from the
 * slot codes or the analog state's DI-reverse flag, or given no answer.
 */
#include "sim/sim_units.h"

#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"

#include <QRegularExpression>

namespace sim {

namespace {

constexpr int kSmallUnitSlots = 4;
constexpr int kLargeUnitSlots = 8;

bool isEmptyCode(const QString &code) { return code == QLatin1String("FF") || code == QLatin1String("FFF"); }

QByteArray twoCharacterCode(const UnitSlot &slot)
{
    // A three-character code has no two-character form: "U48" is listed as "FF".
    return slot.code.size() == 2 ? slot.code.toLatin1() : QByteArray("FF");
}

QByteArray threeCharacterCode(const UnitSlot &slot)
{
    // Two-character codes and both empty markers become "FFF": "73" is listed as "FFF".
    return slot.code.size() == 3 && !isEmptyCode(slot.code) ? slot.code.toLatin1() : QByteArray("FFF");
}

// The slot a command addresses: "S" and a digit right after the address, or the module-status
// write "$AA5S" and a digit; -1 for any other command.
int addressedSlot(const QByteArray &command)
{
    const QByteArray body = command.mid(3);
    // A missing or non-digit character gives -1, so "$01SB" addresses no slot. "$01S2B" gives slot
    // 2, and "$015S3" gives slot 3.
    auto digitAt = [&](int i) { return body.size() > i && body.at(i) >= '0' && body.at(i) <= '9' ? body.at(i) - '0' : -1; };
    if (body.startsWith('S'))
        return digitAt(1);
    if (command.startsWith('$') && body.startsWith("5S"))
        return digitAt(2);
    return -1;
}

std::optional<QByteArray> slotCommand(Module &unit, int slot, const QByteArray &command)
{
    const QByteArray refused = "?" + hex2(unit.address);
    // An empty slot or a slot number past the list is refused.
    Module *module = slotModule(unit, slot);
    if (!module)
        return refused;
    // The copy is made on every call, so the slot module answers for the unit's present address
    // and settings.
    module->address = unit.address;
    module->baud = unit.baud;
    module->checksum = unit.checksum;
    // The unit answers the slot type query itself from the slot module's ConfigState: "!AA", then
    // the type code, then the configuration byte.
    if (command.startsWith('$') && command.mid(3) == "S" + QByteArray::number(slot) + "B") {
        const ConfigState &config = configState(*module);
        return "!" + hex2(unit.address) + hex2(config.typeCode) + hex2(config.configByte);
    }
    const auto answer = answerVelk(*module, command);
    // When no handler of the slot module answers, the unit refuses, so a slot command is never
    // left silent.
    return answer ? *answer : refused;
}

// "$AAZs": the slot number, or -1 for any other command.
int selectCommandSlot(const QByteArray &command)
{
    // Up to three digits are accepted. "$01Z12" parses as 12 and is then refused by the size
    // check.
    static const QRegularExpression select(QStringLiteral("^\\$[0-9A-Fa-f]{2}Z(\\d{1,3})$"));
    const auto match = select.match(QString::fromLatin1(command));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The unit's own commands, which a slot selection does not pass on: the slot lists, the
// DI-reverse flag and the name query.
bool isUnitOwnCommand(const QByteArray &command)
{
    const QByteArray body = command.mid(3);
    if (command.startsWith('$'))
        return body == "T" || body == "T1" || body == "T2" || body == "T3" || body == "M";
    return command.startsWith('~') && body.startsWith('D');
}

std::optional<QByteArray> unitCommand(Module &m, const QByteArray &command)
{
    UnitState &unit = m.state<UnitState>();
    if (unit.slotList.empty() || command.size() < 3)
        return std::nullopt;
    // An explicit slot is tried before the selection, so it wins over the selected slot.
    if (const int slot = addressedSlot(command); slot >= 0)
        return slotCommand(m, slot, command);

    const QByteArray ok = "!" + hex2(m.address);
    if (const int slot = selectCommandSlot(command); slot >= 0) {
        // A slot past the list is refused and leaves the earlier selection in place.
        if (slot >= static_cast<int>(unit.slotList.size()))
            return "?" + hex2(m.address);
        unit.selectedSlot = slot;
        return ok;
    }
    if (unit.selectedSlot >= 0 && !isUnitOwnCommand(command))
        return slotCommand(m, unit.selectedSlot, command);

    const QByteArray body = command.mid(3);
    if (command.startsWith('$')) {
        QByteArray codes;
        if (body == "T") {
            // setUnitSlots pads every list to at least four entries, so indexing slots 0 to 3
            // stays in range.
            for (int i = 0; i < kSmallUnitSlots; ++i)
                codes += twoCharacterCode(unit.slotList[static_cast<size_t>(i)]);
            return ok + codes;
        }
        if (body == "T1") {
            if (unit.slotList.size() <= kSmallUnitSlots)
                return "?" + hex2(m.address);
            for (int i = kSmallUnitSlots; i < kLargeUnitSlots; ++i)
                codes += twoCharacterCode(unit.slotList[static_cast<size_t>(i)]);
            return ok + codes;
        }
        if (body == "T2") {
            for (const UnitSlot &slot : unit.slotList)
                codes += QByteArray::number(slot.typeDigit, 16).toUpper();
            return ">" + codes;
        }
        if (body == "T3") {
            for (const UnitSlot &slot : unit.slotList)
                codes += threeCharacterCode(slot);
            return ok + codes;
        }
        return std::nullopt;
    }
    if (command.startsWith('~') && body.startsWith('D')) {
        static const QRegularExpression hexByte(QStringLiteral("^[0-9A-F]{2}$"), QRegularExpression::CaseInsensitiveOption);
        AnalogState &state = analogState(m);
        // A bare "~AAD" reads the flag: "!AA" and two hex digits.
        if (body.size() == 1)
            return ok + hex2(state.diReverse);
        // Only exactly two hex digits after "D" write the flag; any other "D" body gets no answer.
        if (!hexByte.match(QString::fromLatin1(body.mid(1))).hasMatch())
            return std::nullopt;
        state.diReverse = static_cast<uint8_t>(body.mid(1).toUInt(nullptr, 16));
        return ok;
    }
    return std::nullopt;
}

bool slotsWord(Module &m, const QString &word, QString *problem)
{
    static const QLatin1String prefix("slots=");
    if (!word.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    // The word is claimed even when the list fails; the failure is reported through problem.
    setUnitSlots(m, word.mid(prefix.size()).split(QLatin1Char(',')), problem);
    return true;
}

// Asked before every other area: slot commands belong to the slot modules.
constexpr int kUnitPriority = 20;

} // namespace

void registerUnitsArea()
{
    registerVelkHandler(AreaUnits, unitCommand, kUnitPriority);
    registerBenchWord(slotsWord);
}

UnitState &unitState(Module &unit) { return unit.state<UnitState>(); }

bool setUnitSlots(Module &unit, const QStringList &codes, QString *problem)
{
    static const QRegularExpression item(QStringLiteral("^([0-9A-Za-z]{2,3})(?::([01]))?$"));
    auto fail = [&](const QString &text) {
        if (problem)
            *problem = text;
        return false;
    };
    // One to eight codes; an empty list is refused as well.
    if (codes.isEmpty() || codes.size() > kLargeUnitSlots)
        return fail(QStringLiteral("a unit has 1 to %1 slot codes").arg(kLargeUnitSlots));
    std::vector<UnitSlot> slotList;
    for (const QString &text : codes) {
        const auto match = item.match(text);
        if (!match.hasMatch())
            return fail(QStringLiteral("bad slot code '%1'").arg(text));
        UnitSlot slot;
        slot.code = match.captured(1);
        if (!match.captured(2).isEmpty())
            slot.typeDigit = match.captured(2).toInt();
        if (!isEmptyCode(slot.code)) {
            slot.module = std::make_shared<Module>();
            // A two-character code takes its PV form in an embedded controller or when marked
            // ":0".
            slot.module->model = slotModuleModel(slot.code, isEmbeddedController(unit) || slot.typeDigit == 0);
            slot.module->address = unit.address;
            slot.module->baud = unit.baud;
            slot.module->checksum = unit.checksum;
            slot.module->wave = unit.wave;
        }
        slotList.push_back(std::move(slot));
    }
    // Three codes give four slots and five codes give eight; the rest are empty "FF" slots with
    // type digit 1.
    const size_t size = slotList.size() <= kSmallUnitSlots ? kSmallUnitSlots : kLargeUnitSlots;
    while (slotList.size() < size)
        slotList.push_back(UnitSlot{QStringLiteral("FF"), 1, nullptr});
    // The unit's list is replaced only after every code has parsed, so a failing list leaves the
    // earlier slots unchanged.
    unitState(unit).slotList = std::move(slotList);
    return true;
}

Module *slotModule(Module &unit, int slot)
{
    const auto &slotList = unitState(unit).slotList;
    if (slot < 0 || slot >= static_cast<int>(slotList.size()))
        return nullptr;
    return slotList[static_cast<size_t>(slot)].module.get();
}

bool isEmbeddedController(const Module &unit)
{
    // Characters 4 to 9 of the name: "PZ8KTavrel" gives "Tavrel".
    const QString name = unit.model.mid(4, 6);
    return name == QLatin1String("Tavrel") || name == QLatin1String("Dravik");
}

QString slotModuleModel(const QString &code, bool pvForm)
{
    // The speed codes 3H, 3M and 3L never take the PV form.
    if (pvForm && code.size() == 2 && code != QLatin1String("3H") && code != QLatin1String("3M") &&
        code != QLatin1String("3L"))
        return QStringLiteral("PV0") + code;
    if (code == QLatin1String("3H"))
        return QStringLiteral("PW73H");
    if (code == QLatin1String("3M"))
        return QStringLiteral("PW73MP");
    if (code == QLatin1String("3L"))
        return QStringLiteral("PW73LP");
    // "U48" gives "PU48"; "73" gives "PW73".
    return (code.size() == 3 ? QStringLiteral("P") : QStringLiteral("PW")) + code;
}

} // namespace sim
