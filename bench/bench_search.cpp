// A whole search over a real serial device: velk-sim serves five modules on a pseudo-terminal
// (replies held back by their wire time), and the search window, shown on the screen as in the
// program, searches all 256 addresses at 115200 baud with a 20 ms time-out. Prints the search's
// wall time divided by what the line made it wait: the time-out of every unanswered exchange plus
// the time each answered exchange waited for its reply (goal: at most 1.03). For scale it also
// prints the figure with the fixed pauses of the exchanges counted as waits, and the time the
// event passes took.
// Against the floor of this machine it records the search's frames, time-outs and pauses and
// replays them on the same pseudo-terminal with plain system calls and real sleeps, no program in
// between (bench/raw_line.h), and prints the search's wall time divided by the replay's (goal: at
// most 1.01 with the window hidden, 1.02 shown), each search's replay right after it, and the
// median and spread over the searches. Without --hidden or --shown it runs both.
// The shown case is painted by a real window system when there is one: with DISPLAY set (under
// xvfb-run, say) it runs on xcb, else offscreen; the platform used is printed.
//
//   bench_search [searches] [--hidden|--shown]   (velk-sim from the build, or the path in
//                                                 VELK_SIM_BIN; --hidden searches with the window
//                                                 out of sight, --shown with it on the screen)
#include "core/globals.h"
#include "platform/paint_gate.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "platform/serial_line.h"
#include "search/search_window.h"

#include "bench_stats.h"
#include "raw_line.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int16_t kPort = 5;
constexpr int16_t kTimeoutMs = 20;
constexpr int kBaudIndex115200 = 3;
constexpr int kModules = 5;

// What the line made the search wait for, exchange by exchange: from the end of a frame's write
// to the read that completed its reply, or the exchange's time-out when nothing came back.
struct WaitLedger {
    double waitedMs = 0;
    int answered = 0;
    int unanswered = 0;
};

// What the search did on the line, in order: a frame with its time-out and the bytes that came
// back, a pause, or a change of baud rate.
struct Step {
    enum Kind { Frame, Pause, Baud } kind = Frame;
    QByteArray frame;
    int timeoutMs = -1;
    qsizetype replyBytes = 0;
    int value = 0;   // pause ms or baud
};
using Script = std::vector<Step>;

// Boxes are counted, never shown: the search runs unattended.
class CountingBoxes : public MessageBoxes {
public:
    BoxAnswer show(const QString &, const QString &prompt, BoxIcon, BoxButtons buttons) override
    {
        ++shown;
        std::printf("box: %s\n", qPrintable(prompt));
        return buttons == BoxButtons::YesNo || buttons == BoxButtons::YesNoCancel ? BoxAnswer::Yes : BoxAnswer::Ok;
    }
    void beep() override {}
    int shown = 0;
};

class TimedLine : public ForwardingLine {
public:
    TimedLine(std::shared_ptr<SerialLine> inner, WaitLedger &ledger, Script &script)
        : ForwardingLine(std::move(inner)), ledger_(ledger), script_(script)
    {
    }
    ~TimedLine() override { settle(); }

    void close() override
    {
        settle();
        ForwardingLine::close();
    }
    bool setBaudRate(int32_t baud) override
    {
        script_.push_back(Step{Step::Baud, {}, -1, 0, baud});
        return ForwardingLine::setBaudRate(baud);
    }
    bool write(const QByteArray &bytes) override
    {
        settle();
        const bool ok = ForwardingLine::write(bytes);
        script_.push_back(Step{Step::Frame, bytes, -1, 0, 0});
        pending_ = true;
        timeoutMs_ = -1;
        gotReply_ = false;
        clock_.start();
        return ok;
    }
    bool read(QByteArray &into, int timeoutMs) override
    {
        if (timeoutMs_ < 0) {
            timeoutMs_ = timeoutMs;
            if (!script_.empty() && script_.back().kind == Step::Frame)
                script_.back().timeoutMs = timeoutMs;
        }
        const qsizetype before = into.size();
        const bool ok = ForwardingLine::read(into, timeoutMs);
        if (into.size() > before) {
            if (!script_.empty() && script_.back().kind == Step::Frame)
                script_.back().replyBytes += into.size() - before;
            gotReply_ = true;
            replyMs_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
        }
        return ok;
    }

private:
    // Books the exchange in progress.
    void settle()
    {
        if (!pending_)
            return;
        pending_ = false;
        if (gotReply_) {
            ledger_.waitedMs += replyMs_;
            ++ledger_.answered;
        } else {
            ledger_.waitedMs += std::max(timeoutMs_, 0);
            ++ledger_.unanswered;
        }
    }

    WaitLedger &ledger_;
    Script &script_;
    QElapsedTimer clock_;
    bool pending_ = false;
    bool gotReply_ = false;
    int timeoutMs_ = -1;
    double replyMs_ = 0;
};

QByteArray startSimulator(QProcess &process, const QString &benchFile)
{
    const QString program = qEnvironmentVariableIsEmpty("VELK_SIM_BIN") ? QStringLiteral(VELK_SIM_BIN)
                                                                       : qEnvironmentVariable("VELK_SIM_BIN");
    process.setProgram(program);
    process.setArguments({QStringLiteral("--wire-time"), benchFile});
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    while (process.waitForReadyRead(5000) && !process.canReadLine()) {
    }
    return process.readLine().trimmed();
}

// The real clock, with the pauses the search asks for added up.
class PauseCountingClock : public Clock {
public:
    PauseCountingClock(Clock &real, Script &script) : real_(real), script_(script) {}
    int64_t nowMs() override { return real_.nowMs(); }
    void sleepMs(int ms) override
    {
        pausedMs += ms > 0 ? ms : 0;
        if (ms > 0)
            script_.push_back(Step{Step::Pause, {}, -1, 0, ms});
        real_.sleepMs(ms);
    }
    double pausedMs = 0;

private:
    Clock &real_;
    Script &script_;
};

// Plays the script on the device with plain system calls: each frame written on a flushed input
// and read until as many bytes came back as the search got, or its time-out; each pause slept.
// Returns the wall time in ms, or a negative value when the device cannot be opened.
double replay(const Script &script, const QByteArray &device, int32_t baud)
{
    RawLine raw;
    if (!raw.open(device, baud))
        return -1;
    QElapsedTimer wall;
    wall.start();
    for (const Step &step : script) {
        switch (step.kind) {
        case Step::Baud:
            if (step.value != baud) {
                baud = step.value;
                raw.open(device, baud);
            }
            break;
        case Step::Pause:
            QThread::msleep(static_cast<unsigned long>(step.value));
            break;
        case Step::Frame: {
            const qsizetype want = step.replyBytes;
            raw.exchange(step.frame, std::max(step.timeoutMs, 0),
                         [want](const QByteArray &in) { return want > 0 && in.size() >= want; });
            break;
        }
        }
    }
    return static_cast<double>(wall.nsecsElapsed()) / 1e6;
}

// The event passes of the search, timed.
class TimedPump : public EventPump {
public:
    void processEvents() override
    {
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::processEvents();
        passMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        ++passes;
    }
    double passMs = 0;
    int passes = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareWindowSystem();   // as the program does
    QApplication app(argc, argv);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    int searches = 3;
    std::vector<bool> modes{true, false};   // hidden, then shown
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--hidden")
            modes = {true};
        else if (QByteArray(argv[i]) == "--shown")
            modes = {false};
        else
            searches = std::max(1, QByteArray(argv[i]).toInt());
    }

    QTemporaryDir dir;
    QFile bench(dir.filePath(QStringLiteral("bench.txt")));
    if (!bench.open(QIODevice::WriteOnly))
        return 1;
    bench.write("01 QL17 115200\n02 QL73 115200 modbus\n10 PV073 115200\n40 DX59 115200\nC8 QL90 115200 both\n");
    bench.close();

    QProcess simulator;
    const QByteArray device = startSimulator(simulator, bench.fileName());
    if (device.isEmpty()) {
        std::printf("velk-sim did not start\n");
        return 1;
    }
    qputenv("VELK_COM" + QByteArray::number(kPort), device);

    WaitLedger ledger;
    Script script;
    std::shared_ptr<SerialLine> device5(createSerialLine(kPort));
    setSerialLineFactory([&](int port) -> std::unique_ptr<SerialLine> {
        if (port != kPort)
            return nullptr;
        return std::make_unique<TimedLine>(device5, ledger, script);
    });

    resetGlobals();
    CountingBoxes boxes;
    PauseCountingClock clock(systemClock(), script);
    TimedPump pump;
    setMessageBoxes(&boxes);
    setClock(&clock);
    setEventPump(&pump);
    ComPort = kPort;
    TimeoutMs = kTimeoutMs;
    BaudSelected[kBaudIndex115200] = 1;
    bool ok = true;
    for (const bool hidden : modes) {
        frmStartSearch window;
        if (!hidden)
            window.show();
        QCoreApplication::processEvents();
        std::vector<double> ratios, floors;
        for (int i = 0; i < searches; ++i) {
            ledger = WaitLedger{};
            script.clear();
            clock.pausedMs = 0;
            pump = TimedPump{};
            QElapsedTimer wall;
            wall.start();
            window.StartSearch();
            const double wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
            if (ModuleCount != kModules || boxes.shown != 0) {
                std::printf("search %d found %d modules (expected %d) and showed %d boxes\n", i + 1, ModuleCount,
                            kModules, boxes.shown);
                ok = false;
            }
            // The line is the replay's now: the search has closed its port.
            device5->close();
            const Script played = script;
            const double replayMs = replay(played, device, 115200);
            if (replayMs <= 0) {
                std::printf("cannot replay on %s\n", device.constData());
                ok = false;
            }
            const double waits = ledger.waitedMs + clock.pausedMs;
            const double ratio = wallMs / waits;
            ratios.push_back(ratio);
            floors.push_back(wallMs / replayMs);
            std::printf("search %d (window %s): %d exchanges answered, %d timed out; wall %.1f ms, waits %.1f ms "
                        "+ pauses %.0f ms; wall / (waits + pauses) = %.4f  (without the pauses %.4f); replay of the "
                        "same frames, time-outs and pauses %.1f ms; wall / replay = %.4f  (goal <= %s); "
                        "%d event passes %.1f ms\n",
                        i + 1, hidden ? "hidden" : "shown", ledger.answered, ledger.unanswered, wallMs,
                        ledger.waitedMs, clock.pausedMs, ratio, wallMs / ledger.waitedMs, replayMs,
                        wallMs / replayMs, hidden ? "1.01" : "1.02", pump.passes, pump.passMs);
        }
        std::printf("window %s on %s, median of %d searches: wall / (waits + pauses) %.4f (spread %.4f), "
                    "wall / replay %.4f (spread %.4f)  (goal <= %s)\n",
                    hidden ? "hidden" : "shown", qPrintable(QGuiApplication::platformName()), searches,
                    medianOf(ratios), spreadOf(ratios), medianOf(floors), spreadOf(floors), hidden ? "1.01" : "1.02");
    }

    setEventPump(nullptr);
    setClock(nullptr);
    setMessageBoxes(nullptr);
    setSerialLineFactory(nullptr);
    simulator.terminate();
    if (!simulator.waitForFinished(3000)) {
        simulator.kill();
        simulator.waitForFinished(3000);
    }
    return ok ? 0 : 1;
}
