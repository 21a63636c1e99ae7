// frmAI end to end: velk-sim serves a QL73 on a pseudo-terminal, the search finds it, and a click
// on its row opens the analog-input panel, which shows the module's channels.
#include "panels/install.h"
#include "core/globals.h"
#include "panels/analog_input/analog_input_panel.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

// Runs two end-to-end checks against a simulated module: the search fills the found-module
// globals, a click on the list row opens the analog-input panel, and callbacks run on the bench's
// event passes read the live panel and then close it. The first test takes over the panel's modal
// run and collects eight channel readings once the last one is filled. The second records written
// frames and requested pauses, then clears them so that exactly one polling pass is checked.
class TestAnalogInputE2E : public QObject {
    Q_OBJECT

private slots:
    void ql73ShowsItsChannels()
    {
        // Skips instead of failing when the bench reports no simulator.
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(7);
        QVERIFY2(bench.start("01 QL73 9600\n"), qPrintable(bench.device));
        TestEnvironment &env = bench.env;
        frmStartSearch window;
        // Fills ModuleCount and FoundModules, which the next lines read.
        bench.search(window, 0x01);
        QCOMPARE(int(ModuleCount), 1);
        QCOMPARE(FoundModules[0].Model.trimmed(), QStringLiteral("QL73"));

        InstallPanelsAndTools();
        QStringList shown;
        QString title;
        // Shows the dialog, pumps its events here and returns 0 as its result; the title is read
        // before the run ends.
        setModalRunner([&](QDialog &dialog) {
            dialog.show();
            bench.onPass = [&](int) {
                // Waits until the last box, index 7, has text, so all eight readings come from one
                // filled state.
                if (dialog.findChild<QLineEdit *>(QStringLiteral("outputText_7"))->text().isEmpty())
                    return;
                for (int i = 0; i < 8; ++i)
                    shown << dialog.findChild<QLineEdit *>(ControlName(QStringLiteral("outputText"), i))->text();
                dialog.close();
            };
            // The 200-round bound ends a panel that never fills; shown then stays short and the
            // size check fails.
            for (int i = 0; i < 200 && dialog.isVisible(); ++i)
                QCoreApplication::processEvents();
            title = dialog.windowTitle();
            return 0;
        });
        ListView1_ItemClick(window, 1);
        // Drops the runner, whose lambda refers to locals of this test.
        setModalRunner(nullptr);
        QCOMPARE(shown.size(), 8);
        for (const QString &text : shown)
            QVERIFY2(text.size() >= 6 && text != QStringLiteral("Error !!!"), qPrintable(text));
        QVERIFY(title.startsWith(QStringLiteral("Setting Configuration for QL73 Ver: ")));
        // No message box may appear; a failure reports the first box's title.
        QVERIFY2(env.boxes.boxes.isEmpty(), env.boxes.boxes.isEmpty() ? "" : qPrintable(env.boxes.boxes[0].title));
    }

    // A QL23 below firmware B1.03 in "2-Channel (By  Switch)": each pass selects channel 0, waits
    // 300 ms, reads it with "#AA", then the same for channel 1; both channels show readings.
    void ql23TwoChannelsBySwitch()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(7);
        QVERIFY2(bench.start("01 QL23 9600\n"), qPrintable(bench.device));
        frmStartSearch window;
        bench.search(window, 0x01);
        QCOMPARE(FoundModules[0].Model.trimmed(), QStringLiteral("QL23"));

        InstallAnalogInputPanel();
        // The line keeps its time; the pauses the program asks for are counted, not waited.
        QList<int> pauses;
        bench.clock.onSleep = [&pauses](int ms) { pauses << ms; };
        QList<QByteArray> onePass;
        QList<int> pausesOfPass;
        QStringList shown;
        bench.runWindows();
        bench.onPass = [&](int n) {
            QDialog *panel = bench.shown();
            if (!panel)
                return;
            // Queues Yes before the click, so the firmware warning is answered and the switch mode
            // is taken.
            if (n == 1) {
                bench.env.boxes.answers.push_back(BoxAnswer::Yes);
                panel->findChild<QRadioButton *>(QStringLiteral("optSample_1"))->click();
            } else if (n == 2) {
                // Clears everything from before pass 3, so pass 3 sees one whole pass after the
                // switch.
                bench.written.clear();
                pauses.clear();
            } else if (n == 3) {
                // Keeps only channel selections and reads.
                for (const QByteArray &frame : bench.written)
                    if (frame.startsWith("#01") || frame.startsWith("$013"))
                        onePass << frame;
                pausesOfPass = pauses;
                for (int i = 0; i < 2; ++i)
                    shown << panel->findChild<QLineEdit *>(ControlName(QStringLiteral("txtAI"), i))->text();
                panel->close();
            }
        };
        ListView1_ItemClick(window, 1);
        // Unhooks the lambda that writes into the local pauses list.
        bench.clock.onSleep = nullptr;
        QCOMPARE(onePass, (QList<QByteArray>{"$0130\r", "#01\r", "$0131\r", "#01\r"}));
        // One 300 ms pause after each of the two selections.
        QCOMPARE(pausesOfPass.count(300), 2);
        QCOMPARE(shown.size(), 2);
        for (const QString &text : shown)
            QVERIFY2(text.size() >= 6 && text != QStringLiteral("Error !!!"), qPrintable(text));
    }
};

QTEST_MAIN(TestAnalogInputE2E)
#include "test_analog_input_e2e.moc"
