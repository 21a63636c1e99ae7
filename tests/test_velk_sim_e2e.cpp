// The serial library over a real serial device: velk-sim serves the demo bench on a
// pseudo-terminal and the layer reaches it through QSerialPort. With --wire-time velk-sim paces
// each reply by the line time of the request and the reply.
#include "platform/pord.h"
#include "platform/riz00_analog.h"
#include "sim/sim.h"
#include "support/sim_line.h"
#include "support/sim_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int16_t kTimeout = 1000;
constexpr int16_t kShortTimeout = 100;

struct VelkResult {
    int16_t result;
    QByteArray answer;   // up to the NUL
};

VelkResult askVelk(int16_t port, const QByteArray &command, uint8_t checksum, int16_t timeout = kTimeout)
{
    QByteArray buffer(80, ' ');
    int32_t waited = 0;
    const int16_t r = Send_Receive_Cmd(port, command, buffer, timeout, checksum, waited);
    return {r, r == ResultCode::Ok ? buffer.left(buffer.indexOf('\0')) : QByteArray()};
}

constexpr int16_t kDemoPort = 7;
constexpr int16_t kVanishingPort = 8;
constexpr int16_t kLongReadingsPort = 9;

} // namespace

class TestVelkSimE2E : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void namesInBothProtocols();
    void baudRateMismatchGoesUnanswered();
    void keepsServingAfterReopen();
    void vanishedTerminalGivesAFailureCode();
    void allChannelAnswerIsReadWhole_data();
    void allChannelAnswerIsReadWhole();
    void wireTimePacesTheReply_data();
    void wireTimePacesTheReply();

private:
    SimProcess demo_;
};

void TestVelkSimE2E::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN") || qEnvironmentVariableIsEmpty("VELK_SOURCE_DIR"))
        QSKIP("VELK_SIM_BIN and VELK_SOURCE_DIR name the simulator and the sources");
    const QString path = demo_.start(QDir(qEnvironmentVariable("VELK_SOURCE_DIR")).filePath("sim/demo_bench.txt"));
    QVERIFY2(path.startsWith('/'), qPrintable(path));
    qputenv("VELK_COM7", path.toLocal8Bit());
}

void TestVelkSimE2E::cleanupTestCase()
{
    Close_Com(kDemoPort);
    Close_Com(kVanishingPort);
    demo_.stop();
}

void TestVelkSimE2E::namesInBothProtocols()
{
    QCOMPARE(Open_Com(kDemoPort, 9600, 8, 0, 0), ResultCode::Ok);
    const VelkResult plain = askVelk(kDemoPort, "$01M", 0);
    QCOMPARE(plain.result, ResultCode::Ok);
    QCOMPARE(plain.answer, QByteArray("!01QL94"));

    QByteArray reply;
    const QByteArray request("\x02\x46\x00", 3);
    QCOMPARE(Send_Receive_Binary(kDemoPort, request, 3, reply, 7, kTimeout), ResultCode::Ok);
    QCOMPARE(reply, QByteArray("\x02\x46\x00\x11\x00\x73\x00", 7));

    QCOMPARE(Change_Baudrate(kDemoPort, 19200), ResultCode::Ok);
    const VelkResult withChecksum = askVelk(kDemoPort, "$03M", 1);
    QCOMPARE(withChecksum.result, ResultCode::Ok);
    QCOMPARE(withChecksum.answer, QByteArray("!03QL93") + sim::velkChecksum("!03QL93"));
}

void TestVelkSimE2E::baudRateMismatchGoesUnanswered()
{
    QCOMPARE(Open_Com(kDemoPort, 9600, 8, 0, 0), ResultCode::Ok);
    QCOMPARE(askVelk(kDemoPort, "$03M", 1, kShortTimeout).result, ResultCode::TimeOut);
    QCOMPARE(askVelk(kDemoPort, "$01M", 0).answer, QByteArray("!01QL94"));
}

void TestVelkSimE2E::keepsServingAfterReopen()
{
    for (int round = 0; round < 3; ++round) {
        QCOMPARE(Open_Com(kDemoPort, 9600, 8, 0, 0), ResultCode::Ok);
        QCOMPARE(askVelk(kDemoPort, "$02M", 0).answer, QByteArray("!02QL73"));
        QCOMPARE(Close_Com(kDemoPort), ResultCode::Ok);
    }
}

void TestVelkSimE2E::vanishedTerminalGivesAFailureCode()
{
    QTemporaryDir dir;
    const QString bench = dir.filePath("bench.txt");
    QFile file(bench);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("01 QL17 9600\n");
    file.close();
    SimProcess doomed;
    const QString path = doomed.start(bench);
    QVERIFY(!path.isEmpty());
    qputenv("VELK_COM8", path.toLocal8Bit());
    QCOMPARE(Open_Com(kVanishingPort, 9600, 8, 0, 0), ResultCode::Ok);
    QCOMPARE(askVelk(kVanishingPort, "$01M", 0).result, ResultCode::Ok);

    doomed.stop();
    const VelkResult gone = askVelk(kVanishingPort, "$01M", 0, kShortTimeout);
    QVERIFY(gone.result != ResultCode::Ok && gone.result != ResultCode::TimeOut);
    QByteArray reply;
    const int16_t binary = Send_Receive_Binary(kVanishingPort, QByteArray("\x01\x46\x00", 3), 3, reply, 7, kShortTimeout);
    QVERIFY(binary != ResultCode::Ok && binary != ResultCode::TimeOut);
    QCOMPARE(Close_Com(kVanishingPort), ResultCode::Ok);
    QCOMPARE(Open_Com(kVanishingPort, 9600, 8, 0, 0), ResultCode::ComPortError);
}

// Eight readings of ten characters over the wire: 81 characters with the lead, 83 with the
// checksum. The module-API library reads them whole; an 80-character reply buffer gets no cut
// answer but the reply-check failure, and stays blank.
void TestVelkSimE2E::allChannelAnswerIsReadWhole_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("checksum");
    QTest::newRow("no checksum") << 1 << false;
    QTest::newRow("checksum") << 2 << true;
}

void TestVelkSimE2E::allChannelAnswerIsReadWhole()
{
    QFETCH(int, address);
    QFETCH(bool, checksum);
    SimProcess sim;
    const QString path = sim.startBench("01 QL73 9600 reading=-1234.5678\n02 QL73 9600 checksum reading=-1234.5678\n");
    QVERIFY(!path.isEmpty());
    qputenv("VELK_COM9", path.toLocal8Bit());
    QCOMPARE(Open_Com(kLongReadingsPort, 9600, 8, 0, 0), ResultCode::Ok);

    WordBlock block{};
    block[0] = kLongReadingsPort;
    block[1] = static_cast<int16_t>(address);
    block[2] = 0x73;
    block[3] = checksum ? 1 : 0;
    block[4] = kTimeout;
    block[6] = 1;
    FloatBlock floats{};
    QByteArray sendText(80, ' ');
    QByteArray receiveText(80, ' ');
    QCOMPARE(AnalogInAll(block, floats, sendText, receiveText), int16_t(0));
    for (std::size_t i = 0; i < 8; ++i)
        QCOMPARE(floats[i], -1234.5678f);

    const QByteArray command = "#0" + QByteArray::number(address);
    QByteArray buffer(80, ' ');
    int32_t waited = 0;
    QCOMPARE(Send_Receive_Cmd(kLongReadingsPort, command, buffer, kTimeout, checksum ? 1 : 0, waited),
             ResultCode::ReplyCheckError);
    QCOMPARE(buffer, QByteArray(80, ' '));
    QCOMPARE(Close_Com(kLongReadingsPort), ResultCode::Ok);
}

// velk-sim --wire-time holds a reply back by the time the request and the reply take on the line
// at the module's rate, ten bits a byte. Read straight from the terminal: the first byte of the
// reply is not readable before that time has passed since the request was written (a bound no
// load on the machine can break: a busy machine only makes the reply later). That it is not held
// much longer is timed on the in-process line's fake clock (test_sim); here the reply only has to
// come whole within the time-out under which the followed lines take any reply of the simulator.
void TestVelkSimE2E::wireTimePacesTheReply_data()
{
    QTest::addColumn<QByteArray>("bench");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("lineBytes");   // request and reply; 0 when not pinned down here
    // The demo's figures: the QL73's all-channel reading 70 bytes (73 ms at 9600 baud), the
    // fieldbus controller's "@14K" 73 bytes (76 ms).
    QTest::newRow("QL73 all channels 9600") << QByteArray("02 QL73 9600\n") << 9600 << QByteArray("#02\r") << 70;
    QTest::newRow("QL73 all channels 1200") << QByteArray("02 QL73 1200\n") << 1200 << QByteArray("#02\r") << 70;
    QTest::newRow("QR39EF-016 @14K 9600") << QByteArray("14 QR39EF-016 9600\n") << 9600 << QByteArray("@14K\r") << 73;
}

void TestVelkSimE2E::wireTimePacesTheReply()
{
    QFETCH(QByteArray, bench);
    QFETCH(int, baud);
    QFETCH(QByteArray, request);
    QFETCH(int, lineBytes);
    SimProcess sim;
    const QString path = sim.startBench(bench, {QStringLiteral("--wire-time")});
    QVERIFY(!path.isEmpty());
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY2(fd >= 0, qPrintable(path));
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    termios tio{};
    QCOMPARE(tcgetattr(fd, &tio), 0);
    cfmakeraw(&tio);
    const speed_t speed = baud == 1200 ? B1200 : B9600;
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    QCOMPARE(tcsetattr(fd, TCSANOW, &tio), 0);
    tcflush(fd, TCIOFLUSH);

    QElapsedTimer clock;
    clock.start();
    const qint64 sentNs = clock.nsecsElapsed();   // before the write: the reply can only be later
    QCOMPARE(::write(fd, request.constData(), static_cast<size_t>(request.size())), ssize_t(request.size()));
    const qint64 deadlineNs = sentNs + (int64_t{kFollowedTimeoutMs} + int64_t{request.size() + 200} * 10 * 1000 / baud) * 1000000;
    qint64 firstNs = -1;
    QByteArray reply;
    while (!reply.endsWith('\r') && clock.nsecsElapsed() < deadlineNs) {
        pollfd pfd{fd, POLLIN, 0};
        const int waitMs = static_cast<int>((deadlineNs - clock.nsecsElapsed()) / 1000000) + 1;
        if (::poll(&pfd, 1, waitMs) <= 0)
            continue;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            if (firstNs < 0)
                firstNs = clock.nsecsElapsed();
            reply.append(buf, static_cast<int>(n));
        }
    }
    QVERIFY2(reply.endsWith('\r') && !reply.startsWith('?'), reply.constData());
    const int bytes = static_cast<int>(request.size() + reply.size());
    if (lineBytes > 0)
        QCOMPARE(bytes, lineBytes);
    const int64_t lineUs = sim::wireTimeUs(bytes, baud);
    // The simulator counts whole microseconds: one of slack.
    QVERIFY2(firstNs - sentNs >= (lineUs - 1) * 1000,
             qPrintable(QStringLiteral("the reply was readable %1 us after the request; the line takes %2 us")
                            .arg((firstNs - sentNs) / 1000)
                            .arg(lineUs)));
}

QTEST_GUILESS_MAIN(TestVelkSimE2E)
#include "test_velk_sim_e2e.moc"
