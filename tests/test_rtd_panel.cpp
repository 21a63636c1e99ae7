// frmPW61 against a simulated PW61 in slot 0 of a controller unit: the range, format and filter
// lists from the module's configuration, the configuration Setting (command, closing on every
// outcome, refusal without a range), the channel boxes that only prepare the mask, the scan
// (readings, range warnings, failures), the enable read that fails, and the port that cannot be
// opened.
#include "core/globals.h"
#include "panels/slot_analog_input/rtd_panel.h"
#include "sim/sim_analog.h"
#include "sim/inprocess_line.h"
#include "sim/sim_config.h"
#include "support/slot_unit_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// A unit at address 01 with a PW61 in slot 0 (row 0 of the module list), frmPW61 installed.
struct RtdFixture {
    RtdFixture() : f({QStringLiteral("61")}) { InstallRtdPanel(); }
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
