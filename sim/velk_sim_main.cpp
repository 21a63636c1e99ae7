// velk-sim: serves a bench of simulated modules on a pseudo-terminal.
//
//   velk-sim [--wire-time] [--verdicts] BENCH_FILE
//
// Prints the terminal's device path as its first line, then answers every frame the program
// sends there, at the baud rate the program has set on the line (read from the terminal for
// each frame). With --wire-time each reply is held back, from the moment the request has been
// read, by the time the request and the reply take on a real line at that rate (ten bits a
// byte). With --verdicts it prints a line for every frame it takes in, "V END ANSWERED": END the
// count of bytes read from the terminal up to the frame's end, ANSWERED 1 when something goes
// out for it and 0 when nothing does (a test following the line knows a silence at once instead
// of waiting out its time-out; a verdict the reader does not take in time is dropped, never
// waited for). The bench file format is described in sim/sim.h. Runs until it is terminated;
// the program may close and reopen the port any number of times.
#include "sim/sim.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

int64_t nowUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int32_t lineBaud(int slaveFd)
{
    static const std::map<speed_t, int32_t> rates{
        {B300, 300},       {B600, 600},       {B1200, 1200},     {B2400, 2400},     {B4800, 4800},
        {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},   {B115200, 115200},
        {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
    };
    termios tio{};
    if (tcgetattr(slaveFd, &tio) != 0)
        return 0;
    const auto it = rates.find(cfgetospeed(&tio));
    return it == rates.end() ? 0 : it->second;
}

struct Outgoing {
    int64_t dueUs;
    QByteArray bytes;
};

class Server {
public:
    Server(sim::Bus &bus, bool wireTime, bool verdicts) : bus_(bus), wireTime_(wireTime), verdicts_(verdicts) {}

    bool openTerminal(QString *error)
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            *error = QStringLiteral("no pseudo-terminal: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        path_ = QString::fromLocal8Bit(ptsname(master_));
        // Our own hold on the terminal keeps it alive while the program has it closed.
        slave_ = ::open(path_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (slave_ < 0) {
            *error = QStringLiteral("%1: %2").arg(path_, QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        termios tio{};
        tcgetattr(slave_, &tio);
        cfmakeraw(&tio);
        cfsetispeed(&tio, B9600);
        cfsetospeed(&tio, B9600);
        tcsetattr(slave_, TCSANOW, &tio);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        return true;
    }

    const QString &path() const { return path_; }

    [[noreturn]] void run()
    {
        for (;;) {
            waitForInput();
            readInput();
            dropUnfinishedFrame();
            sendDueReplies();
        }
    }

private:
    static constexpr std::size_t kMaxOutgoing = 4096;

    int64_t frameGapUs() const
    {
        const int32_t baud = lineBaud(slave_);
        return std::max<int64_t>(2000, baud > 0 ? sim::wireTimeUs(1, baud) * 7 / 2 : 0);
    }

    // Sleeps until input comes, the next reply is due or an unfinished frame has gone stale. The
    // sleep is the kernel's (the timer slack is set to its least in main), never a busy wait: a
    // wake a little early only brings the next round of the loop, which sleeps for the rest.
    void waitForInput()
    {
        int64_t wakeUs = -1;
        if (!outgoing_.empty())
            wakeUs = outgoing_.front().dueUs;
        if (frames_.pendingBytes() > 0 && (wakeUs < 0 || lastInputUs_ + frameGapUs() < wakeUs))
            wakeUs = lastInputUs_ + frameGapUs();
        pollfd pfd{master_, POLLIN, 0};
        if (wakeUs < 0) {
            ppoll(&pfd, 1, nullptr, nullptr);
            return;
        }
        const int64_t waitUs = std::max<int64_t>(wakeUs - nowUs(), 0);
        const timespec ts{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000 * 1000)};
        ppoll(&pfd, 1, &ts, nullptr);
    }

    void readInput()
    {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0)
                break;
            lastInputUs_ = nowUs();
            bytesRead_ += n;
            frames_.feed(QByteArray(buf, static_cast<int>(n)));
            while (auto frame = frames_.next())
                answer(*frame);
        }
    }

    // Bytes that never made a frame are noise once the line has been quiet for a while.
    void dropUnfinishedFrame()
    {
        if (frames_.pendingBytes() > 0 && nowUs() - lastInputUs_ >= frameGapUs())
            answer(frames_.takeRest());
    }

    void answer(const QByteArray &frame)
    {
        const int32_t baud = lineBaud(slave_);
        sim::WireReply reply = bus_.receive(frame, baud);
        bus_.sent().clear();
        tellVerdict(!reply.early.isEmpty() || !reply.bytes.isEmpty());
        // A late reply to the frame before goes out at once, ahead of this frame's answer.
        if (!reply.early.isEmpty())
            queue(nowUs(), std::move(reply.early));
        if (reply.bytes.isEmpty())
            return;
        int64_t due = lastInputUs_;
        if (wireTime_)
            due += sim::wireTimeUs(static_cast<int>(frame.size() + reply.bytes.size()), baud);
        if (reply.delayed)
            due += static_cast<int64_t>(sim::kDelayedReplyMs) * 1000;
        due += static_cast<int64_t>(reply.holdMs) * 1000;
        queue(due, std::move(reply.bytes));
    }

    // The verdict on the frame just taken in (--verdicts). Standard output does not block: a
    // reader that falls behind loses verdicts, the line goes on.
    void tellVerdict(bool answered)
    {
        if (!verdicts_)
            return;
        char line[64];
        const int length = std::snprintf(line, sizeof line, "V %lld %d\n",
                                         static_cast<long long>(bytesRead_ - frames_.pendingBytes()), answered ? 1 : 0);
        if (::write(STDOUT_FILENO, line, static_cast<size_t>(length)) < 0 && errno != EAGAIN)
            verdicts_ = false;
    }

    void queue(int64_t due, QByteArray bytes)
    {
        // A peer sending requests faster than held-back replies leave: drop, as a full line would.
        if (outgoing_.size() >= kMaxOutgoing)
            return;
        auto it = outgoing_.begin();
        while (it != outgoing_.end() && it->dueUs <= due)
            ++it;
        outgoing_.insert(it, Outgoing{due, std::move(bytes)});
    }

    void sendDueReplies()
    {
        const int64_t now = nowUs();
        while (!outgoing_.empty() && outgoing_.front().dueUs <= now) {
            const QByteArray &bytes = outgoing_.front().bytes;
            // Nobody reading and the terminal full: the reply is lost, as on a real line.
            if (::write(master_, bytes.constData(), static_cast<size_t>(bytes.size())) < 0 && errno != EAGAIN)
                std::fprintf(stderr, "velk-sim: write: %s\n", strerror(errno));
            outgoing_.erase(outgoing_.begin());
        }
    }

    sim::Bus &bus_;
    bool wireTime_;
    bool verdicts_;
    int64_t bytesRead_ = 0;   // from the terminal, since the start
    int master_ = -1;
    int slave_ = -1;
    QString path_;
    sim::FrameAssembler frames_;   // bounded: noise never makes it grow past a frame's length
    int64_t lastInputUs_ = 0;
    std::vector<Outgoing> outgoing_;
};

int usage()
{
    std::fprintf(stderr, "usage: velk-sim [--wire-time] [--verdicts] BENCH_FILE\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    bool wireTime = false;
    bool verdicts = false;
    QString benchFile;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--wire-time"))
            wireTime = true;
        else if (arg == QLatin1String("--verdicts"))
            verdicts = true;
        else if (arg.startsWith(QLatin1Char('-')) || !benchFile.isEmpty())
            return usage();
        else
            benchFile = arg;
    }
    if (benchFile.isEmpty())
        return usage();

    sim::Bus bus;
    QString error;
    if (!sim::loadBench(bus, benchFile, &error)) {
        std::fprintf(stderr, "velk-sim: %s\n", qPrintable(error));
        return 1;
    }
    Server server(bus, wireTime, verdicts);
    if (!server.openTerminal(&error)) {
        std::fprintf(stderr, "velk-sim: %s\n", qPrintable(error));
        return 1;
    }
    prctl(PR_SET_TIMERSLACK, 1UL);
    std::printf("%s\n", qPrintable(server.path()));
    std::fflush(stdout);
    if (verdicts)
        fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    server.run();
}
