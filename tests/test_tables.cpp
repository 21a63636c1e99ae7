/*
 * Checks the lookup tables that the table initialisers fill: baud codes with their hex labels, the
 * two rate-to-code conversions, data format names, slew-rate labels, and the input type-code
 * labels in their Unicode and ASCII forms. init() clears the globals before each test function, so
 * each test sees empty tables until it calls the initialiser it needs. That is also how the ASCII
 * test can tell which codes its fill writes on its own. Each data-driven test pairs a _data
 * function, which adds one row per case, with a body that fetches that row's columns.
 */
#include "core/globals.h"
#include "core/tables.h"
#include "support/fakes.h"

#include <QtTest>

class TestTables : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function, so a table filled by an earlier test never
    // carries into the next one.
    void init() { resetGlobals(); }

    void baudTablesHoldCodes3To13()
    {
        InitBaudTables();
        // The array is indexed by code minus 3: code 6 reads rates[3], which is 9600, and code 13
        // reads rates[10], which is 921600.
        const int32_t rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
        for (int code = 3; code <= 13; ++code)
            QCOMPARE(BaudRates[code], rates[code - 3]);
        // Codes below 3 and above 13 stay 0 with no label, so both tables reach at least index 15.
        for (int code : {0, 1, 2, 14, 15}) {
            QCOMPARE(BaudRates[code], 0);
            QVERIFY(BaudCodeTexts[code].isEmpty());
        }
        // Labels are two upper-case hex digits: code 9 becomes 09, code 10 becomes 0A and code 13
        // becomes 0D.
        QCOMPARE(BaudCodeTexts[3], QStringLiteral("03"));
        QCOMPARE(BaudCodeTexts[9], QStringLiteral("09"));
        QCOMPARE(BaudCodeTexts[10], QStringLiteral("0A"));
        QCOMPARE(BaudCodeTexts[13], QStringLiteral("0D"));
    }

    void baudToCode_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("code");
        QTest::newRow("1200") << 1200 << 3;
        QTest::newRow("9600") << 9600 << 6;
        QTest::newRow("57600") << 57600 << 9;
        QTest::newRow("115200") << 115200 << 10;
        // This conversion stops at 115200, code 10. Higher rates, which the tables hold as codes
        // 11 to 13, still give 0 here.
        QTest::newRow("230400 has no code here") << 230400 << 0;
        QTest::newRow("921600") << 921600 << 0;
        QTest::newRow("600") << 600 << 0;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("negative") << -9600 << 0;
    }
    void baudToCode()
    {
        QFETCH(int, rate);
        QFETCH(int, code);
        QCOMPARE(int(BaudToCode(rate)), code);   // works without the tables
    }

    void findBaudCodeLooksUpTheTables()
    {
        InitBaudTables();
        // Starts from a known code so the test can see FindBaudCode overwrite it.
        CurrentBaudCode = 6;
        int32_t rate = 230400;
        // Searches the filled table, so 230400 finds code 11 even though BaudToCode gives 0 for
        // it. The rate passed by reference comes back unchanged.
        FindBaudCode(rate);
        QCOMPARE(CurrentBaudCode, int16_t(11));
        QCOMPARE(rate, 230400);
        rate = 921600;
        FindBaudCode(rate);
        QCOMPARE(CurrentBaudCode, int16_t(13));
        // Unknown rates, zero included, leave the last code alone.
        for (int32_t unknown : {600, 0, -1200}) {
            FindBaudCode(unknown);
            QCOMPARE(CurrentBaudCode, int16_t(13));
        }
    }

    void dataFormatNames()
    {
        InitDataFormatNames();
        QCOMPARE(DataFormatTexts[0], QStringLiteral("Engineering Unit"));
        QCOMPARE(DataFormatTexts[1], QStringLiteral("% of FSR"));
        QCOMPARE(DataFormatTexts[2], QStringLiteral("2's complement"));
        QCOMPARE(DataFormatTexts[3], QStringLiteral("Ohms"));
    }

    void slewRateTexts()
    {
        InitSlewRateTexts();
        // Code 0 means an immediate change. From code 1 the rate doubles each step, starting at
        // 0.0625 V/sec, so code 5 is 1.000 and code 15 is 1024.0.
        const QStringList volts = {"immediate change", "0.0625 V/sec", "0.125 V/sec", "0.250 V/sec",
                                   "0.500 V/sec",      "1.000 V/sec",  "2.000 V/sec", "4.000 V/sec",
                                   "8.000 V/sec",      "16.00 V/sec",  "32.00 V/sec", "64.00 V/sec",
                                   "128.0 V/sec",      "256.0 V/sec",  "512.0 V/sec", "1024.0 V/sec"};
        // The current labels start at 0.125 mA/sec and double the same way, giving twice the
        // voltage figure at each code. The lower codes carry a leading space, and the exact
        // comparison checks it.
        const QStringList milliamps = {"immediate change", " 0.125 mA/sec", " 0.250 mA/sec", " 0.500 mA/sec",
                                       " 1.000 mA/sec",    " 2.000 mA/sec", " 4.000 mA/sec", " 8.000 mA/sec",
                                       "16.000 mA/sec",    "32.000 mA/sec", "64.000 mA/sec", "128.00 mA/sec",
                                       "256.00 mA/sec",    "512.00 mA/sec", "1024.0 mA/sec", "2048.0 mA/sec"};
        for (int code = 0; code < 16; ++code) {
            QCOMPARE(SlewRateVoltTexts[code], volts[code]);
            QCOMPARE(SlewRateCurrentTexts[code], milliamps[code]);
        }
    }

    void typeCodeTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // Greek small alpha and the degree sign, which the Unicode labels embed between plain
        // text.
        const QChar alpha(0x03B1);
        const QChar degree(0x00B0);
        QTest::newRow("00") << 0x00 << "+/- 15 mV";
        QTest::newRow("07") << 0x07 << "+/- 1.25 V";
        QTest::newRow("0D") << 0x0D << "+/- 20 mA";
        QTest::newRow("0E") << 0x0E << "T/C J-type";
        QTest::newRow("19") << 0x19 << "T/C L2-type";
        // Each filled block is followed by an empty row like this one: 0x1A, 0x36, 0x6D, 0x78 and
        // 0x82 all stay empty.
        QTest::newRow("1A") << 0x1A << "";
        QTest::newRow("20") << 0x20 << QString("+/- 100 ,PT 100 ") + alpha + "=0.00385";
        QTest::newRow("27") << 0x27 << QString("0 ~ +600 ,PT 100 ") + alpha + "=0.003916";
        QTest::newRow("28") << 0x28 << "-80 ~ +600 ,Nickel 120";
        QTest::newRow("2B") << 0x2B << QString("-20 ~ 150 ,Cu 100 @ 0") + degree + "C," + alpha + "= 0.00421";
        QTest::newRow("2C") << 0x2C << QString("0 ~ 200 ,Cu 100 @ 25") + degree + "C," + alpha + "= 0.00427";
        QTest::newRow("2F") << 0x2F << QString("-200 ~ +200") + degree + "C ,PT 100 ," + alpha + "= 0.003916";
        QTest::newRow("30") << 0x30 << "0 ~ +20 mA";
        QTest::newRow("35") << 0x35 << "+/- 5 V";
        QTest::newRow("36") << 0x36 << "";
        QTest::newRow("60") << 0x60 << "Precon --ST-A3 -30 ~ +240 Fahrenheit";
        QTest::newRow("61") << 0x61 << "Type u Fenwell -50 ~ +150 Celisus";
        QTest::newRow("63") << 0x63 << QString("YSI L Mix 100 @ 25") + degree + "C -80 ~ 10";
        QTest::newRow("6C") << 0x6C << QString("YSI H Mix 30000 @ 25") + degree + "C -10 ~ 200";
        QTest::newRow("6D") << 0x6D << "";
        QTest::newRow("70") << 0x70 << "0x70 User-defined -50 ~ 150";
        QTest::newRow("77") << 0x77 << "0x77 User-defined -50 ~ 150";
        QTest::newRow("78") << 0x78 << "";
        QTest::newRow("80") << 0x80 << QString("-200 ~ +600") + degree + "C ,PT 100 ," + alpha + "= 0.00385";
        QTest::newRow("81") << 0x81 << QString("-200 ~ +600") + degree + "C ,PT 100 ," + alpha + "= 0.003916";
        QTest::newRow("82") << 0x82 << "";
        // Decimal 200 lies past the last filled block, yet the table still reaches it, and it
        // reads empty.
        QTest::newRow("200") << 200 << "";
    }
    void typeCodeTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        InitTypeCodeTexts();
        QCOMPARE(TypeCodeTexts[code], text);
    }

    void typeCodeTablesHoldEveryListedRangeOnce()
    {
        InitTypeCodeTexts();
        int filled = 0;
        for (const QString &t : TypeCodeTexts)
            filled += t.isEmpty() ? 0 : 1;
        // The seven terms are the block lengths: 0x00–0x0D is 14, 0x0E–0x19 is 12, 0x20–0x2F is
        // 16, 0x30–0x35 is 6, 0x60–0x6C is 13, 0x70–0x77 is 8 and 0x80–0x81 is 2. That makes 71
        // labels, and no other code holds text.
        QCOMPARE(filled, 14 + 12 + 16 + 6 + 13 + 8 + 2);
    }

    void asciiFormReplacesAlphaOnlyUpTo2A()
    {
        InitTypeCodeTexts();
        // Taken before the ASCII fill, so the later checks can show which codes that fill leaves
        // as they were.
        const QString code2E = TypeCodeTexts[0x2E];
        const QString code80 = TypeCodeTexts[0x80];
        InitTypeCodeTextsAscii();
        // Through 0x2A the alpha becomes a plain a. 0x2E keeps its alpha and 0x80 keeps its text,
        // so the ASCII fill does not reach these codes.
        QCOMPARE(TypeCodeTexts[0x20], QStringLiteral("+/- 100 ,PT 100 a=0.00385"));
        QCOMPARE(TypeCodeTexts[0x24], QStringLiteral("+/- 100 ,PT 100 a=0.003916"));
        QCOMPARE(TypeCodeTexts[0x2A], QStringLiteral("-200 ~ +600 ,PT 1000 a=0.00385"));
        QCOMPARE(TypeCodeTexts[0x28], QStringLiteral("-80 ~ +600 ,Nickel 120"));
        QCOMPARE(TypeCodeTexts[0x0E], QStringLiteral("T/C J-type"));
        QCOMPARE(TypeCodeTexts[0x2E], code2E);
        QVERIFY(TypeCodeTexts[0x2E].contains(QChar(0x03B1)));
        QCOMPARE(TypeCodeTexts[0x80], code80);
        // The start-up fill brings the alpha forms back.
        InitTypeCodeTexts();
        QVERIFY(TypeCodeTexts[0x20].contains(QChar(0x03B1)));
    }

    void asciiFormAloneWritesOnlyItsOwnCodes()
    {
        // Run on cleared tables, it fills the checked codes from 0x00 through 0x2A and leaves
        // 0x2B, 0x30 and 0x80 empty.
        InitTypeCodeTextsAscii();
        QCOMPARE(TypeCodeTexts[0x00], QStringLiteral("+/- 15 mV"));
        QCOMPARE(TypeCodeTexts[0x19], QStringLiteral("T/C L2-type"));
        QCOMPARE(TypeCodeTexts[0x21], QStringLiteral("0 ~ +100 ,PT 100 a=0.00385"));
        QVERIFY(TypeCodeTexts[0x2B].isEmpty());
        QVERIFY(TypeCodeTexts[0x30].isEmpty());
        QVERIFY(TypeCodeTexts[0x80].isEmpty());
    }
};

// These table tests need no GUI application object.
QTEST_GUILESS_MAIN(TestTables)
#include "test_tables.moc"
