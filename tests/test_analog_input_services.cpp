// Analog-input, cold-junction, module-status, DI-reverse and slot-select services against
// simulated modules: the command of each family form on the wire, the display texts of each
// data format, range results, refusals, time-outs and Modbus exceptions, and the per-channel
// routines with failing channels.
#include "core/analog_input_services.h"
#include "core/globals.h"
#include "core/module_api_call.h"
#include "sim/sim.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "support/raw_modules.h"
#include "support/service_fixture.h"

#include <QTest>

#include <array>

namespace {

// Fault and level enums are kept as plain ints so they can sit in QTest data columns; each test
// turns them back with sim::Fault(...) or sim::InputLevel(...).
constexpr int kNone = int(sim::Fault::None);
constexpr int kRefuse = int(sim::Fault::Refuse);
constexpr int kSilence = int(sim::Fault::Silence);
constexpr int kNormal = int(sim::InputLevel::Normal);
constexpr int kOver = int(sim::InputLevel::Over);
constexpr int kUnder = int(sim::InputLevel::Under);
// Sentinel put in every output slot before a call, so a later comparison against it proves the
// routine left that slot alone.
const QString kUntouched = QStringLiteral("untouched");

// Every VELK command the tests expect ends in a carriage return, so expected frames are written
// bare and passed through here; for example "#012" becomes "#012\r".
QByteArray velk(const QByteArray &command)
{
    return command + "\r";
}

// Builds an expected Modbus frame from its bytes and appends the CRC with the simulator's own
// helper, so a comparison checks the request bytes and their CRC together.
QByteArray modbus(std::initializer_list<int> request)
{
    return sim::withCrc(byteList(request));
}

// A reading of `raw` counts of the default 10 V range.
void setRaw(sim::Module &m, int channel, int raw)
{
    // Converts counts to volts on a 10 V span of 32767 counts. For example, raw 0x100 (256) gives
    // 256 * 10 / 32767, about 0.078 V, which the Modbus read turns back into the register text
    // "0100".
    sim::analogState(m).inputs[static_cast<std::size_t>(channel)] = raw * 10.0 / 32767.0;
}

// Collects everything ReadAIChannel and ReadAIAllChannels write through their reference
// parameters. Width and result start at -5 and every value at kUntouched, so a failing call can be
// seen to leave them unchanged.
struct ChannelRead {
    std::array<QString, 8> values;
    int16_t width = -5;
    int16_t result = -5;
    ChannelRead() { values.fill(kUntouched); }
};

// Wraps ReadAIChannel with address "01" and a throwaway checksum, and returns a fresh ChannelRead
// so each call starts from the sentinels.
ChannelRead readChannel(uint8_t protocol, const QString &model, uint8_t format, int16_t slot, uint8_t channel,
                        int16_t twoChannel = 0)
{
    ChannelRead r;
    int16_t checksum = 0;
    ReadAIChannel(protocol, model, format, checksum, slot, channel, QStringLiteral("01"), twoChannel, r.values,
                  r.width, r.result);
    return r;
}

// Same wrapper for ReadAIAllChannels; the tests below show the mask choosing which of the first
// count channels get a value and which get blanks.
ChannelRead readAll(uint8_t protocol, const QString &model, uint8_t format, int16_t slot, uint8_t count,
                    uint8_t mask)
{
    ChannelRead r;
    int16_t checksum = 0;
    ReadAIAllChannels(protocol, model, format, checksum, slot, count, QStringLiteral("01"), mask, r.values, r.width,
                      r.result);
    return r;
}

} // namespace

// Each test builds a ServiceFixture for one simulated module and sets the simulator's state. It
// then calls one service routine and checks the frame on the bus, the outputs, the result code,
// the simulated sleep time and the message boxes shown.
class TestAnalogInputServices : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test, ahead of any fixture.
    void initTestCase() { installRawModules(); }

    // ---- ReadAIChannel ---------------------------------------------------------------------------

    void readChannelLibrary_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("reading");
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("result");

        // QL, DX and PV send "#012" for channel 2, while PW and FX with a slot send
        // "#01S<slot>C2", the slot in decimal as "S10" shows. Hexadecimal formats give width 4 and
        // decimal ones width 6; the PV and slotted rows show three decimals where QL shows four.
        QTest::newRow("QL engineering") << "QL73" << 0 << 0 << 1.25 << kNormal << QByteArray("#012") << "01.2500" << 6 << 0;
        QTest::newRow("QL negative") << "QL73" << 0 << 0 << -3.25 << kNormal << QByteArray("#012") << "-03.2500" << 6 << 0;
        QTest::newRow("QL ohms") << "QL73" << 0 << 3 << 12.5 << kNormal << QByteArray("#012") << "12.5000" << 6 << 0;
        QTest::newRow("DX as QL") << "DX73" << 0 << 0 << 1.25 << kNormal << QByteArray("#012") << "01.2500" << 6 << 0;
        QTest::newRow("PV") << "PV073" << 0 << 0 << 1.25 << kNormal << QByteArray("#012") << "01.250" << 6 << 0;
        QTest::newRow("PW slot 3") << "PW73" << 3 << 0 << 1.25 << kNormal << QByteArray("#01S3C2") << "01.250" << 6 << 0;
        QTest::newRow("FX slot 10") << "FX73" << 10 << 0 << 1.25 << kNormal << QByteArray("#01S10C2") << "01.250" << 6
                                    << 0;
        // Percent of full scale: 5.0 V of the 10 V span is shown as 50.0000.
        QTest::newRow("QL % of FSR") << "QL73" << 0 << 1 << 5.0 << kNormal << QByteArray("#012") << "50.0000" << 6 << 0;
        // 5.0 V is half the span: 5 / 10 * 32767 is 16383.5, shown as 4000, which is 16384.
        QTest::newRow("QL hexadecimal") << "QL73" << 0 << 2 << 5.0 << kNormal << QByteArray("#012") << "4000" << 4 << 0;
        // -10 V is minus full scale, -32767, and its 16-bit two's complement is 8001.
        QTest::newRow("QL hexadecimal negative") << "QL73" << 0 << 2 << -10.0 << kNormal << QByteArray("#012") << "8001"
                                                 << 4 << 0;
        QTest::newRow("PV hexadecimal") << "PV073" << 0 << 2 << 5.0 << kNormal << QByteArray("#012") << "4000" << 4 << 0;
        QTest::newRow("PW hexadecimal") << "PW73" << 3 << 2 << 5.0 << kNormal << QByteArray("#01S3C2") << "4000" << 4
                                        << 0;
        // With the level forced over or under, the hexadecimal text becomes 7FFF or 8000 and the
        // result turns from 0 to 20 or 19, whatever the reading.
        QTest::newRow("hexadecimal over range") << "QL73" << 0 << 2 << 0.0 << kOver << QByteArray("#012") << "7FFF" << 4
                                                << 20;
        QTest::newRow("hexadecimal under range") << "PW73" << 3 << 2 << 0.0 << kUnder << QByteArray("#01S3C2") << "8000"
                                                 << 4 << 19;
    }
    void readChannelLibrary()
    {
        QFETCH(QString, model);
        QFETCH(int, slot);
        QFETCH(int, format);
        QFETCH(double, reading);
        QFETCH(int, level);
        QFETCH(QByteArray, command);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, result);
        ServiceFixture f(model);
        // Kept equal to the format argument given to the call below, so the module's configuration
        // and the caller's format agree.
        sim::configState(f.module).configByte = static_cast<uint8_t>(format);
        // Only channel 2 is set, since every row reads channel 2.
        sim::analogState(f.module).inputs[2] = reading;
        sim::analogState(f.module).levels[2] = sim::InputLevel(level);

        const ChannelRead r = readChannel(0, model, static_cast<uint8_t>(format), static_cast<int16_t>(slot), 2);
        QCOMPARE(f.lastFrame(), velk(command));
        QCOMPARE(r.result, result);
        QCOMPARE(r.values[0], text);
        QCOMPARE(r.width, width);
        QCOMPARE(f.env.clock.slept, 0);   // the library path has no pause
    }

    // Over and under range in a decimal format come with the reading shown.
    void readChannelDecimalRange()
    {
        // Only the leading digits are checked, so the decimals after 9999.9 are left open; the
        // codes, 20 over and 19 under, are the same as in hexadecimal.
        ServiceFixture f("QL73");
        sim::analogState(f.module).levels[0] = sim::InputLevel::Over;
        ChannelRead r = readChannel(0, "QL73", 0, 0, 0);
        QCOMPARE(r.result, 20);
        QVERIFY(r.values[0].startsWith("9999.9"));
        sim::analogState(f.module).levels[0] = sim::InputLevel::Under;
        r = readChannel(0, "QL73", 0, 0, 0);
        QCOMPARE(r.result, 19);
        QVERIFY(r.values[0].startsWith("-9999.9"));
    }

    // The block the library was handed: channel, flag 6, the two-channel flag; nothing of an
    // earlier call survives in it.
    void readChannelFillsBlock()
    {
        ServiceFixture f("QL23");
        // Junk goes into WordParams[9] and FloatParams[5] before the call, so the zero checks
        // below prove the routine clears these slots rather than finding them already empty.
        WordParams[9] = 1234;
        FloatParams[5] = 7.0f;
        readChannel(0, "QL23", 0, 0, 1, 1);
        // Channel, address and the two-channel flag are all 1 in this call, so the checks for 1
        // pin positions but cannot tell those three apart; 0x23 matches the model's digits "23".
        QCOMPARE(WordParams[0], int16_t(f.bench.port));
        QCOMPARE(WordParams[1], int16_t(1));
        QCOMPARE(WordParams[2], int16_t(0x23));
        QCOMPARE(WordParams[4], int16_t(400));
        QCOMPARE(WordParams[5], int16_t(1));
        QCOMPARE(WordParams[6], int16_t(1));
        QCOMPARE(WordParams[8], int16_t(1));
        QCOMPARE(WordParams[9], int16_t(0));
        QCOMPARE(FloatParams[5], 0.0f);
    }

    void readChannelFailures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("slept");

        // The library path sleeps only when waiting out a silent module (400). The Modbus rows add
        // a 10 ms pause to each case, so the Modbus time-out costs 410.
        QTest::newRow("library refusal") << "QL73" << 0 << 2 << kRefuse << 12 << 1 << 0;
        QTest::newRow("library time-out") << "QL73" << 0 << 2 << kSilence << 15 << 1 << 400;
        // These two rows send zero frames: channel 3 on QL62 and the unknown family ZZ are turned
        // away before anything is sent.
        QTest::newRow("channel beyond the model") << "QL62" << 0 << 3 << kNone << 18 << 0 << 0;
        QTest::newRow("family not served") << "ZZ73" << 0 << 2 << kNone << 17 << 0 << 0;
        QTest::newRow("Modbus exception") << "QL73" << 1 << 2 << kRefuse << ModbusExceptionResult(1) << 1 << 10;
        QTest::newRow("Modbus time-out") << "QL73" << 1 << 2 << kSilence << 15 << 1 << 410;
        // On Modbus the same out-of-range channel is sent, and the module's answer gives exception
        // 2.
        QTest::newRow("Modbus channel beyond the module") << "QL62" << 1 << 5 << kNone << ModbusExceptionResult(2) << 1 << 10;
    }
    void readChannelFailures()
    {
        QFETCH(QString, model);
        QFETCH(int, protocol);
        QFETCH(int, channel);
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(int, frames);
        QFETCH(int, slept);
        // Exactly one of the fixture's two flags is true, picked by the protocol.
        ServiceFixture f(model, protocol == 0, protocol != 0);
        f.module.fault = sim::Fault(fault);

        const ChannelRead r = readChannel(static_cast<uint8_t>(protocol), model, 0, 0, static_cast<uint8_t>(channel));
        QCOMPARE(r.result, result);
        // A failure writes only the result code: text and width keep their sentinels and no
        // message box is shown.
        QCOMPARE(r.values[0], kUntouched);
        QCOMPARE(r.width, int16_t(-5));
        QCOMPARE(f.framesSent(), frames);
        QCOMPARE(f.env.clock.slept, slept);
        QVERIFY(f.boxes().isEmpty());
    }

    void readChannelModbus_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        // Raw counts become four hex digits of the register; -2 shows as FFFE, its 16-bit two's
        // complement.
        QTest::newRow("reading") << 0x1234 << kNormal << "1234" << 0;
        QTest::newRow("negative reading") << -2 << kNormal << "FFFE" << 0;
        // A one-channel Modbus read gives no range code: the register is shown as it came.
        QTest::newRow("over range word") << 0 << kOver << "7FFF" << 0;
        QTest::newRow("under range word") << 0 << kUnder << "8000" << 0;
    }
    void readChannelModbus()
    {
        QFETCH(int, raw);
        QFETCH(int, level);
        QFETCH(QString, text);
        QFETCH(int, result);
        ServiceFixture f("QL73", false, true);
        setRaw(f.module, 3, raw);
        sim::analogState(f.module).levels[3] = sim::InputLevel(level);

        // Modbus reads channel 3 with function 0x04, start register 3 and count 1.
        const ChannelRead r = readChannel(1, "QL73", 2, 0, 3);
        QCOMPARE(f.lastFrame(), modbus({0x01, 0x04, 0x00, 0x03, 0x00, 0x01}));
        QCOMPARE(r.result, result);
        QCOMPARE(r.values[0], text);
        QCOMPARE(r.width, int16_t(4));
        // Even a successful Modbus read pauses 10 ms.
        QCOMPARE(f.env.clock.slept, 10);
    }

    // ---- ReadAIAllChannels -----------------------------------------------------------------------

    void readAllLibrary_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("width");

        // Channels left out by the mask are filled with seven spaces in the decimal format.
        const QString off(7, QLatin1Char(' '));
        // Inputs are 0.5 + channel volts, so mask 0x05 (channels 0 and 2) shows 00.500 and 02.500.
        // Reads of all channels show three decimals, unlike the four of a one-channel QL read.
        QTest::newRow("QL mask 0x05") << "QL73" << 0 << 0 << 4 << 0x05 << QByteArray("#01")
                                      << QStringList{"00.500", off, "02.500", off} << 6;
        // Hexadecimal rounds to the nearest count: 0.5 V is 1638.35 counts, shown as 0666; 1.5 V
        // is 4915.05, shown as 1333; 2.5 V is 8191.75, shown as 2000 (8192).
        QTest::newRow("DX hexadecimal") << "DX73" << 0 << 2 << 3 << 0x07 << QByteArray("#01")
                                        << QStringList{"0666", "1333", "2000"} << 4;
        QTest::newRow("PV") << "PV073" << 0 << 0 << 2 << 0x02 << QByteArray("#01") << QStringList{off, "01.500"} << 6;
        // The slot adds "S3" to the command, but unlike the one-channel read there is no channel
        // part.
        QTest::newRow("PW slot 3") << "PW73" << 3 << 0 << 2 << 0x03 << QByteArray("#01S3")
                                   << QStringList{"00.500", "01.500"} << 6;
        QTest::newRow("PW hexadecimal") << "PW73" << 3 << 2 << 2 << 0x01 << QByteArray("#01S3")
                                        << QStringList{"0666", off} << 4;
        // Mask 0 on QL62 still yields all three channels.
        QTest::newRow("QL62 reads every channel") << "QL62" << 0 << 0 << 3 << 0x00 << QByteArray("#01")
                                                  << QStringList{"00.500", "01.500", "02.500"} << 6;
    }
    void readAllLibrary()
    {
        QFETCH(QString, model);
        QFETCH(int, slot);
        QFETCH(int, format);
        QFETCH(int, count);
        QFETCH(int, mask);
        QFETCH(QByteArray, command);
        QFETCH(QStringList, texts);
        QFETCH(int, width);
        ServiceFixture f(model);
        sim::configState(f.module).configByte = static_cast<uint8_t>(format);
        // All eight inputs are set to distinct values, so any channel read shows its own number.
        for (int ch = 0; ch < 8; ++ch)
            sim::analogState(f.module).inputs[static_cast<std::size_t>(ch)] = 0.5 + ch;

        const ChannelRead r = readAll(0, model, static_cast<uint8_t>(format), static_cast<int16_t>(slot),
                                      static_cast<uint8_t>(count), static_cast<uint8_t>(mask));
        QCOMPARE(f.lastFrame(), velk(command));
        QCOMPARE(r.result, int16_t(0));
        // Only the first count entries are written; the one just past them keeps the sentinel.
        QCOMPARE(QStringList(r.values.begin(), r.values.begin() + count), texts);
        QCOMPARE(r.values[static_cast<std::size_t>(count)], kUntouched);
        QCOMPARE(r.width, int16_t(width));
    }

    void readAllModbus_data()
    {
        QTest::addColumn<int>("overChannel");
        QTest::addColumn<int>("underChannel");
        QTest::addColumn<int>("result");
        // Each row names a channel forced over and one forced under, with -1 meaning none; the
        // call uses mask 0x05, so only channels 0 and 2 are judged.
        QTest::newRow("in range") << -1 << -1 << 0;
        QTest::newRow("7FFF is over range") << 2 << -1 << 20;
        QTest::newRow("8000 is under range") << -1 << 0 << 19;
        // When both appear, 20 wins over 19.
        QTest::newRow("over range outranks under range") << 2 << 0 << 20;
        // Channel 1 is over range but outside the mask, so the result stays 0.
        QTest::newRow("a channel outside the mask is not judged") << 1 << -1 << 0;
    }
    void readAllModbus()
    {
        QFETCH(int, overChannel);
        QFETCH(int, underChannel);
        QFETCH(int, result);
        ServiceFixture f("QL73", false, true);
        for (int ch = 0; ch < 8; ++ch)
            setRaw(f.module, ch, 0x100 * (ch + 1));
        if (overChannel >= 0)
            sim::analogState(f.module).levels[static_cast<std::size_t>(overChannel)] = sim::InputLevel::Over;
        if (underChannel >= 0)
            sim::analogState(f.module).levels[static_cast<std::size_t>(underChannel)] = sim::InputLevel::Under;

        const ChannelRead r = readAll(1, "QL73", 0, 0, 8, 0x05);
        // All eight input registers from 0 are asked in one request, function 0x04 with count 8.
        QCOMPARE(f.lastFrame(), modbus({0x01, 0x04, 0x00, 0x00, 0x00, 0x08}));
        QCOMPARE(r.result, int16_t(result));
        QCOMPARE(r.values[0], underChannel == 0 ? QString("8000") : QString("0100"));
        // Channels outside the mask get four spaces, the width of a hexadecimal word.
        QCOMPARE(r.values[1], QString("    "));
        QCOMPARE(r.values[2], overChannel == 2 ? QString("7FFF") : QString("0300"));
        QCOMPARE(r.values[7], QString("    "));
        QCOMPARE(r.width, int16_t(4));
        QCOMPARE(f.env.clock.slept, 10);
    }

    void readAllFailures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        // Only the code and the untouched outputs are checked here, not frame counts or sleep
        // time.
        QTest::newRow("library refusal") << "QL73" << 0 << kRefuse << 12;
        QTest::newRow("library time-out") << "PW73" << 0 << kSilence << 15;
        QTest::newRow("family not served") << "ZZ73" << 0 << kNone << 17;
        QTest::newRow("Modbus exception") << "QL73" << 1 << kRefuse << ModbusExceptionResult(1);
        QTest::newRow("Modbus time-out") << "QL73" << 1 << kSilence << 15;
    }
    void readAllFailures()
    {
        QFETCH(QString, model);
        QFETCH(int, protocol);
        QFETCH(int, fault);
        QFETCH(int, result);
        ServiceFixture f(model, protocol == 0, protocol != 0);
        f.module.fault = sim::Fault(fault);
        const ChannelRead r = readAll(static_cast<uint8_t>(protocol), model, 0, 0, 4, 0x0F);
        QCOMPARE(r.result, int16_t(result));
        for (const QString &v : r.values)
            QCOMPARE(v, kUntouched);
        QCOMPARE(r.width, int16_t(-5));
    }

    // The caller's array bounds the channels written, whatever count it passes.
    void readAllStaysInsideTheArray()
    {
        ServiceFixture f("QL73");
        // The array has three slots, although count 8 and mask 0xFF ask for eight; the routine
        // writes only as many as the array holds.
        std::array<QString, 3> values{kUntouched, kUntouched, kUntouched};
        int16_t width = 0;
        int16_t result = -5;
        uint8_t format = 0;
        int16_t checksum = 0;
        ReadAIAllChannels(0, "QL73", format, checksum, 0, 8, "01", 0xFF, values, width, result);
        QCOMPARE(result, int16_t(0));
        // The inputs are never set, so the last slot shows zero in decimal, 00.000.
        QCOMPARE(values[2], QString("00.000"));
    }

    // ---- Cold junction ------------------------------------------------------------------------------

    void coldJunctionTemperature_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<float>("temperature");
        // VELK asks "$013". In both protocols a temperature below zero comes back negative, not as
        // a large positive word.
        QTest::newRow("VELK") << 0 << 25.3 << velk("$013") << 25.3f;
        QTest::newRow("VELK below zero") << 0 << -5.2 << velk("$013") << -5.2f;
        // Modbus reads input register 0x80.
        QTest::newRow("Modbus") << 1 << 25.0 << modbus({0x01, 0x04, 0x00, 0x80, 0x00, 0x01}) << 25.0f;
        QTest::newRow("Modbus below zero is negative") << 1 << -5.5 << modbus({0x01, 0x04, 0x00, 0x80, 0x00, 0x01})
                                                       << -5.5f;
    }
    void coldJunctionTemperature()
    {
        QFETCH(int, protocol);
        QFETCH(double, degrees);
        QFETCH(QByteArray, frame);
        QFETCH(float, temperature);
        ServiceFixture f("QL59", protocol == 0, protocol != 0);
        sim::analogState(f.module).cjcTemperature = degrees;
        float out = 99.0f;
        QCOMPARE(ReadCJCTemperature(static_cast<uint8_t>(protocol), "QL59", "01", 0, out), int16_t(0));
        QCOMPARE(f.lastFrame(), frame);
        QCOMPARE(out, temperature);
        QVERIFY(f.boxes().isEmpty());
    }

    void coldJunctionTemperatureFailures_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("slept");
        QTest::newRow("VELK refusal") << 0 << kRefuse << 0;
        QTest::newRow("VELK time-out") << 0 << kSilence << 100;
        QTest::newRow("Modbus exception") << 1 << kRefuse << 0;
        QTest::newRow("Modbus time-out waits 500 ms") << 1 << kSilence << 500;
    }
    void coldJunctionTemperatureFailures()
    {
        QFETCH(int, protocol);
        QFETCH(int, fault);
        QFETCH(int, slept);
        ServiceFixture f("QL59", protocol == 0, protocol != 0);
        // TimeoutMs is set to 100, so the VELK time-out row sleeps exactly that; the Modbus row
        // still sleeps 500, so its wait does not follow TimeoutMs.
        TimeoutMs = 100;
        f.module.fault = sim::Fault(fault);
        float out = 99.0f;
        // Only a nonzero code is required; the exact value is not pinned here.
        QVERIFY(ReadCJCTemperature(static_cast<uint8_t>(protocol), "QL59", "01", 0, out) != 0);
        QCOMPARE(out, 99.0f);
        QCOMPARE(f.env.clock.slept, slept);
        // No box is shown even on failure, unlike the cold-junction status and offset routines
        // below.
        QVERIFY(f.boxes().isEmpty());
    }

    void coldJunctionOffset_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<float>("offset");
        // The module stores the offset in hundredths of a degree and the routine divides by 100,
        // so -100 becomes -1.0 and 250 becomes 2.5. VELK sends "$019", Modbus 0x46 followed by
        // 0x2B 0x00.
        QTest::newRow("VELK negative") << 0 << -100 << velk("$019") << -1.0f;
        QTest::newRow("VELK positive") << 0 << 100 << velk("$019") << 1.0f;
        // FF9C is the 16-bit form of -100.
        QTest::newRow("Modbus FF9C") << 1 << -100 << modbus({0x01, 0x46, 0x2B, 0x00}) << -1.0f;
        QTest::newRow("Modbus positive") << 1 << 250 << modbus({0x01, 0x46, 0x2B, 0x00}) << 2.5f;
    }
    void coldJunctionOffset()
    {
        QFETCH(int, protocol);
        QFETCH(int, hundredths);
        QFETCH(QByteArray, frame);
        QFETCH(float, offset);
        ServiceFixture f("QL59", protocol == 0, protocol != 0);
        sim::analogState(f.module).cjcOffset = static_cast<int16_t>(hundredths);
        float out = 99.0f;
        QCOMPARE(GetCJCOffset(static_cast<uint8_t>(protocol), "QL59", "01", 0, out), int16_t(0));
        QCOMPARE(f.lastFrame(), frame);
        QCOMPARE(out, offset);
    }

    // Every reader and setter of the cold-junction family: one failure box with its text and the
    // code, the output untouched.
    void coldJunctionFailures_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");

        // VELK refusals return -1, time-outs 15 and Modbus exceptions ModbusExceptionResult(1);
        // each title names the routine and the model.
        QTest::newRow("get status refused") << "getStatus" << "QL59" << 0 << kRefuse << -1 << "Get CJC Status failed! QL59";
        QTest::newRow("get status Modbus exception") << "getStatus" << "QL59" << 1 << kRefuse << ModbusExceptionResult(1)
                                                     << "Get CJC Status failed! QL59";
        QTest::newRow("set status time-out") << "setStatus" << "QL59" << 0 << kSilence << 15
                                             << "Set CJC Status failed! QL59";
        QTest::newRow("set status Modbus exception") << "setStatus" << "QL59" << 1 << kRefuse << ModbusExceptionResult(1)
                                                     << "Set CJC Status failed! QL59";
        QTest::newRow("get offset time-out") << "getOffset" << "QL59" << 1 << kSilence << 15
                                             << "Get CJC Offset failed! QL59";
        QTest::newRow("get offset refused") << "getOffset" << "QL59" << 0 << kRefuse << -1
                                            << "Get CJC Offset failed! QL59";
        QTest::newRow("set offset Modbus time-out") << "setOffset" << "QL59" << 1 << kSilence << 15
                                                    << "Set CJC Offset failed! QL59";
        QTest::newRow("set offset refused") << "setOffset" << "QL59" << 0 << kRefuse << -1
                                            << "Set CJC Offset failed! QL59";
        // With no fault injected, this model still makes GetCJCOffset fail with -1, and the model
        // text goes into the title unchanged.
        QTest::newRow("garbled offset") << "getOffset" << "RAWV:!01+00G4" << 0 << kNone << -1
                                        << "Get CJC Offset failed! RAWV:!01+00G4";
    }
    void coldJunctionFailures()
    {
        QFETCH(QString, routine);
        QFETCH(QString, model);
        QFETCH(int, protocol);
        QFETCH(int, fault);
        QFETCH(int, code);
        QFETCH(QString, title);
        ServiceFixture f(model, protocol == 0, protocol != 0);
        f.module.fault = sim::Fault(fault);
        const auto p = static_cast<uint8_t>(protocol);
        // Sentinels 0xAA and 99 show that no failing getter wrote its output.
        uint8_t status = 0xAA;
        float offset = 99.0f;
        int16_t outcome = 0;
        // Only the routine named by the row runs; the offset text sent depends on the protocol,
        // four hex digits for Modbus and a signed text for VELK.
        if (routine == "getStatus")
            outcome = GetCJCStatus(p, model, "01", 0, status);
        else if (routine == "setStatus")
            outcome = SetCJCStatus(p, model, "01", 0, "1");
        else if (routine == "getOffset")
            outcome = GetCJCOffset(p, model, "01", 0, offset);
        else
            outcome = SetCJCOffset(p, model, "01", 0, protocol != 0 ? "FF9C" : "-0064");
        QCOMPARE(outcome, int16_t(code));
        QCOMPARE(status, uint8_t(0xAA));
        QCOMPARE(offset, 99.0f);
        // Exactly one box, whose prompt is the ErrorPrompt text for the same code that was
        // returned.
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, title);
        QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(code));
    }

    void coldJunctionSettings_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QByteArray>("readFrame");
        // Each setter shows one box with its success prompt, then the matching getter reads the
        // value back. The prompt texts differ between status and offset and between protocols,
        // spacing included.
        QTest::newRow("VELK status off") << 0 << "status" << "1" << velk("~01C1") << "Setting CJC Status OK!!"
                                         << velk("~01C");
        QTest::newRow("Modbus status") << 1 << "status" << "1" << modbus({0x01, 0x46, 0x2E, 0x00, 0x01})
                                       << "Setting CJC Status OK!!" << modbus({0x01, 0x46, 0x2D, 0x00});
        // The VELK offset is a signed four-digit hex text: -0064 is -100 hundredths and reads back
        // as -1.0, the same value as Modbus FF9C.
        QTest::newRow("VELK offset") << 0 << "offset" << "-0064" << velk("$019-0064") << "Setting CJC Offset OK!!"
                                     << velk("$019");
        QTest::newRow("Modbus offset") << 1 << "offset" << "FF9C" << modbus({0x01, 0x46, 0x2C, 0x00, 0xFF, 0x9C})
                                       << "Set CJC Offset  OK!" << modbus({0x01, 0x46, 0x2B, 0x00});
    }
    void coldJunctionSettings()
    {
        QFETCH(int, protocol);
        QFETCH(QString, routine);
        QFETCH(QString, value);
        QFETCH(QByteArray, frame);
        QFETCH(QString, prompt);
        QFETCH(QByteArray, readFrame);
        ServiceFixture f("QL59", protocol == 0, protocol != 0);
        const auto p = static_cast<uint8_t>(protocol);
        const int16_t outcome = routine == "status" ? SetCJCStatus(p, "QL59", "01", 0, value)
                                                    : SetCJCOffset(p, "QL59", "01", 0, value);
        QCOMPARE(outcome, int16_t(0));
        QCOMPARE(f.lastFrame(), frame);
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, prompt);

        // What was set reads back.
        uint8_t status = 0xAA;
        float offset = 0.0f;
        // Both setter rows are checked through the getter; status 1 and offset -1.0 are what the
        // rows set.
        if (routine == "status") {
            QCOMPARE(GetCJCStatus(p, "QL59", "01", 0, status), int16_t(0));
            QCOMPARE(status, uint8_t(1));
        } else {
            QCOMPARE(GetCJCOffset(p, "QL59", "01", 0, offset), int16_t(0));
            QCOMPARE(offset, -1.0f);
        }
        // The last frame is the getter's request, so the value was read from the module.
        QCOMPARE(f.lastFrame(), readFrame);
    }

    // A Modbus offset text that is not four hexadecimal digits is never sent.
    void coldJunctionOffsetTextChecked()
    {
        ServiceFixture f("QL59", false, true);
        // "FG9C" fails with 13 before any frame is sent, yet still shows one box.
        QCOMPARE(SetCJCOffset(1, "QL59", "01", 0, "FG9C"), int16_t(13));
        QCOMPARE(f.framesSent(), 0);
        QCOMPARE(f.boxes().size(), 1);
    }

    // ---- Per-channel cold-junction offsets ----------------------------------------------------------

    void channelOffsetsSet_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("code");
        // Offsets are signed hex texts of hundredths: +0064 is 100 and -000A is -10; Modbus takes
        // the unsigned form, FFF6 for -10.
        QTest::newRow("VELK all answered") << "QL70" << 0 << QStringList{"+0064", "-000A", "+0000"} << "Setting QL70" << 0;
        QTest::newRow("Modbus all answered") << "QL70" << 1 << QStringList{"0064", "FFF6", "0000"} << "Setting QL70"
                                             << 0;
        // Channel 1's text gives -1 over VELK, and the title begins with the failing channels,
        // here "Error at ch1".
        QTest::newRow("VELK one channel refused") << "QL70" << 0 << QStringList{"+0064", "+XYZ1", "+0000"}
                                                  << "Error at ch1Set Module Single CJC Offset failed! QL70" << -1;
        // The first failure's code, not a fixed one: channel 1 is never sent (13), channel 2 is
        // beyond the one-channel module (exception 2).
        QTest::newRow("Modbus two failures") << "QL59" << 1 << QStringList{"0064", "XYZ", "0000"}
                                             << "Error at ch1 ch2Set Module Single CJC Offset failed! QL59" << 13;
    }
    void channelOffsetsSet()
    {
        QFETCH(QString, model);
        QFETCH(int, protocol);
        QFETCH(QStringList, texts);
        QFETCH(QString, title);
        QFETCH(int, code);
        ServiceFixture f(model, protocol == 0, protocol != 0);
        const std::array<QString, 3> offsets{texts[0], texts[1], texts[2]};
        // Three channels from the array are set in one call, and exactly one summary box is shown
        // whether or not some of them failed.
        const int16_t outcome = SetChannelCJCOffsets(static_cast<uint8_t>(protocol), model, "01", 0, 0, 3, offsets, 0);
        QCOMPARE(outcome, int16_t(code));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, title);
        if (code != 0)
            QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(code));
        else
            QCOMPARE(f.boxes()[0].prompt, protocol != 0 ? QString("Setting Module Single CJC Offset ! OK!!")
                                                        : QString("Setting Module Single CJC Offset  OK!!"));
        // Channel 0 is stored in every row, since its text is valid throughout; channel 1 is
        // checked only when all channels succeeded.
        const auto &stored = sim::analogState(f.module).channelCjcOffsets;
        QCOMPARE(stored[0], int16_t(100));
        if (code == 0)
            QCOMPARE(stored[1], int16_t(-10));
        // The first frame is channel 0's: VELK "$019+0064C0", Modbus 0x46 0x2C followed by 0x80
        // 0x00 0x64.
        if (protocol == 0)
            QCOMPARE(f.bench.bus.sent().front(), velk("$019+0064C0"));
        else
            QCOMPARE(f.bench.bus.sent().front(), modbus({0x01, 0x46, 0x2C, 0x80, 0x00, 0x64}));
    }

    void channelOffsetsGet_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("raw");
        QTest::addColumn<float>("offset");
        // QL93 holds tenths as a signed low byte: 0xF6 is -10, so -1.0; 0x7F is 12.7 and 0x80 is
        // -12.8. QL70 holds hundredths, so 0x80 stays 1.28 and 0xF6 is 246, that is 2.46.
        QTest::newRow("Modbus QL93 in tenths, a signed byte") << "QL93" << 1 << 0x00F6 << -1.0f;
        QTest::newRow("Modbus QL93 tenths 127 is the largest positive") << "QL93" << 1 << 0x007F << 12.7f;
        QTest::newRow("Modbus QL93 tenths 128 is the most negative") << "QL93" << 1 << 0x0080 << -12.8f;
        QTest::newRow("Modbus QL70 hundredths 128 stays positive") << "QL70" << 1 << 0x0080 << 1.28f;
        QTest::newRow("Modbus QL70 in hundredths") << "QL70" << 1 << 0x00F6 << 2.46f;
        // A full negative word in hundredths, -250, is -2.5.
        QTest::newRow("Modbus negative hundredths") << "QL70" << 1 << -250 << -2.5f;
        QTest::newRow("VELK QL93 in tenths") << "QL93" << 0 << -10 << -1.0f;
        QTest::newRow("VELK QL70 in hundredths") << "QL70" << 0 << 246 << 2.46f;
    }
    void channelOffsetsGet()
    {
        QFETCH(QString, model);
        QFETCH(int, protocol);
        QFETCH(int, raw);
        QFETCH(float, offset);
        ServiceFixture f(model, protocol == 0, protocol != 0);
        // Every channel holds the same raw value, so any channel read shows the row's offset.
        sim::analogState(f.module).channelCjcOffsets.fill(static_cast<int16_t>(raw));
        std::array<float, 8> offsets;
        // 99 marks the slots the routine did not write.
        offsets.fill(99.0f);
        QCOMPARE(GetChannelCJCOffsets(static_cast<uint8_t>(protocol), model, "01", 0, 0, 4, offsets), int16_t(0));
        QVERIFY(f.boxes().isEmpty());
        QCOMPARE(offsets[3], offset);
        if (protocol != 0) {
            // Modbus always asks eight channels, 10 ms apart.
            QCOMPARE(f.framesSent(), 8);
            QCOMPARE(f.lastFrame(), modbus({0x01, 0x46, 0x2B, 0x87}));
            QCOMPARE(f.env.clock.slept, 80);
            QCOMPARE(offsets[7], offset);
        } else {
            QCOMPARE(f.framesSent(), 4);
            // VELK asks only the four channels requested, the last as "$019C3", and slot 4 is left
            // alone.
            QCOMPARE(f.lastFrame(), velk("$019C3"));
            QCOMPARE(offsets[4], 99.0f);
        }
    }

    void channelOffsetsGetFailures()
    {
        // A one-channel model asked for three: channels 1 and 2 are refused and keep their values.
        ServiceFixture f("QL59");
        // 150 hundredths reads as 1.5.
        sim::analogState(f.module).channelCjcOffsets[0] = 150;
        std::array<float, 3> offsets{9.0f, 9.0f, 9.0f};
        // -1 is returned, and the one box lists both failing channels.
        QCOMPARE(GetChannelCJCOffsets(0, "QL59", "01", 0, 0, 3, offsets), int16_t(-1));
        QCOMPARE(offsets[0], 1.5f);
        QCOMPARE(offsets[1], 9.0f);
        QCOMPARE(offsets[2], 9.0f);
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, QString("Error at ch1 ch2Get Module Single CJC Offset failed! QL59"));
        QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(-1));
    }

    // ---- Module status ------------------------------------------------------------------------------

    void moduleStatus_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QByteArray>("getFrame");
        QTest::addColumn<QByteArray>("setFrame");
        // QL, DX and PV share one command: get "$016", set "$015" followed by the value. PW with a
        // slot inserts "S" and the slot in hexadecimal, so slot 10 is "SA". On Modbus, get is 0x46
        // 0x25 and set is 0x46 0x26 with the byte.
        QTest::newRow("QL") << "QL73" << 0 << 0 << velk("$016") << velk("$0150F");
        QTest::newRow("DX") << "DX73" << 0 << 0 << velk("$016") << velk("$0150F");
        QTest::newRow("PV") << "PV073" << 0 << 0 << velk("$016") << velk("$0150F");
        QTest::newRow("PW slot 10 in hexadecimal") << "PW73" << 0 << 10 << velk("$01SA6") << velk("$015SA0F");
        QTest::newRow("Modbus") << "QL73" << 1 << 0 << modbus({0x01, 0x46, 0x25}) << modbus({0x01, 0x46, 0x26, 0x0F});
    }
    void moduleStatus()
    {
        QFETCH(QString, model);
        QFETCH(int, protocol);
        QFETCH(int, slot);
        QFETCH(QByteArray, getFrame);
        QFETCH(QByteArray, setFrame);
        ServiceFixture f(model, protocol == 0, protocol != 0);
        const auto p = static_cast<uint8_t>(protocol);
        const auto s = static_cast<int16_t>(slot);
        // The set runs first, so the get that follows reading 0x0F shows the value reached the
        // module.
        QCOMPARE(SetModuleStatus(p, model, "01", 0, s, "0F"), int16_t(0));
        QCOMPARE(f.lastFrame(), setFrame);
        uint8_t status = 0;
        QCOMPARE(GetModuleStatus(p, model, "01", 0, s, status), int16_t(0));
        QCOMPARE(f.lastFrame(), getFrame);
        QCOMPARE(status, uint8_t(0x0F));
        QVERIFY(f.boxes().isEmpty());
    }

    void moduleStatusFailures_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("frames");
        // Each row gives the set's code and the frames sent by set and get together. A value that
        // is not hexadecimal fails with 13 before sending, so only the get's frame goes out.
        QTest::newRow("VELK refusal") << 0 << kRefuse << "0F" << -1 << 2;
        QTest::newRow("VELK time-out") << 0 << kSilence << "0F" << 15 << 2;
        QTest::newRow("Modbus exception") << 1 << kRefuse << "0F" << ModbusExceptionResult(1) << 2;
        QTest::newRow("value not hexadecimal") << 0 << kRefuse << "0G" << 13 << 1;
    }
    void moduleStatusFailures()
    {
        QFETCH(int, protocol);
        QFETCH(int, fault);
        QFETCH(QString, value);
        QFETCH(int, code);
        QFETCH(int, frames);
        ServiceFixture f("QL73", protocol == 0, protocol != 0);
        f.module.fault = sim::Fault(fault);
        const auto p = static_cast<uint8_t>(protocol);
        uint8_t status = 0xAA;
        QCOMPARE(SetModuleStatus(p, "QL73", "01", 0, 0, value), int16_t(code));
        // The get's code is not checked, only that status keeps its sentinel and that the get
        // shows the second box.
        GetModuleStatus(p, "QL73", "01", 0, 0, status);
        QCOMPARE(status, uint8_t(0xAA));
        QCOMPARE(f.framesSent(), frames);
        QCOMPARE(f.boxes().size(), 2);
        QCOMPARE(f.boxes()[0].title, QString("Set Module Status failed! QL73"));
        QCOMPARE(f.boxes()[1].title, QString("Get Module Status failed! QL73"));
    }

    // ---- Controller units ---------------------------------------------------------------------------

    void diReverseFlag()
    {
        ServiceFixture f("PW00");
        // The global is cleared first, so the check below shows it was written by the readback.
        DIReverseFlag = 0;
        // The set sends "~01D01" and then reads back with "~01D"; the global DIReverseFlag takes
        // the value read, here 1.
        QCOMPARE(SetDIReverseFlag("PW00", "01", 0, "01"), int16_t(0));
        QCOMPARE(f.framesSent(), 2);
        QCOMPARE(f.bench.bus.sent()[0], velk("~01D01"));
        QCOMPARE(f.bench.bus.sent()[1], velk("~01D"));
        QCOMPARE(DIReverseFlag, int16_t(1));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, QString("Setting DI Reverse Flag OK!!"));
    }

    void diReverseFlagFailures_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("boxes");
        // A refused read shows no box and a silent module shows one; in both cases the global
        // keeps 7.
        QTest::newRow("refused read changes nothing") << kRefuse << 0;
        QTest::newRow("time-out") << kSilence << 1;
    }
    void diReverseFlagFailures()
    {
        QFETCH(int, fault);
        QFETCH(int, boxes);
        ServiceFixture f("PW00");
        f.module.fault = sim::Fault(fault);
        DIReverseFlag = 7;
        QVERIFY(GetDIReverseFlag("PW00", "01", 0) != 0);
        QCOMPARE(DIReverseFlag, int16_t(7));
        QCOMPARE(f.boxes().size(), boxes);
        if (boxes)
            QCOMPARE(f.boxes()[0].title, QString("Get DI Reverse Flag failed ! PW00"));
    }

    void selectSlot()
    {
        // The fixture is built for PW00 while the calls below name PW73.
        ServiceFixture f("PW00");
        int16_t checksum = 0;
        int16_t result = 55;
        // Slot numbers go out in decimal here, "Z3" and "Z12", unlike the hexadecimal slot in the
        // module-status commands.
        SelectSlot(0, "PW73", checksum, "01", 3, result);
        QCOMPARE(f.lastFrame(), velk("$01Z3"));
        QCOMPARE(sim::analogState(f.module).selectedSlot, 3);
        f.module.fault = sim::Fault::Silence;
        SelectSlot(0, "PW73", checksum, "01", 12, result);
        QCOMPARE(f.lastFrame(), velk("$01Z12"));
        // The silent module leaves result at its earlier 55 and shows no box.
        QCOMPARE(result, int16_t(55));
        QVERIFY(f.boxes().isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application, and the moc include supplies
// Q_OBJECT's code for a class defined in this .cpp.
QTEST_GUILESS_MAIN(TestAnalogInputServices)
#include "test_analog_input_services.moc"
