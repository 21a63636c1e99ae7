/*
 * Builds a simulated controller unit with modules in its slots, one harness row per slot module,
 * and installs the panels. A handler registered once at startup answers any command starting with
 * a listed prefix with "?" and the unit's address. The prefix list is shared by the whole process,
 * so construction and destruction both empty it, keeping one test's refusals out of the next.
 */
#include "support/slot_unit_fixture.h"

#include "panels/install.h"
#include "sim/sim.h"

#include <vector>

namespace {

std::vector<QByteArray> &refusals()
{
    static std::vector<QByteArray> list;
    return list;
}

SIM_REGISTER {
    sim::registerVelkHandler(
        [](sim::Module &m, const QByteArray &command) -> std::optional<QByteArray> {
            // The first matching prefix wins; with no match the handler yields nothing and the
            // command is left to other handling.
            for (const QByteArray &prefix : refusals())
                if (command.startsWith(prefix))
                    return "?" + QByteArray::number(m.address, 16).toUpper().rightJustified(2, '0');
            return std::nullopt;
        },
        1);
    return true;
}();

} // namespace

SlotUnitFixture::SlotUnitFixture(const QStringList &codes, int address)
{
    refusals().clear();
    unit = &h.bench.add(address, QStringLiteral("PY20"));
    sim::setUnitSlots(*unit, codes);
    for (int i = 0; i < codes.size(); ++i)
        if (sim::Module *m = sim::slotModule(*unit, i))
            h.addSlotRow(address, m->model, i);
    InstallPanelsAndTools();
}

SlotUnitFixture::~SlotUnitFixture() { refusals().clear(); }

void SlotUnitFixture::refuse(const QByteArray &prefix) { refusals().push_back(prefix); }

void SlotUnitFixture::clearRefusals() { refusals().clear(); }

int SlotUnitFixture::sentCount(const QByteArray &prefix)
{
    int n = 0;
    for (const QByteArray &frame : h.frames())
        if (frame.startsWith(prefix))
            ++n;
    return n;
}
