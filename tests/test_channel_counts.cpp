/*
 * Checks that SetChannelCounts sets the global DICount, DOCount and AICount from a model name.
 * Each data row seeds all three at 7, makes one call and compares the results, so a 7 in a row
 * marks a count that name leaves alone. Unknown, case-differing, trailing-blank, partial and empty
 * names expect DI and DO zeroed while AI keeps its seed.
 */
#include "core/channel_counts.h"
#include "core/globals.h"

#include <QtTest>

class TestChannelCounts : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs init before each test function and before each data row, so counts from one row
    // never leak into the next.
    void init() { resetGlobals(); }

    // Each name starts from the same counts (7, 7, 7) so that a count a group leaves alone
    // shows as 7.
    void groups_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("di");
        QTest::addColumn<int>("dout");
        QTest::addColumn<int>("ai");

        QTest::newRow("PW89") << "PW89" << 32 << 0 << 7;
        QTest::newRow("FX89") << "FX89" << 32 << 0 << 7;
        QTest::newRow("PW01 universal DI/DO") << "PW01" << 16 << 0 << 7;
        QTest::newRow("DX98") << "DX98" << 16 << 0 << 7;
        QTest::newRow("QL97") << "QL97" << 14 << 0 << 7;
        QTest::newRow("DX07") << "DX07" << 8 << 0 << 7;
        QTest::newRow("PV097") << "PV097" << 0 << 32 << 7;
        QTest::newRow("PW49") << "PW49" << 0 << 16 << 7;
        QTest::newRow("QL34") << "QL34" << 0 << 16 << 7;
        QTest::newRow("FX08") << "FX08" << 0 << 16 << 7;
        QTest::newRow("QL25") << "QL25" << 0 << 13 << 7;
        QTest::newRow("PV087") << "PV087" << 0 << 8 << 7;
        QTest::newRow("DX75") << "DX75" << 0 << 7 << 7;
        QTest::newRow("FX03") << "FX03" << 0 << 6 << 7;
        QTest::newRow("PW25") << "PW25" << 16 << 16 << 7;
        QTest::newRow("QL81") << "QL81" << 8 << 8 << 7;
        QTest::newRow("QL03") << "QL03" << 4 << 4 << 7;
        QTest::newRow("NQL03") << "NQL03" << 4 << 4 << 7;
        QTest::newRow("QL99") << "QL99" << 4 << 8 << 7;
        QTest::newRow("DX01") << "DX01" << 7 << 8 << 7;
        QTest::newRow("QL06") << "QL06" << 8 << 3 << 7;
        QTest::newRow("DX47") << "DX47" << 4 << 5 << 7;
        // QL78 sets all three counts, so none of its values is the seed 7.
        QTest::newRow("QL78") << "QL78" << 1 << 2 << 1;
        QTest::newRow("QL61") << "QL61" << 7 << 0 << 1;
        QTest::newRow("PW61") << "PW61" << 7 << 0 << 4;
        QTest::newRow("QL72") << "QL72" << 7 << 0 << 6;
        QTest::newRow("PW73H") << "PW73H" << 7 << 0 << 8;
        QTest::newRow("DX93") << "DX93" << 7 << 0 << 8;
        QTest::newRow("QL79") << "QL79" << 7 << 6 << 8;
        QTest::newRow("QL62") << "QL62" << 7 << 0 << 3;
        // These rows show that the lookup is exact: case, a trailing blank and a prefix all miss.
        QTest::newRow("unknown QL84") << "QL84" << 0 << 0 << 7;
        QTest::newRow("case differs") << "ql34" << 0 << 0 << 7;
        QTest::newRow("trailing blank") << "QL34 " << 0 << 0 << 7;
        QTest::newRow("part of a name") << "PW7" << 0 << 0 << 7;
        QTest::newRow("empty") << "" << 0 << 0 << 7;
    }
    void groups()
    {
        QFETCH(QString, model);
        QFETCH(int, di);
        QFETCH(int, dout);
        QFETCH(int, ai);
        DICount = 7;
        DOCount = 7;
        AICount = 7;
        SetChannelCounts(model);
        // The expected ints are cast to int16_t so that QCOMPARE gets the same type on both sides.
        QCOMPARE(DICount, int16_t(di));
        QCOMPARE(DOCount, int16_t(dout));
        QCOMPARE(AICount, int16_t(ai));
    }

    // Counts a group leaves alone carry over from the name looked up before.
    void countsCarryOverBetweenCalls()
    {
        SetChannelCounts(QStringLiteral("PW25"));
        // PW25 leaves DI at 16; QL61 sets only DO to 0 and AI to 1, so DI stays 16.
        SetChannelCounts(QStringLiteral("QL61"));
        QCOMPARE(DICount, int16_t(16));
        QCOMPARE(DOCount, int16_t(0));
        QCOMPARE(AICount, int16_t(1));

        // The unknown name zeroes DI and DO but keeps the AI of 1 left by QL61.
        SetChannelCounts(QStringLiteral("QL84"));
        QCOMPARE(DICount, int16_t(0));
        QCOMPARE(DOCount, int16_t(0));
        QCOMPARE(AICount, int16_t(1));
    }
};

// The GUI-less main is enough here because the test only touches globals and builds no widgets.
QTEST_GUILESS_MAIN(TestChannelCounts)
#include "test_channel_counts.moc"
