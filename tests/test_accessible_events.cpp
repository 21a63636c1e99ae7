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
//
// Most tests catch the events in the program, before Qt's bridge to the accessibility bus
// (support/atspi/heard_events.h); readOnTheBus, a table of cases, and the map viewer's test read
// what the bridge itself serves and sends on the bus, as a screen reader does
// (support/atspi/atspi_reader.h): a lamp's checked state, the current tab's selected state, a
// selector's caption, a switch's and a picture's state, what QL96's window reads. Windows opened
// as the program opens them are read on the bus too: every switch of every window against the
// side it stands on, the selector's caption in the focus after Tab, Shift+Tab and Ctrl+Tab with
// the page in the focus's ancestry, and each reading's text and place on the screen.
#include "core/globals.h"
#include "panels/install.h"
#include "platform/controls/instrument_controls.h"
#include "platform/controls/tab_rows.h"
#include "sim/sim_counter_module.h"
#include "sim/sim_digital.h"
#include "sim/sim_analog.h"
#include "sim/sim_units.h"
#include "panels/analog_input/analog_input_alarm_controls.h"
#include "support/accessible_tests.h"
#include "support/panel_harness.h"
#include "support/atspi/atspi_reader.h"
#include "support/atspi/heard_events.h"
#include "support/program_windows.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "search/main_window.h"
#include "search/map_viewer.h"
#include "search/search_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {

// What a screen reader reads on the bus for the object at `path`: its name and those of the
// states checked, selected and focused it has ("CH 1, checked, focused").
QString ReadOnBus(AtspiReader &reader, const QString &path)
{
    const auto name = reader.name(path);
    const auto states = reader.states(path);
    if (!name || !states)
        return QStringLiteral("(unread: %1)").arg(reader.error());
    QString said = *name;
    const std::pair<atspi::State, const char *> shown[] = {
        {atspi::Checked, "checked"}, {atspi::Selected, "selected"}, {atspi::Focused, "focused"}};
    for (const auto &[state, word] : shown)
        if (atspi::Has(*states, state))
            said += QStringLiteral(", ") + QLatin1String(word);
    return said;
}

// The path of child `index` of `parent` on the bus, as a reader walks to it; empty when unread.
QString ChildOnBus(AtspiReader &reader, const QString &parent, int index)
{
    return reader.childAt(parent, index).value_or(QString());
}

// The names of the children of `parent` that read checked on the bus ("High"); why not, when
// they cannot be read.
QString CheckedChildrenOnBus(AtspiReader &reader, const QString &parent)
{
    const auto count = reader.childCount(parent);
    if (!count)
        return QStringLiteral("(unread: %1)").arg(reader.error());
    QStringList checked;
    for (int index = 0; index < *count; ++index) {
        const auto child = reader.childAt(parent, index);
        const auto states = child ? reader.states(*child) : std::nullopt;
        const auto name = child ? reader.name(*child) : std::nullopt;
        if (!states || !name)
            return QStringLiteral("(unread: %1)").arg(reader.error());
        if (atspi::Has(*states, atspi::Checked))
            checked << *name;
    }
    return checked.join(QLatin1Char('|'));
}

// The new values of the state changes (`state`) heard about `path`, in order ("1", "0 1").
QString StateChangesHeard(const AtspiReader &reader, const QString &path, const QString &state)
{
    QStringList values;
    for (const AtspiReader::Event &e : reader.eventsAbout(path, QStringLiteral("StateChanged"), state))
        values << QString::number(e.value);
    return values.join(QLatin1Char(' '));
}


// --- Read on the bus, a table of cases ---------------------------------------------------------
// Each case opens a window (one of its own, or a panel as the program opens it), then steps: an
// act (the focus, a key, a click, the program's or the module's change), and what a reader then
// hears and reads on the bus.

// A window's controls as a step finds them (by object name), and the module behind a panel.
struct Scene {
    QWidget *window = nullptr;
    sim::Module *module = nullptr;
    AtspiReader *reader = nullptr;   // what a screen reader does, through the bus

    template <class T = QWidget>
    T *find(const char *name) const
    {
        return window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
    }
};

// A part of the window as the bus serves it: a control by its object name, or its child.
struct Part {
    const char *control = nullptr;
    int child = -1;
};

// What a reader reads of a part: what it says (ReadOnBus), its name, its role, its value, its
// number of children, the names of its children that read checked, the names of all of them.
// Besides: its description; its text (Text.GetText); whether it is on the screen where the widget
// is drawn ("where drawn", else both places); whether its text is placed within it, as a review of
// the window places it ("placed", else where); the names of the objects it lies in, inner first.
// And the names of its actions, in order.
enum class Reads { Said, Name, Role, Value, ChildCount, CheckedChildren, ChildNames, Description, Text, Extents, TextPlaced, Ancestry, Actions };

struct Reading {
    Part part{};
    Reads what = Reads::Said;
    QString expected{};
};

// Events of one kind and detail heard on the bus about a part: for state changes, their new
// values in order ("1 0"); for others, how many (0: at least one).
struct Hearing {
    Part part{};
    QString kind{};
    QString detail{};
    QString values{};
    int times = 0;
};

struct BusStep {
    QString what{};                        // in failure messages: "Right, Space"
    std::function<void(Scene &)> act{};    // none: only read
    std::function<bool(Scene &)> taken{};  // the program has taken the act (none: at once)
    QList<Hearing> hears{};                // waited for, then counted once the readings are made
    QList<Reading> reads{};
    bool afresh = false;   // events counted from this act (else from the step before that did, or from listening)
    int pass = 0;          // in a panel: the event pass (from its opening) the step runs in
};

struct BusCase {
    const char *name;
    std::function<void(QWidget &)> build;                    // a window of its own, its controls named
    std::function<sim::Module *(PanelHarness &)> modules;    // or a panel, on these modules (entry 0)
    QList<BusStep> steps;
    // Or any window of the program (EveryProgramWindow(), the first whose test-row name begins so:
    // "frmEvent QL97"), opened as the program opens it; the steps run once its load is done, the
    // module at address 1 in the scene.
    QString opens{};
};

// A control made with `made` (and the window) added to the window's row, named `name`.
template <class T, class... Made>
T *Add(QWidget &window, const char *name, Made... made)
{
    auto *row = qobject_cast<QHBoxLayout *>(window.layout());
    if (!row)
        row = new QHBoxLayout(&window);
    auto *control = new T(made..., &window);
    control->setObjectName(QLatin1String(name));
    row->addWidget(control);
    return control;
}

std::function<void(Scene &)> Focus(const char *control)
{
    return [control](Scene &s) {
        if (QWidget *w = s.find(control))
            w->setFocus(Qt::TabFocusReason);
    };
}

std::function<void(Scene &)> Keys(const char *control, QList<Qt::Key> keys)
{
    return [control, keys](Scene &s) {
        if (QWidget *w = s.find(control))
            for (const Qt::Key key : keys)
                QTest::keyClick(w, key);
    };
}

std::function<void(Scene &)> Click(const char *control)
{
    return [control](Scene &s) {
        if (QWidget *w = s.find(control))
            QTest::mouseClick(w, Qt::LeftButton);
    };
}

QString Described(const Part &part)
{
    return part.child < 0 ? QLatin1String(part.control)
                          : QStringLiteral("%1, child %2").arg(QLatin1String(part.control)).arg(part.child);
}

// Where the bus serves `part`; empty when it cannot be found.
QString PathOf(AtspiReader &reader, const Scene &scene, const Part &part)
{
    QWidget *control = scene.find(part.control);
    if (!control)
        return {};
    const QString path = AtspiReader::pathOf(control);
    return part.child < 0 ? path : ChildOnBus(reader, path, part.child);
}

QString Shown(const QRect &r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// "where drawn" when the bus places the object where `widget` is drawn on the screen, within the
// screen; else both places.
QString ExtentsRead(AtspiReader &reader, const QString &path, const QWidget *widget)
{
    const auto extents = reader.extents(path);
    if (!extents || !widget)
        return QStringLiteral("(unread: %1)").arg(reader.error());
    const QRect drawn(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QScreen *screen = widget->screen();
    if (*extents == drawn && !drawn.isEmpty() && screen && screen->geometry().contains(drawn))
        return QStringLiteral("where drawn");
    return QStringLiteral("on the bus %1, drawn %2").arg(Shown(*extents), Shown(drawn));
}

// "placed" when the whole text, as the bus places it, lies within the object's extents and shows.
QString TextPlacedRead(AtspiReader &reader, const QString &path)
{
    const auto extents = reader.extents(path);
    const auto text = reader.text(path);
    const auto placed = text ? reader.rangeExtents(path, 0, int(text->size())) : std::nullopt;
    if (!extents || !placed)
        return QStringLiteral("(unread: %1)").arg(reader.error());
    if (!placed->isEmpty() && extents->contains(*placed))
        return QStringLiteral("placed");
    return QStringLiteral("text at %1, object at %2").arg(Shown(*placed), Shown(*extents));
}

// The names of the objects `path` lies in, up to its window, inner first ("page|tabs|window").
QString AncestryRead(AtspiReader &reader, const QString &path)
{
    QStringList names;
    QString at = path;
    for (int depth = 0; depth < 40; ++depth) {
        const auto parent = reader.parentOf(at);
        const auto role = parent ? reader.roleName(*parent) : std::nullopt;
        if (!parent || !role || *role == QLatin1String("application"))
            break;
        names << reader.name(*parent).value_or(QString());
        at = *parent;
    }
    return names.join(QLatin1Char('|'));
}

QString ReadPart(AtspiReader &reader, const Scene &scene, const Reading &reading)
{
    const QString path = PathOf(reader, scene, reading.part);
    if (path.isEmpty())
        return QStringLiteral("(not found: %1)").arg(reader.error());
    const auto unread = [&reader] { return QStringLiteral("(unread: %1)").arg(reader.error()); };
    switch (reading.what) {
    case Reads::Said:
        return ReadOnBus(reader, path);
    case Reads::Name:
        return reader.name(path).value_or(unread());
    case Reads::Role:
        return reader.roleName(path).value_or(unread());
    case Reads::Value: {
        const auto value = reader.value(path);
        return value ? QString::number(*value) : unread();
    }
    case Reads::ChildCount: {
        const auto count = reader.childCount(path);
        return count ? QString::number(*count) : unread();
    }
    case Reads::CheckedChildren:
        return CheckedChildrenOnBus(reader, path);
    case Reads::ChildNames: {
        QStringList names;
        for (int index = 0; index < reader.childCount(path).value_or(0); ++index)
            names << reader.name(ChildOnBus(reader, path, index)).value_or(unread());
        return names.join(QLatin1Char('|'));
    }
    case Reads::Description:
        return reader.description(path).value_or(unread());
    case Reads::Text:
        return reader.text(path).value_or(unread());
    case Reads::Extents:
        return ExtentsRead(reader, path, scene.find(reading.part.control));
    case Reads::TextPlaced:
        return TextPlacedRead(reader, path);
    case Reads::Ancestry:
        return AncestryRead(reader, path);
    case Reads::Actions: {
        const auto names = reader.actionNames(path);
        return names ? names->join(QLatin1Char('|')) : unread();
    }
    }
    return {};
}

// What was heard of `hearing`: the state changes' new values, or how many events.
QString HeardOnBus(const AtspiReader &reader, const QString &path, const Hearing &hearing)
{
    if (hearing.kind == QLatin1String("StateChanged"))
        return StateChangesHeard(reader, path, hearing.detail);
    return QString::number(reader.eventsAbout(path, hearing.kind, hearing.detail).size());
}

void RunStep(AtspiReader &reader, Scene &scene, const BusStep &step)
{
    if (step.afresh)
        reader.clearEvents();
    if (step.act)
        step.act(scene);
    // With a listener on the bus, keys reach the program after the registry's answer.
    if (step.taken)
        QVERIFY2(QTest::qWaitFor([&] { return step.taken(scene); }), qPrintable(step.what + QStringLiteral(": not taken by the program")));
    QStringList paths;
    for (const Hearing &hearing : step.hears) {
        const QString path = PathOf(reader, scene, hearing.part);
        paths << path;
        const qsizetype needed = hearing.values.isEmpty() ? std::max(hearing.times, 1)
                                                          : hearing.values.split(QLatin1Char(' ')).size();
        const bool heardIt = !path.isEmpty() && QTest::qWaitFor([&] {
            return reader.eventsAbout(path, hearing.kind, hearing.detail).size() >= needed;
        });
        QVERIFY2(heardIt,
                 qPrintable(QStringLiteral("%1: no %2 (%3) of %4 heard on the bus (%5)")
                                .arg(step.what, hearing.kind, hearing.detail, Described(hearing.part), reader.error())));
    }
    for (const Reading &reading : step.reads) {
        static const char *const what[] = {"says", "its name", "its role", "its value", "its child count",
                                           "its children checked", "its children's names", "its description",
                                           "its text", "its place", "its text's place", "its ancestry", "its actions"};
        const QString read = ReadPart(reader, scene, reading);
        QVERIFY2(read == reading.expected,
                 qPrintable(QStringLiteral("%1: %2, %3: \"%4\", not \"%5\"")
                                .arg(step.what, Described(reading.part), QLatin1String(what[int(reading.what)]), read,
                                     reading.expected)));
    }
    // Counted once the readings are made: nothing more was told meanwhile.
    for (qsizetype i = 0; i < step.hears.size(); ++i) {
        const Hearing &hearing = step.hears[i];
        const QString expected = hearing.values.isEmpty() ? QString::number(hearing.times) : hearing.values;
        if (hearing.values.isEmpty() && hearing.times == 0)
            continue;   // at least one, as waited for
        const QString told = HeardOnBus(reader, paths[i], hearing);
        QVERIFY2(told == expected,
                 qPrintable(QStringLiteral("%1: %2 (%3) of %4 heard as \"%5\", not \"%6\"")
                                                  .arg(step.what, hearing.kind, hearing.detail, Described(hearing.part), told, expected)));
    }
}

const QList<BusCase> &BusCases()
{
    static const QList<BusCase> cases{
        // A row that writes reads each lamp by its name, checked while lit, focused where the keys
        // are; a lamp toggled by a key is heard as a state change (checked) and read checked.
        {"lamp row that writes",
         [](QWidget &window) {
             Add<QLineEdit>(window, "before");
             auto *lamps = Add<LedRow>(window, "lamps");
             lamps->setFixedSize(80, 20);
             lamps->setLampCount(4);
             lamps->setBitZeroLeft(true);
             lamps->setWritable(true);
             lamps->setLampNames({QStringLiteral("CH 0"), QStringLiteral("CH 1"), QStringLiteral("CH 2"), QStringLiteral("CH 3")});
             lamps->setValue(0x1);
         },
         {},
         {{.what = QStringLiteral("the focus before the row"),
           .act = Focus("before"),
           .reads = {{{"lamps", 0}, Reads::Said, QStringLiteral("CH 0, checked")}, {{"lamps", 1}, Reads::Said, QStringLiteral("CH 1")}}},
          {.what = QStringLiteral("the focus taken"),
           .act = Focus("lamps"),
           .reads = {{{"lamps", 0}, Reads::Said, QStringLiteral("CH 0, checked, focused")}}},
          {.what = QStringLiteral("Right, Space"),
           .act = Keys("lamps", {Qt::Key_Right, Qt::Key_Space}),
           .taken = [](Scene &s) { return s.find<LedRow>("lamps")->value() == 0x3u; },
           .hears = {{{"lamps", 1}, QStringLiteral("StateChanged"), QStringLiteral("checked"), QStringLiteral("1")}},
           .reads = {{{"lamps", 1}, Reads::Said, QStringLiteral("CH 1, checked, focused")},
                     {{"lamps", 0}, Reads::Said, QStringLiteral("CH 0, checked")}}}}},

        // The tab rows' current tab reads selected, the others not, before and after an arrow key
        // steps to the next tab; the step is heard as the tab's state change (selected), and the
        // bar, named by the page it shows, as a name change.
        {"tab rows",
         [](QWidget &window) {
             auto *tabs = Add<TabRows>(window, "tabs", 2);
             for (const char *caption : {"Setting", "Alarm", "Counter"})
                 tabs->addTab(new QWidget, QString::fromLatin1(caption));
             tabs->rowsBar()->setObjectName(QStringLiteral("bar"));
         },
         {},
         {{.what = QStringLiteral("the focus on the bar"),
           .act = Focus("bar"),
           .reads = {{{"bar", 0}, Reads::Said, QStringLiteral("Setting, selected, focused")},
                     {{"bar", 1}, Reads::Said, QStringLiteral("Alarm")}}},
          {.what = QStringLiteral("Right"),
           .act = Keys("bar", {Qt::Key_Right}),
           .taken = [](Scene &s) { return s.find<TabRows>("tabs")->currentIndex() == 1; },
           .hears = {{{"bar", 1}, QStringLiteral("StateChanged"), QStringLiteral("selected"), QStringLiteral("1")},
                     {{"bar"}, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name")}},
           .reads = {{{"bar", 1}, Reads::Said, QStringLiteral("Alarm, selected, focused")},
                     {{"bar", 0}, Reads::Said, QStringLiteral("Setting")},
                     {{"bar", 2}, Reads::Said, QStringLiteral("Counter")},
                     {{"bar"}, Reads::Name, QStringLiteral("Alarm")}},
           .afresh = true}}},

        // A selector's current position reads by its caption (the one position that reads
        // checked), before and after a key steps it; the step is heard as the state changes
        // (checked) of the position reached and of the one left. The focus, as a reader that
        // follows it meets it: the selector takes the focus and the position it stands at is heard
        // focused ("High"), a key steps it and the focus is heard on the position reached ("None"),
        // the one left no longer reading focused. A position the program renames is heard renamed.
        {"selector",
         [](QWidget &window) {
             Add<QLineEdit>(window, "before");
             auto *selector = Add<SelectorSwitch>(window, "selector");
             selector->setPositionCount(3);
             selector->setCaption(0, QStringLiteral("Low"));
             selector->setCaption(1, QStringLiteral("High"));
             selector->setCaption(2, QStringLiteral("None"));
             selector->setPosition(1);
         },
         {},
         {{.what = QStringLiteral("the focus before the selector"),
           .act = Focus("before"),
           .reads = {{{"selector"}, Reads::ChildCount, QStringLiteral("3")},
                     {{"selector"}, Reads::CheckedChildren, QStringLiteral("High")},
                     {{"selector", 1}, Reads::Said, QStringLiteral("High, checked")}}},
          {.what = QStringLiteral("the focus taken"),
           .act = Focus("selector"),
           .hears = {{{"selector", 1}, QStringLiteral("StateChanged"), QStringLiteral("focused"), QStringLiteral("1")}},
           .reads = {{{"selector", 1}, Reads::Said, QStringLiteral("High, checked, focused")}},
           .afresh = true},
          {.what = QStringLiteral("Right"),
           .act = Keys("selector", {Qt::Key_Right}),
           .taken = [](Scene &s) { return s.find<SelectorSwitch>("selector")->position() == 2; },
           .hears = {{{"selector", 2}, QStringLiteral("StateChanged"), QStringLiteral("checked"), QStringLiteral("1")},
                     {{"selector", 1}, QStringLiteral("StateChanged"), QStringLiteral("checked"), QStringLiteral("0")},
                     {{"selector", 2}, QStringLiteral("StateChanged"), QStringLiteral("focused"), QStringLiteral("1")}},
           .reads = {{{"selector"}, Reads::CheckedChildren, QStringLiteral("None")},
                     {{"selector", 2}, Reads::Said, QStringLiteral("None, checked, focused")},
                     {{"selector", 1}, Reads::Said, QStringLiteral("High")}},
           .afresh = true},
          {.what = QStringLiteral("the program's new caption"),
           .act = [](Scene &s) { s.find<SelectorSwitch>("selector")->setCaption(2, QStringLiteral("Off")); },
           .hears = {{{"selector", 2}, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name")}},
           .reads = {{{"selector", 2}, Reads::Said, QStringLiteral("Off, checked, focused")}},
           .afresh = true}}},

        // A switch is a check box a reader names and says on or off, checked exactly while on;
        // Space flips it and the program sets it back, each change heard as a state change
        // (checked) with the new state.
        {"switch",
         [](QWidget &window) {
             auto *toggle = Add<ToggleSwitch>(window, "switch");
             toggle->setAccessibleName(QStringLiteral("Counter 0 counting status"));
         },
         {},
         {{.what = QStringLiteral("the focus taken"),
           .act = Focus("switch"),
           .reads = {{{"switch"}, Reads::Role, QStringLiteral("check box")},
                     {{"switch"}, Reads::Said, QStringLiteral("Counter 0 counting status, focused")}}},
          {.what = QStringLiteral("Space"),
           .act = Keys("switch", {Qt::Key_Space}),
           .taken = [](Scene &s) { return s.find<ToggleSwitch>("switch")->value(); },
           .hears = {{{"switch"}, QStringLiteral("StateChanged"), QStringLiteral("checked"), QStringLiteral("1")}},
           .reads = {{{"switch"}, Reads::Said, QStringLiteral("Counter 0 counting status, checked, focused")}}},
          {.what = QStringLiteral("the program's off"),
           .act = [](Scene &s) { s.find<ToggleSwitch>("switch")->setValue(false); },
           .hears = {{{"switch"}, QStringLiteral("StateChanged"), QStringLiteral("checked"), QStringLiteral("1 0")}},
           .reads = {{{"switch"}, Reads::Said, QStringLiteral("Counter 0 counting status, focused")}}}}},

        // A picture that shows a state reads checked exactly while it is on, and each change is
        // heard as a state change (checked) with the new state.
        {"picture that shows a state",
         [](QWidget &window) {
             auto *picture = Add<ClickablePicture>(window, "picture");
             picture->setAccessibleName(QStringLiteral("DO(0)"));
             picture->setCheckable(true);
         },
         {},
         {{.what = QStringLiteral("shown"), .reads = {{{"picture"}, Reads::Said, QStringLiteral("DO(0), focused")}}},
          {.what = QStringLiteral("the program's on"),
           .act = [](Scene &s) { s.find<ClickablePicture>("picture")->setChecked(true); },
           .hears = {{{"picture"}, QStringLiteral("StateChanged"), QStringLiteral("checked"), QStringLiteral("1")}},
           .reads = {{{"picture"}, Reads::Said, QStringLiteral("DO(0), checked, focused")}},
           .afresh = true},
          {.what = QStringLiteral("the program's off"),
           .act = [](Scene &s) { s.find<ClickablePicture>("picture")->setChecked(false); },
           .hears = {{{"picture"}, QStringLiteral("StateChanged"), QStringLiteral("checked"), QStringLiteral("0")}},
           .reads = {{{"picture"}, Reads::Said, QStringLiteral("DO(0), focused")}},
           .afresh = true}}},

        // QL96's window, opened as the program opens it, on a module found by Modbus RTU: a count
        // display reads by the label beside it with the count it shows, and a new count is heard
        // once as a value change however often the panel sets it; a switch reads as a named check
        // box with its state; the LED selector, made with three positions, drops the third for the
        // protocol, heard as a child gone, and reads its two positions by caption.
        {"QL96 panel",
         {},
         [](PanelHarness &h) {
             sim::Module &module = h.addModule(0x01, QStringLiteral("QL96"), 9600, false, 1);
             sim::counterModule(module).setCount(0, 15);
             return &module;
         },
         {{.what = QStringLiteral("opened"),
           .hears = {{{"selLED"}, QStringLiteral("ChildrenChanged"), QStringLiteral("remove"), {}, 1}},
           .reads = {{{"NumLED1_0"}, Reads::Name, QStringLiteral("CH 0:")},
                     {{"NumLED1_0"}, Reads::Value, QStringLiteral("15")},
                     {{"NumLED1_0"}, Reads::Text, QStringLiteral("15")},
                     {{"NumLED1_0"}, Reads::Extents, QStringLiteral("where drawn")},
                     {{"NumLED1_0"}, Reads::TextPlaced, QStringLiteral("placed")},
                     {{"tglStatus_0"}, Reads::Role, QStringLiteral("check box")},
                     {{"tglStatus_0"}, Reads::Said, QStringLiteral("Counter 0 counting status: Counting, checked")},
                     {{"selLED"}, Reads::ChildNames, QStringLiteral("LED channel selection: A|LED channel selection: B")},
                     {{"HMeter"}, Reads::Description, QStringLiteral("0 to 5")}},
           .pass = 2},
          {.what = QStringLiteral("the module counts on"),
           .act = [](Scene &s) { sim::counterModule(*s.module).setCount(0, 841); },
           .afresh = true,
           .pass = 2},
          {.what = QStringLiteral("the new count polled"),
           .hears = {{{"NumLED1_0"}, QStringLiteral("PropertyChange"), QStringLiteral("accessible-value"), {}, 1}},
           .reads = {{{"NumLED1_0"}, Reads::Value, QStringLiteral("841")}},
           .pass = 6}}},

        // QL96's output picture reads as the label beside it says ("DO(0): OFF"); the output
        // toggled by a click on it, the picture is heard renamed and reads the label's new words
        // with its new state.
        {"QL96 output picture",
         {},
         [](PanelHarness &h) { return &h.addModule(0x01, QStringLiteral("QL96")); },
         {{.what = QStringLiteral("opened"),
           .reads = {{{"imgOutAlarm_0"}, Reads::Said, QStringLiteral("DO(0): OFF")}},
           .pass = 1},
          {.what = QStringLiteral("a click on it"), .act = Click("imgOutAlarm_0"), .afresh = true, .pass = 1},
          {.what = QStringLiteral("the output polled"),
           .hears = {{{"imgOutAlarm_0"}, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name")}},
           .reads = {{{"lbDOStatus_0"}, Reads::Said, QStringLiteral("DO(0): ON")},
                     {{"imgOutAlarm_0"}, Reads::Said, QStringLiteral("DO(0): ON, checked")}},
           .pass = 3}}},

        // A two-way switch is read by its name and the side it stands on, in its captions' words,
        // and checked only on the side that turns on what it names: the terminal's checksum switch,
        // on at "Disable", reads "CheckSum: Disable" and not checked; Space takes it to "Enable",
        // heard as a new name and checked.
        {"two-way switch",
         [](QWidget &window) {
             auto *row = new QHBoxLayout(&window);
             auto *frame = new QGroupBox(QStringLiteral(" CheckSum "), &window);
             row->addWidget(frame);
             auto *inside = new QHBoxLayout(frame);
             inside->addWidget(new QLabel(QStringLiteral("Disable")));
             auto *toggle = new ToggleSwitch(frame);
             toggle->setObjectName(QStringLiteral("switch"));
             inside->addWidget(toggle);
             inside->addWidget(new QLabel(QStringLiteral(" Enable")));
             toggle->setValue(true);
             toggle->setSides(QStringLiteral("Disable"), QStringLiteral(" Enable"), true);
         },
         {},
         {{.what = QStringLiteral("the focus taken"),
           .act = Focus("switch"),
           .reads = {{{"switch"}, Reads::Role, QStringLiteral("check box")},
                     {{"switch"}, Reads::Said, QStringLiteral("CheckSum: Disable, focused")}}},
          {.what = QStringLiteral("Space"),
           .act = Keys("switch", {Qt::Key_Space}),
           .taken = [](Scene &s) { return !s.find<ToggleSwitch>("switch")->value(); },
           .hears = {{{"switch"}, QStringLiteral("StateChanged"), QStringLiteral("checked"), QStringLiteral("1")},
                     {{"switch"}, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name")}},
           .reads = {{{"switch"}, Reads::Said, QStringLiteral("CheckSum: Enable, checked, focused")}},
           .afresh = true}}},

        // A selector that stands at a position the program takes away (QL96's LED selector, three
        // positions to two) tells where it now stands: the position gone, the one it moved to
        // heard checked, its new value, and, with the focus on it, the focus there.
        {"selector losing the position it stands at",
         [](QWidget &window) {
             Add<QLineEdit>(window, "before");
             auto *selector = Add<SelectorSwitch>(window, "selector");
             selector->setPositionCount(3);
             for (int position = 0; position < 3; ++position)
                 selector->setCaption(position, QString(QChar(u'A' + position)));
             selector->setPosition(2);
         },
         {},
         {{.what = QStringLiteral("the focus taken"),
           .act = Focus("selector"),
           .hears = {{{"selector", 2}, QStringLiteral("StateChanged"), QStringLiteral("focused"), QStringLiteral("1")}}},
          {.what = QStringLiteral("two positions left"),
           .act = [](Scene &s) { s.find<SelectorSwitch>("selector")->setPositionCount(2); },
           .hears = {{{"selector"}, QStringLiteral("ChildrenChanged"), QStringLiteral("remove"), {}, 1},
                     {{"selector", 1}, QStringLiteral("StateChanged"), QStringLiteral("checked"), QStringLiteral("1")},
                     {{"selector"}, QStringLiteral("PropertyChange"), QStringLiteral("accessible-value")},
                     {{"selector", 1}, QStringLiteral("StateChanged"), QStringLiteral("focused"), QStringLiteral("1")}},
           .reads = {{{"selector"}, Reads::ChildCount, QStringLiteral("2")},
                     {{"selector"}, Reads::CheckedChildren, QStringLiteral("B")},
                     {{"selector", 1}, Reads::Said, QStringLiteral("B, checked, focused")}},
           .afresh = true}}},

        // A page of the tab rows is a panel named by its tab, so that a reader that follows the
        // focus into it says the page; one given a name of its own keeps it.
        {"tab rows' pages",
         [](QWidget &window) {
             auto *tabs = Add<TabRows>(window, "tabs", 2);
             tabs->addTab(new QWidget, QStringLiteral("Setting"));
             auto *alarm = new QWidget;
             alarm->setObjectName(QStringLiteral("alarm"));
             tabs->addTab(alarm, QStringLiteral("&Alarm"));
             auto *counter = new QWidget;
             counter->setObjectName(QStringLiteral("counter"));
             counter->setAccessibleName(QStringLiteral("Counters"));
             tabs->addTab(counter, QStringLiteral("Counter"));
         },
         {},
         {{.what = QStringLiteral("shown"),
           .reads = {{{"alarm"}, Reads::Name, QStringLiteral("Alarm")},
                     {{"alarm"}, Reads::Role, QStringLiteral("panel")},
                     {{"counter"}, Reads::Name, QStringLiteral("Counters")}}}}},

        // A knob says its range in its description.
        {"knob",
         [](QWidget &window) {
             auto *knob = Add<Knob>(window, "knob");
             knob->setRange(0.0f, 5.0f);
             knob->setValue(4.8f);
         },
         {},
         {{.what = QStringLiteral("shown"),
           .reads = {{{"knob"}, Reads::Description, QStringLiteral("0 to 5")}, {{"knob"}, Reads::Value, QStringLiteral("4.8")}}}}},
        // The latch window of a QL94, opened from the digital I/O panel's "Latch / Counter" button
        // while the panel polls: a lamp is a check box read by its bit, checked exactly while lit; an
        // input latched lights it, heard as its state change; a count box reads what it counts with
        // its count.
        {"latch lamps",
         {},
         {},
         {{.what = QStringLiteral("opened"),
           .reads = {{{"Label1_3"}, Reads::Role, QStringLiteral("check box")},
                     {{"Label1_3"}, Reads::Said, QStringLiteral("Bit 3 lamp")},
                     {{"inLabel_3"}, Reads::Name, QStringLiteral("Bit 3 event count: 0")}},
           .pass = 1},
          {.what = QStringLiteral("input 3 latched and counted"),
           .act = [](Scene &s) {
               sim::digitalState(*s.module).lowLatch = 0x8;
               sim::digitalState(*s.module).counters[3] = 15;
           },
           .afresh = true,
           .pass = 1},
          {.what = QStringLiteral("the latch and the count polled"),
           .hears = {{{"Label1_3"}, QStringLiteral("StateChanged"), QStringLiteral("checked"), QStringLiteral("1")},
                     {{"inLabel_3"}, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name"), {}, 1}},
           .reads = {{{"Label1_3"}, Reads::Said, QStringLiteral("Bit 3 lamp, checked")},
                     {{"Label1_2"}, Reads::Said, QStringLiteral("Bit 2 lamp")},
                     {{"inLabel_3"}, Reads::Name, QStringLiteral("Bit 3 event count: 15")}},
           .pass = 2},
          {.what = QStringLiteral("the focus on the lamp"),
           .act = Focus("Label1_3"),
           .reads = {{{"Label1_3"}, Reads::Said, QStringLiteral("Bit 3 lamp, checked, focused")}},
           .pass = 2},
          {.what = QStringLiteral("the latch cleared"),
           .act = [](Scene &s) { sim::digitalState(*s.module).lowLatch = 0; },
           .afresh = true,
           .pass = 2},
          {.what = QStringLiteral("the cleared latch polled"),
           .hears = {{{"Label1_3"}, QStringLiteral("StateChanged"), QStringLiteral("checked"), QStringLiteral("0")}},
           .reads = {{{"Label1_3"}, Reads::Said, QStringLiteral("Bit 3 lamp, focused")}},
           .pass = 3}},
         QStringLiteral("frmEvent QL94 from frmDIO")},

        // The settings dialog, opened from its menu entry: Tab from the time-out box onto the
        // checksum options lands on the option chosen ("Yes"), not on the first one.
        {"option group's Tab stop",
         {},
         {},
         {{.what = QStringLiteral("Yes chosen, the focus on the time-out"),
           .act = [](Scene &s) {
               ShowActive(*s.window);
               s.find<QAbstractButton>("Option1_1")->setChecked(true);
               s.find("timeoutText")->setFocus(Qt::TabFocusReason);
           },
           .reads = {{{"Option1_1"}, Reads::Said, QStringLiteral("Yes, checked")}}},
          {.what = QStringLiteral("Tab"),
           .act = Keys("timeoutText", {Qt::Key_Tab}),
           .taken = [](Scene &s) { return !s.find("timeoutText")->hasFocus(); },
           .hears = {{{"Option1_1"}, QStringLiteral("StateChanged"), QStringLiteral("focused"), QStringLiteral("1")}},
           .reads = {{{"Option1_1"}, Reads::Said, QStringLiteral("Yes, checked, focused")},
                     {{"Option1_0"}, Reads::Said, QStringLiteral("No")}},
           .afresh = true}},
         QStringLiteral("frmCOM from mnuCOMPort")},

        // The print window, opened from its menu entry: its progress bar reads by what it shows.
        {"print progress bar",
         {},
         {},
         {{.what = QStringLiteral("opened"),
           .reads = {{{"ProgressBar1"}, Reads::Role, QStringLiteral("progress bar")},
                     {{"ProgressBar1"}, Reads::Name, QStringLiteral("Print progress")}}}},
         QStringLiteral("frmPrint from mnuPrint")},

        // The terminal's time-out arrows, opened from its menu entry: a spin button named after the
        // box it steps, reading the box's number; Up steps it as a click does, and the decrease
        // action steps it back, each step heard as a value change.
        {"up-down arrows",
         {},
         {},
         {{.what = QStringLiteral("a time-out typed"),
           .act = [](Scene &s) { s.find<QLineEdit>("Text2")->setText(QStringLiteral("100")); },
           .hears = {{{"UpDown1"}, QStringLiteral("PropertyChange"), QStringLiteral("accessible-value")}},
           .reads = {{{"UpDown1"}, Reads::Role, QStringLiteral("spin box")},
                     {{"UpDown1"}, Reads::Name, QStringLiteral("Step Timeout")},
                     {{"UpDown1"}, Reads::Value, QStringLiteral("100")},
                     {{"UpDown1"}, Reads::Actions, QStringLiteral("Increase|Decrease")}},
           .afresh = true},
          {.what = QStringLiteral("Up"),
           .act = [](Scene &s) {
               s.find("UpDown1")->setFocus(Qt::TabFocusReason);
               QTest::keyClick(s.find("UpDown1"), Qt::Key_Up);
           },
           .taken = [](Scene &s) { return s.find<QLineEdit>("Text2")->text() == QLatin1String(" 110"); },
           .hears = {{{"UpDown1"}, QStringLiteral("PropertyChange"), QStringLiteral("accessible-value")}},
           .reads = {{{"UpDown1"}, Reads::Value, QStringLiteral("110")}},
           .afresh = true},
          {.what = QStringLiteral("the decrease action"),
           .act = [](Scene &s) { s.reader->doAction(AtspiReader::pathOf(s.find("UpDown1")), 1); },
           .taken = [](Scene &s) { return s.find<QLineEdit>("Text2")->text() == QLatin1String(" 100"); },
           .hears = {{{"UpDown1"}, QStringLiteral("PropertyChange"), QStringLiteral("accessible-value")}},
           .reads = {{{"UpDown1"}, Reads::Value, QStringLiteral("100")}},
           .afresh = true}},
         QStringLiteral("frmTerminal")},
    };
    return cases;
}

} // namespace

class TestAccessibleEvents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(WaitForAccessibility(), kNeedsAccessibilityBus);
        ListenToQt();
    }
    void cleanupTestCase() { StopListeningToQt(); }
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
                if (e.type == QAccessible::ValueChanged && (qobject_cast<const Knob *>(e.object) || qobject_cast<const SelectorSwitch *>(e.object)))
                    ++valueChanges;
                if (e.type == QAccessible::StateChanged && qobject_cast<const LedRow *>(e.object))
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

    // A selector's move, by the program, a key or a click: besides the value change, a state
    // change (checked) on the radio button of the position left, read unchecked, and on the one
    // reached, read checked, each by its caption; and, the selector having the focus, the focus on
    // the position reached, as it has it on the position it stands at once it takes the focus.
    void selectorPositionsTold()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *selector = new SelectorSwitch(&window);
        row->addWidget(selector);
        selector->setPositionCount(3);
        const QStringList captions{QStringLiteral("Low"), QStringLiteral("High"), QStringLiteral("None")};
        for (int position = 0; position < 3; ++position)
            selector->setCaption(position, captions.at(position));
        ShowActive(window);
        selector->setFocus(Qt::TabFocusReason);
        // The position's focus follows Qt's own focus event of the selector, at the next pass.
        QVERIFY(QTest::qWaitFor([selector] {
            const QList<Heard> focused = HeardAbout(selector, QAccessible::Focus);
            return !focused.isEmpty() && focused.last().child == 0;
        }));
        QVERIFY(QAccessible::queryAccessibleInterface(selector)->focusChild()->state().focused);
        struct Move {
            const char *by;
            int from, to;
        };
        for (const Move &move : {Move{"program", 0, 1}, Move{"key", 1, 2}, Move{"click", 2, 0}}) {
            heard().clear();
            if (qstrcmp(move.by, "program") == 0)
                selector->setPosition(move.to);
            else if (qstrcmp(move.by, "key") == 0)
                QTest::keyClick(selector, Qt::Key_Right);
            else
                QTest::mouseClick(selector, Qt::LeftButton);
            QCOMPARE(selector->position(), move.to);
            QCOMPARE(HeardAbout(selector, QAccessible::ValueChanged).size(), 1);
            QMap<int, bool> told;   // child: checked as the event was told
            for (const Heard &h : HeardAbout(selector, QAccessible::StateChanged)) {
                QVERIFY2(h.changed.checked, move.by);
                QCOMPARE(h.role, QAccessible::RadioButton);
                QCOMPARE(h.name, captions.value(h.child));
                QVERIFY2(!told.contains(h.child), move.by);
                told.insert(h.child, bool(h.state.checked));
            }
            QCOMPARE(told, (QMap<int, bool>{{move.from, false}, {move.to, true}}));
            const QList<Heard> focused = HeardAbout(selector, QAccessible::Focus);
            QCOMPARE(focused.size(), 1);
            QCOMPARE(focused[0].child, move.to);
            QCOMPARE(focused[0].name, captions.at(move.to));
            QVERIFY(focused[0].state.focused);
        }
        QVERIFY2(WrongClasses().isEmpty(), qPrintable(WrongClasses()));
    }

    // A reading (a count display, the odometer, the progress bar) tells each change of what it
    // shows as a value change with the value it now reads, and nothing when the window sets
    // again what it shows, as a polling window does at every pass.
    void readingsTellWhatTheyShowAnew_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::newRow("count display") << "display";
        QTest::newRow("odometer") << "odometer";
        QTest::newRow("progress bar") << "bar";
    }
    void readingsTellWhatTheyShowAnew()
    {
        QFETCH(QString, reading);
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *display = new NumericLedDisplay;
        auto *odometer = new Odometer;
        auto *bar = new FlatProgressBar;
        QWidget *shown = reading == QLatin1String("display") ? static_cast<QWidget *>(display)
                         : reading == QLatin1String("odometer") ? static_cast<QWidget *>(odometer)
                                                                : bar;
        row->addWidget(shown);
        display->setDigitCount(10);
        bar->setRange(0, 255);
        ShowActive(window);
        QAccessibleValueInterface *value = QAccessible::queryAccessibleInterface(shown)->valueInterface();
        QVERIFY(value);
        struct Set {
            int value;
            bool changes;
        };
        for (const Set set : {Set{15, true}, Set{15, false}, Set{200, true}, Set{200, false}, Set{200, false}, Set{16, true}}) {
            heard().clear();
            display->setValue(set.value);
            odometer->setValue(set.value);
            bar->setValue(set.value);
            QCOMPARE(value->currentValue().toDouble(), double(set.value));
            const QList<Heard> told = HeardAbout(shown, QAccessible::ValueChanged);
            QCOMPARE(told.size(), set.changes ? 1 : 0);
            if (set.changes)
                QCOMPARE(told[0].value.toDouble(), double(set.value));
        }
        QVERIFY2(WrongClasses().isEmpty(), qPrintable(WrongClasses()));
    }

    // A picture that shows a state: each change of its checked state, a state change (checked)
    // read as it now stands; a state set again unchanged, nothing.
    void pictureStateTold()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *picture = new ClickablePicture(&window);
        row->addWidget(picture);
        picture->setCheckable(true);
        ShowActive(window);
        for (const bool on : {true, true, false, false}) {
            heard().clear();
            const bool changes = picture->isChecked() != on;
            picture->setChecked(on);
            const QList<Heard> states = HeardAbout(picture, QAccessible::StateChanged);
            QCOMPARE(states.size(), changes ? 1 : 0);
            if (changes) {
                QVERIFY(states[0].changed.checked);
                QCOMPARE(bool(states[0].state.checked), on);
                QCOMPARE(states[0].child, -1);
            }
        }
        QVERIFY2(WrongClasses().isEmpty(), qPrintable(WrongClasses()));
    }

    // The tab rows' bar reads as the caption of the page it shows: each page change, by the
    // program or a click on a tab, renames it, and tools hear the bar's name change.
    void tabPageChangeRenamesTheBar()
    {
        QWidget window;
        auto *column = new QHBoxLayout(&window);
        auto *tabs = new TabRows(2, &window);
        column->addWidget(tabs);
        for (const char *caption : {"Setting", "Alarm", "Counter"})
            tabs->addTab(new QWidget, QString::fromLatin1(caption));
        ShowActive(window);
        TabRowsBar *bar = tabs->rowsBar();
        for (const int page : {1, 2}) {
            heard().clear();
            if (page == 1)
                tabs->setCurrentIndex(page);
            else
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
            QCOMPARE(tabs->currentIndex(), page);
            QList<Heard> named;
            for (const Heard &h : HeardAbout(bar, QAccessible::NameChanged))
                if (h.child < 0)
                    named << h;
            QCOMPARE(named.size(), 1);
            QCOMPARE(named[0].name, tabs->tabText(page));
        }
    }

    // A lamp row that only shows reads its lamps in its description: each change of its lamps, a
    // description change; the same lamps set again, nothing.
    void showingLampsTellTheirDescription()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *lamps = new LedRow(&window);
        row->addWidget(lamps);
        lamps->setFixedSize(80, 20);
        lamps->setLampCount(4);
        lamps->setLampNames({QStringLiteral("DI 0"), QStringLiteral("DI 1"), QStringLiteral("DI 2"), QStringLiteral("DI 3")});
        ShowActive(window);
        QVERIFY(!lamps->writes());
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(lamps);
        for (const uint32_t value : {0x5u, 0x5u, 0x4u}) {
            heard().clear();
            const bool changes = lamps->value() != value;
            lamps->setValue(value);
            QCOMPARE(HeardAbout(lamps, QAccessible::DescriptionChanged).size(), changes ? 1 : 0);
            QCOMPARE(HeardAbout(lamps, QAccessible::StateChanged).size(), 0);
        }
        QCOMPARE(spoken->text(QAccessible::Description), QStringLiteral("DI 0 off, DI 1 off, DI 2 on, DI 3 off"));
    }

    // Read on the accessibility bus, through the bridge, as a screen reader reads it: each case
    // opens its window, then acts step by step, and what the bridge serves and sends is read and
    // heard after each step (BusCases).
    void readOnTheBus_data()
    {
        QTest::addColumn<int>("row");
        for (qsizetype i = 0; i < BusCases().size(); ++i)
            QTest::newRow(BusCases()[i].name) << int(i);
    }
    void readOnTheBus()
    {
        QFETCH(int, row);
        const BusCase &c = BusCases()[row];
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        Scene scene;
        scene.reader = &reader;
        // A window that polls runs the steps in the passes of its loop, by their pass.
        std::map<int, QList<const BusStep *>> byPass;
        for (const BusStep &step : c.steps)
            byPass[step.pass] << &step;
        qsizetype run = 0;
        const auto runSteps = [&](int pass) {
            for (const BusStep *step : byPass[pass])
                if (!QTest::currentTestFailed()) {
                    RunStep(reader, scene, *step);
                    ++run;
                }
        };
        if (!c.opens.isEmpty()) {
            const auto &windows = EveryProgramWindow();
            const auto w = std::find_if(windows.begin(), windows.end(),
                                        [&c](const ProgramWindow &e) { return ProgramWindowName(e).startsWith(c.opens); });
            QVERIFY2(w != windows.end(), qPrintable(c.opens));
            PanelHarness h;
            const bool opened = LookAtWindow(h, *w, [&](QWidget &shown) {
                scene.window = &shown;
                scene.module = h.bench.bus.find(1);
                runSteps(0);
                const int last = byPass.rbegin()->first;
                if (last == 0)
                    return;
                // A window that polls: the other steps run in the passes of its loop (counted
                // from here), which starts once events run; the last one closes it.
                const QPointer<QWidget> window(&shown);
                const int start = h.eventPasses();
                const auto kept = h.env.pump.onPass;
                h.env.pump.onPass = [&, kept](int pass) {
                    if (kept)
                        kept(pass);
                    if (byPass.count(pass - start)) {
                        runSteps(pass - start);
                        if ((pass - start == last || QTest::currentTestFailed()) && window)
                            window->close();
                    }
                };
                (void)QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 60000);
                h.env.pump.onPass = kept;
            });
            QVERIFY2(opened, "the window did not open");
            QVERIFY2(QTest::currentTestFailed() || run == c.steps.size(), "the window closed before every step had run");
            return;
        }
        if (c.build) {
            QWidget window;
            c.build(window);
            ShowActive(window);
            scene.window = &window;
            for (const BusStep &step : c.steps)
                if (!QTest::currentTestFailed())
                    RunStep(reader, scene, step);
            return;
        }
        PanelHarness h;
        InstallPanelsAndTools();
        FillStartupTables();
        scene.module = c.modules(h);
        for (const auto &entry : byPass)
            h.atPass(entry.first, [&, pass = entry.first] {
                scene.window = h.panel();
                runSteps(pass);
            });
        h.closeAfterPasses(byPass.rbegin()->first);
        h.open(0);
        QVERIFY2(QTest::currentTestFailed() || run == c.steps.size(), "the panel closed before every step had run");
    }

    // The analog-input panel, as the program opens it, its output 0 on and the alarm off: the alarm
    // Setting greys the output lamps the alarm takes over, and the picture over each lamp reads and
    // tells the state its lamp shows there and then, in the Setting's own handler, not one poll
    // later.
    void outputPicturesFollowTheAlarmSetting()
    {
        PanelHarness h;
        InstallPanelsAndTools();
        FillStartupTables();
        sim::Module &module = h.addModule(0x01, QStringLiteral("QL59"));
        sim::analogState(module).digitalOutputs = 1;
        const auto reads = [&h] {
            QStringList shown;
            for (int k = 0; k < 2; ++k)
                shown << QStringLiteral("lamp %1, picture %2")
                             .arg(ai_alarm::LampColour(h.control<QLabel>(QStringLiteral("shpDO"), k)) == ai_alarm::kRed ? QStringLiteral("on") : QStringLiteral("off"),
                                  h.control<ClickablePicture>(QStringLiteral("imgOutAlarm"), k)->isChecked() ? QStringLiteral("checked")
                                                                                                            : QStringLiteral("not checked"));
            return shown.join(QStringLiteral("; "));
        };
        QString before, after;
        QList<Heard> told;
        h.atPass(2, [&] {
            before = reads();
            heard().clear();
            h.control<QComboBox>(QStringLiteral("cboAlarmMode"))->setCurrentIndex(1);
            h.control<QPushButton>(QStringLiteral("AlarmSetting"))->click();
            after = reads();
            told = HeardAbout(h.control<ClickablePicture>(QStringLiteral("imgOutAlarm"), 0), QAccessible::StateChanged);
        });
        h.closeAfterPasses(2);
        h.open(0);
        QCOMPARE(before, QStringLiteral("lamp on, picture checked; lamp off, picture not checked"));
        QCOMPARE(after, QStringLiteral("lamp off, picture not checked; lamp off, picture not checked"));
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].changed.checked);
        QVERIFY(!told[0].state.checked);
        QVERIFY2(WrongClasses().isEmpty(), qPrintable(WrongClasses()));
    }

    // The universal DI/DO panel, as the program opens it: the user turns channel 3 from an output
    // to an input, and its direction button is told renamed with the new name ("DI 3") each time
    // a change of it is told, never with the name of the direction it had.
    void directionToggleToldWithTheNewName()
    {
        PanelHarness h;
        InstallPanelsAndTools();
        FillStartupTables();
        sim::Module &unit = h.addModule(0x01, QStringLiteral("PY20"), 9600);
        sim::setUnitSlots(unit, {QStringLiteral("01")});
        h.record(0).Model = QStringLiteral("PW01").leftJustified(10, QLatin1Char(' '));
        h.record(0).Slot = 0;
        sim::digitalState(*sim::slotModule(unit, 0)).direction = 0xFFF7;   // channel 3 an output
        QString before, after;
        QStringList toldNames;
        h.atPass(2, [&] {
            auto *direction = h.control<QPushButton>(QStringLiteral("tglIOSwitch"), 3);
            before = direction->text() + QStringLiteral(": ") + QAccessible::queryAccessibleInterface(direction)->text(QAccessible::Name);
            heard().clear();
            direction->click();
            after = direction->text() + QStringLiteral(": ") + QAccessible::queryAccessibleInterface(direction)->text(QAccessible::Name);
            for (const Heard &e : HeardAbout(direction, QAccessible::NameChanged))
                toldNames << e.name;
        });
        h.closeAfterPasses(2);
        h.open(0);
        QCOMPARE(before, QStringLiteral("DO: DO 3"));
        QCOMPARE(after, QStringLiteral("DI: DI 3"));
        QVERIFY2(!toldNames.isEmpty(), "the new direction was not told");
        for (const QString &name : toldNames)
            QCOMPARE(name, QStringLiteral("DI 3"));
    }

    // Read on the bus: the data logger, opened from its menu entry, its Start button focused: a
    // click starts the run, and a reader on the button hears it renamed "Stop" while the run goes
    // on; Stop ends the run and the button is heard renamed "Start".
    void startStopHeardRenamed()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        const auto &windows = ProgramWindows();
        const auto w = std::find_if(windows.begin(), windows.end(),
                                    [](const ProgramWindow &e) { return e.window == QLatin1String("frmRunDataLogger"); });
        QVERIFY(w != windows.end());
        PanelHarness h;
        QFile script(h.env.filePath(QStringLiteral("Log_Config.txt")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("/* port, baud, checksum, command, cut, length, reference, interval */\r\n"
                     "4,9600,0,$01M,3,0,QL73,0\r\n");
        script.close();
        QString duringRun, afterRun;
        bool ran = false;
        const bool opened = LookAtWindow(h, *w, [&](QWidget &shown) {
            auto *startStop = shown.findChild<QPushButton *>(QStringLiteral("Command2"));
            QVERIFY(startStop);
            ShowActive(*shown.window());
            startStop->setFocus(Qt::TabFocusReason);
            const QString path = AtspiReader::pathOf(startStop);
            reader.clearEvents();
            const auto kept = h.env.pump.onPass;
            h.env.pump.onPass = [&, kept](int pass) {
                if (kept)
                    kept(pass);
                if (ran)
                    return;
                ran = true;
                const bool heard = reader.waitForEvent(path, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name"));
                duringRun = (heard ? QStringLiteral("heard: ") : QStringLiteral("not heard: ")) + ReadOnBus(reader, path);
                reader.clearEvents();
                startStop->click();   // Stop: the run ends after this pass
            };
            startStop->click();   // Start: returns once the run has ended
            h.env.pump.onPass = kept;
            const bool heard = reader.waitForEvent(path, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name"));
            afterRun = (heard ? QStringLiteral("heard: ") : QStringLiteral("not heard: ")) + ReadOnBus(reader, path);
        });
        QVERIFY2(opened, "the data logger did not open");
        QVERIFY2(ran, "the run made no pass");
        QCOMPARE(duringRun, QStringLiteral("heard: Stop, focused"));
        QCOMPARE(afterRun, QStringLiteral("heard: Start, focused"));
    }

    // Read on the bus: the map viewer, opened with Ctrl+O from the search window as the program
    // opens it, asks for its file in a dialog of its own over it; once that closes, the viewer is
    // heard as the active window and its list as the focus, and reads so; Tab leaves the keyboard
    // in the list, its one Tab stop.
    void mapViewerHeardWhenItOpens()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        TestEnvironment env;
        const QString mapFile = env.filePath(QStringLiteral("found.map"));
        {
            QFile file(mapFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("QL17  1[1]      9600\r\nQL73  2[2]      9600\r\n");
        }
        // The file dialog: a modal window over the viewer, active while the user chooses.
        bool chooserActive = false, keyboardLeft = false;
        setFileChooser([&](const FileRequest &request) {
            QDialog chooser(request.parent);
            chooser.setWindowTitle(request.title);
            (new QHBoxLayout(&chooser))->addWidget(new QLineEdit(mapFile, &chooser));
            QTimer::singleShot(0, &chooser, [&] {
                chooserActive = QTest::qWaitForWindowActive(&chooser);
                chooser.accept();
            });
            chooser.exec();
            // Once it has closed, the window manager leaves the keyboard with no window.
            keyboardLeft = LeaveKeyboardWithNoWindow();
            reader.clearEvents();
            return mapFile;
        });
        SearchWindow w;
        QVERIFY(w.search);
        w.search->ListView1->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        reader.clearEvents();

        QString heardActive, heardFocus, read, readAfterTab;
        int lines = 0;
        setModalRunner([&](QDialog &dialog) {
            QTimer::singleShot(0, &dialog, [&] {
                auto *viewer = qobject_cast<Form11 *>(&dialog);
                if (!viewer)
                    return dialog.reject();
                (void)QTest::qWaitFor([viewer] { return viewer->List1->count() > 0; });
                lines = viewer->List1->count();
                const QString viewerPath = AtspiReader::pathOf(viewer);
                const QString listPath = AtspiReader::pathOf(viewer->List1);
                heardActive = reader.waitForEvent(viewerPath, QStringLiteral("Activate"), QString()) ? QStringLiteral("heard") : QStringLiteral("not heard");
                heardFocus = reader.waitForEvent(listPath, QStringLiteral("Focus"), QString()) ? QStringLiteral("heard") : QStringLiteral("not heard");
                const auto states = reader.states(viewerPath);
                read = (states && atspi::Has(*states, atspi::Active) ? QStringLiteral("active; ") : QStringLiteral("not active; ")) +
                       ReadOnBus(reader, listPath);
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : viewer, Qt::Key_Tab);
                QCoreApplication::processEvents();
                readAfterTab = ReadOnBus(reader, listPath);
                dialog.accept();
            });
            return dialog.exec();
        });
        QTest::keyClick(w.search->ListView1, Qt::Key_O, Qt::ControlModifier);
        setModalRunner(nullptr);
        setFileChooser(nullptr);
        w.main.reset();
        QCoreApplication::processEvents();

        QVERIFY(chooserActive);
        QVERIFY(keyboardLeft);
        QCOMPARE(lines, 2);
        QCOMPARE(heardActive, QStringLiteral("heard"));
        QCOMPARE(heardFocus, QStringLiteral("heard"));
        QCOMPARE(read, QStringLiteral("active; Map file lines, focused"));
        QCOMPARE(readAfterTab, QStringLiteral("Map file lines, focused"));
    }

    // Every switch of every window, as the program opens it: a two-way switch reads its name and the side it stands on, in the words of the captions beside
    // it, and reads checked only on the side that turns on what it names (the terminal's CheckSum
    // switch is not checked while "Disable" is lit); the caption lit, where the window lights one,
    // is the side read. A switch with one caption (Exit, Setting) acts at each flip and reads its
    // caption. The terminal's switch flipped by Space reads its other side.
    void twoWaySwitchesReadTheirSide_data()
    {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < ProgramWindows().size(); ++i)
            QTest::newRow(qPrintable(ProgramWindowName(ProgramWindows()[i]))) << int(i);
    }
    void twoWaySwitchesReadTheirSide()
    {
        QFETCH(int, row);
        const ProgramWindow *w = &ProgramWindows()[size_t(row)];
        const QString window = w->window;
        struct Sides {
            const char *control;   // the object name, without a control array's index
            const char *name;      // its name ("%1": the index)
            const char *whenOn;    // the side it stands on while on; none: a one-caption switch
            const char *whenOff;
            bool checkedOn;        // on is the side that turns on what it names
        };
        static const Sides sides[] = {
            {"Toggle1", "CheckSum", "Disable", "Enable", false},
            {"tglStatus", "Counter %1 counting status", "Counting", "Stop", true},
            {"tglClear", "Counter %1 clear counting", "Yes", "No", true},
            {"tglSignal", "Counter %1 signal mode", "TTL", "Photo", true},
            {"tglDataFormat", "Data Format", "Hexidecimal", "Decimal", true},
            {"tglLPF", "Low Pass Filter", "Enable", "Disable", true},
            {"tglXOR", "XOR Registor", "Active Hi", "Active Lo", true},
            {"Toggle2", "Exit", nullptr, nullptr, true},
            {"cmdAlarmSetting", "Setting", nullptr, nullptr, true},
            {"tglExit", "Exit", nullptr, nullptr, true},
            {"Toggle3", "Set", nullptr, nullptr, true},
            {"Toggle4", "Stop", nullptr, nullptr, true},
            {"Toggle5", "Write", nullptr, nullptr, true},
            {"Toggle6", "Read", nullptr, nullptr, true},
        };
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        PanelHarness h;
        QStringList wrong;
        const auto readSwitch = [&](ToggleSwitch *toggle) {
            const QString object = toggle->objectName();
            const qsizetype cut = object.lastIndexOf(QLatin1Char('_'));
            const QString control = cut > 0 ? object.left(cut) : object;
            const QString index = cut > 0 ? object.mid(cut + 1) : QString();
            const auto entry = std::find_if(std::begin(sides), std::end(sides),
                                            [&](const Sides &s) { return control == QLatin1String(s.control); });
            if (entry == std::end(sides)) {
                wrong << object + QStringLiteral(": not in the table");
                return;
            }
            const QString side = !entry->whenOn ? QString() : QLatin1String(toggle->value() ? entry->whenOn : entry->whenOff);
            QString expected = QString::fromLatin1(entry->name).arg(index);
            if (!side.isEmpty())
                expected += QStringLiteral(": ") + side;
            const bool checked = entry->whenOn ? toggle->value() == entry->checkedOn : toggle->value();
            if (checked)
                expected += QStringLiteral(", checked");
            const QString path = AtspiReader::pathOf(toggle);
            QString said = ReadOnBus(reader, path).remove(QStringLiteral(", focused"));
            if (said != expected)
                wrong << QStringLiteral("%1: \"%2\", not \"%3\"").arg(object, said, expected);
            // The caption the window lights is the side read.
            for (const QLabel *caption : toggle->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
                if (caption->styleSheet().contains(QLatin1String("FFFF00")) && caption->text().trimmed() != side)
                    wrong << QStringLiteral("%1: \"%2\" lit, \"%3\" read").arg(object, caption->text().trimmed(), side);
        };
        QVERIFY(LookAtProgramWindow(h, *w, [&](QDialog &shown) {
            const QList<ToggleSwitch *> toggles = shown.findChildren<ToggleSwitch *>();
            for (ToggleSwitch *toggle : toggles)
                readSwitch(toggle);
            if (window == QLatin1String("frmTerminal")) {
                ToggleSwitch *toggle = toggles.value(0);
                const bool before = toggle->value();
                toggle->setFocus(Qt::TabFocusReason);
                QTest::keyClick(toggle, Qt::Key_Space);
                if (!QTest::qWaitFor([&] { return toggle->value() != before; }))
                    wrong << QStringLiteral("Space: not taken");
                readSwitch(toggle);
            }
        }));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // A selector is said with its caption however the focus reaches it: the focus event heard
    // after Tab, Shift+Tab (QL96's "Counter Gate Mode") and Ctrl+Tab (to page 4, its "Module Alarm
    // Mode" first) is about an object whose name says both the selector's caption and the position
    // it stands at. The control reached by Ctrl+Tab lies, on the bus, in a page named by its tab.
    void selectorCaptionOnEveryWayIn()
    {
        BridgeHears bridge;
        AtspiReader reader;
        QVERIFY2(reader.listen(), qPrintable(reader.error()));
        PanelHarness h;
        const ProgramWindow *w = FindProgramWindowLayout(QStringLiteral("frmQL96"), QStringLiteral("QL96"));
        QVERIFY(w);
        QStringList wrong;
        // The name of the last object heard taking the focus once `key` is pressed on the focus,
        // waited for until the keyboard is on `reached` and the name is `expected`.
        const auto focusAfter = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, QWidget *reached, const QString &expected,
                                    QString *path) {
            reader.clearEvents();
            QWidget *focus = QApplication::focusWidget();
            if (!focus)
                return QStringLiteral("(no focus)");
            QTest::keyClick(focus, key, modifiers);
            QString last;
            QString name;
            // The focus on the position follows the selector's own focus event.
            (void)QTest::qWaitFor([&] {
                if (QApplication::focusWidget() != reached)
                    return false;
                for (const AtspiReader::Event &e : reader.events())
                    if (e.kind == QLatin1String("Focus"))
                        last = e.path;
                name = last.isEmpty() ? QString() : reader.name(last).value_or(QString());
                return name == expected;
            });
            if (path)
                *path = last;
            return name;
        };
        QVERIFY(LookAtProgramWindow(h, *w, [&](QDialog &shown) {
            auto *tabs = shown.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
            auto *gate = shown.findChild<SelectorSwitch *>(QStringLiteral("selGateMode"));
            auto *mode = shown.findChild<SelectorSwitch *>(QStringLiteral("selMode"));
            if (!tabs || !gate || !mode) {
                wrong << QStringLiteral("controls not found");
                return;
            }
            shown.activateWindow();
            QApplication::setActiveWindow(&shown);
            if (!QTest::qWaitForWindowActive(&shown))
                wrong << QStringLiteral("the window is not active");
            const QString gateSaid = QStringLiteral("Counter Gate Mode: ") + gate->caption(gate->position());
            for (int page = 0; page < tabs->count(); ++page)
                if (tabs->widget(page)->isAncestorOf(gate))
                    tabs->setCurrentIndex(page);
            gate->setFocus(Qt::TabFocusReason);
            QTest::keyClick(gate, Qt::Key_Tab, Qt::ShiftModifier);
            QString said = focusAfter(Qt::Key_Tab, Qt::NoModifier, gate, gateSaid, nullptr);
            if (said != gateSaid)
                wrong << QStringLiteral("Tab: \"%1\"").arg(said);
            QTest::keyClick(gate, Qt::Key_Tab);
            said = focusAfter(Qt::Key_Backtab, Qt::ShiftModifier, gate, gateSaid, nullptr);
            if (said != gateSaid)
                wrong << QStringLiteral("Shift+Tab: \"%1\"").arg(said);
            // Ctrl+Tab from page 3 to page 4.
            int alarmPage = 0;
            for (int page = 0; page < tabs->count(); ++page)
                if (tabs->widget(page)->isAncestorOf(mode))
                    alarmPage = page;
            tabs->setCurrentIndex(alarmPage - 1);
            for (QWidget *stop : tabs->currentWidget()->findChildren<QWidget *>())
                if (stop->isVisible() && stop->isEnabled() && (stop->focusPolicy() & Qt::TabFocus)) {
                    stop->setFocus(Qt::TabFocusReason);
                    break;
                }
            QString path;
            const QString modeSaid = QStringLiteral("Module Alarm Mode: ") + mode->caption(mode->position());
            said = focusAfter(Qt::Key_Tab, Qt::ControlModifier, mode, modeSaid, &path);
            if (said != modeSaid)
                wrong << QStringLiteral("Ctrl+Tab: \"%1\"").arg(said);
            const QString within = AncestryRead(reader, path);
            if (!within.split(QLatin1Char('|')).contains(tabs->tabText(alarmPage)))
                wrong << QStringLiteral("Ctrl+Tab: within \"%1\", no page \"%2\"").arg(within, tabs->tabText(alarmPage));
        }));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Every reading a review of the window reads, in the window as the program opens it: its
    // text on the bus is what it shows, it lies on the screen where it is drawn, and its text is
    // placed within it.
    void readingsReviewedOnTheBus_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("control");
        QTest::newRow("QL96 count") << "frmQL96" << "QL96" << "NumLED1_1";
        QTest::newRow("PW96 value") << "frmPW96" << "PW96" << "ledValue_0";
        QTest::newRow("PW96 overflow") << "frmPW96" << "PW96" << "ledOverflow_0";
        QTest::newRow("controller unit display") << "frmPW00" << "PY20" << "NumLED1";
        QTest::newRow("monitor cycles") << "frmLogicMonitor" << "" << "Odometer1";
    }
    void readingsReviewedOnTheBus()
    {
        QFETCH(QString, window);
        QFETCH(QString, model);
        QFETCH(QString, control);
        const ProgramWindow *w = FindProgramWindowLayout(window, model);
        QVERIFY(w);
        AtspiReader reader;
        QVERIFY2(reader.ready(), qPrintable(reader.error()));
        PanelHarness h;
        QStringList read;
        QString expected;
        QVERIFY(LookAtProgramWindow(h, *w, [&](QDialog &shown) {
            QWidget *reading = shown.findChild<QWidget *>(control);
            const auto *shownReading = dynamic_cast<const ShownReading *>(reading);
            if (!shownReading || !reading->isVisible()) {
                read << QStringLiteral("not shown");
                return;
            }
            expected = shownReading->shownText().trimmed() + QStringLiteral("; where drawn; placed");
            const QString path = AtspiReader::pathOf(reading);
            read << reader.text(path).value_or(QStringLiteral("(unread: %1)").arg(reader.error()))
                 << ExtentsRead(reader, path, reading) << TextPlacedRead(reader, path);
        }));
        QCOMPARE(read.join(QStringLiteral("; ")), expected);
    }
};

QTEST_MAIN(TestAccessibleEvents)
#include "test_accessible_events.moc"
