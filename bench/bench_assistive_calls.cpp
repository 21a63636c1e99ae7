// How long an assistive tool waits for the program's answers on the accessibility bus, on the
// demo bench as run-demo.sh serves it (velk-sim --wire-time, the demo's settings): idle, while
// the QL73's and the QL96's panels poll the paced line, and during a search of the demo bench. A
// thread of the benchmark's own, on a connection of its own to the accessibility bus, asks the
// program what a screen reader asks at every event (the state of the program's root object,
// GetState) every 10 ms and times each answer. Printed for each phase: the calls, their median,
// 90th percentile and longest time. Beside them, the floor: the same call's time while the
// program idles in its event loop. Goal: the median call at most 10 ms while a panel polls and
// during a search. Exit status: 0 when the goal is met, 2 when not, 1 when the relay is not in
// place (no bus, or no bridge), 3 when a call failed or the relay lost its place meanwhile.
//
// Qt's bridge serves the bus only while a tool listens, on a real window system: run it as the
// accessibility tests run,
//
//   scripts/with-accessibility-bus.sh build/bench/bench_assistive_calls [seconds per phase]
#include "core/globals.h"
#include "panels/install.h"
#include "platform/accessibility/waits.h"
#include "platform/desktop.h"
#include "platform/paint_gate.h"
#include "platform/seams.h"
#include "search/dispatch.h"
#include "search/search_window.h"

#include "bench_stats.h"
#include "poll_bench_support.h"
#include "platform/accessibility/qt_bridge.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialog>
#include <QEventLoop>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr double kGoalMedianMs = 10.0;
constexpr int kGapMs = 10;
constexpr int kCallLimitMs = 20000;

// Asks the program for its root's state, over and over, and keeps each answer's time under the
// phase it started and ended in.
class Caller : public QThread {
public:
    Caller(QString address, QString program) : address_(std::move(address)), program_(std::move(program)) {}

    std::atomic<int> phase{-1};   // -1: not timing
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};

    std::vector<double> samples(int of)
    {
        QMutexLocker lock(&mutex_);
        return samples_[of];
    }

protected:
    void run() override
    {
        const QString name = QStringLiteral("bench-caller");
        {
            QDBusConnection bus = QDBusConnection::connectToBus(address_, name);
            const QDBusMessage call =
                QDBusMessage::createMethodCall(program_, qt_bridge::kRootPath,
                                               QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
            while (!stop) {
                const int before = phase;
                QElapsedTimer took;
                took.start();
                const QDBusMessage reply = bus.call(call, QDBus::Block, kCallLimitMs);
                const double ms = static_cast<double>(took.nsecsElapsed()) / 1e6;
                if (reply.type() != QDBusMessage::ReplyMessage)
                    ++failures;
                else if (before >= 0 && before == phase) {
                    QMutexLocker lock(&mutex_);
                    samples_[before].push_back(ms);
                }
                QThread::msleep(kGapMs);
            }
        }
        QDBusConnection::disconnectFromBus(name);
    }

private:
    const QString address_, program_;
    QMutex mutex_;
    std::map<int, std::vector<double>> samples_;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

// Runs the event loop for `ms`, as the program idles.
void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The module of the demo bench at `address` as the search lists it, its panel opened as a click
// on its row opens it, left polling for `ms`, then closed.
void pollPanel(frmStartSearch &window, const char *model, int address, int32_t baud, int ms)
{
    ModuleRecord &r = FoundModules[0];
    r = ModuleRecord{};
    r.Model = QString::fromLatin1(model).leftJustified(10, QLatin1Char(' '));
    r.Address = static_cast<uint8_t>(address);
    r.Baud = baud;
    ModuleCount = 1;
    window.ListView1->clear();
    new QTreeWidgetItem(window.ListView1, {QString::fromLatin1(model)});
    RunFirstRowPanel(window, nullptr, [ms](QDialog &dialog) { QTimer::singleShot(ms, &dialog, [&dialog] { dialog.close(); }); });
}

} // namespace

int main(int argc, char **argv)
{
    PrepareWindowSystem();
    QApplication app(argc, argv);
    const int phaseMs = static_cast<int>(1000 * (argc > 1 ? std::max(2.0, QByteArray(argv[1]).toDouble()) : 10.0));
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));

    resetGlobals();
    QuietBoxes boxes;
    setMessageBoxes(&boxes);
    QTemporaryDir folder;
    QProcess simulator;
    const QByteArray device = StartDemoBench(folder, simulator);
    if (device.isEmpty())
        return 1;
    std::printf("demo bench on %s: COM %d, time-out %d ms\n", device.constData(), ComPort, TimeoutMs);
    InstallPanelsAndTools();

    frmStartSearch window;
    window.show();
    // The bridge comes up once the window system and the bus have answered.
    QElapsedTimer up;
    up.start();
    while (!AssistiveRelayInPlace() && up.elapsed() < 20000)
        runEvents(100);
    const QString busAddress = AccessibilityBusAddress();
    if (busAddress.isEmpty()) {
        std::printf("no accessibility bus: run it through scripts/with-accessibility-bus.sh\n");
        return 1;
    }
    const bool relayInPlace = AssistiveRelayInPlace();
    std::printf("relay in place: %s\n", relayInPlace ? "yes" : "no");
    if (!relayInPlace) {
        std::printf("the relay is not in place: the figures would be those of the event passes alone\n");
        simulator.kill();
        simulator.waitForFinished(2000);
        return 1;
    }

    Caller caller(busAddress, QDBusConnection(qt_bridge::kBridgeConnection).baseService());
    caller.start();
    runEvents(500);

    const char *names[] = {"idle (floor)", "QL73 polling", "QL96 polling", "search"};
    // The program's processor time in each phase, as a share of one core (the caller's thread
    // included: a few calls a second of a real reader cost less).
    double share[4] = {};
    auto timed = [&](int phase, const std::function<void()> &work) {
        caller.phase = phase;
        const double cpu = OwnCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        work();
        share[phase] = (OwnCpuSeconds() - cpu) / std::max(1e-3, static_cast<double>(wall.elapsed()) / 1000);
    };
    timed(0, [&] { runEvents(phaseMs); });
    timed(1, [&] { pollPanel(window, "QL73", 0x02, 9600, phaseMs); });
    timed(2, [&] { pollPanel(window, "QL96", 0x10, 9600, phaseMs); });
    timed(3, [&] {
        QTimer::singleShot(phaseMs, [] { SearchIdle = 1; });
        window.StartSearch();
    });
    std::printf("search: %d modules found\n", ModuleCount);
    caller.phase = -1;
    caller.stop = true;
    while (!caller.wait(10))
        QCoreApplication::processEvents();

    bool met = true;
    for (int p = 0; p < 4; ++p) {
        const std::vector<double> s = caller.samples(p);
        const double median = percentile(s, 0.5);
        std::printf("%-14s %5zu calls: median %7.2f ms, 90th percentile %7.2f ms, longest %7.2f ms; program %5.2f %% of"
                    " a core\n",
                    names[p], s.size(), median, percentile(s, 0.9), percentile(s, 1.0), share[p] * 100);
        if (p > 0 && (s.empty() || median > kGoalMedianMs))
            met = false;
    }
    std::printf("%d calls failed; reads answered inside waits: %ld; goal: median at most %.0f ms while polling and"
                " searching: %s\n",
                caller.failures.load(), AssistiveReadsAnsweredInWaits(), kGoalMedianMs, met ? "met" : "NOT met");
    window.close();
    setMessageBoxes(nullptr);
    simulator.kill();
    simulator.waitForFinished(2000);
    if (caller.failures > 0 || !AssistiveRelayInPlace()) {
        std::printf("FAILED: %d calls failed; relay still in place: %s\n", caller.failures.load(),
                    AssistiveRelayInPlace() ? "yes" : "no");
        return 3;
    }
    return met ? 0 : 2;
}
