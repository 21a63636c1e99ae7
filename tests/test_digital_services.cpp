// Digital I/O services against simulated DI/DO modules: word reads and writes of 4, 8, 16 and 32
// channels by Modbus RTU and through the module-API library (plain, _PVK and slot forms), DI
// counters and latches, power-on and safe values, and the universal DI/DO module's directions,
// with refusals, time-outs and Modbus exceptions, and the bytes each routine puts on the wire.
#include "core/digital_services.h"
#include "core/globals.h"
#include "sim/sim_digital.h"
#include "support/module_fixture.h"

#include <QTest>

#include <array>

namespace {

// Module address passed to every routine; it appears as "01" after the lead character of each
// library command and as the first byte 0x01 of each Modbus request.
const QString kAddress = QStringLiteral("01");
// Slot passed to the routines; slot-form models put it in the command as "S3" (for example
// "@01S3\r"), while bus-form models leave it out.
constexpr int16_t kSlot = 3;
// Sentinel preloaded into a value output. A row that expects kUntouched checks that the routine
// left the output alone on that path, and a row that expects 0 checks that it was cleared.
constexpr qlonglong kUntouched = 0x7777;
// Sentinel for counter, direction and status outputs. It is negative so that no count or word
// parsed from a reply can match it, and it still fits the int16_t status.
constexpr int32_t kUntouchedCount = -7;

// Gives the no-fault enum as an int so it can sit in the int "fault" column. Tests compare against
// it to decide whether module state can be checked after the call.
int noFault()
{
    return int(sim::Fault::None);
}

// Puts `pattern` where the routine under test reads it.
void prepare(sim::Module &m, const QString &routine, uint32_t pattern)
{
    // Taken once so the DO branch can write the output register directly.
    sim::DigitalState &s = sim::digitalState(m);
    // A plain DI read takes the input lines as they are.
    if (routine == QLatin1String("DI")) {
        sim::setDigitalInputs(m, pattern);
    } else if (routine == QLatin1String("DO")) {
        // The DO read-back reads the output register, so the pattern goes there and the inputs
        // stay untouched.
        s.outputs = pattern;
    } else if (routine == QLatin1String("latch high")) {
        // Raising the inputs to the pattern is what the high latch must report; the "latch high"
        // rows expect the pattern back unchanged, for example 0xA5 → 0xA5.
        sim::setDigitalInputs(m, pattern);
    } else {
        // The low-latch case drives every input high first and then to ~pattern, so exactly the
        // pattern's bits fall. For example, 0x5A gives inputs 0xFFFFFFFF and then 0xFFFFFFA5, and
        // the low latch holds 0x5A.
        sim::setDigitalInputs(m, 0xFFFFFFFF);
        sim::setDigitalInputs(m, ~pattern);
    }
}

} // namespace

// Data-driven QTest class. Each name_data slot builds rows, and the matching slot QFETCHes the
// same column names and types. Every test builds a ModuleFixture, which records the frames sent
// (frames, lastFrame) and the message boxes shown (boxes), and which can inject a sim::Fault into
// the simulated module's replies.
class TestDigitalServices : public QObject {
    Q_OBJECT

private slots:
    // ---- Word reads ---------------------------------------------------------------------------
    void readWords_data()
    {
        // Column order must match the order of values streamed into each newRow below, and QFETCH
        // names must match these strings.
        QTest::addColumn<QString>("routine");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("fault");
        QTest::addColumn<qlonglong>("pattern");
        QTest::addColumn<int>("result");
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<QByteArray>("wire");

        // Expected Modbus requests for function 0x02 from start 0x0000, with quantities 4, 8, 16
        // and 32 inputs.
        const QByteArray di4 = modbusFrame({0x01, 0x02, 0x00, 0x00, 0x00, 0x04});
        const QByteArray di8 = modbusFrame({0x01, 0x02, 0x00, 0x00, 0x00, 0x08});
        const QByteArray di16 = modbusFrame({0x01, 0x02, 0x00, 0x00, 0x00, 0x10});
        const QByteArray di32 = modbusFrame({0x01, 0x02, 0x00, 0x00, 0x00, 0x20});
        // Protocol 1 is Modbus and 0 is the library throughout; here 4 inputs with pattern 5 read
        // back as 5.
        QTest::newRow("DI Modbus 4 bits") << "DI" << 1 << "QL03" << 4 << noFault() << 0x5LL << 0 << 5LL << di4;
        // The library read sends the same "@01\r" whatever the channel count.
        QTest::newRow("DI library 8 bits") << "DI" << 0 << "QL81" << 8 << noFault() << 0xA5LL << 0 << 0xA5LL
                                           << QByteArray("@01\r");
        // QL words are returned unsigned: 0x8001 becomes 32769, not negative.
        QTest::newRow("DI library 16 bits, QL unsigned")
            << "DI" << 0 << "QL94" << 16 << noFault() << 0x8001LL << 0 << 32769LL << QByteArray("@01\r");
        QTest::newRow("DI Modbus 16 bits") << "DI" << 1 << "QL94" << 16 << noFault() << 0x8001LL << 0 << 32769LL << di16;
        // PV words over 32 channels are sign-extended from 32 bits: 0x80000001 becomes
        // -2147483647.
        QTest::newRow("DI library 32 bits, PV signed")
            << "DI" << 0 << "PV089" << 32 << noFault() << 0x80000001LL << 0 << -2147483647LL << QByteArray("@01\r");
        // PW is a slot form: the command carries S3 from kSlot and decodes like PV.
        QTest::newRow("DI library 32 bits, PW slot form")
            << "DI" << 0 << "PW89" << 32 << noFault() << 0x80000001LL << 0 << -2147483647LL << QByteArray("@01S3\r");
        // DX is treated like QL (unsigned 0xFFFF → 65535), and the next row treats FX like PW
        // (slot form).
        QTest::newRow("DI library 16 bits, DX as QL")
            << "DI" << 0 << "DX98" << 16 << noFault() << 0xFFFFLL << 0 << 65535LL << QByteArray("@01\r");
        QTest::newRow("DI library 32 bits, FX as PW")
            << "DI" << 0 << "FX89" << 32 << noFault() << 0x1LL << 0 << 1LL << QByteArray("@01S3\r");
        // The same 0x80000001 that the library reads as -2147483647 for PV comes back unsigned
        // over Modbus: 2147483649.
        QTest::newRow("DI Modbus 32 bits unsigned")
            << "DI" << 1 << "PV089" << 32 << noFault() << 0x80000001LL << 0 << 2147483649LL << di32;
        // More channels than the module has: exception 3; the value is cleared, never parsed.
        QTest::newRow("DI Modbus exception") << "DI" << 1 << "QL03" << 8 << noFault() << 0xFLL << ModbusExceptionResult(3)
                                             << 0LL << di8;
        // An injected refusal turns into Modbus exception 1, and the Modbus path clears the value
        // to 0.
        QTest::newRow("DI Modbus refusal") << "DI" << 1 << "QL03" << 4 << int(sim::Fault::Refuse) << 0xFLL
                                           << ModbusExceptionResult(1) << 0LL
                                           << di4;
        // No reply gives result 15; the Modbus path again clears the value to 0.
        QTest::newRow("DI Modbus time-out") << "DI" << 1 << "QL03" << 4 << int(sim::Fault::Silence) << 0xFLL << 15
                                            << 0LL << di4;
        // Library failures give 12 for a refusal and 15 for a time-out, and, unlike Modbus, they
        // leave the value untouched.
        QTest::newRow("DI library refusal") << "DI" << 0 << "QL03" << 4 << int(sim::Fault::Refuse) << 0xFLL << 12
                                            << kUntouched << QByteArray("@01\r");
        QTest::newRow("DI library time-out") << "DI" << 0 << "QL03" << 4 << int(sim::Fault::Silence) << 0xFLL << 15
                                             << kUntouched << QByteArray("@01\r");

        // The DO read-back uses function 0x01 (coils) from address 0 for 12 coils; 0x0F34 reads as
        // 3892.
        QTest::newRow("DO Modbus 12 bits") << "DO" << 1 << "PW25" << 12 << noFault() << 0x0F34LL << 0 << 3892LL
                                           << modbusFrame({0x01, 0x01, 0x00, 0x00, 0x00, 0x0C});
        // DO read-back follows the same sign rules as DI: QL unsigned (0xFFFF → 65535), PV signed
        // (0xFFFFFFFF → -1).
        QTest::newRow("DO library QL word unsigned")
            << "DO" << 0 << "QL76" << 16 << noFault() << 0xFFFFLL << 0 << 65535LL << QByteArray("@01\r");
        QTest::newRow("DO library PV word signed")
            << "DO" << 0 << "PV097" << 32 << noFault() << 0xFFFFFFFFLL << 0 << -1LL << QByteArray("@01\r");
        // The refusal on the coil read gives exception 1 and a cleared value.
        QTest::newRow("DO Modbus exception") << "DO" << 1 << "QL76" << 16 << int(sim::Fault::Refuse) << 0x1LL
                                             << ModbusExceptionResult(1)
                                             << 0LL << modbusFrame({0x01, 0x01, 0x00, 0x00, 0x00, 0x10});

        // The high latch is read as coils from 0x0040 and the low latch from 0x0060, both with
        // function 0x01.
        QTest::newRow("latch high Modbus") << "latch high" << 1 << "QL94" << 12 << noFault() << 0xA5LL << 0 << 0xA5LL
                                           << modbusFrame({0x01, 0x01, 0x00, 0x40, 0x00, 0x0C});
        QTest::newRow("latch low Modbus") << "latch low" << 1 << "QL94" << 12 << noFault() << 0x5ALL << 0 << 0x5ALL
                                          << modbusFrame({0x01, 0x01, 0x00, 0x60, 0x00, 0x0C});
        // The library latch commands are "$01L1" for high and "$01L0" for low. Here QL is signed,
        // unlike the plain DI word: 0x8000 → -32768.
        QTest::newRow("latch high library QL signed")
            << "latch high" << 0 << "QL94" << 16 << noFault() << 0x8000LL << 0 << -32768LL << QByteArray("$01L1\r");
        // The slot form puts S3 before L0; 0x80000000 gives the smallest int32.
        QTest::newRow("latch low library PW slot form")
            << "latch low" << 0 << "PW89" << 32 << noFault() << 0x80000000LL << 0 << -2147483648LL
            << QByteArray("$01S3L0\r");
        // PV latch read without a slot: "$01L0\r", and 0x11 comes back as is.
        QTest::newRow("latch low library PV") << "latch low" << 0 << "PV089" << 32 << noFault() << 0x11LL << 0
                                              << 0x11LL << QByteArray("$01L0\r");
        // The function byte is checked before the data are taken.
        QTest::newRow("latch Modbus exception") << "latch high" << 1 << "QL94" << 16 << int(sim::Fault::Refuse)
                                                << 0x3LL << ModbusExceptionResult(1) << 0LL
                                                << modbusFrame({0x01, 0x01, 0x00, 0x40, 0x00, 0x10});
        // A refused library latch read gives 12 and does not touch the value.
        QTest::newRow("latch library refusal") << "latch low" << 0 << "QL94" << 16 << int(sim::Fault::Refuse)
                                               << 0x3LL << 12 << kUntouched << QByteArray("$01L0\r");
    }
    // Runs one routine per row, picked by the "routine" text. The latch read gets 1 for high and 0
    // for low.
    void readWords()
    {
        QFETCH(QString, routine);
        QFETCH(int, protocol);
        QFETCH(QString, model);
        QFETCH(int, channels);
        QFETCH(int, fault);
        QFETCH(qlonglong, pattern);
        QFETCH(int, result);
        QFETCH(qlonglong, value);
        QFETCH(QByteArray, wire);
        // Each row gets a fresh simulated module of the row's model.
        ModuleFixture f(model, true, true);
        // Module state is prepared first, then the fault is armed for the call that follows.
        prepare(f.module, routine, static_cast<uint32_t>(pattern));
        f.setFault(static_cast<sim::Fault>(fault));

        // Both outputs start as sentinels, so any path that never writes them shows up in the
        // comparisons.
        int64_t out = kUntouched;
        int16_t r = 99;
        const auto p = static_cast<uint8_t>(protocol);
        const auto c = static_cast<int16_t>(channels);
        if (routine == QLatin1String("DI"))
            ReadDI(p, model, kAddress, 0, c, kSlot, out, r);
        else if (routine == QLatin1String("DO"))
            ReadDOReadBack(p, model, kAddress, 0, c, kSlot, out, r);
        else
            ReadDILatch(p, model, kAddress, 0, c, kSlot, routine == QLatin1String("latch high") ? 1 : 0, out, r);

        // Result, value and the exact request are compared; exactly one frame means no retry on
        // failure.
        QCOMPARE(r, int16_t(result));
        QCOMPARE(out, int64_t(value));
        QCOMPARE(f.lastFrame(), wire);
        QCOMPARE(f.frames().size(), size_t(1));
        // Word reads show no message box, even when they fail.
        QVERIFY(f.boxes().isEmpty());
    }

    // A model outside the families gets no call and no command, and is not reported as read.
    void readWordsOtherFamily()
    {
        // Built without the two extra flags the other tests pass.
        ModuleFixture f(QStringLiteral("HVM58"));
        int64_t out = kUntouched;
        int16_t r = 0;
        ReadDI(0, QStringLiteral("HVM58"), kAddress, 0, 8, 0, out, r);
        // 17 is the result for a model outside every known family.
        QCOMPARE(r, int16_t(17));
        QCOMPARE(qlonglong(out), kUntouched);
        QVERIFY(f.frames().empty());
    }

    // ---- Output word write --------------------------------------------------------------------
    void writeDO_data()
    {
        // Columns for the DO write rows; "outputs" is the module's output register expected after
        // the write.
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("channels");
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<qlonglong>("outputs");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("boxTitle");   // empty: no box

        // Modbus write of multiple coils (0x0F) from 0 for 8 coils, byte count 1, data 0x05; the
        // module's outputs become 5.
        QTest::newRow("Modbus 8 channels") << 1 << "QL81" << 8 << 5LL << noFault() << 0 << 5LL
                                           << modbusFrame({0x01, 0x0F, 0x00, 0x00, 0x00, 0x08, 0x01, 0x05}) << "";
        // -1 is cut to the channel count: for 16 coils it is sent as two 0xFF bytes and stored as
        // 0xFFFF.
        QTest::newRow("Modbus 16 channels -1")
            << 1 << "QL76" << 16 << -1LL << noFault() << 0 << 0xFFFFLL
            << modbusFrame({0x01, 0x0F, 0x00, 0x00, 0x00, 0x10, 0x02, 0xFF, 0xFF}) << "";
        // 32 coils need byte count 4 and four 0xFF bytes; the outputs become 0xFFFFFFFF.
        QTest::newRow("Modbus 32 channels -1")
            << 1 << "PV097" << 32 << -1LL << noFault() << 0 << 0xFFFFFFFFLL
            << modbusFrame({0x01, 0x0F, 0x00, 0x00, 0x00, 0x20, 0x04, 0xFF, 0xFF, 0xFF, 0xFF}) << "";
        // Four coils still take one whole data byte, 0x09.
        QTest::newRow("Modbus 4 channels") << 1 << "QL03" << 4 << 0x9LL << noFault() << 0 << 0x9LL
                                           << modbusFrame({0x01, 0x0F, 0x00, 0x00, 0x00, 0x04, 0x01, 0x09}) << "";
        // The library form sends "@01" plus eight hex digits, masked to the channels: -1 on 16
        // channels → "0000FFFF".
        QTest::newRow("library QL word") << 0 << "QL76" << 16 << -1LL << noFault() << 0 << 0xFFFFLL
                                         << QByteArray("@010000FFFF\r") << "";
        // On 32 channels -1 goes out as all eight digits F.
        QTest::newRow("library PV word") << 0 << "PV097" << 32 << -1LL << noFault() << 0 << 0xFFFFFFFFLL
                                         << QByteArray("@01FFFFFFFF\r") << "";
        // The slot form inserts S3 before the eight digits: 0x12345678 → "@01S312345678".
        QTest::newRow("library PW slot form") << 0 << "PW97" << 32 << 0x12345678LL << noFault() << 0 << 0x12345678LL
                                              << QByteArray("@01S312345678\r") << "";
        // A module without outputs refuses the write.
        QTest::newRow("library refusal") << 0 << "QL94" << 16 << 5LL << noFault() << 12 << 0LL
                                         << QByteArray("@0100000005\r") << "Set Digital Output failed! QL94";
        // A library time-out gives 15 and one box with the same title as a refusal.
        QTest::newRow("library time-out") << 0 << "QL76" << 16 << 5LL << int(sim::Fault::Silence) << 15 << 0LL
                                          << QByteArray("@0100000005\r") << "Set Digital Output failed! QL76";
        // A Modbus exception also shows a box; value 5 over 16 coils is sent low byte first as
        // 0x05 0x00.
        QTest::newRow("Modbus exception") << 1 << "QL94" << 16 << 5LL << noFault() << ModbusExceptionResult(1) << 0LL
                                          << modbusFrame({0x01, 0x0F, 0x00, 0x00, 0x00, 0x10, 0x02, 0x05, 0x00})
                                          << "Set Digital Output failed! QL94";
        // The Modbus time-out title reads "Set module DO Output failed!", unlike the exception's
        // "Set Digital Output failed!".
        QTest::newRow("Modbus time-out") << 1 << "QL76" << 16 << 5LL << int(sim::Fault::Silence) << 15 << 0LL
                                         << modbusFrame({0x01, 0x0F, 0x00, 0x00, 0x00, 0x10, 0x02, 0x05, 0x00})
                                         << "Set module DO Output failed! QL76";
        // Other family: no frame at all (empty QByteArray), result 17, and a box.
        QTest::newRow("other family") << 0 << "HVM58" << 8 << 5LL << noFault() << 17 << 0LL << QByteArray()
                                      << "Set Digital Output failed! HVM58";
    }
    // Checks the result, the request and, without a fault, the output register; it then checks
    // either no box or exactly one.
    void writeDO()
    {
        QFETCH(int, protocol);
        QFETCH(QString, model);
        QFETCH(int, channels);
        QFETCH(qlonglong, value);
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(qlonglong, outputs);
        QFETCH(QByteArray, wire);
        QFETCH(QString, boxTitle);
        ModuleFixture f(model, true, true);
        f.setFault(static_cast<sim::Fault>(fault));

        int16_t r = 99;
        // The value goes in as a 64-bit qlonglong; the rows show it is masked to the channel
        // count.
        WriteDO(static_cast<uint8_t>(protocol), model, kAddress, 0, static_cast<int16_t>(channels), kSlot, value, r);

        QCOMPARE(r, int16_t(result));
        QCOMPARE(f.lastFrame(), wire);
        if (fault == noFault())   // a fault hits the reply, not what the module did
            QCOMPARE(qlonglong(sim::digitalState(f.module).outputs), outputs);
        // An empty title in the row means the call must show no box.
        if (boxTitle.isEmpty()) {
            QVERIFY(f.boxes().isEmpty());
            return;
        }
        // On failure there is exactly one box, and its prompt is ErrorPrompt of the same result
        // code.
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, boxTitle);
        QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(result));
    }

    // ---- DI counters --------------------------------------------------------------------------
    void readDICounters_data()
    {
        // faultCount limits how many replies the fault hits; the rows pass 1 or -1.
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("faultCount");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<QByteArray>>("wire");

        // Expected counts for channels 0–3: the test presets 3, 65535 and 0x1234, and channel 3 is
        // not set and reads 0.
        const QList<int> all = {3, 65535, 0x1234, 0};
        // The library reads one channel per command: "#01" followed by the channel as two digits.
        const QList<QByteArray> plain = {"#0100\r", "#0101\r", "#0102\r", "#0103\r"};
        // Modbus reads all counters with one function 0x04 request from 0 for 4 registers.
        QTest::newRow("Modbus") << 1 << "QL03" << 4 << noFault() << -1 << 0 << all
                                << QList<QByteArray>{modbusFrame({0x01, 0x04, 0x00, 0x00, 0x00, 0x04})};
        QTest::newRow("library QL, one call a channel") << 0 << "QL03" << 4 << noFault() << -1 << 0 << all << plain;
        // Slot form: "#01S3" before each channel number.
        QTest::newRow("library PW slot form")
            << 0 << "PW06" << 4 << noFault() << -1 << 0 << all
            << QList<QByteArray>{"#01S300\r", "#01S301\r", "#01S302\r", "#01S303\r"};
        // Channel 0 times out: its entry stays, the others are read, the failure is not lost.
        QTest::newRow("library first channel times out")
            << 0 << "QL03" << 4 << int(sim::Fault::Silence) << 1 << 15 << QList<int>{kUntouchedCount, 65535, 0x1234, 0}
            << plain;
        // Channels 4 and 5 do not exist: refused, and neither takes channel 3's count.
        QTest::newRow("library refusal after a good channel")
            << 0 << "QL03" << 6 << noFault() << -1 << 12
            << QList<int>{3, 65535, 0x1234, 0, kUntouchedCount, kUntouchedCount}
            << QList<QByteArray>{"#0100\r", "#0101\r", "#0102\r", "#0103\r", "#0104\r", "#0105\r"};
        // A Modbus exception for 6 channels writes no entry at all; every one stays
        // kUntouchedCount.
        QTest::newRow("Modbus exception") << 1 << "QL03" << 6 << noFault() << -1 << ModbusExceptionResult(3)
                                          << QList<int>(6, kUntouchedCount)
                                          << QList<QByteArray>{modbusFrame({0x01, 0x04, 0x00, 0x00, 0x00, 0x06})};
        // A Modbus time-out gives 15 and writes no entry.
        QTest::newRow("Modbus time-out") << 1 << "QL03" << 4 << int(sim::Fault::Silence) << -1 << 15
                                         << QList<int>(4, kUntouchedCount)
                                         << QList<QByteArray>{modbusFrame({0x01, 0x04, 0x00, 0x00, 0x00, 0x04})};
    }
    // Presets three counters, arms the fault with its count, and compares each entry and every
    // frame in order.
    void readDICounters()
    {
        QFETCH(int, protocol);
        QFETCH(QString, model);
        QFETCH(int, channels);
        QFETCH(int, fault);
        QFETCH(int, faultCount);
        QFETCH(int, result);
        QFETCH(QList<int>, counts);
        QFETCH(QList<QByteArray>, wire);
        ModuleFixture f(model, true, true);
        sim::DigitalState &s = sim::digitalState(f.module);
        s.counters[0] = 3;
        s.counters[1] = 65535;
        s.counters[2] = 0x1234;
        f.setFault(static_cast<sim::Fault>(fault), faultCount);

        // Eight entries cover the six channels the largest row asks for; the fill marks entries
        // the routine never writes.
        std::array<int32_t, 8> out;
        out.fill(kUntouchedCount);
        int16_t r = 99;
        ReadDICounters(static_cast<uint8_t>(protocol), model, kAddress, 0, static_cast<int16_t>(channels), kSlot, out,
                       r);

        QCOMPARE(r, int16_t(result));
        // Only as many entries as the row lists are compared.
        for (int i = 0; i < counts.size(); ++i)
            QCOMPARE(out[static_cast<size_t>(i)], counts[i]);
        // frames() is copied into a QList so the whole sequence of requests can be compared at
        // once.
        QCOMPARE(QList<QByteArray>(f.frames().begin(), f.frames().end()), wire);
        QVERIFY(f.boxes().isEmpty());
    }

    // Counters are written only into the entries the caller's array has.
    void readDICountersNeverPastTheArray()
    {
        ModuleFixture f(QStringLiteral("QL94"), true, true);
        // Three entries while both calls below ask for 16 channels. The routine must stop at out's
        // size, and result 0 shows that a short array is not itself a failure.
        std::array<int32_t, 3> out{};
        int16_t r = 99;
        ReadDICounters(1, QStringLiteral("QL94"), kAddress, 0, 16, 0, out, r);
        QCOMPARE(r, int16_t(0));
        ReadDICounters(0, QStringLiteral("QL94"), kAddress, 0, 16, 0, out, r);
        QCOMPARE(r, int16_t(0));
    }

    void clearDICounter_data()
    {
        // Columns for clearing one DI counter; each row gives the expected box title and prompt.
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prompt");

        // Modbus clear is a single-coil write (0x05) at 0x0200 plus the channel, with 0xFF00:
        // channel 3 → 0x0203. Success still shows a "Setting QL03" box.
        QTest::newRow("Modbus") << 1 << 3 << noFault() << 0 << modbusFrame({0x01, 0x05, 0x02, 0x03, 0xFF, 0x00})
                                << "Setting QL03" << "Clear DI Count Value OK at CH: 3 !";
        // Channel 7 goes to 0x0207; exception 2 is shown with the model in the title.
        QTest::newRow("Modbus exception") << 1 << 7 << noFault() << ModbusExceptionResult(2)
                                          << modbusFrame({0x01, 0x05, 0x02, 0x07, 0xFF, 0x00})
                                          << "Clear DI Count Value failed at CH: 7 ! QL03"
                                          << ErrorPrompt(ModbusExceptionResult(2));
        // The time-out prompt is "Error Code: 15".
        QTest::newRow("Modbus time-out") << 1 << 3 << int(sim::Fault::Silence) << 15
                                         << modbusFrame({0x01, 0x05, 0x02, 0x03, 0xFF, 0x00})
                                         << "Clear DI Count Value failed at CH: 3 ! QL03" << "Error Code: 15";
        // The library clear sends "$01C" with a two-digit channel, and also shows a success box.
        QTest::newRow("library") << 0 << 3 << noFault() << 0 << QByteArray("$01C03\r") << "Setting QL03"
                                 << "Clear module DI Counter Value at Ch: 3 OK!";
        // A refused library clear gives 12, and the title says "fail!" rather than "failed!".
        QTest::newRow("library refusal") << 0 << 7 << noFault() << 12 << QByteArray("$01C07\r")
                                         << "Clear module DI Counter Value at Ch: 7 fail! QL03" << "Error Code: 12";
    }
    // Every path shows exactly one box, on success as well as on failure.
    void clearDICounter()
    {
        QFETCH(int, protocol);
        QFETCH(int, channel);
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(QByteArray, wire);
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        ModuleFixture f(QStringLiteral("QL03"), true, true);
        // Counter 3 is set to 9 so that a successful clear shows as 0 and a refused one leaves 9.
        sim::digitalState(f.module).counters[3] = 9;
        f.setFault(static_cast<sim::Fault>(fault));

        int16_t r = 99;
        // The channel is the last argument before the result.
        ClearDICounter(static_cast<uint8_t>(protocol), QStringLiteral("QL03"), kAddress, 0, 0,
                       static_cast<int16_t>(channel), r);

        QCOMPARE(r, int16_t(result));
        QCOMPARE(f.lastFrame(), wire);
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, title);
        QCOMPARE(f.boxes()[0].prompt, prompt);
        if (fault == noFault())   // a fault hits the reply, not what the module did
            QCOMPARE(sim::digitalState(f.module).counters[3], result == 0 ? 0u : 9u);
    }

    // Columns for clearing the DI latch; an empty title means no box is expected.
    void clearDILatch_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("title");

        // Modbus latch clear is a single-coil write at 0x0100 with 0xFF00; success shows no box.
        QTest::newRow("Modbus") << 1 << noFault() << 0 << modbusFrame({0x01, 0x05, 0x01, 0x00, 0xFF, 0x00}) << "";
        QTest::newRow("Modbus exception") << 1 << int(sim::Fault::Refuse) << ModbusExceptionResult(1)
                                          << modbusFrame({0x01, 0x05, 0x01, 0x00, 0xFF, 0x00})
                                          << "Clear module DI Latch failed! QL03";
        QTest::newRow("Modbus time-out") << 1 << int(sim::Fault::Silence) << 15
                                         << modbusFrame({0x01, 0x05, 0x01, 0x00, 0xFF, 0x00})
                                         << "Clear module DI Latch failed! QL03";
        // The library clear is "$01C" with no channel.
        QTest::newRow("library") << 0 << noFault() << 0 << QByteArray("$01C\r") << "";
        // The library time-out title is "Clear DI Latch failed!", while the Modbus failures use
        // "Clear module DI Latch failed!".
        QTest::newRow("library time-out") << 0 << int(sim::Fault::Silence) << 15 << QByteArray("$01C\r")
                                          << "Clear DI Latch failed! QL03";
    }
    // Sets inputs so the high latch holds bits, clears it, and checks the result, the request and
    // the boxes.
    void clearDILatch()
    {
        QFETCH(int, protocol);
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(QByteArray, wire);
        QFETCH(QString, title);
        ModuleFixture f(QStringLiteral("QL03"), true, true);
        // Inputs 0xF put bits into the high latch, so a clear can be seen as highLatch dropping to
        // 0.
        sim::setDigitalInputs(f.module, 0xF);
        f.setFault(static_cast<sim::Fault>(fault));

        int16_t r = 99;
        // kAddress is passed fourth here, after two numeric arguments, not third as in the other
        // routines.
        ClearDILatch(static_cast<uint8_t>(protocol), QStringLiteral("QL03"), 0, 4, kAddress, 0, r);

        QCOMPARE(r, int16_t(result));
        QCOMPARE(f.lastFrame(), wire);
        // The latch is checked only when the reply was not faulted.
        if (fault == noFault())
            QCOMPARE(sim::digitalState(f.module).highLatch, 0u);
        if (title.isEmpty()) {
            QVERIFY(f.boxes().isEmpty());
            return;
        }
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, title);
        QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(result));
    }

    // ---- Power-on and safe values -------------------------------------------------------------
    void powerOnValueRoundTrip_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("channels");
        QTest::addColumn<qlonglong>("word");
        QTest::addColumn<qlonglong>("readBack");
        QTest::addColumn<QByteArray>("setWire");
        QTest::addColumn<QByteArray>("getWire");

        // The library set sends "~01" + "5P" and the get sends "~01" + "4P"; 0xA5 over 8 channels
        // reads back as 0xA5.
        QTest::newRow("VELK 8 channels") << 0 << "QL81" << 8 << 0xA5LL << 0xA5LL << QByteArray("~015P\r")
                                         << QByteArray("~014P\r");
        // Twelve channels read back through four hex digits: 0x0F0F → 3855.
        QTest::newRow("VELK 12 channels, four digits")
            << 0 << "QL76" << 12 << 0x0F0FLL << 3855LL << QByteArray("~015P\r") << QByteArray("~014P\r");
        // The slot form puts S3 before the command; 0x80000001 reads back unsigned as 2147483649.
        QTest::newRow("VELK 32 channels, slot form") << 0 << "PW97" << 32 << 0x80000001LL << 2147483649LL
                                                     << QByteArray("~01S35P\r") << QByteArray("~01S34P\r");
        QTest::newRow("VELK 4 channels, PV") << 0 << "PV006" << 4 << 0x9LL << 0x9LL << QByteArray("~015P\r")
                                             << QByteArray("~014P\r");
        // Modbus set uses function 0x46, sub-code 0x27, with the value masked to the channels: -1
        // on 16 channels → FF FF. The get uses sub-code 0x28 and reads 65535.
        QTest::newRow("Modbus 16 channels")
            << 1 << "QL76" << 16 << -1LL << 65535LL << modbusFrame({0x01, 0x46, 0x27, 0xFF, 0xFF})
            << modbusFrame({0x01, 0x46, 0x28});
        // Thirty-two channels send four value bytes, low byte first: 0x01020304 → 04 03 02 01.
        QTest::newRow("Modbus 32 channels") << 1 << "PV097" << 32 << 0x01020304LL << 0x01020304LL
                                            << modbusFrame({0x01, 0x46, 0x27, 0x04, 0x03, 0x02, 0x01})
                                            << modbusFrame({0x01, 0x46, 0x28});
    }
    // Sets and then reads the power-on value on one module, checking both requests, the success
    // box and the value read back.
    void powerOnValueRoundTrip()
    {
        QFETCH(int, protocol);
        QFETCH(QString, model);
        QFETCH(int, channels);
        QFETCH(qlonglong, word);
        QFETCH(qlonglong, readBack);
        QFETCH(QByteArray, setWire);
        QFETCH(QByteArray, getWire);
        ModuleFixture f(model, true, true);
        // The VELK command stores the present outputs; the Modbus request carries the value.
        sim::digitalState(f.module).outputs = protocol == 0 ? static_cast<uint32_t>(word) : 0;
        const auto p = static_cast<uint8_t>(protocol);
        const auto c = static_cast<int16_t>(channels);

        int16_t r = 99;
        // A successful set shows one "Setting <model>" box.
        SetDOPowerOnValue(p, model, kAddress, 0, c, kSlot, word, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), setWire);
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, QStringLiteral("Setting ") + model);
        QCOMPARE(f.boxes()[0].prompt, QStringLiteral("Set module Power On Value OK!"));

        int64_t value = kUntouched;
        r = 99;
        GetDOPowerOnValue(p, model, kAddress, 0, c, kSlot, value, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), getWire);
        QCOMPARE(value, int64_t(readBack));
        // Still one box: a successful get adds none.
        QCOMPARE(f.boxes().size(), 1);
    }

    void safeValueRoundTrip_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("setWire");
        QTest::addColumn<QByteArray>("getWire");
        // The safe value uses "5S" to set and "4S" to get; the second row is the slot form with
        // S3.
        QTest::newRow("bus form") << "QL81" << 8 << QByteArray("~015S\r") << QByteArray("~014S\r");
        QTest::newRow("slot form") << "PW25" << 16 << QByteArray("~01S35S\r") << QByteArray("~01S34S\r");
    }
    void safeValueRoundTrip()
    {
        QFETCH(QString, model);
        QFETCH(int, channels);
        QFETCH(QByteArray, setWire);
        QFETCH(QByteArray, getWire);
        ModuleFixture f(model);
        // The set below takes no value; what it stores is this output word.
        sim::digitalState(f.module).outputs = 0x5A;

        int16_t r = 99;
        // Unlike the power-on set, this call has no value argument.
        SetDOSafeValue(0, model, kAddress, 0, static_cast<int16_t>(channels), kSlot, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), setWire);
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, QStringLiteral("Set module Safe Value OK!"));

        sim::digitalState(f.module).outputs = 0;   // the safe value is what was stored, not the outputs now
        int64_t value = kUntouched;
        GetDOSafeValue(0, model, kAddress, 0, static_cast<int16_t>(channels), kSlot, value, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), getWire);
        // Reads back the 0x5A stored by the set, even though the outputs are now 0.
        QCOMPARE(value, int64_t(0x5A));
    }

    void powerOnAndSafeFailures_data()
    {
        // Columns for failure paths of the four power-on and safe-value routines.
        QTest::addColumn<QString>("routine");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<QString>("title");   // empty: no box
        QTest::addColumn<QString>("prompt");

        // A module without outputs refuses the power-on commands.
        QTest::newRow("get refused") << "getPowerOn" << 0 << "QL94" << 16 << noFault() << -1 << 0LL
                                     << "Get module Power On Value failed! QL94" << "Error Code:-1";
        // A Modbus exception leaves the value untouched, while the library refusal row above
        // expects 0.
        QTest::newRow("get Modbus exception") << "getPowerOn" << 1 << "QL94" << 16 << noFault() << ModbusExceptionResult(1)
                                              << kUntouched << "Get module Power On Value failed! QL94"
                                              << ErrorPrompt(ModbusExceptionResult(1));
        // A Modbus time-out also leaves the value untouched.
        QTest::newRow("get Modbus time-out") << "getPowerOn" << 1 << "QL76" << 16 << int(sim::Fault::Silence) << 15
                                             << kUntouched << "Get module Power On Value failed! QL76"
                                             << "Error Code: 15";
        // A library time-out gives 15 and a value of 0, like the library refusal.
        QTest::newRow("get VELK time-out") << "getPowerOn" << 0 << "QL76" << 16 << int(sim::Fault::Silence) << 15
                                           << 0LL << "Get module Power On Value failed! QL76" << "Error Code: 15";
        // Asking for more than 32 channels is not an error: result 0, value 0 and no box.
        QTest::newRow("get above 32 channels reads no digits")
            << "getPowerOn" << 0 << "QL76" << 33 << noFault() << 0 << 0LL << "" << "";
        // The set's failure title reads "fail !", unlike the get's "failed!"; the refusal prompt
        // has no space before -1.
        QTest::newRow("set refused") << "setPowerOn" << 0 << "QL94" << 16 << noFault() << -1 << 0LL
                                     << "Set module Power On Value fail ! QL94" << "Error Code:-1";
        // A Modbus time-out of the set must show exactly one box.
        QTest::newRow("set Modbus time-out, one box")
            << "setPowerOn" << 1 << "QL76" << 16 << int(sim::Fault::Silence) << 15 << 0LL
            << "Set module Power On Value failed! QL76" << "Error Code: 15";
        QTest::newRow("set Modbus exception") << "setPowerOn" << 1 << "QL94" << 16 << noFault() << ModbusExceptionResult(1)
                                              << 0LL << "Set module Power On Value failed! QL94"
                                              << ErrorPrompt(ModbusExceptionResult(1));
        QTest::newRow("get safe refused") << "getSafe" << 0 << "QL94" << 16 << noFault() << -1 << 0LL
                                          << "Get module Safe Value failed! QL94" << "Error Code:-1";
        QTest::newRow("set safe time-out") << "setSafe" << 0 << "QL76" << 16 << int(sim::Fault::Silence) << 15 << 0LL
                                           << "Set module Safe Value fail ! QL76" << "Error Code: 15";
        // Other family gives 17 with a box, and the value is 0.
        QTest::newRow("get, other family") << "getPowerOn" << 0 << "HVM58" << 8 << noFault() << 17 << 0LL
                                           << "Get module Power On Value failed! HVM58" << "Error Code: 17";
    }
    // Presets power-on 0x3, runs one routine per row with slot 0, and checks the result, the value
    // for gets and the boxes.
    void powerOnAndSafeFailures()
    {
        QFETCH(QString, routine);
        QFETCH(int, protocol);
        QFETCH(QString, model);
        QFETCH(int, channels);
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(qlonglong, value);
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        ModuleFixture f(model, true, true);
        // A preset power-on word that the gets could return if they took it from state.
        sim::digitalState(f.module).powerOn = 0x3;
        f.setFault(static_cast<sim::Fault>(fault));

        const auto p = static_cast<uint8_t>(protocol);
        const auto c = static_cast<int16_t>(channels);
        int64_t out = kUntouched;
        int16_t r = 99;
        if (routine == QLatin1String("getPowerOn"))
            GetDOPowerOnValue(p, model, kAddress, 0, c, 0, out, r);
        else if (routine == QLatin1String("setPowerOn"))
            SetDOPowerOnValue(p, model, kAddress, 0, c, 0, 0x3, r);
        else if (routine == QLatin1String("getSafe"))
            GetDOSafeValue(p, model, kAddress, 0, c, 0, out, r);
        else
            SetDOSafeValue(p, model, kAddress, 0, c, 0, r);

        QCOMPARE(r, int16_t(result));
        // Only the get routines have a value output to compare.
        if (routine.startsWith(QLatin1String("get")))
            QCOMPARE(out, int64_t(value));
        if (title.isEmpty()) {
            QVERIFY(f.boxes().isEmpty());
            return;
        }
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, title);
        QCOMPARE(f.boxes()[0].prompt, prompt);
    }

    // Disable and enable state always take the slot form, also for a bus module.
    void powerOnStatusRoundTrip()
    {
        // Built without the extra flags; QL81 is a bus-form model.
        ModuleFixture f(QStringLiteral("QL81"));
        int16_t status = 9;
        int16_t r = 99;
        // Setting a power-on value of 0 is what makes the next status read 1.
        SetDOPowerOnValue(0, QStringLiteral("QL81"), kAddress, 0, 8, 0, 0, r);
        GetDOPowerOnStatus(0, QStringLiteral("QL81"), kAddress, 0, 0, status, r);
        // The status request goes out as "~01S04PS" even though QL81 is a bus model and slot 0 was
        // passed.
        QCOMPARE(f.lastFrame(), QByteArray("~01S04PS\r"));
        QCOMPARE(r, int16_t(0));
        QCOMPARE(status, int16_t(1));

        // Boxes from the set and the get are dropped so that only the disable's box is counted.
        f.boxes().clear();
        // Disable sends "~01S05PC" and shows a success box.
        DisableDOPowerOnValue(0, QStringLiteral("QL81"), kAddress, 0, 0, r);
        QCOMPARE(f.lastFrame(), QByteArray("~01S05PC\r"));
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, QStringLiteral("Disable module Power On Value OK!"));
        GetDOPowerOnStatus(0, QStringLiteral("QL81"), kAddress, 0, 0, status, r);
        // After the disable the status reads 0.
        QCOMPARE(status, int16_t(0));

        f.boxes().clear();
        // A time-out gives 15, leaves status at 9 and shows one box with the status title.
        f.setFault(sim::Fault::Silence);
        status = 9;
        GetDOPowerOnStatus(0, QStringLiteral("QL81"), kAddress, 0, 0, status, r);
        QCOMPARE(r, int16_t(15));
        QCOMPARE(status, int16_t(9));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, QStringLiteral("Get module Power On Enable/Disable Status failed! QL81"));
    }

    // ---- Universal DI/DO module -----------------------------------------------------------------
    void universalDirectionRoundTrip_data()
    {
        // "text" is the four-hex-digit direction sent to the module, and "word" is the value the
        // get must parse from it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("word");
        QTest::newRow("channels 0..7 inputs") << "00FF" << 0x00FF;
        QTest::newRow("every channel an output") << "0000" << 0x0000;
        QTest::newRow("every channel an input") << "FFFF" << 0xFFFF;
        QTest::newRow("mixed") << "A5C3" << 0xA5C3;
    }
    // Sets the direction on slot 2, reads it back, and checks that each call advanced the
    // simulated clock by at least 30.
    void universalDirectionRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(int, word);
        ModuleFixture f(QStringLiteral("PW01"));
        int16_t r = 99;
        // The clock reading is taken before each call, so only that call's pause is measured.
        int64_t slept = f.env.clock.slept;
        SetUniversalDIOConfig(0, QStringLiteral("PW01"), kAddress, 0, 2, text, r);
        QCOMPARE(r, int16_t(0));
        // The set command is "#01S2U" followed by the text as sent.
        QCOMPARE(f.lastFrame(), "#01S2U" + text.toLatin1() + "\r");
        QVERIFY(f.env.clock.slept - slept >= 30);

        int32_t direction = -1;
        slept = f.env.clock.slept;
        GetUniversalDIOConfig(0, QStringLiteral("PW01"), kAddress, 0, 2, direction, r);
        QCOMPARE(r, int16_t(0));
        // The trailing "2" is fixed: the garbled-reply row with slot 0 sends "$01S0U2".
        QCOMPARE(f.lastFrame(), QByteArray("$01S2U2\r"));
        QCOMPARE(direction, int32_t(word));
        QVERIFY(f.env.clock.slept - slept >= 30);
        // Neither successful call shows a box.
        QVERIFY(f.boxes().isEmpty());
    }

    void universalStatus()
    {
        ModuleFixture f(QStringLiteral("PW01"));
        sim::DigitalState &s = sim::digitalState(f.module);
        // 0x00FF marks channels 0–7 as inputs and 8–15 as outputs.
        s.direction = 0x00FF;
        sim::setDigitalInputs(f.module, 0x1234);
        s.outputs = 0x1234;
        int32_t di = -1;
        int32_t dout = -1;
        int16_t r = 99;
        // The same mask goes to the routine: di = 0x1234 & 0x00FF = 0x0034 and dout = 0x1234 &
        // ~0x00FF = 0x1200. The request is "$01S26".
        ReadUniversalDIOStatus(0, QStringLiteral("PW01"), kAddress, 0, 2, 0x00FF, di, dout, r);
        QCOMPARE(f.lastFrame(), QByteArray("$01S26\r"));
        QCOMPARE(r, int16_t(0));
        QCOMPARE(di, int32_t(0x0034));
        QCOMPARE(dout, int32_t(0x1200));

        // A time-out gives 15 and leaves both outputs at -1.
        f.setFault(sim::Fault::Silence);
        di = -1;
        dout = -1;
        ReadUniversalDIOStatus(0, QStringLiteral("PW01"), kAddress, 0, 2, 0x00FF, di, dout, r);
        QCOMPARE(r, int16_t(15));
        QCOMPARE(di, int32_t(-1));
        QCOMPARE(dout, int32_t(-1));

        // A refusal gives -1 and leaves di untouched; the status read shows no box on any path.
        f.setFault(sim::Fault::Refuse);
        ReadUniversalDIOStatus(0, QStringLiteral("PW01"), kAddress, 0, 2, 0x00FF, di, dout, r);
        QCOMPARE(r, int16_t(-1));
        QCOMPARE(di, int32_t(-1));
        QVERIFY(f.boxes().isEmpty());
    }

    // Covers a refused direction set, a timed-out get, and a get for a model outside the slot
    // families.
    void universalFailures()
    {
        ModuleFixture f(QStringLiteral("PW01"));
        int16_t r = 99;
        // A direction text the module does not take is refused, and the refusal is a failure.
        SetUniversalDIOConfig(0, QStringLiteral("PW01"), kAddress, 0, 2, QStringLiteral("XY"), r);
        // The refusal gives -1 and one box whose prompt is "Error Code:-1".
        QCOMPARE(r, int16_t(-1));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, QStringLiteral("Set Universal DIO Configuration failed! PW01"));
        QCOMPARE(f.boxes()[0].prompt, QStringLiteral("Error Code:-1"));

        f.boxes().clear();
        // A timed-out get gives 15, leaves the direction at 7 and shows its own box.
        f.setFault(sim::Fault::Silence);
        int32_t direction = 7;
        GetUniversalDIOConfig(0, QStringLiteral("PW01"), kAddress, 0, 2, direction, r);
        QCOMPARE(r, int16_t(15));
        QCOMPARE(direction, int32_t(7));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, QStringLiteral("Get Universal DIO Configuration failed! PW01"));

        // A model outside the slot families: nothing sent, still the pause, and a failure.
        f.boxes().clear();
        // Frames are cleared so the empty check below covers only the next call.
        f.frames().clear();
        const int64_t slept = f.env.clock.slept;
        // QL94 is not a slot family: result 17, no frame, the 30-unit pause still taken, and one
        // box.
        GetUniversalDIOConfig(0, QStringLiteral("QL94"), kAddress, 0, 2, direction, r);
        QCOMPARE(r, int16_t(17));
        QVERIFY(f.frames().empty());
        QVERIFY(f.env.clock.slept - slept >= 30);
        QCOMPARE(f.boxes().size(), 1);
    }

    // A "!" reply without the data it should carry is a failure, never read as a value.
    void garbledRepliesAreFailures_data()
    {
        // Each row pairs a library command with the reply the simulator is told to give, and the
        // result expected.
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        // The DI word and DI counter routines report 12 for these replies; the other three report
        // -1.
        QTest::newRow("DI word") << "DI" << QByteArray("@01") << QByteArray("!01XYZ") << 12;
        QTest::newRow("DI counter") << "counters" << QByteArray("#0100") << QByteArray("!0112") << 12;
        QTest::newRow("power-on value") << "powerOn" << QByteArray("~014P") << QByteArray("!01G") << -1;
        QTest::newRow("direction word") << "direction" << QByteArray("$01S0U2") << QByteArray("!01") << -1;
        QTest::newRow("power-on enable state") << "status" << QByteArray("~01S04PS") << QByteArray("!01x") << -1;
    }
    // Feeds one forced reply and checks that every output still holds its sentinel.
    void garbledRepliesAreFailures()
    {
        QFETCH(QString, routine);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        // The direction read needs the slot-family PW01; the other routines use QL81.
        const QString model = routine == QLatin1String("direction") ? QStringLiteral("PW01") : QStringLiteral("QL81");
        ModuleFixture f(model);
        // The simulator answers a command, keyed without the trailing CR, with this reply instead
        // of its own.
        velkOverrides()[command] = reply;

        // One sentinel per output kind, so whichever routine runs, a parsed value would show.
        int64_t value = kUntouched;
        std::array<int32_t, 1> counts{kUntouchedCount};
        int32_t direction = kUntouchedCount;
        int16_t status = kUntouchedCount;
        int16_t r = 99;
        // Slot 0 is passed everywhere, which is why the slot-form commands carry "S0".
        if (routine == QLatin1String("DI"))
            ReadDI(0, model, kAddress, 0, 8, 0, value, r);
        else if (routine == QLatin1String("counters"))
            ReadDICounters(0, model, kAddress, 0, 1, 0, counts, r);
        else if (routine == QLatin1String("powerOn"))
            GetDOPowerOnValue(0, model, kAddress, 0, 8, 0, value, r);
        else if (routine == QLatin1String("direction"))
            GetUniversalDIOConfig(0, model, kAddress, 0, 0, direction, r);
        else
            GetDOPowerOnStatus(0, model, kAddress, 0, 0, status, r);

        QCOMPARE(f.lastFrame(), command + "\r");
        QCOMPARE(r, int16_t(result));
        // The power-on get may clear the value to 0 before failing, as in the failure rows above;
        // any other change counts as a misread.
        QVERIFY(value == kUntouched || (routine == QLatin1String("powerOn") && value == 0));
        QCOMPARE(counts[0], kUntouchedCount);
        QCOMPARE(direction, kUntouchedCount);
        QCOMPARE(status, int16_t(kUntouchedCount));
    }

    // The VELK-only routines do nothing at all for protocol 1.
    void velkOnlyRoutinesIgnoreModbus()
    {
        // PW01 with both flags, so both protocols would be accepted by the fixture.
        ModuleFixture f(QStringLiteral("PW01"), true, true);
        const QString m = QStringLiteral("PW01");
        int16_t r = 99;
        int64_t value = kUntouched;
        int16_t status = 9;
        int32_t word = 7;
        int32_t dout = 7;
        // Every call uses protocol 1.
        SetDOSafeValue(1, m, kAddress, 0, 16, 0, r);
        GetDOSafeValue(1, m, kAddress, 0, 16, 0, value, r);
        DisableDOPowerOnValue(1, m, kAddress, 0, 0, r);
        GetDOPowerOnStatus(1, m, kAddress, 0, 0, status, r);
        GetUniversalDIOConfig(1, m, kAddress, 0, 0, word, r);
        SetUniversalDIOConfig(1, m, kAddress, 0, 0, QStringLiteral("00FF"), r);
        ReadUniversalDIOStatus(1, m, kAddress, 0, 0, 0xFF, word, dout, r);
        // The result is still 99: none of the routines writes it for Modbus.
        QCOMPARE(r, int16_t(99));
        QCOMPARE(qlonglong(value), kUntouched);
        QCOMPARE(status, int16_t(9));
        QCOMPARE(word, int32_t(7));
        // No request was sent and no box was shown.
        QVERIFY(f.frames().empty());
        QVERIFY(f.boxes().isEmpty());
    }
};

// Supplies main, creating a QCoreApplication and running every private slot with its data rows.
QTEST_GUILESS_MAIN(TestDigitalServices)
#include "test_digital_services.moc"
