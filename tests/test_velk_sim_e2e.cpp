// The serial library over a real serial device: velk-sim serves the demo bench on a
// pseudo-terminal and the layer reaches it through QSerialPort.
#include "platform/pord.h"
#include "platform/riz00_analog.h"
#include "sim/sim.h"
#include "support/sim_process.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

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

QTEST_GUILESS_MAIN(TestVelkSimE2E)
#include "test_velk_sim_e2e.moc"
