// frmPW61 against a simulated PW61 in slot 0 of a controller unit: the range, format and filter
// lists from the module's configuration, the configuration Setting (command, closing on every
// outcome, refusal without a range), the channel boxes that only prepare the mask, the scan
// (readings, range warnings, failures), the enable read that fails, and the port that cannot be
// opened.
#include "panels/install.h"
#include "core/globals.h"
#include "panels/slot_analog_input/rtd_panel.h"
#include "sim/sim_analog.h"
#include "sim/inprocess_line.h"
#include "sim/sim_config.h"
#include "sim/sim_slot_calls.h"
#include "platform/riz00_slot.h"
#include "support/slot_unit_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// The blocks of the slot calls as the panel filled them: operation, elements 4, 6, 8, 9, 10.
struct CallLog {
    CallLog()
    {
        SetSlotCallObserver([this](std::string_view operation, const DwordBlock &b) {
            calls << QStringLiteral("%1 %2 %3 %4 %5 %6")
                         .arg(QLatin1String(operation.data(), static_cast<qsizetype>(operation.size())))
                         .arg(b[4]).arg(b[6]).arg(b[8]).arg(b[9]).arg(b[10]);
        });
    }
    ~CallLog() { SetSlotCallObserver(nullptr); }
    QStringList calls;
};

// A unit at address 01 with a PW61 in slot 0 (row 0 of the module list), frmPW61 installed.
struct RtdFixture {
    RtdFixture() : f({QStringLiteral("61")}) { InstallPanelsAndTools(); }
    sim::Module &module() { return f.slot(0); }
    sim::AnalogState &analog() { return sim::analogState(module()); }
    sim::ConfigState &config() { return sim::configState(module()); }
    frmPW61 *panel() { return qobject_cast<frmPW61 *>(f.h.panel()); }
    template <class T>
    T *c(const char *name, int index = -1)
    {
        return index < 0 ? f.h.control<T>(QLatin1String(name)) : f.h.control<T>(QLatin1String(name), index);
    }
    QString output(int n) { return c<QLineEdit>("outputText", n)->text(); }
    sim::SlotCalls::AlarmSide &alarm(int channel, bool high)
    {
        if (!sim::slotCallsOf(module()))
            sim::answerVelk(module(), "$01S0C0RS");   // the module's alarms exist from its first slot call
        return sim::slotCallsOf(module())->alarm(0, channel, high);
    }
    SlotUnitFixture f;
};

} // namespace

class TestRtdPanel : public QObject {
    Q_OBJECT

private slots:
    // The module's type code and configuration byte choose the entries of the three lists; the
    // record takes type code, filter and format. Entries 0..3 and 4..7 read alike: 0x24 is entry
    // 4, not entry 0. A code outside the RTD ranges selects no range.
    void listsFromConfiguration_data()
    {
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<int>("configByte");
        QTest::addColumn<int>("rangeIndex");
        QTest::addColumn<QString>("formatText");
        QTest::addColumn<int>("filterIndex");
        QTest::newRow("0x20, 60 Hz, engineering") << 0x20 << 0x00 << 0 << "Engineering Unit" << 0;
        QTest::newRow("0x24, 50 Hz, ohms") << 0x24 << 0x83 << 4 << "Ohms" << 1;
        QTest::newRow("0x29, % of FSR") << 0x29 << 0x01 << 9 << "% of FSR" << 0;
        QTest::newRow("voltage code 0x08") << 0x08 << 0x02 << -1 << "2's complement" << 0;
    }
    void listsFromConfiguration()
    {
        QFETCH(int, typeCode);
        QFETCH(int, configByte);
        QFETCH(int, rangeIndex);
        QFETCH(QString, formatText);
        QFETCH(int, filterIndex);
        RtdFixture r;
        r.config().typeCode = static_cast<uint8_t>(typeCode);
        r.config().configByte = static_cast<uint8_t>(configByte);
        r.f.h.atPass(1, [&] {
            QCOMPARE(r.panel()->windowTitle(), QStringLiteral("Setting Configuration for PW61"));
            QCOMPARE(r.c<QTabWidget>("SSTab1")->count(), 5);
            auto *ranges = r.c<QComboBox>("inputrangeCombo");
            QCOMPARE(ranges->count(), 10);
            QCOMPARE(ranges->currentIndex(), rangeIndex);
            QCOMPARE(ranges->itemText(4), QStringLiteral("-100 to 100"));
            QCOMPARE(r.c<QComboBox>("dataformatCombo")->currentText(), formatText);
            QVERIFY(!r.c<QComboBox>("dataformatCombo")->isEnabled());
            QCOMPARE(r.c<QComboBox>("integrationCombo")->currentIndex(), filterIndex);
        });
        r.f.h.closeAfterPasses(1);
        r.f.h.open(0);
        const ModuleRecord &record = r.f.h.record(0);
        QCOMPARE(int{record.TypeCode}, typeCode);
        QCOMPARE(int{record.Filter}, configByte & 0x80);
        QCOMPARE(int{record.DataFormat}, configByte & 3);
    }

    // The configuration Setting sends range, format and filter in one command at twice the
    // time-out, reports, and closes the window whatever the module answered. The record takes
    // the format of an accepted Setting and keeps its type code and filter.
    void configurationSetting_data()
    {
        QTest::addColumn<int>("range");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("box");
        const QString ok = QStringLiteral("Setting Configuration OK !!!\r\n");
        QTest::newRow("entry 4, 60 Hz") << 4 << 0 << 0 << false << QByteArray("$01S0A2400") << ok;
        QTest::newRow("ohms, 50 Hz") << 1 << 3 << 1 << false << QByteArray("$01S0A2183") << ok;
        QTest::newRow("ohms, 60 Hz") << 9 << 3 << 0 << false << QByteArray("$01S0A2903") << ok;
        QTest::newRow("refused") << 2 << 0 << 1 << true << QByteArray("$01S0A2280")
                                 << QStringLiteral("Setting Configuration error.");
    }
    void configurationSetting()
    {
        QFETCH(int, range);
        QFETCH(int, format);
        QFETCH(int, filter);
        QFETCH(bool, refused);
        QFETCH(QByteArray, command);
        QFETCH(QString, box);
        RtdFixture r;
        if (refused)
            r.f.refuse("$01S0A");
        int passesAfter = -1;
        r.f.h.atPass(1, [&] {
            r.c<QComboBox>("inputrangeCombo")->setCurrentIndex(range);
            r.c<QComboBox>("dataformatCombo")->setCurrentIndex(format);
            r.c<QComboBox>("integrationCombo")->setCurrentIndex(filter);
            r.c<QPushButton>("Command7")->click();
            QVERIFY(!r.panel()->isVisible());
            passesAfter = r.panel()->driver().passes();
        });
        r.f.h.open(0);
        QCOMPARE(r.f.sentCount(command + "\r"), 1);
        QCOMPARE(r.f.h.boxes().size(), 1);
        QCOMPARE(r.f.h.boxes()[0].prompt, box);
        QCOMPARE(r.f.h.boxes()[0].title, QStringLiteral("Setting PW61"));
        const ModuleRecord &record = r.f.h.record(0);
        QCOMPARE(int{record.DataFormat}, refused ? 0 : format);
        QCOMPARE(int{record.TypeCode}, 0x20);
        QCOMPARE(int{record.Filter}, 0);
        if (!refused) {
            QCOMPARE(int{r.config().typeCode}, 0x20 + range);
            QCOMPARE(r.config().configByte & 0x83, format + (filter ? 0x80 : 0));
        }
        QCOMPARE(passesAfter, 1);   // no pass after the window closed
    }

    // A module that does not answer the Setting: the time-out (twice TimeoutMs) goes to the
    // status line and the window closes.
    void configurationSettingTimesOut()
    {
        RtdFixture r;
        int64_t waited = 0;
        r.f.h.atPass(1, [&] {
            r.f.unit->fault = sim::Fault::Silence;
            const int64_t before = r.f.h.env.clock.now;
            r.panel()->Command7_Click();
            waited = r.f.h.env.clock.now - before;
            QVERIFY(!r.panel()->isVisible());
        });
        r.f.h.open(0);
        QVERIFY2(waited >= 2 * TimeoutMs && waited < 3 * TimeoutMs, qPrintable(QString::number(waited)));
        QVERIFY(r.f.h.boxes().isEmpty());
        QVERIFY(r.f.h.env.status.current.startsWith(QStringLiteral("Error in Module: PW61")));
    }

    // A range list without a selection (the module reported another type code) refuses the
    // Setting: a box, nothing sent, the port left as it was and the window open.
    void settingWithoutRangeIsRefused()
    {
        RtdFixture r;
        r.config().typeCode = 0x08;
        r.f.h.atPass(1, [&] {
            r.c<QPushButton>("Command7")->click();
            QVERIFY(r.panel()->isVisible());
        });
        r.f.h.closeAfterPasses(2);
        r.f.h.open(0);
        QCOMPARE(r.f.sentCount("$01S0A"), 0);
        QCOMPARE(r.f.h.boxes().size(), 1);
        QCOMPARE(r.f.h.eventPasses(), 2);
    }

    // The channel boxes only prepare the mask: a tick changes no reading; the frame's Setting
    // writes the mask, reads it back, and the scan follows it from the next pass. Clearing every
    // box and Setting sends "00" and the run label says "Stop !".
    void boxesPrepareTheMask()
    {
        RtdFixture r;
        r.analog().status = 0x03;
        for (int n = 0; n < 4; ++n)
            r.analog().inputs[static_cast<size_t>(n)] = 10.0 + n;
        r.f.h.atPass(1, [&] {
            QCOMPARE(r.output(1), QStringLiteral("11.000"));
            QCOMPARE(r.output(2), QStringLiteral("       "));
            QVERIFY(!r.c<QCheckBox>("Check1", 2)->isChecked());
            r.c<QCheckBox>("Check1", 2)->click();
            r.c<QCheckBox>("Check1", 0)->click();
        });
        r.f.h.atPass(2, [&] {
            QCOMPARE(r.output(0), QStringLiteral("10.000"));
            QCOMPARE(r.output(2), QStringLiteral("       "));
            QCOMPARE(r.f.sentCount("#01S0C2"), 0);
            QCOMPARE(r.f.sentCount("$01S05"), 0);
            r.c<QPushButton>("cmdRangeSetting")->click();
            QCOMPARE(r.f.sentCount("$01S0506\r"), 1);
            QCOMPARE(int{r.analog().status}, 0x06);
        });
        r.f.h.atPass(3, [&] {
            QCOMPARE(r.output(0), QStringLiteral("       "));
            QCOMPARE(r.output(2), QStringLiteral("12.000"));
            QCOMPARE(int{r.f.h.record(0).ChannelMask}, 0x06);
            r.c<QPushButton>("cmdRangeSetting")->click();   // nothing changed since: nothing sent
            QCOMPARE(r.f.sentCount("$01S05"), 1);
            r.c<QPushButton>("CmdClr_All")->click();
            r.c<QPushButton>("cmdRangeSetting")->click();
            QCOMPARE(r.f.sentCount("$01S0500\r"), 1);
        });
        r.f.h.atPass(4, [&] {
            QCOMPARE(r.c<QLabel>("Label6")->text(), QStringLiteral("Stop !"));
            for (int n = 0; n < 4; ++n)
                QCOMPARE(r.output(n), QStringLiteral("       "));
            r.c<QPushButton>("CmdSel_All")->click();
            r.c<QPushButton>("cmdRangeSetting")->click();
            QCOMPARE(r.f.sentCount("$01S050F\r"), 1);
        });
        r.f.h.closeAfterPasses(4);
        r.f.h.open(0);
    }

    // One scan pass per channel state: a reading "00.000"; under or over range the unformatted
    // value and the range warning, no beep; another failure "Error !!!", a beep and the error.
    void scanResults_data()
    {
        QTest::addColumn<int>("level");   // sim::InputLevel, or -1: the read refused
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("beeps");
        QTest::newRow("reading") << int(sim::InputLevel::Normal) << "-12.346" << " " << 0;
        QTest::newRow("over range") << int(sim::InputLevel::Over) << "9999.9"
                                    << "Warning in Module: PW61  Error Code:  20    Exceed Input Range !" << 0;
        QTest::newRow("under range") << int(sim::InputLevel::Under) << "-9999.9"
                                     << "Warning in Module: PW61  Error Code:  19    Under Input Range !" << 0;
        QTest::newRow("refused") << -1 << "Error !!!"
                                 << "Error in Module: PW61        Error Code:  12    ResultStrCheck Error !" << 1;
    }
    void scanResults()
    {
        QFETCH(int, level);
        QFETCH(QString, shown);
        QFETCH(QString, status);
        QFETCH(int, beeps);
        RtdFixture r;
        r.analog().status = 0x04;
        r.analog().inputs[2] = -12.3456;
        if (level >= 0)
            r.analog().levels[2] = static_cast<sim::InputLevel>(level);
        else
            r.f.refuse("#01S0C2");
        r.f.h.atPass(1, [&] {
            QCOMPARE(r.output(2), shown);
            QCOMPARE(r.f.h.env.status.current, status);
            QCOMPARE(r.f.h.env.boxes.beeps, beeps);
            QCOMPARE(r.c<QLabel>("Label6")->text(), QStringLiteral("Running !"));
        });
        r.f.h.closeAfterPasses(1);
        r.f.h.open(0);
        QCOMPARE(r.f.sentCount("#01S0C"), 1);   // only the enabled channel
    }

    // A failed or garbled enable read leaves the boxes, the channels scanned and the record as
    // they were, and says so in the status line.
    void enableReadFailureKeepsMask()
    {
        RtdFixture r;
        r.analog().status = 0x01;
        r.f.h.atPass(1, [&] {
            r.c<QCheckBox>("Check1", 1)->click();
            r.f.refuse("$01S06");
            r.c<QPushButton>("cmdRangeSetting")->click();
            QVERIFY(r.f.h.env.status.current.startsWith(QStringLiteral("Error in Module: PW61")));
            QVERIFY(r.c<QCheckBox>("Check1", 1)->isChecked());   // the user's tick stays
            QCOMPARE(int{r.f.h.record(0).ChannelMask}, 0x01);
        });
        r.f.h.atPass(2, [&] {
            QCOMPARE(r.f.sentCount("#01S0C1"), 0);   // still the mask last read
            QVERIFY(r.output(0) != QStringLiteral("       "));
        });
        r.f.h.closeAfterPasses(2);
        r.f.h.open(0);
        QCOMPARE(r.f.sentCount("$01S0503\r"), 1);
    }

    // The alarm settings with this panel's values: the low one at twice the time-out with
    // element 6 = 1, the high one at one time-out with element 6 = 0; 100 ms after the type and
    // after the limit; a closing beep and no box. The module takes the three settings.
    void alarmSetting_data()
    {
        QTest::addColumn<bool>("high");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("low") << false
                             << QStringList{"SetAlarmMode_PK 400 1 0 2 0", "SetAlarmLimitValue_PK 400 1 0 2 0",
                                            "SetAlarmConnect_PK 400 1 0 3 10"};
        QTest::newRow("high") << true
                              << QStringList{"SetAlarmMode_PK 200 0 1 2 0", "SetAlarmLimitValue_PK 200 0 1 2 0",
                                             "SetAlarmConnect_PK 200 0 1 3 10"};
    }
    void alarmSetting()
    {
        QFETCH(bool, high);
        QFETCH(QStringList, calls);
        RtdFixture r;
        CallLog log;
        const QString side = high ? QStringLiteral("High") : QStringLiteral("Low");
        auto control = [&](const QString &name, int index) {
            return r.f.h.panel()->findChild<QWidget *>(QStringLiteral("%1_%2").arg(name).arg(index));
        };
        int64_t slept = -1;
        int beeps = -1;
        r.f.h.atPass(1, [&] {
            log.calls.clear();
            qobject_cast<QComboBox *>(control(QStringLiteral("cmb%1AlarmType").arg(side), 1))->setCurrentIndex(2);
            qobject_cast<QLineEdit *>(control(QStringLiteral("txt%1AlarmValue").arg(side), 1))->setText(QStringLiteral("12.5"));
            qobject_cast<QRadioButton *>(control(QStringLiteral("opt%1DoMap").arg(side), 3))->click();
            qobject_cast<QComboBox *>(control(QStringLiteral("cmb%1Slot").arg(side), 1))->setCurrentIndex(3);
            qobject_cast<QComboBox *>(control(QStringLiteral("cmb%1Channel").arg(side), 1))->setCurrentIndex(10);
            const int64_t before = r.f.h.env.clock.slept;
            const int beepsBefore = r.f.h.env.boxes.beeps;
            qobject_cast<QPushButton *>(control(high ? QStringLiteral("cmbHighSetting") : QStringLiteral("cmdLowSetting"), 1))->click();
            slept = r.f.h.env.clock.slept - before;
            beeps = r.f.h.env.boxes.beeps - beepsBefore;
        });
        r.f.h.closeAfterPasses(1);
        r.f.h.open(0);
        QCOMPARE(log.calls, calls);
        QCOMPARE(slept, 200);
        QCOMPARE(beeps, 1);
        QVERIFY(r.f.h.boxes().isEmpty());
        const sim::SlotCalls::AlarmSide &a = r.alarm(1, high);
        QCOMPARE(a.mode, 2);
        QCOMPARE(a.limit, 12.5f);
        QCOMPARE(a.outputSlot, 3);
        QCOMPARE(a.outputChannel, 10);
    }

    // The Load reads the alarms with element 6 = 1: modes low then high, limits low then high,
    // each channel in turn, 10 ms after each read; the low section stands above the high one.
    void loadReadsAlarms()
    {
        RtdFixture r;
        r.alarm(2, false).mode = 1;
        r.alarm(2, true).limit = -5.25f;
        CallLog log;
        int64_t sleptAtLoad = -1;
        r.f.h.atPass(1, [&] {
            sleptAtLoad = r.f.h.env.clock.slept;
            QCOMPARE(r.c<QComboBox>("cmbLowAlarmType", 2)->currentText(), QStringLiteral("Momentary"));
            QCOMPARE(r.c<QLineEdit>("txtHighAlarmValue", 2)->text(), QStringLiteral("-005.25"));
            QVERIFY(r.c<QComboBox>("cmbLowAlarmType", 0)->mapTo(r.f.h.panel(), QPoint()).y() <
                    r.c<QComboBox>("cmbHighAlarmType", 0)->mapTo(r.f.h.panel(), QPoint()).y());
        });
        r.f.h.closeAfterPasses(1);
        r.f.h.open(0);
        QStringList expected;
        for (int i = 0; i < 16; ++i)
            expected << QStringLiteral("%1 200 1 %2").arg(i < 8 ? "ReadAlarmMode_PK" : "ReadAlarmLimitValue_PK").arg(i % 8 < 4 ? 0 : 1);
        QStringList reads;
        for (const QString &call : log.calls.filter(QStringLiteral("ReadAlarm")))
            reads << call.section(QLatin1Char(' '), 0, 3);
        QCOMPARE(reads, expected);
        QCOMPARE(sleptAtLoad, 10 + 16 * 10);   // before the name query, after each alarm read
    }

    // A channel tab runs that channel's monitor: its reading in both boxes, lamps and labels
    // following the alarm states (redrawn only on a change), while the general tab's readings
    // stand still. Another channel tab ends it before its own starts; the general tab brings
    // the scan back.
    void monitorOfTheTabOnView()
    {
        RtdFixture r;
        r.analog().inputs[1] = 21.5;
        r.analog().inputs[0] = 3.0;
        auto lamp = [&](const char *name, int n) { return r.c<QLabel>(name, n)->property("Picture").toString(); };
        int channel0Reads = -1;
        r.f.h.atPass(1, [&] {
            r.alarm(1, false).on = true;
            r.c<QTabWidget>("SSTab1")->setCurrentIndex(2);
            QCOMPARE(lamp("imgLowAlarm", 1), QStringLiteral("on2.ico"));
            QCOMPARE(r.c<QLabel>("labLowAlarmStatus", 1)->text(), QStringLiteral("Alarm: On"));
            QCOMPARE(lamp("imgHighAlarm", 1), QStringLiteral("off2.ico"));
            channel0Reads = r.f.sentCount("#01S0C0");
            r.analog().inputs[0] = 7.0;
        });
        r.f.h.atPass(2, [&] {
            QCOMPARE(r.c<QLineEdit>("txtLowValue", 1)->text(), QStringLiteral("21.500"));
            QCOMPARE(r.c<QLineEdit>("txtHighValue", 1)->text(), QStringLiteral("21.500"));
            r.alarm(1, true).on = true;
            r.alarm(1, false).on = false;
        });
        r.f.h.atPass(3, [&] {
            QCOMPARE(r.c<QLabel>("labHighAlarmStatus", 1)->text(), QStringLiteral("Alarm: On"));
            QCOMPARE(r.c<QLabel>("labLowAlarmStatus", 1)->text(), QStringLiteral("Alarm: Off"));
            QCOMPARE(lamp("imgLowAlarm", 1), QStringLiteral("off2.ico"));
            QCOMPARE(r.f.sentCount("#01S0C0"), channel0Reads);   // the general tab stands still
            QCOMPARE(r.output(0), QStringLiteral("03.000"));
            r.c<QTabWidget>("SSTab1")->setCurrentIndex(3);
        });
        int channel1Reads = -1;
        r.f.h.atPass(4, [&] {
            QCOMPARE(r.c<QLineEdit>("txtLowValue", 2)->text(), QStringLiteral("00.000"));
            channel1Reads = r.f.sentCount("#01S0C1");
            r.c<QTabWidget>("SSTab1")->setCurrentIndex(0);
        });
        r.f.h.atPass(5, [&] {
            QCOMPARE(r.output(0), QStringLiteral("07.000"));
            QCOMPARE(r.f.sentCount("#01S0C2"), 2 + 1);   // scan 1, monitor pass 4, scan 5
        });
        r.f.h.closeAfterPasses(5);
        r.f.h.open(0);
        QCOMPARE(r.f.sentCount("$01S0C1RS"), 3);   // tab chosen, passes 2 and 3
        QVERIFY(channel1Reads > 0);
    }

    // The port cannot be reopened for the configuration Setting: the Yes/No box titled with the
    // code; No leaves the window open and nothing is sent.
    void settingPortNotReopened()
    {
        RtdFixture r;
        r.f.h.env.boxes.answers.push_back(BoxAnswer::No);
        r.f.h.atPass(1, [&] {
            sim::unplugPort(r.f.h.bench.port);
            r.c<QPushButton>("Command7")->click();
            QVERIFY(r.panel()->isVisible());
        });
        r.f.h.closeAfterPasses(4);   // the Setting's own event pass between closing and reopening is pass 2
        r.f.h.open(0);
        QCOMPARE(r.f.h.boxes().size(), 1);
        QVERIFY(r.f.h.boxes()[0].title.startsWith(QStringLiteral("Form6 runCmd_Click()-> OPEN_COM Error Code: ")));
        QCOMPARE(r.f.h.boxes()[0].buttons, BoxButtons::YesNo);
        QCOMPARE(r.f.sentCount("$01S0A"), 0);
        QCOMPARE(r.f.h.env.endProgramCalls, 0);
    }

    // The port cannot be opened: the Yes/No box titled with the code; No leaves the window open
    // with nothing read from the module.
    void portNotOpened()
    {
        RtdFixture r;
        sim::unplugPort(r.f.h.bench.port);
        r.f.h.env.boxes.answers.push_back(BoxAnswer::No);
        r.f.h.closeAfterPasses(1);
        r.f.h.open(0);
        QVERIFY(!r.f.h.boxes().isEmpty());
        QVERIFY(r.f.h.boxes()[0].title.startsWith(QStringLiteral("Form6 Form_Load():OPEN_COM Error Code: ")));
        QCOMPARE(r.f.h.boxes()[0].prompt, QStringLiteral("Quit this") + ProgramFileName());
        QCOMPARE(r.f.sentCount("$01S0B"), 0);
        QCOMPARE(r.f.h.env.endProgramCalls, 0);
    }
};

QTEST_MAIN(TestRtdPanel)
#include "test_rtd_panel.moc"
