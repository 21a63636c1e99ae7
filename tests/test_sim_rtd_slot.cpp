// The simulated slot RTD modules: the configuration write takes only the ten RTD ranges and a
// configuration byte of filter and format bits, the mask write two hexadecimal digits; both are
// read back through the unit.
#include "sim/sim.h"
#include "sim/sim_units.h"

#include <QtTest>

class TestSimRtdSlot : public QObject {
    Q_OBJECT

private slots:
    // Each row writes to slot 1 and reads configuration and mask back. A refused write answers
    // "?01" and leaves the start values "2000" and "0F" in place.
    void writesAndReadBack_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("configuration");   // "$01S1B" after the write
        QTest::addColumn<QByteArray>("mask");            // "$01S16" after the write
        // The start row changes nothing, since reading the configuration writes nothing, so all
        // three replies show the defaults.
        QTest::newRow("start") << QByteArray("$01S1B") << QByteArray("!012000") << QByteArray("!012000")
                               << QByteArray("!010F");
        QTest::newRow("0x24, 50 Hz, ohms") << QByteArray("$01S1A2483") << QByteArray("!01") << QByteArray("!012483")
                                           << QByteArray("!010F");
        QTest::newRow("last RTD range") << QByteArray("$01S1A2901") << QByteArray("!01") << QByteArray("!012901")
                                        << QByteArray("!010F");
        // 08 is refused as a range and 2A lies past 29, the last RTD range. 04 carries a
        // configuration bit outside filter and format, and a three-digit configuration is too
        // short.
        QTest::newRow("voltage range refused") << QByteArray("$01S1A0800") << QByteArray("?01")
                                               << QByteArray("!012000") << QByteArray("!010F");
        QTest::newRow("range past the table") << QByteArray("$01S1A2A00") << QByteArray("?01")
                                              << QByteArray("!012000") << QByteArray("!010F");
        QTest::newRow("other configuration bits") << QByteArray("$01S1A2404") << QByteArray("?01")
                                                  << QByteArray("!012000") << QByteArray("!010F");
        QTest::newRow("short configuration") << QByteArray("$01S1A248") << QByteArray("?01")
                                             << QByteArray("!012000") << QByteArray("!010F");
        QTest::newRow("mask") << QByteArray("$01S1505") << QByteArray("!01") << QByteArray("!012000")
                              << QByteArray("!0105");
        QTest::newRow("mask not hexadecimal") << QByteArray("$01S15G1") << QByteArray("?01")
                                              << QByteArray("!012000") << QByteArray("!010F");
    }
    void writesAndReadBack()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, configuration);
        QFETCH(QByteArray, mask);
        // Each row gets a fresh unit with slot 0 empty ("FF") and the code "61" in slot 1, reached
        // as "S1", so the reads show only that row's write.
        sim::Module unit;
        unit.address = 1;
        unit.model = QStringLiteral("PY20");
        QVERIFY(sim::setUnitSlots(unit, {QStringLiteral("FF"), QStringLiteral("61")}));
        // value_or turns a missing answer into "none", so silence fails as a plain mismatch
        // against the expected reply.
        QCOMPARE(sim::answerVelk(unit, command).value_or("none"), reply);
        // Both reads follow the write, so a refused write must leave the configuration and the
        // mask exactly as they started.
        QCOMPARE(sim::answerVelk(unit, "$01S1B").value_or("none"), configuration);
        QCOMPARE(sim::answerVelk(unit, "$01S16").value_or("none"), mask);
    }
};

QTEST_MAIN(TestSimRtdSlot)
#include "test_sim_rtd_slot.moc"
