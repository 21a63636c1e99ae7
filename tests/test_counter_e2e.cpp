// The counter panel end to end: velk-sim serves a QL96 on a pseudo-terminal, the search lists it,
// a click on its row opens the panel through the real serial line, a read pass shows the module's
// counters and one setting reaches the module and reads back.
#include "panels/install.h"
#include "core/globals.h"
#include "core/tables.h"
#include "panels/analog_output_counter/counter_panel.h"
#include "platform/desktop.h"
#include "platform/seams.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Port number handed to E2EBench, which serves the simulated module on that line for the search
// and the panel to open.
constexpr int16_t kPort = 6;
} // namespace

// A single end-to-end case: a real search, a click on the found row, then checks on what the
// opened panel read and sent.
class TestCounterE2E : public QObject {
    Q_OBJECT

private slots:
    void panelFromTheList()
    {
        // Skips rather than fails when no simulator binary is configured.
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(kPort);
        // One-line module description for the simulator; it must agree with the search at address
        // 0x01 and the 9600 baud the panel expects, and on failure the device path is printed.
        QVERIFY2(bench.start("01 QL96 9600\n"), qPrintable(bench.device));
        TestEnvironment &env = bench.env;
        InitTypeCodeTexts();
        frmStartSearch window;
        bench.search(window, 0x01);
        // Exactly one module found, listed under its model name.
        QCOMPARE(int(ModuleCount), 1);
        QCOMPARE(window.ListView1->topLevelItem(0)->text(0).trimmed(), QStringLiteral("QL96"));

        InstallPanelsAndTools();
        QString reading;
        QString maxRead;
        bench.runWindows();
        // Runs once per read pass of the opened panel: pass 1 reads counter 0's display, types the
        // largest 32-bit maximum for counter 1 and applies the count setting; from pass 2 the
        // dialog is closed so the click below can return.
        bench.onPass = [&](int pass) {
            QCoreApplication::processEvents();
            QDialog *dialog = bench.shown();
            // Passes that run before the panel is shown do nothing.
            if (!dialog)
                return;
            if (pass == 1) {
                reading = dialog->findChild<NumericLedDisplay *>(QStringLiteral("NumLED1_0"))->text().trimmed();
                dialog->findChild<QLineEdit *>(QStringLiteral("txtMax_1"))->setText(QStringLiteral("4294967295"));
                dialog->findChild<QPushButton *>(QStringLiteral("cmdCountSetting"))->click();
                maxRead = dialog->findChild<QLineEdit *>(QStringLiteral("txtMax_1"))->text();
            }
            if (pass >= 2)
                dialog->close();
        };
        // Opens the panel through the serial line; the values captured by onPass are checked only
        // after this returns.
        ListView1_ItemClick(window, 1);
        // Resets the modal runner so nothing set up for this test drives later dialogs.
        setModalRunner(nullptr);

        QCOMPARE(reading, QStringLiteral("0"));
        QCOMPARE(maxRead, QStringLiteral("4294967295"));
        QStringList prompts;
        for (const RecordedBox &b : env.boxes.boxes)
            prompts << b.prompt;
        // Four boxes, maximum then preset for channel 0 and then channel 1, show that the count
        // setting sent every value and that each was accepted.
        QCOMPARE(prompts, (QStringList{"Set Module CH:0 Maximum Counter Value ok!", "Set Module CH:0 Preset Counter Value ok!",
                                       "Set Module CH:1 Maximum Counter Value ok!", "Set Module CH:1 Preset Counter Value ok!"}));
    }
};

QTEST_MAIN(TestCounterE2E)
#include "test_counter_e2e.moc"
