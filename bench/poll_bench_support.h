// Pieces the polling benchmarks share: a serial line that counts the bytes crossing it and keeps
// the frames of the pass in progress, the plain-replay floor of one pass, a quiet message box
// seam and an event pump that measures the event passes.
#pragma once

#include "platform/seams.h"
#include "platform/serial_line.h"

#include "raw_line.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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

} // namespace
