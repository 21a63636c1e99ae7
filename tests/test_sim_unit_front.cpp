// The simulated controller unit's front panel and short setting command: what each command
// answers and what it changes, the display command kept apart from the DI-reverse flag, and
// the power-up settings that need INIT*.
#include "sim/sim.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "sim/sim_unit_front.h"
#include "sim/sim_units.h"

#include <QTest>

// Each row of commands() builds a fresh module, sends one command, then compares the answer and
// five pieces of state: keys, display, DI-reverse flag, baud code and configuration byte.
class TestSimUnitFront : public QObject {
    Q_OBJECT

private slots:
    void commands_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("hasSlots");
        QTest::addColumn<bool>("init");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("keys");     // after the command
        QTest::addColumn<int>("display");
        QTest::addColumn<int>("diReverse");
        QTest::addColumn<int>("baudCode");
        QTest::addColumn<int>("configByte");
        // The unit starts with keys "0100", no display, flag 0, 9600 baud (code 6), no checksum.
        QTest::newRow("key states") << "PY20" << true << false << QByteArray("~01K") << QByteArray("!010100")
                                    << QByteArray("0100") << -1 << 0 << 6 << 0;
        // "KC3" sets the third of the four key characters, so "0100" becomes "0110"; the next row
        // shows that a fifth key is refused and leaves the keys as they were.
        QTest::newRow("key 3 pressed") << "PY20" << true << false << QByteArray("~01KC3") << QByteArray("!01")
                                       << QByteArray("0110") << -1 << 0 << 6 << 0;
        QTest::newRow("key 5") << "PY20" << true << false << QByteArray("~01KC5") << QByteArray("?01")
                               << QByteArray("0100") << -1 << 0 << 6 << 0;
        // On this PW00, "L21" is acknowledged but "L20" is refused; neither touches the keys.
        QTest::newRow("lamp 2") << "PW00" << false << false << QByteArray("~01L21") << QByteArray("!01")
                                << QByteArray("0100") << -1 << 0 << 6 << 0;
        QTest::newRow("lamp 2 off") << "PW00" << false << false << QByteArray("~01L20") << QByteArray("?01")
                                    << QByteArray("0100") << -1 << 0 << 6 << 0;
        // "DV1" followed by five digits stores their value, so "00305" on the plain FX00 gives
        // 305. Four digits are refused and leave the display unset.
        QTest::newRow("display") << "PY20" << true << false << QByteArray("~01DV112345") << QByteArray("!01")
                                 << QByteArray("0100") << 12345 << 0 << 6 << 0;
        QTest::newRow("display, plain unit") << "FX00" << false << false << QByteArray("~01DV100305")
                                             << QByteArray("!01") << QByteArray("0100") << 305 << 0 << 6 << 0;
        QTest::newRow("display, four digits") << "PY20" << true << false << QByteArray("~01DV11234")
                                              << QByteArray("?01") << QByteArray("0100") << -1 << 0 << 6 << 0;
        // "D01" only sets the DI-reverse flag in the analog state; the display stays unset, which
        // keeps this command apart from "DV".
        QTest::newRow("DI-reverse flag") << "PY20" << true << false << QByteArray("~01D01") << QByteArray("!01")
                                         << QByteArray("0100") << -1 << 1 << 6 << 0;
        QTest::newRow("DI-reverse flag, plain unit") << "PW00" << false << false << QByteArray("~01D01")
                                                     << QByteArray("!01") << QByteArray("0100") << -1 << 1 << 6 << 0;
        // The "%" command is read as address "01", type field "00", baud code "08" and
        // configuration byte "00". Without INIT*, a new baud code (6 to 8) or the 0x40 checksum
        // bit is refused.
        QTest::newRow("baud without INIT*") << "PY20" << true << false << QByteArray("%01000800")
                                            << QByteArray("?01") << QByteArray("0100") << -1 << 0 << 6 << 0;
        QTest::newRow("checksum without INIT*") << "PY20" << true << false << QByteArray("%01000640")
                                                << QByteArray("?01") << QByteArray("0100") << -1 << 0 << 6 << 0;
        // Baud code 6 and a clear 0x40 bit match the power-up settings, so this row is accepted
        // without INIT* and the configuration byte takes 02.
        QTest::newRow("same setting without INIT*") << "PY20" << true << false << QByteArray("%01000602")
                                                    << QByteArray("!01") << QByteArray("0100") << -1 << 0 << 6 << 2;
        QTest::newRow("baud and checksum with INIT*") << "PW00" << false << true << QByteArray("%01000840")
                                                      << QByteArray("!01") << QByteArray("0100") << -1 << 0 << 8 << 0x40;
        // Even with INIT* set, a type field other than "00" and the baud code 0E are both refused,
        // and every setting is left as it was.
        QTest::newRow("type field not 00") << "PY20" << true << true << QByteArray("%01400840") << QByteArray("?01")
                                           << QByteArray("0100") << -1 << 0 << 6 << 0;
        QTest::newRow("baud code 0E") << "PY20" << true << true << QByteArray("%01000E00") << QByteArray("?01")
                                      << QByteArray("0100") << -1 << 0 << 6 << 0;
    }
    void commands()
    {
        QFETCH(QString, model);
        QFETCH(bool, hasSlots);
        QFETCH(bool, init);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, keys);
        QFETCH(int, display);
        QFETCH(int, diReverse);
        QFETCH(int, baudCode);
        QFETCH(int, configByte);
        sim::Module unit;
        // Address 1 matches the "01" inside every command in the table.
        unit.address = 1;
        unit.model = model;
        unit.baud = 9600;
        unit.initSwitch = init;
        if (hasSlots)
            QVERIFY(sim::setUnitSlots(unit, {QStringLiteral("94")}));
        sim::unitFrontState(unit).keys = "0100";
        // A command the simulator does not answer compares as the text "(none)", which matches no
        // expected answer and shows up plainly in the failure output.
        QCOMPARE(sim::answerVelk(unit, command).value_or("(none)"), answer);
        QCOMPARE(sim::unitFrontState(unit).keys, keys);
        QCOMPARE(sim::unitFrontState(unit).display, display);
        QCOMPARE(int(sim::analogState(unit).diReverse), diReverse);
        QCOMPARE(int(sim::configState(unit).baudCode), baudCode);
        QCOMPARE(int(sim::configState(unit).configByte), configByte);
    }

    // A module that is no controller unit leaves the front-panel commands alone.
    void otherModulesDoNotAnswer()
    {
        sim::Module m;
        m.address = 1;
        m.model = QStringLiteral("QL17");
        for (const QByteArray &command : {QByteArray("~01K"), QByteArray("~01KC1"), QByteArray("~01DV100001")}) {
            const auto answer = sim::answerVelk(m, command);
            // This check passes when there is no answer or a refusal; only a "!" acknowledgement
            // fails it. The failure message names the command.
            QVERIFY2(!answer || !answer->startsWith('!'), command.constData());
        }
    }
};

QTEST_MAIN(TestSimUnitFront)
#include "test_sim_unit_front.moc"
