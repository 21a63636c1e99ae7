// The serial library against simulated modules in-process: framing on the wire, the reply
// buffer, time-outs on the fake clock, faulty replies and port errors.
#include "platform/pord.h"
#include "support/fakes.h"
#include "support/raw_modules.h"
#include "support/sim_bench.h"

#include <QTest>

namespace {

// Exercises the serial library's VELK text exchange and binary Modbus exchange against simulated
// modules, with a fake port bus and a fake clock. Each test builds a TestEnvironment and a
// SimBench of modules and opens the bench port. It then checks the bytes written, the result code
// and what the caller's buffer holds afterwards. Module faults select silence, delay, truncation,
// bad checksums, overlong answers or refusals. The elapsed fake time shows whether an exchange
// waited out its time-out. kTimeout is passed to every exchange, so each unanswered exchange
// advances the clock by exactly 400.
constexpr int16_t kTimeout = 400;

// One VELK exchange on the bench's port with a fresh 80-blank buffer.
struct VelkResult {
    int16_t result;
    QByteArray reply;
};

// The buffer is taken by value, 80 blanks by default, and is returned as it stood after the call.
// Failure cases can therefore compare it with the untouched original. waited is filled in by the
// library but discarded.
VelkResult askVelk(const SimBench &bench, const QByteArray &command, uint8_t checksum = 0,
                   QByteArray buffer = QByteArray(80, ' '))
{
    int32_t waited = -1;
    const int16_t r = Send_Receive_Cmd(static_cast<int16_t>(bench.port), command, buffer, kTimeout, checksum, waited);
    return {r, buffer};
}

struct ModbusResult {
    int16_t result;
    QByteArray reply;
};

// The whole request array is sent as its length; expected is the reply length the library waits
// for, and buffer starts empty unless a test passes one.
ModbusResult askModbus(const SimBench &bench, const QByteArray &request, int16_t expected, QByteArray buffer = {})
{
    const int16_t r = Send_Receive_Binary(static_cast<int16_t>(bench.port), request,
                                          static_cast<int16_t>(request.size()), buffer, expected, kTimeout);
    return {r, buffer};
}

} // namespace

class TestSerialLayer : public QObject {
    Q_OBJECT

private slots:
    void velkFrameOnTheWire_data();
    void velkFrameOnTheWire();
    void replyFillsBufferFromItsStart_data();
    void replyFillsBufferFromItsStart();
    void replyNeverOverrunsTheBuffer_data();
    void replyNeverOverrunsTheBuffer();
    void velkChecksumMismatchIsAnError();
    void refusalComesBackAsAnswer();
    void unansweredExchangeCostsExactlyTheTimeOut_data();
    void unansweredExchangeCostsExactlyTheTimeOut();
    void answeredExchangeDoesNotWaitOutTheTimeOut();
    void staleReplyIsDiscardedBeforeTheNextRequest();
    void modbusFrameOnTheWire();
    void modbusNameReply();
    void modbusExceptionComesBackWithZero();
    void faultyModbusReplies_data();
    void faultyModbusReplies();
    void baudRateDecidesWhoAnswers();
    void portErrors();
    void vanishedDeviceFailsWithoutHanging();
    void severalPortsOpenAtOnce();
};

void TestSerialLayer::velkFrameOnTheWire_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("checksum");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("plain") << QByteArray("$01M") << false << QByteArray("$01M\r");
    // 0x24 + 0x30 + 0x31 + 0x32 = 0xB7
    QTest::newRow("checksum") << QByteArray("$012") << true << QByteArray("$012B7\r");
    // sum 0x24+0x30+0x31+0x4D = 0xD2
    QTest::newRow("checksum name") << QByteArray("$01M") << true << QByteArray("$01MD2\r");
    // The command text stops at its first NUL, so the blanks after it never reach the wire.
    QTest::newRow("text ends at NUL") << QByteArray("$01M\0   ", 8) << false << QByteArray("$01M\r");
}

void TestSerialLayer::velkFrameOnTheWire()
{
    QFETCH(QByteArray, command);
    QFETCH(bool, checksum);
    QFETCH(QByteArray, wire);
    TestEnvironment env;
    SimBench bench;
    bench.add(0x01, "QL17", 9600, checksum);
    QVERIFY(bench.open());
    // A checksum argument of 1 makes the library append two hex digits of the byte sum before the
    // carriage return, as in the rows above.
    QCOMPARE(askVelk(bench, command, checksum ? 1 : 0).result, ResultCode::Ok);
    QCOMPARE(bench.bus.sent().back(), wire);
}

void TestSerialLayer::replyFillsBufferFromItsStart_data()
{
    QTest::addColumn<bool>("checksum");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("plain") << false << QByteArray("!01QL17");
    // "!01QL17" sums to 0x187: checksum 87
    QTest::newRow("checksum kept") << true << QByteArray("!01QL1787");
}

void TestSerialLayer::replyFillsBufferFromItsStart()
{
    QFETCH(bool, checksum);
    QFETCH(QByteArray, answer);
    TestEnvironment env;
    SimBench bench;
    bench.add(0x01, "QL17", 9600, checksum);
    QVERIFY(bench.open());
    const VelkResult r = askVelk(bench, "$01M", checksum ? 1 : 0);
    QCOMPARE(r.result, ResultCode::Ok);
    // The buffer keeps its 80 bytes. The answer, checksum digits included, starts at byte 0 and is
    // followed by one NUL; every byte after that is still a blank.
    QCOMPARE(r.reply.size(), 80);
    QCOMPARE(r.reply.left(answer.size()), answer);
    QCOMPARE(r.reply.at(answer.size()), '\0');
    QCOMPARE(r.reply.mid(answer.size() + 1), QByteArray(80 - answer.size() - 1, ' '));
}

// An answer goes into the caller's buffer whole, with its NUL, or not at all: one that does not
// fit (checksum characters included) is the reply-check failure and leaves the buffer as it was,
// never a cut answer with result 0 (an all-channel reading of eight long readings is 81
// characters).
void TestSerialLayer::replyNeverOverrunsTheBuffer_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<bool>("checksum");
    QTest::addColumn<QString>("model");   // a "RAWV:" model answers its text after the colon
    QTest::addColumn<bool>("overlong");   // the module adds 200 characters to its answer
    QTest::addColumn<int>("result");
    // Worked sizes: seven is ">" plus seven 10-character readings, 71 characters. Adding
    // "+1234.56" gives 79, which fits 80 with its NUL; "+12345.67" gives 80, leaving no room for
    // the NUL; a full reading gives 81. With a checksum, two more characters count, so "+12345"
    // gives 77 + 2 = 79, which fits. A full reading plus a checksum needs 81 + 2 + 1 = 84 bytes.
    const QByteArray reading("+12345.678");
    const QByteArray seven = ">" + reading.repeated(7);
    const auto raw = [](const QByteArray &answer) { return QStringLiteral("RAWV:") + QString::fromLatin1(answer); };
    const int ok = ResultCode::Ok;
    const int cut = ResultCode::ReplyCheckError;
    // "!01QL17" is 7 characters, so 8 bytes hold it with its NUL, and 4, 1 or 0 bytes cannot.
    QTest::newRow("exact fit") << 8 << false << "QL17" << false << ok;
    QTest::newRow("short buffer") << 4 << false << "QL17" << false << cut;
    QTest::newRow("room for the NUL only") << 1 << false << "QL17" << false << cut;
    QTest::newRow("empty buffer") << 0 << false << "QL17" << false << cut;
    QTest::newRow("overlong answer") << 80 << false << "QL17" << true << cut;
    QTest::newRow("79 characters") << 80 << false << raw(seven + "+1234.56") << false << ok;
    QTest::newRow("80 characters, no room for the NUL") << 80 << false << raw(seven + "+12345.67") << false << cut;
    QTest::newRow("eight long readings, 81 characters") << 80 << false << raw(seven + reading) << false << cut;
    QTest::newRow("checksum, 79 characters") << 80 << true << raw(seven + "+12345") << false << ok;
    QTest::newRow("checksum, 80 characters") << 80 << true << raw(seven + "+12345.") << false << cut;
    QTest::newRow("checksum, eight long readings") << 80 << true << raw(seven + reading) << false << cut;
    QTest::newRow("eight long readings, room for all") << 82 << false << raw(seven + reading) << false << ok;
    QTest::newRow("checksum, eight long readings, room for all") << 84 << true << raw(seven + reading) << false << ok;
}

void TestSerialLayer::replyNeverOverrunsTheBuffer()
{
    QFETCH(int, capacity);
    QFETCH(bool, checksum);
    QFETCH(QString, model);
    QFETCH(bool, overlong);
    QFETCH(int, result);
    installRawModules();
    TestEnvironment env;
    SimBench bench;
    bench.add(0x01, model, 9600, checksum).fault = overlong ? sim::Fault::Overlong : sim::Fault::None;
    QVERIFY(bench.open());
    const QByteArray blank(capacity, ' ');
    const VelkResult r = askVelk(bench, "$01M", checksum ? 1 : 0, blank);
    QCOMPARE(int(r.result), result);
    // On failure the buffer must be byte-for-byte the blank one passed in, so no partial answer is
    // left behind.
    if (result != ResultCode::Ok) {
        QCOMPARE(r.reply, blank);
        return;
    }
    // Rebuilds the expected answer: the text after "RAWV:" for raw models, else "!01" plus the
    // model name, then the checksum if asked.
    QByteArray answer = model.startsWith(QLatin1String("RAWV:")) ? model.mid(5).toLatin1() : "!01" + model.toLatin1();
    if (checksum)
        answer += sim::velkChecksum(answer);
    // leftJustified pads the answer and its NUL back to capacity with blanks, so the whole buffer
    // is compared.
    QCOMPARE(r.reply, (answer + '\0').leftJustified(capacity, ' '));
}

void TestSerialLayer::velkChecksumMismatchIsAnError()
{
    TestEnvironment env;
    SimBench bench;
    // A reply whose checksum does not match gives ChecksumError and leaves the buffer all blanks.
    bench.add(0x01, "QL17", 9600, true).fault = sim::Fault::BadChecksum;
    QVERIFY(bench.open());
    const VelkResult r = askVelk(bench, "$01M", 1);
    QCOMPARE(r.result, ResultCode::ChecksumError);
    QCOMPARE(r.reply, QByteArray(80, ' '));
}

void TestSerialLayer::refusalComesBackAsAnswer()
{
    TestEnvironment env;
    SimBench bench;
    // A refusal is still an answer: the result is Ok and "?01" lands in the buffer like any other
    // reply.
    bench.add(0x01, "QL17").fault = sim::Fault::Refuse;
    QVERIFY(bench.open());
    const VelkResult r = askVelk(bench, "$01M");
    QCOMPARE(r.result, ResultCode::Ok);
    QCOMPARE(r.reply.left(4), QByteArray("?01\0", 4));
}

void TestSerialLayer::unansweredExchangeCostsExactlyTheTimeOut_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("checksum");
    QTest::newRow("silent module") << int(sim::Fault::Silence) << QByteArray("$01M") << false;
    QTest::newRow("nobody at the address") << int(sim::Fault::None) << QByteArray("$02M") << false;
    QTest::newRow("truncated reply") << int(sim::Fault::Truncate) << QByteArray("$01M") << false;
    QTest::newRow("delayed reply") << int(sim::Fault::Delay) << QByteArray("$01M") << false;
    // The module at 0x03 expects checksums and the one at 0x01 does not, so asking either the
    // other way gets no reply.
    QTest::newRow("checksum module asked plainly") << int(sim::Fault::None) << QByteArray("$03M") << false;
    QTest::newRow("plain module asked with checksum") << int(sim::Fault::None) << QByteArray("$01M") << true;
    QTest::newRow("garbled command") << int(sim::Fault::None) << QByteArray("01M") << false;
}

void TestSerialLayer::unansweredExchangeCostsExactlyTheTimeOut()
{
    QFETCH(int, fault);
    QFETCH(QByteArray, command);
    QFETCH(bool, checksum);
    TestEnvironment env;
    SimBench bench;
    bench.add(0x01, "QL17").fault = static_cast<sim::Fault>(fault);
    bench.add(0x03, "QL60", 9600, true);
    QVERIFY(bench.open());
    // Starting the clock at 1000 makes the wait measurable as an exact difference: 1000 + 400 =
    // 1400.
    env.clock.now = 1000;
    const VelkResult r = askVelk(bench, command, checksum ? 1 : 0);
    QCOMPARE(r.result, ResultCode::TimeOut);
    QCOMPARE(env.clock.now, 1000 + kTimeout);
    QCOMPARE(r.reply, QByteArray(80, ' '));
}

void TestSerialLayer::answeredExchangeDoesNotWaitOutTheTimeOut()
{
    TestEnvironment env;
    SimBench bench;
    bench.add(0x01, "QL17", 9600, false, true, true);
    QVERIFY(bench.open());
    QCOMPARE(askVelk(bench, "$01M").result, ResultCode::Ok);
    QCOMPARE(askModbus(bench, bytesOf({0x01, 0x46, 0x00}), 7).result, ResultCode::Ok);
    // Neither exchange advanced the fake clock, so both replies were taken without any wait.
    QCOMPARE(env.clock.now, 0);
}

void TestSerialLayer::staleReplyIsDiscardedBeforeTheNextRequest()
{
    TestEnvironment env;
    SimBench bench;
    sim::Module &m = bench.add(0x01, "QL17");
    m.fault = sim::Fault::Delay;
    // faultCount 1 delays only the first reply, so the second request is answered at once.
    m.faultCount = 1;
    QVERIFY(bench.open());
    QCOMPARE(askVelk(bench, "$01M").result, ResultCode::TimeOut);
    SleepMs(sim::kDelayedReplyMs);   // the late "!01QL17" is now waiting in the input
    // Renaming the module tells the stale "!01QL17" from the fresh reply; seeing QL60 shows that
    // input pending before the request was discarded.
    m.model = QStringLiteral("QL60");
    const VelkResult r = askVelk(bench, "$01M");
    QCOMPARE(r.result, ResultCode::Ok);
    QCOMPARE(r.reply.left(8), QByteArray("!01QL60\0", 8));
}

void TestSerialLayer::modbusFrameOnTheWire()
{
    TestEnvironment env;
    SimBench bench;
    bench.add(0x01, "QL17", 9600, false, false, true);
    QVERIFY(bench.open());
    // Only the wire bytes are checked here: the library appends the two Modbus RTU CRC bytes to
    // the request as given.
    askModbus(bench, bytesOf({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}), 5);
    QCOMPARE(bench.bus.sent().back(), bytesOf({0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
    askModbus(bench, bytesOf({0x01, 0x03, 0x00, 0x00, 0x00, 0x0A}), 23);
    QCOMPARE(bench.bus.sent().back(), bytesOf({0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}));
}

void TestSerialLayer::modbusNameReply()
{
    TestEnvironment env;
    SimBench bench;
    bench.add(0x02, "QL73F", 9600, false, true, true);
    QVERIFY(bench.open());
    // The reply array grows to the expected length; a longer one keeps its tail.
    const ModbusResult grown = askModbus(bench, bytesOf({0x02, 0x46, 0x00}), 7);
    QCOMPARE(grown.result, ResultCode::Ok);
    QCOMPARE(grown.reply, bytesOf({0x02, 0x46, 0x00, 0x11, 0x00, 0x73, 0x16}));
    // Only the first 7 of the 10 bytes are overwritten; the last three 'x' stay.
    const ModbusResult kept = askModbus(bench, bytesOf({0x02, 0x46, 0x00}), 7, QByteArray(10, 'x'));
    QCOMPARE(kept.reply, bytesOf({0x02, 0x46, 0x00, 0x11, 0x00, 0x73, 0x16}) + "xxx");
}

void TestSerialLayer::modbusExceptionComesBackWithZero()
{
    TestEnvironment env;
    SimBench bench;
    bench.add(0x01, "QL17", 9600, false, false, true);
    QVERIFY(bench.open());
    // An exception reply has the function code with its high bit set and is shorter than the 5
    // expected bytes. It still returns Ok at once; the unfilled bytes keep their 0x7F.
    const ModbusResult r = askModbus(bench, bytesOf({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}), 5, QByteArray(5, '\x7F'));
    QCOMPARE(r.result, ResultCode::Ok);
    QCOMPARE(r.reply, bytesOf({0x01, 0x83, 0x01, 0x7F, 0x7F}));
    QCOMPARE(env.clock.now, 0);
}

void TestSerialLayer::faultyModbusReplies_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("cost");
    // Checksum and overlong failures are judged as soon as the reply arrives, costing no time.
    // Truncated, silent and delayed replies wait out the full time-out. In every row the buffer is
    // left untouched.
    QTest::newRow("bad CRC") << int(sim::Fault::BadChecksum) << int(ResultCode::ChecksumError) << 0;
    QTest::newRow("overlong") << int(sim::Fault::Overlong) << int(ResultCode::ChecksumError) << 0;
    QTest::newRow("truncated") << int(sim::Fault::Truncate) << int(ResultCode::TimeOut) << int(kTimeout);
    QTest::newRow("silence") << int(sim::Fault::Silence) << int(ResultCode::TimeOut) << int(kTimeout);
    QTest::newRow("delayed") << int(sim::Fault::Delay) << int(ResultCode::TimeOut) << int(kTimeout);
}

void TestSerialLayer::faultyModbusReplies()
{
    QFETCH(int, fault);
    QFETCH(int, result);
    QFETCH(int, cost);
    TestEnvironment env;
    SimBench bench;
    bench.add(0x01, "QL17", 9600, false, false, true).fault = static_cast<sim::Fault>(fault);
    QVERIFY(bench.open());
    const QByteArray before(7, 'x');
    const ModbusResult r = askModbus(bench, bytesOf({0x01, 0x46, 0x00}), 7, before);
    QCOMPARE(int(r.result), result);
    QCOMPARE(r.reply, before);
    QCOMPARE(env.clock.now, cost);
}

void TestSerialLayer::baudRateDecidesWhoAnswers()
{
    TestEnvironment env;
    SimBench bench;
    bench.add(0x01, "QL17", 19200, false, true, true);
    // The module runs at 19200 and the port at 9600, so neither protocol gets an answer until the
    // rate is changed.
    QVERIFY(bench.open(9600));
    QCOMPARE(askVelk(bench, "$01M").result, ResultCode::TimeOut);
    QCOMPARE(askModbus(bench, bytesOf({0x01, 0x46, 0x00}), 7).result, ResultCode::TimeOut);
    QCOMPARE(Change_Baudrate(static_cast<int16_t>(bench.port), 19200), ResultCode::Ok);
    QCOMPARE(askVelk(bench, "$01M").result, ResultCode::Ok);
    QCOMPARE(askModbus(bench, bytesOf({0x01, 0x46, 0x00}), 7).result, ResultCode::Ok);
    // The search opens without a rate and sets one before its first exchange.
    QVERIFY(bench.open(0));
    QCOMPARE(Change_Baudrate(static_cast<int16_t>(bench.port), 19200), ResultCode::Ok);
    QCOMPARE(askVelk(bench, "$01M").result, ResultCode::Ok);
}

void TestSerialLayer::portErrors()
{
    TestEnvironment env;
    SimBench bench(3);
    bench.add(0x01, "QL17");
    QByteArray reply(80, ' ');
    int32_t waited = 0;
    // Port 3 is not opened yet, so each call reports PortNotOpen before doing anything else.
    QCOMPARE(Send_Receive_Cmd(3, "$01M", reply, kTimeout, 0, waited), ResultCode::PortNotOpen);
    QCOMPARE(Send_Receive_Binary(3, bytesOf({0x01, 0x46, 0x00}), 3, reply, 7, kTimeout), ResultCode::PortNotOpen);
    QCOMPARE(Change_Baudrate(3, 9600), ResultCode::PortNotOpen);
    // Open_Com refuses port 4, which has no device, port 0, the rate 12345 and 7 data bits. Only
    // then does the valid open succeed.
    QCOMPARE(Open_Com(4, 9600, 8, 0, 0), ResultCode::ComPortError);   // no device behind COM 4
    QCOMPARE(Open_Com(0, 9600, 8, 0, 0), ResultCode::ComPortError);
    QCOMPARE(Open_Com(3, 12345, 8, 0, 0), ResultCode::BaudRateError);
    QCOMPARE(Open_Com(3, 9600, 7, 0, 0), ResultCode::DataBitError);
    QCOMPARE(Open_Com(3, 9600, 8, 0, 0), ResultCode::Ok);
    QCOMPARE(Change_Baudrate(3, -9600), ResultCode::BaudRateError);
    // An empty command and a length of 9 for a 3-byte request are both CmdError, and neither
    // touches the buffer.
    QCOMPARE(Send_Receive_Cmd(3, "", reply, kTimeout, 0, waited), ResultCode::CmdError);
    QCOMPARE(Send_Receive_Binary(3, bytesOf({0x01, 0x46, 0x00}), 9, reply, 7, kTimeout), ResultCode::CmdError);
    QCOMPARE(reply, QByteArray(80, ' '));
    QCOMPARE(Close_Com(3), ResultCode::Ok);
    // After Close_Com the port counts as not open again.
    QCOMPARE(Send_Receive_Cmd(3, "$01M", reply, kTimeout, 0, waited), ResultCode::PortNotOpen);
}

void TestSerialLayer::vanishedDeviceFailsWithoutHanging()
{
    TestEnvironment env;
    SimBench bench;
    bench.add(0x01, "QL17", 9600, false, true, true);
    QVERIFY(bench.open());
    // Once the device is gone, every call fails with an error other than TimeOut, without
    // advancing the clock. Reopening the port fails too.
    sim::unplugPort(bench.port);
    const VelkResult velk = askVelk(bench, "$01M");
    QVERIFY(velk.result != ResultCode::Ok && velk.result != ResultCode::TimeOut);
    QCOMPARE(velk.reply, QByteArray(80, ' '));
    const ModbusResult modbus = askModbus(bench, bytesOf({0x01, 0x46, 0x00}), 7);
    QVERIFY(modbus.result != ResultCode::Ok && modbus.result != ResultCode::TimeOut);
    QCOMPARE(Change_Baudrate(static_cast<int16_t>(bench.port), 19200), ResultCode::BaudRateError);
    QCOMPARE(env.clock.now, 0);
    QCOMPARE(Open_Com(static_cast<int16_t>(bench.port), 9600, 8, 0, 0), ResultCode::ComPortError);
}

void TestSerialLayer::severalPortsOpenAtOnce()
{
    TestEnvironment env;
    // Two benches on ports 1 and 2 run at different rates. Closing port 1 leaves port 2 answering.
    SimBench first(1);
    SimBench second(2);
    first.add(0x01, "QL17");
    second.add(0x01, "QL60", 19200);
    QVERIFY(first.open(9600));
    QVERIFY(second.open(19200));
    QCOMPARE(askVelk(first, "$01M").reply.left(8), QByteArray("!01QL17\0", 8));
    QCOMPARE(askVelk(second, "$01M").reply.left(8), QByteArray("!01QL60\0", 8));
    QCOMPARE(Close_Com(1), ResultCode::Ok);
    QCOMPARE(askVelk(second, "$01M").result, ResultCode::Ok);
}

QTEST_GUILESS_MAIN(TestSerialLayer)
#include "test_serial_layer.moc"
