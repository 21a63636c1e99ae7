// The universal DI/DO panel end to end: velk-sim serves a controller unit holding a PW01 on a
// pseudo-terminal; the search lists it, and its panel turns an input into an output after the
// wiring warning's Continue, the module reporting the new direction.
#include "panels/install.h"
#include "core/globals.h"
#include "panels/digital_io/install_digital_io.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class TestUniversalDioE2E : public QObject {
    Q_OBJECT

private slots:
    void directionChangeAfterContinue()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(7);
        QVERIFY2(bench.start("01 PY20 9600 slots=01\n"), qPrintable(bench.device));
        MessageRecorder &boxes = bench.env.boxes;
        frmStartSearch window;
        InstallPanelDispatch(window);
        InstallPanelsAndTools();

        bench.search(window, 0x01);
        const int row = E2EBench::rowOf(QStringLiteral("PW01"));
        QVERIFY(row >= 0);

        int warnings = 0;
        bench.runWindows();
        bench.overWindow = [&](QDialog &dialog) {   // the wiring warning over the panel: Continue
            ++warnings;
            dialog.show();
            dialog.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
            return dialog.result();
        };
        QString before, after;
        bench.onPass = [&](int n) {
            QCoreApplication::processEvents();
            QDialog *shown = bench.shown();
            if (!shown)
                return;
            if (n == 2) {
                before = shown->findChild<QPushButton *>(QStringLiteral("tglIOSwitch_5"))->text();
                shown->findChild<QPushButton *>(QStringLiteral("tglIOSwitch_5"))->click();
            }
            if (n == 5) {
                after = shown->findChild<QPushButton *>(QStringLiteral("tglIOSwitch_5"))->text();
                shown->close();
            }
        };
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(warnings, 1);
        QCOMPARE(before, QStringLiteral("DI"));
        QCOMPARE(after, QStringLiteral("DO"));
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.isEmpty() ? "" : qPrintable(boxes.boxes[0].prompt));
    }
};

QTEST_MAIN(TestUniversalDioE2E)
#include "test_universal_dio_e2e.moc"
