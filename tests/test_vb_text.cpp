// Number texts of the panels: the numeric value of a text, the plain number-to-text form, the
// patterns the panels format their values with (single precision, halves to even) and the
// general number form.
#include "core/vb_text.h"

#include <QtTest>

// Each test is table-driven: the _data slot lists rows of input and expected text, and the
// matching slot fetches one row at a time and compares it with the function's result.
class TestVbText : public QObject {
    Q_OBJECT

private slots:
    // Val reads the longest number at the start of the text, after blanks and an optional sign,
    // and stops at the first character that cannot continue it; a text with no number there, empty
    // or a lone sign gives 0.
    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("number then letters") << "-3.5abc" << -3.5;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("leading blanks, plus") << "  +12" << 12.0;
        QTest::newRow("second point ends it") << "1.2.3" << 1.2;
        QTest::newRow("point first") << ".5V" << 0.5;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("hex text is not a number") << "FF" << 0.0;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(Val(text), value);
    }

    // Str gives a positive value or zero a leading blank where a negative one has its minus, and
    // drops the zero before the point, so 0.39 becomes " .39".
    void str_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("fraction loses its zero") << 0.39 << " .39";
        QTest::newRow("negative fraction") << -0.5 << "-.5";
        QTest::newRow("integer") << 8.0 << " 8";
        QTest::newRow("negative integer") << -1.0 << "-1";
        QTest::newRow("zero") << 0.0 << " 0";
        QTest::newRow("mixed") << 12.25 << " 12.25";
    }
    void str()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Str(value), text);
    }

    void format_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("000.000") << 1.5f << "000.000" << "001.500";
        QTest::newRow("negative 00.000") << -3.25f << "00.000" << "-03.250";
        // Zeros in the pattern are only a minimum width: 123.4567 keeps all three integer digits,
        // and only the fraction is cut to the pattern's three places.
        QTest::newRow("wider than pattern") << 123.4567f << "00.000" << "123.457";
        QTest::newRow("00.0000") << 2.5f << "00.0000" << "02.5000";
        QTest::newRow("00.00") << 7.125f << "00.00" << "07.12";            // half to even
        QTest::newRow("000.00") << 7.135f << "000.00" << "007.14";         // half to even (up)
        QTest::newRow("0.0") << 0.25f << "0.0" << "0.2";
        QTest::newRow("00000 half to even up") << 2047.5f << "00000" << "02048";
        QTest::newRow("####0 half to even down") << 2.5f << "####0" << "2";
        QTest::newRow("####0 3.5") << 3.5f << "####0" << "4";
        QTest::newRow("##0.00") << 0.5f << "##0.00" << "0.50";
        QTest::newRow("##0.00 large") << 1234.5f << "##0.00" << "1234.50";
        QTest::newRow("+00.00 positive") << 1.5f << "+00.00" << "+01.50";
        QTest::newRow("+00.0 positive") << 1.5f << "+00.0" << "+01.5";
        QTest::newRow("+00.0 negative") << -5.3f << "+00.0" << "-05.3";
        QTest::newRow("+00.0 zero") << 0.0f << "+00.0" << "+00.0";
        // -0.001 rounds to 0.00 and is written without a minus sign.
        QTest::newRow("tiny negative rounds to zero") << -0.001f << "00.00" << "00.00";
        // 99.996 rounds up to 100.00, one digit wider than the pattern's two.
        QTest::newRow("carry into new digit") << 99.996f << "00.00" << "100.00";
        // 0.1f held as a double is 0.1000000014901..., which would read 0.100000001 to nine
        // places; the expected 0.100000000 shows the value is formatted at single precision.
        QTest::newRow("single precision value") << 0.1f << "0.000000000" << "0.100000000";
    }
    void format()
    {
        QFETCH(float, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(Format(value, pattern), text);
    }

    void generalNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // 0.0010294... takes the exponent form with a two-digit exponent, while 0.001 on the next
        // row stays in fixed form.
        QTest::newRow("small: exponent form") << 0.00102949264911967 << "1.02949264911967E-03";
        QTest::newRow("smaller") << 1.56816365983255e-07 << "1.56816365983255E-07";
        QTest::newRow("short fraction stays fixed") << 0.001 << "0.001";
        QTest::newRow("integer") << 29490.0 << "29490";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("large") << 1.5e17 << "1.5E+17";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void generalNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(GeneralNumber(value), text);
    }

    // Ties go to the even neighbour on both signs: -2.5 gives -2, not -3.
    void roundHalfEven()
    {
        QCOMPARE(RoundHalfEven(2.5), 2LL);
        QCOMPARE(RoundHalfEven(3.5), 4LL);
        QCOMPARE(RoundHalfEven(-2.5), -2LL);
        QCOMPARE(RoundHalfEven(2047.5), 2048LL);
    }
};

QTEST_APPLESS_MAIN(TestVbText)
#include "test_vb_text.moc"
