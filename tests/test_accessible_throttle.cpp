// The throttle at which a screen reader hears the program, read on the accessibility bus as a reader
// reads it (support/atspi/atspi_reader.h): a window that polls, left alone while its modules'
// values move at every pass, sends at most five events a second (QL73, QL96, PW96 in a unit's
// slot, the monitor of several modules) and still tells its changes; a reading whose change is
// held back reads its new value at once, and its change is told later, once, with that value; a
// window's new caption is told, and the search window's (a window within the main window, read as
// a panel of it) as a notice besides; a panel's opening is heard without a burst of events about
// its controls. What the user does is told at once (tests/test_accessible_events.cpp). The test runs
// through scripts/with-accessibility-bus.sh. Where the throttle's time matters, the throttle runs on a clock
// of the test's own that only the test moves on (PaceClock): what it holds and tells does not hang
// on how fast the machine runs the test.
#include "core/globals.h"
#include "panels/install.h"
#include "platform/controls/instrument_controls.h"
#include "search/main_window.h"
#include "search/search_window.h"
#include "sim/sim_digital.h"
#include "support/accessible_tests.h"
#include "support/atspi/atspi_reader.h"
#include "support/atspi/heard_events.h"
#include "support/fakes.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"
#include "support/sim_bench.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <QtTest>

namespace {

// The windows that poll and whose readings move: QL73, QL96 and PW96 as the demo bench holds
// them, and the monitor of several modules.
struct Polled {
    const char *name;
    ProgramWindow window;
};

std::vector<Polled> PolledWindows()
{
    std::vector<Polled> out;
    const auto bench = [&](const char *name, int address, const QString &slotCode) {
        for (const ProgramWindow &w : DemoBenchRows())
            if (w.benchAddress == address && w.slotCode == slotCode)
                out.push_back({name, w});
    };
    bench("QL73", 0x02, {});
    bench("QL96", 0x10, {});
    bench("PW96 in a unit's slot", 0x16, QStringLiteral("96"));
    for (const ProgramWindow &w : ProgramWindowLayoutsOf(QStringLiteral("frmLogicMonitor")))
        if (w.model.contains(QLatin1Char(',')))
            out.push_back({"monitor of several modules", w});
    return out;
}

// The modules' values move at every pass: readings wave and counters count on the clock, inputs
// switch.
void MoveModules(PanelHarness &h, uint32_t &levels)
{
    for (sim::Module *module : BenchModules(h)) {
        module->wave = true;
        if (sim::modelChannelCounts(module->model).inputs > 0)
            sim::setDigitalInputs(*module, levels);
        sim::DigitalState &digital = sim::digitalState(*module);
        if (digital.counterModule)
            digital.counting.fill(1);
    }
    h.env.clock.now += 250;
    levels = levels * 1664525u + 1013904223u;
}

// The throttle on a clock of the test's own while it lives: time stands still but for advance(), which
// moves it on and lets the throttle hand on what is due then.
class PaceClock {
public:
    PaceClock() { SetEventThrottleClock([this] { return now_; }); }
    ~PaceClock() { SetEventThrottleClock({}); }
    PaceClock(const PaceClock &) = delete;
    PaceClock &operator=(const PaceClock &) = delete;
    void advance(qint64 ms)
    {
        now_ += ms;
        SendDueThrottledEvents();
    }
    qint64 now() const { return now_; }

private:
    qint64 now_ = 1000000;
};

// A table that counts the changes of its model it is told of (QAccessibleTableInterface::modelChange)
// that it has to act on (data changed in place asks nothing of it).
class CountingTable : public QAccessibleObject, public QAccessibleTableInterface {
public:
    explicit CountingTable(QObject *object) : QAccessibleObject(object) {}
    int changesTold = 0;
    void modelChange(QAccessibleTableModelChangeEvent *change) override
    {
        if (change->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged)
            ++changesTold;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface *>(this) : nullptr;
    }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text) const override { return QStringLiteral("counting table"); }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override { return {}; }
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int, int) const override { return nullptr; }
    int columnCount() const override { return 0; }
    int rowCount() const override { return 0; }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    QList<QAccessibleInterface *> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
};

QAccessibleInterface *CountingTableFactory(const QString &, QObject *object)
{
    return object && object->objectName() == QLatin1String("counting table") ? new CountingTable(object) : nullptr;
}

void NoHandler(QAccessibleEvent *) {}

constexpr qint64 kOpeningMs = 1000;   // a window's first second, read afresh as it opens
constexpr qint64 kOtherPaceMs = 3000; // the throttle of a control without the focus
constexpr qint64 kFocusPaceMs = 1000; // the throttle of the control with the focus

// The events heard, by kind and detail ("PropertyChange accessible-value: 12").
QString Kinds(const QList<AtspiReader::Event> &events)
{
    QMap<QString, int> counts;
    for (const AtspiReader::Event &e : events)
        ++counts[e.kind + QLatin1Char(' ') + e.detail];
    QStringList out;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        out << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    return out.join(QStringLiteral(", "));
}

// An event that tells a change of what a control holds: a value, a text, a name, a state.
bool TellsAChange(const AtspiReader::Event &e)
{
    return (e.kind == QLatin1String("PropertyChange") && e.detail != QLatin1String("accessible-parent")) ||
           e.kind == QLatin1String("TextChanged") ||
           (e.kind == QLatin1String("StateChanged") && e.detail != QLatin1String("focused") &&
            e.detail != QLatin1String("active"));
}

// The notifications shown since the reader's last clear (their showing told), each as the bus
// reads it: "path|role|name".
QStringList NoticesShown(AtspiReader &reader)
{
    QStringList out;
    const QList<AtspiReader::Event> heard = reader.events();   // a copy: the reads below run the events, which add to them
    for (const AtspiReader::Event &e : heard)
        if (e.kind == QLatin1String("StateChanged") && e.detail == QLatin1String("showing") && e.value == 1 &&
            reader.roleName(e.path).value_or(QString()) == QLatin1String("notification"))
            out << e.path + QLatin1Char('|') + QStringLiteral("notification|") + reader.name(e.path).value_or(QStringLiteral("(unread)"));
    return out;
}

// The path of the notification named `name` among those shown, else empty.
QString NoticeNamed(AtspiReader &reader, const QString &name)
{
    for (const QString &notice : NoticesShown(reader))
        if (notice.section(QLatin1Char('|'), 2) == name)
            return notice.section(QLatin1Char('|'), 0, 0);
    return {};
}

// What the bus says of a notice a reader might land on: its states (showing, focusable, focused),
// its place on the screen, and whether its window lists it among its children.
QString NoticeAsPlace(AtspiReader &reader, const QString &notice, const QString &frame)
{
    const quint64 states = reader.states(notice).value_or(0);
    const QRect extents = reader.extents(notice).value_or(QRect(-1, -1, -1, -1));
    const QStringList children = reader.children(frame).value_or(QStringList());
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(atspi::Has(states, atspi::Showing) ? QStringLiteral("showing") : QStringLiteral("hidden"),
             atspi::Has(states, atspi::Focusable) ? QStringLiteral("focusable") : QStringLiteral("-"),
             atspi::Has(states, atspi::Focused) ? QStringLiteral("focused") : QStringLiteral("-"),
             extents.isEmpty() ? QStringLiteral("nowhere") : QStringLiteral("drawn"),
             children.contains(notice) ? QStringLiteral("listed") : QStringLiteral("unlisted"));
}

} // namespace

class TestAccessibleThrottle : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(WaitForAccessibility(), kNeedsAccessibilityBus);
        QVERIFY2(PolledWindows().size() == 4, "the demo bench or the monitor's layouts lack a window watched");
    }

    // Left alone while it polls and its modules' values move at every pass, each window sends at
    // most five events a second once it has opened (counted over several seconds, a second's
    // allowance for the budget's edges), and among them the changes of its readings.
    void untouchedWindowSendsFiveASecond_data()
    {
        QTest::addColumn<int>("row");
        const std::vector<Polled> windows = PolledWindows();
        for (size_t i = 0; i < windows.size(); ++i)
            QTest::newRow(windows[i].name) << int(i);
    }
    void untouchedWindowSendsFiveASecond()
    {
        QFETCH(int, row);
        const ProgramWindow w = PolledWindows()[size_t(row)].window;
        constexpr qint64 kOpenedAfterMs = 2000;
        constexpr qint64 kWatchedMs = 6000;
        constexpr qint64 kPassMs = 250;   // as MoveModules moves the modules' clock
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        PaceClock clock;
        PanelHarness h;
        InstallPanelsAndTools();
        FillStartupTables();
        AddModulesFor(h, w);
        uint32_t levels = 1;
        qint64 since = -1;
        qint64 watchedFrom = -1, watched = 0;
        QList<AtspiReader::Event> heard;
        const auto harnessPass = h.env.pump.onPass;
        h.env.pump.onPass = [&](int pass) {
            harnessPass(pass);
            if (!h.panel() || watched > 0)
                return;
            QCoreApplication::processEvents();   // the event pass, as the program's pump runs it
            MoveModules(h, levels);
            clock.advance(kPassMs);
            if (since < 0)
                since = clock.now();
            const qint64 elapsed = clock.now() - since;
            if (watchedFrom < 0 && elapsed >= kOpenedAfterMs) {
                reader.name(AtspiReader::pathOf(h.panel()));   // answered once all told before it has been heard
                reader.clearEvents();
                watchedFrom = elapsed;
            } else if (watchedFrom >= 0 && elapsed - watchedFrom >= kWatchedMs) {
                reader.name(AtspiReader::pathOf(h.panel()));
                heard = reader.events();
                watched = elapsed - watchedFrom;
                h.panel()->close();
            }
        };
        MDIForm1 main;
        OpenProgramWindow(h, main, w);
        h.env.pump.onPass = harnessPass;
        QVERIFY2(watched > 0, "the window did not poll through the watched seconds");
        const qsizetype allowed = 5 * (watched / 1000 + 1);
        QVERIFY2(heard.size() <= allowed, qPrintable(QStringLiteral("%1 events in %2 ms, more than %3: %4")
                                                          .arg(heard.size())
                                                          .arg(watched)
                                                          .arg(allowed)
                                                          .arg(Kinds(heard))));
        QVERIFY2(std::any_of(heard.cbegin(), heard.cend(), TellsAChange),
                 qPrintable(QStringLiteral("no change told in %1 ms: %2").arg(watched).arg(Kinds(heard))));
    }

    // Readings and a box that shows a reading, set by the program twice in a row: the first
    // change is told at once, the second is held back, yet a reader reads the new value at once;
    // the second change is told later, once, and the value then read is the newest. A reading set
    // back to what was last told before its change could be told tells nothing.
    void heldReadingReadsItsValue()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        PaceClock clock;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *keys = new QLineEdit(&window);
        layout->addWidget(keys);
        NumericLedDisplay *displays[2];
        for (int i = 0; i < 2; ++i) {
            displays[i] = new NumericLedDisplay(&window);
            displays[i]->setAccessibleName(QStringLiteral("Counter %1").arg(i));
            displays[i]->setDigitCount(6);
            layout->addWidget(displays[i]);
        }
        auto *box = new QLineEdit(&window);
        box->setAccessibleName(QStringLiteral("CH:0 reading"));
        box->setReadOnly(true);
        layout->addWidget(box);
        ShowActive(window);
        keys->setFocus();
        const QString displayPath = AtspiReader::pathOf(displays[0]);
        const QString otherPath = AtspiReader::pathOf(displays[1]);
        const QString boxPath = AtspiReader::pathOf(box);
        const auto valuesTold = [&](const QString &path) {
            return reader.eventsAbout(path, QStringLiteral("PropertyChange"), QStringLiteral("accessible-value")).size();
        };
        const auto insertsTold = [&] { return reader.eventsAbout(boxPath, QStringLiteral("TextChanged"), QStringLiteral("insert")).size(); };
        const auto deletesTold = [&] { return reader.eventsAbout(boxPath, QStringLiteral("TextChanged"), QStringLiteral("delete")).size(); };
        const auto set = [&](double value, double other, const QString &text) {
            displays[0]->setValue(value);
            displays[1]->setValue(other);
            if (!text.isEmpty())
                box->setText(text);
        };

        // The first change (once the window's first second is over: it is read afresh as it opens).
        clock.advance(kOpeningMs);
        reader.clearEvents();
        set(41, 1, QStringLiteral("1.25"));
        QVERIFY2(QTest::qWaitFor([&] { return valuesTold(displayPath) == 1 && valuesTold(otherPath) == 1 && insertsTold() == 1; }, 10000),
                 qPrintable(QStringLiteral("the first change not told: %1").arg(Kinds(reader.events()))));

        // The second, held back: read at once all the same.
        reader.clearEvents();
        set(42, 2, QStringLiteral("1.50"));
        QCOMPARE(reader.value(displayPath).value_or(-1), 42.0);
        QCOMPARE(reader.text(boxPath).value_or(QStringLiteral("(unread)")), QStringLiteral("1.50"));
        QCOMPARE(valuesTold(displayPath), 0);
        QCOMPARE(insertsTold(), 0);

        // Changed again meanwhile: the newest is told, once, when its pace is due.
        set(43, 3, QStringLiteral("1.75"));
        clock.advance(kOtherPaceMs);
        QVERIFY2(QTest::qWaitFor([&] { return valuesTold(displayPath) >= 1 && valuesTold(otherPath) >= 1 && insertsTold() >= 1; }, 10000),
                 qPrintable(QStringLiteral("the held change never told: %1").arg(Kinds(reader.events()))));
        QCOMPARE(reader.value(displayPath).value_or(-1), 43.0);
        QCOMPARE(reader.text(boxPath).value_or(QStringLiteral("(unread)")), QStringLiteral("1.75"));
        QCOMPARE(valuesTold(displayPath), 1);
        QCOMPARE(insertsTold(), 1);
        QCOMPARE(deletesTold(), 1);

        // A key typed in another control does not make the readings' changes the user's: while
        // the user types, a polling window's readings keep their pace.
        reader.clearEvents();
        QTest::keyClick(keys, Qt::Key_A);
        set(44, 4, QStringLiteral("2.00"));
        QCOMPARE(reader.value(displayPath).value_or(-1), 44.0);
        QCOMPARE(valuesTold(displayPath), 0);
        QCOMPARE(insertsTold(), 0);

        // On the reading under the keys, a key has its change told at once, but once: a reading
        // that goes on changing by itself is paced as before.
        box->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return box->hasFocus(); }, 5000));
        box->setCursorPosition(0);
        reader.clearEvents();
        QTest::keyClick(box, Qt::Key_End);
        // With a reader on the bus, a key reaches the program once the registry has seen it.
        QVERIFY2(QTest::qWaitFor([&] { return box->cursorPosition() == box->text().size(); }), "End not taken");
        set(44, 4, QStringLiteral("2.25"));
        set(44, 4, QStringLiteral("2.50"));
        QCOMPARE(reader.text(boxPath).value_or(QStringLiteral("(unread)")), QStringLiteral("2.50"));
        QCOMPARE(insertsTold(), 1);

        // Set back before it was told: the other reading, held as long, is told; this one not.
        reader.clearEvents();
        set(44, 4, {});
        set(43, 5, {});
        clock.advance(kOtherPaceMs);
        QVERIFY2(QTest::qWaitFor([&] { return valuesTold(otherPath) >= 1; }, 10000),
                 qPrintable(QStringLiteral("the held change never told: %1").arg(Kinds(reader.events()))));
        // (A call answered: whatever the program sent before the answer has been heard.)
        QCOMPARE(reader.value(displayPath).value_or(-1), 43.0);
        QCOMPARE(valuesTold(displayPath), 0);
    }

    // A reading that Tab gives the focus to is read whole by the reader then: a change the program
    // makes right after (its next pass) is not told at once, as if the key had made it, but a
    // second after the focus, once, with the newest value.
    void readingGivenTheFocusPacedFromIt()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        PaceClock clock;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *box = new QLineEdit(&window);
        box->setAccessibleName(QStringLiteral("CH:1 reading"));
        box->setReadOnly(true);
        box->setText(QStringLiteral("-05.893"));
        layout->addWidget(before);
        layout->addWidget(box);
        ShowActive(window);
        before->setFocus();
        // Past the window's first second (its opening is read afresh): a change it tells is heard.
        clock.advance(kOpeningMs);
        const QString beforePath = AtspiReader::pathOf(before);
        before->setText(QStringLiteral("x"));
        QVERIFY(QTest::qWaitFor([&] { return !reader.eventsAbout(beforePath, QStringLiteral("TextChanged"), QStringLiteral("insert")).isEmpty(); }, 10000));

        const QString boxPath = AtspiReader::pathOf(box);
        const auto insertsTold = [&] { return reader.eventsAbout(boxPath, QStringLiteral("TextChanged"), QStringLiteral("insert")).size(); };
        reader.clearEvents();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY2(QTest::qWaitFor([&] { return box->hasFocus(); }), "Tab not taken");
        box->setText(QStringLiteral("-05.840"));   // the poll right after the key
        QVERIFY(reader.waitForEvent(boxPath, QStringLiteral("Focus"), QString()));
        // (A call answered: whatever the program sent before the answer has been heard.)
        QCOMPARE(reader.text(boxPath).value_or(QStringLiteral("(unread)")), QStringLiteral("-05.840"));
        QCOMPARE(insertsTold(), 0);
        box->setText(QStringLiteral("-05.877"));
        QCOMPARE(reader.text(boxPath).value_or(QStringLiteral("(unread)")), QStringLiteral("-05.877"));
        QCOMPARE(insertsTold(), 0);
        clock.advance(kFocusPaceMs);
        QVERIFY2(QTest::qWaitFor([&] { return insertsTold() >= 1; }, 10000),
                 qPrintable(QStringLiteral("the change never told: %1").arg(Kinds(reader.events()))));
        const auto inserts = reader.eventsAbout(boxPath, QStringLiteral("TextChanged"), QStringLiteral("insert"));
        QCOMPARE(inserts.size(), 1);
        QCOMPARE(reader.text(boxPath).value_or(QStringLiteral("(unread)")), QStringLiteral("-05.877"));
    }

    // What the user does is told at once, even where the program's own change of the same control
    // is held back: a switch flipped by Space, a selector stepped, a lamp toggled, a knob turned,
    // each heard before the focus that Tab then moves on (which is told at once).
    void userChangesToldAtOnce()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        PaceClock clock;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *toggle = new ToggleSwitch(&window);
        toggle->setAccessibleName(QStringLiteral("Output"));
        auto *selector = new SelectorSwitch(&window);
        selector->setAccessibleName(QStringLiteral("Mode"));
        selector->setPositionCount(3);
        auto *lamps = new LedRow(&window);
        lamps->setAccessibleName(QStringLiteral("Outputs"));
        lamps->setFixedSize(80, 20);
        lamps->setLampCount(4);
        lamps->setWritable(true);
        auto *knob = new Knob(&window);
        knob->setAccessibleName(QStringLiteral("Level"));
        auto *after = new QLineEdit(&window);
        for (QWidget *control : {static_cast<QWidget *>(toggle), static_cast<QWidget *>(selector),
                                 static_cast<QWidget *>(lamps), static_cast<QWidget *>(knob), static_cast<QWidget *>(after)})
            layout->addWidget(control);
        ShowActive(window);
        // Once the window's first second is over, a change the program makes is told.
        clock.advance(kOpeningMs);
        toggle->setValue(true);
        QVERIFY(QTest::qWaitFor([&] { return !reader.eventsAbout(AtspiReader::pathOf(toggle), QStringLiteral("StateChanged"), QStringLiteral("checked")).isEmpty(); }, 10000));

        struct Act {
            const char *what;
            QWidget *control;
            std::function<void()> programSets;
            Qt::Key key;
            QString path;
            QString kind;
            QString detail;
        };
        QAccessibleInterface *lampsFace = QAccessible::queryAccessibleInterface(lamps);
        const QList<Act> acts{
            {"switch flipped by Space", toggle, [&] { toggle->setValue(false); toggle->setValue(true); }, Qt::Key_Space,
             AtspiReader::pathOf(toggle), QStringLiteral("StateChanged"), QStringLiteral("checked")},
            {"selector stepped by Right", selector, [&] { selector->setPosition(1); selector->setPosition(2); }, Qt::Key_Right,
             AtspiReader::pathOf(selector), QStringLiteral("PropertyChange"), QStringLiteral("accessible-value")},
            {"lamp toggled by Space", lamps, [&] { lamps->setValue(0x2); lamps->setValue(0x4); }, Qt::Key_Space,
             AtspiReader::pathOf(lampsFace->child(0)), QStringLiteral("StateChanged"), QStringLiteral("checked")},
            {"knob turned by Up", knob, [&] { knob->setValue(10); knob->setValue(20); }, Qt::Key_Up,
             AtspiReader::pathOf(knob), QStringLiteral("PropertyChange"), QStringLiteral("accessible-value")},
        };
        for (const Act &act : acts) {
            clock.advance(kOtherPaceMs);   // what the act before left held has gone out
            act.control->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            act.programSets();
            reader.clearEvents();
            QTest::keyClick(act.control, act.key);
            QTest::keyClick(act.control, Qt::Key_Tab);
            // With a reader on the bus, keys reach the program once the registry has seen them.
            QVERIFY2(QTest::qWaitFor([&] { return QApplication::focusWidget() != act.control; }),
                     qPrintable(QStringLiteral("%1: Tab not taken").arg(QLatin1String(act.what))));
            // The control Tab moved to, or the part of it that holds the focus (a selector's position).
            QStringList next{AtspiReader::pathOf(QApplication::focusWidget())};
            if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(QApplication::focusWidget()))
                if (QAccessibleInterface *part = face->focusChild())
                    next << AtspiReader::pathOf(part);
            const auto focusAt = [&] {
                const QList<AtspiReader::Event> &events = reader.events();
                for (qsizetype i = 0; i < events.size(); ++i)
                    if (next.contains(events[i].path) && events[i].kind == QLatin1String("Focus"))
                        return i;
                return qsizetype(-1);
            };
            QVERIFY2(QTest::qWaitFor([&] { return focusAt() >= 0; }),
                     qPrintable(QStringLiteral("%1: Tab's focus not heard (%2)").arg(QLatin1String(act.what), Kinds(reader.events()))));
            const qsizetype focus = focusAt();
            qsizetype change = -1;
            const QList<AtspiReader::Event> &events = reader.events();
            for (qsizetype i = 0; i < events.size() && change < 0; ++i)
                if (events[i].path == act.path && events[i].kind == act.kind && events[i].detail == act.detail)
                    change = i;
            QVERIFY2(change >= 0 && change < focus,
                     qPrintable(QStringLiteral("%1: not heard before the next focus (%2)").arg(QLatin1String(act.what), Kinds(events))));
        }
    }

    // A window's new caption is told as a name change on the window, the search window's in the
    // main window (its stop key) too; a caption set while the window is not shown tells nothing,
    // and a top-level window's new caption is no notice (a reader speaks it as its window's).
    void captionChangeTold()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        const auto namesHeard = [&](const QString &name) {
            int n = 0;
            for (const AtspiReader::Event &e : QList<AtspiReader::Event>(reader.events()))   // (a copy: a call below hears more)
                if (e.kind == QLatin1String("PropertyChange") && e.detail == QLatin1String("accessible-name") &&
                    reader.name(e.path).value_or(QString()) == name)
                    ++n;
            return n;
        };

        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Setting Configuration for QL73"));
        (new QVBoxLayout(&dialog))->addWidget(new QLineEdit(&dialog));
        const QString dialogPath = AtspiReader::pathOf(&dialog);
        const auto dialogNamesHeard = [&] {
            return reader.eventsAbout(dialogPath, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name")).size();
        };
        reader.clearEvents();
        dialog.setWindowTitle(QStringLiteral("Hidden caption"));
        ShowActive(dialog);
        QCOMPARE(dialogNamesHeard(), 0);
        dialog.setWindowTitle(QStringLiteral("Error cause by BAD Communication !"));
        QVERIFY2(QTest::qWaitFor([&] { return dialogNamesHeard() == 1; }), qPrintable(Kinds(reader.events())));
        QCOMPARE(reader.name(dialogPath).value_or(QString()), QStringLiteral("Error cause by BAD Communication !"));
        // The event carries the new name itself: a reader that speaks what a name change carries
        // (Orca) says the caption, not a reference to the window.
        QCOMPARE(reader.eventsAbout(dialogPath, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name")).value(0).text,
                 QStringLiteral("Error cause by BAD Communication !"));
        QCOMPARE(NoticesShown(reader), QStringList());
        dialog.close();

        SearchWindow w;
        QVERIFY(w.search);
        w.search->ListView1->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        reader.clearEvents();
        QTest::keyClick(w.search->ListView1, Qt::Key_F5, Qt::ShiftModifier);
        QVERIFY2(QTest::qWaitFor([&] { return namesHeard(QStringLiteral("Search Stoped !")) >= 1; }),
                 qPrintable(Kinds(reader.events())));
        w.main.reset();
        QCoreApplication::processEvents();
    }

    // The search window, a window within the main window, reads as a panel of it named with its
    // caption, holding the search window, where it is drawn, with the action it had as a window.
    // Its new caption on F5 and on Shift+F5 is told as a name change that carries it, and as a
    // notification named with it that shows at once (heard before the answer to a call made right
    // after, as the throttle never holds it), the one before hidden. A notice is nothing to land on:
    // never the focus nor focusable, drawn nowhere, no child of its window; it hides after a few
    // seconds, and as its window closes. The same words again tell nothing.
    void searchCaptionToldAsNotice()
    {
        constexpr int kPort = 6;
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        TestEnvironment env;
        SimBench bench(kPort);
        bench.add(0x02, QStringLiteral("QL17"), 9600);
        SearchWindow w;
        QVERIFY(w.search);
        ComPort = kPort;
        TimeoutMs = 30;
        BaudSelected.fill(0);
        BaudSelected[7] = 1;   // 9600
        auto *frame = qobject_cast<QMdiSubWindow *>(w.search->parentWidget());
        QVERIFY(frame);
        const QString framePath = AtspiReader::pathOf(frame);
        // What the showing of a notice told, in order (1 shown, 0 hidden).
        const auto showingTold = [&](const QString &notice) {
            QList<int> told;
            for (const AtspiReader::Event &e : reader.eventsAbout(notice, QStringLiteral("StateChanged"), QStringLiteral("showing")))
                told << e.value;
            return told;
        };
        w.search->ListView1->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();

        // A panel of the main window, as the window it was otherwise.
        QCOMPARE(reader.roleName(framePath).value_or(QString()), QStringLiteral("panel"));
        QCOMPARE(reader.name(framePath).value_or(QString()), frame->windowTitle());
        QCOMPARE(reader.parentOf(framePath).value_or(QString()), AtspiReader::pathOf(frame->parentWidget()));
        QCOMPARE(reader.children(framePath).value_or(QStringList()), QStringList{AtspiReader::pathOf(w.search)});
        QCOMPARE(reader.extents(framePath).value_or(QRect()), QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size()));
        QCOMPARE(reader.actionNames(framePath).value_or(QStringList()), QStringList{QStringLiteral("SetFocus")});
        const quint64 frameStates = reader.states(framePath).value_or(0);
        for (const atspi::State state : {atspi::Showing, atspi::Visible, atspi::Enabled, atspi::Focusable})
            QVERIFY2(atspi::Has(frameStates, state), qPrintable(QString::number(frameStates, 2)));

        // F5: the search starts; in its first pass the notice has been heard.
        reader.clearEvents();
        QString started, startedPlace;
        bool stopPressed = false;
        env.pump.onPass = [&](int) {
            if (stopPressed)
                return;
            stopPressed = true;
            reader.name(framePath);   // answered once all told before it has been heard
            started = NoticeNamed(reader, QStringLiteral("Now Searching ..."));
            startedPlace = started.isEmpty() ? QString() : NoticeAsPlace(reader, started, framePath);
            QTest::keyClick(w.search->ListView1, Qt::Key_F5, Qt::ShiftModifier);
        };
        QTest::keyClick(w.search->ListView1, Qt::Key_F5);
        QVERIFY2(QTest::qWaitFor([&] { return stopPressed && !frmStartSearch::searchRunning(); }, 60000),
                 "the search did not start, or did not end on Shift+F5");
        env.pump.onPass = nullptr;
        QVERIFY2(!started.isEmpty(), qPrintable(QStringLiteral("no notice as the search started: %1 (%2)")
                                                    .arg(NoticesShown(reader).join(QStringLiteral(", ")), Kinds(reader.events()))));
        QCOMPARE(startedPlace, QStringLiteral("showing - - nowhere unlisted"));
        QCOMPARE(w.search->windowTitle(), QStringLiteral("Search Stoped !"));
        reader.name(framePath);
        const QString stopped = NoticeNamed(reader, QStringLiteral("Search Stoped !"));
        QVERIFY2(!stopped.isEmpty(), qPrintable(QStringLiteral("no notice as the search stopped: %1 (%2)")
                                                    .arg(NoticesShown(reader).join(QStringLiteral(", ")), Kinds(reader.events()))));
        QCOMPARE(NoticesShown(reader).size(), 2);
        QCOMPARE(showingTold(started), (QList<int>{1, 0}));
        QCOMPARE(NoticeAsPlace(reader, started, framePath), QStringLiteral("hidden - - nowhere unlisted"));
        QCOMPARE(NoticeAsPlace(reader, stopped, framePath), QStringLiteral("showing - - nowhere unlisted"));
        // The name change on the panel carries the new caption (at the throttle's time: the main
        // window has only just opened).
        const auto lastNameTold = [&] {
            const QList<AtspiReader::Event> names = reader.eventsAbout(framePath, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name"));
            return names.isEmpty() ? QString() : names.last().text;
        };
        QVERIFY2(QTest::qWaitFor([&] { return lastNameTold() == QLatin1String("Search Stoped !"); }, 10000),
                 qPrintable(QStringLiteral("the panel's new name not told: %1").arg(lastNameTold())));
        for (const AtspiReader::Event &e : reader.events())
            QVERIFY2(e.kind != QLatin1String("Focus") || (e.path != started && e.path != stopped), "a notice took the focus");

        // Left alone, the notice hides.
        QVERIFY2(QTest::qWaitFor([&] { return showingTold(stopped).size() >= 2; }, 30000), "the notice never hid");
        QCOMPARE(showingTold(stopped), (QList<int>{1, 0}));
        QCOMPARE(NoticeAsPlace(reader, stopped, framePath), QStringLiteral("hidden - - nowhere unlisted"));

        // The same words again tell nothing: the caption set again, or with no other words.
        for (const QString &same : {QStringLiteral("Search Stoped !"), QStringLiteral("Search Stoped ![*]")}) {
            reader.clearEvents();
            w.search->setWindowTitle(same);
            reader.name(framePath);
            QVERIFY2(NoticesShown(reader).isEmpty() &&
                         reader.eventsAbout(framePath, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name")).isEmpty(),
                     qPrintable(QStringLiteral("%1: %2").arg(same, Kinds(reader.events()))));
        }

        // A notice showing as its window closes hides with it.
        reader.clearEvents();
        w.search->setWindowTitle(QStringLiteral("Search Finished !"));
        reader.name(framePath);
        const QString finished = NoticeNamed(reader, QStringLiteral("Search Finished !"));
        QVERIFY2(!finished.isEmpty(), qPrintable(Kinds(reader.events())));
        w.main->closeSearchWindow();
        QVERIFY(!w.main->searchWindow());
        reader.name(framePath);
        QCOMPARE(showingTold(finished), (QList<int>{1, 0}));
        QVERIFY(!atspi::Has(reader.states(finished).value_or(0), atspi::Showing));
        w.main.reset();
        QCoreApplication::processEvents();
    }

    // The throttle hands an event on to the bridge with what Qt does for it done once: a table told of
    // its model's change once, though Qt tells it as it sends the event and again as the event is
    // handed on; and the handler in place before a hand-on (the throttle's) is in place after it.
    void handOnDoesQtsWorkOnce()
    {
        BridgeHears bridge;
        QAccessible::installFactory(CountingTableFactory);
        QObject table;
        table.setObjectName(QStringLiteral("counting table"));
        auto *face = static_cast<CountingTable *>(QAccessible::queryAccessibleInterface(&table));
        QVERIFY(face);
        QAccessibleTableModelChangeEvent rows(face, QAccessibleTableModelChangeEvent::RowsInserted);
        rows.setFirstRow(0);
        rows.setLastRow(2);
        QAccessible::updateAccessibility(&rows);
        QCOMPARE(face->changesTold, 1);
        SendPastThrottle(&rows);   // past the throttle: Qt told the table as it sent it
        QCOMPARE(face->changesTold, 1);

        const QAccessible::UpdateHandler paced = QAccessible::installUpdateHandler(NoHandler);
        QAccessible::installUpdateHandler(paced);
        QAccessibleEvent described(&table, QAccessible::DescriptionChanged);
        SendPastThrottle(&described);
        QVERIFY2(QAccessible::installUpdateHandler(paced) == paced, "the handler before the hand-on not put back");
        QAccessible::removeFactory(CountingTableFactory);
    }

    // A panel opened from the list is heard as the window and its focus: what its controls do as
    // it is built and in its first second reaches the bus as a few events at most, not one by one.
    void panelOpensWithoutBurst()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        ProgramWindow w;
        for (const Polled &p : PolledWindows())
            if (p.window.model == QLatin1String("QL96"))
                w = p.window;
        PaceClock clock;
        constexpr qint64 kPassMs = 50;
        PanelHarness h;
        InstallPanelsAndTools();
        FillStartupTables();
        AddModulesFor(h, w);
        qint64 since = -1;
        QList<AtspiReader::Event> heard;
        const auto harnessPass = h.env.pump.onPass;
        h.env.pump.onPass = [&](int pass) {
            harnessPass(pass);
            if (!h.panel() || !heard.isEmpty())
                return;
            QCoreApplication::processEvents();   // the event pass, as the program's pump runs it
            clock.advance(kPassMs);
            if (since < 0)
                since = clock.now();
            if (clock.now() - since >= 900) {
                reader.name(AtspiReader::pathOf(h.panel()));   // answered once all told before it has been heard
                heard = reader.events();
                h.panel()->close();
            }
        };
        MDIForm1 main;
        reader.clearEvents();
        OpenProgramWindow(h, main, w);
        h.env.pump.onPass = harnessPass;
        QVERIFY2(!heard.isEmpty(), "the panel did not open");
        QVERIFY2(heard.size() <= 25, qPrintable(QStringLiteral("%1 events as the panel opened: %2").arg(heard.size()).arg(Kinds(heard))));
    }
};

QTEST_MAIN(TestAccessibleThrottle)
#include "test_accessible_throttle.moc"
