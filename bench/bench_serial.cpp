// Exchange times of the serial library over a real serial device: velk-sim on a
// pseudo-terminal, replies held back by their wire time. Prints, per baud rate, the VELK name
// exchange time divided by the wire time of request and reply (goal: at most 1.10), and the
// cost of an unanswered exchange against its time-out (goal: at most the time-out + 5 ms). For
// scale it also prints the bare exchange time with no wire delay: the terminal's own round trip
// as the library sees it, which a real line would spend while the bytes are on the wire.
// Against the floor of this machine it times, in alternating blocks on the same pseudo-terminal,
// the same frames written and read with plain system calls (bench/raw_line.h) and prints the
// library's exchange time divided by that floor (goal: at most 1.02 at 9600 and 115200 baud).
//
//   bench_serial [exchanges]        (velk-sim from the build, or the path in VELK_SIM_BIN)
#include "platform/pord.h"
#include "sim/sim.h"

#include "raw_line.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

constexpr int16_t kPort = 5;
constexpr int16_t kBarePort = 6;

struct Stats {
    double mean = 0;
    double median = 0;
    double max = 0;
};

Stats statsOf(std::vector<double> values)
{
    Stats s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    for (const double v : values)
        s.mean += v;
    s.mean /= static_cast<double>(values.size());
    s.median = values[values.size() / 2];
    s.max = values.back();
    return s;
}

// Milliseconds of one name exchange.
double timedExchange(const QByteArray &command, int16_t timeoutMs, int16_t *result = nullptr, int16_t port = kPort)
{
    QByteArray reply(80, ' ');
    int32_t waited = 0;
    QElapsedTimer timer;
    timer.start();
    const int16_t r = Send_Receive_Cmd(port, command, reply, timeoutMs, 0, waited);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (result)
        *result = r;
    return ms;
}

bool benchAnswered(int32_t baud, const QByteArray &command, const QByteArray &device, int answerBytes, int exchanges)
{
    const double wireMs = static_cast<double>(sim::wireTimeUs(static_cast<int>(command.size()) + 1 + answerBytes, baud)) / 1000.0;
    constexpr int kBlock = 20;
    std::vector<double> layerMs;
    std::vector<double> floorMs;
    RawLine raw;
    const QByteArray frame = command + '\r';
    const auto complete = [](const QByteArray &in) { return in.contains('\r'); };
    for (int done = 0; done < exchanges; done += kBlock) {
        const int count = std::min(kBlock, exchanges - done);
        // The serial library...
        if (Open_Com(kPort, baud, 8, 0, 0) != ResultCode::Ok) {
            std::printf("cannot open the simulator's port at %d baud\n", baud);
            return false;
        }
        for (int i = 0; i < (done == 0 ? 10 : 2); ++i)
            timedExchange(command, 1000);
        for (int i = 0; i < count; ++i) {
            int16_t result = 0;
            const double ms = timedExchange(command, 1000, &result);
            if (result != ResultCode::Ok) {
                std::printf("exchange %d at %d baud failed: %d\n", done + i, baud, result);
                return false;
            }
            layerMs.push_back(ms);
        }
        Close_Com(kPort);
        // ...then the same frames with plain system calls.
        if (!raw.open(device, baud)) {
            std::printf("cannot open %s for the plain exchanges\n", device.constData());
            return false;
        }
        for (int i = 0; i < 2; ++i)
            raw.exchange(frame, 1000, complete);
        for (int i = 0; i < count; ++i) {
            QElapsedTimer timer;
            timer.start();
            const QByteArray reply = raw.exchange(frame, 1000, complete);
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            if (!reply.contains('\r')) {
                std::printf("plain exchange %d at %d baud got no answer\n", done + i, baud);
                return false;
            }
            floorMs.push_back(ms);
        }
        raw.close();
    }
    std::vector<double> wireRatios;
    for (const double ms : layerMs)
        wireRatios.push_back(ms / wireMs);
    const Stats w = statsOf(wireRatios);
    std::printf("VELK name exchange at %6d baud: wire time %7.3f ms; exchange / wire time: median %.3f, mean %.3f, "
                "max %.3f  (goal <= 1.10)\n",
                baud, wireMs, w.median, w.mean, w.max);
    const Stats l = statsOf(layerMs);
    const Stats f = statsOf(floorMs);
    std::printf("VELK name exchange at %6d baud: serial library median %.3f ms, mean %.3f ms; plain write and read "
                "median %.3f ms, mean %.3f ms; library / floor: median %.4f, mean %.4f  (goal <= 1.02)\n",
                baud, l.median, l.mean, f.median, f.mean, l.median / f.median, l.mean / f.mean);
    return true;
}

void benchBare(int exchanges)
{
    if (Open_Com(kBarePort, 115200, 8, 0, 0) != ResultCode::Ok)
        return;
    std::vector<double> ms;
    for (int i = 0; i < exchanges + 10; ++i) {
        int16_t result = 0;
        const double t = timedExchange("$02M", 1000, &result, kBarePort);
        if (i >= 10 && result == ResultCode::Ok)
            ms.push_back(t);
    }
    const Stats s = statsOf(ms);
    std::printf("bare VELK name exchange, no wire delay:   median %.3f ms, mean %.3f ms, max %.3f ms\n", s.median,
                s.mean, s.max);
    Close_Com(kBarePort);
}

void benchUnanswered(int16_t timeoutMs, int exchanges)
{
    Open_Com(kPort, 9600, 8, 0, 0);
    std::vector<double> over;
    // Each to another silent address: right after a time-out, an exchange with the same module
    // first waits out its late reply (up to one more time-out, by design), which is not the
    // cost measured here.
    for (int i = 0; i < exchanges; ++i) {
        const QByteArray command = "$7" + QByteArray(1, "0123456789ABCDEF"[i % 16]) + "M";
        over.push_back(timedExchange(command, timeoutMs) - timeoutMs);
    }
    const Stats s = statsOf(over);
    std::printf("unanswered exchange, time-out %4d ms: cost over the time-out: median %.3f ms, mean %.3f ms, "
                "max %.3f ms  (goal <= 5 ms)\n",
                timeoutMs, s.median, s.mean, s.max);
    Close_Com(kPort);
}

QByteArray startSimulator(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start();
    while (process.waitForReadyRead(5000) && !process.canReadLine()) {
    }
    return process.readLine().trimmed();
}

void stopSimulator(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int exchanges = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 200;

    QTemporaryDir dir;
    const QString bench = dir.filePath("bench.txt");
    QFile file(bench);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("01 QL17 9600\n02 QL17 115200\n");
    file.close();

    const QString program = qEnvironmentVariableIsEmpty("VELK_SIM_BIN") ? QStringLiteral(VELK_SIM_BIN)
                                                                       : qEnvironmentVariable("VELK_SIM_BIN");
    QProcess timed;
    QProcess bare;
    const QByteArray timedPath = startSimulator(timed, program, {"--wire-time", bench});
    const QByteArray barePath = startSimulator(bare, program, {bench});
    bool ok = !timedPath.isEmpty() && !barePath.isEmpty();
    if (!ok)
        std::printf("velk-sim did not start\n");
    qputenv("VELK_COM" + QByteArray::number(kPort), timedPath);
    qputenv("VELK_COM" + QByteArray::number(kBarePort), barePath);

    const int answerBytes = 8;   // "!01QL17" and CR
    ok = ok && benchAnswered(9600, "$01M", timedPath, answerBytes, exchanges)
        && benchAnswered(115200, "$02M", timedPath, answerBytes, exchanges);
    if (ok) {
        benchBare(exchanges);
        for (const int16_t timeout : {50, 100, 400})
            benchUnanswered(timeout, timeout >= 400 ? 10 : 20);
    }
    stopSimulator(timed);
    stopSimulator(bare);
    return ok ? 0 : 1;
}
