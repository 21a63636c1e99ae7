// The monitor's display-only pass over a real serial device: velk-sim --wire-time serves one
// module of each family the monitor reads (fieldbus, counter, universal digital, analog output,
// digital, analog input) at 9600 and at 115200 baud. For each rate the monitor is opened over
// that rate's modules and left polling for a few seconds; the figure printed is the passes per
// second divided by the wire-limited maximum, i.e. the wire time of every byte sent and received
// during the polling (10 bits a byte) divided by the wall time (goal: at least 0.95). Beside the
// monitor it replays the monitor's last pass's frames on the same pseudo-terminal with plain system
// calls (bench/raw_line.h) and prints that floor's figure and monitor / floor. Monitor and floor
// take turns in half-second slices within each round; each rate runs three rounds, and the median
// and spread close the rate.
//
//   bench_monitor [seconds per case]   (velk-sim from the build, or the path in VELK_SIM_BIN)
#include "core/globals.h"
#include "platform/desktop.h"
#include "platform/paint_gate.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "platform/serial_line.h"
#include "tools/monitor_window.h"

#include "bench_stats.h"
#include "poll_bench_support.h"
#include "raw_line.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int16_t kPort = 5;


// Counts the status-bar messages (a failed read reports there).
class CountingStatus : public StatusPanel {
public:
    void setText(const QString &t) override
    {
        current = t;
        if (!t.trimmed().isEmpty())
            ++messages;
    }
    QString text() const override { return current; }
    QString current;
    int messages = 0;
};

// One module of each family the monitor reads.
const char *const kModels[] = {"QR39EF-016", "QL96", "PW01", "QL90", "QL34", "QL73"};

} // namespace

int main(int argc, char **argv)
{
    // A real window system when there is one (xvfb-run, say), else offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareWindowSystem();   // as the program does
    QApplication app(argc, argv);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    const double seconds = argc > 1 ? std::max(0.5, QByteArray(argv[1]).toDouble()) : 3.0;
    const int32_t bauds[] = {9600, 115200};

    // Addresses 01.. at 9600, then 11.. at 115200.
    QTemporaryDir dir;
    QFile bench(dir.filePath(QStringLiteral("bench.txt")));
    if (!bench.open(QIODevice::WriteOnly))
        return 1;
    for (int b = 0; b < 2; ++b) {
        int address = b * 0x10 + 1;
        for (const char *model : kModels)
            bench.write(QByteArray::number(address++, 16).rightJustified(2, '0') + ' ' + model + ' ' +
                        QByteArray::number(bauds[b]) + '\n');
    }
    bench.close();

    QProcess simulator;
    const QByteArray device = StartWireTimedSimulator(simulator, bench.fileName(), kPort);
    if (device.isEmpty()) {
        std::printf("velk-sim did not start\n");
        return 1;
    }

    int64_t bytes = 0;
    std::vector<Exchange> passFrames, lastPass;
    InstallCountingLine(kPort, bytes, passFrames);
    resetGlobals();
    QuietBoxes boxes;
    MeasuringPump pump;
    CountingStatus status;
    setMessageBoxes(&boxes);
    setEventPump(&pump);
    setStatusPanel(&status);
    ComPort = kPort;
    TimeoutMs = 300;

    bool ok = true;
    for (int b = 0; b < 2; ++b) {
        const int32_t baud = bauds[b];
        ModuleCount = 0;
        int address = b * 0x10 + 1;
        for (const char *model : kModels) {
            ModuleRecord &r = FoundModules[static_cast<size_t>(ModuleCount++)];
            r = ModuleRecord{};
            r.Model = QString::fromLatin1(model).leftJustified(10, QLatin1Char(' '));
            r.Address = static_cast<int16_t>(address++);
            r.Baud = baud;
        }
        std::vector<double> ratios, againstFloor;
        for (int round = 1; round <= 3; ++round) {
            status.messages = 0;
            // The floor's line first: the monitor's port then shares the terminal.
            RawLine floorLine;
            if (!floorLine.open(device, baud)) {
                std::printf("%s: the floor's line did not open\n", device.constData());
                return 1;
            }
            PairedMeter meter(floorLine, baud, seconds);
            auto monitor = std::make_unique<frmLogicMonitor>();   // reads each module's configuration
            bool started = false, stopped = false;
            double eventsMs = 0;
            pump.onPass = [&] {
                lastPass = std::move(passFrames);
                passFrames.clear();
                if (!started) {
                    started = true;
                    pump.eventsMs = 0;
                }
                if (meter.onPass(monitor->driver().passes(), bytes, lastPass) && !stopped) {
                    stopped = true;
                    eventsMs = pump.eventsMs;
                    monitor->Command2_Click();   // Stop
                }
            };
            monitor->show();
            monitor->Form_Activate();
            pump.onPass = nullptr;
            monitor.reset();
            const double ratio = meter.windowRatio();
            const double floor = meter.floorRatio();
            std::printf("six families %6d baud: %5d passes in %7.1f ms, %7.2f passes/s, wire-limited %7.2f/s, ratio %.3f"
                        " (event passes %.1f ms, %d status messages)\n",
                        baud, meter.passes(), meter.windowMs(), meter.passes() * 1000.0 / std::max(1.0, meter.windowMs()),
                        meter.wireLimitedPerSecond(), ratio, eventsMs, status.messages);
            std::printf("six families %6d baud: floor (%zu frames a pass, plain system calls, in the slices between)"
                        " ratio %.3f; monitor / floor %.3f\n",
                        baud, meter.framesAPass(), floor, floor > 0 ? ratio / floor : 0);
            ratios.push_back(ratio);
            againstFloor.push_back(floor > 0 ? ratio / floor : 0);
        }
        std::printf("six families %6d baud: median of 3: ratio %.3f (spread %.3f), monitor / floor %.3f (spread %.3f)\n",
                    baud, medianOf(ratios), spreadOf(ratios), medianOf(againstFloor), spreadOf(againstFloor));
        ok = ok && medianOf(ratios) >= 0.95;
    }
    setMessageBoxes(nullptr);
    setEventPump(nullptr);
    setStatusPanel(nullptr);
    setSerialLineFactory(nullptr);
    simulator.kill();
    simulator.waitForFinished(2000);
    if (boxes.shown > 0)
        std::printf("%d boxes shown\n", boxes.shown);
    return ok ? 0 : 2;
}
