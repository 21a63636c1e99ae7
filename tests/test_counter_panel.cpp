// The 2-counter panel against simulated counter modules: load, the read loop and its output
// display, the alarm, count, filter, gate, signal and LED settings, the configuration setting by
// VELK and Modbus RTU, controller mode, and the reads and settings the module refuses.
#include "core/globals.h"
#include "panels/analog_output_counter/counter_panel.h"
#include "panels/install.h"
#include "panels/kit/typed_number.h"
#include "platform/paint_gate.h"
#include "platform/seams.h"
#include "sim/sim_config.h"
#include "sim/sim_counter_module.h"
#include "support/panel_harness.h"
#include "support/up_down_mouse.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

// VELK commands (without CR) the simulated modules refuse, for the failure paths.
std::set<QByteArray> &refusedCommands()
{
    // Shared by the registered handler and the tests; Bench clears it when built and when
    // destroyed, so a refusal set in one test never reaches the next.
    static std::set<QByteArray> refused;
    return refused;
}

// Runs as each VELK command reaches the simulated modules, before it is answered.
std::function<void(const QByteArray &)> &onCommand()
{
    // Empty unless a test sets it; selectorShownBeforeItsBox sets it just before its click and
    // resets it right after.
    static std::function<void(const QByteArray &)> hook;
    return hook;
}

// The trailing call runs the lambda once at static initialisation, registering the handler before
// any test opens a panel.
SIM_REGISTER
{
    sim::registerVelkHandler(
        [](sim::Module &, const QByteArray &command) -> std::optional<QByteArray> {
            // The hook sees every command before it is answered, refused ones included, so a test
            // can grab the screen at the moment the module is asked.
            if (onCommand())
                onCommand()(command);
            // std::nullopt lets the simulator answer normally.
            if (!refusedCommands().count(command))
                return std::nullopt;
            // A refused command gets "?" plus its two address characters, e.g. "#010" is answered
            // "?01".
            return "?" + command.mid(1, 2);
        },
        0);
    return true;
}();

// One panel on one simulated counter module at address 01.
struct Bench {
    // foundBy tells how the module was found: the tests pass 1 for Modbus RTU and 0 for VELK;
    // model lets the same bench serve QL96, DX96 and PV027.
    explicit Bench(int16_t foundBy = 0, const QString &model = QStringLiteral("QL96"))
        : module(h.addModule(0x01, model, 9600, false, foundBy)), counter(sim::counterModule(module))
    {
        refusedCommands().clear();
        // Installed per bench so every test opens its panel through the same installed panels and
        // tools.
        InstallPanelsAndTools();
    }
    ~Bench() { refusedCommands().clear(); }

    // Opens the panel; `act` runs inside event pass 1 (after one read pass), then the panel
    // closes after `passes` passes.
    void run(const std::function<void(frmQL96 &)> &act, int passes = 2)
    {
        // The action runs after the first read pass; mark is taken there, so sentSinceMark holds
        // only the frames the action and later passes cause.
        h.atPass(1, [&] {
            mark = h.frames().size();
            act(panel());
        });
        // The harness closes the panel after the given number of passes, and open returns only
        // then, so checks placed after run see the final state.
        h.closeAfterPasses(passes);
        h.open(0);
    }
    frmQL96 &panel() { return *qobject_cast<frmQL96 *>(h.panel()); }
    template <class T>
    T *c(const QString &name) { return h.control<T>(name); }
    template <class T>
    T *c(const QString &name, int index) { return h.control<T>(name, index); }
    // VELK frames sent since `mark`, without their CR, read passes left out.
    QStringList sentSinceMark()
    {
        QStringList out;
        // Starts at mark; frames sent during load and the first pass are skipped.
        for (size_t i = mark; i < h.frames().size(); ++i) {
            QString f = QString::fromLatin1(h.frames()[i]).trimmed();
            // Drops frames starting with '#' and the "@01DI" output read, which every read pass
            // sends: "#010" is left out while "$01B3" is kept.
            if (!f.startsWith(QLatin1Char('#')) && f != QLatin1String("@01DI"))
                out << f;
        }
        return out;
    }
    QStringList prompts()
    {
        QStringList out;
        for (const RecordedBox &b : h.boxes())
            out << b.prompt;
        return out;
    }
    // QTest::mouseClick presses at the widget's centre, as a user's click would.
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }

    PanelHarness h;
    sim::Module &module;
    sim::CounterModule &counter;
    // Index into h.frames(); tests move it forward to leave out frames they have already checked.
    size_t mark = 0;
};

// The icon file name the panel stores in the "picture" property, e.g. "ON2.ICO" or "off2.ico".
QString picture(QWidget *w) { return w->property("picture").toString(); }

// What an output picture says to assistive tools: it shows a state, and whether it is on.
bool readsOn(QWidget *w)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    // A widget with no accessible interface counts as not on.
    return a && a->state().checkable && a->state().checked;
}
bool readsAState(QWidget *w)
{
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    // Checkable means the widget presents an on/off state to assistive tools, whatever its label
    // says.
    return a && a->state().checkable;
}

} // namespace

// Each private slot is one Qt test; a slot with a _data partner runs once per row, each on a fresh
// Bench.
class TestCounterPanel : public QObject {
    Q_OBJECT

private slots:
    // Load fills every tab from the module; a pass reads both counters and the outputs.
    void loadAndReadPass()
    {
        Bench b;
        // Reference into the simulator's state: values set here before run are what the panel
        // loads.
        sim::CounterModule::State &s = b.counter.state();
        // The third argument sets the overflow flag; 0xFFFFFFFF shows unsigned, as 4294967295 with
        // ten digits.
        b.counter.setCount(0, 0xFFFFFFFFu, true);   // the word -1, overflowed
        b.counter.setCount(1, 1234);
        b.counter.setAlarmState(0, 2);               // counter 1's alarm enabled
        s.limits = {4000000000u, 7};
        s.maximum = {0xFFFFFFFFu, 100};
        s.preset = {5, 0};
        s.counting = {true, false};
        s.signalModes = 2;
        s.ledMode = 2;
        s.gateMode = 1;
        s.widthsUs = {17, 99999};
        s.triggerTenths = {3, 50};
        b.run([&](frmQL96 &p) {
            QCOMPARE(p.windowTitle(), QStringLiteral("Setting Configuration for QL96"));
            // The count is shown unsigned, not as -1.
            QCOMPARE(b.c<NumericLedDisplay>("NumLED1", 0)->value(), 4294967295.0);
            QCOMPARE(b.c<NumericLedDisplay>("NumLED1", 0)->digitCount(), 10);
            QCOMPARE(b.c<NumericLedDisplay>("NumLED1", 1)->value(), 1234.0);
            // Counter 1 has no overflow: counter 0's warning is gone by the end of the pass.
            QVERIFY2(b.h.env.status.history.contains(QStringLiteral("Warning in Module: QL96 CH:0 Overflow  Error Code:  0")),
                     qPrintable(b.h.env.status.history.join(QLatin1Char('|'))));
            QCOMPARE(b.h.env.status.current, QString());
            QCOMPARE(b.c<QLabel>("lbDOStatus", 1)->text(), QStringLiteral("Ch 1 Hi-Alarm OFF"));
            QCOMPARE(picture(b.c<QLabel>("imgOutAlarm", 1)), QStringLiteral("NO2.ICO"));
            QCOMPARE(b.c<QLabel>("lbDOStatus", 0)->text(), QStringLiteral("DO 0 OFF"));
            QCOMPARE(picture(b.c<QLabel>("imgOutAlarm", 0)), QStringLiteral("off2.ico"));
            QCOMPARE(b.c<QComboBox>("cboCFMode")->currentIndex(), 0);
            QCOMPARE(b.c<QComboBox>("cboFreqGateTime")->currentIndex(), 0);
            QCOMPARE(b.c<QComboBox>("cboBaudrate")->currentText(), QStringLiteral("9600"));
            QVERIFY(b.c<SelectorSwitch>("selGateMode")->isEnabled());
            QCOMPARE(b.c<SelectorSwitch>("selGateMode")->position(), 1);
            QVERIFY(b.c<ToggleSwitch>("tglStatus", 0)->value());
            QVERIFY(!b.c<ToggleSwitch>("tglStatus", 1)->value());
            QCOMPARE(b.c<QLineEdit>("txtLimit", 0)->text(), QStringLiteral("4000000000"));
            QCOMPARE(b.c<QLineEdit>("txtMax", 0)->text(), QStringLiteral("4294967295"));
            QCOMPARE(b.c<QLineEdit>("txtPreset", 0)->text(), QStringLiteral("5"));
            QCOMPARE(b.c<QComboBox>("cboAlarmStatus", 0)->currentIndex(), 0);
            QCOMPARE(b.c<QComboBox>("cboAlarmStatus", 1)->currentIndex(), 1);
            // Widths in microseconds are shown as stored, 17 and 99999.
            QCOMPARE(b.c<QLineEdit>("txtLowLevelMin")->text(), QStringLiteral("17"));
            QCOMPARE(b.c<QLineEdit>("txtHighLevelMin")->text(), QStringLiteral("99999"));
            // Trigger levels are stored in tenths of a volt: 3 becomes "0.3" and 50 becomes "5.0".
            QCOMPARE(b.c<QLineEdit>("txtLLevel")->text(), QStringLiteral("0.3"));
            QCOMPARE(b.c<QLineEdit>("txtHLevel")->text(), QStringLiteral("5.0"));
            // The high-level knob follows the high-level box, so 50 tenths puts it at 5.0.
            QCOMPARE(b.c<Knob>("HMeter")->value(), 5.0f);
            // Signal word 2: counter 0 TTL (on), counter 1 photo (off); a click sends 3.
            QVERIFY(b.c<ToggleSwitch>("tglSignal", 0)->value());
            QVERIFY(!b.c<ToggleSwitch>("tglSignal", 1)->value());
            // Filter off: "Disable", level frames and buttons disabled.
            QVERIFY(b.c<QRadioButton>("optFilter", 0)->isChecked());
            QVERIFY(!b.c<QGroupBox>("fmeHighLevelFilter")->isEnabled());
            QVERIFY(!b.c<QPushButton>("cmdResetFilter")->isEnabled());
            // LED mode 2 by VELK: three positions, "External Input", the value box enabled.
            QCOMPARE(b.c<SelectorSwitch>("selLED")->positionCount(), 3);
            QCOMPARE(b.c<SelectorSwitch>("selLED")->position(), 2);
            QCOMPARE(b.c<QLabel>("selLEDCaption")->text(), QStringLiteral("External Input"));
            QVERIFY(b.c<QLineEdit>("txtLEDValue")->isEnabled());
            QVERIFY(b.h.boxes().isEmpty());

            // A click on counter 0's signal toggle sends "$01B3"; a click on "Enable" sends
            // "$0141" and the filter status is read back with "$014".
            Bench::click(b.c<ToggleSwitch>("tglSignal", 0));
            b.c<QRadioButton>("optFilter", 1)->click();
            QVERIFY(b.c<QGroupBox>("fmeHighLevelFilter")->isEnabled());
        });
        // Only the first three frames are compared, since later read passes may follow them.
        QCOMPARE(b.sentSinceMark().mid(0, 3), (QStringList{"$01B3", "$0141", "$014"}));
        QCOMPARE(int(s.signalModes), 3);
        QVERIFY(s.filter);
        // The signal click raises no box; only the filter setting reports success.
        QCOMPARE(b.prompts(), QStringList{"Set Module Filter Status ok!"});
    }

    // The output display by alarm mode, alarm state and output states.
    void outputDisplay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("out0");
        QTest::addColumn<bool>("out1");
        QTest::addColumn<QString>("label0");
        QTest::addColumn<QString>("picture0");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("picture1");
        // In mode 0 the state selects the counters whose alarm is enabled: 1 counter 0, 2 counter
        // 1, 3 both; an output whose alarm is enabled is labelled "Ch n Hi-Alarm" with the NO2.ICO
        // picture when off, and an output is labelled "DO(n):" while neither alarm is enabled and
        // "DO n" beside an alarm.
        QTest::newRow("mode 0, plain outputs") << 0 << 0 << true << false << "DO(0): ON" << "ON2.ICO" << "DO(1): OFF" << "off2.ico";
        QTest::newRow("mode 0, counter 0 alarm") << 0 << 1 << false << true << "Ch 0 Hi-Alarm OFF" << "NO2.ICO" << "DO 1 ON" << "ON2.ICO";
        QTest::newRow("mode 0, both alarms") << 0 << 3 << true << false << "Ch 0 Hi-Alarm ON" << "ON2.ICO" << "Ch 1 Hi-Alarm OFF" << "NO2.ICO";
        // In mode 1, state 0 shows both outputs as plain DO outputs; state 2 labels output 0 as
        // the high alarm and output 1 as the high-high alarm, both of counter 0.
        QTest::newRow("mode 1, disabled") << 1 << 0 << false << false << "DO(0): OFF" << "off2.ico" << "DO(1): OFF" << "off2.ico";
        QTest::newRow("mode 1, latch") << 1 << 2 << true << false << "Ch 0 Hi-Alarm ON" << "ON2.ICO" << "Ch 0 Hi-Hi-Alarm OFF" << "NO2.ICO";
    }
    void outputDisplay()
    {
        QFETCH(int, mode);
        QFETCH(int, state);
        QFETCH(bool, out0);
        QFETCH(bool, out1);
        QFETCH(QString, label0);
        QFETCH(QString, picture0);
        QFETCH(QString, label1);
        QFETCH(QString, picture1);
        Bench b;
        // The mode is narrowed to the byte setAlarmState takes; the alarm state goes with it.
        b.counter.setAlarmState(static_cast<uint8_t>(mode), state);
        b.counter.setOutputs(out0, out1);
        b.run([&](frmQL96 &) {
            QCOMPARE(b.c<QLabel>("lbDOStatus", 0)->text(), label0);
            QCOMPARE(picture(b.c<QLabel>("imgOutAlarm", 0)), picture0);
            QCOMPARE(b.c<QLabel>("lbDOStatus", 1)->text(), label1);
            QCOMPARE(picture(b.c<QLabel>("imgOutAlarm", 1)), picture1);
            // Each picture says its output's state, as its label does.
            QVERIFY(readsAState(b.c<QWidget>("imgOutAlarm", 0)) && readsAState(b.c<QWidget>("imgOutAlarm", 1)));
            // The accessible state follows the output itself, not the label text, so "Ch 1
            // Hi-Alarm OFF" with NO2.ICO still reads off.
            QCOMPARE(readsOn(b.c<QWidget>("imgOutAlarm", 0)), out0);
            QCOMPARE(readsOn(b.c<QWidget>("imgOutAlarm", 1)), out1);
        });
    }

    // An output picture reads on exactly while the panel's read says its output is on, from pass
    // to pass as the module's outputs change; a read that fails leaves it, its label and its
    // picture as they were.
    void outputPicturesFollowTheRead()
    {
        Bench b;
        // Pass 1 sees these outputs; the change made in pass 1 is only seen after pass 2's read.
        b.counter.setOutputs(true, false);
        QWidget *out0 = nullptr, *out1 = nullptr;
        b.h.atPass(1, [&] {
            out0 = b.c<QWidget>("imgOutAlarm", 0);
            out1 = b.c<QWidget>("imgOutAlarm", 1);
            QVERIFY(readsOn(out0));
            QVERIFY(!readsOn(out1));
            b.counter.setOutputs(false, true);
        });
        b.h.atPass(2, [&] {
            QVERIFY(!readsOn(out0));
            QVERIFY(readsOn(out1));
            // Refusing the output read makes pass 3's read fail, so the outputs set here must not
            // appear.
            refusedCommands().insert("@01DI");
            b.counter.setOutputs(true, false);
        });
        b.h.atPass(3, [&] {
            // Label, picture and accessible state keep pass 2's values: output 0 off, output 1 on.
            QCOMPARE(b.c<QLabel>("lbDOStatus", 0)->text(), QStringLiteral("DO(0): OFF"));
            QCOMPARE(picture(out1), QStringLiteral("ON2.ICO"));
            QVERIFY(!readsOn(out0));
            QVERIFY(readsOn(out1));
            // With the refusal lifted, pass 4 reads output 0 on and output 1 off.
            refusedCommands().clear();
        });
        b.h.atPass(4, [&] {
            QVERIFY(readsOn(out0));
            QVERIFY(!readsOn(out1));
        });
        b.h.closeAfterPasses(4);
        b.h.open(0);
    }

    // Each output's lamp stands beside its own label's text, nearer it than the other output's,
    // whatever texts the alarm mode and the outputs give, on tab "4: Alarm/DO Setting" as the user
    // opens it.
    void outputLampsBesideTheirLabels_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("out0");
        QTest::addColumn<bool>("out1");
        // Three models times three output cases give nine rows.
        for (const char *model : {"QL96", "DX96", "PV027"}) {
            QTest::addRow("%s plain outputs off", model) << QString::fromLatin1(model) << 0 << 0 << false << false;
            QTest::addRow("%s plain output 0, counter 1 alarm", model) << QString::fromLatin1(model) << 0 << 2 << true << false;
            QTest::addRow("%s high and high-high alarms", model) << QString::fromLatin1(model) << 1 << 2 << false << true;
        }
    }
    void outputLampsBesideTheirLabels()
    {
        QFETCH(QString, model);
        QFETCH(int, mode);
        QFETCH(int, state);
        QFETCH(bool, out0);
        QFETCH(bool, out1);
        Bench b(0, model);
        b.counter.setAlarmState(static_cast<uint8_t>(mode), state);
        b.counter.setOutputs(out0, out1);
        b.run([&](frmQL96 &) {
            auto *tabs = b.c<QTabWidget>(QStringLiteral("SSTab1"));
            QCOMPARE(tabs->tabText(3), QStringLiteral("4: Alarm/DO Setting"));
            // Tab index 3 is brought to front as a user would, then pending layout requests are
            // flushed so the geometry measured below is final.
            tabs->setCurrentIndex(3);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            auto *frame = b.c<QGroupBox>(QStringLiteral("Frame10"));
            QRect text[2], lamp[2];
            for (int k = 0; k < 2; ++k) {
                const QLabel *label = b.c<QLabel>(QStringLiteral("lbDOStatus"), k);
                QVERIFY(label->text().startsWith(QLatin1String("DO")) || label->text().startsWith(QLatin1String("Ch ")));
                // The rectangle of the label's text, not of the whole label, which may be far
                // wider; both texts and both lamps are mapped into Frame10's coordinates so they
                // can be compared.
                text[k] = label->style()
                              ->itemTextRect(label->fontMetrics(), label->contentsRect(), int(label->alignment()), true, label->text())
                              .translated(label->mapTo(frame, QPoint()));
                const QWidget *picture = b.c<QWidget>(QStringLiteral("imgOutAlarm"), k);
                lamp[k] = QRect(picture->mapTo(frame, QPoint()), picture->size());
            }
            // Gap between two rectangles, zero along any axis where they overlap: a lamp whose
            // right edge is at 40 beside text starting at 50 and overlapping it vertically gives
            // dx 10, dy 0, distance 10.
            const auto distance = [](const QRect &a, const QRect &c) {
                const int dx = std::max({0, a.left() - c.right(), c.left() - a.right()});
                const int dy = std::max({0, a.top() - c.bottom(), c.top() - a.bottom()});
                return std::hypot(dx, dy);
            };
            for (int k = 0; k < 2; ++k) {
                // The lamp must be strictly nearer its own label's text than the other label's.
                const double own = distance(lamp[k], text[k]);
                const double other = distance(lamp[k], text[1 - k]);
                QVERIFY2(own < other, qPrintable(QStringLiteral("lamp %1: %2 px from its text, %3 px from the other's")
                                                     .arg(k).arg(own).arg(other)));
            }
        });
    }

    // A picture file is found whatever its letter case; without one a drawn picture shows.
    void outputPictureFiles()
    {
        Bench b;
        // A 5x7 PNG saved as lower-case "on2.ico" beside the program; the panel asks for
        // "ON2.ICO", so a 5x7 pixmap on output 0 shows the file was found, while output 1's
        // "off2.ico" has no file and shows the drawn 32x32 picture.
        QPixmap red(5, 7);
        red.fill(Qt::red);
        QVERIFY(red.save(b.h.env.filePath(QStringLiteral("on2.ico")), "PNG"));
        b.counter.setOutputs(true, false);
        b.run([&](frmQL96 &) {
            QCOMPARE(b.c<QLabel>("imgOutAlarm", 0)->pixmap().size(), QSize(5, 7));
            QCOMPARE(b.c<QLabel>("imgOutAlarm", 1)->pixmap().size(), QSize(32, 32));
        });
    }

    // A failed counter read of counter 0 stays in the status line until the next pass, and
    // the display keeps its value.
    void readErrorStaysForThePass()
    {
        Bench b;
        b.counter.setCount(0, 77);
        b.h.atPass(1, [&] {
            // The new count 88 is set while "#010" is refused, so pass 2 must still show 77.
            b.counter.setCount(0, 88);
            refusedCommands().insert("#010");
        });
        b.h.atPass(2, [&] {
            QCOMPARE(b.c<NumericLedDisplay>("NumLED1", 0)->value(), 77.0);
            // The refused reply becomes error code 12 in the status line, the same code the
            // refused settings report.
            QVERIFY2(b.h.env.status.current.startsWith(QStringLiteral("Error in Module: QL96  Error Code:  12")),
                     qPrintable(b.h.env.status.current));
            refusedCommands().clear();
        });
        b.h.atPass(3, [&] {
            // With the refusal lifted, pass 3 reads 88 and the status line is empty again.
            QCOMPARE(b.c<NumericLedDisplay>("NumLED1", 0)->value(), 88.0);
            QCOMPARE(b.h.env.status.current, QString());
        });
        b.h.closeAfterPasses(3);
        b.h.open(0);
    }

    // An overflow warning lasts until the next counter is read: counter 1 read without overflow
    // empties the status bar within the same pass.
    void overflowPass_data()
    {
        QTest::addColumn<bool>("overflow0");
        QTest::addColumn<bool>("overflow1");
        QTest::addColumn<QStringList>("texts");   // the status bar's texts during one pass
        const QString warning0 = QStringLiteral("Warning in Module: QL96 CH:0 Overflow  Error Code:  0");
        const QString warning1 = QStringLiteral("Warning in Module: QL96 CH:1 Overflow  Error Code:  0");
        // Each row lists the texts set during pass 2: counter 0's read first, then counter 1's, an
        // empty text where that read had no overflow.
        QTest::newRow("counter 0 only") << true << false << QStringList{warning0, QString()};
        QTest::newRow("counter 1 only") << false << true << QStringList{QString(), warning1};
        QTest::newRow("both") << true << true << QStringList{warning0, warning1};
        QTest::newRow("neither") << false << false << QStringList{QString(), QString()};
    }
    void overflowPass()
    {
        QFETCH(bool, overflow0);
        QFETCH(bool, overflow1);
        QFETCH(QStringList, texts);
        Bench b;
        b.h.atPass(1, [&] {
            b.counter.setCount(0, 5, overflow0);
            b.counter.setCount(1, 6, overflow1);
            // History is cleared after pass 1 so that only pass 2's texts are compared.
            b.h.env.status.history.clear();
        });
        b.h.atPass(2, [&] {
            QCOMPARE(b.h.env.status.history, texts);
            QCOMPARE(b.c<NumericLedDisplay>("NumLED1", 0)->value(), 5.0);
            QCOMPARE(b.c<NumericLedDisplay>("NumLED1", 1)->value(), 6.0);
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // The alarm setting: limits and status sent, read back; typed limits that have no 32-bit
    // form are refused before anything is sent.
    void alarmSetting_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("list0");
        QTest::addColumn<int>("list1");
        QTest::addColumn<QString>("limit0");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<int>("list0After");
        QTest::addColumn<int>("list1After");
        QTest::addColumn<QString>("limit0After");
        // Three boxes on success: one per alarm limit, then the alarm status.
        const QStringList ok{"Set Module Alarm Limit Value ok!", "Set Module Alarm Limit Value ok!", "Set Module alarm status ok!"};
        // Counter 0's limit 4294967295 goes out as FFFFFFFF; counter 1's loaded limit 7 as
        // 00000007; then the status, then both limits read back with RH.
        QTest::newRow("mode 0, both enabled") << 0 << 1 << 1 << "4294967295"
                                              << QStringList{"@01HI0FFFFFFFF", "@01HI100000007", "@01EA03", "@01RH0", "@01RH1"}
                                              << ok << 1 << 1 << "4294967295";
        // In mode 1 the typed "-1" goes out as FFFFFFFF and reads back as 4294967295; counter 1's
        // list is hidden and keeps index -1.
        QTest::newRow("mode 1, latch") << 1 << 2 << -1 << "-1"
                                       << QStringList{"@01HI0FFFFFFFF", "@01HI100000007", "@01EA4C", "@01RH0", "@01RH1"} << ok
                                       << 2 << -1 << "4294967295";
        // With no selection in mode 1 the status goes out as "00" and the list shows index 0
        // afterwards; the limit 12 goes out as 0000000C.
        QTest::newRow("mode 1, no selection sends disable") << 1 << -1 << -1 << "12"
                                                            << QStringList{"@01HI00000000C", "@01HI100000007", "@01EA00", "@01RH0", "@01RH1"}
                                                            << ok << 0 << -1 << "12";
        // Limits outside -2147483648 to 4294967295 get this box; nothing is sent and the typed
        // text stays.
        const QStringList refused{"Please Enter a number between -2147483648 and 4294967295 !"};
        // Blank or non-numeric text gets NumberNeededText; lists and limit text stay as they were.
        QTest::newRow("blank limit refused") << 0 << 1 << 1 << "" << QStringList{} << QStringList{NumberNeededText()} << 1 << 1 << "";
        QTest::newRow("12abc refused") << 1 << -1 << -1 << "12abc" << QStringList{} << QStringList{NumberNeededText()} << -1 << -1
                                       << "12abc";
        QTest::newRow("limit past 32 bits refused") << 0 << 1 << 1 << "4294967296" << QStringList{} << refused << 1 << 1 << "4294967296";
        QTest::newRow("limit below 32 bits refused") << 0 << 1 << 1 << "-2147483649" << QStringList{} << refused << 1 << 1 << "-2147483649";
    }
    void alarmSetting()
    {
        QFETCH(int, mode);
        QFETCH(int, list0);
        QFETCH(int, list1);
        QFETCH(QString, limit0);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, prompts);
        QFETCH(int, list0After);
        QFETCH(int, list1After);
        QFETCH(QString, limit0After);
        Bench b;
        b.counter.setAlarmState(static_cast<uint8_t>(mode), 0);
        // Counter 1's limit 7 is what load puts in its box, hence "@01HI100000007" in every
        // accepted row.
        b.counter.state().limits = {0, 7};
        b.run([&](frmQL96 &) {
            auto *l0 = b.c<QComboBox>("cboAlarmStatus", 0);
            auto *l1 = b.c<QComboBox>("cboAlarmStatus", 1);
            // Mode 0 lists have two entries, mode 1 three; counter 1's list and the high-high
            // caption depend on the mode as well.
            QCOMPARE(l0->count(), mode == 0 ? 2 : 3);
            QCOMPARE(l1->isHidden(), mode == 1);
            QCOMPARE(b.c<QLabel>("lbHiHi")->text(),
                     mode == 0 ? QStringLiteral("High Alarm Limit:") : QStringLiteral("High-High Alarm Limit:"));
            l0->setCurrentIndex(list0);
            if (mode == 0)
                l1->setCurrentIndex(list1);
            b.c<QLineEdit>("txtLimit", 0)->setText(limit0);
            // The alarm setting button is a ToggleSwitch, so it is clicked with the mouse.
            Bench::click(b.c<ToggleSwitch>("cmdAlarmSetting"));
            QCOMPARE(b.sentSinceMark(), sent);
            QCOMPARE(b.prompts(), prompts);
            QCOMPARE(l0->currentIndex(), list0After);
            if (mode == 0)
                QCOMPARE(l1->currentIndex(), list1After);
            QCOMPARE(b.c<QLineEdit>("txtLimit", 0)->text(), limit0After);
        });
    }

    // Output clicks: mode 0 switches an output whose counter alarm is disabled; mode 1 clears a
    // latch only from an output that is on.
    void outputClicks_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("out0");
        QTest::addColumn<int>("output");
        QTest::addColumn<QStringList>("sent");
        // State 2 enables counter 1's alarm: a click on output 1 sends nothing, while output 0,
        // with its alarm disabled, goes from off to on with "@01DO01" and from on to off with
        // "@01DO00".
        QTest::newRow("mode 0, alarm enabled: nothing") << 0 << 2 << false << 1 << QStringList{};
        QTest::newRow("mode 0, alarm disabled: switched") << 0 << 2 << false << 0 << QStringList{"@01DO01"};
        QTest::newRow("mode 0, output on switched off") << 0 << 0 << true << 0 << QStringList{"@01DO00"};
        // Mode 1 with the latch (state 2) sends "@01CA" only from output 0, which is on; the off
        // output and the momentary state 1 send nothing.
        QTest::newRow("mode 1, latch, output on: cleared") << 1 << 2 << true << 0 << QStringList{"@01CA"};
        QTest::newRow("mode 1, latch, output off: nothing") << 1 << 2 << true << 1 << QStringList{};
        QTest::newRow("mode 1, momentary: nothing") << 1 << 1 << true << 0 << QStringList{};
    }
    void outputClicks()
    {
        QFETCH(int, mode);
        QFETCH(int, state);
        QFETCH(bool, out0);
        QFETCH(int, output);
        QFETCH(QStringList, sent);
        Bench b;
        b.counter.setAlarmState(static_cast<uint8_t>(mode), state);
        b.counter.setOutputs(out0, false);
        b.run([&](frmQL96 &) { Bench::click(b.c<QWidget>("imgOutAlarm", output)); });
        QCOMPARE(b.sentSinceMark(), sent);
        // No row raises a box.
        QVERIFY(b.h.boxes().isEmpty());
    }

    // Count setting: four boxes in order, values wrapped both ways; a blank value is refused.
    void countSetting()
    {
        Bench b;
        b.run([&](frmQL96 &) {
            // Values are wrapped both ways: 4294967295 and -1 both go out as FFFFFFFF, 2147483648
            // as 80000000, and 9.5 rounds to 10, sent as 0000000A.
            b.c<QLineEdit>("txtMax", 0)->setText(QStringLiteral("4294967295"));
            b.c<QLineEdit>("txtPreset", 0)->setText(QStringLiteral("-1"));
            b.c<QLineEdit>("txtMax", 1)->setText(QStringLiteral("2147483648"));
            b.c<QLineEdit>("txtPreset", 1)->setText(QStringLiteral("9.5"));
            b.c<QPushButton>("cmdCountSetting")->click();
            // Only the four setting frames are compared; read-backs may follow them.
            QCOMPARE(b.sentSinceMark().mid(0, 4),
                     (QStringList{"@01MS0FFFFFFFF", "@01PS0FFFFFFFF", "@01MS180000000", "@01PS10000000A"}));
            QCOMPARE(b.prompts(), (QStringList{"Set Module CH:0 Maximum Counter Value ok!", "Set Module CH:0 Preset Counter Value ok!",
                                               "Set Module CH:1 Maximum Counter Value ok!", "Set Module CH:1 Preset Counter Value ok!"}));
            // The boxes are rewritten from what was sent: -1 shows as 4294967295, 9.5 as 10.
            QCOMPARE(b.c<QLineEdit>("txtPreset", 0)->text(), QStringLiteral("4294967295"));
            QCOMPARE(b.c<QLineEdit>("txtMax", 1)->text(), QStringLiteral("2147483648"));
            QCOMPARE(b.c<QLineEdit>("txtPreset", 1)->text(), QStringLiteral("10"));
            // Boxes cleared and mark moved so the next two clicks are judged on their own.
            b.h.env.boxes.clear();
            b.mark = b.h.frames().size();
            b.c<QLineEdit>("txtMax", 1)->setText(QStringLiteral(" "));
            b.c<QPushButton>("cmdCountSetting")->click();
            // Not even counter 0's values go out, so every box is checked before the first frame
            // is sent.
            QCOMPARE(b.sentSinceMark(), QStringList{});
            QCOMPARE(b.prompts(), QStringList{NumberNeededText()});
            b.h.env.boxes.clear();
            b.c<QLineEdit>("txtMax", 1)->setText(QStringLiteral("4294967296"));
            b.c<QPushButton>("cmdCountSetting")->click();
            QCOMPARE(b.sentSinceMark(), QStringList{});
            QCOMPARE(b.prompts(), QStringList{"Please Enter a number between -2147483648 and 4294967295 !"});
        });
        // The module keeps the first click's maximum after the refused clicks.
        QCOMPARE(b.counter.state().maximum[0], 0xFFFFFFFFu);
    }

    // Counting and clearing toggles.
    void countingToggles()
    {
        Bench b;
        b.counter.setCount(1, 500);
        // Counter 1's preset is 3, so clearing sets its count to 3, not to zero.
        b.counter.state().preset = {0, 3};
        b.run([&](frmQL96 &) {
            // Turning counter 1's counting off sends "$01510"; the clear toggle sends "$0161" and
            // falls back to off.
            Bench::click(b.c<ToggleSwitch>("tglStatus", 1));
            QVERIFY(!b.c<ToggleSwitch>("tglStatus", 1)->value());
            Bench::click(b.c<ToggleSwitch>("tglClear", 1));
            QVERIFY(!b.c<ToggleSwitch>("tglClear", 1)->value());
            QCOMPARE(b.sentSinceMark(), (QStringList{"$01510", "$0161"}));
        });
        QVERIFY(!b.counter.state().counting[1]);
        QCOMPARE(b.counter.state().counts[1], 3u);
    }

    // Level steps and entry: nothing is sent.
    void levelSteps_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("beeps");
        // Steps are 0.1 V within 0.0 to 5.0; a step past either end leaves the text and beeps
        // once.
        QTest::newRow("4.9 up") << "4.9" << true << "5.0" << 0;
        QTest::newRow("5.0 up beeps") << "5.0" << true << "5.0" << 1;
        QTest::newRow("0.1 down") << "0.1" << false << "0.0" << 0;
        QTest::newRow("0.0 down beeps") << "0.0" << false << "0.0" << 1;
        QTest::newRow("2.4 down") << "2.4" << false << "2.3" << 0;
    }
    void levelSteps()
    {
        QFETCH(QString, start);
        QFETCH(bool, up);
        QFETCH(QString, after);
        QFETCH(int, beeps);
        Bench b;
        b.counter.state().filter = true;   // the level frames take clicks only with the filter on
        b.run([&](frmQL96 &) {
            b.c<QLineEdit>("txtHLevel")->setText(start);
            // Presses the up or down half of the UpDown2 control beside the high-level box.
            ClickUpDown(b.c<QWidget>("UpDown2"), up);
            QCOMPARE(b.c<QLineEdit>("txtHLevel")->text(), after);
            if (beeps == 0)
                QVERIFY(std::abs(b.c<Knob>("HMeter")->value() - Val(after)) < 1e-4);
            QCOMPARE(b.h.env.boxes.beeps, beeps);
        });
        QCOMPARE(b.sentSinceMark(), QStringList{});
    }

    void levelEntry()
    {
        Bench b;
        b.run([&](frmQL96 &) {
            auto *box = b.c<QLineEdit>("txtLLevel");
            // 5.1 V is out of range: one beep, one box, and the low knob keeps its loaded 2.4.
            box->setText(QStringLiteral("5.1"));
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(b.h.env.boxes.beeps, 1);
            QCOMPARE(b.prompts(), QStringList{"Please Enter between 0.0 to 5.0V !"});
            QCOMPARE(b.c<Knob>("LMeter")->value(), 2.4f);
            // 3.25 is taken by the knob as typed, while the box shows it to one decimal, "3.2".
            box->setText(QStringLiteral("3.25"));
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(b.c<Knob>("LMeter")->value(), 3.25f);
            QCOMPARE(box->text(), QStringLiteral("3.2"));
        });
        QCOMPARE(b.sentSinceMark(), QStringList{});
    }

    // "Setting" and "Default Setting": the low level first, two boxes; typed entries checked.
    void filterSetting_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("lowWidth");
        QTest::addColumn<QString>("highLevel");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("prompts");
        const QStringList ok{"Set Module Minimum Signal Width ok!", "Set Module Trigger Level Voltage ok!"};
        // After either setting, both widths and both levels are read back, L before H.
        const QStringList reads{"$010L", "$010H", "$011L", "$011H"};
        // "Default Setting" ignores the typed 7 and 1.0 and sends widths 2 and levels 2.4 V and
        // 4.8 V, as "24" and "48".
        QTest::newRow("defaults") << "cmdResetFilter" << "7" << "1.0"
                                  << QStringList{"$010L00002", "$010H00002", "$011L24", "$011H48"} + reads << ok;
        // 99999 goes out as five digits and 5.0 V as "50", in tenths; the untouched high width and
        // low level send their loaded values.
        QTest::newRow("typed") << "cmdFilterSetting" << "99999" << "5.0"
                               << QStringList{"$010L99999", "$010H00002", "$011L24", "$011H50"} + reads << ok;
        // A width that is not whole or above 99999, or a level above 5 V, stops the setting before
        // any frame, with one box.
        QTest::newRow("width not whole") << "cmdFilterSetting" << "2.5" << "4.8" << QStringList{}
                                         << QStringList{"Please Enter a minimum width between 0 and 99999 usec !"};
        QTest::newRow("width too wide") << "cmdFilterSetting" << "100000" << "4.8" << QStringList{}
                                        << QStringList{"Please Enter a minimum width between 0 and 99999 usec !"};
        QTest::newRow("level above 5 V") << "cmdFilterSetting" << "2" << "5.1" << QStringList{}
                                         << QStringList{"Please Enter between 0.0 to 5.0V !"};
    }
    void filterSetting()
    {
        QFETCH(QString, button);
        QFETCH(QString, lowWidth);
        QFETCH(QString, highLevel);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, prompts);
        Bench b;
        b.counter.state().filter = true;
        b.run([&](frmQL96 &) {
            // With the filter on at load, "Enable" is checked and the level frames take clicks.
            QVERIFY(b.c<QRadioButton>("optFilter", 1)->isChecked());
            QVERIFY(b.c<QGroupBox>("fmeLowLevelFilter")->isEnabled());
            b.c<QLineEdit>("txtLowLevelMin")->setText(lowWidth);
            b.c<QLineEdit>("txtHLevel")->setText(highLevel);
            b.c<QPushButton>(button)->click();
            QCOMPARE(b.sentSinceMark(), sent);
            QCOMPARE(b.prompts(), prompts);
        });
    }

    // Gate mode selector and the LED selector.
    void gateAndLed()
    {
        Bench b;
        b.run([&](frmQL96 &) {
            // One click moves gate mode from 0 to 1 ("$01G1") and the LED selector from 0 to 1
            // ("$0181"), after which the LED mode is read back with "$018".
            Bench::click(b.c<SelectorSwitch>("selGateMode"));
            Bench::click(b.c<SelectorSwitch>("selLED"));
            QCOMPARE(b.sentSinceMark(), (QStringList{"$01G1", "$0181", "$018"}));
            QCOMPARE(b.prompts(), (QStringList{"Set Module Gate Mode ok!", "Set Module LED Mode ok!"}));
            QCOMPARE(b.c<QLabel>("selLEDCaption")->text(), QStringLiteral("CH:1 Select"));
            // At position 1 the value box is disabled, unlike at position 2, "External Input".
            QVERIFY(!b.c<QLineEdit>("txtLEDValue")->isEnabled());
            // Return is pressed in the disabled value box after the frames are checked; the
            // module's modes are checked again after the panel closes.
            QTest::keyClick(b.c<QLineEdit>("txtLEDValue"), Qt::Key_Return);
        });
        QCOMPARE(int(b.counter.state().gateMode), 1);
        QCOMPARE(int(b.counter.state().ledMode), 1);
    }

    // A selector's new position is on the screen before its handler asks the module, and so when
    // the box it then shows comes up: gate mode, alarm mode and LED mode, by the mouse and by the
    // keys, while the panel polls (its paints held to screen rate).
    void selectorShownBeforeItsBox_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<bool>("byKey");
        // Three selectors times two ways of moving them give six rows.
        for (const char *name : {"selGateMode", "selMode", "selLED"})
            for (const bool byKey : {false, true})
                QTest::addRow("%s by %s", name, byKey ? "Space" : "a click") << QString::fromLatin1(name) << byKey;
    }
    void selectorShownBeforeItsBox()
    {
        QFETCH(QString, selector);
        QFETCH(bool, byKey);
        Bench b;
        // The switch as the screen shows it: the window's image where the switch is.
        const auto onScreen = [](QWidget *w) {
            // grabWindow returns the screen's image of the window at the switch's place, so it
            // shows what has been painted so far, not what the widget would paint now.
            const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
            return w->screen()->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
        };
        QImage before, atAsk, atBox, after;
        QString prompt, asked;
        b.run([&](frmQL96 &panel) {
            auto *s = b.c<SelectorSwitch>(selector);
            auto *tabs = b.c<QTabWidget>("SSTab1");
            // The switch's page is brought to front so the switch is on the screen to be grabbed.
            for (int page = 0; page < tabs->count(); ++page)
                if (tabs->widget(page)->isAncestorOf(s))
                    tabs->setCurrentIndex(page);
            // On the screen and active, painted as it stands (the event pump of the tests runs no
            // event of the window's own).
            QVERIFY(QTest::qWaitForWindowExposed(&panel));
            panel.activateWindow();
            QApplication::setActiveWindow(&panel);
            if (byKey)
                s->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            PaintNow(panel);   // past the paint gate, which holds the window's paints between frames
            before = onScreen(s);
            QVERIFY(!before.isNull());
            // Only the first command counts: the screen at that instant, and its text for the
            // failure message.
            onCommand() = [&](const QByteArray &command) {
                if (atAsk.isNull()) {
                    atAsk = onScreen(s);
                    asked = QString::fromLatin1(command);
                }
            };
            // Likewise only the first box: the screen as it comes up, and its prompt.
            b.h.env.boxes.onShow = [&](const RecordedBox &box) {
                if (atBox.isNull()) {
                    atBox = onScreen(s);
                    prompt = box.prompt;
                }
            };
            if (byKey)
                QTest::keyClick(s, Qt::Key_Space);
            else
                Bench::click(s);
            // Both hooks are reset inside the action so later passes and tests capture nothing.
            onCommand() = nullptr;
            b.h.env.boxes.onShow = nullptr;
            QCoreApplication::processEvents();
            PaintNow(panel);
            after = onScreen(s);
        });
        QVERIFY2(prompt.endsWith(QLatin1String("ok!")), qPrintable(prompt));
        QVERIFY2(!atAsk.isNull(), "the handler asked the module nothing");
        // before differs from after, so the switch moved; atAsk and atBox equal after, so the new
        // position was on the screen before the module was asked and before the box came up.
        QVERIFY2(after != before, "the switch did not move");
        QVERIFY2(atAsk == after, qPrintable(QStringLiteral("the module was asked (%1) before the switch was painted as it stands").arg(asked)));
        QVERIFY2(atBox == after, "the box came up before the switch was painted as it stands");
    }

    // Over Modbus the LED selector has two positions; a reported mode 2 leaves it as it was.
    // In frequency mode the gate selector is disabled.
    void modbusLoad()
    {
        // Bench(1) loads the panel as for a module found over Modbus RTU.
        Bench b(1);
        b.counter.state().ledMode = 2;
        // Type code 0x51 puts cboCFMode at index 1, frequency mode, which disables the gate
        // selector.
        sim::configState(b.module).typeCode = 0x51;
        b.run([&](frmQL96 &p) {
            QCOMPARE(b.c<SelectorSwitch>("selLED")->positionCount(), 2);
            // A mode 2 reported over Modbus leaves the two-position selector at 0 with an empty
            // caption.
            QCOMPARE(b.c<SelectorSwitch>("selLED")->position(), 0);
            QCOMPARE(b.c<QLabel>("selLEDCaption")->text(), QString());
            QCOMPARE(b.c<QComboBox>("cboChecksum")->currentIndex(), 0);
            QVERIFY(!b.c<QComboBox>("cboChecksum")->isEnabled());
            QCOMPARE(b.c<QComboBox>("cboCFMode")->currentIndex(), 1);
            QVERIFY(!b.c<SelectorSwitch>("selGateMode")->isEnabled());
            auto *address = b.c<QLineEdit>("txtAddress");
            auto *steps = b.c<QWidget>("updownAddress");
            // Over Modbus the address steps stop at 1 and 247: down from 1 stays 1, up from 247
            // stays 247.
            ClickUpDown(steps, false);
            QCOMPARE(address->text(), QStringLiteral("1"));
            address->setText(QStringLiteral("247"));
            ClickUpDown(steps, true);
            QCOMPARE(address->text(), QStringLiteral("247"));
            QTest::keyClick(&p, Qt::Key_Escape);   // closes through the unload, like Exit
            QVERIFY(p.driver().closed());
            QVERIFY(!p.isVisible());
        });
        // Neither load, the steps nor Escape raised a box.
        QVERIFY(b.h.boxes().isEmpty());
    }

    // Reads and settings the module refuses: the control stays, with its box.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("gate mode") << QByteArray("$01G") << "Get Module Gate Mode failed!";
        QTest::newRow("counting status") << QByteArray("$0150") << "Get Module Counter Status failed!";
        QTest::newRow("alarm limit") << QByteArray("@01RH0") << "Get Module Alarm Limit Value failed!";
        QTest::newRow("filter status") << QByteArray("$014") << "Get Module Filter tatus failed!";
        QTest::newRow("signal modes") << QByteArray("$01B") << "Get Module Input Signal Mode failed!";
        QTest::newRow("configuration") << QByteArray("$012") << "Get module configuration failed!";
    }
    void refusals()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, prompt);
        Bench b;
        refusedCommands().insert(command);
        b.run([&](frmQL96 &) {
            QStringList texts;
            for (const RecordedBox &box : b.h.boxes())
                texts << box.title << box.prompt;
            // The prompt may appear in any box's title or prompt; on failure every text is
            // printed.
            QVERIFY2(texts.join(QLatin1Char('|')).contains(prompt), qPrintable(texts.join(" | ")));
            if (command == "$01G")
                QCOMPARE(b.c<SelectorSwitch>("selGateMode")->position(), 0);
            if (command == "$0150")
                QVERIFY(!b.c<ToggleSwitch>("tglStatus", 0)->value());
            if (command == "@01RH0")
                QCOMPARE(b.c<QLineEdit>("txtLimit", 0)->text(), QString());
            if (command == "$01B")
                QVERIFY(!b.c<ToggleSwitch>("tglSignal", 0)->value());
            // A refused filter status leaves "Disable" checked while the setting button stays
            // enabled.
            if (command == "$014")
                QVERIFY(b.c<QRadioButton>("optFilter", 0)->isChecked() && b.c<QPushButton>("cmdFilterSetting")->isEnabled());
            if (command == "$012") {
                // A refused configuration read leaves both lists without a selection and the gate
                // selector disabled.
                QCOMPARE(b.c<QComboBox>("cboCFMode")->currentIndex(), -1);
                QCOMPARE(b.c<QComboBox>("cboFreqGateTime")->currentIndex(), -1);
                QVERIFY(!b.c<SelectorSwitch>("selGateMode")->isEnabled());
            }
        });
    }

    void refusedSettings_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("toggle");
        QTest::addColumn<QString>("prompt");
        // Each row refuses the exact frame counter 0's toggle sends, with the box its handler
        // shows.
        QTest::newRow("counting status") << QByteArray("$01500") << "tglStatus" << "Set Module Counter Status failed!";
        QTest::newRow("clear") << QByteArray("$0160") << "tglClear" << "Clear Module Counter failed!";
        QTest::newRow("signal mode") << QByteArray("$01B1") << "tglSignal" << "Set Module Input Signal Mode failed!";
    }
    void refusedSettings()
    {
        QFETCH(QByteArray, command);
        QFETCH(QString, toggle);
        QFETCH(QString, prompt);
        Bench b;
        refusedCommands().insert(command);
        // Signal modes 0 leaves counter 0's signal toggle off, so its click sends "$01B1".
        b.counter.state().signalModes = 0;
        b.run([&](frmQL96 &) {
            auto *t = b.c<ToggleSwitch>(toggle, 0);
            const bool before = t->value();
            Bench::click(t);
            // A refused setting leaves the toggle as it was, with exactly one box titled with
            // error code 12.
            QCOMPARE(t->value(), before);
            QCOMPARE(b.prompts(), QStringList{prompt});
            QCOMPARE(b.h.boxes().first().title, QStringLiteral("QL96 -> Set Configuration Fail! Error Code:12"));
        });
    }

    // The configuration setting by VELK: a mode change stays open and shows what the module
    // reports; a baud change sends the change flag and closes; a bad address sends nothing.
    void velkSetting_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("baud");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("closes");
        // Address 1, mode 1 and baud index 4 send "%0101510600", then the name and configuration
        // reads at 01; address "18" is decimal, 0x12, so its frame and reads use "12".
        QTest::newRow("mode only") << "1" << 1 << 4 << QStringList{"%0101510600", "$01M", "$012"} << false;
        QTest::newRow("new address") << "18" << 0 << 4 << QStringList{"%0112500600", "$12M", "$122"} << false;
        // Moving the baud index from 4 to 3 sends only the setting frame and closes the window
        // with no read-back.
        QTest::newRow("baud changed") << "1" << 0 << 3 << QStringList{"%0101500700"} << true;
        // 256 is out of range and "x" is not a number: nothing is sent, and only a box appears.
        QTest::newRow("address above 255") << "256" << 0 << 4 << QStringList{} << false;
        QTest::newRow("no address") << "x" << 0 << 4 << QStringList{} << false;
    }
    void velkSetting()
    {
        QFETCH(QString, address);
        QFETCH(int, mode);
        QFETCH(int, baud);
        QFETCH(QStringList, sent);
        QFETCH(bool, closes);
        Bench b;
        b.module.initSwitch = true;
        bool closedBySetting = false;
        b.run([&](frmQL96 &p) {
            b.c<QLineEdit>("txtAddress")->setText(address);
            b.c<QComboBox>("cboCFMode")->setCurrentIndex(mode);
            b.c<QComboBox>("cboBaudrate")->setCurrentIndex(baud);
            b.c<QPushButton>("settingCmd")->click();
            closedBySetting = p.driver().closed();
            QCOMPARE(b.sentSinceMark(), sent);
        }, 3);
        QCOMPARE(closedBySetting, closes);
        if (!sent.isEmpty() && !closes) {
            // The module's type code becomes 0x50 plus the mode, e.g. 0x51 for mode 1, and the
            // record takes the typed decimal address, e.g. 18.
            QCOMPARE(int(sim::configState(b.module).typeCode), 0x50 + mode);
            QCOMPARE(int(b.h.record(0).Address), int(Val(address)));
        }
        if (sent.isEmpty())
            QCOMPARE(b.prompts().first(), address == QLatin1String("x")
                                              ? NumberNeededText()
                                              : QStringLiteral("Please Enter an address between 0 and 255 !"));
    }

    // The module takes "%" but keeps its address: the name query at the new address fails, so
    // the configuration is read back at the old address, which the address box, list row and
    // record keep; no box beyond the setting's own; the panel goes on at the old address.
    void velkSettingAddressKept()
    {
        Bench b;
        QStringList laterAddresses;
        // At pass 2, after the setting: collects the address characters of every frame sent since
        // the action moved mark.
        b.h.atPass(2, [&] {
            for (size_t i = b.mark; i < b.h.frames().size(); ++i)
                laterAddresses << QString::fromLatin1(b.h.frames()[i].mid(1, 2));
        });
        b.run([&](frmQL96 &p) {
            b.c<QLineEdit>("txtAddress")->setText(QStringLiteral("18"));
            b.c<QComboBox>("cboCFMode")->setCurrentIndex(1);
            // The first box shown, the setting's own, moves the simulated module back to 01 and
            // then unhooks itself, so the name query at 12 fails.
            b.h.env.boxes.onShow = [&](const RecordedBox &) {
                b.module.address = 0x01;   // the module stayed where it was
                b.h.env.boxes.onShow = nullptr;
            };
            // Cleared so that the count below holds only the setting's own box.
            b.h.boxes().clear();
            b.c<QPushButton>("settingCmd")->click();
            QVERIFY(!p.driver().closed());
            // The name query goes to the new address 12 and fails; the configuration is then read
            // at the old address 01.
            QCOMPARE(b.sentSinceMark(), (QStringList{"%0112510600", "$12M", "$012"}));
            QCOMPARE(b.h.boxes().size(), 1);
            QVERIFY2(!b.h.boxes()[0].title.contains(QLatin1String("Fail")), qPrintable(b.h.boxes()[0].title));
            QCOMPARE(b.c<QLineEdit>("txtAddress")->text(), QStringLiteral("1"));
            QCOMPARE(b.c<QComboBox>("cboCFMode")->currentIndex(), 1);
            // The list row shows the kept address 1 and the mode read back, "Frequency Mode".
            QCOMPARE(b.h.search->ListView1->topLevelItem(0)->text(1), QStringLiteral(" 1[1]"));
            QCOMPARE(b.h.search->ListView1->topLevelItem(0)->text(5), QStringLiteral("Frequency Mode"));
            // Moved so that laterAddresses holds only frames sent after the setting.
            b.mark = b.h.frames().size();
        }, 3);
        QCOMPARE(int(b.h.record(0).Address), 1);
        QVERIFY(!laterAddresses.isEmpty());
        // Every later frame went to 01.
        QCOMPARE(laterAddresses, QStringList(laterAddresses.size(), QStringLiteral("01")));
    }

    // The configuration setting by Modbus with a changed baud rate: address, type, gate time,
    // protocol, gate time again, then the window closes; a refused address ends it.
    void modbusSetting()
    {
        Bench b(1);
        b.module.initSwitch = true;
        std::vector<QByteArray> requests;
        b.run([&](frmQL96 &p) {
            // Baud index 3 makes this a baud change, which ends by closing the window.
            b.c<QComboBox>("cboBaudrate")->setCurrentIndex(3);
            b.c<QComboBox>("cboFreqGateTime")->setCurrentIndex(1);
            b.c<QPushButton>("settingCmd")->click();
            QVERIFY(p.driver().closed());
            // Only each frame's first three bytes are kept, so the order of requests is compared
            // without their data.
            for (size_t i = b.mark; i < b.h.frames().size(); ++i)
                requests.push_back(b.h.frames()[i].left(3));
        });
        // Five request heads for address 1, in the order named above: address, type, gate time,
        // protocol, gate time again.
        const std::vector<QByteArray> expected{bytesOf({1, 0x46, 0x04}), bytesOf({1, 0x46, 0x08}), bytesOf({1, 0x05, 0x00}),
                                               bytesOf({1, 0x46, 0x06}), bytesOf({1, 0x05, 0x00})};
        QCOMPARE(requests, expected);
        QVERIFY(sim::configState(b.module).configByte & 0x04);
    }

    // A module without protocol choice reads no baud code over Modbus RTU: a mode-only change is
    // no baud change, whatever code another window left behind, and the window stays open.
    void modbusModeOnlyWithoutProtocolChoice()
    {
        Bench b(1);
        // AsciiOnly -1 marks a module with no protocol choice; controllerMode sets 0 for one that
        // has it.
        b.h.record(0).AsciiOnly = -1;
        ConfigBaudCode = 0x0A;   // left by another window
        std::vector<QByteArray> requests;
        b.run([&](frmQL96 &p) {
            b.c<QComboBox>("cboCFMode")->setCurrentIndex(1);
            b.c<QPushButton>("settingCmd")->click();
            QVERIFY(!p.driver().closed());
            for (size_t i = b.mark; i < b.h.frames().size(); ++i) {
                const QByteArray head = b.h.frames()[i].left(3);
                // Only the three request heads that can carry address, type or protocol are kept;
                // gate time frames are ignored.
                if (head == bytesOf({1, 0x46, 0x04}) || head == bytesOf({1, 0x46, 0x06}) || head == bytesOf({1, 0x46, 0x08}))
                    requests.push_back(head);
            }
        });
        // Address and type code; no protocol request.
        const std::vector<QByteArray> expected{bytesOf({1, 0x46, 0x04}), bytesOf({1, 0x46, 0x08})};
        QCOMPARE(requests, expected);
        for (const RecordedBox &box : b.h.boxes())
            QVERIFY2(!box.prompt.contains(QLatin1String("INIT")), qPrintable(box.prompt));
    }

    void modbusAddressRefused()
    {
        Bench b(1);
        b.run([&](frmQL96 &p) {
            // The simulator refuses one request: the address request to 9.
            b.module.fault = sim::Fault::Refuse;
            b.module.faultCount = 1;
            b.c<QLineEdit>("txtAddress")->setText(QStringLiteral("9"));
            b.c<QPushButton>("settingCmd")->click();
            QVERIFY(!p.driver().closed());
            // Exactly one frame, the refused address request, and the window stays open.
            QCOMPARE(b.h.frames().size(), b.mark + 1);
            // 248 is outside 1 to 247, the Modbus range: no frame goes out and the range box
            // appears.
            b.c<QLineEdit>("txtAddress")->setText(QStringLiteral("248"));
            b.c<QPushButton>("settingCmd")->click();
            QCOMPARE(b.h.frames().size(), b.mark + 1);
            QVERIFY(b.prompts().last().startsWith(QStringLiteral("Please Enter an address between 1 and 247")));
        });
        // The record keeps address 1 after both attempts.
        QCOMPARE(int(b.h.record(0).Address), 1);
    }

    // A port that does not open: the Yes/No box, and with No the window stays without the port.
    void portOpenFails()
    {
        Bench b;
        // Port 9 has no line behind it, so load fails to open it and asks Yes/No; the queued No
        // keeps the window.
        ComPort = 9;   // no line behind it
        b.h.env.boxes.answers.push_back(BoxAnswer::No);
        b.h.closeAfterPasses(1);
        b.h.open(0);
        QVERIFY(!b.h.boxes().isEmpty());
        QVERIFY2(b.h.boxes().first().title.startsWith(QStringLiteral("Form_Load():OPEN_COM Error Code: ")),
                 qPrintable(b.h.boxes().first().title));
        QCOMPARE(b.h.boxes().first().prompt, QStringLiteral("Quit this") + ProgramFileName());
        QCOMPARE(b.h.boxes().first().buttons, BoxButtons::YesNo);
        // With No the program is not ended, and no frame is sent since the port never opened.
        QCOMPARE(b.h.env.endProgramCalls, 0);
        QCOMPARE(b.h.frames().size(), size_t(0));
    }

    // Controller mode: QL96 and DX96 become PV096; PV027 keeps its name; the protocol list stays
    // enabled for a module that offers a protocol choice.
    void controllerMode_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("name");
        QTest::newRow("QL96") << "QL96" << "PV096";
        QTest::newRow("DX96") << "DX96" << "PV096";
    }
    void controllerMode()
    {
        QFETCH(QString, model);
        QFETCH(QString, name);
        Bench b(0, model);
        // Global for the whole program; set back to 0 after the panel closes so later tests do not
        // inherit it.
        ControllerMode = 1;
        // AsciiOnly 0 marks a module that offers a protocol choice.
        b.h.record(0).AsciiOnly = 0;
        b.counter.setCount(1, 42);
        b.run([&](frmQL96 &p) {
            QCOMPARE(p.windowTitle(), QStringLiteral("Setting Configuration for ") + name);
            // In controller mode the address shows 1 and is locked, and the baud rate list is
            // locked too.
            QCOMPARE(b.c<QLineEdit>("txtAddress")->text(), QStringLiteral("1"));
            QVERIFY(!b.c<QLineEdit>("txtAddress")->isEnabled());
            QVERIFY(!b.c<QComboBox>("cboBaudrate")->isEnabled());
            // A module with a protocol choice keeps it in controller mode too.
            QVERIFY(b.c<QWidget>("lbProtocol")->isEnabled());
            QVERIFY(b.c<QComboBox>("cboProtocol")->isEnabled());
            // Counter 1's count still reads in controller mode.
            QCOMPARE(b.c<NumericLedDisplay>("NumLED1", 1)->value(), 42.0);
        });
        ControllerMode = 0;
        QVERIFY(b.h.boxes().isEmpty());
    }

    // A screen reader says the names of the objects around the focus, from the window in: no
    // object of the panel, on any of its pages, bears the name of an object it lies in, so no name
    // is said twice in a row ("Counter 0:" the frame, then "Counter 0:" again). A tab bar reads as
    // its current tab, as Qt's own does, and is left out.
    void noNameSaidTwiceInARow()
    {
        Bench b;
        QStringList twice;
        b.run([&](frmQL96 &panel) {
            auto *tabs = panel.findChild<QTabWidget *>();
            QVERIFY(tabs);
            // Depth-first over the accessibility tree; the names of enclosing objects are passed
            // by value, so siblings never see each other's names; invisible children are skipped,
            // and a tab list is skipped with its subtree.
            std::function<void(QAccessibleInterface *, QStringList)> walk = [&](QAccessibleInterface *iface, QStringList around) {
                if (iface->role() == QAccessible::PageTabList)
                    return;
                const QString name = iface->text(QAccessible::Name).simplified();
                if (!name.isEmpty() && around.contains(name))
                    twice << QStringLiteral("\"%1\" in \"%1\" (%2)").arg(name, QLatin1String(iface->object()->metaObject()->className()));
                if (!name.isEmpty())
                    around << name;
                for (int i = 0; i < iface->childCount(); ++i)
                    if (QAccessibleInterface *child = iface->child(i); child && !child->state().invisible)
                        walk(child, around);
            };
            // Each page is made current in turn so its widgets are visible to the walk.
            for (int page = 0; page < tabs->count(); ++page) {
                tabs->setCurrentIndex(page);
                walk(QAccessible::queryAccessibleInterface(&panel), {});
            }
        });
        // The same pair can be found again on every page, so duplicates are dropped before
        // reporting.
        twice.removeDuplicates();
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestCounterPanel)
#include "test_counter_panel.moc"
