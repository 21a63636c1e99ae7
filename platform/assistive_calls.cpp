#include "platform/assistive_calls.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMutex>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

#ifdef Q_OS_LINUX
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace {

int g_waitDepth = 0;                // GUI thread only
std::atomic<long> g_readsInWaits{0};

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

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

#ifdef Q_OS_LINUX

// Where Qt's bridge serves every accessible object of the program (and the objects below it), and
// the name it gives its connection to the accessibility bus.
const QString kAccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString kBridgeConnection = QStringLiteral("a11y");
// How often a wait looks for the bridge before it is there (it comes up once a tool listens).
constexpr int kLookIntervalMs = 250;
// How often a wait hands on the keys a tool has seen (see passKeysOn).
constexpr int kKeySliceMs = 10;

struct Call {
    QDBusMessage message;
    QDBusConnection connection{QString()};
};

// A call that only reads what the program shows: answered inside a wait. Everything else acts on
// the program (DoAction, SetCurrentValue, GrabFocus, SetCaretOffset, SetTextContents,
// SelectChild, the property Set, ...) and waits for the event pass.
bool onlyReads(const QDBusMessage &message)
{
    const QString member = message.member();
    return member.startsWith(QLatin1String("Get")) || member.startsWith(QLatin1String("Is"))
        || member == QLatin1String("Contains") || member == QLatin1String("Introspect");
}

class RelayObject;
class PassAnswerer;

struct Relay {
    QMutex mutex;
    std::deque<Call> calls;                // arrival order
    int wakeFd = -1;                       // written for every call that arrives
    std::atomic<bool> passPosted{false};   // an event-pass answer is on its way
    QDBusVirtualObject *bridge = nullptr;  // the bridge's own object (never deleted before exit)
    QPointer<QObject> keyHolder;           // the bridge's part that holds keys for the tool
    QThread *thread = nullptr;
    RelayObject *object = nullptr;         // lives in `thread`
    PassAnswerer *answerer = nullptr;      // lives in the GUI thread
    bool inPlace = false;
    QElapsedTimer sinceLook;
};

Relay &relay()
{
    static Relay instance;
    return instance;
}

void answerCalls(bool readsOnly);

// Answers in the event pass whatever is still queued, in order.
class PassAnswerer : public QObject {
public:
    static constexpr QEvent::Type kAnswer = QEvent::User;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != kAnswer)
            return QObject::event(e);
        relay().passPosted = false;
        answerCalls(false);
        return true;
    }
};

// Registered on the bus in the bridge's place; runs in a thread of its own, so that a call is
// queued and the GUI thread woken at once, whatever the GUI thread is doing.
class RelayObject : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        Relay &r = relay();
        {
            QMutexLocker lock(&r.mutex);
            r.calls.push_back({message, connection});
        }
        const uint64_t one = 1;
        ssize_t written = 0;
        do
            written = ::write(r.wakeFd, &one, sizeof one);
        while (written < 0 && errno == EINTR);
        if (!r.passPosted.exchange(true))
            QCoreApplication::postEvent(r.answerer, new QEvent(PassAnswerer::kAnswer));
        return true;
    }
};

// Hands one call to the bridge, in the GUI thread, as the bus would have.
void deliver(const Call &call)
{
    Relay &r = relay();
    if (r.bridge && r.bridge->handleMessage(call.message, call.connection))
        return;
    if (call.message.type() != QDBusMessage::MethodCallMessage || !call.message.isReplyRequired())
        return;
    if (r.bridge && call.message.member() == QLatin1String("Introspect")) {
        const QString document = QStringLiteral(
            "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
            "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n%1</node>\n")
                                     .arg(r.bridge->introspect(call.message.path()));
        call.connection.send(call.message.createReply(document));
        return;
    }
    call.connection.send(call.message.createErrorReply(
        QDBusError::UnknownMethod, QStringLiteral("No method %1.%2 at %3")
                                       .arg(call.message.interface(), call.message.member(), call.message.path())));
}

void answerCalls(bool readsOnly)
{
    Relay &r = relay();
    for (;;) {
        Call call;
        {
            QMutexLocker lock(&r.mutex);
            auto next = r.calls.begin();
            if (readsOnly)
                next = std::find_if(r.calls.begin(), r.calls.end(), [](const Call &c) { return onlyReads(c.message); });
            if (next == r.calls.end())
                return;
            call = std::move(*next);
            r.calls.erase(next);
        }
        // One at a time: an action answered here may itself wait on the line, and that wait goes
        // on with the calls behind it.
        deliver(call);
        if (readsOnly)
            ++g_readsInWaits;
    }
}

// A tool that watches the keys (a screen reader) sees each key first: the bridge holds the key
// until the tool's answer comes, then posts it to the window it was typed in. The answer is taken
// inside a wait, so that the key is posted at once and handled in the next event pass, not one
// pass later; the key itself, as any input, still waits for the event pass.
void passKeysOn()
{
    Relay &r = relay();
    if (r.keyHolder)
        QCoreApplication::sendPostedEvents(r.keyHolder, QEvent::MetaCall);
}

void stopRelay()
{
    Relay &r = relay();
    if (!r.inPlace)
        return;
    QDBusConnection bus(kBridgeConnection);
    if (bus.isConnected() && bus.objectRegisteredAt(kAccessiblePath) == r.object) {
        bus.unregisterObject(kAccessiblePath);
        bus.registerVirtualObject(kAccessiblePath, r.bridge, QDBusConnection::SubPath);
    }
    r.thread->quit();
    r.thread->wait();
    delete r.object;
    delete r.thread;
    delete r.answerer;
    ::close(r.wakeFd);
    r.wakeFd = -1;
    r.object = nullptr;
    r.thread = nullptr;
    r.answerer = nullptr;
    r.bridge = nullptr;
    r.keyHolder = nullptr;
    r.passPosted = false;
    r.calls.clear();
    r.inPlace = false;
}

// Puts the relay in the bridge's place once the bridge is up; true while it is there.
bool relayInPlace()
{
    Relay &r = relay();
    if (r.inPlace)
        return true;
    if (!onGuiThread() || !QAccessible::isActive())
        return false;
    if (r.sinceLook.isValid() && r.sinceLook.elapsed() < kLookIntervalMs)
        return false;
    r.sinceLook.start();
    QDBusConnection bus(kBridgeConnection);
    if (!bus.isConnected())
        return false;
    auto *bridge = qobject_cast<QDBusVirtualObject *>(bus.objectRegisteredAt(kAccessiblePath));
    if (!bridge)
        return false;
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0)
        return false;
    r.wakeFd = wakeFd;
    r.bridge = bridge;
    for (QObject *part : bridge->children())
        if (part->inherits("QSpiApplicationAdaptor"))
            r.keyHolder = part;
    r.answerer = new PassAnswerer;
    r.thread = new QThread;
    r.thread->setObjectName(QStringLiteral("assistive calls"));
    r.object = new RelayObject;
    // Registered while it is still the GUI thread's (the bus gives it helpers of its own as
    // children), then moved, helpers and any call already posted to it with it.
    bus.unregisterObject(kAccessiblePath);
    const bool registered = bus.registerVirtualObject(kAccessiblePath, r.object, QDBusConnection::SubPath);
    r.object->moveToThread(r.thread);
    r.thread->start();
    r.inPlace = true;
    if (!registered) {
        bus.registerVirtualObject(kAccessiblePath, bridge, QDBusConnection::SubPath);
        stopRelay();   // lets it all go
        r.sinceLook.start();
        return false;
    }
    static bool routineAdded = false;
    if (!routineAdded) {
        qAddPostRoutine(stopRelay);
        routineAdded = true;
    }
    return true;
}

#endif // Q_OS_LINUX

} // namespace

int PollAnsweringAssistiveTools(int fd, short events, int timeoutMs)
{
    if (!onGuiThread())
        return plainPoll(fd, events, timeoutMs);
    const WaitDepth depth;
#ifdef Q_OS_LINUX
    if (relayInPlace()) {
        const int wakeFd = relay().wakeFd;
        QElapsedTimer waited;
        waited.start();
        const bool keysHeld = relay().keyHolder;
        for (;;) {
            pollfd watched[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
            const qint64 left = std::max<qint64>(0, timeoutMs - waited.elapsed());
            const int ready = ::poll(watched, 2, static_cast<int>(keysHeld ? std::min<qint64>(left, kKeySliceMs) : left));
            if (keysHeld)
                passKeysOn();
            if (ready < 0)
                return ready;
            if (ready == 0) {
                if (waited.elapsed() >= timeoutMs)
                    return 0;
                continue;
            }
            if (watched[1].revents & POLLIN) {
                uint64_t count = 0;
                while (::read(wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
                }
                answerCalls(true);
            }
            if (watched[0].revents != 0)
                return 1;
            if (waited.elapsed() >= timeoutMs)
                return 0;
        }
    }
#endif
    return plainPoll(fd, events, timeoutMs);
}

void SleepAnsweringAssistiveTools(int ms)
{
    if (ms <= 0)
        return;
    QElapsedTimer slept;
    slept.start();
    for (qint64 left = ms; left > 0; left = ms - slept.elapsed())
        PollAnsweringAssistiveTools(-1, 0, static_cast<int>(left));
}

bool InsideAssistiveWait() { return g_waitDepth > 0; }

bool AssistiveRelayInPlace()
{
#ifdef Q_OS_LINUX
    relay().sinceLook.invalidate();
    return relayInPlace();
#else
    return false;
#endif
}

long AssistiveReadsAnsweredInWaits() { return g_readsInWaits; }
