// frmPW73's channel tabs: the alarm frames filled at Load, and the monitor of the channel on view
// (its reading in both reading boxes by the data format, nothing read for an unticked channel,
// its lamps shown at the start and redrawn on a change, its failures).
#include "core/globals.h"
#include "panels/slot_analog_input/slot_ai_install.h"
#include "panels/slot_analog_input/slot_ai_panel.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "sim/sim_slot_calls.h"
#include "support/slot_unit_fixture.h"
#include "platform/controls/tab_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

constexpr int kChannel = 2;   // the channel the tests monitor (tab 3)

struct Unit {
    explicit Unit(const QString &code = QStringLiteral("73")) : f({code}) { InstallSlotAnalogInputPanels(); }
    template <class T>
    T *c(const QString &name, int index) { return f.h.control<T>(name, index); }
    frmPW73 *panel() { return qobject_cast<frmPW73 *>(f.h.panel()); }
    sim::SlotCalls::AlarmSide &alarm(bool high) { return sim::slotCallsOf(f.slot(0))->alarm(0, kChannel, high); }
    QString status(bool high) { return c<QLabel>(high ? "labHighAlarmStatus" : "labLowAlarmStatus", kChannel)->text(); }
    QString lamp(bool high)
    {
        return c<QLabel>(high ? "imgHighAlarm" : "imgLowAlarm", kChannel)->property("Picture").toString();
    }
    // The module's alarm calls, made now (the simulator makes them at the first slot call).
    sim::SlotCalls &calls()
    {
        f.slot(0).address = f.unit->address;
        sim::answerVelk(f.slot(0), "$01S0C0RS");
        return *sim::slotCallsOf(f.slot(0));
    }
    SlotUnitFixture f;
};

const QString kBlanks = QStringLiteral("       ");

} // namespace

class TestSlotAiChannels : public QObject {
    Q_OBJECT

private slots:
    // The Load reads every channel's maps, modes and limits into its frame and puts the lamps off.
    void loadFillsAlarmFrames()
    {
        Unit u;
        sim::SlotCalls &calls = u.calls();
        calls.alarm(0, 2, true).limit = 12.5f;
        calls.alarm(0, 2, true).outputSlot = 3;
        calls.alarm(0, 2, true).outputChannel = 11;
        calls.alarm(0, 5, false).mode = 2;
        u.f.h.drive = [&](QDialog &dialog) {
            QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("txtHighAlarmValue_2"))->text(), QStringLiteral("012.50"));
            QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("cmbLowAlarmType_5"))->currentText(), QStringLiteral("Latch"));
            QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("optHighDoMap_5"))->isChecked());   // channel 2's "Enable"
            QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("cmbHighSlot_2"))->currentText(), QStringLiteral("3"));
            QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("cmbHighChannel_2"))->currentText(), QStringLiteral("11"));
            QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("imgLowAlarm_7"))->property("Picture").toString(),
                     QStringLiteral("off2.ico"));
            dialog.close();
        };
        u.f.h.open(0);
        QCOMPARE(u.f.sentCount("$01S0C2RHC"), 1);
        QCOMPARE(u.f.sentCount("$01S0C7RLC"), 1);
        QVERIFY(u.f.h.boxes().isEmpty());
    }

    // The monitor shows the channel's reading in both reading boxes by the data format (no "%"),
    // reads only its channel, and nothing when its box on tab 0 is not ticked; the lamps show
    // the alarm states either way.
    void monitorReadings_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("channelBox");   // outputText of the channel on tab 0
        QTest::addColumn<int>("reads");             // of the channel during three monitor passes
        QTest::newRow("engineering") << 0 << true << "02.500" << "02.500" << 3;
        QTest::newRow("percent, no sign") << 1 << true << "25.000" << "025.00%" << 3;
        QTest::newRow("hexadecimal") << 2 << true << "2000" << "2000" << 3;
        QTest::newRow("format 3") << 3 << true << "" << "" << 0;
        QTest::newRow("not ticked") << 0 << false << "" << kBlanks << 0;
    }
    void monitorReadings()
    {
        QFETCH(int, format);
        QFETCH(bool, ticked);
        QFETCH(QString, reading);
        QFETCH(QString, channelBox);
        QFETCH(int, reads);
        Unit u;
        sim::configState(u.f.slot(0)).configByte = static_cast<uint8_t>(format);
        sim::configState(u.f.slot(0)).typeCode = 0x08;
        sim::analogState(u.f.slot(0)).inputs[kChannel] = 2.5;
        u.calls().alarm(0, kChannel, true).on = true;
        int readsBefore = 0;
        int otherReads = 0;
        u.f.h.atPass(1, [&] {
            if (!ticked)
                u.c<QCheckBox>("Check1", kChannel)->setChecked(false);
        });
        u.f.h.atPass(2, [&] {   // the scan has read the ticked channels once more
            readsBefore = u.f.sentCount("#01S0C2");
            otherReads = u.f.sentCount("#") - readsBefore;
            u.f.h.control<TabRows>(QStringLiteral("SSTab1"))->setCurrentIndex(kChannel + 1);
        });
        u.f.h.atPass(5, [&] {
            QCOMPARE(u.c<QLineEdit>("txtHighValue", kChannel)->text(), reading);
            QCOMPARE(u.c<QLineEdit>("txtLowValue", kChannel)->text(), reading);
            QCOMPARE(u.c<QLineEdit>("outputText", kChannel)->text(), ticked ? channelBox : kBlanks);
            QCOMPARE(u.status(true), QStringLiteral("Alarm: On"));
            QCOMPARE(u.lamp(true), QStringLiteral("on2.ico"));
            QCOMPARE(u.status(false), QStringLiteral("Alarm: Off"));
            QCOMPARE(u.f.sentCount("#01S0C2") - readsBefore, reads);
            QCOMPARE(u.f.sentCount("#") - u.f.sentCount("#01S0C2"), otherReads);
        });
        u.f.h.closeAfterPasses(5);
        u.f.h.open(0);
    }

    // The first monitor pass shows both states; later passes redraw a side only when its state
    // changed (0 to any non-zero value is "On").
    void monitorLamps()
    {
        Unit u;
        u.calls().alarm(0, kChannel, true).on = true;
        QStringList seen;
        u.f.h.atPass(1, [&] {
            u.f.h.control<TabRows>(QStringLiteral("SSTab1"))->setCurrentIndex(kChannel + 1);
        });
        u.f.h.atPass(2, [&] {
            seen << u.status(true) + "/" + u.status(false);
            // A label drawn by hand stays while the module's state does not change.
            u.c<QLabel>("labHighAlarmStatus", kChannel)->setText(QStringLiteral("kept"));
        });
        u.f.h.atPass(3, [&] {
            seen << u.status(true) + "/" + u.status(false);
            u.alarm(false).on = true;
        });
        u.f.h.atPass(4, [&] { seen << u.status(true) + "/" + u.status(false); });
        u.f.h.closeAfterPasses(4);
        u.f.h.open(0);
        QCOMPARE(seen, (QStringList{"Alarm: On/Alarm: Off", "kept/Alarm: Off", "kept/Alarm: On"}));
    }

    // A failed channel read in the monitor: beep, "Error !!!" on tab 0, the report; a failed
    // status read: the report, lamps unchanged.
    void monitorFailures()
    {
        Unit u;
        u.f.h.atPass(1, [&] {
            u.f.refuse("#01S0C2");
            u.f.refuse("$01S0C2RS");
            u.f.h.env.boxes.beeps = 0;
            u.f.h.statusHistory().clear();
            u.f.h.control<TabRows>(QStringLiteral("SSTab1"))->setCurrentIndex(kChannel + 1);
        });
        u.f.h.atPass(3, [&] {
            QCOMPARE(u.c<QLineEdit>("outputText", kChannel)->text(), QStringLiteral("Error !!!"));
            QCOMPARE(u.status(true), QStringLiteral("Alarm: Off"));
        });
        u.f.h.closeAfterPasses(3);
        u.f.h.open(0);
        QCOMPARE(u.f.h.env.boxes.beeps, 2);   // one channel read a pass
        QVERIFY(u.f.h.statusHistory().filter(QStringLiteral("Error in Module: PW73")).size() >= 4);
        QVERIFY(u.f.h.boxes().isEmpty());
    }

    // The frame's buttons on a channel tab reach the module: the high setting's three calls
    // and its OK box, the low clear latch.
    void settingsFromTheTab()
    {
        Unit u;
        sim::SlotCalls &calls = u.calls();
        u.f.h.atPass(1, [&] {
            u.f.h.control<TabRows>(QStringLiteral("SSTab1"))->setCurrentIndex(kChannel + 1);
            u.c<QComboBox>("cmbHighAlarmType", kChannel)->setCurrentIndex(2);
            u.c<QLineEdit>("txtHighAlarmValue", kChannel)->setText(QStringLiteral("12.5"));
            u.c<QRadioButton>("optHighDoMap", 2 * kChannel + 1)->click();
            u.c<QComboBox>("cmbHighSlot", kChannel)->setCurrentIndex(4);
            u.c<QComboBox>("cmbHighChannel", kChannel)->setCurrentIndex(9);
            u.c<QPushButton>("cmbHighSetting", kChannel)->click();
            u.c<QPushButton>("cmdLowClearLatch", kChannel)->click();
        });
        u.f.h.closeAfterPasses(2);
        u.f.h.open(0);
        const sim::SlotCalls::AlarmSide &high = calls.alarm(0, kChannel, true);
        QCOMPARE(high.mode, 2);
        QCOMPARE(high.limit, 12.5f);
        QCOMPARE(high.outputSlot, 4);
        QCOMPARE(high.outputChannel, 9);
        QCOMPARE(calls.alarm(0, kChannel, false).latchClears, 1);
        QCOMPARE(u.f.h.boxes().size(), 1);
        QCOMPARE(u.f.h.boxes()[0].prompt, QStringLiteral("High Alarm Setting OK !!!\r\n"));
    }

    // A PZ-family unit: the output-slot lists are refilled at Load.
    void unitFamily_data()
    {
        QTest::addColumn<QString>("unitModel");
        QTest::addColumn<bool>("pz");
        QTest::newRow("PZ unit") << "PZ8KTavrel" << true;
        QTest::newRow("PY unit") << "PY20" << false;
    }
    void unitFamily()
    {
        QFETCH(QString, unitModel);
        QFETCH(bool, pz);
        Unit u;
        u.f.unit->model = unitModel;
        bool seen = !pz;
        u.f.h.drive = [&](QDialog &dialog) {
            seen = static_cast<frmPW73 &>(dialog).pzUnit();
            QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("cmbLowSlot_7"))->count(), 8);
            dialog.close();
        };
        u.f.h.open(0);
        QCOMPARE(seen, pz);
    }
};

QTEST_MAIN(TestSlotAiChannels)
#include "test_slot_ai_channels.moc"
