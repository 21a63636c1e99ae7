#include "platform/accessibility/relay.h"

#include "platform/accessibility/call_checks.h"
#include "platform/accessibility/key_hand_on.h"
#include "platform/accessibility/qt_bridge.h"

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

#ifdef Q_OS_LINUX
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace assistive {

#ifdef Q_OS_LINUX
namespace {

// Where Qt's bridge serves every accessible object of the program (and the objects below it), and
// the name it gives its connection to the accessibility bus.
using qt_bridge::kAccessiblePath;
using qt_bridge::kBridgeConnection;
// How often a wait looks for the bridge before it is there (it comes up once a tool listens), and
// how often it checks that the relay is still in place.
constexpr int kLookIntervalMs = 250;
// How long accessibility may be on without a bridge before the log says so.
constexpr int kNoBridgeGraceMs = 2000;

std::atomic<long> g_readsInWaits{0};

struct Call {
    QDBusMessage message;
    QDBusConnection connection{QString()};
    quint64 number = 0;     // in the order the calls came
    bool reads = false;
};

class RelayObject;
class PassAnswerer;

struct Relay {
    QMutex mutex;
    std::deque<Call> calls;                // arrival order
    quint64 callsCome = 0;                 // under `mutex`
    int wakeFd = -1;                       // written for every call that arrives
    std::atomic<bool> passPosted{false};   // an event-pass answer is on its way
    QPointer<QDBusVirtualObject> bridge;   // the bridge's own object; gone if Qt deletes it
    QThread *thread = nullptr;
    RelayObject *object = nullptr;         // lives in `thread`
    PassAnswerer *answerer = nullptr;      // lives in the GUI thread
    bool inPlace = false;
    QElapsedTimer sinceLook;
    QElapsedTimer sinceCheck;
    QElapsedTimer withoutBridge;           // since accessibility was found on without a bridge
    bool warned = false;
};

Relay &relay()
{
    static Relay instance;
    return instance;
}

void answerPass(quint64 before);

// Wakes the waits: the wake-up descriptor turns readable (from any thread).
void wakeWaits()
{
    const uint64_t one = 1;
    ssize_t written = 0;
    do
        written = ::write(relay().wakeFd, &one, sizeof one);
    while (written < 0 && errno == EINTR);
}

// Answers in the event pass the calls queued when the pass began, in order.
class PassAnswerer : public QObject {
public:
    static constexpr QEvent::Type kAnswer = QEvent::User;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != kAnswer)
            return QObject::event(e);
        Relay &r = relay();
        // Cleared first: a call that comes from now on posts another pass.
        r.passPosted = false;
        quint64 before = 0;
        {
            QMutexLocker lock(&r.mutex);
            before = r.callsCome;
        }
        answerPass(before);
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
            r.calls.push_back({message, connection, r.callsCome++, AssistiveCallOnlyReads(message)});
        }
        wakeWaits();
        if (!r.passPosted.exchange(true))
            QCoreApplication::postEvent(r.answerer, new QEvent(PassAnswerer::kAnswer));
        return true;
    }
};

void sendError(const Call &call, QDBusError::ErrorType type, const QString &why)
{
    if (call.message.type() == QDBusMessage::MethodCallMessage && call.message.isReplyRequired())
        call.connection.send(call.message.createErrorReply(type, why));
}

// Hands one call to the bridge, in the GUI thread, as the bus would have: a call that does not fit
// what AT-SPI defines, or an act where a mouse could not act, gets an error instead.
void deliver(const Call &call)
{
    Relay &r = relay();
    CallRefusal refusal = CheckAssistiveCall(call.message);
    if (!refusal.isValid() && !call.reads)
        refusal = CheckAssistiveActTarget(call.message);
    if (refusal.isValid()) {
        sendError(call, refusal.type, refusal.message);
        return;
    }
    QDBusVirtualObject *bridge = r.bridge;
    if (!bridge) {
        sendError(call, QDBusError::ServiceUnknown, QStringLiteral("The accessibility bridge is gone"));
        return;
    }
    if (bridge->handleMessage(call.message, call.connection))
        return;
    if (call.message.member() == QLatin1String("Introspect")) {
        if (!call.message.isReplyRequired())
            return;
        const QString document = QStringLiteral(
            "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
            "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n%1</node>\n")
                                     .arg(bridge->introspect(call.message.path()));
        call.connection.send(call.message.createReply(document));
        return;
    }
    sendError(call, QDBusError::UnknownMethod,
              QStringLiteral("No method %1.%2 at %3").arg(call.message.interface(), call.message.member(), call.message.path()));
}

// Takes the oldest call queued before call number `before`.
bool takeForPass(quint64 before, Call &call)
{
    Relay &r = relay();
    QMutexLocker lock(&r.mutex);
    if (r.calls.empty() || r.calls.front().number >= before)
        return false;
    call = std::move(r.calls.front());
    r.calls.pop_front();
    return true;
}

// The oldest read that no act of its own client queued before it holds back; end() when none.
// Under the relay's mutex.
std::deque<Call>::iterator nextRead(Relay &r)
{
    QStringList acting;   // clients with an act waiting
    for (auto c = r.calls.begin(); c != r.calls.end(); ++c) {
        const QString client = c->message.service();
        if (!c->reads) {
            acting << client;
            continue;
        }
        if (!acting.contains(client))
            return c;
    }
    return r.calls.end();
}

// Takes the oldest read that no act of its own client holds back.
bool takeRead(Call &call)
{
    Relay &r = relay();
    QMutexLocker lock(&r.mutex);
    const auto read = nextRead(r);
    if (read == r.calls.end())
        return false;
    call = std::move(*read);
    r.calls.erase(read);
    return true;
}

// Wakes the next wait again when a read it may answer is still queued: the wake-up descriptor was
// emptied for calls that the wait left (its line was ready or its time was up), and a reader that
// waits for its answer sends nothing more to wake the next one.
void wakeForLeftReads()
{
    Relay &r = relay();
    {
        QMutexLocker lock(&r.mutex);
        if (nextRead(r) == r.calls.end())
            return;
    }
    wakeWaits();
}

void answerPass(quint64 before)
{
    // One at a time: an act answered here may itself wait on the line, and that wait goes on with
    // the reads behind it.
    Call call;
    while (takeForPass(before, call))
        deliver(call);
}

// Every call still queued, answered with an error (the relay leaves; the bridge answers from now).
void refuseQueued()
{
    Relay &r = relay();
    std::deque<Call> left;
    {
        QMutexLocker lock(&r.mutex);
        left.swap(r.calls);
    }
    for (const Call &call : left)
        sendError(call, QDBusError::Disconnected, QStringLiteral("The program's accessibility changed; ask again"));
}

// Lets the relay go. Inside the program (from a wait, which may run inside the event-pass answer
// itself) the answerer goes once the event loop is back; at the program's end at once.
void stopRelay(bool atExit)
{
    Relay &r = relay();
    if (!r.inPlace)
        return;
    QDBusConnection bus(kBridgeConnection);
    if (bus.isConnected()) {
        QObject *there = bus.objectRegisteredAt(kAccessiblePath);
        if (there && there == r.object)
            bus.unregisterObject(kAccessiblePath);
        // The bridge takes its place back, if it is still there and the place is free.
        if (r.bridge && (!there || there == r.object))
            bus.registerVirtualObject(kAccessiblePath, r.bridge, QDBusConnection::SubPath);
    }
    r.thread->quit();
    r.thread->wait();
    delete r.object;
    delete r.thread;
    if (atExit)
        delete r.answerer;
    else
        r.answerer->deleteLater();
    refuseQueued();
    ::close(r.wakeFd);
    r.wakeFd = -1;
    r.object = nullptr;
    r.thread = nullptr;
    r.answerer = nullptr;
    r.bridge = nullptr;
    r.passPosted = false;
    r.inPlace = false;
    WatchKeysFor(nullptr);
}

// Whether the relay still stands where it was put, with the bridge it stands for.
bool stillInPlace()
{
    Relay &r = relay();
    const QDBusConnection bus(kBridgeConnection);
    return r.bridge && bus.isConnected() && bus.objectRegisteredAt(kAccessiblePath) == r.object;
}

void noteNoBridge()
{
    Relay &r = relay();
    if (!r.withoutBridge.isValid())
        r.withoutBridge.start();
    if (r.warned || r.withoutBridge.elapsed() < kNoBridgeGraceMs)
        return;
    r.warned = true;
    qWarning("Accessibility is on but Qt's accessibility bridge was not found on the accessibility bus: assistive "
             "tools are answered only between event passes, not while the program waits on a line");
}

bool putInPlace()
{
    Relay &r = relay();
    QDBusConnection bus(kBridgeConnection);
    if (!bus.isConnected()) {
        noteNoBridge();
        return false;
    }
    auto *bridge = qobject_cast<QDBusVirtualObject *>(bus.objectRegisteredAt(kAccessiblePath));
    if (!bridge) {
        noteNoBridge();
        return false;
    }
    r.withoutBridge.invalidate();
    const int wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0)
        return false;
    r.wakeFd = wakeFd;
    r.bridge = bridge;
    QObject *keyHolder = nullptr;
    for (QObject *part : bridge->children())
        if (part->inherits(qt_bridge::kKeyHolderClass))
            keyHolder = part;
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
    r.sinceCheck.start();
    if (!registered) {
        stopRelay(false);   // gives the bridge its place back and lets it all go
        return false;
    }
    WatchKeysFor(keyHolder);
    static bool routineAdded = false;
    if (!routineAdded) {
        qAddPostRoutine([] { stopRelay(true); });
        routineAdded = true;
    }
    return true;
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

bool RelayInPlace(bool lookNow)
{
    Relay &r = relay();
    if (!onGuiThread())
        return false;
    if (r.inPlace) {
        if (!lookNow && r.sinceCheck.elapsed() < kLookIntervalMs)
            return true;
        r.sinceCheck.start();
        if (stillInPlace())
            return true;
        stopRelay(false);
        lookNow = true;
    }
    if (!QAccessible::isActive())
        return false;
    if (!lookNow && r.sinceLook.isValid() && r.sinceLook.elapsed() < kLookIntervalMs)
        return false;
    r.sinceLook.start();
    return putInPlace();
}

int RelayWakeFd() { return relay().wakeFd; }

void DrainRelayWake()
{
    uint64_t count = 0;
    while (::read(relay().wakeFd, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

int AnswerQueuedReads(const QDeadlineTimer &deadline, int fd, short events)
{
    int answered = 0;
    Call call;
    // The line first: a client that keeps reading never holds back the answer the wait is for.
    auto lineReady = [fd, events] {
        pollfd watched{fd, events, 0};
        return fd >= 0 && ::poll(&watched, 1, 0) > 0;
    };
    while (!deadline.hasExpired() && !lineReady() && takeRead(call)) {
        deliver(call);
        ++answered;
        ++g_readsInWaits;
    }
    wakeForLeftReads();
    return answered;
}

long ReadsAnsweredInWaits() { return g_readsInWaits; }

#else

bool RelayInPlace(bool) { return false; }
int RelayWakeFd() { return -1; }
void DrainRelayWake() {}
int AnswerQueuedReads(const QDeadlineTimer &, int, short) { return 0; }
long ReadsAnsweredInWaits() { return 0; }

#endif // Q_OS_LINUX

} // namespace assistive
