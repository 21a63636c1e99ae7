/*
 * Wraps a COM port's device line so that its reads follow velk-sim's verdicts. FollowedLine
 * reports every byte written to its SimProcess. Before a read with nothing held, it asks whether
 * the frame was answered, and a silent verdict ends the read at once with the LineClock moved on.
 * FollowedPorts installs that clock and a factory that wraps only the ports it was given.
 */
#include "support/sim_line.h"

#include <QThread>

void LineClock::sleepMs(int ms)
{
    // onSleep replaces the pause completely; without it a positive ms sleeps for real, while zero
    // or less returns at once.
    if (onSleep)
        onSleep(ms);
    else if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

namespace {

class FollowedLine : public ForwardingLine {
public:
    FollowedLine(std::unique_ptr<SerialLine> line, SimProcess &sim, LineClock &clock)
        : ForwardingLine(std::move(line)), sim_(sim), clock_(clock)
    {
    }
    bool write(const QByteArray &bytes) override
    {
        if (!inner().write(bytes)) {
            sim_.lostTrack();   // how much of it went out is unknown
            return false;
        }
        sim_.noteSent(bytes.size());
        return true;
    }
    bool read(QByteArray &into, int timeoutMs) override
    {
        // What the line holds comes first; an answered frame's reply is read as it arrives.
        if (inner().heldInput() > 0)
            return inner().read(into, timeoutMs);
        QElapsedTimer waited;
        waited.start();
        const SimProcess::Verdict verdict = sim_.verdict(timeoutMs);
        // An answered or unknown verdict reads for the real reply with what is left of the
        // time-out, clamped at 0. For example, a 2000 ms time-out whose verdict took 30 ms leaves
        // a read of up to 1970 ms.
        if (verdict != SimProcess::Verdict::Silent)
            return inner().read(into, static_cast<int>(std::max<qint64>(timeoutMs - waited.elapsed(), 0)));
        // Nothing is coming: the time-out has passed, as far as the program can tell.
        const qsizetype before = into.size();
        const bool ok = inner().read(into, 0);
        // The clock skips only when the zero-wait read brought nothing; skip() ignores negative
        // amounts.
        if (ok && into.size() == before)
            clock_.skip(timeoutMs - waited.elapsed());
        return ok;
    }

private:
    SimProcess &sim_;
    LineClock &clock_;
};

} // namespace

std::unique_ptr<SerialLine> FollowSim(std::unique_ptr<SerialLine> line, SimProcess &sim, LineClock &clock)
{
    return std::make_unique<FollowedLine>(std::move(line), sim, clock);
}

FollowedPorts::FollowedPorts(std::map<int, SimProcess *> sims) : sims_(std::move(sims))
{
    setClock(&clock);
    setSerialLineFactory([this](int port) {
        std::unique_ptr<SerialLine> line = createDeviceSerialLine(port);
        const auto it = sims_.find(port);
        // Ports missing from the map keep the plain device line unchanged.
        return it == sims_.end() ? std::move(line) : FollowSim(std::move(line), *it->second, clock);
    });
}

FollowedPorts::~FollowedPorts()
{
    setSerialLineFactory({});
    setClock(nullptr);
}
