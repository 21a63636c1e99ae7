// What the fuzz targets share: a check that stops the run on a broken invariant, the offscreen
// application the window targets need, the fuzz input cut into replies, and a serial line that
// answers each frame written to it with the next reply, piece by piece, on the fake clock.
//
// Each fuzz_<name>.cpp defines LLVMFuzzerTestOneInput. Built with libFuzzer it is a fuzzer; built
// with replay_main.cpp it runs the files of its corpus once each (a regression test).
#pragma once

#include "platform/serial_line.h"
#include "support/fakes.h"

#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Stops the run when an invariant does not hold; libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition, what)                                                             \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)

namespace fuzz {

// The QApplication of the targets that build windows (offscreen unless a platform is set).
void ensureApplication();

// The fuzz input read front to back: single bytes, and replies of a length byte then that many
// bytes (a last reply shorter than its length byte is what is left).
class InputReader {
public:
    InputReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool atEnd() const { return pos_ >= size_; }
    uint8_t byte(uint8_t fallback = 0) { return atEnd() ? fallback : data_[pos_++]; }
    QByteArray chunk();
    QByteArray rest();
    // What is left, as chunks (replies one after the other).
    QList<QByteArray> chunks();

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// A serial line whose device answers every frame written with the next queued reply (none left:
// silence). A reply arrives `pieceBytes` bytes per read, each read taking `stepMs` on the clock;
// a read with nothing to give waits out its whole time-out on the clock.
class ScriptedLine : public SerialLine {
public:
    ScriptedLine(FakeClock &clock, QList<QByteArray> replies, int pieceBytes, int stepMs)
        : clock_(clock), replies_(std::move(replies)), piece_(pieceBytes < 1 ? 1 : pieceBytes),
          step_(stepMs < 0 ? 0 : stepMs)
    {
    }
    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool setBaudRate(int32_t) override { return true; }
    void discardInput() override { pending_.clear(); }
    bool write(const QByteArray &bytes) override;
    bool read(QByteArray &into, int timeoutMs) override;

    int frames = 0;     // frames written
    int longestStepMs() const { return step_; }

private:
    FakeClock &clock_;
    QList<QByteArray> replies_;
    QByteArray pending_;
    int piece_;
    int step_;
    bool open_ = false;
};

// Opens COM `port` on a ScriptedLine (the line stays owned by the serial library; `line` points
// at it while the port is open). Returns the library's result.
int16_t openScriptedPort(int16_t port, FakeClock &clock, QList<QByteArray> replies, int pieceBytes, int stepMs,
                         ScriptedLine **line = nullptr);
// Makes every COM port a ScriptedLine answering with `replies` (a port opened again starts them
// again), for windows that open their port themselves; setSerialLineFactory(nullptr) undoes it.
void scriptAllPorts(FakeClock &clock, QList<QByteArray> replies, int pieceBytes, int stepMs);
// Closes the port and restores the real serial lines.
void closeScriptedPort(int16_t port);

} // namespace fuzz
