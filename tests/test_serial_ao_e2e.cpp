// End to end through velk-sim: a QL02 clicked in the module list opens its panel, a slider
// movement writes the output and the panel's loop reads it back.
#include "panels/install.h"
#include "core/globals.h"
#include "core/tables.h"
#include "panels/analog_output_counter/serial_ao_panel.h"
#include "platform/desktop.h"
#include "platform/seams.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QTreeWidget>
#include <QtTest>

class TestSerialAoE2E : public QObject {
    Q_OBJECT

private slots:
    void sliderWriteReadBack()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(7, 9600, 300);
        QVERIFY2(bench.start("05 QL02 9600\n"), qPrintable(bench.device));
        MessageRecorder &boxes = bench.env.boxes;
        InitTypeCodeTexts();
        InitSlewRateTexts();
        InstallPanelsAndTools();
        frmStartSearch window;
        ModuleRecord &r = FoundModules[0];
        r.Model = QStringLiteral("QL02      ");
        r.Address = 5;
        r.Baud = 9600;
        ModuleCount = 1;
        new QTreeWidgetItem(window.ListView1, {QStringLiteral("QL02")});

        QString shown;
        bench.runWindows();
        bench.onPass = [&](int pass) {
            QCoreApplication::processEvents();
            QDialog *panel = bench.shown();
            if (!panel)
                return;
            auto *slider = panel->findChild<QSlider *>(QStringLiteral("Slider1_2"));
            if (pass == 2) {
                slider->setValue(30);
                QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(slider, &move);
            }
            if (pass == 4) {
                shown = panel->findChild<QLineEdit *>(QStringLiteral("readbackText_2"))->text();
                panel->close();
            }
        };
        ListView1_ItemClick(window, 1);
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.isEmpty() ? "" : qPrintable(boxes.boxes[0].title + boxes.boxes[0].prompt));
        QCOMPARE(shown, QStringLiteral("+03.000"));
    }
};

QTEST_MAIN(TestSerialAoE2E)
#include "test_serial_ao_e2e.moc"
