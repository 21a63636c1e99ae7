// What assistive tools hear while a window polls: every change, and no change that is none. Each
// window opens as the program opens it and polls its simulated modules, first answering with
// values that stay put, then with values that change at every pass, then fallen silent. While the
// values stay put, once what it shows has settled, every event heard that tells of a change (a
// text, name, description, value or state, a control shown or hidden) must come with that
// change, what the control says as it is told against what it said before; a list told of new
// rows must hold other rows at the event pass after it than at the one before. While they change
// and once they fall silent, besides, every change of what a control says must be told, and the
// window must show its modules' changes. A box set each pass to the text it already holds, a name
// set again, a list refilled with the rows it had, a reading never shown or shown untold, are
// reported by control and event. The test runs through scripts/with-accessibility-bus.sh (a
// virtual X display and the accessibility bus, Qt's xcb platform), where Qt's accessibility is on
// as on a desktop with a screen reader; offscreen it makes no events at all.
#include "core/globals.h"
#include "panels/install.h"
#include "platform/controls/instrument_controls.h"
#include "platform/controls/tab_rows.h"
#include "search/main_window.h"
#include "sim/sim_analog.h"
#include "sim/sim_digital.h"
#include "sim/sim_watchdog_board.h"
#include "support/accessible_tests.h"
#include "support/atspi/heard_events.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMetaEnum>
#include <QSet>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <any>
#include <cstring>

namespace {

// What a control (or a part it draws, by its index) says to a tool.
struct Said {
    QString name;
    QString description;
    QString value;
    QString text;
    int caret = -1;
    quint64 state = 0;
    bool visible = false;
    QStringList cells;   // a list's or table's rows and headings
    QString painted;     // what a display that paints its number shows (not what it says)
};

using Key = QPair<const QObject *, int>;   // the control, and its part (-1: the control itself)

quint64 StateBits(const QAccessible::State &state)
{
    quint64 bits = 0;
    static_assert(sizeof(state) <= sizeof(bits));
    std::memcpy(&bits, &state, sizeof(state));
    return bits;
}

Said SaidBy(QAccessibleInterface *about, const QWidget *widget)
{
    Said s;
    s.name = about->text(QAccessible::Name);
    s.description = about->text(QAccessible::Description);
    s.value = about->text(QAccessible::Value);
    if (QAccessibleValueInterface *value = about->valueInterface())
        s.value += QLatin1Char('|') + value->currentValue().toString();
    if (QAccessibleTextInterface *text = about->textInterface()) {
        s.text = text->text(0, text->characterCount());
        s.caret = text->cursorPosition();
    }
    s.state = StateBits(about->state());
    s.visible = widget ? widget->isVisible() : !about->state().invisible;
    if (auto *display = qobject_cast<const NumericLedDisplay *>(widget))
        s.painted = display->text();
    else if (auto *odometer = qobject_cast<const Odometer *>(widget))
        s.painted = odometer->text();
    // A list's rows as its model holds them (a view lays out its rows for tools only in a later
    // event pass).
    if (auto *view = qobject_cast<const QAbstractItemView *>(widget);
        view && view->model() && !qobject_cast<const QHeaderView *>(widget)) {
        const QAbstractItemModel &model = *view->model();
        for (int column = 0; column < model.columnCount(); ++column)
            s.cells << model.headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                s.cells << model.index(row, column).data().toString();
    }
    return s;
}

// What every control of the program's open windows says now.
QHash<Key, Said> SaidNow()
{
    QHash<Key, Said> out;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QList<QWidget *> widgets = top->findChildren<QWidget *>();
        widgets.prepend(top);
        for (QWidget *w : std::as_const(widgets)) {
            QAccessibleInterface *about = QAccessible::queryAccessibleInterface(w);
            if (!about)
                continue;
            out.insert({w, -1}, SaidBy(about, w));
            for (int i = 0; i < about->childCount(); ++i) {
                QAccessibleInterface *part = about->child(i);
                if (part && !part->object())
                    out.insert({w, i}, SaidBy(part, nullptr));
            }
        }
    }
    return out;
}

QString EventName(QAccessible::Event type)
{
    const char *key = QMetaEnum::fromType<QAccessible::Event>().valueToKey(type);
    return key ? QString::fromLatin1(key) : QStringLiteral("event 0x%1").arg(int(type), 0, 16);
}

QString Described(const QObject *object, int part)
{
    if (!object)
        return QStringLiteral("(no control)");
    QString name = QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') +
                   (object->objectName().isEmpty() ? QStringLiteral("(unnamed)") : object->objectName());
    if (auto *widget = qobject_cast<const QWidget *>(object))
        if (QAccessibleInterface *about = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(widget)))
            name += QStringLiteral(" \"%1\"").arg(about->text(QAccessible::Name));
    if (part >= 0)
        name += QStringLiteral(", part %1").arg(part);
    return name;
}

// What the control (or part) an event is about said as it was told (none for an event about a
// control's being or a list's rows: those are judged pass by pass).
const Said *SaidAsTold(const Heard &h)
{
    return std::any_cast<Said>(&h.kept);
}

std::any TakeSaid(QAccessibleInterface *about, const Heard &h)
{
    return SaidBy(about, h.child < 0 ? qobject_cast<const QWidget *>(h.object) : nullptr);
}

// The states a state change says changed (every state, for any other event).
quint64 ChangedStates(const Heard &h)
{
    return h.eventClass == QLatin1String("state") ? StateBits(h.changed) : ~quint64(0);
}

// Whether `h` tells of a change that `before` and `after` (what its control said before it and as
// it was told; for a list's rows, at the event passes around it) do not show; an empty text when
// the change is there (or the event tells of none), else what was told.
QString ToldInVain(const Heard &h, const Said &before, const Said &after)
{
    switch (h.type) {
    case QAccessible::Focus:
        return {};   // no change of what the control holds
    case QAccessible::NameChanged:
        return before.name == after.name ? QStringLiteral("name \"%1\"").arg(after.name) : QString();
    case QAccessible::DescriptionChanged:
        return before.description == after.description ? QStringLiteral("description \"%1\"").arg(after.description)
                                                       : QString();
    case QAccessible::ValueChanged:
        return before.value == after.value ? QStringLiteral("value \"%1\"").arg(after.value) : QString();
    case QAccessible::StateChanged:
        return ((before.state ^ after.state) & ChangedStates(h)) == 0
                   ? QStringLiteral("state 0x%1").arg(after.state & ChangedStates(h), 0, 16)
                   : QString();
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        return before.text == after.text && before.value == after.value ? QStringLiteral("text \"%1\"").arg(after.text)
                                                                       : QString();
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:   // a new text drops the selection
        return before.caret == after.caret && before.text == after.text
                   ? QStringLiteral("caret at %1").arg(after.caret)
                   : QString();
    case QAccessible::ObjectShow:
    case QAccessible::ObjectHide:
        return before.visible == after.visible ? QStringLiteral("visible %1").arg(after.visible) : QString();
    case QAccessible::TableModelChanged:
        return before.cells == after.cells ? QStringLiteral("cells \"%1\"").arg(after.cells.join(QLatin1Char('|')))
                                           : QString();
    default:
        return QStringLiteral("no change it could be about");
    }
}

// How much of a window's poll a watch must see: the commands it sends repeat, so the last
// frames on the line, `period` of them, are one round of its poll once they repeat the two rounds
// before them (two would take a command asked twice in a row for a round). 0 while no round has
// repeated so.
size_t PollRound(const std::vector<QByteArray> &frames)
{
    const size_t n = frames.size();
    for (size_t period = 1; period <= n / 3; ++period)
        if (std::equal(frames.end() - static_cast<std::ptrdiff_t>(2 * period), frames.end(),
                       frames.end() - static_cast<std::ptrdiff_t>(3 * period)))
            return period;
    return 0;
}

// What the modules do while a stage is watched.
enum class Modules { Still, Changing, Silent };

// Watches the window `find` gives once it polls, in stages. First its modules answer with values
// that stay put: the window's first passes let what it shows settle (until a pass tells nothing
// and its poll has gone round three times), then the next round of its poll is watched: every event
// heard is judged against what its control said before it (at the last event pass or the
// control's last event) and as it was told; a list told of new rows, against its rows at the
// event passes around it. Then the modules' values change at every pass (readings move, counters
// count, inputs switch): besides, every change of what a control says must be told by an event
// about it, and the window must show some change. Then they fall silent: what the window shows of
// it is judged likewise until it has settled again, and one more round of its poll is watched.
// Each stage ends as soon as it has seen what it must (a round of the poll, a pass that tells
// nothing), or after kMaxPasses; then the window closes.
class Watch {
public:
    static constexpr int kMaxPasses = 24;

    Watch(std::function<QWidget *()> find, const std::vector<QByteArray> &frames,
          std::function<void(Modules)> modules)
        : find_(std::move(find)), frames_(frames), modules_(std::move(modules))
    {
    }

    void eventPass()
    {
        if (done_ || (!window_ && !(window_ = find_())))
            return;
        ++passes_;
        ++stagePasses_;
        if (stage_ == Stage::ChangingWatched)
            modules_(Modules::Changing);   // new values at every pass
        QHash<Key, Said> now = SaidNow();
        const bool judged = stage_ != Stage::StillSettling;
        const bool changesTold = stage_ == Stage::ChangingWatched || stage_ == Stage::SilentSettling ||
                                 stage_ == Stage::SilentWatched;
        if (judged && passes_ > 1) {
            judgeEvents(now, stage_ != Stage::StillWatched);
            if (changesTold)
                judgeChanges(now);
        }
        // Quiet: nothing told about a control of the windows shown.
        const bool quiet = std::none_of(heard().cbegin(), heard().cend(),
                                        [&now](const Heard &h) { return now.contains({h.object, -1}); });
        heard().clear();
        before_ = std::move(now);
        next(quiet);
    }

    bool done() const { return done_; }
    int passes() const { return passes_; }
    // Frames sent in the stages that watch a round of the poll.
    size_t framesWatched() const { return framesWatched_; }
    // Passes in which the window showed its modules' changes.
    int changesShown() const { return changesShown_; }
    // Each control's event told in vain, or change not told, once, with the number of times.
    QStringList faults() const
    {
        QStringList out;
        for (const Fault &fault : faults_)
            out << QStringLiteral("%1, %2 times").arg(fault.text).arg(fault.times);
        out.sort();
        return out;
    }

private:
    enum class Stage { StillSettling, StillWatched, ChangingWatched, SilentSettling, SilentWatched, Done };

    void next(bool quiet)
    {
        const size_t round = PollRound(frames_);
        const size_t sent = frames_.size() - stageFrames_;
        const bool settled = quiet && round > 0 && stagePasses_ >= 3;
        const bool roundWatched = round > 0 && sent >= round && stagePasses_ >= 2;
        const bool full = stagePasses_ >= kMaxPasses;
        switch (stage_) {
        case Stage::StillSettling:
            if (settled || full)
                enter(Stage::StillWatched);
            break;
        case Stage::StillWatched:
            if (roundWatched || full) {
                framesWatched_ += sent;
                enter(Stage::ChangingWatched);
            }
            break;
        case Stage::ChangingWatched:
            // Two rounds: every reading the poll shows is asked at least once after a change.
            if ((roundWatched && sent >= 2 * round && stagePasses_ >= 3) || full) {
                framesWatched_ += sent;
                modules_(Modules::Silent);
                enter(Stage::SilentSettling);
            }
            break;
        case Stage::SilentSettling:
            if (settled || full)
                enter(Stage::SilentWatched);
            break;
        case Stage::SilentWatched:
            if (roundWatched || full) {
                framesWatched_ += sent;
                enter(Stage::Done);
                done_ = true;
                window_->close();
            }
            break;
        case Stage::Done:
            break;
        }
    }
    void enter(Stage stage)
    {
        stage_ = stage;
        stagePasses_ = 0;
        stageFrames_ = frames_.size();
    }

    void fault(const QObject *object, int child, const QString &what, const QString &text)
    {
        Fault &f = faults_[QStringLiteral("%1 %2 %3").arg(quintptr(object)).arg(child).arg(what)];
        if (f.times++ == 0)
            f.text = text;
    }

    // Every event heard in the pass against what its control said before it and as it was told.
    // Qt tells one change by several events of different kinds (a new text: its removal, its
    // insertion, the caret): while nothing changes, each event is judged against the one of its
    // kind before it. While the modules change, an event may come before the change it tells is
    // complete (a button's new caption before its new name): each is judged against what its
    // control said before the pass and says after it.
    void judgeEvents(const QHash<Key, Said> &now, bool byPass)
    {
        QHash<QPair<Key, int>, Said> last;
        for (const Heard &h : std::as_const(heard())) {
            const Key key{h.object, h.child};
            const Said *said = SaidAsTold(h);
            QString told;
            if (!said || byPass) {
                if (byPass && !(before_.contains(key) && now.contains(key)))
                    continue;   // a control not seen before or gone: nothing to compare with
                told = ToldInVain(h, before_.value(key), now.value(key));
            } else if (const auto it = last.find({key, int(h.type)}); it != last.end()) {
                told = ToldInVain(h, *it, *said);
                *it = *said;
            } else if (const auto was = before_.find(key); was != before_.end()) {
                told = ToldInVain(h, *was, *said);
                last.insert({key, int(h.type)}, *said);
            } else {
                last.insert({key, int(h.type)}, *said);   // a control not seen before: nothing to compare with
            }
            if (!told.isEmpty())
                fault(h.object, h.child, EventName(h.type),
                      QStringLiteral("%1: %2 with no change (%3)").arg(Described(h.object, h.child), EventName(h.type), told));
            // A new name is told as it ends the pass: a reader keeps the name it heard last.
            if (byPass && h.type == QAccessible::NameChanged && said && now.contains(key) && said->name != now.value(key).name)
                fault(h.object, h.child, QStringLiteral("stale name"),
                      QStringLiteral("%1: name change told as \"%2\", the name then \"%3\"")
                          .arg(Described(h.object, h.child), said->name, now.value(key).name));
        }
    }

    // Every control whose name, description, value, text, rows or visibility changed in the pass
    // must have been told of it: an event about the control or a part of it. What only shows (a
    // display's painted number, a list's cell) counts as a change shown.
    void judgeChanges(const QHash<Key, Said> &now)
    {
        QSet<const QObject *> told;
        for (const Heard &h : std::as_const(heard()))
            told.insert(h.object);
        bool shown = false;
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const auto was = before_.find(it.key());
            if (was == before_.end())
                continue;   // a control not seen before: nothing to compare with
            const Said &a = *was;
            const Said &b = *it;
            QStringList changed;
            if (a.name != b.name)
                changed << QStringLiteral("name \"%1\" to \"%2\"").arg(a.name, b.name);
            if (a.description != b.description)
                changed << QStringLiteral("description \"%1\" to \"%2\"").arg(a.description, b.description);
            if (a.value != b.value)
                changed << QStringLiteral("value \"%1\" to \"%2\"").arg(a.value, b.value);
            if (a.text != b.text)
                changed << QStringLiteral("text \"%1\" to \"%2\"").arg(a.text, b.text);
            // Qt 6.4 tells no change of a list's cell (a new row it does): new cells only show.
            if (a.cells != b.cells && a.cells.size() == b.cells.size())
                shown = true;
            else if (a.cells != b.cells)
                changed << QStringLiteral("rows \"%1\" to \"%2\"")
                               .arg(a.cells.join(QLatin1Char('|')), b.cells.join(QLatin1Char('|')));
            if (a.visible != b.visible)
                changed << QStringLiteral("visible %1 to %2").arg(a.visible).arg(b.visible);
            if (a.painted != b.painted)
                shown = true;   // a change shown, though not said
            if (changed.isEmpty())
                continue;
            shown = true;
            // A window's title is its frame's, which the desktop shows.
            const auto *widget = qobject_cast<const QWidget *>(it.key().first);
            if (it.key().second < 0 && widget && widget->isWindow())
                continue;
            if (!told.contains(it.key().first))
                fault(it.key().first, it.key().second, QStringLiteral("untold"),
                      QStringLiteral("%1: changed untold (%2)").arg(Described(it.key().first, it.key().second),
                                                                   changed.join(QStringLiteral(", "))));
        }
        if (shown && stage_ == Stage::ChangingWatched)
            ++changesShown_;
    }

    std::function<QWidget *()> find_;
    const std::vector<QByteArray> &frames_;
    std::function<void(Modules)> modules_;
    QPointer<QWidget> window_;
    Stage stage_ = Stage::StillSettling;
    int passes_ = 0;
    int stagePasses_ = 0;
    size_t stageFrames_ = 0;
    size_t framesWatched_ = 0;
    int changesShown_ = 0;
    bool done_ = false;
    QHash<Key, Said> before_;
    struct Fault {
        QString text;
        int times = 0;
    };
    QHash<QString, Fault> faults_;
};

// A window watched, the tab chosen on it first (0: the one it opens on), and whether its poll
// shows something its modules change (the controller unit's window polls only the unit's name).
struct Polling {
    ProgramWindow window;
    int tab = 0;
    bool showsChanges = true;
};

// The windows watched: every layout of every window that polls (each module panel's family, the
// monitor of one and of several modules, the data logger), the channel tabs whose pass watches
// one channel, and the latch / counter window of each layout.
const std::vector<Polling> &PollingWindows()
{
    static const std::vector<Polling> windows = [] {
        std::vector<Polling> out;
        for (const ProgramWindow &w : ProgramWindowLayouts()) {
            if (w.window == QLatin1String("frmTerminal"))
                continue;   // it asks only when the user sends
            out.push_back({w, 0, w.window != QLatin1String("frmPW00")});
            if (w.window == QLatin1String("frmPW61") || w.window == QLatin1String("frmPW73"))
                out.push_back({w, 1});
        }
        for (const ProgramWindow &w : OtherProgramWindows())
            if (w.window == QLatin1String("frmEvent"))
                out.push_back({w});
        return out;
    }();
    return windows;
}

} // namespace

class TestAccessiblePolling : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(WaitForAccessibility(), kNeedsAccessibilityBus);
        ListenToQt(TakeSaid);
    }
    void cleanupTestCase() { StopListeningToQt(); }

    void changesAreToldAndNoOther_data()
    {
        QTest::addColumn<int>("row");
        const std::vector<Polling> &windows = PollingWindows();
        for (size_t i = 0; i < windows.size(); ++i)
            QTest::newRow(qPrintable(ProgramWindowName(windows[i].window) +
                                     (windows[i].tab ? QStringLiteral(", tab %1").arg(windows[i].tab) : QString())))
                << int(i);
    }
    void changesAreToldAndNoOther()
    {
        QFETCH(int, row);
        const ProgramWindow &w = PollingWindows()[static_cast<size_t>(row)].window;
        const int tab = PollingWindows()[static_cast<size_t>(row)].tab;
        const bool showsChanges = PollingWindows()[static_cast<size_t>(row)].showsChanges;
        PanelHarness h;
        InstallPanelsAndTools();
        FillStartupTables();
        ProgramWindow opened = w;
        if (!w.opener.isEmpty()) {
            opened.window = w.opener;
            opened.opener.clear();
        }
        AddModulesFor(h, opened);

        // The window opened from the list or the menu, or the one it opens.
        uint32_t levels = 0;
        Watch watch(
            [&]() -> QWidget * {
                if (w.opener.isEmpty())
                    return h.panel();
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->objectName() == w.window)
                        return top;
                return nullptr;
            },
            h.frames(),
            [&](Modules now) {
                for (sim::Module *module : BenchModules(h)) {
                    if (now == Modules::Silent) {
                        module->wave = false;
                        module->fault = sim::Fault::Silence;
                        continue;
                    }
                    // Readings move and counters count on the clock; inputs switch, and outputs
                    // as another master sets them.
                    module->wave = true;
                    const sim::ChannelCounts counts = sim::modelChannelCounts(module->model);
                    if (counts.inputs > 0)
                        sim::setDigitalInputs(*module, levels);
                    sim::DigitalState &digital = sim::digitalState(*module);
                    if (counts.outputs > 0)
                        digital.outputs = levels >> 8;
                    if (digital.counterModule)
                        digital.counting.fill(1);
                    if (digital.fieldbus)
                        for (size_t g = 0; g < digital.diGroups.size(); ++g)
                            digital.diGroups[g] = digital.doGroups[g] = static_cast<uint16_t>(levels >> g);
                    sim::AnalogState &analog = sim::analogState(*module);
                    for (int i = 0; i < analog.outputCount; ++i)
                        analog.outputs[static_cast<size_t>(i)] = analog.present[static_cast<size_t>(i)] =
                            double((levels >> (4 * i)) % 10);
                    sim::WatchdogBoardState &board = sim::watchdogBoardState(*module);
                    board.inputs = static_cast<uint8_t>(levels);
                    board.temperatures[0] = static_cast<uint8_t>(0x10 + (levels >> 24) % 0x20);
                }
                h.env.clock.now += 1500;
                levels = levels * 1664525u + 1013904223u;
            });
        const auto harnessPass = h.env.pump.onPass;
        h.env.pump.onPass = [&](int pass) {
            harnessPass(pass);
            watch.eventPass();
            if (watch.done() && h.panel())
                h.panel()->close();   // the window that opened the one watched
        };
        if (!w.opener.isEmpty()) {
            // The window another one opens polls until the watch closes it.
            h.atPass(2, [&] {
                if (auto *control = h.panel()->findChild<QPushButton *>(w.openerControl))
                    control->click();
            });
            h.onChild = [&](QDialog &child) {
                child.show();
                if (!QTest::qWaitFor([&] { return !child.isVisible(); }, 60000))
                    child.close();
                return child.result();
            };
        }
        if (tab != 0) {
            h.atPass(1, [&] {
                if (auto *tabs = h.panel()->findChild<TabRows *>(QStringLiteral("SSTab1")))
                    tabs->setCurrentIndex(tab);
                else if (auto *pages = h.panel()->findChild<QTabWidget *>(QStringLiteral("SSTab1")))
                    pages->setCurrentIndex(tab);
            });
        }
        if (w.window == QLatin1String("frmRunDataLogger")) {
            // A script that reads the module's inputs at every pass, started as the user starts it.
            QFile script(h.env.filePath(QStringLiteral("Log_Config.txt")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("/* port,baud,checksum,command,cut left,cut right,reference,interval */\r\n"
                                        "%1,9600,0,#01,1,0,%2,0\r\n")
                             .arg(h.bench.port)
                             .arg(w.model)
                             .toLatin1());
            script.close();
            h.drive = [&](QDialog &logger) {
                QCoreApplication::processEvents();
                if (auto *start = logger.findChild<QPushButton *>(QStringLiteral("Command2")))
                    start->click();
            };
        }
        MDIForm1 main;
        OpenProgramWindow(h, main, opened);
        h.drive = nullptr;
        h.onChild = nullptr;
        h.env.pump.onPass = harnessPass;
        QVERIFY2(watch.done(), "the window did not poll through the watched passes");
        QVERIFY2(watch.framesWatched() > 0, "the modules were not asked in the watched passes");
        QVERIFY2(watch.faults().isEmpty(), qPrintable(watch.faults().join(QLatin1Char('\n'))));
        if (showsChanges)
            QVERIFY2(watch.changesShown() > 0, "the window showed none of its modules' changes");
    }
};

QTEST_MAIN(TestAccessiblePolling)
#include "test_accessible_polling.moc"
