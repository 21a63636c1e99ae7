// The counter/frequency library against a simulated 2-counter module reached through a directly
// routed serial line: every operation's command on the wire (VELK and Modbus RTU), word
// conversions, refusals and unreadable answers with outputs untouched, time-out, Modbus
// exceptions, the slot module's counter reads and the models the library does not serve.
#include "platform/pord.h"
#include "platform/vennor.h"
#include "sim/sim.h"
#include "sim/sim_counter_module.h"
#include "support/direct_module_line.h"
#include "support/fakes.h"

#include <QTest>

#include <cmath>

namespace {

// What the operations write back; starts from values no module reports.
struct Outputs {
    // Each field starts at its own sentinel, and the defaulted comparison below checks all five
    // members. So QCOMPARE(out, Outputs{}) proves that an operation wrote nothing, not even to the
    // output pair.
    int32_t word = 0x5A5A5A5A;
    int16_t small = 0x5A5;
    uint8_t byte = 0xA5;
    float volts = -7.0f;
    // Two entries because every operation here is told the module has two counters; operation 3
    // fills them with 0 or 1 per output.
    std::array<uint8_t, 2> outputs{9, 9};
    bool operator==(const Outputs &) const = default;
};

// Must equal both the number of cases in runOperation and the number of rows in wireForms_data,
// which indexes its row list by op - 1.
constexpr int kOperations = 29;

// Runs operation 1..29 (the order of the library's table) with fixed arguments: counter 1,
// level 1 for the reads and level 0 / 1 for the writes as listed in the tests.
int16_t runOperation(int op, uint8_t protocol, const QString &model, Outputs &out, int16_t slot = -1,
                     int16_t checksum = 0)
{
    // Port 1 is the one Bench opens, and address 0x01 is the simulated module's own; a reply from
    // any other address counts as no answer.
    const uint8_t port = 1;
    const uint8_t address = 0x01;
    // silenceAndExceptions checks that the fake clock moved on by at least this time-out when
    // nothing answers.
    const int16_t timeout = 400;
    const int16_t count = 2;
// The eight leading arguments that every operation takes, in the order the direct calls in the
// tests spell out, e.g. SetAlarmHiLimit_CF(1, p, "PV027", 1, -1, 0, 400, 2, ...).
#define LEAD port, protocol, model, address, slot, checksum, timeout, count
    switch (op) {
    // Both counter reads send the same VELK form "#011" and the same Modbus read, so one answer
    // serves both the value and the overflow flag.
    case 1: return GetCounter_Freq_CF(LEAD, 1, 2, out.word);
    case 2: return Get_CF_Overflow(LEAD, 1, 2, out.small);
    case 3: return GetOutputAlarmState_CF(LEAD, -1, 2, 0, out.small, out.outputs);
    case 4: return SetAlarmStatus_CF(LEAD, -1, 1, 76);
    // -1 goes out in two's complement: "FFFFFFFF" by VELK, and four 0xFF data bytes by Modbus.
    case 5: return SetAlarmHiLimit_CF(LEAD, 1, 0, -1);
    case 6: return GetAlarmHiLimit_CF(LEAD, 1, 0, out.word);
    // INT32_MIN goes out as "80000000", with the high bit alone set.
    case 7: return SetMaxCounter_CF(LEAD, 1, INT32_MIN);
    case 8: return GetMaxCounter_CF(LEAD, 1, out.word);
    // 1234 is 0x4D2, so it is sent as "000004D2" by VELK and as the data bytes 0, 0, 0x04, 0xD2 by
    // Modbus.
    case 9: return SetPresetCounterValue_CF(LEAD, 1, 1234);
    case 10: return GetPresetCounterValue_CF(LEAD, 1, out.word);
    case 11: return GetModuleMode_CF(LEAD, -1, out.byte);
    case 12: return SetModuleMode_CF(LEAD, -1, 1);
    case 13: return SetDOOutput_CF(LEAD, -1, 2, 3);
    case 14: return ClearAlarmLatch_CF(LEAD, -1);
    case 15: return GetCounterStatus_CF(LEAD, 1, out.byte);
    case 16: return SetCounterStatus_CF(LEAD, 1, 0);
    case 17: return ClearCounter_CF(LEAD, 1);
    case 18: return GetGateMode_CF(LEAD, -1, out.byte);
    case 19: return SetGateMode_CF(LEAD, -1, 2);
    case 20: return GetFilterStatus_CF(LEAD, -1, out.byte);
    case 21: return SetFilterStatus_CF(LEAD, 1, 1);
    case 22: return GetMinSignalWidth_CF(LEAD, -1, 1, out.word);
    case 23: return SetMinSignalWidth_CF(LEAD, -1, 0, 99999);
    case 24: return GetTriggerLevelVolt_CF(LEAD, -1, 0, out.volts);
    // The width goes out in decimal by VELK ("99999"), but as the 32-bit word 0x0001869F by
    // Modbus.
    case 25: return SetTriggerLevelVolt_CF(LEAD, -1, 1, 4.8f);
    case 26: return GetInputSignalMode_CF(LEAD, -1, out.small);
    // 4.8 V goes out in tenths: "48" by VELK, and the register value 48 by Modbus.
    case 27: return SetInputSignalMode_CF(LEAD, 0, 3);
    case 28: return GetLEDMode_CF(LEAD, -1, out.byte);
    case 29: return SetLEDMode_CF(LEAD, -1, 2);
    }
#undef LEAD
    // Reached only for an op outside 1..29.
    return -1;
}

// Builds a frame from byte values; each int is narrowed to char, so 0xFF lands as the byte 0xFF.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

} // namespace

// Each test function builds its own Bench, so the module's state, the line's recorded frames and
// the open port all start afresh.
class TestVennor : public QObject {
    Q_OBJECT

    struct Bench {
        // The handlers capture this, so a Bench is used where it is built. Tests later swap
        // line.velk or line.modbus to script the replies for everything sent from then on.
        Bench()
        {
            line.velk = [this](const QByteArray &c) { return module.answerVelk(c); };
            line.modbus = [this](const QByteArray &r) { return module.answerModbus(r); };
            line.attach();
            Open_Com(1, 9600, 8, 0, 0);
        }
        // Closes the port that the constructor opened before env, module and line are destroyed,
        // since members are destroyed after the destructor body runs.
        ~Bench() { Close_Com(1); }
        TestEnvironment env;
        sim::CounterModule module{0x01};
        DirectModules line;
    };

private slots:
    void wireForms_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("velk");
        QTest::addColumn<QByteArray>("modbus");
        // Row i belongs to operation i + 1. A Modbus request reads as address, function, start
        // register (high, low) and count (high, low), so {1, 4, 0, 3, 0, 3} reads three input
        // registers from register 3; function 0x10 adds a byte count and the data.
        const QList<QPair<QByteArray, QByteArray>> rows{
            {"#011", bytes({1, 4, 0, 3, 0, 3})},
            {"#011", bytes({1, 4, 0, 3, 0, 3})},
            {"@01DI", bytes({1, 4, 0, 6, 0, 2})},
            {"@01EA4C", bytes({1, 6, 0, 13, 0, 76})},
            {"@01HI1FFFFFFFF", bytes({1, 0x10, 0, 2, 0, 2, 4, 0xFF, 0xFF, 0xFF, 0xFF})},
            {"@01RH1", bytes({1, 3, 0, 2, 0, 2})},
            {"@01MS180000000", bytes({1, 0x10, 0, 6, 0, 2, 4, 0x80, 0, 0, 0})},
            {"@01MR1", bytes({1, 3, 0, 6, 0, 2})},
            {"@01PS1000004D2", bytes({1, 0x10, 0, 10, 0, 2, 4, 0, 0, 0x04, 0xD2})},
            {"@01PR1", bytes({1, 3, 0, 10, 0, 2})},
            {"@01AM", bytes({1, 3, 0, 12, 0, 1})},
            {"@01AM1", bytes({1, 6, 0, 12, 0, 1})},
            {"@01DO03", bytes({1, 0x0F, 0, 3, 0, 2, 1, 3})},
            {"@01CA", bytes({1, 5, 0, 7, 0xFF, 0})},
            {"$0151", bytes({1, 1, 0, 1, 0, 1})},
            {"$01510", bytes({1, 5, 0, 1, 0, 0})},
            {"$0161", bytes({1, 5, 0, 6, 0xFF, 0})},
            {"$01G", bytes({1, 3, 0, 14, 0, 1})},
            {"$01G2", bytes({1, 6, 0, 14, 0, 2})},
            {"$014", bytes({1, 1, 0, 2, 0, 1})},
            {"$0141", bytes({1, 5, 0, 2, 0xFF, 0})},
            {"$010H", bytes({1, 3, 0, 19, 0, 2})},
            {"$010L99999", bytes({1, 0x10, 0, 17, 0, 2, 4, 0, 1, 0x86, 0x9F})},
            {"$011L", bytes({1, 3, 0, 21, 0, 1})},
            {"$011H48", bytes({1, 6, 0, 22, 0, 48})},
            {"$01B", bytes({1, 3, 0, 16, 0, 1})},
            {"$01B3", bytes({1, 6, 0, 16, 0, 3})},
            {"$018", bytes({1, 3, 0, 15, 0, 1})},
            {"$0182", bytes({1, 6, 0, 15, 0, 2})},
        };
        for (int op = 1; op <= kOperations; ++op)
            QTest::addRow("%d %s", op, rows[op - 1].first.constData())
                << op << rows[op - 1].first << rows[op - 1].second;
    }
    // Each operation sends its form and succeeds against the module, by VELK and by Modbus.
    void wireForms()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, velk);
        QFETCH(QByteArray, modbus);
        Bench b;
        Outputs out;
        // Runs VELK first, then Modbus, on the same bench; lastCommand and lastRequest are
        // compared right after the run of their protocol.
        QCOMPARE(runOperation(op, 0, "QL96", out), 0);
        QCOMPARE(b.line.lastCommand(), velk);
        QCOMPARE(runOperation(op, 1, "QL96", out), 0);
        QCOMPARE(b.line.lastRequest(), modbus);
        // Exactly two frames across both runs: one per protocol, with no retry and no extra read.
        QCOMPARE(int(b.line.frames.size()), 2);
    }

    // Words cross the wire as two's complement: -1 is 4294967295 in the module and back.
    void wordConversions_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::newRow("VELK") << 0;
        QTest::newRow("Modbus") << 1;
    }
    void wordConversions()
    {
        QFETCH(int, protocol);
        Bench b;
        const auto p = static_cast<uint8_t>(protocol);
        // The limit -1 must land as 0xFFFFFFFF in the module and come back as -1; the model names
        // "PV027" and "DX96" are served just like "QL96".
        QCOMPARE(SetAlarmHiLimit_CF(1, p, "PV027", 1, -1, 0, 400, 2, 0, 1, -1), 0);
        QCOMPARE(b.module.state().limits[0], 0xFFFFFFFFu);
        // A word with the high bit set keeps its bits both ways: 0x80000001 is stored as given and
        // read back as the negative int32 with the same bits.
        QCOMPARE(SetMaxCounter_CF(1, p, "DX96", 1, -1, 0, 400, 2, 1, int32_t(0x80000001)), 0);
        QCOMPARE(b.module.state().maximum[1], 0x80000001u);
        int32_t limit = 0;
        int32_t maximum = 0;
        QCOMPARE(GetAlarmHiLimit_CF(1, p, "PV027", 1, -1, 0, 400, 2, 0, 1, limit), 0);
        QCOMPARE(limit, -1);
        QCOMPARE(GetMaxCounter_CF(1, p, "DX96", 1, -1, 0, 400, 2, 1, maximum), 0);
        QCOMPARE(maximum, int32_t(0x80000001));

        // Counter 0 at the top count with its overflow flag set reads back as the value -1 and the
        // overflow 1.
        b.module.setCount(0, 0xFFFFFFFFu, true);
        int32_t value = 0;
        int16_t overflow = 0;
        QCOMPARE(GetCounter_Freq_CF(1, p, "QL96", 1, -1, 0, 400, 2, 0, 2, value), 0);
        QCOMPARE(Get_CF_Overflow(1, p, "QL96", 1, -1, 0, 400, 2, 0, 2, overflow), 0);
        QCOMPARE(value, -1);
        QCOMPARE(overflow, int16_t(1));

        // Module-wide values and the alarm state with outputs.
        b.module.setAlarmState(1, 2);
        // Output 0 off and output 1 on come back as {0, 1}. Trigger tenths 24 read as 2.4 V, and
        // index 1's width is the one that operation 22 asks for.
        b.module.setOutputs(false, true);
        b.module.state().triggerTenths[0] = 24;
        b.module.state().widthsUs[1] = 12345;
        Outputs out;
        QCOMPARE(runOperation(3, p, "QL96", out), 0);
        QCOMPARE(out.small, int16_t(2));
        QCOMPARE(out.outputs, (std::array<uint8_t, 2>{0, 1}));
        QCOMPARE(runOperation(24, p, "QL96", out), 0);
        QCOMPARE(out.volts, 2.4f);
        QCOMPARE(runOperation(22, p, "QL96", out), 0);
        QCOMPARE(out.word, 12345);
        // Writes land in the module.
        QCOMPARE(runOperation(25, p, "QL96", out), 0);
        QCOMPARE(b.module.state().triggerTenths[1], uint8_t(48));
        QCOMPARE(runOperation(13, p, "QL96", out), 0);
        QCOMPARE(b.module.state().outputs, uint8_t(3));
        QCOMPARE(runOperation(4, p, "QL96", out), 0);
        QCOMPARE(b.module.state().alarmStatus, uint8_t(76));
    }

    // A refusal, an unreadable answer or another module's address: 12, outputs untouched.
    void unreadableAnswers_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("expected");
        // Every operation gets two rows. A refusal gives kVennorReplyRefused, and a reply from
        // address 02 counts as no answer, giving TimeOut.
        for (int op = 1; op <= kOperations; ++op) {
            QTest::addRow("%d refused", op) << op << QByteArray("?01") << int(kVennorReplyRefused);
            QTest::addRow("%d other address", op) << op << QByteArray(op <= 2 ? "!0200000001" : "!02") << int(ResultCode::TimeOut);
        }
        // A count answer is ">" followed by eight hex digits of value and two of overflow, as the
        // simulated module's ">000001F400" shows. Nine characters, a letter, or a "!01" lead make
        // it unreadable.
        QTest::newRow("count short") << 1 << QByteArray(">000000010") << int(kVennorReplyRefused);
        QTest::newRow("count with letters") << 1 << QByteArray(">0000Z00100") << int(kVennorReplyRefused);
        QTest::newRow("count reply without lead") << 1 << QByteArray("!010000000100") << int(kVennorReplyRefused);
        // A limit needs eight hex digits; four are refused rather than widened.
        QTest::newRow("limit short") << 6 << QByteArray("!01FFFF") << int(kVennorReplyRefused);
        QTest::newRow("mode not a digit") << 11 << QByteArray("!01X") << int(kVennorReplyRefused);
        // The module mode is 0 or 1, so an answer of 2 is unreadable.
        QTest::newRow("mode beyond 1") << 11 << QByteArray("!012") << int(kVennorReplyRefused);
        // Widths have at most five digits, matching the 99999 bound checked in
        // argumentsOutsideTheWireForm.
        QTest::newRow("width six digits") << 22 << QByteArray("!01123456") << int(kVennorReplyRefused);
        QTest::newRow("signal word 4") << 26 << QByteArray("!014") << int(kVennorReplyRefused);
        // A write expects the bare "!01"; a data digit after it makes the answer unreadable.
        QTest::newRow("write answered with data") << 12 << QByteArray("!011") << int(kVennorReplyRefused);
        // Operation 3 needs the output bits after the state digit.
        QTest::newRow("state without outputs") << 3 << QByteArray("!011") << int(kVennorReplyRefused);
    }
    void unreadableAnswers()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, reply);
        Bench b;
        // Captured by reference, so the row's reply answers every VELK command that the operation
        // sends.
        b.line.velk = [&](const QByteArray &) { return std::optional<QByteArray>(reply); };
        Outputs out;
        QFETCH(int, expected);
        // Each row runs by VELK only (protocol 0).
        QCOMPARE(int(runOperation(op, 0, "QL96", out)), expected);
        QCOMPARE(out, Outputs{});
    }

    // Silence costs the time-out given; a Modbus exception gives its own result, never a library
    // code of the same number; nothing is written.
    void silenceAndExceptions_data()
    {
        QTest::addColumn<int>("op");
        for (int op = 1; op <= kOperations; ++op)
            QTest::addRow("%d", op) << op;
    }
    void silenceAndExceptions()
    {
        QFETCH(int, op);
        Bench b;
        // The VELK side never answers, and the Modbus side always answers with exception code 2.
        b.line.velk = [](const QByteArray &) { return std::optional<QByteArray>(); };
        b.line.modbus = [](const QByteArray &r) { return std::optional<QByteArray>(sim::modbusException(r, 2)); };
        Outputs out;
        // This is the test environment's fake clock, so the time-out costs no real time.
        const int64_t before = b.env.clock.now;
        QCOMPARE(runOperation(op, 0, "QL96", out), ResultCode::TimeOut);
        QVERIFY(b.env.clock.now - before >= 400);
        // The exception code comes back through ResultCode::ModbusException, kept apart from any
        // library code of the same number.
        QCOMPARE(runOperation(op, 1, "QL96", out), ResultCode::ModbusException(2));
        QCOMPARE(out, Outputs{});
    }

    void modbusReplyChecks()
    {
        Bench b;
        Outputs out;
        // Another function's reply or a short byte count: unreadable. Another address: no answer.
        b.line.modbus = [](const QByteArray &r) { return std::optional<QByteArray>(bytes({1, 3, 2, 0, 1})); };
        QCOMPARE(runOperation(26, 1, "QL96", out), 0);   // the expected reply
        // A function 4 reply to a function 3 request is unreadable.
        b.line.modbus = [](const QByteArray &) { return std::optional<QByteArray>(bytes({1, 4, 2, 0, 1})); };
        QCOMPARE(runOperation(26, 1, "QL96", out), kVennorReplyRefused);
        // A reply from address 2 counts as no answer at all.
        b.line.modbus = [](const QByteArray &) { return std::optional<QByteArray>(bytes({2, 3, 2, 0, 1})); };
        QCOMPARE(runOperation(28, 1, "QL96", out), int16_t(ResultCode::TimeOut));
        // Operation 29 writes 2 to register 15, so an echo carrying 1 is refused.
        b.line.modbus = [](const QByteArray &) { return std::optional<QByteArray>(bytes({1, 6, 0, 15, 0, 1})); };
        QCOMPARE(runOperation(29, 1, "QL96", out), kVennorReplyRefused);   // echo of another value
        // Any exception code passes through, not only the low ones.
        b.line.modbus = [](const QByteArray &r) { return std::optional<QByteArray>(sim::modbusException(r, 0x30)); };
        QCOMPARE(runOperation(29, 1, "QL96", out), ResultCode::ModbusException(0x30));   // any code
        // Still the value from the first call: none of the failed calls wrote to it.
        QCOMPARE(out.small, int16_t(1));
    }

    void checksumOnTheWire()
    {
        Bench b;
        // This line carries checksums. The operation's checksum argument of 1 must make the
        // library append the same checksum that the simulator computes.
        b.line.checksum = true;
        b.module.setCount(1, 42);
        Outputs out;
        QCOMPARE(runOperation(1, 0, "QL96", out, -1, 1), 0);
        QCOMPARE(out.word, 42);
        // The frame on the wire is the command, then its checksum, then CR.
        QCOMPARE(b.line.frames.back(), QByteArray("#011") + sim::velkChecksum("#011") + '\r');
    }

    // The slot counter module: counter value and overflow in one "$AASsCcR" k answer.
    void slotCounterReads()
    {
        Bench b;
        // Only the exact slot command is answered and any other form gets "?01", so success shows
        // that the library built exactly this command.
        b.line.velk = [](const QByteArray &c) -> std::optional<QByteArray> {
            if (c == "$01S3C5R4")
                return QByteArray("!01FFFFFFFE01");
            return QByteArray("?01");
        };
        int32_t value = 0;
        int16_t overflow = 0;
        // Slot 3, eight counters, counter 5; the last argument 4 appears in the command as "R4".
        QCOMPARE(GetCounter_Freq_CF(1, 0, "PW96", 1, 3, 0, 400, 8, 5, 4, value), 0);
        QCOMPARE(value, -2);
        QCOMPARE(Get_CF_Overflow(1, 0, "FX96", 1, 3, 0, 400, 8, 5, 4, overflow), 0);
        QCOMPARE(overflow, int16_t(1));
        QCOMPARE(b.line.lastCommand(), QByteArray("$01S3C5R4"));
        // With 2 in place of 4 the command differs and the reply is "?01", and value keeps its -2
        // from before.
        QCOMPARE(GetCounter_Freq_CF(1, 0, "PW96", 1, 3, 0, 400, 8, 5, 2, value), kVennorReplyRefused);
        QCOMPARE(value, -2);
        // Counter 8 of eight counters is refused before sending, so the frame count stays at
        // three.
        QCOMPARE(GetCounter_Freq_CF(1, 0, "PW96", 1, 3, 0, 400, 8, 8, 2, value), ResultCode::ChannelError);
        QCOMPARE(int(b.line.frames.size()), 3);
    }

    // Nothing is sent for a model, form or argument the library cannot serve.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("result");
        // The expected results are 17 for a model, slot or protocol the library does not serve,
        // and 13 for protocol 2. "PW02" gets 17 for every operation, even with a slot.
        QTest::newRow("analog model") << "QL73" << 0 << -1 << 1 << 17;
        QTest::newRow("analog model, Modbus") << "QL73" << 1 << -1 << 12 << 17;
        QTest::newRow("empty name") << "" << 0 << -1 << 8 << 17;
        QTest::newRow("slot module, other operation") << "PW96" << 0 << 2 << 6 << 17;
        QTest::newRow("slot module without slot") << "PW96" << 0 << -1 << 1 << 17;
        QTest::newRow("slot module by Modbus") << "PW96" << 1 << 2 << 1 << 17;
        QTest::newRow("protocol 2") << "QL96" << 2 << -1 << 1 << 13;
        for (int op = 1; op <= kOperations; ++op)
            QTest::addRow("PW02 op %d", op) << "PW02" << 0 << 1 << op << 17;
    }
    void refusedBeforeSending()
    {
        QFETCH(QString, model);
        QFETCH(int, protocol);
        QFETCH(int, slot);
        QFETCH(int, op);
        QFETCH(int, result);
        Bench b;
        Outputs out;
        QCOMPARE(int(runOperation(op, static_cast<uint8_t>(protocol), model, out, static_cast<int16_t>(slot))), result);
        // No frame reached the line.
        QVERIFY(b.line.frames.empty());
        QCOMPARE(out, Outputs{});
    }

    void argumentsOutsideTheWireForm()
    {
        Bench b;
        int32_t word = 7;
        uint8_t status = 7;
        // Counter 2 of two, or counter -1 for a per-counter read, gives ChannelError without
        // sending anything.
        QCOMPARE(GetMaxCounter_CF(1, 0, "QL96", 1, -1, 0, 400, 2, 2, word), ResultCode::ChannelError);
        QCOMPARE(GetCounterStatus_CF(1, 1, "QL96", 1, -1, 0, 400, 2, -1, status), ResultCode::ChannelError);
        // Widths of 100000 or below zero are refused, as is selector 2 where runOperation uses
        // only 0 and 1.
        QCOMPARE(SetMinSignalWidth_CF(1, 0, "QL96", 1, -1, 0, 400, 2, -1, 1, 100000), ResultCode::CmdError);
        QCOMPARE(SetMinSignalWidth_CF(1, 0, "QL96", 1, -1, 0, 400, 2, -1, 1, -1), ResultCode::CmdError);
        QCOMPARE(GetMinSignalWidth_CF(1, 0, "QL96", 1, -1, 0, 400, 2, -1, 2, word), ResultCode::CmdError);
        // A trigger level of 10 V is refused, and so is NaN.
        QCOMPARE(SetTriggerLevelVolt_CF(1, 0, "QL96", 1, -1, 0, 400, 2, -1, 0, 10.0f), ResultCode::CmdError);
        QCOMPARE(SetTriggerLevelVolt_CF(1, 0, "QL96", 1, -1, 0, 400, 2, -1, 0, std::nanf("")), ResultCode::CmdError);
        // Gate mode 3, output value 4 with two outputs, and Modbus address 0 are refused the same
        // way, before anything is sent.
        QCOMPARE(SetGateMode_CF(1, 0, "QL96", 1, -1, 0, 400, 2, -1, 3), ResultCode::CmdError);
        QCOMPARE(SetDOOutput_CF(1, 0, "QL96", 1, -1, 0, 400, 2, -1, 2, 4), ResultCode::CmdError);
        QCOMPARE(SetLEDMode_CF(1, 1, "QL96", 0, -1, 0, 400, 2, -1, 1), ResultCode::CmdError);   // Modbus address 0
        QVERIFY(b.line.frames.empty());
        // The refused reads left their outputs at 7.
        QCOMPARE(word, 7);
        QCOMPARE(status, uint8_t(7));
        // A level between tenths goes out rounded.
        QCOMPARE(SetTriggerLevelVolt_CF(1, 0, "QL96", 1, -1, 0, 400, 2, -1, 0, 2.44f), 0);
        QCOMPARE(b.line.lastCommand(), QByteArray("$011L24"));
    }
    // The simulated module beyond the library's forms: its configuration, clearing to the preset,
    // clearing a latch, and what it refuses.
    void simulatedModule()
    {
        // Drives the module directly, with no library call and no line.
        sim::CounterModule module(0x01);
        module.state().typeCode = 0x51;
        module.state().config = 0x44;
        // The type code 0x51 and the configuration 0x44 both show in the configuration answer.
        QCOMPARE(module.answerVelk("$012"), std::optional<QByteArray>("!01510644"));
        QCOMPARE(module.answerModbus(bytes({1, 1, 0, 0x8D, 0, 1})), std::optional<QByteArray>(bytes({1, 1, 1, 1})));
        // Preset 500 is 0x1F4. Clearing counter 1 sets it to the preset and drops the overflow set
        // just before, so "#011" answers ">000001F400".
        module.state().preset[1] = 500;
        module.setCount(1, 9, true);
        QCOMPARE(module.answerVelk("$0161"), std::optional<QByteArray>("!01"));
        QCOMPARE(module.answerVelk("#011"), std::optional<QByteArray>(">000001F400"));
        module.setAlarmState(1, 2);
        module.setOutputs(true, true);
        // Clearing the latch by coil 7 echoes the request, switches both outputs off, and counts
        // one clear.
        QCOMPARE(module.answerModbus(bytes({1, 5, 0, 7, 0xFF, 0})), std::optional<QByteArray>(bytes({1, 5, 0, 7, 0xFF, 0})));
        QCOMPARE(module.state().outputs, uint8_t(0));
        QCOMPARE(module.state().latchClears, 1);
        // Mode 2 and counter 2 are refused with "?01", and address 02 gets no answer. The Modbus
        // two-register read at 22 gets exception 2, and gate mode 3 gets exception 3, leaving gate
        // mode at 0.
        QCOMPARE(module.answerVelk("@01AM2"), std::optional<QByteArray>("?01"));
        QCOMPARE(module.answerVelk("#012"), std::optional<QByteArray>("?01"));
        QVERIFY(!module.answerVelk("#021"));
        QCOMPARE(module.answerModbus(bytes({1, 3, 0, 22, 0, 2})), std::optional<QByteArray>(bytes({1, 0x83, 2})));
        QCOMPARE(module.answerModbus(bytes({1, 6, 0, 14, 0, 3})), std::optional<QByteArray>(bytes({1, 0x86, 3})));
        QCOMPARE(module.state().gateMode, uint8_t(0));
        QVERIFY(!module.answerModbus(bytes({2, 3, 0, 0, 0, 1})));
    }
};

// No QApplication is needed: these tests build no widgets.
QTEST_GUILESS_MAIN(TestVennor)
#include "test_vennor.moc"
