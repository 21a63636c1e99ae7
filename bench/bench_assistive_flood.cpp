// A flood of assistive tools' reads while a panel polls: 16 clients, each on a connection of its
// own to the accessibility bus, read the program back to back (the root's state, the panel's name,
// its children, its extents, the children of "Found modules" with 46 rows; each call waits for its
// answer before the next) while QL73's
// analog-input panel polls the demo bench as run-demo.sh serves it (velk-sim --wire-time, the
// demo's settings and time-out). First the panel polls alone, then with the flood, each phase as
// long. Printed for each phase: the panel's passes per second, the exchanges, and those that got
// no reply (the simulator answers every frame, so each is a time-out that was none), and for the
// flood the calls answered and failed and the program's resident memory before and after. Goal:
// no exchange without its reply, the pass rate with the flood within 5 % of the rate without,
// memory within +5 MB, no call failed. Exit status 0 when met, 2 when not, 1 when the bench could
// not run (no bus, no bridge, the relay not in place).
//
// Then a flood of acts: one client sends 50,000 focus grabs, between two controls of the panel,
// without reading a reply, while the panel polls for a minute from the first. Printed: the focus
// events told to the tools in the busiest second, the longest pass, and the resident memory before,
// at its peak and a minute on. Goal: at most 50 focus events a second, no pass over a second,
// memory back within +10 MB.
//
//   scripts/with-accessibility-bus.sh build-release/bench/bench_assistive_flood [seconds per phase]
#include "core/globals.h"
#include "panels/analog_input/analog_input_panel.h"
#include "panels/install.h"
#include "platform/accessibility/waits.h"
#include "platform/desktop.h"
#include "platform/seams.h"
#include "search/dispatch.h"
#include "search/search_window.h"

#include "bench_stats.h"
#include "poll_bench_support.h"
#include "platform/accessibility/event_throttle.h"
#include "platform/accessibility/qt_bridge.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kAddress = 0x02;   // the QL73 of the demo bench
constexpr int32_t kBaud = 9600;
constexpr int kClients = 16;
constexpr int kListRows = 46;   // the rows of "Found modules"
constexpr double kRateGoal = 0.05;
constexpr double kMemoryGoalMb = 5.0;

constexpr int kGrabs = 50000;
constexpr int kMostFocusEventsPerSecond = 50;
constexpr double kActsMemoryGoalMb = 10.0;
constexpr qint64 kActsPhaseMs = 60000;

std::atomic<long> g_calls{0};
std::atomic<long> g_failures{0};

// One client: reads the program back to back until told to stop.
class Flooder : public QThread {
public:
    Flooder(int n, QString address, QString program, QString panelPath, QString listPath)
        : n_(n), address_(std::move(address)), program_(std::move(program)), panelPath_(std::move(panelPath)),
          listPath_(std::move(listPath))
    {
    }
    std::atomic<bool> stop{false};

protected:
    void run() override
    {
        const QString name = QStringLiteral("flood-%1").arg(n_);
        {
            QDBusConnection bus = QDBusConnection::connectToBus(address_, name);
            const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
            const QString root = qt_bridge::kRootPath;
            auto make = [&](const QString &path, const QString &interface, const QString &member, const QVariantList &args) {
                QDBusMessage m = QDBusMessage::createMethodCall(program_, path, interface, member);
                m.setArguments(args);
                return m;
            };
            const QDBusMessage calls[] = {
                make(root, accessible, QStringLiteral("GetState"), {}),
                make(panelPath_, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                     {accessible, QStringLiteral("Name")}),
                make(panelPath_, accessible, QStringLiteral("GetChildren"), {}),
                make(panelPath_, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {0u}),
                make(listPath_, accessible, QStringLiteral("GetChildren"), {}),
            };
            for (int i = n_; !stop; ++i) {
                const QDBusMessage reply = bus.call(calls[i % 5], QDBus::Block, 20000);
                ++g_calls;
                if (reply.type() != QDBusMessage::ReplyMessage)
                    ++g_failures;
            }
        }
        QDBusConnection::disconnectFromBus(name);
    }

private:
    const int n_;
    const QString address_, program_, panelPath_, listPath_;
};

// One client, a process of its own (its buffers are not the program's), that grabs the focus for
// two controls in turn and never reads a reply: this program run as
//   bench_assistive_flood --grab BUS-ADDRESS PROGRAM PATH PATH
int GrabFocusUnread(const QStringList &args)
{
    if (args.size() < 4)
        return 1;
    QDBusConnection bus = QDBusConnection::connectToBus(args.at(0), QStringLiteral("grabber"));
    for (int i = 0; i < kGrabs; ++i)
        bus.send(QDBusMessage::createMethodCall(args.at(1), args.at(2 + i % 2), QStringLiteral("org.a11y.atspi.Component"),
                                                QStringLiteral("GrabFocus")));
    // Sent in order: the bus's answer to one more call comes once all before it have gone.
    bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
             QDBus::Block, 60000);
    return 0;
}

// The focus events handed to the tools (after the throttle), for the acts phase.
std::vector<qint64> g_focusTimes;
QElapsedTimer g_focusClock;
QAccessible::UpdateHandler g_throttle = nullptr;
void CountFocus(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::Focus && g_focusClock.isValid())
        g_focusTimes.push_back(g_focusClock.elapsed());
    g_throttle(event);
}

// Two controls of `panel` that take the focus, as the bus names them.
QStringList FocusablePaths(QWidget *panel)
{
    QStringList paths;
    for (QWidget *w : panel->findChildren<QWidget *>()) {
        if (paths.size() == 2)
            break;
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
            if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w))
                paths << qt_bridge::PathOf(face);
    }
    return paths;
}

struct Phase {
    double passesPerSecond = 0;
    long exchanges = 0;
    long withoutReply = 0;
    long calls = 0, failures = 0;
    double memoryBefore = 0, memoryAfter = 0;
};

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1 && QByteArray(argv[1]) == "--grab") {
        QCoreApplication client(argc, argv);
        return GrabFocusUnread(QCoreApplication::arguments().mid(2));
    }
    PrepareWindowSystem();
    QApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(2.0, QByteArray(argv[1]).toDouble()) : 60.0;
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));

    resetGlobals();
    QuietBoxes boxes;
    setMessageBoxes(&boxes);
    QTemporaryDir folder;
    QProcess simulator;
    const QByteArray device = StartDemoBench(folder, simulator);
    if (device.isEmpty())
        return 1;
    std::printf("demo bench on %s: COM %d, time-out %d ms; %d clients, %.0f s a phase\n", device.constData(), ComPort,
                TimeoutMs, kClients, seconds);
    int64_t bytes = 0;
    std::vector<Exchange> passFrames;
    InstallCountingLine(ComPort, bytes, passFrames);
    MeasuringPump pump;
    setEventPump(&pump);
    InstallPanelsAndTools();   // as the program's start-up: its accessible side of the lists too
    frmStartSearch window;
    window.show();

    QElapsedTimer up;
    up.start();
    while (!AssistiveRelayInPlace() && up.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    const QString busAddress = AccessibilityBusAddress();
    if (!AssistiveRelayInPlace() || busAddress.isEmpty()) {
        std::printf("the relay is not in place (run it through scripts/with-accessibility-bus.sh)\n");
        simulator.kill();
        simulator.waitForFinished(2000);
        return 1;
    }
    const QString program = QDBusConnection(qt_bridge::kBridgeConnection).baseService();

    auto poll = [&](bool flood) {
        Phase phase;
        ModuleRecord &r = FoundModules[0];
        r = ModuleRecord{};
        r.Model = QStringLiteral("QL73").leftJustified(10, QLatin1Char(' '));
        r.Address = kAddress;
        r.Baud = kBaud;
        ModuleCount = 1;
        window.ListView1->clear();
        new QTreeWidgetItem(window.ListView1, {QStringLiteral("QL73")});
        // "Found modules" as full as a large bench leaves it: the rows the search lists.
        for (int i = 1; i < kListRows; ++i)
            new QTreeWidgetItem(window.ListView1, {QStringLiteral("QL%1").arg(70 + i % 30), QString::number(i), QStringLiteral("9600")});
        const QString listPath = (qt_bridge::kAccessiblePath + QStringLiteral("/%1"))
                                     .arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(window.ListView1)));
        std::vector<std::unique_ptr<Flooder>> flooders;
        bool started = false;
        long callsBefore = 0, failuresBefore = 0;
        int passesBefore = 0;
        QElapsedTimer wall;
        // The panel's loop runs its passes and the events between them until the panel closes:
        // the phase is driven from the pump, after each pass's events.
        RunFirstRowPanel(window, &pump, [&](QDialog &shown) {
            pump.onPass = [&, &dialog = shown, &panel = dynamic_cast<frmAI &>(shown)] {
                if (!started) {
                    // The panel's first passes (its load) are not counted.
                    if (panel.driver().passes() < 3)
                        return;
                    started = true;
                    if (flood) {
                        const QString panelPath = (qt_bridge::kAccessiblePath + QStringLiteral("/%1"))
                                                      .arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&dialog)));
                        for (int i = 0; i < kClients; ++i) {
                            flooders.push_back(std::make_unique<Flooder>(i, busAddress, program,
                                                                         panelPath, listPath));
                            flooders.back()->start();
                        }
                    }
                    phase.memoryBefore = ResidentMb();
                    callsBefore = g_calls;
                    failuresBefore = g_failures;
                    passesBefore = panel.driver().passes();
                    passFrames.clear();
                    wall.start();
                    return;
                }
                for (const Exchange &e : passFrames) {
                    ++phase.exchanges;
                    if (e.replyBytes == 0)
                        ++phase.withoutReply;
                }
                passFrames.clear();
                if (wall.elapsed() < seconds * 1000 || !dialog.isVisible())
                    return;
                phase.passesPerSecond = (panel.driver().passes() - passesBefore) / (static_cast<double>(wall.elapsed()) / 1000);
                phase.calls = g_calls - callsBefore;
                phase.failures = g_failures - failuresBefore;
                phase.memoryAfter = ResidentMb();
                for (auto &f : flooders)
                    f->stop = true;
                dialog.close();
            };
        });
        for (auto &f : flooders)
            while (!f->wait(10))
                QCoreApplication::processEvents();
        return phase;
    };

    const Phase alone = poll(false);
    std::printf("alone: done\n");
    const Phase flooded = poll(true);
    for (const auto &[what, p] : {std::pair<const char *, const Phase &>{"alone", alone}, {"flooded", flooded}})
        std::printf("%-8s %6.2f passes/s, %ld exchanges, %ld without a reply; %ld calls answered, %ld failed;"
                    " memory %.1f -> %.1f MB\n",
                    what, p.passesPerSecond, p.exchanges, p.withoutReply, p.calls - p.failures, p.failures,
                    p.memoryBefore, p.memoryAfter);
    const double rateChange = alone.passesPerSecond > 0 ? flooded.passesPerSecond / alone.passesPerSecond - 1 : -1;
    const double memoryGrowth = flooded.memoryAfter - flooded.memoryBefore;
    const bool met = alone.withoutReply == 0 && flooded.withoutReply == 0 && flooded.failures == 0 && flooded.calls > 0
                  && rateChange > -kRateGoal && memoryGrowth < kMemoryGoalMb;
    std::printf("pass rate %+.1f %% with the flood, memory %+.1f MB, %ld reads inside waits; goal (no reply lost, rate"
                " within %.0f %%, memory within +%.0f MB, no call failed): %s\n",
                rateChange * 100, memoryGrowth, AssistiveReadsAnsweredInWaits(), kRateGoal * 100, kMemoryGoalMb,
                met ? "met" : "NOT met");
    // The acts: focus grabs never read, the panel polling a minute from the first.
    g_throttle = InstallEventThrottle();
    QAccessible::installUpdateHandler(CountFocus);
    double memoryBefore = 0, memoryPeak = 0, memoryAfter = 0;
    qint64 longestPassMs = 0;
    bool actsRan = false;
    {
        std::unique_ptr<QProcess> grabber;
        QElapsedTimer sincePass;
        RunFirstRowPanel(window, &pump, [&](QDialog &shown) {
            pump.onPass = [&, &dialog = shown, &panel = dynamic_cast<frmAI &>(shown)] {
                if (!grabber) {
                    if (panel.driver().passes() < 3)
                        return;
                    const QStringList paths = FocusablePaths(&dialog);
                    if (paths.size() < 2) {
                        dialog.close();
                        return;
                    }
                    dialog.activateWindow();
                    memoryBefore = memoryPeak = ResidentMb();
                    g_focusClock.start();
                    grabber = std::make_unique<QProcess>();
                    grabber->start(QCoreApplication::applicationFilePath(),
                                   {QStringLiteral("--grab"), busAddress, program, paths.at(0), paths.at(1)});
                    sincePass.start();
                    actsRan = true;
                    return;
                }
                longestPassMs = std::max(longestPassMs, sincePass.restart());
                memoryPeak = std::max(memoryPeak, ResidentMb());
                if (g_focusClock.elapsed() < kActsPhaseMs || !dialog.isVisible())
                    return;
                memoryAfter = ResidentMb();
                dialog.close();
            };
        });
        if (grabber)
            grabber->waitForFinished(30000);
    }
    int busiest = 0;
    for (size_t i = 0, j = 0; i < g_focusTimes.size(); ++i) {
        while (g_focusTimes[i] - g_focusTimes[j] >= 1000)
            ++j;
        busiest = std::max(busiest, int(i - j + 1));
    }
    const bool actsMet = actsRan && busiest <= kMostFocusEventsPerSecond && longestPassMs <= 1000 &&
                         memoryAfter - memoryBefore < kActsMemoryGoalMb;
    std::printf("acts: %d focus grabs unread, from a process of their own; %zu focus events told, %d in the busiest second; longest pass %lld ms;"
                " memory %.1f, peak %.1f, a minute on %.1f MB; goal (at most %d a second, no pass over 1 s, memory"
                " within +%.0f MB): %s\n",
                kGrabs, g_focusTimes.size(), busiest, static_cast<long long>(longestPassMs), memoryBefore, memoryPeak,
                memoryAfter, kMostFocusEventsPerSecond, kActsMemoryGoalMb, actsMet ? "met" : "NOT met");
    window.close();
    setEventPump(nullptr);
    setMessageBoxes(nullptr);
    setSerialLineFactory(nullptr);
    simulator.kill();
    simulator.waitForFinished(2000);
    if (boxes.shown > 0)
        std::printf("%d boxes shown\n", boxes.shown);
    return met && actsMet ? 0 : 2;
}
