// frmPW73H against a simulated PW73H in slot 3 of a controller unit: the Load (configuration,
// ranges per channel, enable mask, alarm frames), the range settings from either tab, the
// general Setting's outcome per channel, the channel boxes and the mask write, and the scan's
// readings and lamps on both tabs.
#include "core/globals.h"
#include "panels/slot_analog_input/channel_range_panel.h"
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

constexpr int kSlot = 3;

struct Fixture {
    Fixture()
    {
        InstallChannelRangePanel();
        TimeoutMs = 200;
        sim::configState(module()).channelRanges.fill(0x05);
    }
    sim::Module &module() { return f.slot(kSlot); }
    frmPW73H *panel() { return static_cast<frmPW73H *>(f.h.panel()); }
    QComboBox *combo(const char *name, int n) { return f.h.control<QComboBox>(QString::fromLatin1(name), n); }
    QLineEdit *text(const char *name, int n) { return f.h.control<QLineEdit>(QString::fromLatin1(name), n); }
    QLabel *image(const char *name, int n) { return f.h.control<QLabel>(QString::fromLatin1(name), n); }
    QStringList boxes()
    {
        QStringList list;
        for (const RecordedBox &b : f.h.boxes())
            list << b.title + QLatin1Char('|') + b.prompt;
        return list;
    }
    // Frames sent since `from`, without their terminator.
    QList<QByteArray> sentSince(size_t from)
    {
        QList<QByteArray> list;
        for (size_t i = from; i < f.h.frames().size(); ++i)
            list << f.h.frames()[i].trimmed();
        return list;
    }
    // The alarm states the module reports for a channel (the alarm calls made on first use).
    void setAlarm(int channel, bool high, bool low)
    {
        sim::SlotCalls *calls = sim::slotCallsOf(module());
        QVERIFY(calls);
        calls->alarm(kSlot, channel, true).on = high;
        calls->alarm(kSlot, channel, false).on = low;
    }

    SlotUnitFixture f{{QStringLiteral("FF"), QStringLiteral("FF"), QStringLiteral("FF"), QStringLiteral("3H")}};
};

} // namespace

class TestChannelRangePanel : public QObject {
    Q_OBJECT

private slots:
    // The Load: caption, configuration into the record, each channel's range in both lists (a
    // code outside the five ranges selects nothing), boxes from the mask, all lamps off, the
    // general tab; a found mask counts as changed.
    void load()
    {
        Fixture x;
        sim::configState(x.module()).channelRanges[2] = 0x08;
        sim::configState(x.module()).channelRanges[4] = 0x09;
        sim::configState(x.module()).channelRanges[6] = 0x20;
        sim::configState(x.module()).typeCode = 0x07;
        sim::configState(x.module()).configByte = 0x82;
        sim::analogState(x.module()).status = 0x05;
        x.f.h.atPass(1, [&] {
            QCOMPARE(x.panel()->windowTitle(), QStringLiteral("Setting Configuration for PW73H"));
            QCOMPARE(x.combo("rangeCombo", 2)->currentText(), QStringLiteral("+/- 10 V"));
            QCOMPARE(x.combo("inputrangeCombo", 2)->currentText(), QStringLiteral("+/- 10 V"));
            QCOMPARE(x.combo("rangeCombo", 4)->currentText(), QStringLiteral("+/- 5 V"));
            QCOMPARE(x.combo("rangeCombo", 0)->currentText(), QStringLiteral("+/- 2.5 V"));
            QCOMPARE(x.combo("rangeCombo", 6)->currentIndex(), -1);
            QCOMPARE(x.combo("inputrangeCombo", 6)->currentIndex(), -1);
            QStringList texts;
            for (int k = 0; k < 5; ++k)
                texts << x.combo("rangeCombo", 0)->itemText(k);
            QCOMPARE(texts, (QStringList{"+/- 2.5 V", "+/- 20 mA", "+/- 1.25 V", "+/- 10 V", "+/- 5 V"}));
            for (int n = 0; n < 8; ++n) {
                QCOMPARE(x.f.h.control<QCheckBox>(QStringLiteral("Check1"), n)->isChecked(), n == 0 || n == 2);
                for (const char *lamp : {"imageHigh", "imageLow", "imgHighAlarm", "imgLowAlarm"})
                    QCOMPARE(x.image(lamp, n)->property("Picture").toString(), QStringLiteral("off2.ico"));
            }
            QCOMPARE(x.f.h.control<TabRows>(QStringLiteral("SSTab1"))->currentIndex(), 0);
            QCOMPARE(x.f.h.control<TabRows>(QStringLiteral("SSTab1"))->count(), 9);
            QVERIFY(x.panel()->enableChanged());
        });
        x.f.h.closeAfterPasses(1);
        x.f.h.open(0);
        const ModuleRecord &record = x.f.h.record(0);
        QCOMPARE(record.TypeCode, uint8_t(0x07));
        QCOMPARE(record.Filter, uint8_t(0x80));
        QCOMPARE(record.DataFormat, uint8_t(0x02));
        QCOMPARE(record.ChannelMask, int16_t(0x05));
        QCOMPARE(x.f.sentCount("$01S3C6B"), 1);
        QCOMPARE(x.f.sentCount("$01S36"), 2);
        QCOMPARE(x.f.sentCount("$01S3C0RLC"), 1);
        QCOMPARE(x.f.sentCount("$01S35"), 0);   // the mask is written only by the general Setting
        QCOMPARE(x.boxes(), QStringList());
    }

    // Replies the Load refuses: each reported as its step says, nothing taken from them.
    void loadRefusals_data()
    {
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("ticked");   // channel 0's box after the Load
        QTest::newRow("configuration") << QByteArray("$01S3B") << QStringList{AppTitle() + "|error"} << true;
        QTest::newRow("channel enable") << QByteArray("$01S36") << QStringList{AppTitle() + "|Error !!!"} << false;
        QTest::newRow("low map of channel 0") << QByteArray("$01S3C0RLC")
                                              << QStringList{"Send_receive_Cmd()|Error code:-1"} << true;
        QTest::newRow("range of channel 1") << QByteArray("$01S3C1B") << QStringList{} << true;
    }
    void loadRefusals()
    {
        QFETCH(QByteArray, refused);
        QFETCH(QStringList, boxes);
        QFETCH(bool, ticked);
        Fixture x;
        x.f.h.record(0).TypeCode = 0x33;
        x.f.h.record(0).ChannelMask = 0x42;
        x.f.refuse(refused);
        x.f.h.atPass(1, [&] {
            QCOMPARE(x.boxes(), boxes);
            QCOMPARE(x.f.h.control<QCheckBox>(QStringLiteral("Check1"), 0)->isChecked(), ticked);
            QCOMPARE(x.panel()->channelEnabled(0), ticked);
            if (refused == "$01S3C1B")
                QCOMPARE(x.combo("rangeCombo", 1)->currentIndex(), -1);
            else
                QCOMPARE(x.combo("rangeCombo", 1)->currentText(), QStringLiteral("+/- 2.5 V"));
            QVERIFY(x.f.h.control<QRadioButton>(QStringLiteral("optLowDoMap"), 0)->isChecked());
        });
        x.f.h.closeAfterPasses(1);
        x.f.h.open(0);
        QCOMPARE(x.f.h.record(0).TypeCode, uint8_t(refused == "$01S3B" ? 0x33 : 0x08));
        QCOMPARE(x.f.h.record(0).ChannelMask, int16_t(refused == "$01S36" ? 0x42 : 0xFF));
    }

    // A channel tab's Setting answered with anything but "!" reports it and re-reads nothing.
    void channelSettingRefused()
    {
        Fixture x;
        x.f.h.atPass(1, [&] {
            x.f.refuse("$01S3C2A");
            const size_t before = x.f.h.frames().size();
            x.panel()->Command8_Click(2);
            QCOMPARE(x.boxes(), QStringList{"Set Input Range !|Error code: 0"});
            QCOMPARE(x.f.h.frames().size(), before + 1);
        });
        x.f.h.closeAfterPasses(1);
        x.f.h.open(0);
    }

    // "+/- 5 V" chosen in either list sends the channel's range 0x09 from the matching Setting,
    // reports success its own way and re-reads every range; a list without a choice is refused.
    void rangeSetting_data()
    {
        QTest::addColumn<bool>("general");
        QTest::addColumn<QString>("okBox");
        QTest::newRow("channel tab") << false << "Setting PW73|Setting Configuration OK !!!\r\n";
        QTest::newRow("general tab") << true << "Setting PW73H|Setting OK!!";
    }
    void rangeSetting()
    {
        QFETCH(bool, general);
        QFETCH(QString, okBox);
        Fixture x;
        sim::configState(x.module()).channelRanges[2] = 0x08;
        sim::configState(x.module()).channelRanges[6] = 0x20;   // no entry: nothing selected
        size_t from = 0;
        x.f.h.atPass(1, [&] {
            from = x.f.h.frames().size();
            QComboBox *list = x.combo(general ? "rangeCombo" : "inputrangeCombo", 2);
            list->setCurrentIndex(4);
            if (general)
                x.panel()->rangeCombo_Click(2);
            general ? x.panel()->cmdRangeSetting_Click() : x.panel()->Command8_Click(2);
            QCOMPARE(x.boxes(), QStringList{okBox});
            QCOMPARE(x.combo("rangeCombo", 2)->currentText(), QStringLiteral("+/- 5 V"));
            QCOMPARE(x.combo("inputrangeCombo", 2)->currentText(), QStringLiteral("+/- 5 V"));
            QVERIFY(!x.panel()->rangeChanged(2));

            // Channel 6 shows no range: its Setting is refused and sends nothing.
            x.f.h.boxes().clear();
            const size_t before = x.f.h.frames().size();
            if (general)
                x.panel()->rangeCombo_Click(6);
            general ? x.panel()->cmdRangeSetting_Click() : x.panel()->Command8_Click(6);
            QCOMPARE(x.f.h.frames().size(), before);
            QCOMPARE(x.f.h.boxes().size(), 1);
        });
        x.f.h.closeAfterPasses(1);
        x.f.h.open(0);
        const QList<QByteArray> sent = x.sentSince(from);
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent[0], QByteArray("$01S3C2A09FF"));
        QCOMPARE(sim::configState(x.module()).channelRanges[2], uint8_t(0x09));
        for (int j = 0; j < 8; ++j)
            QVERIFY(sent.contains("$01S3C" + QByteArray::number(j) + "B"));
    }

    // The general Setting sends every changed range 30 ms apart and reports all of them: the OK
    // box only when each one succeeded, else one box with the first failing code naming the
    // failed channels, whose change stays for the next Setting.
    void generalOutcome_data()
    {
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("keep1");
        QTest::addColumn<bool>("keep5");
        QTest::newRow("both done") << QByteArray() << "Setting PW73H|Setting OK!!" << false << false;
        QTest::newRow("first fails") << QByteArray("$01S3C1A") << "Send_receive_Cmd()|Error code:-1\r\nChannel: 1" << true << false;
        QTest::newRow("second fails") << QByteArray("$01S3C5A") << "Send_receive_Cmd()|Error code:-1\r\nChannel: 5" << false << true;
    }
    void generalOutcome()
    {
        QFETCH(QByteArray, refused);
        QFETCH(QString, box);
        QFETCH(bool, keep1);
        QFETCH(bool, keep5);
        Fixture x;
        if (!refused.isEmpty())
            x.f.refuse(refused);
        int64_t slept = 0;
        x.f.h.atPass(1, [&] {
            for (int n : {1, 5}) {
                x.combo("rangeCombo", n)->setCurrentIndex(3);
                x.panel()->rangeCombo_Click(n);
            }
            const int64_t before = x.f.h.env.clock.slept;
            x.panel()->cmdRangeSetting_Click();
            slept = x.f.h.env.clock.slept - before;
            QCOMPARE(x.boxes(), QStringList{box});
            QCOMPARE(x.panel()->rangeChanged(1), keep1);
            QCOMPARE(x.panel()->rangeChanged(5), keep5);
        });
        x.f.h.closeAfterPasses(1);
        x.f.h.open(0);
        QVERIFY(slept >= 60);
        QCOMPARE(x.f.sentCount("$01S3C1A08FF"), 1);
        QCOMPARE(x.f.sentCount("$01S3C5A08FF"), 1);
    }

    // "Clr All" stops the readings at once: "Stopping !", blanks, no value read and nothing sent
    // until the general Setting writes "00"; a refused write keeps the change and says so.
    void clearAll()
    {
        Fixture x;
        int scanned = 0;
        x.f.h.atPass(2, [&] {
            QVERIFY(!x.text("outputText", 0)->text().trimmed().isEmpty());
            QTest::mouseClick(x.f.h.control<QPushButton>(QStringLiteral("cmdClr_All")), Qt::LeftButton);
            scanned = x.f.sentCount("#01S3C");
        });
        x.f.h.atPass(40, [&] {
            QCOMPARE(x.f.sentCount("#01S3C"), scanned);
            QCOMPARE(x.f.sentCount("$01S35"), 0);
            QCOMPARE(x.f.h.control<QLabel>(QStringLiteral("lbRUN"))->text(), QStringLiteral("Stopping !"));
            QCOMPARE(x.text("outputText", 3)->text(), QStringLiteral("       "));
            QCOMPARE(x.text("txtHighValue", 3)->text(), QStringLiteral("       "));
            x.f.refuse("$01S35");
            x.panel()->cmdRangeSetting_Click();
            QCOMPARE(x.boxes().last(), QStringLiteral("Set channel status|Error code:-1"));
            QVERIFY(x.panel()->enableChanged());
            x.f.clearRefusals();
            x.panel()->cmdRangeSetting_Click();
            QVERIFY(!x.panel()->enableChanged());
        });
        x.f.h.closeAfterPasses(40);
        x.f.h.open(0);
        QCOMPARE(x.f.sentCount("$01S3500"), 2);
        QCOMPARE(sim::analogState(x.module()).status, uint8_t(0x00));
        QCOMPARE(x.f.h.record(0).ChannelMask, int16_t(0));
        QVERIFY(x.f.h.env.clock.slept >= 500);   // the idle passes waited
    }

    // The scan shows each enabled channel's value on both tabs and its alarm states on both lamp
    // pairs in the same pass, only on a change; a failed status read keeps the lamps.
    void scanLamps()
    {
        Fixture x;
        sim::analogState(x.module()).status = 0x03;
        x.f.h.atPass(2, [&] {
            x.setAlarm(1, true, false);
            x.setAlarm(0, false, true);
        });
        x.f.h.atPass(3, [&] {
            QCOMPARE(x.image("imageHigh", 1)->property("Picture").toString(), QStringLiteral("on2.ico"));
            QCOMPARE(x.image("imgHighAlarm", 1)->property("Picture").toString(), QStringLiteral("on2.ico"));
            QCOMPARE(x.f.h.control<QLabel>(QStringLiteral("labHighAlarmStatus"), 1)->text(), QStringLiteral("Alarm: On"));
            QCOMPARE(x.image("imageLow", 1)->property("Picture").toString(), QStringLiteral("off2.ico"));
            QCOMPARE(x.image("imageLow", 0)->property("Picture").toString(), QStringLiteral("on2.ico"));
            QCOMPARE(x.image("imgLowAlarm", 0)->property("Picture").toString(), QStringLiteral("on2.ico"));
            QCOMPARE(x.text("txtLowValue", 1)->text(), x.text("outputText", 1)->text());
            QCOMPARE(x.text("txtHighValue", 2)->text(), QStringLiteral("       "));
            // A status read that fails keeps the lamps.
            x.f.refuse("$01S3C1RS");
            x.setAlarm(1, false, false);
        });
        x.f.h.atPass(4, [&] {
            QCOMPARE(x.image("imageHigh", 1)->property("Picture").toString(), QStringLiteral("on2.ico"));
            QVERIFY(x.f.h.statusHistory().last().startsWith(QStringLiteral("Error in Module: PW73H")));
            x.f.clearRefusals();
            x.image("imageHigh", 0)->setPixmap(QPixmap());   // a redraw would bring a picture back
        });
        x.f.h.atPass(5, [&] {
            QCOMPARE(x.image("imageHigh", 1)->property("Picture").toString(), QStringLiteral("off2.ico"));
            QVERIFY(x.image("imageHigh", 0)->pixmap().isNull());
        });
        x.f.h.closeAfterPasses(5);
        x.f.h.open(0);
        QCOMPARE(x.f.sentCount("#01S3C2"), 0);   // not enabled: not read
    }

    // An alarm setting from a channel tab reaches the module and reports with one box.
    void alarmSetting()
    {
        Fixture x;
        x.f.h.atPass(1, [&] {
            AlarmFrame &frame = x.panel()->alarmFrame(4);
            frame.low_.type->setCurrentIndex(1);
            frame.low_.limit->setText(QStringLiteral("-2.5"));
            QTest::mouseClick(frame.low_.setting, Qt::LeftButton);
            QCOMPARE(x.boxes(), QStringList{AppTitle() + QStringLiteral("|Set Low Alarm OK!")});
        });
        x.f.h.closeAfterPasses(1);
        x.f.h.open(0);
        const sim::SlotCalls::AlarmSide &low = sim::slotCallsOf(x.module())->alarm(kSlot, 4, false);
        QCOMPARE(low.mode, 1);
        QCOMPARE(low.limit, -2.5f);
        QCOMPARE(low.outputSlot, -1);
    }
};

QTEST_MAIN(TestChannelRangePanel)
#include "test_channel_range_panel.moc"
