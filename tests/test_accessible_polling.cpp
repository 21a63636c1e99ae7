// What assistive tools hear while a window polls modules whose values stay put: no change that is
// none. Each window opens as the program opens it, polls its simulated modules (answering, or
// fallen silent) until what it shows has settled, and is then watched over further passes: every
// event heard that tells of a change (a text, name, description, value or state, a control shown
// or hidden) must come with that change, what the control says as it is told against what it said
// before; a list told of new rows must hold other rows at the event pass after it than at the one
// before. A box set each pass to the text it already holds, a name set again, a list refilled
// with the rows it had, are reported by control and event. The test runs through
// scripts/with-accessibility-bus.sh (a virtual X display and the accessibility bus, Qt's xcb
// platform), where Qt's accessibility is on as on a desktop with a screen reader; offscreen it
// makes no events at all.
#include "core/globals.h"
#include "panels/install.h"
#include "platform/controls/tab_rows.h"
#include "search/main_window.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QMetaEnum>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <cstring>
#include <optional>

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
    // A list's rows as its model holds them (a view lays out its rows for tools only in a later
    // event pass).
    if (auto *view = qobject_cast<const QAbstractItemView *>(widget); view && view->model()) {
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

// One event as heard: the control and part it is about, its kind, for a state change the states
// it says changed, and what the control said as it was told.
struct Heard {
    QAccessible::Event type = QAccessible::InvalidEvent;
    const QObject *object = nullptr;
    int child = -1;
    quint64 changedStates = ~quint64(0);
    std::optional<Said> said;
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
    if (auto *state = dynamic_cast<QAccessibleStateChangeEvent *>(event))
        h.changedStates = StateBits(state->changedStates());
    const bool aboutContents = h.type == QAccessible::TableModelChanged;   // judged pass by pass
    const bool aboutBeing = h.type == QAccessible::ObjectCreated || h.type == QAccessible::ObjectDestroyed;
    if (!aboutContents && !aboutBeing)
        if (QAccessibleInterface *about = event->accessibleInterface())
            h.said = SaidBy(about, h.child < 0 ? qobject_cast<const QWidget *>(h.object) : nullptr);
    heard() << h;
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
        return ((before.state ^ after.state) & h.changedStates) == 0
                   ? QStringLiteral("state 0x%1").arg(after.state & h.changedStates, 0, 16)
                   : QString();
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        return before.text == after.text && before.value == after.value ? QStringLiteral("text \"%1\"").arg(after.text)
                                                                       : QString();
    case QAccessible::TextCaretMoved:
        return before.caret == after.caret ? QStringLiteral("caret at %1").arg(after.caret) : QString();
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

// Watches the window `find` gives once it polls: its first `settle` event passes let what it
// shows settle; over the next `watched` ones every event heard is judged against what its control
// said before it (at the last event pass or the control's last event) and as it was told; a list
// told of new rows, against its rows at the event passes around it; then the window closes.
class Watch {
public:
    Watch(std::function<QWidget *()> find, int settle, int watched)
        : find_(std::move(find)), settle_(settle), watched_(watched)
    {
    }

    void eventPass()
    {
        if (!window_ && !(window_ = find_()))
            return;
        ++passes_;
        if (passes_ < settle_)
            return;
        QHash<Key, Said> now = SaidNow();
        if (passes_ > settle_) {
            QHash<Key, Said> last = before_;
            for (const Heard &h : std::as_const(heard())) {
                const Key key{h.object, h.child};
                QString told;
                if (!h.said) {
                    told = ToldInVain(h, before_.value(key), now.value(key));
                } else if (const auto it = last.find(key); it != last.end()) {
                    told = ToldInVain(h, *it, *h.said);
                    *it = *h.said;
                } else {
                    last.insert(key, *h.said);   // a control not seen before: nothing to compare with
                }
                if (!told.isEmpty()) {
                    Fault &fault = faults_[QStringLiteral("%1 %2 %3")
                                               .arg(quintptr(h.object))
                                               .arg(h.child)
                                               .arg(int(h.type))];
                    if (fault.times++ == 0)
                        fault.text = QStringLiteral("%1: %2 with no change (%3)")
                                         .arg(Described(h.object, h.child), EventName(h.type), told);
                }
            }
        }
        heard().clear();
        before_ = std::move(now);
        if (passes_ >= settle_ + watched_) {
            done_ = true;
            window_->close();
        }
    }

    bool done() const { return done_; }
    int passes() const { return passes_; }
    // Each control's event told in vain, once, with the number of times it was.
    QStringList faults() const
    {
        QStringList out;
        for (const Fault &fault : faults_)
            out << QStringLiteral("%1, %2 times").arg(fault.text).arg(fault.times);
        out.sort();
        return out;
    }

private:
    std::function<QWidget *()> find_;
    int settle_;
    int watched_;
    QPointer<QWidget> window_;
    int passes_ = 0;
    bool done_ = false;
    QHash<Key, Said> before_;
    struct Fault {
        QString text;
        int times = 0;
    };
    QHash<QString, Fault> faults_;
};

// Event passes that let what a window shows settle, then the event passes watched.
constexpr int kSettlePasses = 24;
constexpr int kWatchedPasses = 24;

// A window watched, the tab chosen on it first (0: the one it opens on), and whether its modules
// fall silent once it has opened (every read then fails, pass after pass, alike).
struct Polling {
    ProgramWindow window;
    int tab = 0;
    bool silent = false;
};

// The windows watched: every layout of every window that polls (each module panel's family, the
// monitor of one and of several modules, the data logger), the channel tabs whose pass watches
// one channel, and the latch / counter window of each layout; then each window once more with
// modules that do not answer.
const std::vector<Polling> &PollingWindows()
{
    static const std::vector<Polling> windows = [] {
        std::vector<Polling> out;
        for (const ProgramWindow &w : ProgramWindowLayouts()) {
            if (w.window == QLatin1String("frmTerminal"))
                continue;   // it asks only when the user sends
            out.push_back({w});
            if (w.window == QLatin1String("frmPW61") || w.window == QLatin1String("frmPW73"))
                out.push_back({w, 1});
        }
        for (const ProgramWindow &w : OtherProgramWindows())
            if (w.window == QLatin1String("frmEvent"))
                out.push_back({w});
        for (const ProgramWindow &w : ProgramWindows())
            if (w.window != QLatin1String("frmTerminal"))
                out.push_back({w, 0, true});
        for (const ProgramWindow &w : OtherProgramWindows())
            if (w.window == QLatin1String("frmEvent")) {
                out.push_back({w, 0, true});
                break;
            }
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
        // The bridge to the accessibility bus comes up once the event loop has run a little.
        QVERIFY2(QTest::qWaitFor([] { return QAccessible::isActive(); }, 15000),
                 "accessibility is not active: run this test through scripts/with-accessibility-bus.sh");
        QAccessible::installUpdateHandler(Listen);
    }
    void cleanupTestCase() { QAccessible::installUpdateHandler(nullptr); }

    void unchangedModulesTellNoChange_data()
    {
        QTest::addColumn<int>("row");
        const std::vector<Polling> &windows = PollingWindows();
        for (size_t i = 0; i < windows.size(); ++i)
            QTest::newRow(qPrintable(ProgramWindowName(windows[i].window) +
                                     (windows[i].tab ? QStringLiteral(", tab %1").arg(windows[i].tab) : QString()) +
                                     (windows[i].silent ? QStringLiteral(", silent") : QString())))
                << int(i);
    }
    void unchangedModulesTellNoChange()
    {
        QFETCH(int, row);
        const ProgramWindow &w = PollingWindows()[static_cast<size_t>(row)].window;
        const int tab = PollingWindows()[static_cast<size_t>(row)].tab;
        const bool silent = PollingWindows()[static_cast<size_t>(row)].silent;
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
        Watch watch(
            [&]() -> QWidget * {
                if (w.opener.isEmpty())
                    return h.panel();
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->objectName() == w.window)
                        return top;
                return nullptr;
            },
            kSettlePasses, kWatchedPasses);
        size_t framesSettled = 0;
        const auto harnessPass = h.env.pump.onPass;
        h.env.pump.onPass = [&](int pass) {
            harnessPass(pass);
            watch.eventPass();
            if (silent && watch.passes() == 2)
                for (const auto &module : h.bench.bus.modules())
                    module->fault = sim::Fault::Silence;
            if (watch.passes() == kSettlePasses)
                framesSettled = h.frames().size();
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
            // A script that asks the module for its name at every pass, started as the user starts it.
            QFile script(h.env.filePath(QStringLiteral("Log_Config.txt")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("/* port,baud,checksum,command,cut left,cut right,reference,interval */\r\n"
                                        "%1,9600,0,$01M,3,0,%2,0\r\n")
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
        QVERIFY2(h.frames().size() > framesSettled, "the modules were not asked in the watched passes");
        QVERIFY2(watch.faults().isEmpty(), qPrintable(watch.faults().join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestAccessiblePolling)
#include "test_accessible_polling.moc"
