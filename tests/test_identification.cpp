// Identification services against simulated modules: name, protocol setting and firmware
// version by VELK and Modbus RTU, with refusals, exceptions and time-outs, and the bytes each
// routine puts on the wire.
#include "core/globals.h"
#include "core/identification.h"
#include "sim/sim.h"
#include "sim/sim_config.h"
#include "support/raw_modules.h"
#include "support/service_fixture.h"

#include <QTest>

namespace {

using Fixture = ServiceFixture;

// Seed for the text outputs: a row expecting it shows that the routine left the output untouched.
const QString kUnchanged = QStringLiteral("unchanged");

} // namespace

class TestIdentification : public QObject {
    Q_OBJECT

private slots:
    // Installed once for all tests so that the RAWM: and RAWV: model names in the rows below
    // answer with the bytes they spell out.
    void initTestCase() { installRawModules(); }

    void readModuleName_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("name");
        // Failures report by path: a VELK refusal gives -1, a Modbus exception gives
        // ModbusExceptionResult of code 1, and silence gives 15 on either path.
        QTest::newRow("VELK answer") << 0 << int(sim::Fault::None) << 0 << "QL17F";
        QTest::newRow("VELK refusal") << 0 << int(sim::Fault::Refuse) << -1 << kUnchanged;
        QTest::newRow("VELK time-out") << 0 << int(sim::Fault::Silence) << 15 << kUnchanged;
        QTest::newRow("Modbus answer") << 1 << int(sim::Fault::None) << 0 << "QL17F";
        QTest::newRow("Modbus exception") << 1 << int(sim::Fault::Refuse) << ModbusExceptionResult(1) << kUnchanged;
        QTest::newRow("Modbus time-out") << 1 << int(sim::Fault::Silence) << 15 << kUnchanged;
    }
    void readModuleName()
    {
        QFETCH(int, protocol);
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(QString, name);
        Fixture f(QStringLiteral("QL17F"), protocol == 0, protocol == 1);
        f.module.fault = static_cast<sim::Fault>(fault);

        QString out = kUnchanged;
        // Seeded with 99 so that every row proves the routine writes the result.
        int16_t r = 99;
        ReadModuleName(static_cast<uint8_t>(protocol), out, 0, QStringLiteral("01"), r);

        QCOMPARE(r, result);
        // Name reads never show a message box, whatever the outcome.
        QVERIFY(f.boxes().isEmpty());
        // VELK asks with $01M; Modbus sends address 0x01, function byte 0x46 and subcode 0x00 with
        // a CRC, the layout every Modbus frame in this file shares, with subcodes 0x05, 0x06 and
        // 0x20 for the later routines.
        QCOMPARE(f.lastFrame(), protocol == 0 ? QByteArray("$01M\r") : sim::withCrc(byteList({0x01, 0x46, 0x00})));
        // Modbus names and untouched outputs are compared whole; only a VELK answer has a buffer
        // tail.
        if (protocol == 1 || name == kUnchanged) {
            QCOMPARE(out, name);
        } else {
            // The rest of the reply buffer comes along: the terminator, then blanks.
            QCOMPARE(out.left(name.size() + 1), name + QChar(0));
            // The text is three characters short of the whole text buffer.
            QCOMPARE(out.size(), kTextBufferLength - 3);
        }
    }

    // Reply bytes 3 to 6 decoded and named through the family table; the "RAWM:" modules answer
    // with the bytes given, the others as the simulated models do.
    void modbusNameDecoding_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("name");
        // For example, RAWM:11007313 gives QL73C: 0x11 names the QL family, 00 and 73 give 73, and
        // 0x13 gives the letter C.
        QTest::newRow("byte 3 zero, F") << "RAWM:00123416" << "1234F";
        // A non-zero first byte with no family is written out as digits: 05 12 34 gives 51234.
        QTest::newRow("byte 3 non-zero, no letter") << "RAWM:05123400" << "51234";
        QTest::newRow("QL family, C") << "RAWM:11007313" << "QL73C";
        // PV keeps a leading zero in the number: 00 73 gives 073, where QL gives 73.
        QTest::newRow("PV family, R") << "RAWM:13007322" << "PV073R";
        QTest::newRow("DX family, F") << "RAWM:12009616" << "DX96F";
        // An unknown letter code such as 0x99 adds no letter; the family prefix still appears.
        QTest::newRow("PW family, unknown letter code") << "RAWM:14007399" << "PW73";
        QTest::newRow("code without family") << "RAWM:19007300" << "190073";
        // The models the simulator knows come back under their own names.
        QTest::newRow("simulated QL73") << "QL73" << "QL73";
        QTest::newRow("simulated PV073C") << "PV073C" << "PV073C";
        QTest::newRow("simulated FX02") << "FX02" << "FX02";
    }
    void modbusNameDecoding()
    {
        QFETCH(QString, model);
        QFETCH(QString, name);
        Fixture f(model, false, true);
        QString out;
        int16_t r = 99;
        ReadModuleName(1, out, 0, QStringLiteral("01"), r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(out, name);
    }

    void getModuleProtocolVelk_data()
    {
        QTest::addColumn<bool>("choice");
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("asciiOnly");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("result");
        // Reply characters 4 and 5: the choice digit, then the protocol.
        QTest::newRow("11") << true << 1 << int(sim::Fault::None) << 0 << 1 << 0;
        QTest::newRow("10") << true << 0 << int(sim::Fault::None) << 0 << 0 << 0;
        QTest::newRow("01") << false << 1 << int(sim::Fault::None) << -1 << 1 << 0;
        // On failure the flag still becomes -1, but the protocol output keeps its seed 7 and r
        // carries -1 or 15.
        QTest::newRow("refusal") << true << 1 << int(sim::Fault::Refuse) << -1 << 7 << -1;
        QTest::newRow("time-out") << true << 1 << int(sim::Fault::Silence) << -1 << 7 << 15;
    }
    void getModuleProtocolVelk()
    {
        QFETCH(bool, choice);
        QFETCH(int, setting);
        QFETCH(int, fault);
        QFETCH(int, asciiOnly);
        QFETCH(int, code);
        QFETCH(int, result);
        Fixture f(QStringLiteral("QL17"));
        sim::configState(f.module).protocolChoice = choice;
        sim::configState(f.module).protocol = static_cast<uint8_t>(setting);
        f.module.fault = static_cast<sim::Fault>(fault);

        // Each output starts at a value the routine has no reason to produce, so a kept seed shows
        // that it was left alone.
        int16_t flag = 5;
        uint8_t protocolCode = 7;
        uint8_t baudCode = 42;
        int16_t r = 99;
        const int64_t before = f.env.clock.slept;
        GetModuleProtocol(0, QStringLiteral("QL17"), 0, QStringLiteral("01"), flag, protocolCode, baudCode, r);

        QCOMPARE(flag, int16_t(asciiOnly));
        QCOMPARE(protocolCode, uint8_t(code));
        // The VELK path never writes the baud code; it stays 42 in every row.
        QCOMPARE(baudCode, uint8_t(42));
        QCOMPARE(r, int16_t(result));
        QCOMPARE(f.lastFrame(), QByteArray("$01P\r"));
        // No box appears on this path, even for a refusal or time-out.
        QVERIFY(f.boxes().isEmpty());
        // The fake clock records the sleeps; every row, failures included, waits at least 10 ms.
        QVERIFY(f.env.clock.slept - before >= 10);
    }

    void getModuleProtocolModbus_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::newRow("answer") << int(sim::Fault::None) << 0;
        QTest::newRow("exception") << int(sim::Fault::Refuse) << ModbusExceptionResult(1);
        QTest::newRow("time-out") << int(sim::Fault::Silence) << 15;
    }
    void getModuleProtocolModbus()
    {
        QFETCH(int, fault);
        QFETCH(int, result);
        Fixture f(QStringLiteral("QL17"), false, true);
        // The module's baud code is 8, so the 8 returned below must come from its reply.
        sim::configState(f.module).baudCode = 8;
        f.module.fault = static_cast<sim::Fault>(fault);

        int16_t flag = 5;
        uint8_t protocolCode = 7;
        uint8_t baudCode = 42;
        int16_t r = 99;
        // now is used rather than slept, since the time-out check at the end counts elapsed fake
        // time.
        const int64_t before = f.env.clock.now;
        GetModuleProtocol(1, QStringLiteral("QL17"), 0, QStringLiteral("01"), flag, protocolCode, baudCode, r);

        QCOMPARE(r, int16_t(result));
        QCOMPARE(f.lastFrame(), sim::withCrc(byteList({0x01, 0x46, 0x05, 0x00})));
        if (result == 0) {
            QCOMPARE(flag, int16_t(0));
            QCOMPARE(protocolCode, uint8_t(1));
            QCOMPARE(baudCode, uint8_t(8));
            QVERIFY(f.boxes().isEmpty());
            return;
        }
        // Any failure leaves all three outputs at their seeds, unlike the VELK path, which sets
        // the flag to -1.
        QCOMPARE(flag, int16_t(5));
        QCOMPARE(protocolCode, uint8_t(7));
        QCOMPARE(baudCode, uint8_t(42));
        // One box per failure, titled with the model, its prompt the standard text for the result
        // code.
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, QStringLiteral("Get module Protocol failed! QL17"));
        QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(result));
        if (result == 15)   // the fixed 500 ms time-out, not TimeoutMs
            QVERIFY(f.env.clock.now - before >= 500);
    }

    void setModuleProtocol_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("init");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("setting");   // the module's protocol setting afterwards
        // initSwitch stands for INIT* held to ground; without it VELK refuses with -1 and Modbus
        // with exception 4, and the setting stays 0.
        QTest::newRow("VELK with INIT*") << 0 << true << int(sim::Fault::None) << 0 << 1;
        QTest::newRow("VELK without INIT*") << 0 << false << int(sim::Fault::None) << -1 << 0;
        // A VELK time-out returns -1, the refusal's code, not the 15 that the other VELK routines
        // give.
        QTest::newRow("VELK time-out") << 0 << true << int(sim::Fault::Silence) << -1 << 1;
        QTest::newRow("Modbus with INIT*") << 1 << true << int(sim::Fault::None) << 0 << 1;
        QTest::newRow("Modbus without INIT*") << 1 << false << int(sim::Fault::None) << ModbusExceptionResult(4) << 0;
        QTest::newRow("Modbus exception") << 1 << true << int(sim::Fault::Refuse) << ModbusExceptionResult(1) << 1;
        QTest::newRow("Modbus time-out") << 1 << true << int(sim::Fault::Silence) << 15 << 1;
    }
    void setModuleProtocol()
    {
        QFETCH(int, protocol);
        QFETCH(bool, init);
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(int, setting);
        Fixture f(QStringLiteral("QL17"), true, true);
        f.module.initSwitch = init;
        f.module.fault = static_cast<sim::Fault>(fault);

        int16_t r = 99;
        // The protocol value 1 is sent as $01P1 by VELK and as the 0x01 byte in the Modbus frame.
        SetModuleProtocol(static_cast<uint8_t>(protocol), QStringLiteral("QL17"), 0, QStringLiteral("01"),
                          QStringLiteral("1"), QStringLiteral("06"), r);

        QCOMPARE(r, int16_t(result));
        QCOMPARE(f.lastFrame(), protocol == 0
                                    ? QByteArray("$01P1\r")
                                    : sim::withCrc(byteList({0x01, 0x46, 0x06, 0x00, 0x06, 0, 0, 0, 0x01, 0, 0})));
        // Faulted rows carry a setting of 1, but it is compared only when the module answered
        // normally.
        if (fault == int(sim::Fault::None))
            QCOMPARE(sim::configState(f.module).protocol, uint8_t(setting));
        // Exactly one box either way, titled with the model: on success an Information box with
        // follow-up steps, and on any failure, time-out and exception included, a Critical box
        // asking for INIT*.
        QCOMPARE(f.boxes().size(), 1);
        const RecordedBox &box = f.boxes()[0];
        QCOMPARE(box.title, QStringLiteral("Setting QL17"));
        if (result == 0) {
            QCOMPARE(box.icon, BoxIcon::Information);
            QVERIFY(box.prompt.startsWith(QStringLiteral("Setting Module Set Protocol OK!! Please do following steps")));
        } else {
            QCOMPARE(box.icon, BoxIcon::Critical);
            QVERIFY(box.prompt.startsWith(QStringLiteral("Please connect INIT* to GND,")));
        }
    }

    void readFirmwareVersion_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("box");
        const int none = int(sim::Fault::None);
        QTest::newRow("VELK") << 0 << "QL17" << false << none << 0 << "A3.05" << 0xA305 << false;
        QTest::newRow("VELK with checksum") << 0 << "QL17" << true << none << 0 << "A3.05" << 0xA305 << false;
        QTest::newRow("VELK refusal") << 0 << "QL17" << false << int(sim::Fault::Refuse) << -1 << kUnchanged << 0
                                      << true;
        QTest::newRow("VELK time-out") << 0 << "QL17" << false << int(sim::Fault::Silence) << 15 << kUnchanged << 0
                                       << true;
        // A version that is not hexadecimal, or that has a blank, still succeeds with its text
        // kept but a number of 0.
        QTest::newRow("VELK not hexadecimal") << 0 << "RAWV:!01ZZ.QQ" << false << none << 0 << "ZZ.QQ" << 0
                                              << false;
        QTest::newRow("VELK blank in the version") << 0 << "RAWV:!01A .05" << false << none << 0 << "A .05" << 0
                                                   << false;
        // A one-digit minor part counts as 0x02, giving 0xB102.
        QTest::newRow("VELK short minor") << 0 << "RAWV:!01B1.2" << false << none << 0 << "B1.2" << 0xB102 << false;
        // Modbus reports A3.5 yet yields the same number 0xA305 as VELK A3.05.
        QTest::newRow("Modbus") << 1 << "QL17" << false << none << 0 << "A3.5" << 0xA305 << false;
        // Modbus failures show no box, where VELK failures show one.
        QTest::newRow("Modbus exception") << 1 << "QL17" << false << int(sim::Fault::Refuse) << ModbusExceptionResult(1)
                                          << kUnchanged << 0
                                          << false;
        QTest::newRow("Modbus time-out") << 1 << "QL17" << false << int(sim::Fault::Silence) << 15 << kUnchanged
                                         << 0 << false;
    }
    void readFirmwareVersion()
    {
        QFETCH(int, protocol);
        QFETCH(QString, model);
        QFETCH(bool, checksum);
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(QString, version);
        QFETCH(int, number);
        QFETCH(bool, box);
        Fixture f(model, protocol == 0, protocol == 1, checksum);
        f.module.fault = static_cast<sim::Fault>(fault);
        // Seeded with another module's number; each row expects its own value, 0 on failure, so
        // the routine overwrites it in each row.
        FirmwareNumber = 0x1234;   // another module's

        QString text = kUnchanged;
        // This routine returns its result instead of writing an out parameter.
        const int16_t r =
            ReadFirmwareVersion(static_cast<uint8_t>(protocol), QStringLiteral("QL17"), QStringLiteral("01"),
                                checksum ? 1 : 0, text);

        QCOMPARE(r, int16_t(result));
        QCOMPARE(text, version);
        QCOMPARE(FirmwareNumber, uint16_t(number));
        if (protocol == 0)
            QCOMPARE(f.lastFrame(), QByteArray("$01F") + (checksum ? sim::velkChecksum("$01F") : QByteArray()) + "\r");
        else
            QCOMPARE(f.lastFrame(), sim::withCrc(byteList({0x01, 0x46, 0x20})));
        if (protocol == 0 && result == 0)   // the reply is kept without terminator and checksum
            QCOMPARE(ReplyText, "!01" + version.toLatin1());
        QCOMPARE(f.boxes().size(), box ? 1 : 0);
        if (box) {
            QCOMPARE(f.boxes()[0].title, QStringLiteral("Get module firmware version failed! QL17"));
            // A negative code follows the colon directly, as Error Code:-1; other codes get a
            // blank, as Error Code: 15.
            QCOMPARE(f.boxes()[0].prompt, QStringLiteral("Error Code:") + (result < 0 ? "" : " ") +
                                                      QString::number(result));
        }
    }
};

QTEST_GUILESS_MAIN(TestIdentification)
#include "test_identification.moc"
