// The module-API slot calls against simulated slot modules of one controller unit: the command
// on the wire (slot, channel, side), values read back, refusals and unreadable answers with the
// block and FloatParams untouched, arguments refused before sending, element 4 as the time-out.
// Also the simulated unit's range setting and output-map reads, as the panels use them.
#include "core/globals.h"
#include "platform/pord.h"
#include "platform/riz00_slot.h"
#include "sim/sim.h"
#include "sim/sim_slot_calls.h"
#include "support/direct_module_line.h"
#include "support/fakes.h"

#include <QTest>

#include <cmath>

namespace {

using SlotOperation = int16_t (*)(DwordBlock &, FloatBlock &, QByteArray &, QByteArray &);

struct Operation {
    const char *name;
    SlotOperation call;
};

// The data rows refer to operations by index into this table, and isOutputOperation counts on the
// four analog-output operations being first.
const Operation kOperations[] = {
    {"AnalogOut_PK", AnalogOut_PK},
    {"AnalogOutReadBack_PK", AnalogOutReadBack_PK},
    {"ReadStartUpValue_PK", ReadStartUpValue_PK},
    {"SetStartUpValue_PK", SetStartUpValue_PK},
    {"ReadAlarmMode_PK", ReadAlarmMode_PK},
    {"SetAlarmMode_PK", SetAlarmMode_PK},
    {"ReadAlarmLimitValue_PK", ReadAlarmLimitValue_PK},
    {"SetAlarmLimitValue_PK", SetAlarmLimitValue_PK},
    {"SetAlarmConnect_PK", SetAlarmConnect_PK},
    {"ClearLatchAlarm_PK", ClearLatchAlarm_PK},
    {"ReadAlarmStatus_PK", ReadAlarmStatus_PK},
};

// The bench fits a four-channel analog output in slot 2 and an eight-channel analog input in slot
// 5; other slots stay empty.
constexpr int kOutputSlot = 2;
constexpr int kInputSlot = 5;

// The analog-output operations come first in the table.
bool isOutputOperation(int index)
{
    // True for indices 0 to 3, the output operations, which the tests point at the output slot.
    return index < 4;
}

} // namespace

class TestRiz00Slot : public QObject {
    Q_OBJECT

    struct Bench {
        Bench()
        {
            unit.addAnalogOutput(kOutputSlot, 4);
            unit.addAnalogInput(kInputSlot, 8);
            // Every VELK command on the line goes to the simulated unit, so each test's exchange
            // runs against it unless a test replaces this handler.
            line.velk = [this](const QByteArray &c) { return unit.answerVelk(c); };
            line.attach();
            // Port 1 is the port every block from block() names in element 0; the destructor
            // closes it again.
            Open_Com(1, 9600, 8, 0, 0);
        }
        ~Bench() { Close_Com(1); }

        // A block as the panels fill it: the model's own ID, the slot, the channel, the side.
        DwordBlock block(const QString &model, int slot, int channel, int side = 1, int timeout = 400)
        {
            DwordBlock b{};
            // Layout used by the slot calls: 0 port, 1 address, 2 module ID, 3 checksum (off), 4
            // time-out, 5 channel, 7 slot, 8 side.
            b[0] = 1;
            b[1] = 0x01;
            b[2] = ModuleId(model);
            b[3] = 0;
            b[4] = timeout;
            b[5] = channel;
            b[6] = 1;
            b[7] = slot;
            b[8] = side;
            return b;
        }
        int16_t run(int op, DwordBlock &b, FloatBlock &f)
        {
            // Fresh blank send and receive texts for each run, so no earlier exchange leaves its
            // text behind.
            send = blankBuffer();
            receive = blankBuffer();
            return kOperations[op].call(b, f, send, receive);
        }

        // These members are built in the order listed, so env and unit already exist when the
        // constructor body attaches the line.
        TestEnvironment env;
        sim::SlotCalls unit{0x01};
        DirectModules line;
        QByteArray send;
        QByteArray receive;
    };

private slots:
    void wireForms_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("element9");
        QTest::addColumn<int>("element10");
        QTest::addColumn<float>("value");
        QTest::addColumn<QByteArray>("command");
        // Outputs are sent with four decimals and an explicit minus sign, after "S2" and "C3".
        QTest::newRow("AnalogOut_PK") << 0 << 0 << 0 << 0 << -2.5f << QByteArray("#01S2C3-2.5000");
        QTest::newRow("AnalogOutReadBack_PK") << 1 << 0 << 0 << 0 << 0.f << QByteArray("$01S2C38");
        QTest::newRow("ReadStartUpValue_PK") << 2 << 0 << 0 << 0 << 0.f << QByteArray("$01S2C37");
        // SetStartUpValue's command carries no value, so the 9 in the float is not on the wire.
        QTest::newRow("SetStartUpValue_PK") << 3 << 0 << 0 << 0 << 9.f << QByteArray("$01S2C34");
        // Side 1 gives H and side 0 gives L in the alarm commands.
        QTest::newRow("ReadAlarmMode_PK high") << 4 << 1 << 0 << 0 << 0.f << QByteArray("$01S5C3RHM");
        QTest::newRow("ReadAlarmMode_PK low") << 4 << 0 << 0 << 0 << 0.f << QByteArray("$01S5C3RLM");
        QTest::newRow("SetAlarmMode_PK") << 5 << 0 << 2 << 0 << 0.f << QByteArray("$01S5C3SLM2");
        QTest::newRow("ReadAlarmLimitValue_PK") << 6 << 1 << 0 << 0 << 0.f << QByteArray("$01S5C3RHV");
        // Alarm limits carry a sign even when positive, with four decimals.
        QTest::newRow("SetAlarmLimitValue_PK") << 7 << 0 << 0 << 0 << 12.5f << QByteArray("$01S5C3SLV+12.5000");
        // Element 9 goes out as one digit and element 10 as one hexadecimal digit, so 11 gives
        // "B".
        QTest::newRow("SetAlarmConnect_PK") << 8 << 1 << 6 << 11 << 0.f << QByteArray("$01S5C3SHC6B");
        // Element 9 at 100 sends "*" and leaves element 10 off the wire.
        QTest::newRow("SetAlarmConnect_PK none") << 8 << 0 << 100 << 11 << 0.f << QByteArray("$01S5C3SLC*");
        QTest::newRow("ClearLatchAlarm_PK") << 9 << 0 << 0 << 0 << 0.f << QByteArray("$01S5C3CL");
        // Side 5 has no effect here, since the status command names no side.
        QTest::newRow("ReadAlarmStatus_PK") << 10 << 5 << 0 << 0 << 0.f << QByteArray("$01S5C3RS");
    }
    // Each operation sends its form (element 6 does not travel) and the unit takes it.
    void wireForms()
    {
        QFETCH(int, op);
        QFETCH(int, side);
        QFETCH(int, element9);
        QFETCH(int, element10);
        QFETCH(float, value);
        QFETCH(QByteArray, command);
        Bench b;
        const bool output = isOutputOperation(op);
        DwordBlock block = b.block(output ? "PW02" : "PW73", output ? kOutputSlot : kInputSlot, 3, side);
        block[9] = element9;
        block[10] = element10;
        // Element 6 is cleared so that the expected command shows it never reaches the wire.
        block[6] = 0;
        FloatBlock floats{};
        floats[0] = value;
        QCOMPARE(b.run(op, block, floats), int16_t(0));
        QCOMPARE(b.line.lastCommand(), command);
        // The send text holds the same command padded with spaces, so trimming must give it back
        // exactly.
        QCOMPARE(b.send.trimmed(), command);
    }

    void outputsReadBack()
    {
        Bench b;
        DwordBlock block = b.block("PW90", kOutputSlot, 1);
        FloatBlock floats{};
        floats[0] = 5.0f;
        QCOMPARE(AnalogOut_PK(block, floats, b.send, b.receive), int16_t(0));
        floats[0] = 0.0f;
        QCOMPARE(AnalogOutReadBack_PK(block, floats, b.send, b.receive), int16_t(0));
        // The read-back is written into floats[0], replacing the 0 set just before.
        QCOMPARE(floats[0], 5.0f);
        // The start-up command carries no value, so the unit stores the output it already holds,
        // 5, as shown by the read-back and the unit state below.
        QCOMPARE(SetStartUpValue_PK(block, floats, b.send, b.receive), int16_t(0));
        floats[0] = -1.0f;
        QCOMPARE(ReadStartUpValue_PK(block, floats, b.send, b.receive), int16_t(0));
        QCOMPARE(floats[0], 5.0f);
        QCOMPARE(b.unit.output(kOutputSlot, 1).startUp, 5.0f);
    }

    void alarmsReadBack()
    {
        Bench b;
        FloatBlock floats{};
        for (int side : {0, 1}) {
            DwordBlock block = b.block("PW73", kInputSlot, 7, side);
            // Each side gets its own mode, 2 for high and 1 for low, so the read-back proves the
            // sides are kept apart.
            block[9] = side == 1 ? 2 : 1;
            QCOMPARE(SetAlarmMode_PK(block, floats, b.send, b.receive), int16_t(0));
            // Element 9 is cleared before the read, so the value after it can only come from the
            // module.
            block[9] = 0;
            QCOMPARE(ReadAlarmMode_PK(block, floats, b.send, b.receive), int16_t(0));
            QCOMPARE(block[9], side == 1 ? 2 : 1);
            floats[0] = side == 1 ? 80.25f : -10.5f;
            QCOMPARE(SetAlarmLimitValue_PK(block, floats, b.send, b.receive), int16_t(0));
            floats[0] = 0.0f;
            QCOMPARE(ReadAlarmLimitValue_PK(block, floats, b.send, b.receive), int16_t(0));
            QCOMPARE(floats[0], side == 1 ? 80.25f : -10.5f);
        }
        // The unit keeps the high and low alarms separately per slot and channel: the high side
        // has mode 2 and the low side limit -10.5.
        QCOMPARE(b.unit.alarm(kInputSlot, 7, true).mode, 2);
        QCOMPARE(b.unit.alarm(kInputSlot, 7, false).limit, -10.5f);

        // The alarm states: element 8 high, 9 low; clearing one side's latch.
        b.unit.alarm(kInputSlot, 7, true).on = true;
        // Side 1 by default, but the status read fills elements 8 and 9 for both sides.
        DwordBlock status = b.block("PW73", kInputSlot, 7);
        QCOMPARE(ReadAlarmStatus_PK(status, floats, b.send, b.receive), int16_t(0));
        QCOMPARE(status[8], 1);
        QCOMPARE(status[9], 0);
        DwordBlock clear = b.block("PW73", kInputSlot, 7, 1);
        QCOMPARE(ClearLatchAlarm_PK(clear, floats, b.send, b.receive), int16_t(0));
        // Side 1 clears the high latch, and the unit counts the clear.
        QCOMPARE(b.unit.alarm(kInputSlot, 7, true).latchClears, 1);
        QCOMPARE(ReadAlarmStatus_PK(status, floats, b.send, b.receive), int16_t(0));
        QCOMPARE(status[8], 0);
    }

    // The output connection as the panels read it back with the raw map commands.
    void connectionsAndRawMap()
    {
        Bench b;
        FloatBlock floats{};
        DwordBlock block = b.block("PW73", kInputSlot, 4, 0);
        block[9] = 3;
        block[10] = 15;
        QCOMPARE(SetAlarmConnect_PK(block, floats, b.send, b.receive), int16_t(0));
        // The test reads the unit's map directly with a raw command; in the answer, character 5
        // holds element 9 and character 7 holds element 10 as a hexadecimal digit.
        auto low = b.unit.answerVelk("$01S5C4RLC");
        QVERIFY(low);
        QCOMPARE(low->mid(4, 1), QByteArray("3"));   // character 5
        QCOMPARE(low->mid(6, 1), QByteArray("F"));   // character 7
        block[8] = 1;
        // 100 means no connection: the high side's map shows "*" and the low side keeps its 3.
        block[9] = 100;
        QCOMPARE(SetAlarmConnect_PK(block, floats, b.send, b.receive), int16_t(0));
        QCOMPARE(b.unit.answerVelk("$01S5C4RHC")->mid(4, 1), QByteArray("*"));
        QCOMPARE(b.unit.answerVelk("$01S5C4RLC")->mid(4, 1), QByteArray("3"));
    }

    // A refusal or an unreadable answer: 12; another unit's address is no answer at all (the
    // serial library's time-out result). Nothing is written either way.
    void unreadableAnswers_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("expected");
        for (int op = 0; op < int(std::size(kOperations)); ++op) {
            // "?01" is a refusal for every operation and gives kLibraryReplyRefused.
            QTest::addRow("%s refused", kOperations[op].name) << op << QByteArray("?01") << int(kLibraryReplyRefused);
            QTest::addRow("%s other address", kOperations[op].name)
                << op << QByteArray(op == 0 ? "!02" : op == 10 ? "!0210" : "!02+1.0000") << int(ResultCode::TimeOut);
        }
        // The rows below answer from the right address but in a shape the operation cannot read.
        QTest::newRow("read back not a number") << 1 << QByteArray("!01+1.0V") << int(kLibraryReplyRefused);
        QTest::newRow("mode 3") << 4 << QByteArray("!013") << int(kLibraryReplyRefused);
        QTest::newRow("status one digit") << 10 << QByteArray("!011") << int(kLibraryReplyRefused);
        // A write such as SetAlarmMode expects a bare "!01", so an answer with data is refused.
        QTest::newRow("write with data") << 5 << QByteArray("!011") << int(kLibraryReplyRefused);
        // AnalogOut expects a ">" answer, so even a bare "!01" is refused.
        QTest::newRow("output answered with !") << 0 << QByteArray("!01") << int(kLibraryReplyRefused);
    }
    void unreadableAnswers()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, reply);
        Bench b;
        // The handler replaces the simulated unit and answers every command with the row's reply.
        b.line.velk = [&](const QByteArray &) { return std::optional<QByteArray>(reply); };
        DwordBlock block = b.block("PW73", 4, 1);
        block[9] = 1;
        block[10] = 2;
        FloatBlock floats{};
        floats[0] = 7.5f;
        // Copies taken before the call; the comparisons afterwards show that no failure writes
        // into either block.
        const DwordBlock blockBefore = block;
        const FloatBlock floatsBefore = floats;
        QFETCH(int, expected);
        QCOMPARE(int(b.run(op, block, floats)), expected);
        QVERIFY(block == blockBefore);
        QVERIFY(floats == floatsBefore);
    }

    // Arguments no form can carry: refused before anything is sent.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("element9");
        QTest::addColumn<int>("element10");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("result");
        for (int op = 0; op < int(std::size(kOperations)); ++op)
            QTest::addRow("%s channel 10", kOperations[op].name) << op << 10 << 1 << 1 << 1 << "PW73" << 18;
        // "MainUnit" has no digits, so its module ID is 0, which gives 17.
        QTest::newRow("no model ID") << 1 << 0 << 1 << 1 << 1 << "MainUnit" << 17;
        QTest::newRow("side 2") << 4 << 0 << 2 << 1 << 1 << "PW73" << 13;
        QTest::newRow("mode 3") << 5 << 0 << 1 << 3 << 1 << "PW73" << 13;
        // Element 9 as output slot must stay under 8 and element 10 as output channel under 16
        // (one hexadecimal digit); both give 13.
        QTest::newRow("output slot 8") << 8 << 0 << 1 << 8 << 1 << "PW73" << 13;
        QTest::newRow("output channel 16") << 8 << 0 << 1 << 1 << 16 << "PW73" << 13;
    }
    void refusedBeforeSending()
    {
        QFETCH(int, op);
        QFETCH(int, channel);
        QFETCH(int, side);
        QFETCH(int, element9);
        QFETCH(int, element10);
        QFETCH(QString, model);
        QFETCH(int, result);
        Bench b;
        DwordBlock block = b.block(model, kInputSlot, channel, side);
        block[9] = element9;
        block[10] = element10;
        FloatBlock floats{};
        QCOMPARE(int(b.run(op, block, floats)), result);
        // An empty frame list shows that the check came before sending.
        QVERIFY(b.line.frames.empty());
    }

    void valueOutsideTheForm()
    {
        Bench b;
        DwordBlock block = b.block("PW02", kOutputSlot, 0);
        FloatBlock floats{};
        floats[0] = std::nanf("");
        QCOMPARE(AnalogOut_PK(block, floats, b.send, b.receive), int16_t(ResultCode::CmdError));
        floats[0] = INFINITY;
        // Side 0 only picks the low limit command; infinity is refused all the same.
        block[8] = 0;
        QCOMPARE(SetAlarmLimitValue_PK(block, floats, b.send, b.receive), int16_t(ResultCode::CmdError));
        QVERIFY(b.line.frames.empty());
    }

    // Element 4 is the exchange's time-out (the low-alarm settings pass twice TimeoutMs).
    void timeOutFromElement4()
    {
        Bench b;
        // An empty optional means no answer, so the exchange waits out its time-out.
        b.line.velk = [](const QByteArray &) { return std::optional<QByteArray>(); };
        DwordBlock block = b.block("PW73", kInputSlot, 0, 0, 800);
        block[9] = 1;
        FloatBlock floats{};
        const int64_t before = b.env.clock.now;
        QCOMPARE(SetAlarmMode_PK(block, floats, b.send, b.receive), int16_t(ResultCode::TimeOut));
        const int64_t waited = b.env.clock.now - before;
        // The wait must be at least element 4's 800 ms; the upper bound allows some slack but
        // stays under 1200.
        QVERIFY2(waited >= 800 && waited < 1200, QByteArray::number(qlonglong(waited)));
    }

    void checksumOnTheWire()
    {
        Bench b;
        // The line expects a checksum and the block's element 3 asks for one, so the frame and the
        // answer both carry it.
        b.line.checksum = true;
        DwordBlock block = b.block("PW02", kOutputSlot, 2);
        block[3] = 1;
        FloatBlock floats{};
        b.unit.output(kOutputSlot, 2).output = 1.25f;
        QCOMPARE(AnalogOutReadBack_PK(block, floats, b.send, b.receive), int16_t(0));
        QCOMPARE(floats[0], 1.25f);
        // The frame is the bare command, its checksum, then a carriage return.
        QCOMPARE(b.line.frames.back(), QByteArray("$01S2C28") + sim::velkChecksum("$01S2C28") + '\r');
    }

    // The unit's range and slew setting of a slot analog-output channel, read back by "B".
    void simulatedRangeSetting_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("readBack");
        // "A" sets the channel's setting and "B" reads it back; a refused setting leaves the
        // read-back at its start value "!013000".
        QTest::newRow("range 3 slew 5") << QByteArray("$01S2C1A3314") << QByteArray("!01") << QByteArray("!013314");
        QTest::newRow("range 0 slew 0") << QByteArray("$01S2C1A3000") << QByteArray("!01") << QByteArray("!013000");
        // A slew figure that is not a multiple of four is refused, as the row name says.
        QTest::newRow("slew not times four") << QByteArray("$01S2C1A3315") << QByteArray("?01")
                                             << QByteArray("!013000");
        // The output has four channels numbered 0 to 3, so channel 4 is refused.
        QTest::newRow("channel 4 of four") << QByteArray("$01S2C4A3314") << QByteArray("?01")
                                           << QByteArray("!013000");
        // Slot 3 has no module fitted, so the setting is refused.
        QTest::newRow("empty slot") << QByteArray("$01S3C1A3314") << QByteArray("?01") << QByteArray("!013000");
    }
    void simulatedRangeSetting()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, readBack);
        // A unit of its own, without the bench, since only the unit's answers are tested.
        sim::SlotCalls unit(0x01);
        unit.addAnalogOutput(kOutputSlot, 4);
        QCOMPARE(unit.answerVelk(command), std::optional<QByteArray>(reply));
        QCOMPARE(unit.answerVelk("$01S2C1B"), std::optional<QByteArray>(readBack));
        // A command for address 02 gets no answer at all, not a refusal.
        QVERIFY(!unit.answerVelk("$02S2C1B"));   // another unit stays silent
    }
};

QTEST_GUILESS_MAIN(TestRiz00Slot)
#include "test_riz00_slot.moc"
