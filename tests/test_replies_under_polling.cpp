// Replies that go wrong under the exchange path of every window: a module that answers after its
// time-out (its late reply is no answer to the next request, and only exchanges of its own kind
// wait for it), an answer that never ends, a COM port whose device goes away while a panel or the
// monitor polls, passes in which nothing answers, and a peer that never stops sending to an open
// port.
#include "core/globals.h"
#include "core/identification.h"
#include "core/reporting.h"
#include "panels/install.h"
#include "platform/controls/instrument_controls.h"
#include "platform/desktop.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "platform/serial_line.h"
#include "search/main_window.h"
#include "sim/sim.h"
#include "support/fakes.h"
#include "support/panel_harness.h"
#include "support/scripted_line.h"
#include "support/sim_process.h"
#include "tools/monitor_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <atomic>
#include <optional>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int16_t kPort = 6;
constexpr int16_t kTimeout = 200;

struct Asked {
    bool modbus;
    int address;
    uint8_t checksum;
};

int16_t ask(const Asked &a, int16_t timeoutMs = kTimeout)
{
    if (a.modbus) {
        QByteArray reply;
        return Send_Receive_Binary(kPort, bytesOf({a.address, 0x46, 0x00}), 3, reply, 7, timeoutMs);
    }
    QByteArray reply(80, ' ');
    int32_t waited = 0;
    const QByteArray command = "$" + QByteArray::number(a.address, 16).toUpper().rightJustified(2, '0') + "M";
    return Send_Receive_Cmd(kPort, command, reply, timeoutMs, a.checksum, waited);
}

// Every text, value and list row a window shows, by control name.
QStringList windowTexts(const QWidget &window)
{
    QStringList out;
    const auto named = [&out](const QObject *o, const QString &text) { out << o->objectName() + QLatin1Char('=') + text; };
    for (const auto *e : window.findChildren<QLineEdit *>())
        named(e, e->text());
    for (const auto *l : window.findChildren<QLabel *>())
        named(l, l->text());
    for (const auto *b : window.findChildren<QAbstractButton *>())
        named(b, b->text() + (b->isChecked() ? QStringLiteral(" [x]") : QString()));
    for (const auto *c : window.findChildren<QComboBox *>())
        named(c, c->currentText());
    for (const auto *l : window.findChildren<QListWidget *>())
        for (int i = 0; i < l->count(); ++i)
            named(l, l->item(i)->text());
    for (const auto *t : window.findChildren<QTreeWidget *>())
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(t)); *it; ++it)
            named(t, (*it)->text(0));
    for (const auto *d : window.findChildren<NumericLedDisplay *>())
        named(d, d->text());
    for (const auto *o : window.findChildren<Odometer *>())
        named(o, o->text());
    for (const auto *r : window.findChildren<LedRow *>())
        named(r, QString::number(r->value()));
    for (const auto *k : window.findChildren<Knob *>())
        named(k, QString::number(static_cast<double>(k->value())));
    return out;
}

// What one window showed and reported after its second pass, with the module slow or silent.
struct Seen {
    QStringList texts;
    QStringList boxes;
    QStringList status;
};

enum class Window { Panel, Monitor };

Seen watchTwoPasses(const QString &model, int16_t foundBy, Window window, bool slow)
{
    PanelHarness h(kPort);
    InstallPanelsAndTools();
    TimeoutMs = kTimeout;
    sim::Module &m = h.addModule(0x01, model, 9600, false, foundBy);
    if (slow)
        m.replyHoldMs = kTimeout + 50;   // every reply comes 50 ms after its time-out
    else
        m.fault = sim::Fault::Silence;
    Seen seen;
    h.atPass(2, [&] {
        seen.texts = windowTexts(*h.panel());
        for (const RecordedBox &b : h.boxes())
            seen.boxes << b.title + QLatin1Char('|') + b.prompt;
        seen.status = h.statusHistory();
    });
    h.closeAfterPasses(2);
    if (window == Window::Panel) {
        h.open(0);
    } else {
        MDIForm1 main;
        main.findChild<QAction *>(QStringLiteral("mnuRunMonitor"))->trigger();
    }
    return seen;
}

// A peer on the other side of a pseudo-terminal: answers "$01M" with a name, and while `flooding`
// sends without end.
class FloodingPeer {
public:
    explicit FloodingPeer(int master) : master_(master), thread_([this] { run(); }) {}
    ~FloodingPeer()
    {
        quit_ = true;
        thread_.join();
    }
    void flood(bool on)
    {
        flooding_ = on;
        quiet_ = false;
        while (!on && !quiet_)
            std::this_thread::yield();   // the last chunk is on its way before the peer counts as quiet
    }

private:
    void run()
    {
        const QByteArray chunk(1024, 'x');
        QByteArray pending;
        while (!quit_) {
            pollfd pfd{master_, POLLIN, 0};
            ::poll(&pfd, 1, 1);
            char buf[512];
            ssize_t n = 0;
            while ((n = ::read(master_, buf, sizeof buf)) > 0)
                pending.append(buf, static_cast<qsizetype>(n));
            for (qsizetype cr = pending.indexOf('\r'); cr >= 0; cr = pending.indexOf('\r')) {
                if (pending.left(cr).endsWith("$01M"))
                    (void)!::write(master_, "!01QL17\r", 8);
                pending.remove(0, cr + 1);
            }
            const bool on = flooding_;
            if (on)
                (void)!::write(master_, chunk.constData(), static_cast<size_t>(chunk.size()));
            quiet_ = !on;
        }
    }

    int master_;
    std::atomic<bool> flooding_{false};
    std::atomic<bool> quiet_{true};
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

} // namespace

class TestRepliesUnderPolling : public QObject {
    Q_OBJECT

private slots:
    // After a time-out only the next exchange of the same kind (address, protocol, checksum flag,
    // rate) waits, for what is left of one more time-out; every other exchange, the search's next
    // attempts among them, costs its own time-out alone.
    void lateReplyIsAwaitedByItsOwnKindOnly_data()
    {
        QTest::addColumn<bool>("firstModbus");
        QTest::addColumn<bool>("modbus");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("checksum");
        QTest::addColumn<bool>("newRate");
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<int>("cost");
        QTest::newRow("same module at once") << false << false << 1 << 0 << false << 0 << 2 * kTimeout;
        QTest::newRow("same module half a time-out later") << false << false << 1 << 0 << false << kTimeout / 2
                                                           << kTimeout + kTimeout / 2;
        QTest::newRow("same module a time-out later") << false << false << 1 << 0 << false << int(kTimeout)
                                                      << int(kTimeout);
        QTest::newRow("next address") << false << false << 2 << 0 << false << 0 << int(kTimeout);
        QTest::newRow("checksum flag set") << false << false << 1 << 1 << false << 0 << int(kTimeout);
        QTest::newRow("Modbus at the same address") << false << true << 1 << 0 << false << 0 << int(kTimeout);
        QTest::newRow("next rate") << false << false << 1 << 0 << true << 0 << int(kTimeout);
        QTest::newRow("same Modbus module") << true << true << 1 << 0 << false << 0 << 2 * kTimeout;
        QTest::newRow("Modbus, next address") << true << true << 2 << 0 << false << 0 << int(kTimeout);
        QTest::newRow("VELK after Modbus") << true << false << 1 << 0 << false << 0 << int(kTimeout);
    }
    void lateReplyIsAwaitedByItsOwnKindOnly()
    {
        QFETCH(bool, firstModbus);
        QFETCH(bool, modbus);
        QFETCH(int, address);
        QFETCH(int, checksum);
        QFETCH(bool, newRate);
        QFETCH(int, idleMs);
        QFETCH(int, cost);
        TestEnvironment env;
        ScriptedPort port(kPort);   // a device that never answers
        QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
        QCOMPARE(ask({firstModbus, 1, 0}), ResultCode::TimeOut);
        QCOMPARE(env.clock.now, int64_t(kTimeout));
        env.clock.now += idleMs;
        if (newRate)
            QCOMPARE(Change_Baudrate(kPort, 19200), ResultCode::Ok);
        const int64_t before = env.clock.now;
        QCOMPARE(ask({modbus, address, static_cast<uint8_t>(checksum)}), ResultCode::TimeOut);
        QCOMPARE(env.clock.now - before, int64_t(cost));
    }

    // A module whose every reply comes after its time-out (a slow module of the simulator): the
    // name read fails, and the firmware read after it neither takes the name nor waits longer
    // than twice its time-out; once the module is given time it answers again.
    void slowModuleNameIsNotTheFirmware()
    {
        TestEnvironment env;
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("bench.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("01 QL17 9600 slow=250\n");
        file.close();
        SimBench bench(kPort);
        QString error;
        QVERIFY2(sim::loadBench(bench.bus, file.fileName(), &error), qPrintable(error));
        QCOMPARE(bench.bus.modules().front()->replyHoldMs, 250);
        QVERIFY(bench.open(9600));
        ComPort = kPort;
        TimeoutMs = kTimeout;

        QString name = QStringLiteral("unchanged");
        int16_t result = 0;
        ReadModuleName(0, name, 0, QStringLiteral("01"), result);
        QCOMPARE(result, ResultCode::TimeOut);
        QCOMPARE(name, QStringLiteral("unchanged"));
        QString version = QStringLiteral("old");
        const int64_t before = env.clock.now;
        QVERIFY(ReadFirmwareVersion(0, QStringLiteral("QL17"), QStringLiteral("01"), 0, version) != ResultCode::Ok);
        QCOMPARE(version, QStringLiteral("old"));
        QVERIFY(env.clock.now - before <= 2 * kTimeout);

        TimeoutMs = 1000;
        ReadModuleName(0, name, 0, QStringLiteral("01"), result);
        QCOMPARE(result, ResultCode::Ok);
        QVERIFY2(name.startsWith(QStringLiteral("QL17")), qPrintable(name));

        QVERIFY(!sim::loadBench(bench.bus, file.fileName() + QStringLiteral(".none"), &error));
        file.open(QIODevice::WriteOnly);
        file.write("01 QL17 9600 slow=soon\n");
        file.close();
        QVERIFY(!sim::loadBench(bench.bus, file.fileName(), &error));
        QVERIFY2(error.contains(QStringLiteral("slow=soon")), qPrintable(error));
    }

    // On a pseudo-terminal the name answer of a fieldbus controller comes half a time-out past its
    // time-out (a slow module holds every reply back 1800 ms; the time-out is 1200 ms). The
    // firmware query that follows must not take it, though its form reads a name's first
    // characters as well as a version's. The late reply lands in the middle of the one time-out
    // the next exchange waits for it: 600 ms either way, so a busy machine, which wakes the
    // program or the simulator late, moves neither the reply into the time-out before it nor out
    // of the one after.
    void lateNameOnARealLineIsNotTheFirmware()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
        TestEnvironment env;
        setClock(nullptr);   // the line is real: so is the clock
        SimProcess sim;
        const QString device = sim.startBench("01 QR39EF-016 1200 slow=1800\n");
        QVERIFY2(device.startsWith(QLatin1Char('/')), "velk-sim did not start");
        qputenv("VELK_COM6", device.toLocal8Bit());
        QCOMPARE(Open_Com(kPort, 1200, 8, 0, 0), ResultCode::Ok);
        ComPort = kPort;
        TimeoutMs = 1200;

        QString name = QStringLiteral("unchanged");
        int16_t result = 0;
        ReadModuleName(0, name, 0, QStringLiteral("01"), result);
        QCOMPARE(result, ResultCode::TimeOut);
        QString version = QStringLiteral("old");
        const int16_t firmware = ReadFirmwareVersion(0, QStringLiteral("QR39EF-016"), QStringLiteral("01"), 0, version);
        QVERIFY2(!version.startsWith(QLatin1Char('Q')), qPrintable(version));
        if (firmware != ResultCode::Ok)
            QCOMPARE(version, QStringLiteral("old"));

        // Given the time the line needs, the module is heard again, with its own name.
        TimeoutMs = 5000;
        ReadModuleName(0, name, 0, QStringLiteral("01"), result);
        QCOMPARE(result, ResultCode::Ok);
        QVERIFY2(name.startsWith(QStringLiteral("QR39EF-016")), qPrintable(name));
        Close_Com(kPort);
        qunsetenv("VELK_COM6");
    }

    // Replies held 50 ms past the time-out: one pass of each panel and of the monitor shows and
    // reports exactly what it shows and reports for a module that never answers: no value that
    // answered another command, and a failure for every exchange.
    void slowModuleLooksLikeASilentOne_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<int>("window");
        for (const char *model : {"QL90", "QL96", "QL73"}) {
            QTest::addRow("%s panel", model) << QString::fromLatin1(model) << 0 << int(Window::Panel);
            QTest::addRow("%s in the monitor", model) << QString::fromLatin1(model) << 0 << int(Window::Monitor);
        }
        QTest::newRow("QL73 panel over Modbus") << QStringLiteral("QL73") << 1 << int(Window::Panel);
    }
    void slowModuleLooksLikeASilentOne()
    {
        QFETCH(QString, model);
        QFETCH(int, foundBy);
        QFETCH(int, window);
        const Seen silent = watchTwoPasses(model, static_cast<int16_t>(foundBy), Window(window), false);
        const Seen slow = watchTwoPasses(model, static_cast<int16_t>(foundBy), Window(window), true);
        QVERIFY(!silent.texts.isEmpty());
        QVERIFY2(!silent.boxes.isEmpty() || silent.status.join(QString()).contains(QStringLiteral("Error")),
                 "a module that never answers is reported");
        QCOMPARE(slow.texts, silent.texts);
        QCOMPARE(slow.boxes, silent.boxes);
        QCOMPARE(slow.status, silent.status);
    }

    // The port's device goes away while the analog-input panel or the monitor polls: one box
    // names the COM port, its device and the reason, the loop ends, the port is closed, the window
    // stays open with its rows in error, and no further pass runs however long the window is left
    // open. In the monitor, Continue opens the port again and, the device still missing, gives
    // one box naming it again.
    void vanishedPortEndsTheLoop_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("analog-input panel") << int(Window::Panel);
        QTest::newRow("monitor") << int(Window::Monitor);
    }
    void vanishedPortEndsTheLoop()
    {
        QFETCH(int, window);
        PanelHarness h(kPort);
        InstallPanelsAndTools();
        h.addModule(0x01, QStringLiteral("QL73"));
        h.addModule(0x02, QStringLiteral("QL17"));
        h.atPass(3, [] { sim::unplugPort(kPort); });
        QStringList prompts;
        bool stillOpen = false;
        int passesAtEnd = -1;
        int passesLater = -1;
        int16_t portAfterBox = -1;
        QStringList shown;
        h.drive = [&](QDialog &dialog) {
            QCoreApplication::processEvents();   // activation: the loop runs until the port is gone
            passesAtEnd = h.eventPasses();
            for (int i = 0; i < 20; ++i) {
                h.env.clock.now += 1000;
                QCoreApplication::processEvents();
            }
            passesLater = h.eventPasses();
            portAfterBox = Change_Baudrate(kPort, 9600);
            stillOpen = dialog.isVisible();
            shown = windowTexts(dialog);
            if (auto *monitor = qobject_cast<frmLogicMonitor *>(&dialog)) {
                monitor->findChild<QPushButton *>(QStringLiteral("Command4"))->click();   // Continue
                QVERIFY(!monitor->driver().running());
            }
            for (const RecordedBox &b : h.boxes())
                prompts << b.prompt;
        };
        if (Window(window) == Window::Panel) {
            h.open(0);
        } else {
            MDIForm1 main;
            main.findChild<QAction *>(QStringLiteral("mnuRunMonitor"))->trigger();
        }

        QVERIFY(stillOpen);
        QCOMPARE(passesAtEnd, 3);
        QCOMPARE(passesLater, passesAtEnd);
        QCOMPARE(portAfterBox, ResultCode::PortNotOpen);
        const int expected = Window(window) == Window::Monitor ? 2 : 1;
        QCOMPARE(prompts.size(), expected);
        // The reason shown is the one of the failure, though the port is gone by now.
        const QString &prompt = prompts[0];
        QVERIFY2(prompt.endsWith(QStringLiteral("Code:10")) || prompt.endsWith(QStringLiteral("Code:11")),
                 qPrintable(prompt));
        QVERIFY2(prompt.startsWith(QStringLiteral("COM6 = ") + comDeviceName(kPort) + QStringLiteral(": No such device")),
                 qPrintable(prompt));
        if (Window(window) == Window::Monitor)
            QCOMPARE(prompts[1], PortFailurePrompt(kPort, ResultCode::ComPortError));
        QVERIFY2(shown.join(QLatin1Char('\n')).contains(QStringLiteral("Error")), qPrintable(shown.join('\n')));
    }

    // A module that answers every request at once with a wrong checksum: no pass gets an answer,
    // so the monitor's passes come at most one a time-out while events keep running.
    void passesWithoutAnswerArePaced()
    {
        PanelHarness h(kPort);
        InstallPanelsAndTools();
        h.addModule(0x01, QStringLiteral("QL73"), 9600, true).fault = sim::Fault::BadChecksum;
        int driverPasses = -1;
        int64_t endedAt = 0;
        h.drive = [&](QDialog &dialog) {
            auto &monitor = dynamic_cast<frmLogicMonitor &>(dialog);
            h.env.pump.onPass = [&](int n) {
                if (h.env.clock.now >= 10 * kTimeout || n >= 2000)
                    monitor.close();
            };
            QCoreApplication::processEvents();
            driverPasses = monitor.driver().passes();
            endedAt = h.env.clock.now;
        };
        MDIForm1 main;
        main.findChild<QAction *>(QStringLiteral("mnuRunMonitor"))->trigger();
        QVERIFY2(endedAt >= 10 * kTimeout, QByteArray::number(endedAt) + " " + QByteArray::number(driverPasses) + " " + QByteArray::number(h.eventPasses()));
        QVERIFY2(driverPasses >= 9 && driverPasses <= 11, QByteArray::number(driverPasses));
        QVERIFY(h.eventPasses() > driverPasses);   // events ran while the passes waited
    }

    // An answer that does not end: 255 characters without a CR end the exchange as no answer, at
    // once, and the rest of the input is dropped; the next exchange is answered as usual.
    void answerWithoutEndIsNoAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("trickleMs");
        QTest::addColumn<int>("result");
        QTest::newRow("300 characters, no CR, byte by byte") << QByteArray(300, 'A') << 1 << int(ResultCode::TimeOut);
        QTest::newRow("300 characters, no CR, at once") << QByteArray(300, 'A') << 0 << int(ResultCode::TimeOut);
        QTest::newRow("CR after 256 characters") << "!01" + QByteArray(253, '7') + "\r" << 0 << int(ResultCode::TimeOut);
        QTest::newRow("CR after 254 characters") << "!01" + QByteArray(251, '7') + "\r" << 0 << int(ResultCode::Ok);
        // The bound itself: a CR as the 256th character comes after 255 characters, too late.
        QTest::newRow("CR after 255 characters") << "!01" + QByteArray(252, '7') + "\r" << 0 << int(ResultCode::TimeOut);
        QTest::newRow("CR after 255 characters, byte by byte")
            << "!01" + QByteArray(252, '7') + "\r" << 1 << int(ResultCode::TimeOut);
    }
    void answerWithoutEndIsNoAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, trickleMs);
        QFETCH(int, result);
        TestEnvironment env;
        ScriptedPort port(kPort);
        bool endless = true;
        port.device->answer = [&](const QByteArray &) { return endless ? answer : QByteArray("!01QL17\r"); };
        port.device->trickleMs = trickleMs;
        QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
        // A buffer that holds the longest answer, so that only the CR's place decides.
        QByteArray reply(kVelkWholeReplyBuffer, ' ');
        int32_t waited = 0;
        const int discardsBefore = port.device->discards;
        QCOMPARE(Send_Receive_Cmd(kPort, "$01M", reply, 1000, 0, waited), int16_t(result));
        if (result == ResultCode::Ok)
            QCOMPARE(reply, answer.left(answer.size() - 1) + '\0');
        if (result == ResultCode::TimeOut) {
            QCOMPARE(reply, QByteArray(kVelkWholeReplyBuffer, ' '));
            QCOMPARE(port.device->discards, discardsBefore + 2);   // cleared after, not only before
            QVERIFY(port.device->input.isEmpty());
            QCOMPARE(env.clock.now, int64_t(trickleMs * 255));     // at the 255th character
        }
        endless = false;
        port.device->trickleMs = 0;
        env.clock.now += 1000;
        QCOMPARE(Send_Receive_Cmd(kPort, "$01M", reply, 1000, 0, waited), ResultCode::Ok);
        QCOMPARE(reply.left(8), QByteArray("!01QL17\0", 8));
    }

    // A peer that never stops sending to the terminal's open port: the line holds no more than its
    // bound however long the terminal sits idle, and the next Go gets the module's answer.
    void floodingPeerIsBounded()
    {
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            QSKIP("no pseudo-terminals here");
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        TestEnvironment env;
        setClock(nullptr);   // the line is real: so is the clock
        qputenv("VELK_COM6", ptsname(master));
        ComPort = kPort;
        TimeoutMs = 1000;
        SerialLine *line = nullptr;
        setSerialLineFactory([&line](int port) {
            std::unique_ptr<SerialLine> real = createDeviceSerialLine(port);
            line = real.get();
            return real;
        });
        InstallPanelsAndTools();
        std::optional<FloodingPeer> peer;
        peer.emplace(master);

        QString first, second;
        qint64 held = -1;
        setModalRunner([&](QDialog &terminal) -> int {
            terminal.show();
            auto *command = terminal.findChild<QLineEdit *>(QStringLiteral("commandText"));
            auto *response = terminal.findChild<QLineEdit *>(QStringLiteral("txtResponse"));
            auto *go = terminal.findChild<QPushButton *>(QStringLiteral("goCmd"));
            command->setText(QStringLiteral("$01M"));
            go->click();
            first = response->text();
            peer->flood(true);
            QElapsedTimer idle;
            idle.start();
            while (idle.elapsed() < 400) {
                QCoreApplication::processEvents();
                held = std::max(held, line ? line->heldInput() : -1);
            }
            peer->flood(false);
            go->click();
            second = response->text();
            terminal.close();
            return 0;
        });
        MDIForm1 main;
        main.findChild<QAction *>(QStringLiteral("mnuSingleLine"))->trigger();
        setModalRunner(nullptr);
        setSerialLineFactory({});
        Close_Com(kPort);
        qunsetenv("VELK_COM6");
        peer.reset();
        ::close(master);

        QCOMPARE(first, QStringLiteral("!01QL17"));
        QVERIFY2(held > 0 && held <= kSerialInputBound, QByteArray::number(held));
        QCOMPARE(second, QStringLiteral("!01QL17"));
    }
};

QTEST_MAIN(TestRepliesUnderPolling)
#include "test_replies_under_polling.moc"
