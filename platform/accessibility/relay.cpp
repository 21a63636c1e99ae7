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
#include <QTimer>

#include <QAbstractButton>
#include <QPushButton>

#include <algorithm>
#include <atomic>
#include <functional>
#include <cerrno>
#include <deque>
#include <optional>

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
// How many acts of one client may wait for the event pass, and how many calls of one client in
// all: past that a call gets an error reply at once and nothing is run.
constexpr int kMostQueuedActs = 16;
constexpr int kMostQueuedCalls = 1024;
// How many focus moves acts may make in a second: each is told to every reader.
constexpr int kMostFocusMovesPerSecond = 50;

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
    std::deque<qint64> focusMoves;         // when the last focus moves of acts were made (ms)
    std::function<qint64()> clock;         // ms; a steady clock unless a test sets one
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
        const bool reads = AssistiveCallOnlyReads(message);
        {
            QMutexLocker lock(&r.mutex);
            int acts = 0, calls = 0;
            for (const Call &c : r.calls) {
                if (c.message.service() != message.service())
                    continue;
                ++calls;
                acts += c.reads ? 0 : 1;
            }
            if ((!reads && acts >= kMostQueuedActs) || calls >= kMostQueuedCalls) {
                lock.unlock();
                if (message.isReplyRequired())
                    connection.send(message.createErrorReply(
                        QDBusError::LimitsExceeded,
                        QStringLiteral("Too many calls of yours wait to be answered (%1 acts at most); ask again once they are").arg(kMostQueuedActs)));
                return true;
            }
            r.calls.push_back({message, connection, r.callsCome++, reads});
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

void sendReply(const Call &call, const QVariantList &answer)
{
    if (call.message.isReplyRequired())
        call.connection.send(call.message.createReply(answer));
}

qint64 nowMs()
{
    Relay &r = relay();
    if (r.clock)
        return r.clock();
    static QElapsedTimer steady;
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

bool isCall(const QDBusMessage &message, const char *interface, const char *member)
{
    return message.interface() == QLatin1String(interface) && message.member() == QLatin1String(member);
}

// What an act answers before it is carried out: its reply does not wait for the handlers the act
// starts (a message box that waits for the user), and the bridge carries out the act with no reply
// owed. Nothing for an act the bridge answers itself (one that starts no handler of the program).
// The bridge answers these acts true whatever they did, and a property set with nothing.
std::optional<QVariantList> answerBeforeAct(const QDBusMessage &message)
{
    const QString interface = message.interface();
    if (interface == QLatin1String("org.freedesktop.DBus.Properties"))
        return QVariantList{};   // Set: the value of a control, the program's Id
    if (isCall(message, "org.a11y.atspi.Action", "DoAction") || isCall(message, "org.a11y.atspi.Component", "GrabFocus")
        || interface == QLatin1String("org.a11y.atspi.EditableText"))
        return QVariantList{true};
    static const char *const textActs[] = {"SetCaretOffset", "AddSelection", "RemoveSelection", "SetSelection"};
    for (const char *member : textActs)
        if (isCall(message, "org.a11y.atspi.Text", member))
            return QVariantList{true};
    static const char *const tableActs[] = {"AddRowSelection", "RemoveRowSelection", "AddColumnSelection", "RemoveColumnSelection"};
    for (const char *member : tableActs)
        if (isCall(message, "org.a11y.atspi.Table", member))
            return QVariantList{true};
    return std::nullopt;
}

// A connection on which nothing is sent: the bridge's reply to an act already answered goes there.
QDBusConnection noReplyOwed() { return QDBusConnection(QStringLiteral("velk-assistive-reply-given")); }

// A press of a button, carried out now with a click. Qt's bridge animates the click, which then
// lands a tenth of a second later, past the check of its window just before the act: a press
// queued behind a panel's Exit would land on the panel gone. False when the act is no such press.
bool clickButton(const QDBusMessage &message)
{
    if (!isCall(message, "org.a11y.atspi.Action", "DoAction"))
        return false;
    QAccessibleInterface *iface = AssistiveCallObject(message);
    auto *button = iface ? qobject_cast<QAbstractButton *>(iface->object()) : nullptr;
    QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
    if (!button || !actions)
        return false;
    if (auto *push = qobject_cast<QPushButton *>(button); push && push->menu())
        return false;
    const QStringList names = actions->actionNames();
    const int index = message.arguments().value(0).toInt();
    if (index < 0 || index >= names.size() || names.at(index) != QAccessibleActionInterface::pressAction())
        return false;
    if (button->isEnabled())
        button->click();
    return true;
}

// For a focus grab: true (nothing to do) when the object has the focus already, as a grab there
// tells nothing; an error when acts have moved the focus too often in the last second.
std::optional<CallRefusal> checkFocusGrab(const QDBusMessage &message, bool &alreadyThere)
{
    alreadyThere = false;
    if (!isCall(message, "org.a11y.atspi.Component", "GrabFocus"))
        return std::nullopt;
    QAccessibleInterface *iface = AssistiveCallObject(message);
    if (iface && iface->state().focused) {
        alreadyThere = true;
        return std::nullopt;
    }
    Relay &r = relay();
    const qint64 now = nowMs();
    while (!r.focusMoves.empty() && now - r.focusMoves.front() >= 1000)
        r.focusMoves.pop_front();
    if (int(r.focusMoves.size()) >= kMostFocusMovesPerSecond)
        return CallRefusal{QDBusError::LimitsExceeded,
                           QStringLiteral("The focus was moved %1 times in the last second; ask again later").arg(kMostFocusMovesPerSecond)};
    r.focusMoves.push_back(now);
    return std::nullopt;
}

// Hands one call to the bridge, in the GUI thread, as the bus would have: a call that does not fit
// what AT-SPI defines (its arguments included), or an act where a mouse could not act, gets an
// error instead. An act is answered first and then carried out (answerBeforeAct).
void deliver(const Call &call)
{
    Relay &r = relay();
    CallRefusal refusal = CheckAssistiveCall(call.message);
    if (!refusal.isValid() && !call.reads)
        refusal = CheckAssistiveActTarget(call.message);
    bool focusThere = false;
    if (!refusal.isValid() && !call.reads)
        refusal = checkFocusGrab(call.message, focusThere).value_or(CallRefusal{});
    if (refusal.isValid()) {
        sendError(call, refusal.type, refusal.message);
        return;
    }
    if (focusThere) {
        sendReply(call, {true});
        return;
    }
    QVariantList answer;
    if (AnswerAssistiveCallHere(call.message, answer)) {
        sendReply(call, answer);
        return;
    }
    QDBusVirtualObject *bridge = r.bridge;
    if (!bridge) {
        sendError(call, QDBusError::ServiceUnknown, QStringLiteral("The accessibility bridge is gone"));
        return;
    }
    if (!call.reads) {
        if (const std::optional<QVariantList> early = answerBeforeAct(call.message)) {
            sendReply(call, *early);
            if (!clickButton(call.message))
                bridge->handleMessage(call.message, noReplyOwed());
            return;
        }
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

// Gives back the memory of the queue once it is empty (a deque keeps its blocks): a flood of calls
// leaves nothing held once answered. Under the relay's mutex.
void releaseIfEmpty(Relay &r)
{
    if (r.calls.empty())
        std::deque<Call>().swap(r.calls);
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
    releaseIfEmpty(r);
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
    releaseIfEmpty(r);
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
    WatchWindowsClosing(false);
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
    WatchWindowsClosing(true);
    static bool routineAdded = false;
    if (!routineAdded) {
        qAddPostRoutine([] { stopRelay(true); });
        routineAdded = true;
    }
    return true;
}

// The relay is put in place as soon as the bridge is up, not only by the first wait: until then
// the bridge answers every call unchecked. While accessibility is on, a timer of the GUI thread
// looks every quarter second until the relay is in place, then checks every second that it still
// is (the waits check more often); with accessibility off it does not run.
class BridgeLook : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override
    {
        if (!active || !OnGuiThread()) {
            if (timer_)
                timer_->stop();
            return;
        }
        if (!timer_) {
            timer_ = new QTimer(QCoreApplication::instance());
            QObject::connect(timer_, &QTimer::timeout, timer_, [this] {
                timer_->setInterval(RelayInPlace() ? 4 * kLookIntervalMs : kLookIntervalMs);
            });
        }
        timer_->setInterval(kLookIntervalMs);
        timer_->start();
    }

private:
    QPointer<QTimer> timer_;
};

void lookForBridgeFromTheStart()
{
    auto *app = QCoreApplication::instance();
    if (!app || !app->inherits("QGuiApplication"))
        return;
    static BridgeLook look;
    QAccessible::installActivationObserver(&look);
    if (QAccessible::isActive())
        look.accessibilityActiveChanged(true);
}
Q_COREAPP_STARTUP_FUNCTION(lookForBridgeFromTheStart)

} // namespace

bool RelayInPlace(bool lookNow)
{
    Relay &r = relay();
    if (!OnGuiThread())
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

void SetActClockForTests(std::function<qint64()> clock)
{
    relay().clock = std::move(clock);
    relay().focusMoves.clear();
}

int QueuedCalls()
{
    Relay &r = relay();
    QMutexLocker lock(&r.mutex);
    return int(r.calls.size());
}

#else

bool RelayInPlace(bool) { return false; }
int RelayWakeFd() { return -1; }
void DrainRelayWake() {}
int AnswerQueuedReads(const QDeadlineTimer &, int, short) { return 0; }
long ReadsAnsweredInWaits() { return 0; }
void SetActClockForTests(std::function<qint64()>) {}
int QueuedCalls() { return 0; }

#endif // Q_OS_LINUX

} // namespace assistive
