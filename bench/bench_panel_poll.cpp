// The analog-input panel's polling loop over a real serial device: velk-sim --wire-time serves a
// QL73 (one all-channel exchange a pass) and a QL59 on a thermocouple range (read channel by
// channel, with its cold-junction and output reads) at 9600 and 115200 baud. For each, frmAI is
// opened through the dispatch and left polling for a few seconds; the figure printed is the passes
// per second divided by the wire-limited maximum, i.e. the wire time of every byte sent and
// received during the polling (10 bits a byte) divided by the wall time (goal: at least 0.95).
// Beside the panel it replays the panel's last pass's frames on the same pseudo-terminal with plain
// system calls (bench/raw_line.h) and prints that floor's figure (what this machine and the
// simulator allow at all) and panel / floor. Panel and floor take turns in half-second slices
// within each round, so both see the same machine; each case runs three rounds, and the median
// and spread of panel / floor close the case.
//
//   bench_panel_poll [seconds per case]   (velk-sim from the build, or the path in VELK_SIM_BIN)
#include "core/globals.h"
#include "panels/analog_input/analog_input_panel.h"
#include "platform/desktop.h"
#include "platform/paint_gate.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "platform/serial_line.h"
#include "search/dispatch.h"
#include "search/search_window.h"

#include "bench_stats.h"
#include "poll_bench_support.h"
#include "raw_line.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

namespace {

constexpr int16_t kPort = 5;


struct Case {
    const char *name;
    int address;
    const char *model;
    int32_t baud;
};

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

    const Case cases[] = {{"QL73, all channels", 0x01, "QL73", 9600},
                          {"QL73, all channels", 0x02, "QL73", 115200},
                          {"QL59, thermocouple", 0x03, "QL59", 9600},
                          {"QL59, thermocouple", 0x04, "QL59", 115200}};
    QTemporaryDir dir;
    QFile bench(dir.filePath(QStringLiteral("bench.txt")));
    if (!bench.open(QIODevice::WriteOnly))
        return 1;
    for (const Case &c : cases)
        bench.write(QByteArray::number(c.address, 16).rightJustified(2, '0') + ' ' + c.model + ' ' +
                    QByteArray::number(c.baud) + '\n');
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
    setMessageBoxes(&boxes);
    setEventPump(&pump);
    ComPort = kPort;
    TimeoutMs = 300;
    InstallAnalogInputPanel();
    frmStartSearch window;

    bool ok = true;
    for (const Case &c : cases) {
        // The QL59 goes on a thermocouple range (type J, code 0E) before the panel opens.
        if (QByteArray(c.model) == "QL59") {
            Open_Com(ComPort, c.baud, 8, 0, 0);
            QByteArray reply(80, ' ');
            int32_t wait = 0;
            const QByteArray addr = QByteArray::number(c.address, 16).rightJustified(2, '0').toUpper();
            const QByteArray baudCode = QByteArray::number(c.baud == 9600 ? 6 : 10, 16).rightJustified(2, '0').toUpper();
            Send_Receive_Cmd(ComPort, "%" + addr + addr + "0E" + baudCode + "00", reply, 300, 0, wait);
            Close_Com(ComPort);
        }
        std::vector<double> ratios, againstFloor;
        for (int round = 1; round <= 3; ++round) {
            ModuleRecord &r = FoundModules[0];
            r = ModuleRecord{};
            r.Model = QString::fromLatin1(c.model).leftJustified(10, QLatin1Char(' '));
            r.Address = static_cast<int16_t>(c.address);
            r.Baud = c.baud;
            ModuleCount = 1;
            window.ListView1->clear();
            new QTreeWidgetItem(window.ListView1, {QString::fromLatin1(c.model)});

            // The floor's line first: the panel's port then shares the terminal.
            RawLine floorLine;
            if (!floorLine.open(device, c.baud)) {
                std::printf("%s: the floor's line did not open\n", device.constData());
                return 1;
            }
            PairedMeter meter(floorLine, c.baud, seconds);
            bool started = false;
            double eventsMs = 0;
            RunFirstRowPanel(window, &pump, [&](QDialog &shown) {
                pump.onPass = [&, &dialog = shown, &panel = dynamic_cast<frmAI &>(shown)] {
                    lastPass = std::move(passFrames);
                    passFrames.clear();
                    if (!started) {
                        started = true;
                        pump.eventsMs = 0;
                    }
                    if (meter.onPass(panel.driver().passes(), bytes, lastPass) && dialog.isVisible()) {
                        eventsMs = pump.eventsMs;
                        dialog.close();
                    }
                };
            });
            const double ratio = meter.windowRatio();
            const double floor = meter.floorRatio();
            std::printf("%-20s %6d baud: %5d passes in %7.1f ms, %7.2f passes/s, wire-limited %7.2f/s, ratio %.3f"
                        " (event passes %.1f ms)\n",
                        c.name, c.baud, meter.passes(), meter.windowMs(),
                        meter.passes() * 1000.0 / std::max(1.0, meter.windowMs()), meter.wireLimitedPerSecond(), ratio,
                        eventsMs);
            std::printf("%-20s %6d baud: floor (%zu frames a pass, plain system calls, in the slices between) ratio"
                        " %.3f; panel / floor %.3f\n",
                        c.name, c.baud, meter.framesAPass(), floor, floor > 0 ? ratio / floor : 0);
            ratios.push_back(ratio);
            againstFloor.push_back(floor > 0 ? ratio / floor : 0);
        }
        std::printf("%-20s %6d baud: median of 3: ratio %.3f (spread %.3f), panel / floor %.3f (spread %.3f)\n",
                    c.name, c.baud, medianOf(ratios), spreadOf(ratios), medianOf(againstFloor),
                    spreadOf(againstFloor));
        ok = ok && medianOf(ratios) >= 0.95;
    }
    setMessageBoxes(nullptr);
    setEventPump(nullptr);
    setSerialLineFactory(nullptr);
    simulator.kill();
    simulator.waitForFinished(2000);
    if (boxes.shown > 0)
        std::printf("%d boxes shown\n", boxes.shown);
    return ok ? 0 : 2;
}
