// Pieces the polling benchmarks share: a serial line that counts the bytes crossing it and keeps
// the frames of the pass in progress, the plain-replay floor of one pass, a quiet message box
// seam, an event pump that measures the event passes, and the start of the simulator they run
// against with the counting line over it.
#pragma once

#include "platform/seams.h"
#include "platform/serial_line.h"

#include "raw_line.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <functional>
#include <memory>
#include <vector>

namespace {

// One frame of a pass and the length of its reply.
struct Exchange {
    QByteArray frame;
    qsizetype replyBytes = 0;
};

// Counts the bytes that cross the line and keeps the frames of the pass in progress.
class CountingLine : public SerialLine {
public:
    CountingLine(std::shared_ptr<SerialLine> inner, int64_t &bytes, std::vector<Exchange> &pass)
        : inner_(std::move(inner)), bytes_(bytes), pass_(pass)
    {
    }
    bool open() override { return inner_->open(); }
    void close() override { inner_->close(); }
    bool isOpen() const override { return inner_->isOpen(); }
    bool setBaudRate(int32_t baud) override { return inner_->setBaudRate(baud); }
    void discardInput() override { inner_->discardInput(); }
    bool write(const QByteArray &bytes) override
    {
        bytes_ += bytes.size();
        pass_.push_back(Exchange{bytes, 0});
        return inner_->write(bytes);
    }
    bool read(QByteArray &into, int timeoutMs) override
    {
        const qsizetype before = into.size();
        const bool ok = inner_->read(into, timeoutMs);
        bytes_ += into.size() - before;
        if (!pass_.empty())
            pass_.back().replyBytes += into.size() - before;
        return ok;
    }

private:
    std::shared_ptr<SerialLine> inner_;
    int64_t &bytes_;
    std::vector<Exchange> &pass_;
};

// The frames of one pass exchanged for `seconds` with plain system calls: wire time / wall time.
double floorRatio(const QByteArray &device, int32_t baud, const std::vector<Exchange> &pass, double seconds)
{
    RawLine raw;
    if (pass.empty() || !raw.open(device, baud))
        return 0;
    int64_t bytes = 0;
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
    const double wireMs = static_cast<double>(bytes) * 10.0 * 1000.0 / baud;
    return wireMs / (static_cast<double>(wall.nsecsElapsed()) / 1e6);
}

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

// Starts velk-sim on `benchFile`, each reply held back by its time on a real line, and points
// COM `port` at its terminal; returns the terminal's path, empty when the simulator did not start.
QByteArray StartWireTimedSimulator(QProcess &simulator, const QString &benchFile, int port)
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
void InstallCountingLine(int port, int64_t &bytes, std::vector<Exchange> &pass)
{
    std::shared_ptr<SerialLine> line(createSerialLine(port));
    setSerialLineFactory([line, port, &bytes, &pass](int opened) -> std::unique_ptr<SerialLine> {
        if (opened != port)
            return nullptr;
        return std::make_unique<CountingLine>(line, bytes, pass);
    });
}

} // namespace
