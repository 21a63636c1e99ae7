// The counter panel end to end: velk-sim serves a QL96 on a pseudo-terminal, the search lists it,
// a click on its row opens the panel through the real serial line, a read pass shows the module's
// counters and one setting reaches the module and reads back.
#include "core/globals.h"
#include "core/tables.h"
#include "panels/analog_output_counter/counter_panel.h"
#include "platform/desktop.h"
#include "platform/seams.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/sim_process.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
constexpr int16_t kPort = 6;
} // namespace

class TestCounterE2E : public QObject {
    Q_OBJECT

private slots:
    void panelFromTheList()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
        SimProcess sim;
        const QString device = sim.startBench("01 QL96 9600\n");
        QVERIFY2(device.startsWith('/'), qPrintable(device));
        qputenv("VELK_COM6", device.toLocal8Bit());

        TestEnvironment env;
        setClock(nullptr);   // the real clock: the line is real
        InitTypeCodeTexts();
        ComPort = kPort;
        TimeoutMs = 150;   // generous: the tests run in parallel under the sanitizers
        BaudSelected[7] = 1;   // 9600 only
        frmStartSearch window;
        env.pump.onPass = [](int) {
            if (ModuleCount >= 1)
                SearchIdle = 1;   // the module is listed: no need to ask the other addresses
        };
        window.StartSearch();
        QCOMPARE(int(ModuleCount), 1);
        QCOMPARE(window.ListView1->topLevelItem(0)->text(0).trimmed(), QStringLiteral("QL96"));

        InstallCounterPanel();
        QString reading;
        QString maxRead;
        setModalRunner([&](QDialog &dialog) {
            dialog.show();
            env.pump.passes = 0;
            env.pump.onPass = [&](int pass) {
                QCoreApplication::processEvents();
                if (pass == 1) {
                    reading = dialog.findChild<NumericLedDisplay *>(QStringLiteral("NumLED1_0"))->text().trimmed();
                    dialog.findChild<QLineEdit *>(QStringLiteral("txtMax_1"))->setText(QStringLiteral("4294967295"));
                    dialog.findChild<QPushButton *>(QStringLiteral("cmdCountSetting"))->click();
                    maxRead = dialog.findChild<QLineEdit *>(QStringLiteral("txtMax_1"))->text();
                }
                if (pass >= 2)
                    dialog.close();
            };
            QCoreApplication::processEvents();   // the first-show activation runs the loop
            if (dialog.isVisible())
                dialog.close();
            return dialog.result();
        });
        ListView1_ItemClick(window, 1);
        setModalRunner(nullptr);

        QCOMPARE(reading, QStringLiteral("0"));
        QCOMPARE(maxRead, QStringLiteral("4294967295"));
        QStringList prompts;
        for (const RecordedBox &b : env.boxes.boxes)
            prompts << b.prompt;
        QCOMPARE(prompts, (QStringList{"Set Module CH:0 Maximum Counter Value ok!", "Set Module CH:0 Preset Counter Value ok!",
                                       "Set Module CH:1 Maximum Counter Value ok!", "Set Module CH:1 Preset Counter Value ok!"}));
    }
};

QTEST_MAIN(TestCounterE2E)
#include "test_counter_e2e.moc"
