// The analog operations of the module-API library on their own: answers they cannot read, values
// and channels refused before anything is sent, and the checksum form of an exchange.
#include "core/globals.h"
#include "platform/pord.h"
#include "platform/riz00.h"
#include "platform/riz00_analog.h"
#include "platform/riz00_commands.h"
#include "sim/sim_analog.h"
#include "support/raw_modules.h"
#include "support/service_fixture.h"

#include <QTest>

#include <cmath>

namespace {

// These marks fill every value the operations could write, so a test can prove an output was left
// alone.
constexpr float kFloatMark = -123.0f;
constexpr int16_t kWordMark = -321;

// A block for the module at address 01 on the fixture's port.
void startBlock(int32_t moduleId)
{
    // Layout as the operations read it: element 0 port, 1 address, 2 module ID, 3 checksum (0
    // here), 4 time-out, 6 fixed at 1.
    WordParams.fill(0);
    FloatParams.fill(kFloatMark);
    WordParams[0] = ComPort;
    WordParams[1] = 1;
    WordParams[2] = static_cast<int16_t>(moduleId);
    WordParams[4] = TimeoutMs;
    WordParams[6] = 1;
    // Element 7 and every element after it hold the word mark, except element 8, which is set to 0
    // after the loop.
    WordParams[7] = kWordMark;
    for (std::size_t i = 8; i < WordParams.size(); ++i)
        WordParams[i] = kWordMark;
    WordParams[8] = 0;   // the one-channel read's two-channel flag: off
}

using WordOperation = int16_t (*)(WordBlock &, FloatBlock &, QByteArray &, QByteArray &);

int16_t run(WordOperation operation)
{
    // The operations work on the global parameter blocks and the global send and receive texts.
    return operation(WordParams, FloatParams, SendText, ReceiveText);
}

WordOperation operationNamed(const QString &name)
{
    static const QMap<QString, WordOperation> operations{
        {"AnalogIn", AnalogIn},
        {"AnalogInHex", AnalogInHex},
        {"AnalogInAll", AnalogInAll},
        {"ReadOutputAlarmState", ReadOutputAlarmState},
        {"ReadAlarmLimitValue", ReadAlarmLimitValue},
        {"SetAlarmLimitValue", SetAlarmLimitValue},
        {"EnableAlarm", EnableAlarm},
        {"DisableAlarm", DisableAlarm},
        {"ReadEventCounter", ReadEventCounter},
        {"ReadSourceValueOfLM", ReadSourceValueOfLM},
        {"SetupLinearMapping", SetupLinearMapping},
        {"AnalogOut", AnalogOut},
        {"AnalogOutReadBack", AnalogOutReadBack},
        {"DigitalOut_QL23", DigitalOut_QL23},
    };
    // QMap::value returns a null pointer for a name not in the map, so every name used in a data
    // row must be a key here.
    return operations.value(name);
}

} // namespace

class TestRiz00Analog : public QObject {
    Q_OBJECT

private slots:
    // The "RAWV:" fixture models used below depend on the raw modules installed once here.
    void initTestCase() { installRawModules(); }

    // An answer the operation cannot read is the reply-check failure, and nothing is written.
    void unreadableAnswers_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("answer");
        // Only the AnalogIn rows take "?01" as the refusal; the other rows are answers in the
        // right shape but with a bad number, length or count.
        QTest::newRow("refusal") << "AnalogIn" << "?01";
        QTest::newRow("reading not a number") << "AnalogIn" << ">12ab";
        // A decimal reading must start with a sign, so ">12.5" is refused.
        QTest::newRow("decimal reading without sign") << "AnalogIn" << ">12.5";
        QTest::newRow("hexadecimal reading") << "AnalogInHex" << ">12G4";
        // A hexadecimal reading is four digits, so three are refused; seven in the all-channel row
        // are likewise not a whole number of readings.
        QTest::newRow("hexadecimal reading cut short") << "AnalogInHex" << ">123";
        QTest::newRow("every channel, a bad number") << "AnalogInAll" << ">+1.0+2.x";
        QTest::newRow("every channel, hexadecimal cut short") << "AnalogInAll" << ">1234567";
        // At most eight readings come back, so a ninth makes the whole answer unreadable.
        QTest::newRow("every channel, nine readings") << "AnalogInAll" << ">+1+2+3+4+5+6+7+8+9";
        QTest::newRow("every channel, empty") << "AnalogInAll" << ">";
        QTest::newRow("every channel, a sign alone") << "AnalogInAll" << ">+1.0-";
        QTest::newRow("every channel, two points") << "AnalogInAll" << ">+1.2.3";
        QTest::newRow("every channel, no digit before the point") << "AnalogInAll" << ">+1.0-.5";
        // "+1234567.890" is twelve characters, beyond the ten of the longest form, "+12345.678".
        QTest::newRow("every channel, a reading too long") << "AnalogInAll" << ">+1234567.890";
        QTest::newRow("alarm state cut short") << "ReadOutputAlarmState" << "!012";
        QTest::newRow("alarm mode not a digit") << "ReadOutputAlarmState" << "!01A0304";
        QTest::newRow("alarm limit") << "ReadAlarmLimitValue" << "!01abc";
        // 70000 does not fit in 16 bits, so it is refused rather than wrapped into the word.
        QTest::newRow("event count beyond 16 bits") << "ReadEventCounter" << "!0170000";
        QTest::newRow("one mapping value") << "ReadSourceValueOfLM" << "!01+1.0";
        QTest::newRow("read-back") << "AnalogOutReadBack" << "!01xx";
    }
    void unreadableAnswers()
    {
        QFETCH(QString, operation);
        QFETCH(QString, answer);
        // The fixture's raw module answers every command with the given text.
        ServiceFixture f("RAWV:" + answer);
        startBlock(0x73);
        QCOMPARE(run(operationNamed(operation)), kLibraryReplyRefused);
        // Exactly one command goes out, so these failures come from reading the answer, not from
        // the checks made before sending.
        QCOMPARE(f.framesSent(), 1);
        for (float v : FloatParams)
            QCOMPARE(v, kFloatMark);
        // Element 8 was zeroed by startBlock, so it must stay 0; every other element from 7 on
        // must keep the mark.
        for (std::size_t i = 7; i < WordParams.size(); ++i)
            QCOMPARE(WordParams[i], i == 8 ? int16_t(0) : kWordMark);
    }

    // The two-channel flag (element 8) on a one-channel read: the channel is selected, the module
    // gets 300 ms, then "#AA" reads it; a refused selection reads nothing.
    void channelSwitching()
    {
        ServiceFixture f("QL23");
        // The simulated input for channel 1 is set here, so the read below can only come from that
        // channel.
        sim::analogState(f.module).inputs[1] = 2.5;
        startBlock(0x23);
        // Element 5 is the channel and element 8 turns on the two-channel flag.
        WordParams[5] = 1;
        WordParams[8] = 1;
        const int64_t slept = f.env.clock.slept;
        QCOMPARE(run(AnalogIn), int16_t(0));
        QCOMPARE(FloatParams[0], 2.5f);
        // Selection goes out first as "$0131" (address 01, channel 1), then the read "#01".
        QCOMPARE(f.frames(), (std::vector<QByteArray>{"$0131\r", "#01\r"}));
        // The simulated clock's sleep counter must grow by exactly the 300 ms pause between the
        // two commands.
        QCOMPARE(f.env.clock.slept - slept, int64_t(300));

        f.frames().clear();
        f.module.fault = sim::Fault::Refuse;
        // faultCount 1 refuses only the next command, the selection, so a second frame would mean
        // the read went out anyway.
        f.module.faultCount = 1;
        FloatParams.fill(kFloatMark);
        QVERIFY(run(AnalogIn) != 0);
        QCOMPARE(f.frames().size(), std::size_t(1));
        // The refused selection leaves FloatParams at the mark.
        QCOMPARE(FloatParams[0], kFloatMark);
    }

    // Values no command can carry are refused before anything is sent.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("moduleId");
        QTest::addColumn<int>("element");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("result");
        // Model 0x62 has three channels, so channel 3 is already out of range and fails with 18.
        QTest::newRow("channel beyond a 3-channel model") << "AnalogIn" << 0x62 << 5 << 3 << 18;
        QTest::newRow("channel beyond any model") << "AnalogIn" << 0x17 << 5 << 10 << 18;
        QTest::newRow("alarm mode 2") << "EnableAlarm" << 0x59 << 5 << 2 << 13;
        QTest::newRow("limit selector 3") << "ReadAlarmLimitValue" << 0x59 << 5 << 3 << 13;
        QTest::newRow("alarm channel 12") << "DisableAlarm" << 0x79 << 7 << 12 << 18;
        QTest::newRow("thermistor channel 10") << "SetAlarmLimitValue" << 0x79 << 8 << 10 << 18;
        QTest::newRow("output pair 2") << "DigitalOut_QL23" << 0x23 << 7 << 2 << 13;
        // Module ID 0 fails with 17 even though the fixture is a QL73, since the block's ID is
        // checked and not the module's.
        QTest::newRow("module ID 0") << "AnalogIn" << 0 << 5 << 0 << 17;
    }
    void refusedBeforeSending()
    {
        QFETCH(QString, operation);
        QFETCH(int, moduleId);
        QFETCH(int, element);
        QFETCH(int, value);
        QFETCH(int, result);
        ServiceFixture f("QL73");
        startBlock(moduleId);
        // Elements from 7 on and the floats are zeroed so that only the row's one element holds a
        // value that no command can carry.
        for (std::size_t i = 7; i < WordParams.size(); ++i)
            WordParams[i] = 0;
        FloatParams.fill(0.0f);
        // The element differs by operation: 5 for channel, mode or selector, 7 and 8 for the alarm
        // and thermistor channels.
        WordParams[static_cast<std::size_t>(element)] = static_cast<int16_t>(value);
        QCOMPARE(run(operationNamed(operation)), int16_t(result));
        QCOMPARE(f.framesSent(), 0);
    }

    void valuesThatAreNotNumbers_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("index");
        QTest::newRow("output NaN") << "AnalogOut" << 0;
        QTest::newRow("limit infinite") << "SetAlarmLimitValue" << 0;
        QTest::newRow("mapping target NaN") << "SetupLinearMapping" << 3;
    }
    void valuesThatAreNotNumbers()
    {
        QFETCH(QString, operation);
        QFETCH(int, index);
        ServiceFixture f("QL78");
        startBlock(0x78);
        for (std::size_t i = 7; i < WordParams.size(); ++i)
            WordParams[i] = 0;
        // All floats are 1.0 except the one under test, so only that value can cause the refusal.
        FloatParams.fill(1.0f);
        FloatParams[static_cast<std::size_t>(index)] =
            operation == "SetAlarmLimitValue" ? INFINITY : std::nanf("");
        // Neither can be written as a number in a command, so CmdError comes back and no frame is
        // sent.
        QCOMPARE(run(operationNamed(operation)), ResultCode::CmdError);
        QCOMPARE(f.framesSent(), 0);
    }

    // With the checksum on, the library frames the command with it and reads past it.
    void checksumExchange()
    {
        ServiceFixture f("QL73", true, false, true);
        sim::analogState(f.module).inputs[1] = -2.5;
        startBlock(0x73);
        // Element 3 turns on the checksum for the library; the fixture's last argument turns it on
        // for the module.
        WordParams[3] = 1;
        WordParams[5] = 1;
        QCOMPARE(run(AnalogIn), int16_t(0));
        QCOMPARE(FloatParams[0], -2.5f);
        // The frame carries the checksum before the carriage return, and the -2.5 read back shows
        // the answer was read past its checksum.
        QCOMPARE(f.lastFrame(), "#011" + sim::velkChecksum("#011") + "\r");
    }

    // An all-channel answer of eight readings of the longest form is 81 characters (83 with the
    // checksum): the library reads it whole, however short the caller's receive text. One
    // character more is garbled, and nothing is written.
    void allChannelAnswerIsReadWhole_data()
    {
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<QByteArray>("lastReading");
        QTest::addColumn<int>("result");
        for (const bool checksum : {false, true}) {
            const char *sum = checksum ? ", checksum" : "";
            QTest::addRow("eight long readings%s", sum) << checksum << QByteArray("-12345.678") << 0;
            // The last reading with one digit more makes the answer 82 characters, and this longer
            // form is refused.
            QTest::addRow("one character more%s", sum) << checksum << QByteArray("-12345.6789") << int(kLibraryReplyRefused);
        }
    }
    void allChannelAnswerIsReadWhole()
    {
        QFETCH(bool, checksum);
        QFETCH(QByteArray, lastReading);
        QFETCH(int, result);
        // ">" plus seven readings of ten characters plus the last gives 1 + 70 + 10 = 81
        // characters.
        const QByteArray answer = ">" + QByteArray("+12345.678").repeated(7) + lastReading;
        ServiceFixture f("RAWV:" + QString::fromLatin1(answer), true, false, checksum);
        startBlock(0x73);
        // The block's checksum flag must match the fixture's, or the exchange would not frame the
        // same way.
        WordParams[3] = checksum ? 1 : 0;
        QCOMPARE(run(AnalogInAll), int16_t(result));
        for (std::size_t i = 0; i < 8; ++i) {
            // On success the first seven readings are positive and the eighth negative; on refusal
            // every float keeps the mark.
            const float expected = result != 0 ? kFloatMark : i < 7 ? 12345.678f : -12345.678f;
            QCOMPARE(FloatParams[i], expected);
        }
        // ReceiveText stays 80 blank characters in both rows, so the answer is read through the
        // library's own buffer.
        QCOMPARE(ReceiveText, QByteArray(80, ' '));   // never the answer cut to its 80 characters
    }

    void everyOperationHasItsForm()
    {
        // These names include operations not in operationNamed, such as the _PK and clear
        // operations.
        for (const char *name : {"AnalogIn", "AnalogIn_PK", "AnalogInAll", "DigitalOut_QL23", "ReadOutputAlarmState",
                                 "EnableAlarm", "DisableAlarm", "ClearLatchAlarm", "SetAlarmLimitValue",
                                 "ReadAlarmLimitValue", "ReadEventCounter", "ClearEventCounter", "ReadSourceValueOfLM",
                                 "ReadTargetValueOfLM", "SetupLinearMapping", "AnalogOut", "AnalogOutReadBack"})
            QVERIFY2(FindVelkCommandForm(name) != nullptr, name);
    }
};

QTEST_GUILESS_MAIN(TestRiz00Analog)
#include "test_riz00_analog.moc"
