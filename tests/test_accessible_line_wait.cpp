// An exchange on the line answers a screen reader's reads while it waits, and handles nothing else:
// no user input, no timer, no posted call (a window's next pass comes by one of those), and no
// call of the reader that acts (a press) before the event pass. Run through
// scripts/with-accessibility-bus.sh, as a desktop with a screen reader runs the program.
//
// The module at the other end of the line is the test itself, on a pseudo-terminal: it answers
// only once the reader's read has been answered. So an exchange that cannot answer the reader
// while it waits gets no answer within its time-out (a long one), and the test fails instead of
// hanging.
#include "platform/accessibility/qt_bridge.h"
#include "panels/kit/poll_driver.h"
#include "platform/accessibility/key_hand_on.h"
#include "platform/accessibility/waits.h"
#include "platform/pord.h"
#include "support/atspi/atspi_reader.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <QAccessibleWidget>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSlider>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int16_t kPort = 7;
constexpr int16_t kLongTimeoutMs = 20000;

// What tools ask while the program waits: first one presses the button (without waiting for it),
// then another reads the program's root; once the read is answered, the module's answer goes
// out on the line.
class Reader : public QThread {
public:
    Reader(QString address, QString program, QString buttonPath, int master)
        : address_(std::move(address)), program_(std::move(program)), buttonPath_(std::move(buttonPath)),
          master_(master)
    {
    }

    QSemaphore go;   // released once the exchange is about to start
    std::atomic<bool> *exchangeRunning = nullptr;
    std::atomic<bool> readAnswered{false};
    std::atomic<bool> readAnsweredInExchange{false};
    std::atomic<bool> pressAnsweredBeforeAnswer{false};
    std::atomic<bool> pressAnswered{false};

protected:
    void run() override
    {
        const QString name = QStringLiteral("line-wait-reader");
        const QString presserName = QStringLiteral("line-wait-presser");
        {
            // The press comes from another client: a read waits for its own client's acts.
            QDBusConnection bus = QDBusConnection::connectToBus(address_, name);
            QDBusConnection presser = QDBusConnection::connectToBus(address_, presserName);
            go.acquire();
            QDBusMessage press = QDBusMessage::createMethodCall(program_, buttonPath_, QStringLiteral("org.a11y.atspi.Action"),
                                                                QStringLiteral("DoAction"));
            press << 0;
            QDBusPendingCall pressed = presser.asyncCall(press, 60000);
            const QDBusMessage read =
                bus.call(QDBusMessage::createMethodCall(program_, qt_bridge::kRootPath,
                                                        QStringLiteral("org.a11y.atspi.Accessible"),
                                                        QStringLiteral("GetState")),
                         QDBus::Block, 60000);
            readAnswered = read.type() == QDBusMessage::ReplyMessage;
            readAnsweredInExchange = readAnswered && *exchangeRunning;
            pressAnsweredBeforeAnswer = pressed.isFinished();
            const QByteArray answer("!01QL73\r");
            (void)!::write(master_, answer.constData(), static_cast<size_t>(answer.size()));
            pressed.waitForFinished();
            pressAnswered = pressed.reply().type() == QDBusMessage::ReplyMessage;
        }
        QDBusConnection::disconnectFromBus(name);
        QDBusConnection::disconnectFromBus(presserName);
    }

private:
    const QString address_, program_, buttonPath_;
    const int master_;
};

// Every input, timer and posted call handled while the program waits on the line.
class InsideWaitRecorder : public QObject {
public:
    QStringList handled;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!InsideAssistiveWait())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::Timer:
        case QEvent::MetaCall:
        case QEvent::UpdateRequest:
            handled << QStringLiteral("%1 to %2").arg(int(event->type())).arg(watched->metaObject()->className());
            break;
        default:
            break;
        }
        return false;
    }
};

QString AccessibilityBusAddress()
{
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    return address.arguments().value(0).toString();
}

QString ProgramOnBus() { return QDBusConnection(qt_bridge::kBridgeConnection).baseService(); }

// A connection of the test's own to the accessibility bus, as another client of the program.
class Client {
public:
    explicit Client(const QString &name) : name_(name), bus_(QDBusConnection::connectToBus(AccessibilityBusAddress(), name)) {}
    ~Client() { QDBusConnection::disconnectFromBus(name_); }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    QDBusPendingCall send(const QString &path, const QString &interface, const QString &member, const QVariantList &arguments = {})
    {
        QDBusMessage call = QDBusMessage::createMethodCall(ProgramOnBus(), path, interface, member);
        call.setArguments(arguments);
        return bus_.asyncCall(call, 60000);
    }
    QDBusConnection connection() const { return bus_; }
    // `count` reads of `path`'s name, sent one after the other without waiting.
    QList<QDBusPendingCall> readNames(const QString &path, int count)
    {
        QList<QDBusPendingCall> reads;
        for (int i = 0; i < count; ++i)
            reads << send(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                          {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        return reads;
    }
    // A round trip to the bus itself: once it is back, the bus has handed on every call sent before.
    bool roundTrip()
    {
        return bus_.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
                         QDBus::Block, 10000)
                   .type() == QDBusMessage::ReplyMessage;
    }

private:
    QString name_;
    QDBusConnection bus_;
};

// A read of `path`'s state from a thread of its own; once answered, writes a byte to `fd` (the
// end of the line a wait watches).
class ReadThenSignal : public QThread {
public:
    ReadThenSignal(QString path, int fd) : path_(std::move(path)), fd_(fd) {}
    std::atomic<bool> answered{false};

protected:
    void run() override
    {
        {
            Client client(QStringLiteral("read-then-signal"));
            QDBusPendingCall read = client.send(path_, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
            read.waitForFinished();
            answered = read.reply().type() == QDBusMessage::ReplyMessage;
        }
        (void)!::write(fd_, "x", 1);
    }

private:
    const QString path_;
    const int fd_;
};

// A client that keeps reading `path`'s name, kInFlight reads on their way at all times: each one
// answered is followed at once by the next, until `stop` or until `longestMs` has passed.
class ReadStream : public QThread {
public:
    static constexpr int kInFlight = 16;
    ReadStream(QString path, int longestMs) : path_(std::move(path)), longestMs_(longestMs) {}
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::atomic<int> answered{0};

protected:
    void run() override
    {
        Client client(QStringLiteral("read-stream"));
        std::deque<QDBusPendingCall> onTheirWay;
        auto take = [&] {
            onTheirWay.front().waitForFinished();
            answered += onTheirWay.front().reply().type() == QDBusMessage::ReplyMessage;
            onTheirWay.pop_front();
        };
        QElapsedTimer running;
        running.start();
        while (!stop && running.elapsed() < longestMs_) {
            while (onTheirWay.size() < kInFlight) {
                onTheirWay.push_back(client.send(path_, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                                 {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")}));
                ++sent;
            }
            take();
        }
        while (!onTheirWay.empty())
            take();
    }

private:
    const QString path_;
    const int longestMs_;
};

// The line of port kPort, on a pseudo-terminal whose other end is the test: what the test writes
// there reaches the program as a module's answer.
struct ModuleLine {
    int master = -1;
    int programEnd = -1;   // the program's end as the test sees it: what is written reaches it a moment later
    bool open()
    {
        int slave = -1;
        char device[256] = {};
        if (::openpty(&master, &slave, device, nullptr, nullptr) != 0)
            return false;
        ::close(slave);
        qputenv("VELK_COM7", device);
        programEnd = ::open(device, O_RDONLY | O_NONBLOCK | O_NOCTTY);
        return Open_Com(kPort, 9600, 8, 0, 0) == 0 && programEnd >= 0;
    }
    // Writes `text` as the module's answer and waits until it has reached the program's end.
    void answer(const QByteArray &text) const
    {
        (void)!::write(master, text.constData(), static_cast<size_t>(text.size()));
        pollfd arrived{programEnd, POLLIN, 0};
        (void)::poll(&arrived, 1, 10000);
    }
    ~ModuleLine()
    {
        Close_Com(kPort);
        if (programEnd >= 0)
            ::close(programEnd);
        if (master >= 0)
            ::close(master);
    }
};

// A widget whose accessible name takes as long as `nameRead` makes it (a slow read).
std::function<void()> g_nameRead;

class SlowAccessible : public QAccessibleWidget {
public:
    explicit SlowAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && g_nameRead)
            g_nameRead();
        return t == QAccessible::Name ? QStringLiteral("slow") : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *SlowFactory(const QString &key, QObject *object)
{
    if (key == QLatin1String("QWidget") && object && object->objectName() == QLatin1String("slow-read"))
        return new SlowAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

// Shows `widget` as the one whose name reads slowly, and waits for the relay on the bus; false when
// it does not show or the relay does not come up.
bool ShowSlowReadWidget(QWidget &widget)
{
    widget.setObjectName(QStringLiteral("slow-read"));
    widget.resize(100, 30);
    widget.show();
    return QTest::qWaitForWindowExposed(&widget) && QTest::qWaitFor([] { return AssistiveRelayInPlace(); }, 30000);
}

// A keystroke listener on the bus, as a screen reader registers one with the registry's device
// event controller: it sees every key the program types (and takes none). Answers in a thread of
// its own, as a screen reader answers while the program waits.
struct KeyDefinition {
    int keycode = 0;
    int keysym = 0;
    QString keystring;
    int unused = 0;
};
struct ListenerMode {
    bool synchronous = true;
    bool preemptive = true;
    bool global = false;
};
QDBusArgument &operator<<(QDBusArgument &a, const KeyDefinition &k)
{
    a.beginStructure();
    a << k.keycode << k.keysym << k.keystring << k.unused;
    a.endStructure();
    return a;
}
const QDBusArgument &operator>>(const QDBusArgument &a, KeyDefinition &k)
{
    a.beginStructure();
    a >> k.keycode >> k.keysym >> k.keystring >> k.unused;
    a.endStructure();
    return a;
}
QDBusArgument &operator<<(QDBusArgument &a, const ListenerMode &m)
{
    a.beginStructure();
    a << m.synchronous << m.preemptive << m.global;
    a.endStructure();
    return a;
}
const QDBusArgument &operator>>(const QDBusArgument &a, ListenerMode &m)
{
    a.beginStructure();
    a >> m.synchronous >> m.preemptive >> m.global;
    a.endStructure();
    return a;
}

class KeyListener : public QDBusVirtualObject {
public:
    std::atomic<int> keys{0};
    // A silent listener answers nothing until answerHeld() (a reader that hangs).
    std::atomic<bool> silent{false};
    QString introspect(const QString &) const override { return QString(); }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("NotifyEvent"))
            return false;
        ++keys;
        if (silent) {
            QMutexLocker lock(&mutex_);
            held_.push_back({message, connection});
        } else {
            connection.send(message.createReply(false));
        }
        return true;
    }
    // Answers every key held by a silent listener, and answers at once from now on.
    void answerHeld()
    {
        silent = false;
        QMutexLocker lock(&mutex_);
        for (const auto &[message, connection] : held_)
            QDBusConnection(connection).send(message.createReply(false));
        held_.clear();
    }

private:
    QMutex mutex_;
    std::vector<std::pair<QDBusMessage, QDBusConnection>> held_;
};

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

Q_DECLARE_METATYPE(KeyDefinition)
Q_DECLARE_METATYPE(ListenerMode)

class TestAccessibleLineWait : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QAccessible::installFactory(SlowFactory);
    }
    void readsAnsweredInsideAnExchangeAndNothingElse();
    void answerTakenWhileSlowReadsAreQueued_data();
    void answerTakenWhileSlowReadsAreQueued();
    void readsLeftByAnExchangeAnsweredInTheNext();
    void callsAnsweredInEventPassesInTheOrderSent();
    void clientThatKeepsCallingDoesNotHoldTheEventPass();
    void idleWaitSleeps();
    void relayTakesItsPlaceBack();
    void keyHeldByAReaderHandledInTheNextPass();
    void keyTypedInAPassHandledAtItsEnd_data();
    void keyTypedInAPassHandledAtItsEnd();
    void interruptedWaitKeepsItsError();
    // Last: it leaves the program without its bridge.
    void noBridgeSaidOnceInTheLog();
};

void TestAccessibleLineWait::readsAnsweredInsideAnExchangeAndNothingElse()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    auto *button = new QPushButton(QStringLiteral("Press me"), &window);
    layout->addWidget(edit);
    layout->addWidget(button);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    edit->setFocus();

    int clicks = 0;
    bool clickedInsideWait = false;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++clicks;
        clickedInsideWait = clickedInsideWait || InsideAssistiveWait();
    });

    // The bridge comes up once the bus has answered it; the relay takes the bridge's calls then.
    QVERIFY2(QTest::qWaitFor([] { return AssistiveRelayInPlace(); }, 30000),
             "the accessibility bridge did not come up on the bus");
    const QDBusMessage address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
        QStringLiteral("GetAddress")));
    QCOMPARE(address.type(), QDBusMessage::ReplyMessage);

    int master = -1;
    int slave = -1;
    char device[256] = {};
    QVERIFY(::openpty(&master, &slave, device, nullptr, nullptr) == 0);
    ::close(slave);   // the program opens the terminal by its name; the master keeps it alive
    qputenv("VELK_COM7", device);
    QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), int16_t(0));

    std::atomic<bool> exchangeRunning{false};
    Reader reader(address.arguments().value(0).toString(), QDBusConnection(qt_bridge::kBridgeConnection).baseService(),
                  AtspiReader::pathOf(button), master);
    reader.exchangeRunning = &exchangeRunning;
    reader.start();
    // A failed check leaves with the reader still asking: it is answered in the event passes.
    struct ReaderEnded {
        Reader &reader;
        ~ReaderEnded()
        {
            reader.go.release();
            while (!reader.wait(10))
                QCoreApplication::processEvents();
        }
    } readerEnded{reader};

    InsideWaitRecorder recorder;
    qApp->installEventFilter(&recorder);
    // Waiting for the program's next event pass: a key typed, a timer due (a polling window's
    // next pass), a call posted.
    bool typed = false;
    bool timerRan = false;
    bool postedRan = false;
    QObject::connect(edit, &QLineEdit::textChanged, [&] { typed = true; });
    QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    QTimer::singleShot(0, [&] { timerRan = true; });
    QMetaObject::invokeMethod(
        &window, [&] { postedRan = true; }, Qt::QueuedConnection);

    QByteArray reply(80, ' ');
    int32_t waited = 0;
    exchangeRunning = true;
    reader.go.release();
    const int16_t result = Send_Receive_Cmd(kPort, QByteArrayLiteral("$01M"), reply, kLongTimeoutMs, 0, waited);
    exchangeRunning = false;
    const QStringList handledInside = recorder.handled;

    QCOMPARE(result, int16_t(0));
    QVERIFY(reply.startsWith("!01QL73"));
    QVERIFY2(reader.readAnsweredInExchange, "the reader's read was not answered while the line waited");
    QVERIFY2(handledInside.isEmpty(), qPrintable(handledInside.join(QStringLiteral(", "))));
    QVERIFY2(!reader.pressAnsweredBeforeAnswer, "the reader's press was carried out inside the exchange");
    QVERIFY(!typed && !timerRan && !postedRan && clicks == 0);

    // The event pass then handles them all, the press included.
    QVERIFY(QTest::qWaitFor([&] { return typed && timerRan && postedRan && clicks == 1; }, 30000));
    QVERIFY(!clickedInsideWait);
    QVERIFY(reader.wait(30000));
    QVERIFY(reader.pressAnswered);
    qApp->removeEventFilter(&recorder);
    Close_Com(kPort);
    ::close(master);
}

// A module that answers well within the time-out while a burst of reads is queued: the first read
// answered in the exchange writes the answer. A slow read then takes the exchange past its
// deadline; the answer is taken all the same, every time, and no read is answered in the exchange
// after its deadline: the exchange lasts its time-out and one read. A quick one leaves the rest of
// the burst for the event pass too: once the answer is there, the exchange takes it.
void TestAccessibleLineWait::answerTakenWhileSlowReadsAreQueued_data()
{
    QTest::addColumn<bool>("slow");
    QTest::newRow("a read past the deadline") << true;
    QTest::newRow("quick reads") << false;
}

void TestAccessibleLineWait::answerTakenWhileSlowReadsAreQueued()
{
    QFETCH(bool, slow);
    const bool slowRead = slow;
    constexpr int16_t kTimeoutMs = 1000;
    constexpr int kReads = 6;
    QWidget slowWidget;
    QVERIFY2(ShowSlowReadWidget(slowWidget), "the window did not show or the accessibility bridge did not come up on the bus");
    const QString path = AtspiReader::pathOf(&slowWidget);

    ModuleLine line;
    QVERIFY(line.open());

    for (int round = 0; round < 3; ++round) {
        QElapsedTimer exchange;
        int readsInside = 0;
        g_nameRead = [&] {
            if (!InsideAssistiveWait())
                return;
            if (++readsInside == 1)
                line.answer("!01QL73\r");
            // A slow read: it ends past the exchange's deadline.
            while (slowRead && exchange.elapsed() <= kTimeoutMs + 20)
                QThread::msleep(5);
        };
        Client client(QStringLiteral("slow-reads"));
        const QList<QDBusPendingCall> reads = client.readNames(path, kReads);
        QVERIFY(client.roundTrip());

        QByteArray reply(80, ' ');
        int32_t waited = 0;
        exchange.start();
        const int16_t result = Send_Receive_Cmd(kPort, QByteArrayLiteral("$01M"), reply, kTimeoutMs, 0, waited);
        g_nameRead = nullptr;
        QCOMPARE(result, int16_t(0));
        QVERIFY(reply.startsWith("!01QL73"));
        QCOMPARE(readsInside, 1);
        QVERIFY(QTest::qWaitFor([&] { return std::all_of(reads.begin(), reads.end(), [](const QDBusPendingCall &r) { return r.isFinished(); }); }, 30000));
        for (const QDBusPendingCall &r : reads)
            QCOMPARE(r.reply().type(), QDBusMessage::ReplyMessage);
    }
}

// Reads that an exchange leaves because its answer came are answered by the next exchange's wait,
// not left for the event pass: a reader waits for its answer and sends nothing meanwhile, and a
// polling window's event pass may be a whole pass away (past a reader's patience). Here the second
// exchange's module answers only once every read has been answered inside an exchange.
void TestAccessibleLineWait::readsLeftByAnExchangeAnsweredInTheNext()
{
    constexpr int kReads = 6;
    QWidget slowWidget;
    QVERIFY2(ShowSlowReadWidget(slowWidget), "the window did not show or the accessibility bridge did not come up on the bus");
    const QString path = AtspiReader::pathOf(&slowWidget);

    ModuleLine line;
    QVERIFY(line.open());

    int readsInside = 0;
    g_nameRead = [&] {
        if (!InsideAssistiveWait())
            return;
        ++readsInside;
        if (readsInside == 1)
            line.answer("!01QL73\r");   // the first exchange's answer: the other reads stay queued
        if (readsInside == kReads)
            line.answer("!01QL96\r");   // the second's, once every read is answered
    };
    Client client(QStringLiteral("left-reads"));
    const QList<QDBusPendingCall> reads = client.readNames(path, kReads);
    QVERIFY(client.roundTrip());

    QByteArray first(80, ' ');
    QByteArray second(80, ' ');
    int32_t waited = 0;
    const int16_t firstResult = Send_Receive_Cmd(kPort, QByteArrayLiteral("$01M"), first, kLongTimeoutMs, 0, waited);
    const int readsInFirst = readsInside;
    // No event pass between the two exchanges, as in a polling pass.
    const int16_t secondResult = Send_Receive_Cmd(kPort, QByteArrayLiteral("$01M"), second, 3000, 0, waited);
    g_nameRead = nullptr;
    QCOMPARE(firstResult, int16_t(0));
    QVERIFY(first.startsWith("!01QL73"));
    QCOMPARE(readsInFirst, 1);
    QCOMPARE(readsInside, kReads);
    QCOMPARE(secondResult, int16_t(0));
    QVERIFY(second.startsWith("!01QL96"));
    QVERIFY(QTest::qWaitFor([&] { return std::all_of(reads.begin(), reads.end(), [](const QDBusPendingCall &r) { return r.isFinished(); }); }, 30000));
    for (const QDBusPendingCall &r : reads)
        QCOMPARE(r.reply().type(), QDBusMessage::ReplyMessage);
}

// Calls that come while the program sits in its event loop are answered there, every one. Calls
// that queue while a wait runs: a client's acts are carried out in the order it sent them, and its
// read sent after its acts is answered after them (it reads what its acts did), not in the wait.
void TestAccessibleLineWait::callsAnsweredInEventPassesInTheOrderSent()
{
    QWidget window;
    auto *slider = new QSlider(Qt::Horizontal, &window);
    slider->setRange(0, 10);
    (new QVBoxLayout(&window))->addWidget(slider);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(QTest::qWaitFor([] { return AssistiveRelayInPlace(); }, 30000),
             "the accessibility bridge did not come up on the bus");
    const QString path = AtspiReader::pathOf(slider);

    // Reads from a client of the test's own (no signals watched: nothing left to undo when it goes).
    Client reading(QStringLiteral("reading-client"));
    auto readValue = [&] {
        const auto reply = RawCall(reading.connection(), ProgramOnBus(), path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("Get"), {QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue")});
        return reply && reply->type() == QDBusMessage::ReplyMessage;
    };
    for (int i = 0; i < 3; ++i)
        QVERIFY(readValue());

    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QString value = QStringLiteral("org.a11y.atspi.Value");
    const QString current = QStringLiteral("CurrentValue");
    Client client(QStringLiteral("acting-client"));
    const QDBusPendingCall setTo3 = client.send(path, properties, QStringLiteral("Set"), {value, current, QVariant::fromValue(QDBusVariant(3.0))});
    const QDBusPendingCall setTo7 = client.send(path, properties, QStringLiteral("Set"), {value, current, QVariant::fromValue(QDBusVariant(7.0))});
    const QDBusPendingCall readBack = client.send(path, properties, QStringLiteral("Get"), {value, current});
    QVERIFY(client.roundTrip());
    // A wait that another client's read ends once answered: by then the calls above are queued.
    int line[2];
    QVERIFY(::pipe(line) == 0);
    ReadThenSignal other(AtspiReader::pathOf(&window), line[1]);
    other.start();
    const int ready = PollAnsweringAssistiveTools(line[0], POLLIN, 30000);
    const bool readBackInWait = readBack.isFinished();
    QVERIFY(other.wait(30000));
    QCOMPARE(ready, 1);
    QVERIFY(other.answered);
    QVERIFY2(!readBackInWait, "a read was answered before its own client's acts");
    QCOMPARE(slider->value(), 0);

    QVERIFY(QTest::qWaitFor([&] { return setTo3.isFinished() && setTo7.isFinished() && readBack.isFinished(); }, 30000));
    QCOMPARE(slider->value(), 7);
    QCOMPARE(readBack.reply().arguments().value(0).value<QDBusVariant>().variant().toDouble(), 7.0);
    ::close(line[0]);
    ::close(line[1]);

    // And the event passes still answer every call after those.
    for (int i = 0; i < 3; ++i)
        QVERIFY(readValue());
}

// A client that keeps calling does not hold the program in its event pass: a pass answers the calls
// queued when it began, not the ones that keep arriving meanwhile, so a timer set in it (a window's
// next pass) runs in the pass after, however long the stream would go on. The stream stops once
// the timer has run, else after twice the bound.
void TestAccessibleLineWait::clientThatKeepsCallingDoesNotHoldTheEventPass()
{
    constexpr int kBoundMs = 10000;
    constexpr int kReadsBeforeTimer = 2 * ReadStream::kInFlight;
    QWidget slowWidget;
    QVERIFY2(ShowSlowReadWidget(slowWidget), "the window did not show or the accessibility bridge did not come up on the bus");

    ReadStream stream(AtspiReader::pathOf(&slowWidget), 2 * kBoundMs);
    int readsInPasses = 0;
    QElapsedTimer sinceSet;
    qint64 timerWaitedMs = -1;
    int sentWhenSet = 0;
    int sentWhenRan = 0;
    g_nameRead = [&] {
        if (InsideAssistiveWait())
            return;
        if (++readsInPasses == kReadsBeforeTimer) {
            sentWhenSet = stream.sent;
            sinceSet.start();
            QTimer::singleShot(0, &slowWidget, [&] {
                timerWaitedMs = sinceSet.elapsed();
                sentWhenRan = stream.sent;
                stream.stop = true;
            });
        }
        // A slow read: the stream's next calls queue meanwhile.
        QThread::msleep(2);
    };
    stream.start();
    struct StreamEnded {
        ReadStream &stream;
        ~StreamEnded()
        {
            stream.stop = true;
            while (!stream.wait(10))
                QCoreApplication::processEvents();
            g_nameRead = nullptr;
        }
    } streamEnded{stream};

    QVERIFY2(QTest::qWaitFor([&] { return timerWaitedMs >= 0; }, 6 * kBoundMs), "the timer set in an event pass never ran");
    QVERIFY2(timerWaitedMs < kBoundMs, qPrintable(QStringLiteral("the timer set in an event pass waited %1 ms while %2 more calls came")
                                                      .arg(timerWaitedMs)
                                                      .arg(sentWhenRan - sentWhenSet)));
    QVERIFY(QTest::qWaitFor([&] { return stream.isFinished(); }, 30000));
    QCOMPARE(stream.answered.load(), stream.sent.load());
}

// A wait with nothing to answer sleeps: its processor time is a small part of its length, after
// calls have come (and been answered) in earlier waits.
void TestAccessibleLineWait::idleWaitSleeps()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(QTest::qWaitFor([] { return AssistiveRelayInPlace(); }, 30000),
             "the accessibility bridge did not come up on the bus");
    int line[2];
    QVERIFY(::pipe(line) == 0);
    ReadThenSignal other(AtspiReader::pathOf(&window), line[1]);
    other.start();
    QCOMPARE(PollAnsweringAssistiveTools(line[0], POLLIN, 30000), 1);
    QVERIFY(other.wait(30000));
    QVERIFY(other.answered);
    char byte = 0;
    QCOMPARE(::read(line[0], &byte, 1), ssize_t(1));

    constexpr int kPauseMs = 1500;
    const double before = ThreadCpuSeconds();
    QCOMPARE(PollAnsweringAssistiveTools(line[0], POLLIN, kPauseMs), 0);
    const double used = ThreadCpuSeconds() - before;
    // A wait that spins uses about all of it; a sleeping one next to nothing.
    QVERIFY2(used < 0.25 * kPauseMs / 1000, qPrintable(QStringLiteral("%1 s of processor time in a %2 ms wait").arg(used).arg(kPauseMs)));
    ::close(line[0]);
    ::close(line[1]);
}

// When the relay's place on the bus is taken from it (the bus connection renewed, the path
// registered anew), it finds that out, gives the bridge its place back and takes it again: calls
// are answered all along.
void TestAccessibleLineWait::relayTakesItsPlaceBack()
{
    QVERIFY2(QTest::qWaitFor([] { return AssistiveRelayInPlace(); }, 30000),
             "the accessibility bridge did not come up on the bus");
    Client reading(QStringLiteral("reading-client"));
    const QString root = qt_bridge::kRootPath;
    auto answered = [&](const QString &interface, const QString &member, const QVariantList &arguments) {
        const auto reply = RawCall(reading.connection(), ProgramOnBus(), root, interface, member, arguments);
        return reply && reply->type() == QDBusMessage::ReplyMessage;
    };
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QVariantList name = {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")};
    QVERIFY(answered(properties, QStringLiteral("Get"), name));
    QDBusConnection(qt_bridge::kBridgeConnection).unregisterObject(qt_bridge::kAccessiblePath);
    QVERIFY(AssistiveRelayInPlace());
    QVERIFY(answered(properties, QStringLiteral("Get"), name));
    QVERIFY(answered(QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"), {}));
}

// A screen reader that listens for keys sees each key first: the bridge holds the key until the
// reader's answer comes. A key held so while an exchange waits: the wait takes the reader's answer
// (and nothing else), so the key is posted then, and handled in the next event pass, never inside
// the wait.
void TestAccessibleLineWait::keyHeldByAReaderHandledInTheNextPass()
{
    QVERIFY2(QTest::qWaitFor([] { return AssistiveRelayInPlace(); }, 30000),
             "the accessibility bridge did not come up on the bus");
    AtspiReader reader;
    QVERIFY2(reader.listen(), qPrintable(reader.error()));
    QWidget window;
    auto *edit = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();

    qDBusRegisterMetaType<KeyDefinition>();
    qDBusRegisterMetaType<QList<KeyDefinition>>();
    qDBusRegisterMetaType<ListenerMode>();
    const QString listenerName = QStringLiteral("key-listener");
    const QString listenerPath = QStringLiteral("/org/velk/test/keys");
    QThread listenerThread;
    auto *listenerObject = new KeyListener;
    KeyListener &listener = *listenerObject;
    // The listener goes before its connection: first its thread stops (no call of the bus is
    // being answered any more), then the listener is destroyed while the connection still serves
    // it (the connection's thread lets go of it then, and of the calls still queued for it), and
    // only then is the connection closed. Closed first, the connection's thread would be letting
    // go of every object it serves while they are being answered or destroyed.
    struct Cleanup {
        QThread &thread;
        KeyListener *listener;
        QString name;
        ~Cleanup()
        {
            thread.quit();
            thread.wait();
            delete listener;
            QDBusConnection::disconnectFromBus(name);
        }
    } cleanup{listenerThread, listenerObject, listenerName};
    {
        QDBusConnection bus = QDBusConnection::connectToBus(AccessibilityBusAddress(), listenerName);
        QVERIFY(bus.registerVirtualObject(listenerPath, &listener));
        listener.moveToThread(&listenerThread);
        listenerThread.start();
        QDBusMessage add = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
            QStringLiteral("org.a11y.atspi.DeviceEventController"), QStringLiteral("RegisterKeystrokeListener"));
        add << QVariant::fromValue(QDBusObjectPath(listenerPath)) << QVariant::fromValue(QList<KeyDefinition>()) << 0u
            << 3u /* presses and releases */ << QVariant::fromValue(ListenerMode{});
        const QDBusMessage added = bus.call(add, QDBus::Block, 10000);
        QVERIFY2(added.type() == QDBusMessage::ReplyMessage, qPrintable(added.errorMessage() + QLatin1String(" sent: ") + [&] { QString t; for (const QVariant &v : add.arguments()) t += QString::fromLatin1(QDBusMetaType::typeToSignature(v.metaType())) + QLatin1Char(' '); return t; }()));
    }

    // Keys now go by the reader; once the key's release is back too, no answer of the reader is
    // still on its way.
    struct Releases : public QObject {
        int seen = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            seen += event->type() == QEvent::KeyRelease;
            return false;
        }
    } releases;
    edit->installEventFilter(&releases);
    QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::NoModifier);
    QVERIFY(QTest::qWaitFor([&] { return edit->text() == QLatin1String("a") && releases.seen > 0; }, 10000));
    edit->removeEventFilter(&releases);
    QVERIFY2(listener.keys >= 2, "the reader saw no key");

    // The wait ends once the reader's answer about the key has been taken.
    int line[2];
    QVERIFY(::pipe(line) == 0);
    struct AnswerTaken : public QObject {
        int fd = -1;
        QStringList keysInside;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (!InsideAssistiveWait())
                return false;
            if (event->type() == qt_bridge::kKeyHolderAnswers && watched->inherits(qt_bridge::kKeyHolderClass))
                (void)!::write(fd, "k", 1);
            if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease || event->type() == QEvent::ShortcutOverride)
                keysInside << QString::fromLatin1(watched->metaObject()->className());
            return false;
        }
    } taken;
    taken.fd = line[1];
    qApp->installEventFilter(&taken);
    QTest::keyPress(window.windowHandle(), Qt::Key_B, Qt::NoModifier);
    QCOMPARE(edit->text(), QStringLiteral("a"));   // held for the reader
    const int ready = PollAnsweringAssistiveTools(line[0], POLLIN, 10000);
    const QString textAfterWait = edit->text();
    QCoreApplication::processEvents();
    const QString textAfterPass = edit->text();
    qApp->removeEventFilter(&taken);
    QTest::keyRelease(window.windowHandle(), Qt::Key_B, Qt::NoModifier);
    QVERIFY(QTest::qWaitFor([&] { return listener.keys >= 4; }, 10000));
    QCoreApplication::processEvents();
    ::close(line[0]);
    ::close(line[1]);

    QVERIFY2(ready == 1, "the reader's answer about the key was not taken inside the wait");
    QVERIFY2(taken.keysInside.isEmpty(), qPrintable(taken.keysInside.join(QLatin1String(", "))));
    QCOMPARE(textAfterWait, QStringLiteral("a"));
    QCOMPARE(textAfterPass, QStringLiteral("ab"));
}

// A keystroke listener registered with the registry on a connection of its own, answered in a
// thread of its own; gone (thread, listener, connection, in that order) with this.
class RegisteredKeyListener {
public:
    explicit RegisteredKeyListener(bool silent) : listener_(new KeyListener)
    {
        listener_->silent = silent;
        qDBusRegisterMetaType<KeyDefinition>();
        qDBusRegisterMetaType<QList<KeyDefinition>>();
        qDBusRegisterMetaType<ListenerMode>();
        QDBusConnection bus = QDBusConnection::connectToBus(AccessibilityBusAddress(), kName);
        if (!bus.registerVirtualObject(kPath, listener_)) {
            error_ = QStringLiteral("the listener's object was not registered");
            return;
        }
        listener_->moveToThread(&thread_);
        thread_.start();
        QDBusMessage add = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
            QStringLiteral("org.a11y.atspi.DeviceEventController"), QStringLiteral("RegisterKeystrokeListener"));
        add << QVariant::fromValue(QDBusObjectPath(kPath)) << QVariant::fromValue(QList<KeyDefinition>()) << 0u
            << 3u /* presses and releases */ << QVariant::fromValue(ListenerMode{});
        const QDBusMessage added = bus.call(add, QDBus::Block, 10000);
        registered_ = added.type() == QDBusMessage::ReplyMessage;
        error_ = added.errorMessage();
    }
    ~RegisteredKeyListener()
    {
        listener_->answerHeld();
        thread_.quit();
        thread_.wait();
        delete listener_;
        QDBusConnection::disconnectFromBus(kName);
    }
    RegisteredKeyListener(const RegisteredKeyListener &) = delete;
    RegisteredKeyListener &operator=(const RegisteredKeyListener &) = delete;
    bool registered() const { return registered_; }
    QString error() const { return error_; }
    KeyListener &listener() { return *listener_; }

private:
    static inline const QString kName = QStringLiteral("pass-key-listener");
    static inline const QString kPath = QStringLiteral("/org/velk/test/pass_keys");
    QThread thread_;
    KeyListener *listener_;
    bool registered_ = false;
    QString error_;
};

// A key typed while a polling window's pass runs reaches the program in the pass's event pass,
// where Qt's bridge holds it for the screen reader. The event pass waits for the reader's answer
// and handles the key in the same pass: by the start of the next pass it is in the field. A reader
// that never answers holds the key no longer than the bridge's own time-out, within the event
// pass's bound: the key is handled in that pass all the same.
void TestAccessibleLineWait::keyTypedInAPassHandledAtItsEnd_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("a reader that answers") << false;
    QTest::newRow("a reader that never answers") << true;
}

void TestAccessibleLineWait::keyTypedInAPassHandledAtItsEnd()
{
    QFETCH(bool, silent);
    QVERIFY2(QTest::qWaitFor([] { return AssistiveRelayInPlace(); }, 30000),
             "the accessibility bridge did not come up on the bus");
    AtspiReader reader;
    QVERIFY2(reader.listen(), qPrintable(reader.error()));
    QWidget window;
    auto *edit = new QLineEdit(&window);
    (new QVBoxLayout(&window))->addWidget(edit);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    RegisteredKeyListener keys(silent);
    QVERIFY2(keys.registered(), qPrintable(keys.error()));

    int passes = 0;
    QString textAtSecondPass;
    PollDriver *running = nullptr;
    PollDriver driver(window, "PollActive", [&] {
        ++passes;
        if (passes == 1) {
            // Typed now: the window system brings it in this pass's event pass.
            QMetaObject::invokeMethod(
                &window,
                [&] { QTest::keyPress(window.windowHandle(), Qt::Key_B, Qt::NoModifier); },
                Qt::QueuedConnection);
        } else {
            textAtSecondPass = edit->text();
            running->stop();
        }
    });
    running = &driver;
    driver.flag() = 1;
    driver.run();
    QCOMPARE(driver.passes(), 2);
    QVERIFY2(QTest::qWaitFor([&] { return keys.listener().keys >= 1; }, 10000), "the reader saw no key");
    keys.listener().answerHeld();
    QTest::keyRelease(window.windowHandle(), Qt::Key_B, Qt::NoModifier);
    QVERIFY(QTest::qWaitFor([&] { return keys.listener().keys >= 2; }, 10000));
    QCoreApplication::processEvents();

    QCOMPARE(textAtSecondPass, QStringLiteral("b"));
}

// A wait that a signal interrupts returns -1 with EINTR, as poll() does, even when what the wait
// does before it returns (the hand-on of a key's answer) changes errno: an interrupted wait is
// never taken for a failed one. Keys the test's own filter takes before the bridge count as held,
// so the wait hands keys on at every turn; a call posted to the key holder, handed on there, spoils
// errno; another thread interrupts the GUI thread with a signal until the wait has returned.
std::atomic<bool> g_interrupting{false};
void NoteSignal(int) {}

void TestAccessibleLineWait::interruptedWaitKeepsItsError()
{
    QVERIFY2(QTest::qWaitFor([] { return AssistiveRelayInPlace(); }, 30000),
             "the accessibility bridge did not come up on the bus");
    AtspiReader reader;
    QVERIFY2(reader.listen(), qPrintable(reader.error()));
    QObject *holder = assistive::WatchedKeyHolder();
    QVERIFY2(holder, "no key holder of the bridge's found");
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    struct EatKeys : public QObject {
        bool eventFilter(QObject *, QEvent *event) override
        {
            return event->spontaneous() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease);
        }
    } eat;
    qApp->installEventFilter(&eat);
    constexpr int kKeys = 64;
    for (int i = 0; i < kKeys; ++i)
        QTest::keyPress(window.windowHandle(), Qt::Key_C, Qt::NoModifier);
    qApp->removeEventFilter(&eat);
    QVERIFY(assistive::KeysHeld() >= kKeys);

    // Spoils errno whenever it is handed on inside a wait, and comes again.
    std::function<void()> spoil;
    int spoiled = 0;
    spoil = [&] {
        if (!InsideAssistiveWait())
            return;
        ++spoiled;
        errno = EBADF;
        QMetaObject::invokeMethod(holder, spoil, Qt::QueuedConnection);
    };
    struct sigaction action = {};
    action.sa_handler = NoteSignal;   // no SA_RESTART: poll() returns EINTR
    struct sigaction previous = {};
    QVERIFY(::sigaction(SIGUSR2, &action, &previous) == 0);
    int line[2];
    QVERIFY(::pipe(line) == 0);
    const pthread_t gui = ::pthread_self();
    g_interrupting = true;
    QThread *interrupter = QThread::create([gui] {
        while (g_interrupting)
            ::pthread_kill(gui, SIGUSR2);
    });
    QMetaObject::invokeMethod(holder, spoil, Qt::QueuedConnection);
    interrupter->start();
    int ready = 0;
    int error = 0;
    for (int i = 0; i < 3 && ready != -1; ++i) {
        ready = PollAnsweringAssistiveTools(line[0], POLLIN, 10000);
        error = errno;
    }
    g_interrupting = false;
    interrupter->wait();
    delete interrupter;
    ::sigaction(SIGUSR2, &previous, nullptr);
    ::close(line[0]);
    ::close(line[1]);
    assistive::ForgetHeldKeys();
    QCoreApplication::processEvents();

    QCOMPARE(ready, -1);
    QVERIFY2(spoiled > 0, "no call was handed on inside the wait");
    QCOMPARE(error, EINTR);
}


// Where the bridge's place on the bus holds something else (a Qt that serves the bus otherwise),
// the relay lets it be, and says once in the log that it found no bridge.
int g_noBridgeWarnings = 0;
QtMessageHandler g_previousHandler = nullptr;

void CountNoBridge(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("bridge was not found")))
        ++g_noBridgeWarnings;
    g_previousHandler(type, context, message);
}

void TestAccessibleLineWait::noBridgeSaidOnceInTheLog()
{
    QVERIFY2(QTest::qWaitFor([] { return AssistiveRelayInPlace(); }, 30000),
             "the accessibility bridge did not come up on the bus");
    const QString path = qt_bridge::kAccessiblePath;
    QDBusConnection a11y(qt_bridge::kBridgeConnection);
    a11y.unregisterObject(path);
    QObject stranger;
    QVERIFY(a11y.registerObject(path, &stranger, QDBusConnection::ExportAllSlots));
    g_previousHandler = qInstallMessageHandler(CountNoBridge);
    const bool said = QTest::qWaitFor([] { return !AssistiveRelayInPlace() && g_noBridgeWarnings > 0; }, 20000);
    for (int i = 0; i < 5; ++i)
        QVERIFY(!AssistiveRelayInPlace());
    SleepAnsweringAssistiveTools(1);
    qInstallMessageHandler(g_previousHandler);
    QVERIFY2(said, "no word in the log of the missing bridge");
    QCOMPARE(g_noBridgeWarnings, 1);
    QCOMPARE(a11y.objectRegisteredAt(path), &stranger);
    a11y.unregisterObject(path);
}

QTEST_MAIN(TestAccessibleLineWait)
#include "test_accessible_line_wait.moc"
