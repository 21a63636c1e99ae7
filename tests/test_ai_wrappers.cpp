// Module-API wrappers of the analog-input panel against simulated modules: the library command
// of each family on the wire, values handed back (unsigned words of QL models), outputs kept on
// every failure, the three-step alarm setting with its boxes, and linear mapping and the
// excitation output written and read back.
#include "core/ai_wrappers.h"
#include "core/globals.h"
#include "sim/sim.h"
#include "sim/sim_analog.h"
#include "support/service_fixture.h"

#include <QTest>

namespace {

// Faults are stored as ints so they can sit in int table columns; each test casts them back with
// sim::Fault(...).
constexpr int kNone = int(sim::Fault::None);
constexpr int kRefuse = int(sim::Fault::Refuse);
constexpr int kSilence = int(sim::Fault::Silence);

// Appends the "\r" terminator that ends every expected VELK frame.
QByteArray velk(const QByteArray &command)
{
    return command + "\r";
}

} // namespace

// Each test builds a ServiceFixture for its model, and the fixture records the frames sent and the
// boxes shown.
class TestAiWrappers : public QObject {
    Q_OBJECT

private slots:
    // ---- Digital input and event counter -------------------------------------------------------

    void readDigitalIn_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("inputs");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("frames");
        const int kept = -77;
        QTest::newRow("QL") << "QL59" << kNone << 0x01 << 0 << 1 << 1;
        // The input word 0x8001 must come back as 32769 in the int32 output, not as a negative
        // number.
        QTest::newRow("QL word taken unsigned") << "QL59" << kNone << 0x8001 << 0 << 0x8001 << 1;
        QTest::newRow("DX as QL") << "DX59" << kNone << 0x01 << 0 << 1 << 1;
        QTest::newRow("PV") << "PV023" << kNone << 0x8001 << 0 << 0x8001 << 1;
        QTest::newRow("refusal keeps the value") << "QL59" << kRefuse << 0x01 << 12 << kept << 1;
        QTest::newRow("time-out keeps the value") << "QL59" << kSilence << 0x01 << 15 << kept << 1;
        // A family with no library path sends no frame and returns 17.
        QTest::newRow("family not served") << "PW73" << kNone << 0x01 << 17 << kept << 0;
    }
    void readDigitalIn()
    {
        QFETCH(QString, model);
        QFETCH(int, fault);
        QFETCH(int, inputs);
        QFETCH(int, result);
        QFETCH(int, value);
        QFETCH(int, frames);
        ServiceFixture f(model);
        sim::analogState(f.module).digitalInputs = static_cast<uint32_t>(inputs);
        f.module.fault = sim::Fault(fault);
        int32_t out = -77;
        int16_t r = -5;
        ReadDigitalIn(model, "01", 0, out, r);
        QCOMPARE(r, int16_t(result));
        QCOMPARE(out, value);
        QCOMPARE(f.framesSent(), frames);
        // The frame is checked only for rows that expect one to be sent.
        if (frames)
            QCOMPARE(f.lastFrame(), velk("@01"));
    }

    void eventCounter_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("QL") << "QL59";
        QTest::newRow("DX") << "DX48";
        QTest::newRow("PV") << "PV023";
    }
    void eventCounter()
    {
        QFETCH(QString, model);
        ServiceFixture f(model);
        sim::analogState(f.module).eventCount = 40000;   // above 32767: never negative
        int32_t count = -1;
        int16_t r = -5;
        ReadDIEventCount(model, "01", 0, count, r);
        QCOMPARE(f.lastFrame(), velk("@01RE"));
        QCOMPARE(r, int16_t(0));
        QCOMPARE(count, 40000);

        // Clearing sends its own command, and the read that follows returns 0, so the clear
        // reaches the simulated counter.
        ClearDIEventCount(model, "01", 0, r);
        QCOMPARE(f.lastFrame(), velk("@01CE"));
        QCOMPARE(r, int16_t(0));
        ReadDIEventCount(model, "01", 0, count, r);
        QCOMPARE(count, 0);

        // From here every exchange times out: r becomes 15 and count keeps the 5 it was given.
        f.module.fault = sim::Fault::Silence;
        count = 5;
        ReadDIEventCount(model, "01", 0, count, r);
        QCOMPARE(r, int16_t(15));
        QCOMPARE(count, 5);
    }

    // ---- Digital outputs and alarm state ---------------------------------------------------------

    void writeDigitalOut_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("pair");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("outputs");
        // Models that take a pair send "DO", the pair digit and two digits of value. The outputs
        // become the value shifted left by twice the pair: 3<<2 = 0x0C, and 1<<2 = 0x04.
        QTest::newRow("QL23 pair 1") << "QL23" << 3 << 1 << QByteArray("@01DO103") << 0x0C;
        QTest::newRow("DX23 pair 0") << "DX23" << 2 << 0 << QByteArray("@01DO002") << 0x02;
        QTest::newRow("PV023 pair 1") << "PV023" << 1 << 1 << QByteArray("@01DO101") << 0x04;
        // These models ignore the pair and send the value as eight hex digits, so 0x21 becomes
        // "00000021".
        QTest::newRow("QL59 ignores the pair") << "QL59" << 2 << 1 << QByteArray("@0100000002") << 0x02;
        QTest::newRow("PV073") << "PV073" << 0x21 << 0 << QByteArray("@0100000021") << 0x21;
    }
    void writeDigitalOut()
    {
        QFETCH(QString, model);
        QFETCH(int, value);
        QFETCH(int, pair);
        QFETCH(QByteArray, command);
        QFETCH(int, outputs);
        ServiceFixture f(model);
        int16_t r = -5;
        WriteDigitalOut(model, "01", 0, static_cast<int16_t>(value), static_cast<int16_t>(pair), r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), velk(command));
        // Checks that the write reached the simulated output bits, not just that a frame was sent.
        QCOMPARE(sim::analogState(f.module).digitalOutputs, uint32_t(outputs));
    }

    void readAlarmState_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("word");
        // With the outputs seeded to 0x04 and the input 5 above the high limit 1, the expected
        // word is 0x06 and the state is the alarm mode 2.
        QTest::newRow("QL59 latched, high alarm on") << "QL59" << kNone << 0 << 2 << 0x06;
        QTest::newRow("PV023") << "PV023" << kNone << 0 << 2 << 0x06;
        // For QL79 the state stays at its 0xAA preset and the word equals the seeded outputs 0x05.
        QTest::newRow("QL79 keeps the state") << "QL79" << kNone << 0 << 0xAA << 0x05;
        QTest::newRow("failure keeps both") << "QL59" << kSilence << 15 << 0xAA << 0x1111;
    }
    void readAlarmState()
    {
        QFETCH(QString, model);
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(int, state);
        QFETCH(int, word);
        ServiceFixture f(model);
        sim::AnalogState &a = sim::analogState(f.module);
        // QL79 gets alarm mode 0 and the other models get 2.
        a.alarmMode = model == "QL79" ? 0 : 2;
        a.highLimit = 1.0;
        a.lowLimit = -1.0;
        a.inputs[0] = 5.0;
        a.digitalOutputs = model == "QL79" ? 0x05 : 0x04;
        f.module.fault = sim::Fault(fault);
        // Presets that the failure row expects to survive unchanged.
        uint8_t alarmState = 0xAA;
        int16_t outputWord = 0x1111;
        int16_t r = -5;
        ReadAlarmState(model, "01", 0, alarmState, outputWord, r);
        QCOMPARE(f.lastFrame(), velk("@01DI"));
        QCOMPARE(r, int16_t(result));
        QCOMPARE(alarmState, uint8_t(state));
        QCOMPARE(outputWord, int16_t(word));
    }

    // ---- Alarm limits -------------------------------------------------------------------------------

    void readAlarmLimits()
    {
        ServiceFixture f("QL59");
        sim::analogState(f.module).lowLimit = -5.0;
        sim::analogState(f.module).highLimit = 12.5;
        float low = 0.0f;
        float high = 0.0f;
        // One result per exchange: the first for the low limit read, the second for the high limit
        // read.
        std::array<uint8_t, 2> results{9, 9};
        ReadAlarmLimits("QL59", "01", 0, low, high, results);
        QCOMPARE(results, (std::array<uint8_t, 2>{0, 0}));
        QCOMPARE(low, -5.0f);
        QCOMPARE(high, 12.5f);
        QCOMPARE(f.bench.bus.sent()[0], velk("@01RL"));
        QCOMPARE(f.bench.bus.sent()[1], velk("@01RH"));

        // The first read fails: only the high limit changes.
        f.module.fault = sim::Fault::Silence;
        // faultCount 1 makes only the next exchange silent, so the low read times out and the high
        // read succeeds.
        f.module.faultCount = 1;
        // The high limit is changed so that the second read can be seen to update high.
        sim::analogState(f.module).highLimit = 20.0;
        ReadAlarmLimits("QL59", "01", 0, low, high, results);
        QCOMPARE(results, (std::array<uint8_t, 2>{15, 0}));
        QCOMPARE(low, -5.0f);
        QCOMPARE(high, 20.0f);
    }

    // Enable, low limit, high limit: three exchanges and three boxes; a failed step does not stop
    // the next.
    void setAlarm_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("failedSteps");   // how many replies from the first are lost
        QTest::newRow("QL59") << "QL59" << 0;
        QTest::newRow("DX48") << "DX48" << 0;
        QTest::newRow("PV023 through the _PVK forms") << "PV023" << 0;
        QTest::newRow("enable fails") << "QL59" << 1;
    }
    void setAlarm()
    {
        QFETCH(QString, model);
        QFETCH(int, failedSteps);
        ServiceFixture f(model);
        if (failedSteps) {
            f.module.fault = sim::Fault::Silence;
            f.module.faultCount = failedSteps;
        }
        std::array<uint8_t, 3> results{9, 9, 9};
        // The limits go out as a sign and four decimals: -2.5f becomes "-2.5000" and 7.5f becomes
        // "+7.5000".
        SetAIAlarm(model, "01", 0, 0, 0, 0, 2, 0x08, -2.5f, 7.5f, results);
        // All three steps are sent even when the enable step gets no reply.
        QCOMPARE(f.framesSent(), 3);
        QCOMPARE(f.bench.bus.sent()[0], velk("@01EAL"));
        QCOMPARE(f.bench.bus.sent()[1], velk("@01LO-2.5000"));
        QCOMPARE(f.bench.bus.sent()[2], velk("@01HI+7.5000"));
        QCOMPARE(f.boxes().size(), 3);
        if (failedSteps) {
            QCOMPARE(results, (std::array<uint8_t, 3>{15, 0, 0}));
            QCOMPARE(f.boxes()[0].title, "Enabled Alarm failed! " + model);
            QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(15));
        } else {
            QCOMPARE(results, (std::array<uint8_t, 3>{0, 0, 0}));
            QCOMPARE(f.boxes()[0].prompt, QString("Setting Alarm Mode OK!!"));
            // Alarm mode 2, passed as an argument, reaches the module only when the enable step
            // succeeds.
            QCOMPARE(sim::analogState(f.module).alarmMode, uint8_t(2));
        }
        QCOMPARE(f.boxes()[1].prompt, QString("Setting Low Alarm Limit Value OK!!"));
        QCOMPARE(f.boxes()[2].prompt, QString("Setting High Alarm Limit Value OK!!"));
        // The limit steps still take effect after a failed enable step.
        QCOMPARE(sim::analogState(f.module).lowLimit, -2.5);
        QCOMPARE(sim::analogState(f.module).highLimit, 7.5);
    }

    void setAlarmThermistor_data()
    {
        QTest::addColumn<int>("selector");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("prompt");
        // The frame packs the limit, the channel (C3), the type as hex (T60), the output (O2) and
        // the mode (M1). The low form uses the low limit and the high form uses the high limit.
        QTest::newRow("low") << 0 << QByteArray("@01LO-2.5000C3T60O2M1") << "Setting CH : 3 Low Alarm Configuration OK!!";
        QTest::newRow("high") << 1 << QByteArray("@01HI+7.5000C3T60O2M1")
                              << "Setting CH : 3 High Alarm Configuration OK!!";
    }
    void setAlarmThermistor()
    {
        QFETCH(int, selector);
        QFETCH(QByteArray, command);
        QFETCH(QString, prompt);
        ServiceFixture f("QL79");
        std::array<uint8_t, 3> results{9, 9, 9};
        SetAIAlarm("QL79", "01", 0, static_cast<uint8_t>(selector), 3, 2, 1, 0x60, -2.5f, 7.5f, results);
        QCOMPARE(f.framesSent(), 1);
        QCOMPARE(f.lastFrame(), velk(command));
        // Only results[0] is written; the other two keep the 9 preset.
        QCOMPARE(results, (std::array<uint8_t, 3>{0, 9, 9}));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, prompt);
        const sim::ChannelAlarm &alarm =
            selector ? sim::analogState(f.module).highAlarms[3] : sim::analogState(f.module).lowAlarms[3];
        QVERIFY(alarm.enabled);
        QCOMPARE(alarm.output, uint8_t(2));
        QCOMPARE(alarm.mode, uint8_t(1));
        QCOMPARE(alarm.typeCode, uint8_t(0x60));

        f.module.fault = sim::Fault::Refuse;
        SetAIAlarm("QL79", "01", 0, static_cast<uint8_t>(selector), 3, 2, 1, 0x60, -2.5f, 7.5f, results);
        // A refusal gives 12 in results[0] and ends with a "Set Alarm failed!" box.
        QCOMPARE(results[0], uint8_t(12));
        QCOMPARE(f.boxes().last().title, QString("Set Alarm failed! QL79"));
    }

    void setAlarmFamilyNotServed()
    {
        ServiceFixture f("PW73");
        std::array<uint8_t, 3> results{9, 9, 9};
        SetAIAlarm("PW73", "01", 0, 0, 0, 0, 2, 0x08, -2.5f, 7.5f, results);
        QCOMPARE(f.framesSent(), 0);
        // An unserved family marks all three steps 17 and shows a single box without sending
        // anything.
        QCOMPARE(results, (std::array<uint8_t, 3>{17, 17, 17}));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, QString("Set Alarm failed! PW73"));
    }

    void disableAndClearAlarm_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("selector");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QByteArray>("disable");
        QTest::addColumn<QByteArray>("clear");
        QTest::addColumn<QString>("prompt");
        // For QL59 and PV023 both commands end in "L0", while for QL79 they take the side (L or H)
        // and the channel digit.
        QTest::newRow("QL59") << "QL59" << 0 << 0 << QByteArray("@01DAL0") << QByteArray("@01CAL0")
                              << "Setting Alarm Disabled OK!!";
        QTest::newRow("QL79 channel 4 high") << "QL79" << 1 << 4 << QByteArray("@01DAH4") << QByteArray("@01CAH4")
                                             << "Setting CH: 4 Alarm Disabled OK!!";
        QTest::newRow("PV023") << "PV023" << 0 << 0 << QByteArray("@01DAL0") << QByteArray("@01CAL0")
                               << "Setting Alarm Disabled OK!!";
    }
    void disableAndClearAlarm()
    {
        QFETCH(QString, model);
        QFETCH(int, selector);
        QFETCH(int, channel);
        QFETCH(QByteArray, disable);
        QFETCH(QByteArray, clear);
        QFETCH(QString, prompt);
        ServiceFixture f(model);
        sim::AnalogState &a = sim::analogState(f.module);
        a.alarmMode = 2;
        a.highLatched = a.lowLatched = true;
        const auto sel = static_cast<uint8_t>(selector);
        const auto ch = static_cast<uint8_t>(channel);
        int16_t r = -5;
        ClearAIAlarmLatch(model, "01", 0, sel, ch, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), velk(clear));
        // The call leaves the selector in slot 5 and the channel in slot 7 of the shared parameter
        // blocks. Summing the word and dword entries accepts either block.
        QCOMPARE(WordParams[5] + DwordParams[5], selector);
        QCOMPARE(WordParams[7] + DwordParams[7], channel);
        // Clearing drops the latch of the selected side.
        QCOMPARE(selector ? a.highLatched : a.lowLatched, false);
        QVERIFY(f.boxes().isEmpty());

        DisableAIAlarm(model, "01", 0, sel, ch, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), velk(disable));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, prompt);

        f.module.fault = sim::Fault::Silence;
        DisableAIAlarm(model, "01", 0, sel, ch, r);
        QCOMPARE(r, int16_t(15));
        // A time-out on disable gives 15 and a failure box titled with the model.
        QCOMPARE(f.boxes().last().title, "Disable AIAlarm Setting failed! " + model);
    }

    // ---- Linear mapping ---------------------------------------------------------------------------

    void linearMapping_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("QL") << "QL78";
        QTest::newRow("DX") << "DX78";
        QTest::newRow("PV") << "PV073";
    }
    void linearMapping()
    {
        QFETCH(QString, model);
        ServiceFixture f(model);
        uint8_t result = 9;
        // The type goes out as two hex digits ("08"), followed by each of the four values with a
        // sign and four decimals.
        SetLinearMapValues(model, "01", 0, 0x08, 0.0f, 10.0f, 4.0f, 20.0f, result);
        QCOMPARE(result, uint8_t(0));
        QCOMPARE(f.lastFrame(), velk("@01SM08+0.0000+10.0000+4.0000+20.0000"));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, QString("Setting AI Linear Mapping OK!!"));

        float a = 0, b = 0, c = 0, d = 0;
        std::array<uint8_t, 2> results{9, 9};
        // The read-back takes two requests, RS and then RT (frames 1 and 2 after the set), and
        // each has its own result.
        ReadLinearMapValues(model, "01", 0, a, b, c, d, results);
        QCOMPARE(results, (std::array<uint8_t, 2>{0, 0}));
        QCOMPARE(f.bench.bus.sent()[1], velk("@01RS"));
        QCOMPARE(f.bench.bus.sent()[2], velk("@01RT"));
        QCOMPARE(a, 0.0f);
        QCOMPARE(b, 10.0f);
        QCOMPARE(c, 4.0f);
        QCOMPARE(d, 20.0f);
    }

    void linearMappingFailures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("frames");
        QTest::newRow("refused") << "QL78" << kRefuse << 12 << 1;
        QTest::newRow("time-out") << "QL78" << kSilence << 15 << 1;
        QTest::newRow("family not served") << "PW73" << kNone << 17 << 0;
    }
    void linearMappingFailures()
    {
        QFETCH(QString, model);
        QFETCH(int, fault);
        QFETCH(int, code);
        QFETCH(int, frames);
        ServiceFixture f(model);
        f.module.fault = sim::Fault(fault);
        uint8_t result = 9;
        // Each failure gives exactly one box, titled with the model, whose prompt comes from
        // ErrorPrompt.
        SetLinearMapValues(model, "01", 0, 0, 0.0f, 10.0f, 4.0f, 20.0f, result);
        QCOMPARE(result, uint8_t(code));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, "Set AI Linear Mapping failed! " + model);
        QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(code));

        float a = 1, b = 2, c = 3, d = 4;
        std::array<uint8_t, 2> results{9, 9};
        ReadLinearMapValues(model, "01", 0, a, b, c, d, results);
        // Both read steps report the same code, and a to d keep their presets.
        QCOMPARE(results, (std::array<uint8_t, 2>{uint8_t(code), uint8_t(code)}));
        QCOMPARE(QList<float>({a, b, c, d}), QList<float>({1, 2, 3, 4}));
        // A served family sends one set and two reads; an unserved one sends nothing.
        QCOMPARE(f.framesSent(), 3 * frames);
    }

    // ---- Excitation output ------------------------------------------------------------------------

    void excitationOutput_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("QL") << "QL23";
        QTest::newRow("DX") << "DX23";
        QTest::newRow("PV") << "PV023";
    }
    void excitationOutput()
    {
        QFETCH(QString, model);
        ServiceFixture f(model);
        int16_t r = -5;
        // The value goes out as "+5.5000" after the "#010" lead.
        WriteAnalogOut(model, "01", 0, 5.5f, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), velk("#010+5.5000"));
        float value = 0.0f;
        ReadAOReadBack(model, "01", 0, value, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), velk("$0160"));
        // The read-back returns the value that was just written, 5.5.
        QCOMPARE(value, 5.5f);
    }

    // A read-back that fails, or a family without a library path, never hands back a value left
    // in the shared block by an earlier call.
    void readBackNeverStale_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::newRow("refused") << "QL23" << kRefuse << 12;
        QTest::newRow("family not served") << "PW73" << kNone << 17;
    }
    void readBackNeverStale()
    {
        QFETCH(QString, model);
        QFETCH(int, fault);
        QFETCH(int, result);
        ServiceFixture f(model);
        f.module.fault = sim::Fault(fault);
        // Puts a value in the shared float block so that a stale hand-back would show as 3.0.
        FloatParams[0] = 3.0f;
        float value = -1.0f;
        int16_t r = 0;
        ReadAOReadBack(model, "01", 0, value, r);
        QCOMPARE(r, int16_t(result));
        // On failure the output keeps its -1 preset instead of taking the 3.0 left in the block.
        QCOMPARE(value, -1.0f);
    }
};

QTEST_GUILESS_MAIN(TestAiWrappers)
#include "test_ai_wrappers.moc"
