// The slot panels end to end: velk-sim serves a controller unit with a PW02 and a PW96 on a
// pseudo-terminal; the search lists both slot modules, and each panel opened from the list works
// the real line: the PW02 writes an output and reads it back, the PW96 reads its counters.
#include "panels/install.h"
#include "core/globals.h"
#include "panels/analog_output_counter/slot_panels.h"
#include "platform/controls/instrument_controls.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"

#include <QDialog>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>

class TestSlotPanelsE2E : public QObject {
    Q_OBJECT

private slots:
    void unitWithOutputAndCounter()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(7);
        QVERIFY2(bench.start("01 PY20 9600 slots=02,96\n"), qPrintable(bench.device));
        MessageRecorder &boxes = bench.env.boxes;
        StatusRecorder &status = bench.env.status;
        frmStartSearch window;
        InstallPanelDispatch(window);
        InstallPanelsAndTools();

        bench.search(window, 0x01);   // stopped once it is past address 01
        const int outputRow = E2EBench::rowOf(QStringLiteral("PW02"));
        const int counterRow = E2EBench::rowOf(QStringLiteral("PW96"));
        QVERIFY(outputRow >= 0);
        QVERIFY(counterRow >= 0);

        // Each panel runs its loop under the real event pump; the pump's passes drive it.
        bench.runWindows();

        QString readBack;
        bench.onPass = [&](int n) {
            QCoreApplication::processEvents();
            QDialog *shown = bench.shown();
            if (!shown)
                return;
            if (n == 2)
                shown->findChild<QSlider *>(QStringLiteral("Slider1_0"))->setSliderPosition(42);   // 4.2 V
            if (n == 6) {
                readBack = shown->findChild<QLineEdit *>(QStringLiteral("readbackText_0"))->text();
                shown->close();
            }
        };
        ListView1_ItemClick(window, outputRow + 1);
        QCOMPARE(readBack, QStringLiteral("04.200"));

        double reading = -1;
        QString valueFrame;
        status.history.clear();
        bench.onPass = [&](int n) {
            QCoreApplication::processEvents();
            QDialog *shown = bench.shown();
            if (!shown)
                return;
            if (n == 2) {
                reading = shown->findChild<NumericLedDisplay *>(QStringLiteral("ledValue_0"))->value();
                valueFrame = shown->findChild<NumericLedDisplay *>(QStringLiteral("ledValue_0"))->text();
                shown->close();
            }
        };
        ListView1_ItemClick(window, counterRow + 1);
        QCOMPARE(reading, 0.0);
        QVERIFY(!valueFrame.isEmpty());
        QVERIFY2(status.history.filter(QStringLiteral("Error")).isEmpty(), qPrintable(status.history.join(QLatin1Char('|'))));
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.isEmpty() ? "" : qPrintable(boxes.boxes[0].prompt));
    }
};

QTEST_MAIN(TestSlotPanelsE2E)
#include "test_slot_panels_e2e.moc"
