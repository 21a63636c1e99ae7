#include "support/accessible_tests.h"

#include "core/globals.h"
#include "panels/install.h"
#include "search/main_window.h"
#include "search/search_window.h"
#include "sim/sim_units.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QStringList>
#include <QtTest>

void ShowActive(QWidget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

SearchWindow::SearchWindow()
{
    InstallPanelsAndTools();
    FillStartupTables();
    ShowMainWindows();
    main.reset(mainWindow());
    QVERIFY(main);
    ShowActive(*main);
    search = main->searchWindow();
    QVERIFY(search);
}

SearchWindow::~SearchWindow() = default;

void SearchWindow::addRow(const QStringList &columns)
{
    AddSearchListRow(columns.value(0));
    for (int c = 1; c < columns.size(); ++c)
        SetSearchListText(c, columns.at(c));
}

std::vector<sim::Module *> BenchModules(PanelHarness &h)
{
    std::vector<sim::Module *> out;
    for (const auto &module : h.bench.bus.modules()) {
        out.push_back(module.get());
        for (const sim::UnitSlot &slot : sim::unitState(*module).slotList)
            if (slot.module)
                out.push_back(slot.module.get());
    }
    return out;
}

bool WaitForAccessibility()
{
    return QTest::qWaitFor([] { return QAccessible::isActive(); }, 15000);
}
