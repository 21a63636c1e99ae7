// What one open panel costs the machine on the demo's line: velk-sim --wire-time serves the demo
// bench (sim/demo_bench.txt) as run-demo.sh starts it, the program takes the demo's settings
// (the line scripts/demo-settings.sh prints, read by the settings reader: its time-out), and the
// QL73's analog-input panel (address 02, 9600 baud, one all-channel exchange a pass) is opened
// through the dispatch and left polling. Printed: the passes per second, and the processor time
// (user and system) of the program (this process, getrusage) and of velk-sim (/proc/<pid>) per
// pass and as a share of one core. Beside it, the floor: the panel's last pass replayed on the
// same pseudo-terminal with plain system calls (bench/raw_line.h), with the same figures. Panel
// and floor take turns in half-second slices within each round, so both see the same machine;
// three rounds, median and spread. Goal: the panel under 5 % of a core for the program and for
// velk-sim each (median of the rounds).
//
//   bench_demo_poll [seconds per round]   (velk-sim from the build, or the path in VELK_SIM_BIN)
#include "core/globals.h"
#include "panels/analog_input/analog_input_panel.h"
#include "platform/accessibility/event_throttle.h"
#include "platform/desktop.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "platform/serial_line.h"
#include "search/dispatch.h"
#include "search/search_window.h"

#include "bench_stats.h"
#include "poll_bench_support.h"
#include "raw_line.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int kAddress = 0x02;   // the QL73 of the demo bench
constexpr int32_t kBaud = 9600;
constexpr double kGoalShareOfCore = 0.05;

struct Figures {
    double passesPerSecond;
    double ownMsPerPass, simMsPerPass;
    double ownShare, simShare;   // of one core
};

Figures figuresOf(double passes, double wallMs, const PairedMeter::Cpu &cpu)
{
    const double wallSeconds = std::max(1e-9, wallMs / 1000.0);
    const double n = std::max(1.0, passes);
    return {passes / wallSeconds, cpu.own * 1000.0 / n, cpu.simulator * 1000.0 / n, cpu.own / wallSeconds,
            cpu.simulator / wallSeconds};
}

void print(const char *what, const Figures &f)
{
    std::printf("%-6s %7.2f passes/s; program %6.3f ms a pass, %5.2f %% of a core; velk-sim %6.3f ms a pass,"
                " %5.2f %% of a core\n",
                what, f.passesPerSecond, f.ownMsPerPass, f.ownShare * 100, f.simMsPerPass, f.simShare * 100);
}

} // namespace

int main(int argc, char **argv)
{
    // A real window system when there is one (xvfb-run, say), else offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareWindowSystem();   // as the program does
    QApplication app(argc, argv);
    InstallEventThrottle();   // as the program's start-up does
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    const double seconds = argc > 1 ? std::max(1.0, QByteArray(argv[1]).toDouble()) : 5.0;

    resetGlobals();
    QuietBoxes boxes;
    setMessageBoxes(&boxes);
    QTemporaryDir folder;
    QProcess simulator;
    const QByteArray device = StartDemoBench(folder, simulator);
    if (device.isEmpty())
        return 1;
    std::printf("demo settings: COM %d, time-out %d ms\n", ComPort, TimeoutMs);

    int64_t bytes = 0;
    std::vector<Exchange> passFrames, lastPass;
    InstallCountingLine(ComPort, bytes, passFrames);
    MeasuringPump pump;
    setEventPump(&pump);
    InstallAnalogInputPanel();
    frmStartSearch window;

    std::vector<double> ownShares, simShares;
    for (int round = 1; round <= 3; ++round) {
        ModuleRecord &r = FoundModules[0];
        r = ModuleRecord{};
        r.Model = QStringLiteral("QL73").leftJustified(10, QLatin1Char(' '));
        r.Address = kAddress;
        r.Baud = kBaud;
        ModuleCount = 1;
        window.ListView1->clear();
        new QTreeWidgetItem(window.ListView1, {QStringLiteral("QL73")});

        // The floor's line first: the panel's port then shares the terminal.
        RawLine floorLine;
        if (!floorLine.open(device, kBaud)) {
            std::printf("%s: the floor's line did not open\n", device.constData());
            return 1;
        }
        PairedMeter meter(floorLine, kBaud, seconds);
        meter.countCpu(simulator.processId());
        RunFirstRowPanel(window, &pump, [&](QDialog &shown) {
            pump.onPass = [&, &dialog = shown, &panel = dynamic_cast<frmAI &>(shown)] {
                lastPass = std::move(passFrames);
                passFrames.clear();
                if (meter.onPass(panel.driver().passes(), bytes, lastPass) && dialog.isVisible())
                    dialog.close();
            };
        });
        const Figures panel = figuresOf(meter.passes(), meter.windowMs(), meter.windowCpu());
        const Figures floor = figuresOf(meter.floorPasses(), meter.floorMs(), meter.floorCpu());
        std::printf("round %d: QL73 at %d baud, %zu frames a pass, %.1f s polled\n", round, kBaud, meter.framesAPass(),
                    meter.windowMs() / 1000);
        print("panel", panel);
        print("floor", floor);
        ownShares.push_back(panel.ownShare);
        simShares.push_back(panel.simShare);
    }
    std::printf("median of 3: program %.2f %% of a core (spread %.2f), velk-sim %.2f %% (spread %.2f); goal under"
                " %.0f %% each\n",
                medianOf(ownShares) * 100, spreadOf(ownShares) * 100, medianOf(simShares) * 100,
                spreadOf(simShares) * 100, kGoalShareOfCore * 100);
    setMessageBoxes(nullptr);
    setEventPump(nullptr);
    setSerialLineFactory(nullptr);
    simulator.kill();
    simulator.waitForFinished(2000);
    if (boxes.shown > 0)
        std::printf("%d boxes shown\n", boxes.shown);
    return medianOf(ownShares) < kGoalShareOfCore && medianOf(simShares) < kGoalShareOfCore ? 0 : 2;
}
