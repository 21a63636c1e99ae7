// frmPW73H end to end: velk-sim serves a controller unit with a PW73H on a pseudo-terminal; the
// search lists it, the panel opened from the list shows the range of every channel (read from
// answers that carry the type code and a second byte), scans its channels over the real line,
// sets a channel's high alarm, and a second opening reads that alarm back.
#include "panels/install.h"
#include "core/globals.h"
#include "panels/slot_analog_input/alarm_frame.h"
#include "panels/slot_analog_input/channel_range_panel.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "sim/sim.h"
#include "sim/sim_units.h"
#include "support/e2e_bench.h"
#include "support/sim_bench.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestChannelRangeE2E : public QObject {
    Q_OBJECT

private slots:
    void scanAndAlarmSetting()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        {
            // The simulated module answers a channel's range read with "!", the address, the
            // type code and a second byte.
            SimBench local;
            sim::Module &unit = local.add(0x01, QStringLiteral("PY20"), 9600);
            QVERIFY(sim::setUnitSlots(unit, {QStringLiteral("FF"), QStringLiteral("3H")}));
            const std::optional<QByteArray> answer = sim::answerVelk(unit, "$01S1C3B");
            QVERIFY2(answer && answer->size() == 7 && answer->startsWith("!01"), answer ? answer->constData() : "none");
        }
        E2EBench bench(7);
        QVERIFY2(bench.start("01 PY20 9600 slots=FF,3H\n"), qPrintable(bench.device));
        MessageRecorder &boxes = bench.env.boxes;
        StatusRecorder &status = bench.env.status;
        frmStartSearch window;
        InstallPanelDispatch(window);
        InstallPanelsAndTools();

        bench.search(window, 0x01);   // stopped once it is past address 01
        const int row = E2EBench::rowOf(QStringLiteral("PW73H"));
        QVERIFY(row >= 0);
        QCOMPARE(FoundModules[static_cast<size_t>(row)].Slot, int16_t(1));
        bench.runWindows();

        // First opening: the ranges, one scan pass, then the high alarm of channel 1 set to Latch
        // at 5.
        QString reading;
        QStringList general;
        QStringList perChannel;
        bench.onPass = [&](int n) {
            QCoreApplication::processEvents();
            QDialog *shown = bench.shown();
            if (!shown || n != 1)
                return;
            for (int j = 0; j < 8; ++j) {
                general << shown->findChild<QComboBox *>(QStringLiteral("rangeCombo_%1").arg(j))->currentText();
                perChannel << shown->findChild<QComboBox *>(QStringLiteral("inputrangeCombo_%1").arg(j))->currentText();
            }
            reading = shown->findChild<QLineEdit *>(QStringLiteral("outputText_0"))->text();
            shown->findChild<QComboBox *>(QStringLiteral("cmbHighAlarmType_1"))->setCurrentIndex(2);
            shown->findChild<QLineEdit *>(QStringLiteral("txtHighAlarmValue_1"))->setText(QStringLiteral("5"));
            QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("cmbHighSetting_1")), Qt::LeftButton);
            shown->close();
        };
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(general.size(), 8);
        for (int j = 0; j < 8; ++j) {
            QVERIFY2(!general[j].isEmpty(), qPrintable(QString::number(j)));
            QCOMPARE(perChannel[j], general[j]);
        }
        QVERIFY2(reading.contains(QLatin1Char('.')) && !reading.contains(QLatin1Char('E')), qPrintable(reading));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].prompt, QStringLiteral("Set High Alarm OK!"));

        // Second opening: the Load reads the alarm back.
        QString type;
        QString limit;
        bench.onPass = [&](int n) {
            QCoreApplication::processEvents();
            QDialog *shown = bench.shown();
            if (!shown || n != 1)
                return;
            type = shown->findChild<QComboBox *>(QStringLiteral("cmbHighAlarmType_1"))->currentText();
            limit = shown->findChild<QLineEdit *>(QStringLiteral("txtHighAlarmValue_1"))->text();
            shown->close();
        };
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(type, QStringLiteral("Latch"));
        QCOMPARE(limit, QStringLiteral("005.00"));
        QVERIFY2(status.history.filter(QStringLiteral("Error")).isEmpty(), qPrintable(status.history.join(QLatin1Char('|'))));
        QCOMPARE(boxes.boxes.size(), 1);
    }
};

QTEST_MAIN(TestChannelRangeE2E)
#include "test_channel_range_e2e.moc"
