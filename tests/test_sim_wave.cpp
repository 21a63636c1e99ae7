// Simulated readings that move: the "wave" bench word, analog readings that follow the clock
// seam inside their range, counters that count, and the type code every simulated analog-input
// model starts with, held against the ranges the program offers for that model.
#include "core/config_lists.h"
#include "core/globals.h"
#include "sim/catalogue.h"
#include "sim/sim.h"
#include "sim/sim_config.h"
#include "sim/sim_counter_module.h"
#include "sim/sim_units.h"
#include "support/fakes.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

sim::Module waving(int address, const QString &model, bool wave = true)
{
    sim::Module m;
    m.address = address;
    m.model = model;
    m.wave = wave;
    return m;
}

QByteArray aa(int address) { return QByteArray::number(address, 16).toUpper().rightJustified(2, '0'); }

// The readings of an all-channel answer (">" then eight-character readings).
QList<double> readings(const QByteArray &answer)
{
    QList<double> values;
    for (qsizetype i = 1; i + 8 <= answer.size(); i += 8)
        values << answer.mid(i, 8).toDouble();
    return values;
}

QList<double> readAll(sim::Module &m) { return readings(sim::answerVelk(m, "#" + aa(m.address)).value_or("")); }

} // namespace

class TestSimWave : public QObject {
    Q_OBJECT

private slots:
    void readingsMoveWithTheClock()
    {
        TestEnvironment env;
        sim::Module m = waving(0x02, QStringLiteral("QL73"));
        const QList<double> first = readAll(m);
        QCOMPARE(first.size(), 8);
        env.clock.sleepMs(1000);
        const QList<double> second = readAll(m);
        QCOMPARE(second.size(), 8);
        for (int ch = 0; ch < 8; ++ch)
            QVERIFY2(first[ch] != second[ch], qPrintable(QStringLiteral("channel %1").arg(ch)));
        // Channels differ from each other, and a second module differs from the first.
        QVERIFY(QSet<double>(second.begin(), second.end()).size() > 1);
        sim::Module other = waving(0x03, QStringLiteral("QL73"));
        QVERIFY(readAll(other) != second);
        // The same module at the same moment reads the same: the wave is deterministic.
        sim::Module twin = waving(0x02, QStringLiteral("QL73"));
        QCOMPARE(readAll(twin), second);
        // One channel and the whole-module read agree.
        QCOMPARE(sim::answerVelk(m, "#023").value_or("").mid(1).toDouble(), second[3]);
    }

    void readingsWithoutWaveStayPut()
    {
        TestEnvironment env;
        sim::Module m = waving(0x02, QStringLiteral("QL73"), false);
        const QByteArray first = sim::answerVelk(m, "#02").value_or("");
        env.clock.sleepMs(7000);
        QCOMPARE(sim::answerVelk(m, "#02").value_or(""), first);
        QCOMPARE(readings(first), QList<double>(8, 0.0));
    }

    // Over a whole period every channel stays inside its input range.
    void readingsStayInsideTheRange_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("command");   // the reading asked for
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::newRow("QL73 +/- 10 V") << "QL73" << QByteArray("#01") << -10.0 << 10.0;
        QTest::newRow("QL59 thermocouple K") << "QL59" << QByteArray("#01") << -270.0 << 1372.0;
        QTest::newRow("DX59 thermocouple K") << "DX59" << QByteArray("#01") << -270.0 << 1372.0;
        QTest::newRow("QL62 PT 100 +/- 100") << "QL62" << QByteArray("#01") << -100.0 << 100.0;
        QTest::newRow("QL79 thermistor -30 ~ 240 F") << "QL79" << QByteArray("#01") << -30.0 << 240.0;
        QTest::newRow("QL23 +/- 2.5 V") << "QL23" << QByteArray("#01") << -2.5 << 2.5;
    }
    void readingsStayInsideTheRange()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, command);
        QFETCH(double, low);
        QFETCH(double, high);
        TestEnvironment env;
        sim::Module m = waving(0x01, model);
        // A QL23 from B1.03 on answers both channels to the all-channel read.
        sim::configState(m).firmwareMajor = 0xB1;
        sim::configState(m).firmwareMinor = 0x03;
        QSet<double> seen;
        for (int second = 0; second < 40; ++second) {
            const QList<double> values = readings(sim::answerVelk(m, command).value_or(""));
            QVERIFY(!values.isEmpty());
            for (double v : values) {
                QVERIFY2(v >= low && v <= high, qPrintable(QString::number(v)));
                seen << v;
            }
            env.clock.sleepMs(1000);
        }
        QVERIFY(seen.size() > 20);
    }

    // "wave" anywhere on the line, for the unit's slot modules too; other lines keep still.
    void benchWordReachesSlotModules()
    {
        TestEnvironment env;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("01 PY20 9600 wave slots=73,96\n02 PY20 9600 slots=73 WAVE\n03 QL73 9600\n");
        file.close();
        sim::Bus bus;
        QString error;
        QVERIFY2(sim::loadBench(bus, path, &error), qPrintable(error));
        QVERIFY(bus.find(0x01)->wave);
        QVERIFY(sim::slotModule(*bus.find(0x01), 0)->wave);
        QVERIFY(sim::slotModule(*bus.find(0x01), 1)->wave);
        QVERIFY(sim::slotModule(*bus.find(0x02), 0)->wave);
        QVERIFY(!bus.find(0x03)->wave);

        // A slot module's reading, asked through the unit, moves too.
        const QByteArray first = bus.receive("#01S0C0\r", 9600).bytes;
        env.clock.sleepMs(1000);
        const QByteArray second = bus.receive("#01S0C0\r", 9600).bytes;
        QVERIFY(first.startsWith('>'));
        QVERIFY(second.startsWith('>'));
        QVERIFY(first != second);
    }

    void countersCount()
    {
        TestEnvironment env;
        sim::Module ql96 = waving(0x10, QStringLiteral("QL96"));
        auto count = [&](const QByteArray &command) {
            return sim::answerVelk(ql96, command).value_or("").mid(1, 8).toUInt(nullptr, 16);
        };
        const uint first = count("#100");
        env.clock.sleepMs(3000);
        const uint later = count("#100");
        QVERIFY2(later >= first + 6, qPrintable(QStringLiteral("%1 -> %2").arg(first).arg(later)));
        QVERIFY(count("#101") > 0);
        // A stopped counter stays where it stopped.
        sim::counterModule(ql96).state().counting[0] = false;
        const uint stopped = count("#100");
        env.clock.sleepMs(3000);
        QCOMPARE(count("#100"), stopped);

        // The slot counter module counts on its own, its channels at their own rates.
        sim::Module unit = waving(0x16, QStringLiteral("PY20"));
        QVERIFY(sim::setUnitSlots(unit, {QStringLiteral("96")}));
        sim::Bus bus;
        sim::Module &onBus = bus.add(unit);
        auto slotCount = [&](int channel) {
            const QByteArray reply = bus.receive("$16S0C" + QByteArray::number(channel) + "R0\r", 9600).bytes;
            return reply.mid(3, 8).toUInt(nullptr, 16);
        };
        QVERIFY(onBus.wave);
        slotCount(0);
        env.clock.sleepMs(5000);
        const uint a = slotCount(0);
        const uint b = slotCount(1);
        QVERIFY2(a >= 10 && b >= 10, qPrintable(QStringLiteral("%1 %2").arg(a).arg(b)));
    }

    // Each simulated analog-input model starts in a range the program offers for it: the type
    // code of "$AA2" (or of channel 0, for the models with a range per channel) is in the model's
    // range list as the configuration lists fill it.
    void startRangeIsOneTheModelOffers_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("perChannel");
        for (const char *name : {"QL23", "PV023", "QL59", "DX59", "QL93", "PV093", "QL61", "PV061", "QL62", "QL48",
                                 "QL78", "QL73", "PV073"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
        for (const char *name : {"QL72", "PV072", "QL70", "PV070", "QL79"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
    }
    void startRangeIsOneTheModelOffers()
    {
        QFETCH(QString, model);
        QFETCH(bool, perChannel);
        TestEnvironment env;
        sim::Module m = waving(0x01, model, false);
        const QByteArray firmware = sim::answerVelk(m, "$01F").value_or("");   // "!01A3.05"
        FirmwareNumber = static_cast<uint16_t>((firmware.mid(3, 2) + firmware.mid(6, 2)).toUInt(nullptr, 16));
        const QByteArray answer = sim::answerVelk(m, perChannel ? "$018C0" : "$012").value_or("");
        const int code = (perChannel ? answer.mid(6, 2) : answer.mid(3, 2)).toInt(nullptr, 16);

        QComboBox single;
        QComboBox channel0;
        ConfigControlRefs controls;
        controls.cboInputRange = &single;
        controls.cboMultiInput[0] = &channel0;
        FillConfigCombos(model, QStringLiteral("01"), QStringLiteral("AI"), QString(), controls, QString());
        const QComboBox &list = perChannel ? channel0 : single;
        QStringList offered;
        for (int i = 0; i < list.count(); ++i)
            offered << list.itemText(i);
        QVERIFY2(!offered.isEmpty(), qPrintable(model));
        QVERIFY2(offered.contains(TypeCodeTexts[static_cast<size_t>(code)]),
                 qPrintable(QStringLiteral("%1 starts in 0x%2").arg(model).arg(code, 2, 16, QLatin1Char('0'))));
    }
};

QTEST_MAIN(TestSimWave)
#include "test_sim_wave.moc"
