// Identification and configuration services end to end: velk-sim serves two modules on a
// pseudo-terminal and the routines reach them through the real serial line. Each module's name,
// protocol, firmware and configuration are read, its configuration changed and read back.
#include "core/config_services.h"
#include "core/globals.h"
#include "core/identification.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "support/fakes.h"
#include "support/sim_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The simulator's device is handed over in VELK_COM5 below, so this number and that variable name
// go together.
constexpr int16_t kPort = 5;
} // namespace

class TestIdentE2E : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
        // Each line sets up one module with its address, model and baud, and the second also with
        // Modbus; the tests below reach address 01 by VELK and 02 by Modbus.
        const QString device = sim_.startBench("01 QL73 9600\n"
                                                   "02 QL73 9600 modbus\n");
        // Anything that is not an absolute device path is shown as the failure message.
        QVERIFY2(device.startsWith('/'), qPrintable(device));
        qputenv("VELK_COM5", device.toLocal8Bit());

        // The reset comes first so that the port and time-out set next are not undone.
        resetGlobals();
        setMessageBoxes(&boxes_);   // the real clock: the line is real
        ComPort = kPort;
        TimeoutMs = 1000;
        // The port stays open through both tests and is closed in cleanupTestCase.
        QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
    }

    void cleanupTestCase()
    {
        // The port is closed before the simulator behind it stops.
        Close_Com(kPort);
        sim_.stop();
        setMessageBoxes(nullptr);
        resetGlobals();
    }

    // Runs before each test function, so every box count below starts from zero.
    void init() { boxes_.clear(); }

    void velkModule()
    {
        const QString model = QStringLiteral("QL73");
        const QString address = QStringLiteral("01");
        QString name;
        int16_t r = 99;
        ReadModuleName(0, name, 0, address, r);
        QCOMPARE(r, int16_t(0));
        // A VELK name carries a NUL and the tail of the reply buffer, so only the part before the
        // first NUL is compared; with no NUL, indexOf gives -1 and left(-1) keeps the whole
        // string.
        QCOMPARE(name.left(name.indexOf(QChar(0))), model);

        // Both outputs start at values the routine must overwrite, so the zeros below show that it
        // wrote them.
        int16_t asciiOnly = 5;
        uint8_t protocol = 7, baudCode = 0;
        GetModuleProtocol(0, model, 0, address, asciiOnly, protocol, baudCode, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(asciiOnly, int16_t(0));
        QCOMPARE(protocol, uint8_t(0));

        QString version;
        QCOMPARE(ReadFirmwareVersion(0, model, address, 0, version), int16_t(0));
        QCOMPARE(version, QStringLiteral("A3.05"));
        // The version also lands in the FirmwareNumber global: A3 and 05 become the bytes 0xA3 and
        // 0x05.
        QCOMPARE(FirmwareNumber, uint16_t(0xA305));

        // config starts at 0xFF so that the 0 read back shows it was written.
        uint8_t addr = 0, type = 0, baud = 0, config = 0xFF, unused = 0;
        ReadModuleConfig(0, QStringLiteral("AI"), model, 0, address, 0, addr, type, baud, config, unused, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(addr, uint8_t(1));
        // The bench's 9600 baud reads back as code 6.
        QCOMPARE(baud, uint8_t(6));
        QCOMPARE(config, uint8_t(0));

        // A new range and data format need no INIT*.
        SetModuleConfig(0, QStringLiteral("AI"), model, 0, 0, address, address, QStringLiteral("0E"),
                        QStringLiteral("06"), QStringLiteral("02"), r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(boxes_.boxes.size(), 1);
        QCOMPARE(boxes_.boxes[0].prompt, QStringLiteral("Setting Module Configuration OK!!"));

        // Reading again shows that the new type 0x0E and format 0x02 took effect.
        ReadModuleConfig(0, QStringLiteral("AI"), model, 0, address, 0, addr, type, baud, config, unused, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(type, uint8_t(0x0E));
        QCOMPARE(config, uint8_t(0x02));

        // A baud-rate change without INIT* is refused and changes nothing.
        SetModuleConfig(0, QStringLiteral("AI"), model, 0, 1, address, address, QStringLiteral("0E"),
                        QStringLiteral("07"), QStringLiteral("02"), r);
        QCOMPARE(r, int16_t(-1));
        // last() is used because the OK box of the earlier change is still recorded.
        QVERIFY(boxes_.boxes.last().prompt.startsWith(QStringLiteral("Please connect INIT* to GND,")));
        ReadModuleConfig(0, QStringLiteral("AI"), model, 0, address, 0, addr, type, baud, config, unused, r);
        QCOMPARE(baud, uint8_t(6));
    }

    void modbusModule()
    {
        const QString model = QStringLiteral("QL73");
        const QString address = QStringLiteral("02");
        QString name;
        int16_t r = 99;
        ReadModuleName(1, name, 0, address, r);
        QCOMPARE(r, int16_t(0));
        // Unlike the VELK name, the Modbus name is compared whole: it carries no terminator or
        // padding.
        QCOMPARE(name, model);

        int16_t asciiOnly = 5;
        uint8_t protocol = 7, baudCode = 0;
        GetModuleProtocol(1, model, 0, address, asciiOnly, protocol, baudCode, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(asciiOnly, int16_t(0));
        QCOMPARE(protocol, uint8_t(1));
        QCOMPARE(baudCode, uint8_t(6));

        QString version;
        QCOMPARE(ReadFirmwareVersion(1, model, address, 0, version), int16_t(0));
        // The Modbus version has no zero padding in its minor part, unlike the VELK A3.05 above.
        QCOMPARE(version, QStringLiteral("A3.5"));

        SetTypeCodeModbus(model, address, 0, 0x0E, r);
        QCOMPARE(r, int16_t(0));
        SetMiscSettingModbus(model, address, 0x20, 0, r);
        QCOMPARE(r, int16_t(0));

        uint8_t addr = 0x55, type = 0, baud = 0x55, config = 0, unused = 0;
        ReadModuleConfig(1, QStringLiteral("AI"), model, 0, address, 0, addr, type, baud, config, unused, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(type, uint8_t(0x0E));
        QCOMPARE(config, uint8_t(0x20));
        // The address output keeps its seed 0x55: this Modbus read does not write it.
        QCOMPARE(addr, uint8_t(0x55));
        QCOMPARE(boxes_.boxes.size(), 1);   // the type-code setting's OK box only
    }

private:
    SimProcess sim_;
    MessageRecorder boxes_;
};

QTEST_GUILESS_MAIN(TestIdentE2E)
#include "test_ident_e2e.moc"
