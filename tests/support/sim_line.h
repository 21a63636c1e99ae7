// Lines that follow velk-sim: a COM port served by a SimProcess whose exchanges wait for what the
// simulator does rather than for the wall clock. A frame the simulator answers is read as it
// arrives, under a time-out long enough that only a real silence reaches it (kFollowedTimeoutMs);
// a frame it tells it leaves unanswered ends at once, the clock moved on by the whole time-out,
// as if the silence had been waited out. So an exchange's outcome is the same on an idle and on a
// loaded machine, and a search through empty addresses costs no real time.
//
//   SimProcess sim;
//   qputenv("VELK_COM6", sim.startBench(bench).toLocal8Bit());
//   FollowedPorts followed({{6, &sim}});   // COM 6 follows the simulator; clock installed
//   TimeoutMs = kFollowedTimeoutMs;
#pragma once

#include "platform/seams.h"
#include "platform/serial_line.h"
#include "support/sim_process.h"

#include <QElapsedTimer>
#include <functional>
#include <map>
#include <memory>

// The time-out of an exchange with a followed line: no reply of the simulator is that late, even
// on a loaded machine under the sanitizers.
constexpr int16_t kFollowedTimeoutMs = 2000;

// The system's clock moved on by every silence a followed line did not wait for. `onSleep`, when
// set, takes the program's pauses instead of sleeping them.
class LineClock : public Clock {
public:
    LineClock() { real_.start(); }
    int64_t nowMs() override { return real_.elapsed() + skipped_; }
    void sleepMs(int ms) override;
    QDateTime localNow() override { return start_.addMSecs(nowMs()); }
    void skip(int64_t ms) { skipped_ += std::max<int64_t>(ms, 0); }
    int64_t skipped() const { return skipped_; }
    std::function<void(int)> onSleep;

private:
    QElapsedTimer real_;
    QDateTime start_ = QDateTime::currentDateTime();
    int64_t skipped_ = 0;
};

// `line` (the device line of `sim`'s terminal) following `sim`'s verdicts on `clock`.
std::unique_ptr<SerialLine> FollowSim(std::unique_ptr<SerialLine> line, SimProcess &sim, LineClock &clock);

// While it lives: each COM port of `sims` is the device line of its simulator's terminal
// (VELK_COMn) following that simulator, every other port the plain device line, and the clock
// seam is `clock`. Puts the real lines and the system clock back when it goes.
class FollowedPorts {
public:
    explicit FollowedPorts(std::map<int, SimProcess *> sims);
    ~FollowedPorts();
    FollowedPorts(const FollowedPorts &) = delete;
    FollowedPorts &operator=(const FollowedPorts &) = delete;

    LineClock clock;

private:
    std::map<int, SimProcess *> sims_;
};
