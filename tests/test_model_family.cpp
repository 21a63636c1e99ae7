// The family-code table of Modbus model names, both ways.
#include "core/model_family.h"

#include <QTest>

class TestModelFamily : public QObject {
    Q_OBJECT

private slots:
    void decodedNumberToName_data();
    void decodedNumberToName();
    void nameToCode_data();
    void nameToCode();
};

// A six-digit code whose first two digits name a known family becomes the family letters plus the
// last four digits with leading zeros dropped down to two, three for PV: "110017" gives "QL17",
// "130073" gives "PV073", "110123" gives "QL123". Four or five digits, an unknown pair or a hex
// digit come back unchanged.
void TestModelFamily::decodedNumberToName_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("name");
    QTest::newRow("QL") << "110017" << "QL17";
    QTest::newRow("DX") << "120059" << "DX59";
    QTest::newRow("PV keeps three digits") << "130073" << "PV073";
    QTest::newRow("PW") << "140073" << "PW73";
    QTest::newRow("FX") << "150002" << "FX02";
    QTest::newRow("long model number") << "110123" << "QL123";
    QTest::newRow("four digits stay") << "1234" << "1234";
    QTest::newRow("one-digit lead stays") << "51234" << "51234";
    QTest::newRow("unknown family stays") << "990017" << "990017";
    QTest::newRow("hex digits stay") << "11001A" << "11001A";
    QTest::newRow("empty") << "" << "";
}

void TestModelFamily::decodedNumberToName()
{
    QFETCH(QString, digits);
    QFETCH(QString, name);
    QCOMPARE(ModelNameFromModbusCode(digits), name);
}

// The reverse: family letters become their two digits and the number is padded to four, so "QL17"
// gives "110017"; letters after the digits are dropped, a plain number passes through, and no
// family, no digits or more than four digits give an empty string.
void TestModelFamily::nameToCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("digits");
    QTest::newRow("QL") << "QL17" << "110017";
    QTest::newRow("version letters ignored") << "QL73F" << "110073";
    QTest::newRow("PV") << "PV073" << "130073";
    QTest::newRow("DX") << "DX59" << "120059";
    QTest::newRow("plain number") << "51234" << "51234";
    QTest::newRow("no family") << "QR39EF-016" << "";
    QTest::newRow("no digits") << "QLX" << "";
    QTest::newRow("too many digits") << "QL12345" << "";
}

void TestModelFamily::nameToCode()
{
    QFETCH(QString, name);
    QFETCH(QString, digits);
    QCOMPARE(ModbusCodeFromModelName(name), digits);
    // Round trip: decoding the code must give the name back, cut at its first 'F', so "QL73F" is
    // compared as "QL73".
    if (!digits.isEmpty())
        QCOMPARE(ModelNameFromModbusCode(digits), name.left(name.indexOf('F') < 0 ? name.size() : name.indexOf('F')));
}

QTEST_GUILESS_MAIN(TestModelFamily)
#include "test_model_family.moc"
