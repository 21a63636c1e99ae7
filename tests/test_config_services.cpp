// Configuration services against simulated modules: whole configuration read and write, the
// range of each channel, and the Modbus-only single settings, with refusals, exceptions and
// time-outs, INIT* for power-up settings, and the bytes each routine puts on the wire.
#include "core/config_services.h"
#include "core/globals.h"
#include "sim/sim.h"
#include "sim/sim_config.h"
#include "support/raw_modules.h"
#include "support/service_fixture.h"

#include <QTest>

#include <functional>

namespace {

// The simulator's faults as plain ints, so data rows can carry them in an int column; each test
// casts the fetched value back to sim::Fault before storing it in module.fault.
constexpr int kNone = int(sim::Fault::None);
constexpr int kRefuse = int(sim::Fault::Refuse);
constexpr int kSilence = int(sim::Fault::Silence);
// A row that expects u for an output fails if the routine wrote anything there, because every
// output variable starts at this value.
constexpr int kUntouched = 0xAA;   // what every output holds before a call

// VELK commands end in a carriage return, so "$012" is expected on the bus as "$012\r".
QByteArray velkFrame(const QByteArray &command)
{
    return command + "\r";
}

// The frames sent since `from`.
QList<QByteArray> framesFrom(ServiceFixture &f, int from)
{
    // Indices count from the first frame the bus recorded, so from = 0 yields every frame the test
    // caused.
    QList<QByteArray> frames;
    for (std::size_t i = static_cast<std::size_t>(from); i < f.bench.bus.sent().size(); ++i)
        frames << f.bench.bus.sent()[i];
    return frames;
}

} // namespace

// Each _data slot builds named rows and the slot of the same name without _data runs once per row,
// fetching the row's cells by column name, so QFETCH names must match the addColumn names.
class TestConfigServices : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this once before any test, so installRawModules takes effect for every row
    // below.
    void initTestCase() { installRawModules(); }

    // ---- ReadModuleConfig --------------------------------------------------------------------

    void readModuleConfigVelk_data()
    {
        // Rows for the VELK path (protocol 0).
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("outputs");   // address, type code, baud code, configuration byte
        const int u = kUntouched;
        // Type 0x0E and configuration 0x25 come from the test body; address 1 and baud code 6 are
        // what the simulated QL73 reports by itself.
        QTest::newRow("QL73") << "QL73" << 0 << kNone << QByteArray("$012") << 0 << QList<int>{1, 0x0E, 6, 0x25};
        // A refusal gives -1 and leaves all four outputs as they were.
        QTest::newRow("QL73 refusal") << "QL73" << 0 << kRefuse << QByteArray("$012") << -1 << QList<int>{u, u, u, u};
        // A silent module gives result 15, again with nothing written.
        QTest::newRow("QL73 time-out") << "QL73" << 0 << kSilence << QByteArray("$012") << 15
                                       << QList<int>{u, u, u, u};
        // With a slot the command takes the form "$01S3B", and only the type code comes back;
        // address, baud and configuration stay untouched.
        QTest::newRow("PW73 slot 3") << "PW73" << 3 << kNone << QByteArray("$01S3B") << 0
                                     << QList<int>{u, 0x0E, u, u};
        // The slot number is written in decimal digits, so slot 10 gives "S10".
        QTest::newRow("FX73 slot 10") << "FX73" << 10 << kNone << QByteArray("$01S10B") << 0
                                      << QList<int>{u, 0x0E, u, u};
        // An answer with non-hexadecimal characters where the type code stands is rejected with -1
        // and writes no output.
        QTest::newRow("garbled answer") << "RAWV:!01ZZ0600" << 0 << kNone << QByteArray("$012") << -1
                                        << QList<int>{u, u, u, u};
        // An answer lacking the configuration byte is rejected as a whole: -1 and no partial
        // outputs.
        QTest::newRow("short answer") << "RAWV:!010E06" << 0 << kNone << QByteArray("$012") << -1
                                      << QList<int>{u, u, u, u};
    }
    void readModuleConfigVelk()
    {
        QFETCH(QString, model);
        QFETCH(int, slot);
        QFETCH(int, fault);
        QFETCH(QByteArray, command);
        QFETCH(int, result);
        QFETCH(QList<int>, outputs);
        ServiceFixture f(model);
        sim::ConfigState &c = sim::configState(f.module);
        c.typeCode = 0x0E;
        c.configByte = 0x25;
        // Set after the configuration state, so the fault only affects the reply to the call
        // below.
        f.module.fault = static_cast<sim::Fault>(fault);

        // unused starts at 0x55, not 0xAA, so the check below shows that the VELK path leaves this
        // argument alone.
        uint8_t address = kUntouched, type = kUntouched, baud = kUntouched, config = kUntouched, unused = 0x55;
        // 99 is no result code any row expects, so an unassigned r shows up.
        int16_t r = 99;
        ReadModuleConfig(0, QStringLiteral("AI"), model, 0, QStringLiteral("01"), static_cast<int16_t>(slot), address,
                         type, baud, config, unused, r);

        QCOMPARE(f.lastFrame(), velkFrame(command));
        QCOMPARE(r, int16_t(result));
        QCOMPARE((QList<int>{address, type, baud, config}), outputs);
        QCOMPARE(unused, uint8_t(0x55));
        // A failure shows exactly one box; success shows none.
        QCOMPARE(f.boxes().size(), result == 0 ? 0 : 1);
        if (result != 0) {
            QCOMPARE(f.boxes()[0].title, QStringLiteral("Get module configuration failed! ") + model);
            QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(result));
        }
    }

    // Rows for the Modbus path (protocol 1), where the configuration is put together from several
    // single reads.
    void readModuleConfigModbus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("faultCount");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("config");
        QTest::addColumn<int>("boxes");
        const int u = kUntouched;
        // Reads the type code of channel 0 (function 0x46, subfunction 0x07, channel 0), the same
        // form getChannelInputRanges uses per channel.
        const QByteArray type0 = modbusFrame({0x01, 0x46, 0x07, 0x00, 0x00});
        const QByteArray misc = modbusFrame({0x01, 0x46, 0x29});
        const QByteArray slew = modbusFrame({0x01, 0x46, 0x33});
        // Reads one coil at 0x008D, the frame GetGateTimeModbus sends.
        const QByteArray gate = modbusFrame({0x01, 0x01, 0x00, 0x8D, 0x00, 0x01});
        // The module's configuration byte 0x1D holds misc 0x1D, slew-rate code 7 and gate time 1.
        QTest::newRow("AI") << "AI" << "QL73" << kNone << -1 << QList<QByteArray>{type0, misc} << 0 << 0x0E << 0x1D
                            << 0;
        // A QL70 gets only the misc read, so the type code output keeps u.
        QTest::newRow("AI QL70 reads no type code")
            << "AI" << "QL70" << kNone << -1 << QList<QByteArray>{misc} << 0 << u << 0x1D << 0;
        // Slew-rate code 7 shifted into bits 2-5 gives 7 << 2 = 28; the misc bits play no part for
        // AO.
        QTest::newRow("AO slew rate into bits 2-5")
            << "AO" << "QL02" << kNone << -1 << QList<QByteArray>{type0, slew} << 0 << 0x0E << 28 << 0;
        // Gate time 1 placed in bit 2 gives 1 << 2 = 4.
        QTest::newRow("CF gate time into bit 2")
            << "CF" << "QL96" << kNone << -1 << QList<QByteArray>{type0, gate} << 0 << 0x0E << 4 << 0;
        // Nothing is sent, r keeps 99 and nothing is written, yet the pause checked at the end
        // still happens.
        QTest::newRow("DIO sends nothing") << "DIO" << "QL62" << kNone << -1 << QList<QByteArray>{} << 99 << u << u
                                           << 0;
        // Both reads are still sent after the first exception, and each failed read shows its own
        // box.
        QTest::newRow("AI exceptions") << "AI" << "QL73" << kRefuse << -1 << QList<QByteArray>{type0, misc} << ModbusExceptionResult(1) << u
                                       << u << 2;
        // Both reads time out: result 15, two boxes, neither output written.
        QTest::newRow("AO time-outs keep the configuration byte")
            << "AO" << "QL02" << kSilence << -1 << QList<QByteArray>{type0, slew} << 15 << u << u << 2;
        // faultCount 1 spoils only the first reply: the type code stays u, the misc read still
        // sets 0x1D, and r keeps the 15 of the first failure.
        QTest::newRow("AI first read fails, second answers")
            << "AI" << "QL73" << kSilence << 1 << QList<QByteArray>{type0, misc} << 15 << u << 0x1D << 1;
    }
    void readModuleConfigModbus()
    {
        QFETCH(QString, kind);
        QFETCH(QString, model);
        QFETCH(int, fault);
        QFETCH(int, faultCount);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(int, result);
        QFETCH(int, type);
        QFETCH(int, config);
        QFETCH(int, boxes);
        // false, true selects Modbus, as setChannelInputRanges passes protocol == 0, protocol == 1
        // for protocol 1.
        ServiceFixture f(model, false, true);
        sim::ConfigState &c = sim::configState(f.module);
        c.typeCode = 0x0E;
        // The type-code read of channel 0 answers from channelRanges, so it must hold 0x0E too for
        // the AI rows to see 0x0E.
        c.channelRanges.fill(0x0E);
        c.configByte = 0x1D;
        f.module.fault = static_cast<sim::Fault>(fault);
        // -1 lets the fault hit every reply; 1 hits only the first.
        f.module.faultCount = faultCount;

        uint8_t address = kUntouched, typeCode = kUntouched, baud = kUntouched, configByte = kUntouched, unused = 0;
        int16_t r = 99;
        const int64_t sleptBefore = f.env.clock.slept;
        ReadModuleConfig(1, kind, model, 0, QStringLiteral("01"), 0, address, typeCode, baud, configByte, unused, r);

        QCOMPARE(framesFrom(f, 0), frames);
        QCOMPARE(r, int16_t(result));
        QCOMPARE(typeCode, uint8_t(type));
        QCOMPARE(configByte, uint8_t(config));
        // The Modbus path never writes the address or the baud code.
        QCOMPARE(address, uint8_t(kUntouched));
        QCOMPARE(baud, uint8_t(kUntouched));
        QCOMPARE(f.boxes().size(), boxes);
        // Every row waits at least 10 on the simulated clock, the DIO row included.
        QVERIFY(f.env.clock.slept - sleptBefore >= 10);
    }

    // ---- SetModuleConfig ---------------------------------------------------------------------

    void setModuleConfig_data()
    {
        // changeFlag and the INIT* switch together decide whether a baud or configuration change
        // is allowed.
        QTest::addColumn<int>("changeFlag");
        QTest::addColumn<bool>("init");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("baudCode");
        QTest::addColumn<QString>("configByte");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("prompt");        // start of the one box's prompt
        QTest::addColumn<int>("moduleBaudCode");    // the module's baud code afterwards
        // Compared by prefix only, since the power-cycle steps that follow are the kit's text.
        const QString steps = QStringLiteral("Setting Module Configuration OK!! Please do following steps\r\n");
        const QString init = QStringLiteral("Please connect INIT* to GND,");
        // With INIT* grounded the new baud code 7 is taken by the module.
        QTest::newRow("baud change with INIT*") << 1 << true << kNone << "07" << "00" << 0 << steps << 7;
        // Without INIT* a baud change is refused with -1, the box tells to connect INIT*, and the
        // module keeps baud code 6.
        QTest::newRow("baud change without INIT*") << 1 << false << kNone << "07" << "00" << -1 << init << 6;
        // Changing only the configuration byte to 40 is refused the same way.
        QTest::newRow("checksum change without INIT*") << 1 << false << kNone << "06" << "40" << -1 << init << 6;
        // With changeFlag 0 the success box has the short text, without the steps.
        QTest::newRow("baud change with INIT*, no change flag")
            << 0 << true << kNone << "07" << "00" << 0 << "Setting Module Configuration OK!!" << 7;
        // Same baud and configuration as the module, only the type code changes, so no INIT* is
        // needed.
        QTest::newRow("range change") << 0 << false << kNone << "06" << "00" << 0
                                      << "Setting Module Configuration OK!!" << 6;
        // changeFlag 0 with a baud change and no INIT* gives the plain error prompt instead of the
        // INIT* instructions.
        QTest::newRow("refused without change flag") << 0 << false << kNone << "07" << "00" << -1 << ErrorPrompt(-1)
                                                     << 6;
        // The module applies baud code 7 even though its reply is lost, so the result is 15 while
        // the module ends at 7.
        QTest::newRow("time-out") << 1 << true << kSilence << "07" << "00" << 15 << ErrorPrompt(15) << 7;
    }
    void setModuleConfig()
    {
        QFETCH(int, changeFlag);
        QFETCH(bool, init);
        QFETCH(int, fault);
        QFETCH(QString, baudCode);
        QFETCH(QString, configByte);
        QFETCH(int, result);
        QFETCH(QString, prompt);
        QFETCH(int, moduleBaudCode);
        ServiceFixture f(QStringLiteral("QL73"));
        f.module.initSwitch = init;
        f.module.fault = static_cast<sim::Fault>(fault);

        int16_t r = 99;
        const int64_t sleptBefore = f.env.clock.slept;
        // The two address strings are the current and the new address;
        // setModuleConfigMovesTheAddress shows the second one taking effect.
        SetModuleConfig(0, QStringLiteral("AI"), QStringLiteral("QL73"), 0, static_cast<uint8_t>(changeFlag),
                        QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("0E"), baudCode, configByte, r);

        // The command is "%" + current address + new address + type + baud + configuration, e.g.
        // "%01010E0700\r".
        QCOMPARE(f.lastFrame(), velkFrame("%01010E" + baudCode.toLatin1() + configByte.toLatin1()));
        QCOMPARE(r, int16_t(result));
        // Every row, accepted or not, shows exactly one box.
        QCOMPARE(f.boxes().size(), 1);
        // The power-cycle steps and the INIT* lines are the kit's; the rest is compared whole.
        if (prompt.endsWith(QLatin1String("\r\n")) || prompt.startsWith(QLatin1String("Please connect")))
            QVERIFY2(f.boxes()[0].prompt.startsWith(prompt), qPrintable(f.boxes()[0].prompt));
        else
            QCOMPARE(f.boxes()[0].prompt, prompt);
        // The title is checked only for error prompts.
        if (prompt.startsWith(QLatin1String("Error")))
            QCOMPARE(f.boxes()[0].title, QStringLiteral("Setting QL73"));
        QCOMPARE(sim::configState(f.module).baudCode, uint8_t(moduleBaudCode));
        // A refused setting leaves the type code the module had.
        QCOMPARE(sim::configState(f.module).typeCode, uint8_t(result == -1 ? 0x08 : 0x0E));
        // The routine pauses at least 10 on the simulated clock whatever the outcome.
        QVERIFY(f.env.clock.slept - sleptBefore >= 10);
    }

    // On the Modbus path SetModuleConfig does nothing: no frame, no box, and r keeps 99.
    void setModuleConfigIsVelkOnly()
    {
        ServiceFixture f(QStringLiteral("QL73"), false, true);
        int16_t r = 99;
        SetModuleConfig(1, QStringLiteral("AI"), QStringLiteral("QL73"), 0, 1, QStringLiteral("01"),
                        QStringLiteral("02"), QStringLiteral("0E"), QStringLiteral("06"), QStringLiteral("00"), r);
        QCOMPARE(r, int16_t(99));
        QCOMPARE(f.framesSent(), 0);
        QVERIFY(f.boxes().isEmpty());
    }

    // changeFlag 0 and baud and configuration equal to the module's, so no INIT* is needed; the
    // module then answers at address 0x1F.
    void setModuleConfigMovesTheAddress()
    {
        ServiceFixture f(QStringLiteral("QL73"));
        int16_t r = 99;
        SetModuleConfig(0, QStringLiteral("AI"), QStringLiteral("QL73"), 0, 0, QStringLiteral("01"),
                        QStringLiteral("1F"), QStringLiteral("0E"), QStringLiteral("06"), QStringLiteral("00"), r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.module.address, 0x1F);
    }

    // ---- Per-channel ranges ------------------------------------------------------------------

    void setChannelInputRanges_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("newCodes");
        QTest::addColumn<int>("fault");           // hits one reply
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("title");       // of the one box
        QTest::addColumn<QString>("prompt");
        // Channel 0 gets code 08, equal to the present 08, so only channels 1 and 2 are written.
        const QStringList three{"08", "0E", "0F"};
        // VELK writes a range as "$01" + "7C" + channel + "R" + code.
        const QList<QByteArray> velkFrames{"$017C1R0E\r", "$017C2R0F\r"};
        // The Modbus form is function 0x46, subfunction 0x08, then 0x00, the channel and the code.
        const QList<QByteArray> modbusFrames{modbusFrame({0x01, 0x46, 0x08, 0x00, 0x01, 0x0E}),
                                             modbusFrame({0x01, 0x46, 0x08, 0x00, 0x02, 0x0F})};
        const QString ok = QStringLiteral("Setting QL70");
        const QString okPrompt = QStringLiteral("Setting Module Input Range OK!!");
        // With faultCount 1 the first written channel, ch1, fails; its name goes in front of the
        // failure text.
        const QString ch1 = QStringLiteral("Error at ch1Set Module Input Range failed! QL70");
        // Nothing is sent, but the success box is still shown.
        QTest::newRow("equal codes send nothing")
            << 0 << "QL70" << 2 << QStringList{"08", "08"} << kNone << QList<QByteArray>{} << 0 << ok << okPrompt;
        QTest::newRow("VELK") << 0 << "QL70" << 3 << three << kNone << velkFrames << 0 << ok << okPrompt;
        // The refusal of ch1 does not stop ch2 from being sent; the result stays -1.
        QTest::newRow("VELK ch1 refused") << 0 << "QL70" << 3 << three << kRefuse << velkFrames << -1 << ch1
                                          << ErrorPrompt(-1);
        QTest::newRow("VELK ch1 time-out") << 0 << "QL70" << 3 << three << kSilence << velkFrames << 15 << ch1
                                           << ErrorPrompt(15);
        QTest::newRow("Modbus") << 1 << "QL70" << 3 << three << kNone << modbusFrames << 0 << ok << okPrompt;
        QTest::newRow("Modbus ch1 exception") << 1 << "QL70" << 3 << three << kRefuse << modbusFrames << ModbusExceptionResult(1)
                                              << ch1 << ErrorPrompt(ModbusExceptionResult(1));
        // count runs past the three codes, yet only the channels the arrays hold are visited and
        // the result is 0.
        QTest::newRow("count past the arrays") << 0 << "QL70" << 20 << three << kNone << velkFrames << 0 << ok
                                               << okPrompt;
        // Only ch6 and ch7 differ from 08, and both are refused, so the title names both,
        // separated by a space.
        QTest::newRow("channels the model lacks")
            << 0 << "QL72" << 8 << QStringList{"08", "08", "08", "08", "08", "08", "0E", "0E"} << kNone
            << QList<QByteArray>{"$017C6R0E\r", "$017C7R0E\r"} << -1
            << "Error at ch6 ch7Set Module Input Range failed! QL72" << ErrorPrompt(-1);
        // "G1" is skipped with result 13 and no frame, ch2 is still sent, and ch1 is the failed
        // channel named in the title.
        QTest::newRow("code text not hexadecimal")
            << 0 << "QL70" << 3 << QStringList{"08", "G1", "0F"} << kNone << QList<QByteArray>{"$017C2R0F\r"} << 13
            << ch1 << ErrorPrompt(13);
    }
    void setChannelInputRanges()
    {
        QFETCH(int, protocol);
        QFETCH(QString, model);
        QFETCH(int, count);
        QFETCH(QStringList, newCodes);
        QFETCH(int, fault);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(int, result);
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        ServiceFixture f(model, protocol == 0, protocol == 1);
        f.module.fault = static_cast<sim::Fault>(fault);
        // Only the first reply is faulted, which is always the reply to the first frame sent.
        f.module.faultCount = 1;
        // Copied into a QList so that constData gives the span contiguous storage.
        const QList<QString> codes(newCodes.begin(), newCodes.end());
        const std::vector<uint8_t> present(codes.size(), 0x08);   // the module's present codes

        const int16_t r = SetChannelInputRanges(static_cast<uint8_t>(protocol), model, QStringLiteral("01"), 0, 0,
                                                static_cast<int16_t>(count), std::span(codes.constData(), codes.size()),
                                                present);

        QCOMPARE(framesFrom(f, 0), frames);
        QCOMPARE(r, int16_t(result));
        // Every row ends with exactly one box, success included.
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, title);
        QCOMPARE(f.boxes()[0].prompt, prompt);
        // After a successful write channel 2 holds 0x0F, the third new code.
        if (result == 0 && !frames.isEmpty())
            QCOMPARE(sim::configState(f.module).channelRanges[2], uint8_t(0x0F));
    }

    void getChannelInputRanges_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("arraySize");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("faultCount");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("title");   // of the one failure box; empty for none
        const int u = kUntouched;
        QList<QByteArray> velk, slot, modbus;
        // Eight expected frames per form: VELK "$018C" + channel, the slot form "$01S3C" + channel
        // + "B", and Modbus 0x46 0x07 0x00 + channel.
        for (int ch = 0; ch < 8; ++ch) {
            velk << "$018C" + QByteArray::number(ch) + "\r";
            slot << "$01S3C" + QByteArray::number(ch) + "B\r";
            modbus << modbusFrame({0x01, 0x46, 0x07, 0x00, ch});
        }
        // The codes the test body gives channels 0 to 7, one distinct value each, so a channel
        // mix-up shows.
        const QList<int> all{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
        QTest::newRow("QL70 VELK") << 0 << "QL70" << 0 << 8 << 8 << kNone << -1 << velk << all << 0 << "";
        QTest::newRow("PW73H slot 3") << 0 << "PW73H" << 3 << 8 << 8 << kNone << -1 << slot << all << 0 << "";
        QTest::newRow("QL70 Modbus") << 1 << "QL70" << 0 << 8 << 8 << kNone << -1 << modbus << all << 0 << "";
        // faultCount 2 refuses ch0 and ch1, which stay u; all eight frames are still sent, the
        // other six codes arrive, and the title names both channels.
        QTest::newRow("VELK ch0 ch1 refused")
            << 0 << "QL70" << 0 << 8 << 8 << kRefuse << 2 << velk << QList<int>{u, u, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}
            << -1 << "Error at ch0 ch1Get Module Input Range failed! QL70";
        // count 2 reads only ch0 and ch1; the time-out on ch0 leaves it u while ch1 gets 0x11, and
        // the result is 15.
        QTest::newRow("Modbus ch0 time-out")
            << 1 << "QL70" << 0 << 2 << 8 << kSilence << 1 << modbus.mid(0, 2)
            << QList<int>{u, 0x11, u, u, u, u, u, u} << 15 << "Error at ch0Get Module Input Range failed! QL70";
        // The QL73 answers channel 0 with 0x08 and raises exception 2 for channel 1, so r is
        // ModbusExceptionResult(2) and only ch1 is named.
        QTest::newRow("Modbus ch1 exception") // a model with one range has no channel 1
            << 1 << "QL73" << 0 << 2 << 8 << kNone << -1 << modbus.mid(0, 2) << QList<int>{0x08, u, u, u, u, u, u, u}
            << ModbusExceptionResult(2) << "Error at ch1Get Module Input Range failed! QL73";
        // An array of 3 caps the read at three channels although count is 8; three frames, result
        // 0.
        QTest::newRow("count past the array") << 0 << "QL70" << 0 << 8 << 3 << kNone << -1 << velk.mid(0, 3)
                                              << QList<int>{0x10, 0x11, 0x12} << 0 << "";
    }
    void getChannelInputRanges()
    {
        QFETCH(int, protocol);
        QFETCH(QString, model);
        QFETCH(int, slot);
        QFETCH(int, count);
        QFETCH(int, arraySize);
        QFETCH(int, fault);
        QFETCH(int, faultCount);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(QList<int>, codes);
        QFETCH(int, result);
        QFETCH(QString, title);
        ServiceFixture f(model, protocol == 0, protocol == 1);
        sim::ConfigState &c = sim::configState(f.module);
        for (int ch = 0; ch < 8; ++ch)
            c.channelRanges[static_cast<std::size_t>(ch)] = static_cast<uint8_t>(0x10 + ch);
        f.module.fault = static_cast<sim::Fault>(fault);
        f.module.faultCount = faultCount;

        // Every slot starts at kUntouched, so a channel left unread shows as u.
        std::vector<uint8_t> out(static_cast<std::size_t>(arraySize), kUntouched);
        const int64_t sleptBefore = f.env.clock.slept;
        const int16_t r = GetChannelInputRanges(static_cast<uint8_t>(protocol), model, QStringLiteral("01"), 0,
                                                static_cast<int16_t>(slot), static_cast<int16_t>(count), out);

        QCOMPARE(framesFrom(f, 0), frames);
        QCOMPARE(QList<int>(out.begin(), out.end()), codes);
        QCOMPARE(r, int16_t(result));
        QCOMPARE(f.boxes().size(), title.isEmpty() ? 0 : 1);
        if (!title.isEmpty()) {
            QCOMPARE(f.boxes()[0].title, title);
            QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(result));
        }
        // Each Modbus frame brings a pause of at least 10, e.g. eight frames require at least 80.
        if (protocol == 1)   // a pause after each channel
            QVERIFY(f.env.clock.slept - sleptBefore >= 10 * frames.size());
    }

    // ---- Modbus-only single settings ----------------------------------------------------------

    void modbusSingleSettings_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("output");      // readers: the value read, or kUntouched
        QTest::addColumn<QString>("title");   // of the one box; empty for none
        QTest::addColumn<QString>("prompt");
        const int u = kUntouched;
        // One entry per routine: the frame it must send, the value a reader returns, and the texts
        // of its failure and success boxes.
        struct Routine {
            const char *name;
            QByteArray frame;
            int output;              // -1 for a writer
            const char *failure;
            const char *okText;
        };
        // Readers expect 0x0E, 0x25, 9 and 1, derived from the state the test body gives the QL96.
        const QList<Routine> routines{
            {"GetTypeCodeModbus", modbusFrame({1, 0x46, 0x07, 0, 0}), 0x0E, "Get Module Type Code failed!", ""},
            {"SetTypeCodeModbus", modbusFrame({1, 0x46, 0x08, 0, 0, 0x0F}), -1, "Set Module Type Code failed!",
             "Set Module Type Code OK!"},
            {"GetMiscSettingModbus", modbusFrame({1, 0x46, 0x29}), 0x25, "Get Module Miscellaneous Setting failed!",
             ""},
            {"SetMiscSettingModbus", modbusFrame({1, 0x46, 0x2A, 0x20}), -1,
             "Set Module Miscellaneous Setting failed!", "Set Module Miscellaneous Setting OK!"},
            {"SetAddressModbus", modbusFrame({1, 0x46, 0x04, 0x05, 0, 0, 0}), -1, "Set Module Address failed!",
             "Set Module Address OK!"},
            {"GetAOSlewRateModbus", modbusFrame({1, 0x46, 0x33}), 9, "Get AO Slew Rate failed!", ""},
            {"SetAOSlewRateModbus", modbusFrame({1, 0x46, 0x34, 3}), -1, "Set AO Slew Rate failed!",
             "Set AO Slew Rate OK!"},
            {"GetGateTimeModbus", modbusFrame({1, 0x01, 0x00, 0x8D, 0x00, 0x01}), 1,
             "Get Frequency Gate Time failed!", ""},
            {"SetGateTimeModbus", modbusFrame({1, 0x05, 0x00, 0x8D, 0xFF, 0x00}), -1,
             "Set Frequency Gate Time failed!", "Set Frequency Gate Time OK!"},
        };
        // Three rows per routine: a plain answer, an exception and a time-out.
        for (const Routine &r : routines) {
            const QString failure = QString::fromLatin1(r.failure) + QStringLiteral(" QL96");
            const bool reader = r.output >= 0;
            // A reader that succeeds shows no box; a writer shows "Setting QL96" with its OK text.
            QTest::addRow("%s answer", r.name) << r.name << kNone << r.frame << 0 << (reader ? r.output : u)
                                               << (reader ? QString() : QStringLiteral("Setting QL96"))
                                               << QString::fromLatin1(r.okText);
            // An exception gives ModbusExceptionResult(1), no output written, and a box titled
            // with the failure text plus the model.
            QTest::addRow("%s exception", r.name) << r.name << kRefuse << r.frame << ModbusExceptionResult(1) << u
                                                  << failure << ErrorPrompt(ModbusExceptionResult(1));
            QTest::addRow("%s time-out", r.name) << r.name << kSilence << r.frame << 15 << u << failure
                                                 << ErrorPrompt(15);
        }
        // Exceptions the module raises itself: never taken for success.
        QTest::newRow("slew-rate code out of range")
            << "SetAOSlewRateModbus 16" << kNone << modbusFrame({1, 0x46, 0x34, 16}) << ModbusExceptionResult(3) << u
            << "Set AO Slew Rate failed! QL96" << ErrorPrompt(ModbusExceptionResult(3));
        // Channel 5 is one the QL96 lacks, so the module raises exception 2.
        QTest::newRow("type code of a channel the model lacks")
            << "SetTypeCodeModbus ch5" << kNone << modbusFrame({1, 0x46, 0x08, 0, 5, 0x0F}) << ModbusExceptionResult(2)
            << u << "Set Module Type Code failed! QL96" << ErrorPrompt(ModbusExceptionResult(2));
        // The last argument 0 suppresses boxes: a time-out gives 15 and no box at all.
        QTest::newRow("misc setting without boxes, time-out")
            << "SetMiscSettingModbus quiet" << kSilence << modbusFrame({1, 0x46, 0x2A, 0x20}) << 15 << u << ""
            << "";
    }
    void modbusSingleSettings()
    {
        QFETCH(QString, routine);
        QFETCH(int, fault);
        QFETCH(QByteArray, frame);
        QFETCH(int, result);
        QFETCH(int, output);
        QFETCH(QString, title);
        QFETCH(QString, prompt);
        ServiceFixture f(QStringLiteral("QL96"), false, true);
        sim::ConfigState &c = sim::configState(f.module);
        c.typeCode = 0x0E;
        // 0x25 is binary 100101: bits 2-5 give 1001 = 9 and bit 2 is 1, which is what the
        // slew-rate and gate-time readers expect.
        c.configByte = 0x25;   // misc 0x25, slew-rate code 9, gate time 1
        f.module.fault = static_cast<sim::Fault>(fault);

        const QString m = QStringLiteral("QL96");
        const QString a = QStringLiteral("01");
        // Row names map to calls; writers ignore the output, so out keeps kUntouched and matches
        // u. at() throws on a row name with no entry.
        const std::map<QString, std::function<void(uint8_t &, int16_t &)>> calls{
            {"GetTypeCodeModbus", [&](uint8_t &o, int16_t &r) { GetTypeCodeModbus(m, a, 0, o, r); }},
            {"SetTypeCodeModbus", [&](uint8_t &, int16_t &r) { SetTypeCodeModbus(m, a, 0, 0x0F, r); }},
            {"SetTypeCodeModbus ch5", [&](uint8_t &, int16_t &r) { SetTypeCodeModbus(m, a, 5, 0x0F, r); }},
            {"GetMiscSettingModbus", [&](uint8_t &o, int16_t &r) { GetMiscSettingModbus(m, a, o, r); }},
            {"SetMiscSettingModbus", [&](uint8_t &, int16_t &r) { SetMiscSettingModbus(m, a, 0x20, 1, r); }},
            {"SetMiscSettingModbus quiet", [&](uint8_t &, int16_t &r) { SetMiscSettingModbus(m, a, 0x20, 0, r); }},
            {"SetAddressModbus", [&](uint8_t &, int16_t &r) { SetAddressModbus(m, a, 0x05, 0, r); }},
            {"GetAOSlewRateModbus", [&](uint8_t &o, int16_t &r) { GetAOSlewRateModbus(m, a, o, r); }},
            {"SetAOSlewRateModbus", [&](uint8_t &, int16_t &r) { SetAOSlewRateModbus(m, a, 3, r); }},
            {"SetAOSlewRateModbus 16", [&](uint8_t &, int16_t &r) { SetAOSlewRateModbus(m, a, 16, r); }},
            {"GetGateTimeModbus", [&](uint8_t &o, int16_t &r) { GetGateTimeModbus(m, a, o, r); }},
            {"SetGateTimeModbus", [&](uint8_t &, int16_t &r) { SetGateTimeModbus(m, a, 1, r); }},
        };
        uint8_t out = kUntouched;
        int16_t r = 99;
        // Each call sends exactly the frame checked below as lastFrame.
        calls.at(routine)(out, r);

        QCOMPARE(f.lastFrame(), frame);
        QCOMPARE(r, int16_t(result));
        QCOMPARE(out, uint8_t(output));
        QCOMPARE(f.boxes().size(), title.isEmpty() ? 0 : 1);
        if (!title.isEmpty()) {
            QCOMPARE(f.boxes()[0].title, title);
            QCOMPARE(f.boxes()[0].prompt, prompt);
        }
    }

    // The writers change what the module holds.
    void modbusWritersReachTheModule()
    {
        ServiceFixture f(QStringLiteral("QL96"), false, true);
        int16_t r = 99;
        // Each write is read back below through the matching reader, so it must have reached the
        // module's state and not just the bus.
        SetGateTimeModbus(QStringLiteral("QL96"), QStringLiteral("01"), 1, r);
        QCOMPARE(r, int16_t(0));
        SetTypeCodeModbus(QStringLiteral("QL96"), QStringLiteral("01"), 0, 0x51, r);
        QCOMPARE(r, int16_t(0));
        uint8_t gate = 0, type = 0;
        GetGateTimeModbus(QStringLiteral("QL96"), QStringLiteral("01"), gate, r);
        GetTypeCodeModbus(QStringLiteral("QL96"), QStringLiteral("01"), 0, type, r);
        QCOMPARE(gate, uint8_t(1));
        QCOMPARE(type, uint8_t(0x51));
        // Gate time 0 is written as coil value 0x0000, where 1 was written as 0xFF00.
        SetGateTimeModbus(QStringLiteral("QL96"), QStringLiteral("01"), 0, r);
        QCOMPARE(f.lastFrame(), modbusFrame({1, 0x05, 0x00, 0x8D, 0x00, 0x00}));
        GetGateTimeModbus(QStringLiteral("QL96"), QStringLiteral("01"), gate, r);
        QCOMPARE(gate, uint8_t(0));

        // The module answers at address 5 afterwards.
        SetAddressModbus(QStringLiteral("QL96"), QStringLiteral("01"), 0x05, 0, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.module.address, 5);
    }
};

// Runs the tests with a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestConfigServices)
#include "test_config_services.moc"
