// Pieces the polling benchmarks share: a serial line that counts the bytes crossing it and keeps
// the frames of the pass in progress, the plain-replay floor of one pass measured in slices
// alternating with the window's (with the processor time this process and the simulator spend in
// each, when asked), a quiet message box seam, an event pump that measures the event passes, and
// the start of the simulator they run against with the counting line over it; the events run for
// a while, and, for those that read the program as an assistive tool does, the accessibility
// bus's address.
#pragma once

#include "core/globals.h"
#include "core/settings_file.h"
#include "platform/desktop.h"
#include "platform/seams.h"
#include "platform/serial_line.h"
#include "search/dispatch.h"
#include "search/main_window.h"
#include "search/search_window.h"

#include "raw_line.h"
#include "platform/accessibility/qt_bridge.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDialog>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <QFile>

#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// A file of the source tree (the benchmarks are built with its path).
inline QString BenchSourceFile(const char *relative)
{
    return QStringLiteral(VELK_SOURCE_DIR "/") + QLatin1String(relative);
}

// The demo's settings file, as scripts/demo-settings.sh prints it for the demo bench, written in
// `folder` and read by the program's settings reader (the search then tries the rates it names);
// false when the script failed.
inline bool ReadDemoSettings(const QString &folder)
{
    QProcess script;
    script.start(QStringLiteral("bash"),
                 {BenchSourceFile("scripts/demo-settings.sh"), BenchSourceFile("sim/demo_bench.txt")});
    if (!script.waitForFinished(30000) || script.exitCode() != 0)
        return false;
    QFile file(folder + QStringLiteral("/PELTIS.CFG"));
    if (!file.open(QIODevice::WriteOnly) || file.write(script.readAllStandardOutput()) <= 0)
        return false;
    file.close();
    setProgramFolder(folder);
    ReadSettingsFile();
    UnpackBaudMask();
    setProgramFolder(QString());
    return true;
}

// Processor time (user and system) this process has used, in seconds.
inline double OwnCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor time (user and system) process `pid` has used, in seconds: from /proc/<pid>/schedstat
// (nanoseconds on a processor) where the kernel keeps it, else utime and stime of /proc/<pid>/stat
// (clock ticks); -1 when neither can be read.
inline double ProcessCpuSeconds(qint64 pid)
{
    const QByteArray dir = "/proc/" + QByteArray::number(pid);
    QFile schedstat(QString::fromLatin1(dir + "/schedstat"));
    if (schedstat.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const double ns = schedstat.readLine(256).split(' ').value(0).toDouble(&ok);
        if (ok)
            return ns / 1e9;
    }
    QFile stat(QString::fromLatin1(dir + "/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name (which may hold blanks) in brackets: state is field 3,
    // utime 14 and stime 15.
    const QByteArray line = stat.readLine(4096);
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One frame of a pass and the length of its reply.
struct Exchange {
    QByteArray frame;
    qsizetype replyBytes = 0;
};

// Counts the bytes that cross the line and keeps the frames of the pass in progress.
class CountingLine : public ForwardingLine {
public:
    CountingLine(std::shared_ptr<SerialLine> inner, int64_t &bytes, std::vector<Exchange> &pass)
        : ForwardingLine(std::move(inner)), bytes_(bytes), pass_(pass)
    {
    }
    bool write(const QByteArray &bytes) override
    {
        bytes_ += bytes.size();
        pass_.push_back(Exchange{bytes, 0});
        return ForwardingLine::write(bytes);
    }
    bool read(QByteArray &into, int timeoutMs) override
    {
        const qsizetype before = into.size();
        const bool ok = ForwardingLine::read(into, timeoutMs);
        bytes_ += into.size() - before;
        if (!pass_.empty())
            pass_.back().replyBytes += into.size() - before;
        return ok;
    }

private:
    int64_t &bytes_;
    std::vector<Exchange> &pass_;
};

// The frames of one pass exchanged on `raw` for `seconds` with plain system calls; adds the bytes
// that crossed the line and the time taken.
void replayPass(RawLine &raw, const std::vector<Exchange> &pass, double seconds, int64_t &bytes, int64_t &nanoseconds)
{
    if (pass.empty())
        return;
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < seconds * 1000) {
        for (const Exchange &e : pass) {
            const qsizetype want = e.replyBytes;
            const QByteArray got =
                raw.exchange(e.frame, 300, [want](const QByteArray &in) { return want > 0 && in.size() >= want; });
            bytes += e.frame.size() + got.size();
        }
    }
    nanoseconds += wall.nsecsElapsed();
}

// A polling window measured against the floor in alternating slices: the window polls for a
// slice, then, between two of its passes (the window waiting), its last pass is replayed on the
// same terminal with plain system calls for as long; and so on until the window has polled for
// the whole time. Program and floor thus see the same machine, slice by slice, however much the
// machine's speed drifts over a round. The floor's line is opened before the window opens its
// port (which then shares the terminal).
class PairedMeter {
public:
    // Processor seconds of this process and of the simulator.
    struct Cpu {
        double own = 0;
        double simulator = 0;
        Cpu operator-(const Cpu &other) const { return {own - other.own, simulator - other.simulator}; }
        Cpu &operator+=(const Cpu &other)
        {
            own += other.own;
            simulator += other.simulator;
            return *this;
        }
    };

    PairedMeter(RawLine &floorLine, int32_t baud, double seconds, double sliceSeconds = 0.5)
        : floor_(floorLine), baud_(baud), seconds_(seconds), slice_(sliceSeconds)
    {
    }

    // Also counts the processor time this process and the simulator (process `pid`) use in the
    // window's slices and in the floor's.
    void countCpu(qint64 simulatorPid) { simulatorPid_ = simulatorPid; }

    // Called after each event pass of the window with its pass count, the bytes it has moved and
    // the frames of its last pass; true once the window has polled for the whole time.
    bool onPass(int passes, int64_t bytes, const std::vector<Exchange> &lastPass)
    {
        if (done_)
            return true;
        if (!inSlice_) {
            startSlice(passes, bytes);
            return false;
        }
        if (sliceTimer_.elapsed() < slice_ * 1000)
            return false;
        windowPasses_ += passes - passesAtSlice_;
        windowBytes_ += bytes - bytesAtSlice_;
        windowNs_ += sliceTimer_.nsecsElapsed();
        const Cpu windowEnd = cpuNow();
        windowCpu_ += windowEnd - cpuAtSlice_;
        const int64_t floorBytesBefore = floorBytes_;
        replayPass(floor_, lastPass, slice_, floorBytes_, floorNs_);
        floorCpu_ += cpuNow() - windowEnd;
        if (!lastPass.empty())
            floorPasses_ += static_cast<double>(floorBytes_ - floorBytesBefore) / passBytes(lastPass);
        framesAPass_ = lastPass.size();
        done_ = static_cast<double>(windowNs_) >= seconds_ * 1e9;
        if (!done_)
            startSlice(passes, bytes);
        return done_;
    }

    int passes() const { return windowPasses_; }
    double windowMs() const { return static_cast<double>(windowNs_) / 1e6; }
    double floorMs() const { return static_cast<double>(floorNs_) / 1e6; }
    // The passes the floor replayed (its bytes over the bytes of a pass).
    double floorPasses() const { return floorPasses_; }
    // The processor time counted in the window's slices and in the floor's (countCpu).
    const Cpu &windowCpu() const { return windowCpu_; }
    const Cpu &floorCpu() const { return floorCpu_; }
    size_t framesAPass() const { return framesAPass_; }
    // Wire time over wall time, the window's and the floor's.
    double windowRatio() const { return ratio(windowBytes_, windowNs_); }
    double floorRatio() const { return ratio(floorBytes_, floorNs_); }
    // What the window polled at the wire's pace: the highest pass rate the wire allows.
    double wireLimitedPerSecond() const
    {
        return windowPasses_ > 0 ? 1000.0 / (wireMs(windowBytes_) / windowPasses_) : 0;
    }

private:
    void startSlice(int passes, int64_t bytes)
    {
        inSlice_ = true;
        passesAtSlice_ = passes;
        bytesAtSlice_ = bytes;
        cpuAtSlice_ = cpuNow();
        sliceTimer_.start();
    }
    Cpu cpuNow() const { return simulatorPid_ > 0 ? Cpu{OwnCpuSeconds(), ProcessCpuSeconds(simulatorPid_)} : Cpu{}; }
    static double passBytes(const std::vector<Exchange> &pass)
    {
        double total = 0;
        for (const Exchange &e : pass)
            total += static_cast<double>(e.frame.size() + e.replyBytes);
        return total;
    }
    double wireMs(int64_t bytes) const { return static_cast<double>(bytes) * 10.0 * 1000.0 / baud_; }
    double ratio(int64_t bytes, int64_t ns) const { return ns > 0 ? wireMs(bytes) / (static_cast<double>(ns) / 1e6) : 0; }

    RawLine &floor_;
    const int32_t baud_;
    const double seconds_;
    const double slice_;
    QElapsedTimer sliceTimer_;
    bool inSlice_ = false;
    bool done_ = false;
    int passesAtSlice_ = 0;
    int64_t bytesAtSlice_ = 0;
    int windowPasses_ = 0;
    int64_t windowBytes_ = 0, windowNs_ = 0;
    int64_t floorBytes_ = 0, floorNs_ = 0;
    size_t framesAPass_ = 0;
    double floorPasses_ = 0;
    qint64 simulatorPid_ = 0;
    Cpu cpuAtSlice_, windowCpu_, floorCpu_;
};

class QuietBoxes : public MessageBoxes {
public:
    BoxAnswer show(const QString &title, const QString &prompt, BoxIcon, BoxButtons buttons) override
    {
        ++shown;
        std::printf("box: %s %s\n", qPrintable(title), qPrintable(prompt));
        return buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
    }
    void beep() override {}
    int shown = 0;
};

class MeasuringPump : public EventPump {
public:
    void processEvents() override
    {
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::processEvents();
        eventsMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (onPass)
            onPass();
    }
    std::function<void()> onPass;
    double eventsMs = 0;
};

// Opens the panel of the list's first row as the program does (the list's click shows it modally)
// and runs it, its loop polling with the events between passes, until the panel closes;
// `shown(dialog)` runs first, once the panel is made (it hooks the passes, or sets when to close).
// The pass hook of `pump` (when given) is taken off as the panel closes.
inline void RunFirstRowPanel(frmStartSearch &window, MeasuringPump *pump, const std::function<void(QDialog &)> &shown)
{
    setModalRunner([&](QDialog &dialog) {
        shown(dialog);
        dialog.show();
        while (dialog.isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (pump)
            pump->onPass = nullptr;
        return 0;
    });
    ListView1_ItemClick(window, 1);
    setModalRunner(nullptr);
}

// Starts velk-sim on `benchFile`, each reply held back by its time on a real line, and points
// COM `port` at its terminal; returns the terminal's path, empty when the simulator did not start.
inline QByteArray StartWireTimedSimulator(QProcess &simulator, const QString &benchFile, int port)
{
    const QString program = qEnvironmentVariableIsEmpty("VELK_SIM_BIN") ? QStringLiteral(VELK_SIM_BIN)
                                                                       : qEnvironmentVariable("VELK_SIM_BIN");
    simulator.setProgram(program);
    simulator.setArguments({QStringLiteral("--wire-time"), benchFile});
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulator.start();
    while (simulator.waitForReadyRead(5000) && !simulator.canReadLine()) {
    }
    const QByteArray device = simulator.readLine().trimmed();
    if (!device.isEmpty())
        qputenv("VELK_COM" + QByteArray::number(port), device);
    return device;
}

// Every opening of COM `port` gets a counting line over the one real line to the simulator.
inline void InstallCountingLine(int port, int64_t &bytes, std::vector<Exchange> &pass)
{
    std::shared_ptr<SerialLine> line(createSerialLine(port));
    setSerialLineFactory([line, port, &bytes, &pass](int opened) -> std::unique_ptr<SerialLine> {
        if (opened != port)
            return nullptr;
        return std::make_unique<CountingLine>(line, bytes, pass);
    });
}

// Runs the program's events for `ms`, as it idles.
inline void RunEventsFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The accessibility bus's address, as the session bus gives it (org.a11y.Bus); empty when there
// is none, or when Qt's bridge is not on it (accessibility not on, or its connection not made).
inline QString AccessibilityBusAddress()
{
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    if (!QAccessible::isActive() || !QDBusConnection(qt_bridge::kBridgeConnection).isConnected() ||
        address.type() != QDBusMessage::ReplyMessage)
        return QString();
    return address.arguments().value(0).toString();
}

// The demo bench as the benchmarks run it: the demo's settings read (the program folder in
// `folder`) and velk-sim serving sim/demo_bench.txt at the line's pace on COM `ComPort`. The
// simulator's device, or empty, the reason printed, when either failed.
inline QByteArray StartDemoBench(const QTemporaryDir &folder, QProcess &simulator)
{
    if (!folder.isValid() || !ReadDemoSettings(folder.path())) {
        std::printf("the demo's settings could not be made\n");
        return {};
    }
    const QByteArray device = StartWireTimedSimulator(simulator, BenchSourceFile("sim/demo_bench.txt"), ComPort);
    if (device.isEmpty())
        std::printf("velk-sim did not start\n");
    return device;
}

} // namespace
