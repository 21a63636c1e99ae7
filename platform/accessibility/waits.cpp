#include "platform/accessibility/waits.h"
#include "platform/accessibility/key_hand_on.h"
#include "platform/accessibility/relay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace {

int g_waitDepth = 0;   // GUI thread only

int plainPoll(int fd, short events, int timeoutMs)
{
#ifdef Q_OS_UNIX
    pollfd watched{fd, events, 0};
    return ::poll(&watched, 1, timeoutMs);
#else
    QThread::msleep(static_cast<unsigned long>(std::max(0, timeoutMs)));
    return 0;
#endif
}

struct WaitDepth {
    WaitDepth() { ++g_waitDepth; }
    ~WaitDepth() { --g_waitDepth; }
    WaitDepth(const WaitDepth &) = delete;
    WaitDepth &operator=(const WaitDepth &) = delete;
};

} // namespace

int PollAnsweringAssistiveTools(int fd, short events, int timeoutMs)
{
    if (!assistive::OnGuiThread())
        return plainPoll(fd, events, timeoutMs);
    const WaitDepth depth;
#ifdef Q_OS_LINUX
    if (assistive::RelayInPlace()) {
        const int wakeFd = assistive::RelayWakeFd();
        const QDeadlineTimer deadline(std::max(0, timeoutMs));
        for (;;) {
            const int left = static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
            const int slice = assistive::KeySliceMs();
            pollfd watched[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
            const int ready = ::poll(watched, 2, slice >= 0 ? std::min(left, slice) : left);
            // The poll's error is the wait's: what runs before the wait returns keeps it.
            const int pollError = errno;
            if (slice >= 0)
                assistive::HandKeysOn();
            if (ready < 0) {
                errno = pollError;
                return ready;
            }
            // The line first: the reads still queued wait for the next wait or the event pass.
            if (watched[0].revents != 0)
                return 1;
            if (watched[1].revents & POLLIN) {
                assistive::DrainRelayWake();
                assistive::AnswerQueuedReads(deadline, fd, events);
            }
            if (deadline.hasExpired()) {
                // What came on the line while the reads were answered is the answer all the same.
                return plainPoll(fd, events, 0);
            }
        }
    }
#endif
    return plainPoll(fd, events, timeoutMs);
}

void SleepAnsweringAssistiveTools(int ms)
{
    if (ms <= 0)
        return;
    const QDeadlineTimer until(ms);
    for (qint64 left = ms; left > 0; left = until.remainingTime())
        PollAnsweringAssistiveTools(-1, 0, static_cast<int>(left));
}

bool WaitForHeldKeyAnswers()
{
    if (!assistive::OnGuiThread() || assistive::KeysHeld() == 0)
        return false;
    const WaitDepth depth;
    const QDeadlineTimer deadline(assistive::kKeyAnswerBoundMs);
#ifdef Q_OS_LINUX
    const int wakeFd = assistive::RelayInPlace() ? assistive::RelayWakeFd() : -1;
#else
    const int wakeFd = -1;
#endif
    for (;;) {
        assistive::HandKeysOn();
        if (assistive::KeysHeld() == 0 || deadline.hasExpired())
            break;
        const int left = static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
#ifdef Q_OS_UNIX
        const short readable = POLLIN;
#else
        const short readable = 0;
#endif
        const int ready = plainPoll(wakeFd, readable, std::min(left, assistive::kKeyAnswerSliceMs));
#ifdef Q_OS_LINUX
        if (ready > 0 && wakeFd >= 0) {
            assistive::DrainRelayWake();
            assistive::AnswerQueuedReads(deadline, -1, 0);
        }
#else
        (void)ready;
#endif
    }
    // Past the bound: the bridge's own time-out hands the keys on; nothing waits for them now.
    assistive::ForgetHeldKeys();
    return true;
}

bool InsideAssistiveWait() { return g_waitDepth > 0; }

bool AssistiveRelayInPlace() { return assistive::RelayInPlace(true); }

long AssistiveReadsAnsweredInWaits() { return assistive::ReadsAnsweredInWaits(); }
