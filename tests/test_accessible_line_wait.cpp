// An exchange on the line answers a screen reader's reads while it waits, and handles nothing else:
// no user input, no timer, no posted call (a window's next pass comes by one of those), and no
// call of the reader that acts (a press) before the event pass. Run through
// scripts/with-accessibility-bus.sh, as a desktop with a screen reader runs the program.
//
// The module at the other end of the line is the test itself, on a pseudo-terminal: it answers
// only once the reader's read has been answered. So an exchange that cannot answer the reader
// while it waits gets no answer within its time-out (a long one), and the test fails instead of
// hanging.
#include "platform/assistive_calls.h"
#include "platform/pord.h"
#include "support/atspi/atspi_reader.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

constexpr int16_t kPort = 7;
constexpr int16_t kLongTimeoutMs = 20000;

// What a tool asks while the program waits: first a press of the button (without waiting for
// it), then a read of the program's root; once the read is answered, the module's answer goes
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
        {
            QDBusConnection bus = QDBusConnection::connectToBus(address_, name);
            go.acquire();
            QDBusMessage press = QDBusMessage::createMethodCall(program_, buttonPath_, QStringLiteral("org.a11y.atspi.Action"),
                                                                QStringLiteral("DoAction"));
            press << 0;
            QDBusPendingCall pressed = bus.asyncCall(press, 60000);
            const QDBusMessage read =
                bus.call(QDBusMessage::createMethodCall(program_, QStringLiteral("/org/a11y/atspi/accessible/root"),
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

} // namespace

class TestAccessibleLineWait : public QObject {
    Q_OBJECT
private slots:
    void readsAnsweredInsideAnExchangeAndNothingElse();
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
    Reader reader(address.arguments().value(0).toString(), QDBusConnection(QStringLiteral("a11y")).baseService(),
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

QTEST_MAIN(TestAccessibleLineWait)
#include "test_accessible_line_wait.moc"
