// The demo bench as a new user meets it: the search over sim/demo_bench.txt lists every module,
// and a click on each row opens the window the panel dispatch gives its model, through the
// program's own installation of panels and tools. The simulated modules are in-process and time
// runs on the fake clock.
#include "core/globals.h"
#include "panels/install.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "sim/sim.h"
#include "support/fakes.h"
#include "support/sim_bench.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <typeinfo>

namespace {

constexpr int kPort = 2;

// The window the dispatch table opens for each model of the demo bench (its slot modules too).
const std::map<QString, QString> kPanelOf{
    {"QL94", "frmDIO"},     {"QL73", "frmAI"},       {"QL93", "frmAI"},     {"PV073", "frmAI"},
    {"DX59", "frmAI"},      {"QL59", "frmAI"},       {"QL23", "frmAI"},     {"PV093", "frmAI"},
    {"QL79", "frmAI"},      {"QL90", "frmQL90"},     {"PY20", "frmPW00"},   {"PW73", "frmPW73"},
    {"PW73H", "frmPW73H"},  {"PW08", "frmDIO"},      {"QL70", "frmAI"},     {"QL72", "frmAI"},
    {"QL84", "frmQL84"},    {"QL02", "frmQL02"},     {"QL96", "frmQL96"},   {"QL25", "frmDIO"},
    {"QL97", "frmDIO"},     {"QL81", "frmDIO"},      {"QR39EF-016", "frmQR39EF"},
    {"HVM58", "monitor"},   {"PW02", "frmPW02"},     {"PW96", "frmPW96"},   {"PW89", "frmDIO"},
    {"PW97", "frmDIO"},     {"PW01", "frmUDIO"},     {"PW61", "frmPW61"},   {"PW93", "frmPW73"},
    {"QL62", "frmAI"},      {"QL78", "frmAI"},
};

// The class of a window (not every panel class carries its own meta-object).
QString className(const QDialog &dialog)
{
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(dialog).name(), nullptr, nullptr, &status);
    const QString text = QString::fromLatin1(status == 0 && name ? name : typeid(dialog).name());
    std::free(name);
    return text;
}

} // namespace

class TestDemoBench : public QObject {
    Q_OBJECT

private slots:
    void everyRowOpensItsWindow()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SOURCE_DIR"))
            QSKIP("VELK_SOURCE_DIR names the demo bench");
        TestEnvironment env;
        SimBench bench(kPort);
        QString error;
        QVERIFY2(sim::loadBench(bench.bus, qEnvironmentVariable("VELK_SOURCE_DIR") + "/sim/demo_bench.txt", &error),
                 qPrintable(error));
        ComPort = kPort;
        TimeoutMs = 50;
        SearchChecksum = 1;
        int lastAddress = 0;
        const auto &rates = frmStartSearch::kSearchBaudRates;
        for (const auto &m : bench.bus.modules()) {
            lastAddress = std::max(lastAddress, m->address);
            BaudSelected[static_cast<size_t>(std::find(rates.begin(), rates.end(), m->baud) - rates.begin())] = 1;
        }

        frmStartSearch window;
        // Past the bench's last address a stop request ends the search.
        env.pump.onPass = [&](int) {
            if (window.hexaddressLabel->text().trimmed().section(QLatin1Char('['), 0, 0).toInt(nullptr, 16) > lastAddress)
                SearchIdle = 1;
        };
        window.Toolbar1->findChild<QAction *>(QStringLiteral("StartSearch"))->trigger();
        QVERIFY(!window.searchRunning());
        QVERIFY(ModuleCount >= static_cast<int>(bench.bus.modules().size()));
        QVERIFY2(env.boxes.boxes.isEmpty(), qPrintable(env.boxes.boxes.value(0).prompt));

        InstallPanelsAndTools();
        InstallPanelDispatch(window);
        QPointer<QDialog> shown;
        QStringList opened;
        env.pump.onPass = [&](int pass) {
            if (shown && pass >= 3)
                shown->close();
        };
        setModalRunner([&](QDialog &dialog) {
            if (shown)
                return dialog.result();   // a box or window over the panel
            shown = &dialog;
            opened << className(dialog);
            env.pump.passes = 0;
            dialog.show();
            QCoreApplication::processEvents();
            if (shown && dialog.isVisible())
                dialog.close();
            QCoreApplication::processEvents();
            shown = nullptr;
            return dialog.result();
        });

        for (int row = 0; row < ModuleCount; ++row) {
            const QString model = FoundModules[static_cast<size_t>(row)].Model.trimmed();
            opened.clear();
            ListView1_ItemClick(window, row + 1);
            QVERIFY2(kPanelOf.count(model), qPrintable(QStringLiteral("row %1: %2 is no demo model").arg(row).arg(model)));
            QCOMPARE(opened, QStringList{kPanelOf.at(model)});
        }
        setModalRunner(nullptr);
    }
};

QTEST_MAIN(TestDemoBench)
#include "test_demo_bench.moc"
