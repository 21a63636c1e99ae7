// The simulated modules themselves: stream framing, bench files, faults and the handler
// registry, as the serial tests and velk-sim rely on them.
#include "sim/sim.h"
#include "support/sim_bench.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

QString writeBench(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath("bench.txt");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

sim::Module module(int address, const QString &model, bool velk, bool modbus)
{
    sim::Module m;
    m.address = address;
    m.model = model;
    m.velk = velk;
    m.modbus = modbus;
    return m;
}

} // namespace

class TestSim : public QObject {
    Q_OBJECT

private slots:
    void takeFrameSplitsTheStream_data();
    void takeFrameSplitsTheStream();
    void demoBenchLoads();
    void badBenchLinesAreNamed_data();
    void badBenchLinesAreNamed();
    void countedFaultWearsOff();
    void unknownCommandsAreRefused();
    void modbusNameAnswer_data();
    void modbusNameAnswer();
    void handlersAreAskedByPriority();
    void moduleStateIsPerModuleAndType();
};

void TestSim::takeFrameSplitsTheStream_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<QByteArray>("rest");
    QTest::newRow("two VELK frames") << QByteArray("$01M\r$02M\r") << QList<QByteArray>{"$01M\r", "$02M\r"}
                                     << QByteArray();
    QTest::newRow("VELK without CR yet") << QByteArray("$01") << QList<QByteArray>{} << QByteArray("$01");
    const QByteArray crInside = sim::withCrc(bytesOf({0x0D, 0x46, 0x00}));
    QTest::newRow("Modbus with a CR byte") << crInside << QList<QByteArray>{crInside} << QByteArray();
    const QByteArray dollar = sim::withCrc(bytesOf({0x24, 0x46, 0x00}));
    QTest::newRow("Modbus at address $") << dollar << QList<QByteArray>{dollar} << QByteArray();
    QTest::newRow("Modbus incomplete") << dollar.left(4) << QList<QByteArray>{} << dollar.left(4);
    QTest::newRow("noise stays") << bytesOf({1, 2, 3, 4}) << QList<QByteArray>{} << bytesOf({1, 2, 3, 4});
}

void TestSim::takeFrameSplitsTheStream()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QByteArray, rest);
    QList<QByteArray> got;
    while (auto frame = sim::takeFrame(stream))
        got << *frame;
    QCOMPARE(got, frames);
    QCOMPARE(stream, rest);
}

void TestSim::demoBenchLoads()
{
    if (qEnvironmentVariableIsEmpty("VELK_SOURCE_DIR"))
        QSKIP("VELK_SOURCE_DIR names the sources");
    sim::Bus bus;
    QString error;
    QVERIFY2(sim::loadBench(bus, qEnvironmentVariable("VELK_SOURCE_DIR") + "/sim/demo_bench.txt", &error),
             qPrintable(error));
    QVERIFY(bus.modules().size() >= 4);
    const sim::Module *ql60 = bus.find(0x03);
    QVERIFY(ql60);
    QCOMPARE(ql60->model, QStringLiteral("QL60"));
    QCOMPARE(ql60->baud, 19200);
    QVERIFY(ql60->checksum);
    const sim::Module *ql73 = bus.find(0x02);
    QVERIFY(ql73 && ql73->velk && ql73->modbus);
}

void TestSim::badBenchLinesAreNamed_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("no baud") << QByteArray("01 QL17");
    QTest::newRow("bad address") << QByteArray("G1 QL17 9600");
    QTest::newRow("address too long") << QByteArray("101 QL17 9600");
    QTest::newRow("bad baud") << QByteArray("01 QL17 fast");
    QTest::newRow("unknown word") << QByteArray("01 QL17 9600 turbo");
    QTest::newRow("unknown fault") << QByteArray("01 QL17 9600 fault=boom");
    QTest::newRow("bad count") << QByteArray("01 QL17 9600 fault=silence:0");
}

void TestSim::badBenchLinesAreNamed()
{
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    sim::Bus bus;
    QString error;
    QVERIFY(!sim::loadBench(bus, writeBench(dir, "# a bench\n01 QL17 9600\n\n" + line + "\n"), &error));
    QVERIFY2(error.contains(":4:"), qPrintable(error));
}

void TestSim::countedFaultWearsOff()
{
    QTemporaryDir dir;
    sim::Bus bus;
    QString error;
    QVERIFY(sim::loadBench(bus, writeBench(dir, "1f QL17 9600 fault=refuse:2  # refuses twice\n"), &error));
    QCOMPARE(bus.receive("$1FM\r", 9600).bytes, QByteArray("?1F\r"));
    QCOMPARE(bus.receive("$1FM\r", 9600).bytes, QByteArray("?1F\r"));
    QCOMPARE(bus.receive("$1FM\r", 9600).bytes, QByteArray("!1FQL17\r"));
    QCOMPARE(bus.sent().size(), size_t(3));
}

void TestSim::unknownCommandsAreRefused()
{
    sim::Bus bus;
    bus.add(module(0x01, "QL17", true, true));
    QCOMPARE(bus.receive("$01~unknown\r", 9600).bytes, QByteArray("?01\r"));
    QCOMPARE(bus.receive("$02~unknown\r", 9600).bytes, QByteArray());
    QCOMPARE(bus.receive(sim::withCrc(bytesOf({0x01, 0x2B, 0x0E})), 9600).bytes, sim::withCrc(bytesOf({0x01, 0xAB, 0x01})));
    QCOMPARE(bus.receive(sim::withCrc(bytesOf({0x01, 0x46, 0x00})).left(4), 9600).bytes, QByteArray());
}

void TestSim::modbusNameAnswer_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("QL") << "QL17" << bytesOf({0x05, 0x46, 0x00, 0x11, 0x00, 0x17, 0x00});
    QTest::newRow("PV with F") << "PV073F" << bytesOf({0x05, 0x46, 0x00, 0x13, 0x00, 0x73, 0x16});
    QTest::newRow("DX with C") << "DX59C" << bytesOf({0x05, 0x46, 0x00, 0x12, 0x00, 0x59, 0x13});
    QTest::newRow("R") << "QL17R" << bytesOf({0x05, 0x46, 0x00, 0x11, 0x00, 0x17, 0x22});
    QTest::newRow("other letters dropped") << "QL17BL" << bytesOf({0x05, 0x46, 0x00, 0x11, 0x00, 0x17, 0x00});
    QTest::newRow("plain number") << "51234" << bytesOf({0x05, 0x46, 0x00, 0x05, 0x12, 0x34, 0x00});
    QTest::newRow("no code: exception") << "QR39EF-016" << bytesOf({0x05, 0xC6, 0x01});
}

void TestSim::modbusNameAnswer()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, reply);
    sim::Bus bus;
    bus.add(module(0x05, model, false, true));
    QCOMPARE(bus.receive(sim::withCrc(bytesOf({0x05, 0x46, 0x00})), 9600).bytes, sim::withCrc(reply));
}

void TestSim::handlersAreAskedByPriority()
{
    const auto answering = [](QByteArray text) {
        return [text](sim::Module &, const QByteArray &command) -> std::optional<QByteArray> {
            if (command.endsWith("PRIO"))
                return text;
            return std::nullopt;
        };
    };
    sim::registerVelkHandler(answering("!late"), 300);
    sim::registerVelkHandler(answering("!early"), 20);
    sim::registerVelkHandler(answering("!same priority, later"), 20);
    sim::Module m;
    QCOMPARE(sim::answerVelk(m, "$01PRIO"), std::optional<QByteArray>("!early"));
}

void TestSim::moduleStateIsPerModuleAndType()
{
    struct Counter {
        int value = 0;
    };
    struct Other {
        int value = 7;
    };
    sim::Module a;
    sim::Module b;
    a.state<Counter>().value = 5;
    QCOMPARE(a.state<Counter>().value, 5);
    QCOMPARE(a.state<Other>().value, 7);
    QCOMPARE(b.state<Counter>().value, 0);
}

QTEST_GUILESS_MAIN(TestSim)
#include "test_sim.moc"
