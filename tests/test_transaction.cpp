// One exchange is one transaction: a reply counts only when it comes from the module asked (a
// late answer of the module asked before is no answer, whatever routine made the exchange), the
// time-out bounds the exchange however the bytes arrive, and a failed port says why.
#include "core/globals.h"
#include "core/identification.h"
#include "platform/pord.h"
#include "platform/riz00.h"
#include "platform/riz00_analog.h"
#include "support/fakes.h"
#include "support/scripted_line.h"
#include "support/sim_bench.h"
#include "support/sim_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int16_t kPort = 5;
constexpr int16_t kTimeout = 400;

QByteArray checksummed(const QByteArray &text)
{
    unsigned sum = 0;
    for (const char c : text)
        sum += static_cast<unsigned char>(c);
    return text + QByteArray::number(sum & 0xFF, 16).toUpper().rightJustified(2, '0');
}

struct Exchange {
    int16_t result;
    QByteArray reply;
};

Exchange askVelk(const QByteArray &command, uint8_t checksum = 0)
{
    QByteArray reply(80, ' ');
    int32_t waited = 0;
    const int16_t r = Send_Receive_Cmd(kPort, command, reply, kTimeout, checksum, waited);
    return {r, reply};
}

// The name and firmware answers of a module at `address`.
QByteArray moduleAnswer(const QByteArray &frame, const QByteArray &address)
{
    if (frame.mid(1, 2) != address)
        return {};
    if (frame.mid(3, 1) == "M")
        return "!" + address + "QL17\r";
    if (frame.mid(3, 1) == "F")
        return "!" + address + "B1.03\r";
    return "!" + address + "\r";
}

void useScriptedPortForServices()
{
    ComPort = kPort;
    TimeoutMs = kTimeout;
}

} // namespace

class TestTransaction : public QObject {
    Q_OBJECT

private slots:
    void replyFromAnotherAddressIsNoAnswer_data();
    void replyFromAnotherAddressIsNoAnswer();
    void lateNameIsNotTakenAsTheFirmware();
    void servicesIgnoreAnotherModulesReply();
    void moduleApiIgnoresAnotherModulesReply_data();
    void moduleApiIgnoresAnotherModulesReply();
    void declaredExceptionsOnASimulatedModule();
    void modbusReplyFromAnotherAddressIsNoAnswer();
    void tricklingDeviceEndsAtTheTimeOut_data();
    void tricklingDeviceEndsAtTheTimeOut();
    void vanishedDeviceFailsAtOnceWithItsReason();
    void failedOpenSaysWhichDeviceAndWhy_data();
    void failedOpenSaysWhichDeviceAndWhy();
    void vanishedPseudoTerminalIsAReadOrSendError();
    void deviceGoneWhileAwaitingTheAnswerIsAReadError();
    void frameLongerThanTheDeviceBufferGoesOutWholeOrFails();
    void inputIsReadInTheOrderItArrived();
};

// The rule of every VELK exchange, with the declared commands whose reply names no address in
// characters 2-3 or may name another one.
void TestTransaction::replyFromAnotherAddressIsNoAnswer_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("taken");
    QTest::newRow("own address") << QByteArray("$01M") << QByteArray("!01QL17") << true;
    QTest::newRow("another address") << QByteArray("$01M") << QByteArray("!02QL17") << false;
    QTest::newRow("refusal from another address") << QByteArray("$01M") << QByteArray("?02") << false;
    QTest::newRow("own refusal") << QByteArray("$01M") << QByteArray("?01") << true;
    QTest::newRow("address cut short") << QByteArray("$01M") << QByteArray("!0") << false;
    QTest::newRow("lower-case hex") << QByteArray("$0AM") << QByteArray("!0aQL17") << true;
    QTest::newRow("output reply has no address") << QByteArray("#01") << QByteArray(">+025.30") << true;
    QTest::newRow("analog output accepted") << QByteArray("#010+05.000") << QByteArray(">") << true;
    QTest::newRow("other lead not checked") << QByteArray("$01M") << QByteArray("x02") << true;
    QTest::newRow("cold-junction temperature") << QByteArray("$013") << QByteArray("!+25.30") << true;
    QTest::newRow("channel select is not the temperature") << QByteArray("$0130") << QByteArray("!02") << false;
    QTest::newRow("watchdog board I/O") << QByteArray("$016") << QByteArray("!0F0300") << true;
    QTest::newRow("PWM0 read") << QByteArray("~017B") << QByteArray("!FF") << true;
    QTest::newRow("PWM2 read") << QByteArray("~017D") << QByteArray("!80") << true;
    QTest::newRow("PWM write is answered from the address") << QByteArray("~01P180") << QByteArray("!80") << false;
    QTest::newRow("EEPROM read") << QByteArray("~01E005") << QByteArray("!3C") << true;
    QTest::newRow("EEPROM write is answered from the address") << QByteArray("~01E105") << QByteArray("!3C") << false;
    QTest::newRow("watchdog status from the address") << QByteArray("~018") << QByteArray("!02AB") << false;
    QTest::newRow("configuration from the old address") << QByteArray("%0102300600") << QByteArray("!01") << true;
    QTest::newRow("configuration from the new address") << QByteArray("%0102300600") << QByteArray("!02") << true;
    QTest::newRow("configuration from a third address") << QByteArray("%0102300600") << QByteArray("!03") << false;
    QTest::newRow("unit configuration from its address") << QByteArray("%01000840") << QByteArray("!01") << true;
    QTest::newRow("unit configuration sets no address") << QByteArray("%01000840") << QByteArray("!00") << false;
    QTest::newRow("garbled command not checked") << QByteArray("01M") << QByteArray("!02QL17") << true;
}

void TestTransaction::replyFromAnotherAddressIsNoAnswer()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, answer);
    QFETCH(bool, taken);
    for (const uint8_t checksum : {uint8_t(0), uint8_t(1)}) {
        TestEnvironment env;
        ScriptedPort port(kPort);
        port.device->answer = [&](const QByteArray &) {
            return (checksum ? checksummed(answer) : answer) + "\r" + "!01junk";
        };
        QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
        const int discardsBefore = port.device->discards;
        const Exchange r = askVelk(command, checksum);
        if (taken) {
            QCOMPARE(r.result, ResultCode::Ok);
            QCOMPARE(VelkReplyAnswer(r.reply, checksum), answer);
        } else {
            QCOMPARE(r.result, ResultCode::TimeOut);
            QCOMPARE(r.reply, QByteArray(80, ' '));
            // The line is cleared after the foreign reply, not only before the next request.
            QCOMPARE(port.device->discards, discardsBefore + 2);
            QVERIFY(port.device->input.isEmpty());
        }
    }
}

// A module answering after its time-out: the name read times out, and the name that arrives
// during the firmware read is not the firmware.
void TestTransaction::lateNameIsNotTakenAsTheFirmware()
{
    TestEnvironment env;
    ScriptedPort port(kPort);
    port.device->lateByOne = true;
    // The late answer carries the address: the module at 01 asked for its name, then a module
    // at 02 asked for its firmware gets the name of 01 on the line.
    port.device->answer = [](const QByteArray &frame) { return moduleAnswer(frame, frame.mid(1, 2)); };
    QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
    useScriptedPortForServices();

    QString name = "unchanged";
    int16_t result = 0;
    ReadModuleName(0, name, 0, "01", result);
    QCOMPARE(result, ResultCode::TimeOut);
    QCOMPARE(name, QString("unchanged"));

    QString version = "old";
    FirmwareNumber = 0x1234;
    QCOMPARE(ReadFirmwareVersion(0, "QL17", "02", 0, version), ResultCode::TimeOut);
    QCOMPARE(version, QString("old"));
    QCOMPARE(FirmwareNumber, uint16_t(0));
}

void TestTransaction::servicesIgnoreAnotherModulesReply()
{
    TestEnvironment env;
    ScriptedPort port(kPort);
    // Whatever address is asked, the module at 02 answers.
    port.device->answer = [](const QByteArray &frame) { return moduleAnswer("$02" + frame.mid(3), "02"); };
    QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
    useScriptedPortForServices();

    QString name = "unchanged";
    int16_t result = 0;
    ReadModuleName(0, name, 0, "01", result);
    QCOMPARE(result, ResultCode::TimeOut);
    QCOMPARE(name, QString("unchanged"));
    QString version = "old";
    QCOMPARE(ReadFirmwareVersion(0, "QL17", "01", 0, version), ResultCode::TimeOut);
    QCOMPARE(version, QString("old"));
    // The module at 02 itself is heard.
    ReadModuleName(0, name, 0, "02", result);
    QCOMPARE(result, ResultCode::Ok);
    QVERIFY(name.startsWith("QL17"));
}

void TestTransaction::moduleApiIgnoresAnotherModulesReply_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("own limit") << QByteArray("!01+050.00") << int(ResultCode::Ok);
    QTest::newRow("limit of 02") << QByteArray("!02+050.00") << int(ResultCode::TimeOut);
    QTest::newRow("refusal of 02") << QByteArray("?02") << int(ResultCode::TimeOut);
    QTest::newRow("own refusal") << QByteArray("?01") << int(kLibraryReplyRefused);
}

void TestTransaction::moduleApiIgnoresAnotherModulesReply()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    TestEnvironment env;
    ScriptedPort port(kPort);
    port.device->answer = [&](const QByteArray &) { return answer + "\r"; };
    QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);

    WordBlock block{};
    FloatBlock floats{};
    floats.fill(-1.0f);
    block[0] = kPort;
    block[1] = 1;
    block[2] = static_cast<int16_t>(ModuleId("QL17"));
    block[4] = kTimeout;
    block[5] = 1;   // high limit
    block[6] = 1;
    QByteArray sendText = blankBuffer();
    QByteArray receiveText = blankBuffer();
    QCOMPARE(int(ReadAlarmLimitValue(block, floats, sendText, receiveText)), result);
    QCOMPARE(floats[0], result == ResultCode::Ok ? 50.0f : -1.0f);

    // An analog reading refused by another module is no answer either (">" readings carry no
    // address and cannot be told apart).
    port.device->answer = [](const QByteArray &) { return QByteArray("?02\r"); };
    block[5] = 0;
    QCOMPARE(AnalogIn(block, floats, sendText, receiveText), ResultCode::TimeOut);
}

// A declared exception against a simulated module: the configuration answered from the new
// address.
void TestTransaction::declaredExceptionsOnASimulatedModule()
{
    TestEnvironment env;
    SimBench bench;
    bench.add(0x01, "QL17");
    QVERIFY(bench.open());
    QByteArray reply(80, ' ');
    int32_t waited = 0;
    const auto port = static_cast<int16_t>(bench.port);
    QCOMPARE(Send_Receive_Cmd(port, "%0102300600", reply, kTimeout, 0, waited), ResultCode::Ok);
    QCOMPARE(reply.left(4), QByteArray("!02\0", 4));
    reply = QByteArray(80, ' ');
    QCOMPARE(Send_Receive_Cmd(port, "$02M", reply, kTimeout, 0, waited), ResultCode::Ok);
    QCOMPARE(reply.left(3), QByteArray("!02"));
    QCOMPARE(Send_Receive_Cmd(port, "$01M", reply, kTimeout, 0, waited), ResultCode::TimeOut);

}

void TestTransaction::modbusReplyFromAnotherAddressIsNoAnswer()
{
    TestEnvironment env;
    SimBench bench;
    bench.add(0x02, "QL73F", 9600, false, true, true);
    QVERIFY(bench.open());
    const auto port = static_cast<int16_t>(bench.port);
    QByteArray reply(7, 'x');
    QCOMPARE(Send_Receive_Binary(port, bytesOf({0x02, 0x46, 0x00}), 3, reply, 7, kTimeout), ResultCode::Ok);
    QCOMPARE(reply.left(3), bytesOf({0x02, 0x46, 0x00}));

    // A device that answers every request from address 02.
    TestEnvironment scripted;
    ScriptedPort line(kPort);
    line.device->answer = [&](const QByteArray &frame) {
        QByteArray asked = frame.left(frame.size() - 2);
        asked[0] = 0x02;
        QByteArray body = asked + bytesOf({0x11, 0x00, 0x73, 0x16});
        uint16_t crc = 0xFFFF;
        for (const char c : body) {
            crc ^= static_cast<unsigned char>(c);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
        }
        return body + static_cast<char>(crc & 0xFF) + static_cast<char>(crc >> 8);
    };
    QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
    reply = QByteArray(7, 'x');
    QCOMPARE(Send_Receive_Binary(kPort, bytesOf({0x01, 0x46, 0x00}), 3, reply, 7, kTimeout), ResultCode::TimeOut);
    QCOMPARE(reply, QByteArray(7, 'x'));
    QVERIFY(line.device->input.isEmpty());
    QCOMPARE(Send_Receive_Binary(kPort, bytesOf({0x02, 0x46, 0x00}), 3, reply, 7, kTimeout), ResultCode::Ok);
    QCOMPARE(reply, bytesOf({0x02, 0x46, 0x00, 0x11, 0x00, 0x73, 0x16}));

    // Through the service routines: the name of 01 is not the name of 02.
    useScriptedPortForServices();
    QString name = "unchanged";
    int16_t result = 0;
    ReadModuleName(1, name, 0, "01", result);
    QCOMPARE(result, ResultCode::TimeOut);
    QCOMPARE(name, QString("unchanged"));
}

// The time-out counts from the request, not from the last byte that arrived.
void TestTransaction::tricklingDeviceEndsAtTheTimeOut_data()
{
    QTest::addColumn<int>("msPerByte");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("cost");
    QTest::newRow("answer complete in time") << 40 << QByteArray("!01QL17\r") << int(ResultCode::Ok) << 320;
    QTest::newRow("answer still coming at the time-out") << 100 << QByteArray("!01QL17\r")
                                                           << int(ResultCode::TimeOut) << int(kTimeout);
    QTest::newRow("endless bytes without CR") << 10 << QByteArray(2000, 'x') << int(ResultCode::TimeOut)
                                              << int(kTimeout);
}

void TestTransaction::tricklingDeviceEndsAtTheTimeOut()
{
    QFETCH(int, msPerByte);
    QFETCH(QByteArray, answer);
    QFETCH(int, result);
    QFETCH(int, cost);
    for (const bool modbus : {false, true}) {
        TestEnvironment env;
        ScriptedPort port(kPort);
        port.device->trickleMs = msPerByte;
        // The Modbus device answers from the address asked, then the same bytes.
        port.device->answer = [&](const QByteArray &) { return modbus ? "\x01" + answer : answer; };
        QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
        env.clock.now = 1000;
        if (!modbus) {
            QCOMPARE(int(askVelk("$01M").result), result);
            QCOMPARE(env.clock.now, 1000 + cost);
        } else if (result == ResultCode::TimeOut) {
            QByteArray reply;
            QCOMPARE(Send_Receive_Binary(kPort, bytesOf({0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}), 6, reply, 120,
                                         kTimeout),
                     ResultCode::TimeOut);
            QCOMPARE(env.clock.now, 1000 + kTimeout);
        }
    }
}

void TestTransaction::vanishedDeviceFailsAtOnceWithItsReason()
{
    TestEnvironment env;
    ScriptedPort port(kPort);
    port.device->answer = [](const QByteArray &frame) { return moduleAnswer(frame, "01"); };
    QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
    QCOMPARE(askVelk("$01M").result, ResultCode::Ok);
    QCOMPARE(ComPortFailureText(kPort), QStringLiteral("COM5 = %1").arg(comDeviceName(kPort)));
    port.device->vanished = true;
    const Exchange r = askVelk("$01M");
    QCOMPARE(r.result, ResultCode::SendError);
    QCOMPARE(r.reply, QByteArray(80, ' '));
    QByteArray reply;
    QCOMPARE(Send_Receive_Binary(kPort, bytesOf({0x01, 0x46, 0x00}), 3, reply, 7, kTimeout), ResultCode::SendError);
    QCOMPARE(env.clock.now, 0);
    QCOMPARE(ComPortFailureText(kPort), QStringLiteral("COM5 = %1: Input/output error").arg(comDeviceName(kPort)));
    // A new open forgets the old reason; a rate the vanished device cannot take keeps the new one.
    port.device->vanished = false;
    QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
    QCOMPARE(ComPortFailureText(kPort), QStringLiteral("COM5 = %1").arg(comDeviceName(kPort)));
    port.device->vanished = true;
    QCOMPARE(Change_Baudrate(kPort, 19200), ResultCode::BaudRateError);
    QCOMPARE(ComPortFailureText(kPort), QStringLiteral("COM5 = %1: Input/output error").arg(comDeviceName(kPort)));
}

// The real serial line on paths that are no serial device: the open fails and the status text
// names the device and the system's reason.
void TestTransaction::failedOpenSaysWhichDeviceAndWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing path") << "missing" << "No such file or directory";
    QTest::newRow("regular file") << "file" << "Not a terminal";
    QTest::newRow("FIFO") << "fifo" << "Not a terminal";
    QTest::newRow("folder") << "folder" << "Is a directory";
    QTest::newRow("file without permission") << "locked" << "Permission denied";
}

void TestTransaction::failedOpenSaysWhichDeviceAndWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    if (kind == "locked" && geteuid() == 0)
        QSKIP("permissions do not bind root");
    TestEnvironment env;
    const QString path = env.filePath("device");
    if (kind == "file" || kind == "locked") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a terminal");
        file.close();
        if (kind == "locked")
            QVERIFY(file.setPermissions({}));
    } else if (kind == "fifo") {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    }
    qputenv("VELK_COM7", QFile::encodeName(path));
    QCOMPARE(Open_Com(7, 9600, 8, 0, 0), ResultCode::ComPortError);
    QCOMPARE(ComPortFailureText(7), QStringLiteral("COM7 = %1: %2").arg(path, reason));
    qunsetenv("VELK_COM7");
}

namespace {
// A pseudo-terminal standing for COM 8's device; the test holds its other side (`master`).
struct Com8PseudoTerminal {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    bool ok = master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0;
    QByteArray slave = ok ? QByteArray(ptsname(master)) : QByteArray();

    Com8PseudoTerminal()
    {
        if (ok)
            qputenv("VELK_COM8", slave);
    }
    ~Com8PseudoTerminal()
    {
        closeMaster();
        qunsetenv("VELK_COM8");
    }
    void closeMaster()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
    // COM 8's line, open at `baud`; null when it did not open.
    std::unique_ptr<SerialLine> openLine(int32_t baud) const
    {
        std::unique_ptr<SerialLine> line = createDeviceSerialLine(8);
        return line->open() && line->setBaudRate(baud) ? std::move(line) : nullptr;
    }
};
} // namespace

// A pseudo-terminal whose other side goes away, as an unplugged adapter: the exchange ends with
// the read or send error, not after its time-out. The device is let go at once (a hung-up
// terminal polls readable for ever): no descriptor stays on it, while the port stays open for the
// library, every later exchange failing at once with the same reason until it is closed.
void TestTransaction::vanishedPseudoTerminalIsAReadOrSendError()
{
    Com8PseudoTerminal pty;
    if (!pty.ok)
        QSKIP("no pseudo-terminals here");
    QCOMPARE(Open_Com(8, 9600, 8, 0, 0), ResultCode::Ok);
    QCOMPARE(DescriptorsOn(QString::fromLocal8Bit(pty.slave)), 1);
    pty.closeMaster();
    QByteArray reply(80, ' ');
    int32_t waited = 0;
    const int16_t result = Send_Receive_Cmd(8, "$01M", reply, 30000, 0, waited);
    QVERIFY2(result == ResultCode::ReadError || result == ResultCode::SendError, QByteArray::number(result));
    const QString reason = ComPortFailureText(8);
    QVERIFY(reason.startsWith("COM8 = " + QString::fromLocal8Bit(pty.slave) + ": "));
    QCOMPARE(DescriptorsOn(QString::fromLocal8Bit(pty.slave)), 0);

    QCOMPARE(Send_Receive_Cmd(8, "$01M", reply, 30000, 0, waited), ResultCode::SendError);
    QCOMPARE(Send_Receive_Binary(8, bytesOf({0x01, 0x46, 0x00}), 3, reply, 7, 30000), ResultCode::SendError);
    QCOMPARE(Change_Baudrate(8, 19200), ResultCode::BaudRateError);
    QCOMPARE(ComPortFailureText(8), reason);
    QCOMPARE(Close_Com(8), ResultCode::Ok);
    QCOMPARE(Send_Receive_Cmd(8, "$01M", reply, 30000, 0, waited), ResultCode::PortNotOpen);
}

// The other side takes the command and hangs up before answering: the exchange ends with the
// read error, not after its time-out, and the device is let go at once as after a failed send.
void TestTransaction::deviceGoneWhileAwaitingTheAnswerIsAReadError()
{
    Com8PseudoTerminal pty;
    if (!pty.ok)
        QSKIP("no pseudo-terminals here");
    QCOMPARE(Open_Com(8, 9600, 8, 0, 0), ResultCode::Ok);
    QByteArray taken;
    std::thread module([&] {
        pollfd input{pty.master, POLLIN, 0};
        char c = 0;
        while (!taken.endsWith('\r') && ::poll(&input, 1, 10000) == 1 && ::read(pty.master, &c, 1) == 1)
            taken += c;
        pty.closeMaster();
    });
    QByteArray reply(80, ' ');
    int32_t waited = 0;
    QElapsedTimer clock;
    clock.start();
    const int16_t result = Send_Receive_Cmd(8, "$01M", reply, 30000, 0, waited);
    module.join();
    QCOMPARE(taken, QByteArray("$01M\r"));
    QCOMPARE(result, ResultCode::ReadError);
    QVERIFY(clock.elapsed() < 30000);   // ended by the hang-up, not by the time-out waited out
    QCOMPARE(reply, QByteArray(80, ' '));
    QCOMPARE(DescriptorsOn(QString::fromLocal8Bit(pty.slave)), 0);
    QCOMPARE(Close_Com(8), ResultCode::Ok);
}

// A frame the device cannot take at once goes out in pieces as the other end reads; when the other
// end stops reading, the write gives up after a second without progress instead of hanging.
void TestTransaction::frameLongerThanTheDeviceBufferGoesOutWholeOrFails()
{
    Com8PseudoTerminal pty;
    if (!pty.ok)
        QSKIP("no pseudo-terminals here");
    std::unique_ptr<SerialLine> line = pty.openLine(115200);
    QVERIFY(line);
    QByteArray frame(256 * 1024, '\0');
    for (qsizetype i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>('A' + i % 26);

    QByteArray received;
    std::thread reader([&] {
        char buffer[4096];
        while (received.size() < frame.size()) {
            const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, n);
        }
    });
    const bool whole = line->write(frame);
    reader.join();
    QVERIFY(whole);
    QCOMPARE(received, frame);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(!line->write(frame));   // nobody reads now
    QVERIFY(clock.elapsed() < 30000);   // given up, however slowly a loaded machine runs the second
    line->close();
}

// Input the port took in while events ran comes before what waits in the device; a read with
// nothing to take ends at its time-out; a device whose other side is gone fails with the reason.
void TestTransaction::inputIsReadInTheOrderItArrived()
{
    Com8PseudoTerminal pty;
    if (!pty.ok)
        QSKIP("no pseudo-terminals here");
    std::unique_ptr<SerialLine> line = pty.openLine(9600);
    QVERIFY(line);

    QCOMPARE(::write(pty.master, "!01", 3), ssize_t(3));
    QTRY_COMPARE(line->heldInput(), qint64(3));   // taken in by the port during event passes
    QCOMPARE(::write(pty.master, "AB\r", 3), ssize_t(3));
    QByteArray received;
    while (received.size() < 6 && line->read(received, 1000)) {
    }
    QCOMPARE(received, QByteArray("!01AB\r"));

    QElapsedTimer clock;
    clock.start();
    QVERIFY(line->read(received, 50));
    QVERIFY(clock.elapsed() >= 40);
    QCOMPARE(received, QByteArray("!01AB\r"));

    pty.closeMaster();
    QVERIFY(!line->read(received, 1000));
    QCOMPARE(line->errorString(), QStringLiteral("Input/output error"));
    line->close();
}

QTEST_GUILESS_MAIN(TestTransaction)
#include "test_transaction.moc"
