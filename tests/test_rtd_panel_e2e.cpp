// frmPW61 end to end: velk-sim serves a controller unit with a PW61 on a pseudo-terminal; the
// search lists the module, its panel opened from the list reads the channels in one scan pass
// and sets a low alarm, which a second opening reads back from the module.
#include "panels/install.h"
#include "core/globals.h"
#include "panels/slot_analog_input/rtd_panel.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

class TestRtdPanelE2E : public QObject {
    Q_OBJECT

private slots:
    void openScanAndSetAlarm()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(7);
        QVERIFY2(bench.start("01 PY20 9600 slots=61\n"), qPrintable(bench.device));
        MessageRecorder &boxes = bench.env.boxes;
        StatusRecorder &status = bench.env.status;
        frmStartSearch window;
        InstallPanelDispatch(window);
        InstallPanelsAndTools();

        bench.search(window, 0x01);
        const int row = E2EBench::rowOf(QStringLiteral("PW61"));
        QVERIFY(row >= 0);
        bench.runWindows();

        // First opening: one scan pass, then the low alarm of channel 0 set on its tab.
        QStringList readings;
        int beepsAfterSetting = -1;
        bench.onPass = [&](int n) {
            QCoreApplication::processEvents();
            QDialog *shown = bench.shown();
            if (!shown)
                return;
            if (n == 1) {
                for (int c = 0; c < 4; ++c)
                    readings << shown->findChild<QLineEdit *>(QStringLiteral("outputText_%1").arg(c))->text();
                shown->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
                shown->findChild<QComboBox *>(QStringLiteral("cmbLowAlarmType_0"))->setCurrentIndex(2);
                shown->findChild<QLineEdit *>(QStringLiteral("txtLowAlarmValue_0"))->setText(QStringLiteral("12.5"));
                const int before = boxes.beeps;
                shown->findChild<QPushButton *>(QStringLiteral("cmdLowSetting_0"))->click();
                beepsAfterSetting = boxes.beeps - before;
            }
            if (n == 3)
                shown->close();
        };
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(readings.size(), 4);
        for (const QString &text : readings)
            QCOMPARE(text, QStringLiteral("00.000"));
        QCOMPARE(beepsAfterSetting, 1);   // the closing beep, no box
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.isEmpty() ? "" : qPrintable(boxes.boxes[0].prompt));
        QVERIFY2(status.history.filter(QStringLiteral("Error")).isEmpty(), qPrintable(status.history.join(QLatin1Char('|'))));

        // Second opening: the Load reads the alarm back from the module.
        QString type;
        QString limit;
        bench.onPass = [&](int) {
            QCoreApplication::processEvents();
            QDialog *shown = bench.shown();
            if (!shown)
                return;
            type = shown->findChild<QComboBox *>(QStringLiteral("cmbLowAlarmType_0"))->currentText();
            limit = shown->findChild<QLineEdit *>(QStringLiteral("txtLowAlarmValue_0"))->text();
            shown->close();
        };
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(type, QStringLiteral("Latch"));
        QCOMPARE(limit, QStringLiteral("012.50"));
    }
};

QTEST_MAIN(TestRtdPanelE2E)
#include "test_rtd_panel_e2e.moc"
