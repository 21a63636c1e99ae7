/*
 * Connects serial lines to simulated buses inside the process. attachBus stores a Bus per port in
 * a shared Route and installs routedLine as the serial-line factory. routedLine returns an
 * InProcessLine, or an AbsentLine whose open, write and read all fail. A write hands its bytes to
 * the bus and queues the reply, stamped with a time from TickCountMs; read returns whatever is
 * due. Opens, closes and baud changes are recorded in lineEvents.
 */
#include "sim/inprocess_line.h"

#include "platform/seams.h"

#include <deque>
#include <map>
#include <set>

namespace sim {

namespace {

// The Route is shared by the routes table and every line opened on it. Clearing bus cuts off lines
// already handed out, without freeing the object they point to.
struct Route {
    Bus *bus = nullptr;   // nullptr once the device is gone
};

std::map<int, std::shared_ptr<Route>> &routes()
{
    static std::map<int, std::shared_ptr<Route>> table;
    return table;
}

void noteLine(const QString &event) { lineEvents().push_back(event); }

bool &wireTimeOn()
{
    static bool on = false;
    return on;
}

std::set<int> &unpluggedPorts()
{
    static std::set<int> ports;
    return ports;
}

// Bytes on their way back, readable from a moment on the clock seam.
struct Arrival {
    int64_t atMs;
    QByteArray bytes;
};

class InProcessLine : public SerialLine {
public:
    InProcessLine(int port, std::shared_ptr<Route> route) : port_(port), route_(std::move(route)) {}

    bool open() override
    {
        // Opening fails when the route's bus is gone or the port is unplugged, and lineEvents
        // still records it as "open N failed".
        open_ = present();
        noteLine(QStringLiteral("open %1%2").arg(port_).arg(open_ ? QString() : QStringLiteral(" failed")));
        return open_;
    }
    void close() override
    {
        if (open_)
            noteLine(QStringLiteral("close %1").arg(port_));
        open_ = false;
        // Closing drops every pending reply, whether due or not, so a reopened port never reads
        // stale bytes.
        pending_.clear();
    }
    bool isOpen() const override { return open_; }

    bool setBaudRate(int32_t baud) override
    {
        if (!usable() || baud <= 0)
            return false;
        baud_ = baud;
        noteLine(QStringLiteral("baud %1 %2").arg(port_).arg(baud));
        return true;
    }

    void discardInput() override
    {
        // Only arrivals already due are dropped; a reply scheduled for later stays and can be read
        // afterwards.
        const int64_t now = TickCountMs();
        while (!pending_.empty() && pending_.front().atMs <= now)
            pending_.pop_front();
    }

    bool write(const QByteArray &bytes) override
    {
        if (!usable())
            return false;
        WireReply reply = route_->bus->receive(bytes, baud_);
        // Early bytes can be read at once. The main reply is stamped later by the wire time, plus
        // kDelayedReplyMs when delayed, plus holdMs.
        if (!reply.early.isEmpty())
            arrive(TickCountMs(), std::move(reply.early));
        if (!reply.bytes.isEmpty()) {
            // Whole milliseconds, rounded up: the reply is never readable before its last byte.
            const int64_t wireMs =
                wireTimeOn() ? (wireTimeUs(static_cast<int>(bytes.size() + reply.bytes.size()), baud_) + 999) / 1000 : 0;
            arrive(TickCountMs() + wireMs + (reply.delayed ? kDelayedReplyMs : 0) + reply.holdMs, std::move(reply.bytes));
        }
        return true;
    }

    // Bytes readable from `at` on; arrivals stay in time order, a held-back reply may be overtaken.
    void arrive(int64_t at, QByteArray bytes)
    {
        {
            auto it = pending_.begin();
            // The scan moves past arrivals with an equal time, so two replies due in the same
            // millisecond are read in the order they were queued.
            while (it != pending_.end() && it->atMs <= at)
                ++it;
            pending_.insert(it, Arrival{at, std::move(bytes)});
        }
    }

    QString errorString() const override { return present() ? QString() : QStringLiteral("No such device"); }

    bool read(QByteArray &into, int timeoutMs) override
    {
        if (!usable())
            return false;
        int64_t now = TickCountMs();
        // With nothing due, read sleeps until the first arrival's time or the timeout, whichever
        // is sooner: due in 5 ms with timeoutMs 100, it sleeps 5 ms. It returns true even when
        // nothing has arrived.
        if (pending_.empty() || pending_.front().atMs > now) {
            const int64_t wait = pending_.empty() ? timeoutMs : std::min<int64_t>(timeoutMs, pending_.front().atMs - now);
            SleepMs(static_cast<int>(wait));
            now = TickCountMs();
        }
        while (!pending_.empty() && pending_.front().atMs <= now) {
            into.append(pending_.front().bytes);
            pending_.pop_front();
        }
        return true;
    }

private:
    bool present() const { return route_->bus && !unpluggedPorts().count(port_); }
    bool usable() const { return open_ && present(); }

    int port_;
    std::shared_ptr<Route> route_;
    bool open_ = false;
    int32_t baud_ = 9600;   // a fresh port's rate
    std::deque<Arrival> pending_;
};

class AbsentLine : public SerialLine {
public:
    bool open() override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    bool setBaudRate(int32_t) override { return false; }
    void discardInput() override {}
    bool write(const QByteArray &) override { return false; }
    bool read(QByteArray &, int) override { return false; }
};

} // namespace

std::unique_ptr<SerialLine> routedLine(int port)
{
    // A port with no route of its own falls back to the route of port 0, so one bus attached at 0
    // serves every port.
    auto it = routes().find(port);
    if (it == routes().end())
        it = routes().find(0);
    if (it == routes().end() || !it->second->bus || unpluggedPorts().count(port))
        return std::make_unique<AbsentLine>();
    return std::make_unique<InProcessLine>(port, it->second);
}

std::vector<QString> &lineEvents()
{
    static std::vector<QString> events;
    return events;
}

void attachBus(Bus &bus, int port)
{
    auto &route = routes()[port];
    if (route)
        route->bus = nullptr;   // lines of an earlier attachment are gone with it
    route = std::make_shared<Route>();
    route->bus = &bus;
    // Attaching at port 0 re-plugs every port; attaching at any other port re-plugs only that
    // port.
    if (port == 0)
        unpluggedPorts().clear();
    else
        unpluggedPorts().erase(port);
    setSerialLineFactory(routedLine);
}

void detachBus(int port)
{
    auto it = routes().find(port);
    if (it == routes().end())
        return;
    it->second->bus = nullptr;
    routes().erase(it);
    // Removing the last route also turns wire time off and clears the line factory, through
    // detachBuses.
    if (routes().empty())
        detachBuses();
}

void setWireTime(bool on) { wireTimeOn() = on; }

void detachBuses()
{
    wireTimeOn() = false;
    for (auto &[port, route] : routes())
        route->bus = nullptr;
    routes().clear();
    unpluggedPorts().clear();
    setSerialLineFactory({});
}

void unplugPort(int port) { unpluggedPorts().insert(port); }

} // namespace sim
