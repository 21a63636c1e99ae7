#include "support/program_windows.h"

#include "search/main_window.h"
#include "sim/sim_units.h"
#include "support/panel_harness.h"

#include <QAction>

const std::vector<ProgramWindow> &ProgramWindows()
{
    static const std::vector<ProgramWindow> windows = {
        {QStringLiteral("frmAI"), QStringLiteral("QL73"), {}, {}},
        {QStringLiteral("frmQL84"), QStringLiteral("QL84"), {}, {}},
        {QStringLiteral("frmQL90"), QStringLiteral("QL90"), {}, {}},
        {QStringLiteral("frmQL02"), QStringLiteral("QL02"), {}, {}},
        {QStringLiteral("frmQL96"), QStringLiteral("QL96"), {}, {}},
        {QStringLiteral("frmDIO"), QStringLiteral("QL94"), {}, {}},
        {QStringLiteral("frmPW00"), QStringLiteral("PY20"), QStringLiteral("94"), {}},
        {QStringLiteral("frmUDIO"), QStringLiteral("PW01"), QStringLiteral("01"), {}},
        {QStringLiteral("frmPW61"), QStringLiteral("PW61"), QStringLiteral("61"), {}},
        {QStringLiteral("frmPW73"), QStringLiteral("PW73"), QStringLiteral("73"), {}},
        {QStringLiteral("frmPW73H"), QStringLiteral("PW73H"), QStringLiteral("3H"), {}},
        {QStringLiteral("frmPW02"), QStringLiteral("PW02"), QStringLiteral("02"), {}},
        {QStringLiteral("frmPW96"), QStringLiteral("PW96"), QStringLiteral("96"), {}},
        {QStringLiteral("frmQR39EF"), QStringLiteral("QR39EF-016"), {}, {}},
        {QStringLiteral("monitor"), QStringLiteral("HVM58"), {}, {}},
        {QStringLiteral("frmLogicMonitor"), QStringLiteral("QL73"), {}, QStringLiteral("mnuRunMonitor")},
        {QStringLiteral("frmRunDataLogger"), QStringLiteral("QL73"), {}, QStringLiteral("mnuRunDataLogger")},
        {QStringLiteral("frmTerminal"), QStringLiteral("QL73"), {}, QStringLiteral("mnuSingleLine")},
    };
    return windows;
}

void AddModulesFor(PanelHarness &h, const ProgramWindow &w)
{
    if (w.slotCode.isEmpty()) {
        h.addModule(0x01, w.model);
        return;
    }
    sim::Module &unit = h.addModule(0x01, QStringLiteral("PY20"));
    sim::setUnitSlots(unit, {w.slotCode});
    ModuleRecord &row = h.record(0);
    row.Model = w.model.leftJustified(10, QLatin1Char(' '));
    row.Slot = 0;
}

void OpenProgramWindow(PanelHarness &h, MDIForm1 &main, const ProgramWindow &w)
{
    if (w.menuAction.isEmpty()) {
        h.open(0);
        return;
    }
    if (QAction *action = main.findChild<QAction *>(w.menuAction))
        action->trigger();
}
