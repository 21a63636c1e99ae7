// A whole search over a real serial device: velk-sim serves five modules on a pseudo-terminal
// (replies held back by their wire time), and the search window, shown on the screen as in the
// program, searches all 256 addresses at 115200 baud with a 20 ms time-out. Prints the search's
// wall time divided by what the line made it wait: the time-out of every unanswered exchange plus
// the time each answered exchange waited for its reply (goal: at most 1.03). For scale it also
// prints the figure with the fixed pauses of the exchanges counted as waits, and the time the
// event passes took.
//
//   bench_search [searches] [--hidden]   (velk-sim from the build, or the path in VELK_SIM_BIN;
//                                         --hidden searches with the window out of sight)
#include "core/globals.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "platform/serial_line.h"
#include "search/search_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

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

class TimedLine : public SerialLine {
public:
    TimedLine(std::shared_ptr<SerialLine> inner, WaitLedger &ledger) : inner_(std::move(inner)), ledger_(ledger) {}
    ~TimedLine() override { settle(); }

    bool open() override { return inner_->open(); }
    void close() override
    {
        settle();
        inner_->close();
    }
    bool isOpen() const override { return inner_->isOpen(); }
    bool setBaudRate(int32_t baud) override { return inner_->setBaudRate(baud); }
    void discardInput() override { inner_->discardInput(); }
    bool write(const QByteArray &bytes) override
    {
        settle();
        const bool ok = inner_->write(bytes);
        pending_ = true;
        timeoutMs_ = -1;
        gotReply_ = false;
        clock_.start();
        return ok;
    }
    bool read(QByteArray &into, int timeoutMs) override
    {
        if (timeoutMs_ < 0)
            timeoutMs_ = timeoutMs;
        const qsizetype before = into.size();
        const bool ok = inner_->read(into, timeoutMs);
        if (into.size() > before) {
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

    std::shared_ptr<SerialLine> inner_;
    WaitLedger &ledger_;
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
    explicit PauseCountingClock(Clock &real) : real_(real) {}
    int64_t nowMs() override { return real_.nowMs(); }
    void sleepMs(int ms) override
    {
        pausedMs += ms > 0 ? ms : 0;
        real_.sleepMs(ms);
    }
    double pausedMs = 0;

private:
    Clock &real_;
};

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int searches = 3;
    bool hidden = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--hidden")
            hidden = true;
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
    std::shared_ptr<SerialLine> device5(createSerialLine(kPort));
    setSerialLineFactory([&](int port) -> std::unique_ptr<SerialLine> {
        if (port != kPort)
            return nullptr;
        return std::make_unique<TimedLine>(device5, ledger);
    });

    resetGlobals();
    CountingBoxes boxes;
    PauseCountingClock clock(systemClock());
    TimedPump pump;
    setMessageBoxes(&boxes);
    setClock(&clock);
    setEventPump(&pump);
    ComPort = kPort;
    TimeoutMs = kTimeoutMs;
    BaudSelected[kBaudIndex115200] = 1;
    frmStartSearch window;
    if (!hidden)
        window.show();
    QCoreApplication::processEvents();

    bool ok = true;
    double sum = 0;
    for (int i = 0; i < searches; ++i) {
        ledger = WaitLedger{};
        clock.pausedMs = 0;
        pump = TimedPump{};
        QElapsedTimer wall;
        wall.start();
        window.StartSearch();
        const double wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        if (ModuleCount != kModules || boxes.shown != 0) {
            std::printf("search %d found %d modules (expected %d) and showed %d boxes\n", i + 1, ModuleCount, kModules,
                        boxes.shown);
            ok = false;
        }
        const double ratio = wallMs / ledger.waitedMs;
        sum += ratio;
        std::printf("search %d (window %s): %d exchanges answered, %d timed out; wall %.1f ms, waits %.1f ms; "
                    "wall / waits = %.4f  (goal <= 1.03); with the %.0f ms of fixed pauses as waits %.4f; "
                    "%d event passes %.1f ms\n",
                    i + 1, hidden ? "hidden" : "shown", ledger.answered, ledger.unanswered, wallMs, ledger.waitedMs,
                    ratio, clock.pausedMs, wallMs / (ledger.waitedMs + clock.pausedMs), pump.passes, pump.passMs);
    }
    std::printf("mean wall / waits over %d searches: %.4f\n", searches, sum / searches);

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
