// The slot analog-input panel end to end: velk-sim serves a controller unit with a PW93 on a
// pseudo-terminal. The search lists it; the panel opened from the list sets a thermocouple range
// (and closes); opened again it shows the cold-junction frame, and its scan pass reads the
// cold-junction temperature and the channels over the real line.
#include "panels/install.h"
#include "core/globals.h"
#include "panels/slot_analog_input/slot_ai_install.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestSlotAiE2E : public QObject {
    Q_OBJECT

private slots:
    void thermocoupleModule()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(7);
        QVERIFY2(bench.start("01 PY20 9600 slots=93\n"), qPrintable(bench.device));
        MessageRecorder &boxes = bench.env.boxes;
        StatusRecorder &status = bench.env.status;
        frmStartSearch window;
        InstallPanelDispatch(window);
        InstallPanelsAndTools();

        bench.search(window, 0x01);
        const int row = E2EBench::rowOf(QStringLiteral("PW93"));
        QVERIFY(row >= 0);
        bench.runWindows();

        // First opening: the K-type range is set, and the panel closes.
        bench.onPass = [&](int n) {
            QCoreApplication::processEvents();
            QDialog *shown = bench.shown();
            if (shown && n == 2) {
                shown->findChild<QComboBox *>(QStringLiteral("inputrangeCombo"))->setCurrentText(QStringLiteral("T/C K-type"));
                shown->findChild<QPushButton *>(QStringLiteral("cmdSetting"))->click();
            }
        };
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].prompt, QStringLiteral("Setting Configuration OK !!!\r\n"));
        QCOMPARE(int{FoundModules[static_cast<size_t>(row)].TypeCode}, 0x0F);

        // Second opening: the frame, the inferred offset and a scan pass.
        bool frameShown = false;
        QString offset;
        QString temperature;
        QString reading;
        status.history.clear();
        bench.onPass = [&](int n) {
            QCoreApplication::processEvents();
            QDialog *shown = bench.shown();
            if (shown && n == 2) {
                frameShown = shown->findChild<QGroupBox *>(QStringLiteral("fmeCJC"))->isVisible();
                offset = shown->findChild<QLineEdit *>(QStringLiteral("txtOffset"))->text();
                temperature = shown->findChild<QLineEdit *>(QStringLiteral("txtCJCTemperature"))->text();
                reading = shown->findChild<QLineEdit *>(QStringLiteral("outputText_0"))->text();
                shown->close();
            }
        };
        ListView1_ItemClick(window, row + 1);
        QVERIFY(frameShown);
        QCOMPARE(offset, QStringLiteral("+00.0"));
        QCOMPARE(temperature, QStringLiteral("+0025.0"));
        QCOMPARE(reading, QStringLiteral("00.000"));
        QVERIFY2(status.history.filter(QStringLiteral("Error")).isEmpty(), qPrintable(status.history.join(QLatin1Char('|'))));
        QCOMPARE(boxes.boxes.size(), 1);
    }
};

QTEST_MAIN(TestSlotAiE2E)
#include "test_slot_ai_e2e.moc"
