// The exchange frame shared by every service routine: how a Modbus reply is judged, and how the
// VELK buffers are reset and read by position.
#include "core/exchange.h"
#include "core/globals.h"
#include "support/raw_modules.h"
#include "support/service_fixture.h"

#include <QTest>

class TestExchange : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installRawModules(); }

    void modbusOutcome_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("outcome");
        QTest::newRow("library failure wins") << 15 << byteList({1, 0x46, 0x29, 0}) << 15;
        QTest::newRow("function echoed") << 0 << byteList({1, 0x46, 0x29, 0x20}) << 0;
        // An exception never reads as success nor as a library code of the same number.
        QTest::newRow("exception code") << 0 << byteList({1, 0xC6, 0x02, 0}) << 0x102;
        QTest::newRow("exception without code") << 0 << byteList({1, 0xC6, 0x00, 0}) << 0x100;
        QTest::newRow("other function byte") << 0 << byteList({1, 0x03, 0x04, 0}) << 0x104;
        QTest::newRow("empty reply") << 0 << QByteArray() << 0x100;
    }
    void modbusOutcome()
    {
        QFETCH(int, result);
        QFETCH(QByteArray, reply);
        QFETCH(int, outcome);
        QCOMPARE(ModbusOutcome(static_cast<int16_t>(result), byteList({1, 0x46, 0x29}), reply), int16_t(outcome));
    }

    void velkBuffers()
    {
        ServiceFixture f(QStringLiteral("QL17"), true, false, true);
        CommandText = "leftover";
        QCOMPARE(VelkExchange("$01M", 1), int16_t(0));
        QCOMPARE(CommandText, QByteArray("$01M"));
        QCOMPARE(ReplyText.size(), kTextBufferLength);
        QCOMPARE(VelkAnswer(), QByteArray("!01QL17"));   // checksum characters dropped
        QVERIFY(VelkReplyIs(0));
        QVERIFY(!VelkReplyIs(15));
        QCOMPARE(VelkReplyField(4, 4), QByteArray("QL17"));
        QCOMPARE(VelkReplyField(6, 10), QByteArray("17"));   // cut at the answer's end
        QCOMPARE(VelkReplyHex(6, 2).value_or(0), 0x17u);
        QVERIFY(!VelkReplyHex(6, 3));   // past the answer: never the checksum or the blanks
        QVERIFY(!VelkReplyHex(4, 2));   // "QL" is not hexadecimal
    }

    void refusedExchangeStartsFromBlanks()
    {
        ServiceFixture f(QStringLiteral("QL17"));
        f.module.fault = sim::Fault::Silence;
        ReplyText = "!01stale";
        QCOMPARE(VelkExchange("$01M", 0), int16_t(15));
        QCOMPARE(ReplyText, blankBuffer());
        QCOMPARE(VelkReplyLead(), ' ');
        QVERIFY(!VelkReplyHex(1, 1));
    }

    void commandTexts()
    {
        QCOMPARE(TwoHexDigits(0x0E), QByteArray("0E"));
        QCOMPARE(TwoHexDigits(0x1AB), QByteArray("AB"));
        QCOMPARE(AddressValue(QStringLiteral("1F")), uint8_t(0x1F));
        QCOMPARE(AddressValue(QStringLiteral("zz")), uint8_t(0));
        QCOMPARE(AddressField(QStringLiteral(" 0A ")), QByteArray("0A"));
        QVERIFY(IsSlotFamily(QStringLiteral("PW73H")));
        QVERIFY(IsSlotFamily(QStringLiteral("FX02")));
        QVERIFY(!IsSlotFamily(QStringLiteral("PV073")));
        QCOMPARE(Function46Request(0x02, 0x07, byteList({0, 3})), byteList({2, 0x46, 7, 0, 3}));
    }
};

QTEST_GUILESS_MAIN(TestExchange)
#include "test_exchange.moc"
