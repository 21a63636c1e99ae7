// What assistive tools hear when the kit's controls change, with a tool listening. The test runs
// through scripts/with-accessibility-bus.sh (a virtual X display, the session and accessibility
// buses, Qt's xcb platform), where Qt's accessibility is on as on a desktop with a screen reader;
// offscreen it never is, and no change event is even made. Every change comes with the event
// class Qt gives it (an event of the wrong class aborts a Debug build, and a release build's
// bridge drops it): a knob turned by a key, a value change with its new value; a selector stepped,
// a value change with its new position; a lamp toggled, a state change (checked) on that lamp's
// check box; the keys moved along a lamp row, the focus on the lamp they reach; a switch flipped, a
// state change. Values the program sets are told alike, and panels that set their knobs,
// selectors and lamps as they load and poll open and close without fault.
#include "core/globals.h"
#include "panels/install.h"
#include "platform/controls/instrument_controls.h"
#include "sim/sim_digital.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QtTest>
#include <cmath>

namespace {

// One event as a tool hears it: its kind and class, the control (and child) it is about, and what
// that control or child says at that moment.
struct Heard {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QString eventClass;   // "value", "state" or "plain"
    QObject *object = nullptr;
    int child = -1;
    QVariant value;                 // a value change's value
    QAccessible::State changed;     // a state change's changed states
    QString name;
    QAccessible::Role role = QAccessible::NoRole;
    QAccessible::State state;
};

QList<Heard> &heard()
{
    static QList<Heard> events;
    return events;
}

void Listen(QAccessibleEvent *event)
{
    Heard h;
    h.type = event->type();
    h.object = event->object();
    h.child = event->child();
    if (auto *value = dynamic_cast<QAccessibleValueChangeEvent *>(event)) {
        h.eventClass = QStringLiteral("value");
        h.value = value->value();
    } else if (auto *state = dynamic_cast<QAccessibleStateChangeEvent *>(event)) {
        h.eventClass = QStringLiteral("state");
        h.changed = state->changedStates();
    } else {
        h.eventClass = QStringLiteral("plain");
    }
    if (QAccessibleInterface *about = event->accessibleInterface()) {
        h.name = about->text(QAccessible::Name);
        h.role = about->role();
        h.state = about->state();
    }
    heard() << h;
}

// The events heard about `object` (with any child) of kind `type`.
QList<Heard> HeardAbout(const QObject *object, QAccessible::Event type)
{
    QList<Heard> out;
    for (const Heard &h : heard())
        if (h.object == object && h.type == type)
            out << h;
    return out;
}

// Every value change heard came as a value change event, every state change as a state change
// event: the classes a tool's bridge reads them by.
QString WrongClasses()
{
    QStringList wrong;
    for (const Heard &h : heard()) {
        const bool ok = (h.type != QAccessible::ValueChanged || h.eventClass == QLatin1String("value")) &&
                        (h.type != QAccessible::StateChanged || h.eventClass == QLatin1String("state"));
        if (!ok)
            wrong << QStringLiteral("%1 event 0x%2 sent as a %3 event")
                         .arg(h.object ? QLatin1String(h.object->metaObject()->className()) : QLatin1String("?"))
                         .arg(int(h.type), 0, 16)
                         .arg(h.eventClass);
    }
    return wrong.join(QLatin1Char('\n'));
}

// A window shown and active on the display, as the user has it.
void ShowActive(QWidget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

class TestAccessibleEvents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The bridge to the accessibility bus comes up once the event loop has run a little.
        QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 15000),
                 "accessibility is not active: run this test through scripts/with-accessibility-bus.sh");
        QAccessible::installUpdateHandler(Listen);
    }
    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }
    void init() { heard().clear(); }

    // A knob: the program's value and each key's turn, a value change with the new value; the
    // knob reads that value through its value interface.
    void knobTurnedByKey()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *knob = new Knob(&window);
        row->addWidget(knob);
        knob->setRange(0.0f, 5.0f);
        knob->setValue(2.5f);
        ShowActive(window);
        knob->setFocus(Qt::TabFocusReason);
        QList<Heard> values = HeardAbout(knob, QAccessible::ValueChanged);
        QVERIFY2(!values.isEmpty(), "the program's value was not told");
        QCOMPARE(values.last().value.toDouble(), 2.5);
        heard().clear();
        QTest::keyClick(knob, Qt::Key_Up);
        values = HeardAbout(knob, QAccessible::ValueChanged);
        QCOMPARE(values.size(), 1);
        QCOMPARE(values[0].eventClass, QStringLiteral("value"));
        QVERIFY2(std::fabs(values[0].value.toDouble() - 2.6) < 1e-4, qPrintable(values[0].value.toString()));
        QCOMPARE(values[0].role, QAccessible::Dial);
        QAccessibleValueInterface *value = QAccessible::queryAccessibleInterface(knob)->valueInterface();
        QVERIFY(value);
        QVERIFY(std::fabs(value->currentValue().toDouble() - 2.6) < 1e-4);
        QTest::keyClick(knob, Qt::Key_End);
        values = HeardAbout(knob, QAccessible::ValueChanged);
        QCOMPARE(values.size(), 2);
        QCOMPARE(values[1].value.toDouble(), 5.0);
        QVERIFY2(WrongClasses().isEmpty(), qPrintable(WrongClasses()));
    }

    // A selector stepped by a key: a value change with its new position, read as that position's
    // caption; the program's position is told alike.
    void selectorStepped()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *selector = new SelectorSwitch(&window);
        row->addWidget(selector);
        selector->setPositionCount(3);
        selector->setCaption(0, QStringLiteral("Low"));
        selector->setCaption(1, QStringLiteral("High"));
        selector->setCaption(2, QStringLiteral("None"));
        ShowActive(window);
        selector->setFocus(Qt::TabFocusReason);
        selector->setPosition(1);
        QList<Heard> values = HeardAbout(selector, QAccessible::ValueChanged);
        QCOMPARE(values.size(), 1);
        QCOMPARE(values[0].value.toInt(), 1);
        heard().clear();
        QTest::keyClick(selector, Qt::Key_Right);
        values = HeardAbout(selector, QAccessible::ValueChanged);
        QCOMPARE(values.size(), 1);
        QCOMPARE(values[0].eventClass, QStringLiteral("value"));
        QCOMPARE(values[0].value.toInt(), 2);
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(selector);
        QVERIFY(spoken->valueInterface());
        QCOMPARE(spoken->valueInterface()->currentValue().toInt(), 2);
        QCOMPARE(spoken->text(QAccessible::Value), QStringLiteral("None"));
        QTest::keyClick(selector, Qt::Key_Space);   // wraps to the first position
        values = HeardAbout(selector, QAccessible::ValueChanged);
        QCOMPARE(values.size(), 2);
        QCOMPARE(values[1].value.toInt(), 0);
        QVERIFY2(WrongClasses().isEmpty(), qPrintable(WrongClasses()));
    }

    // A lamp row that writes: the focus taken, on the lamp the keys are on; the keys moved, the
    // focus on the lamp they reach; a lamp toggled, a state change (checked) on that lamp's check
    // box, by its name; the program's value, a state change on each lamp that went on or off. A
    // switch flipped: a state change (checked) on the switch.
    void lampsAndSwitch()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *lamps = new LedRow(&window);
        auto *toggle = new ToggleSwitch(&window);
        row->addWidget(before);
        row->addWidget(lamps);
        row->addWidget(toggle);
        lamps->setFixedSize(160, 20);
        lamps->setLampCount(8);
        lamps->setBitZeroLeft(true);
        lamps->setWritable(true);
        QStringList names;
        for (int lamp = 0; lamp < 8; ++lamp)
            names << QStringLiteral("CH %1").arg(8 + lamp);
        lamps->setLampNames(names);
        ShowActive(window);
        before->setFocus(Qt::TabFocusReason);
        heard().clear();

        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(lamps->hasFocus());
        QCoreApplication::processEvents();   // after the row's own focus event, the lamp's
        QList<Heard> focus = HeardAbout(lamps, QAccessible::Focus);
        QVERIFY(!focus.isEmpty());
        QCOMPARE(focus.last().child, 0);
        QCOMPARE(focus.last().name, QStringLiteral("CH 8"));

        heard().clear();
        QTest::keyClick(lamps, Qt::Key_Right);
        focus = HeardAbout(lamps, QAccessible::Focus);
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus[0].child, 1);
        QCOMPARE(focus[0].name, QStringLiteral("CH 9"));
        QCOMPARE(focus[0].role, QAccessible::CheckBox);
        QVERIFY(focus[0].state.focused);

        heard().clear();
        QTest::keyClick(lamps, Qt::Key_Space);
        QCOMPARE(lamps->value(), 0x2u);
        QList<Heard> states = HeardAbout(lamps, QAccessible::StateChanged);
        QCOMPARE(states.size(), 1);
        QCOMPARE(states[0].eventClass, QStringLiteral("state"));
        QVERIFY(states[0].changed.checked);
        QCOMPARE(states[0].child, 1);
        QCOMPARE(states[0].name, QStringLiteral("CH 9"));
        QCOMPARE(states[0].role, QAccessible::CheckBox);
        QVERIFY(states[0].state.checked);

        heard().clear();
        lamps->setValue(0x81);   // the program's value: lamp 1 off, lamps 0 and 7 on
        states = HeardAbout(lamps, QAccessible::StateChanged);
        QList<int> children;
        for (const Heard &h : states) {
            QVERIFY(h.changed.checked);
            QCOMPARE(bool(h.state.checked), lamps->lit(h.child));
            children << h.child;
        }
        QCOMPARE(children, (QList<int>{0, 1, 7}));

        heard().clear();
        QTest::mouseClick(toggle, Qt::LeftButton);
        states = HeardAbout(toggle, QAccessible::StateChanged);
        QCOMPARE(states.size(), 1);
        QCOMPARE(states[0].eventClass, QStringLiteral("state"));
        QVERIFY(states[0].changed.checked);
        QVERIFY(states[0].state.checked);
        QVERIFY2(WrongClasses().isEmpty(), qPrintable(WrongClasses()));
    }

    // Panels that set their controls as they load and poll, as the program opens them: the
    // counter's knobs and selectors, the digital I/O panel's output lamps (two rows, the second one
    // read by channel), each change told with its class.
    void panelsSetTheirControls_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("counter") << "QL96";
        QTest::newRow("digital outputs in two rows") << "QL25";
    }
    void panelsSetTheirControls()
    {
        QFETCH(QString, model);
        PanelHarness h;
        InstallPanelsAndTools();
        FillStartupTables();
        sim::Module &module = h.addModule(0x01, model);
        if (model == QLatin1String("QL25"))
            sim::digitalState(module).outputs = 0x1081;   // channels 0, 7 and 12
        int valueChanges = 0;
        QStringList lampNames;
        h.atPass(2, [&] {
            for (const Heard &e : heard()) {
                if (e.type == QAccessible::ValueChanged && (qobject_cast<Knob *>(e.object) || qobject_cast<SelectorSwitch *>(e.object)))
                    ++valueChanges;
                if (e.type == QAccessible::StateChanged && qobject_cast<LedRow *>(e.object))
                    lampNames << e.name;
            }
        });
        h.closeAfterPasses(2);
        h.open(0);
        QVERIFY2(WrongClasses().isEmpty(), qPrintable(WrongClasses()));
        if (model == QLatin1String("QL96")) {
            QVERIFY2(valueChanges > 0, "no knob or selector set by the panel was told");
        } else {
            lampNames.sort();
            QCOMPARE(lampNames, (QStringList{"CH 0", "CH 12", "CH 7"}));
        }
    }
};

QTEST_MAIN(TestAccessibleEvents)
#include "test_accessible_events.moc"
