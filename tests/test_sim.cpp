// The simulated modules themselves: stream framing, bench files, faults and the handler
// registry, as the serial tests and velk-sim rely on them.
#include "core/channel_counts.h"
#include "core/globals.h"
#include "platform/riz00_commands.h"
#include "sim/catalogue.h"
#include "sim/sim.h"
#include "sim/sim_counter_module.h"
#include "sim/sim_analog.h"
#include "sim/sim_digital.h"
#include "support/fakes.h"
#include "support/sim_bench.h"

#include <QSet>
#include <QTemporaryDir>
#include <map>
#include "sim/inprocess_line.h"
#include "sim/sim_units.h"
#include "platform/serial_line.h"
#include <QTest>

namespace {

// Writes the bench text to bench.txt inside the temporary directory and returns that path; the
// path comes back whether or not the file could be opened, and nothing is reported here.
QString writeBench(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath("bench.txt");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    return path;
}

// Sets only the address, the model and the two protocol flags; every other field keeps the
// sim::Module default, so a test that needs a baud, a fault or a checksum sets it on the returned
// module itself.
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
    void refusedCommandIsNotCarriedOut_data();
    void refusedCommandIsNotCarriedOut();
    void unknownCommandsAreRefused();
    void modbusNameAnswer_data();
    void modbusNameAnswer();
    void handlersAreAskedByPriority();
    void moduleStateIsPerModuleAndType();
    void protocolsHaveHandlersOfTheirOwn();
    void catalogueAgreesWithTheProgramsCounts();
    void everyModuleApiCommandIsAnswered();
    void lateReplyComesWithTheNextFrame();
    void pacedReplyTakesTheLinesTime_data();
    void pacedReplyTakesTheLinesTime();
    void noiseKeepsMemoryBounded();
    void demoBenchAnalogModelsAnswer();
    void counterModelsAnswerOnTheBus_data();
    void counterModelsAnswerOnTheBus();
    void unitPassesSlotlessCommandsToTheSelectedSlot();
};

// The rows cover both protocols. A VELK frame ends at a CR, while a Modbus frame is taken only
// once its CRC is complete, so a CR byte inside a Modbus frame (address 0x0D) or a leading '$'
// (address 0x24) must not be read as VELK framing.
void TestSim::takeFrameSplitsTheStream_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<QByteArray>("rest");
    QTest::newRow("two VELK frames") << QByteArray("$01M\r$02M\r") << QList<QByteArray>{"$01M\r", "$02M\r"}
                                     << QByteArray();
    QTest::newRow("VELK without CR yet") << QByteArray("$01") << QList<QByteArray>{} << QByteArray("$01");
    // withCrc appends the CRC, so crInside is a whole Modbus frame whose first byte is the CR
    // code.
    const QByteArray crInside = sim::withCrc(bytesOf({0x0D, 0x46, 0x00}));
    QTest::newRow("Modbus with a CR byte") << crInside << QList<QByteArray>{crInside} << QByteArray();
    const QByteArray dollar = sim::withCrc(bytesOf({0x24, 0x46, 0x00}));
    QTest::newRow("Modbus at address $") << dollar << QList<QByteArray>{dollar} << QByteArray();
    // left(4) cuts the five-byte frame inside its CRC, so no frame is taken and all four bytes
    // stay in the stream.
    QTest::newRow("Modbus incomplete") << dollar.left(4) << QList<QByteArray>{} << dollar.left(4);
    // takeFrame discards nothing on its own: bytes that start no frame stay in the stream for the
    // caller to deal with.
    QTest::newRow("noise stays") << bytesOf({1, 2, 3, 4}) << QList<QByteArray>{} << bytesOf({1, 2, 3, 4});
}

void TestSim::takeFrameSplitsTheStream()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QByteArray, rest);
    QList<QByteArray> got;
    // takeFrame removes each frame it returns from the front of stream and returns nullopt once no
    // complete frame is left, so after the loop stream holds only the unconsumed tail.
    while (auto frame = sim::takeFrame(stream))
        got << *frame;
    // The frames must come out whole and in stream order.
    QCOMPARE(got, frames);
    QCOMPARE(stream, rest);
}

void TestSim::demoBenchLoads()
{
    // The demo bench is a file among the sources, so without VELK_SOURCE_DIR there is nothing to
    // load and the test is skipped rather than failed.
    if (qEnvironmentVariableIsEmpty("VELK_SOURCE_DIR"))
        QSKIP("VELK_SOURCE_DIR names the sources");
    sim::Bus bus;
    QString error;
    // loadBench fills error when it fails, and the error becomes the failure message.
    QVERIFY2(sim::loadBench(bus, qEnvironmentVariable("VELK_SOURCE_DIR") + "/sim/demo_bench.txt", &error),
             qPrintable(error));
    QVERIFY(bus.modules().size() >= 4);
    // find looks a module up by its bus address; a null result fails the QVERIFY before any field
    // is read.
    const sim::Module *ql93 = bus.find(0x03);
    QVERIFY(ql93);
    QCOMPARE(ql93->model, QStringLiteral("QL93"));
    QCOMPARE(ql93->baud, 19200);
    QVERIFY(ql93->checksum);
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
    // The error must carry ":4:", which holds only if comment and blank lines are counted in the
    // numbering and the error names the rejected line.
    QVERIFY2(error.contains(":4:"), qPrintable(error));
}

void TestSim::countedFaultWearsOff()
{
    QTemporaryDir dir;
    sim::Bus bus;
    QString error;
    // The address is written in lowercase here while frames and replies use "1F". fault=refuse:2
    // refuses the next two commands, and the trailing "#" text shows that a comment may end a
    // bench line.
    QVERIFY(sim::loadBench(bus, writeBench(dir, "1f QL17 9600 fault=refuse:2  # refuses twice\n"), &error));
    // Each refusal is "?" followed by the address; the third command, after the count has run out,
    // gets the normal name reply.
    QCOMPARE(bus.receive("$1FM\r", 9600).bytes, QByteArray("?1F\r"));
    QCOMPARE(bus.receive("$1FM\r", 9600).bytes, QByteArray("?1F\r"));
    QCOMPARE(bus.receive("$1FM\r", 9600).bytes, QByteArray("!1FQL17\r"));
    // sent() records every frame the bus received, refused or not: three here.
    QCOMPARE(bus.sent().size(), size_t(3));
}

// A refused write answers "?" (or the exception) and leaves the module as it was; once the
// fault wears off the same write is carried out.
void TestSim::refusedCommandIsNotCarriedOut_data()
{
    // Each row gives the write, its answer while refused and its answer once it is carried out.
    // The Modbus refusal sets the top bit of the function code (0x46 becomes 0xC6) and carries
    // exception code 01, as Modbus exceptions do.
    QTest::addColumn<QByteArray>("write");
    QTest::addColumn<QByteArray>("refusal");
    QTest::addColumn<QByteArray>("done");
    QTest::newRow("VELK") << QByteArray("~01C1\r") << QByteArray("?01\r") << QByteArray("!01\r");
    QTest::newRow("Modbus") << sim::withCrc(bytesOf({0x01, 0x46, 0x2E, 0x00, 0x01}))
                            << sim::withCrc(bytesOf({0x01, 0xC6, 0x01})) << sim::withCrc(bytesOf({0x01, 0x46, 0x2E, 0x00}));
}

void TestSim::refusedCommandIsNotCarriedOut()
{
    QFETCH(QByteArray, write);
    QFETCH(QByteArray, refusal);
    QFETCH(QByteArray, done);
    sim::Bus bus;
    // add returns a reference to the module the bus keeps, so setting the fault through m changes
    // the module that answers.
    sim::Module &m = bus.add(module(0x01, "QL59", true, true));
    m.fault = sim::Fault::Refuse;
    // With a count of one, only the first write is refused and the second goes through.
    m.faultCount = 1;
    QCOMPARE(bus.receive(write, 9600).bytes, refusal);
    // cjcStatus is the analog state this write changes: it is still 0 after the refusal and
    // becomes 1 once the write is carried out.
    QCOMPARE(int(sim::analogState(m).cjcStatus), 0);
    QCOMPARE(bus.receive(write, 9600).bytes, done);
    QCOMPARE(int(sim::analogState(m).cjcStatus), 1);
}

void TestSim::unknownCommandsAreRefused()
{
    sim::Bus bus;
    bus.add(module(0x01, "QL17", true, true));
    // A present address refuses an unknown VELK command with "?01", while an absent address ($02)
    // stays silent.
    QCOMPARE(bus.receive("$01~unknown\r", 9600).bytes, QByteArray("?01\r"));
    QCOMPARE(bus.receive("$02~unknown\r", 9600).bytes, QByteArray());
    // The unknown Modbus function 0x2B gets exception 0xAB (0x2B with the top bit set) with code
    // 01.
    QCOMPARE(bus.receive(sim::withCrc(bytesOf({0x01, 0x2B, 0x0E})), 9600).bytes, sim::withCrc(bytesOf({0x01, 0xAB, 0x01})));
    // A frame whose CRC is cut short is not a frame yet, so nothing answers it.
    QCOMPARE(bus.receive(sim::withCrc(bytesOf({0x01, 0x46, 0x00})).left(4), 9600).bytes, QByteArray());
}

// Each row gives a model and the reply that the Modbus name request to address 5 must bring,
// before its CRC. The last byte varies with a trailing F, C or R, other trailing letters are
// dropped, and a model with no code is answered with exception 0xC6, code 01.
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
    // With velk false, this module is reached through Modbus only.
    bus.add(module(0x05, model, false, true));
    QCOMPARE(bus.receive(sim::withCrc(bytesOf({0x05, 0x46, 0x00})), 9600).bytes, sim::withCrc(reply));
}

void TestSim::handlersAreAskedByPriority()
{
    // Builds handlers that answer only commands ending in "PRIO"; any other command passes them by
    // with nullopt, so they leave the other commands sent in this program alone.
    const auto answering = [](QByteArray text) {
        return [text](sim::Module &, const QByteArray &command) -> std::optional<QByteArray> {
            if (command.endsWith("PRIO"))
                return text;
            return std::nullopt;
        };
    };
    // The registrations are made out of order on purpose. The later registration with the lower
    // number must still be asked first, and of the two at 20 the one registered first wins.
    sim::registerVelkHandler(answering("!late"), 300);
    sim::registerVelkHandler(answering("!early"), 20);
    sim::registerVelkHandler(answering("!same priority, later"), 20);
    sim::Module m;
    // A default Module is enough, because these handlers ignore the module.
    QCOMPARE(sim::answerVelk(m, "$01PRIO"), std::optional<QByteArray>("!early"));
}

void TestSim::moduleStateIsPerModuleAndType()
{
    // These are two local types. state<T>() keeps one object per type and per module, created on
    // first access, so Other starts at its initializer 7 and b's Counter stays 0 despite a's
    // write.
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

// QTEST_GUILESS_MAIN needs only the class declaration above, so slots defined after it run too. It
// runs without a GUI application object.
QTEST_GUILESS_MAIN(TestSim)
// After "$AAZs" the unit's slot-less commands reach the module in slot s until the next select;
// the unit keeps its own commands; a slot the unit lacks is refused and changes nothing.
void TestSim::unitPassesSlotlessCommandsToTheSelectedSlot()
{
    sim::Bus bus;
    // The unit answers VELK only. The three codes fill slots 0 to 2, and "FF" leaves slot 1 empty.
    sim::Module &unit = bus.add(module(0x01, QStringLiteral("PZ8KTavrel"), true, false));
    QVERIFY(sim::setUnitSlots(unit, {QStringLiteral("73"), QStringLiteral("FF"), QStringLiteral("97")}));
    // slotModule gives the module in a slot. Input 0 of slot 0 is set so that a reading taken
    // after selecting that slot can be told apart.
    sim::analogState(*sim::slotModule(unit, 0)).inputs[0] = 1.5;
    // Sends one VELK command with its CR and returns the reply with the trailing CR trimmed.
    auto ask = [&](const QByteArray &command) { return bus.receive(command + "\r", 9600).bytes.trimmed(); };

    QVERIFY(ask("#01").startsWith('?'));             // no selection: the unit itself, no inputs
    QCOMPARE(ask("$01Z0"), QByteArray("!01"));
    QVERIFY(ask("#01").startsWith(">+01.5"));       // the PV073 in slot 0
    QCOMPARE(ask("$01M"), QByteArray("!01PZ8KTavrel"));   // the name stays the unit's
    // T lists the slot codes in slot order, so the reply starts with 73, FF and 97.
    QVERIFY(ask("$01T").startsWith("!0173FF97"));
    QCOMPARE(ask("$01Z1"), QByteArray("!01"));
    QCOMPARE(ask("#01"), QByteArray("?01"));         // an empty slot
    QCOMPARE(ask("$01Z9"), QByteArray("?01"));       // no slot 9: the selection stays on slot 1
    QCOMPARE(ask("#01"), QByteArray("?01"));
    QCOMPARE(ask("$01Z2"), QByteArray("!01"));
    sim::digitalState(*sim::slotModule(unit, 2)).outputs = 0x1234;
    QCOMPARE(ask("@01"), QByteArray("!010000123400000000"));   // the PV097's outputs, then its inputs
    QCOMPARE(ask("$01Z4"), QByteArray("?01"));       // the first slot it lacks (4 slots): slot 2 stays selected
    QCOMPARE(ask("@01"), QByteArray("!010000123400000000"));
}

#include "test_sim.moc"

void TestSim::protocolsHaveHandlersOfTheirOwn()
{
    // The counters are static because the lambdas capture nothing and must reach them by name.
    static int velkCalls = 0;
    static int modbusCalls = 0;
    // Priority 0 places each handler ahead of those at 20 and 300. Both handlers return nullopt,
    // so they only count calls and the usual answers still follow.
    sim::registerVelkHandler([](sim::Module &, const QByteArray &) -> std::optional<QByteArray> {
        ++velkCalls;
        return std::nullopt;
    }, 0);
    sim::registerModbusHandler([](sim::Module &, const QByteArray &) -> std::optional<QByteArray> {
        ++modbusCalls;
        return std::nullopt;
    }, 0);
    sim::Bus bus;
    bus.add(module(0x05, QStringLiteral("QL73"), true, true));
    // The counters are zeroed just before the measured frames, so only the calls those two frames
    // cause are counted.
    velkCalls = modbusCalls = 0;
    // A Modbus frame must reach only the Modbus handlers, and the VELK frame after it only the
    // VELK ones.
    bus.receive(sim::withCrc(bytesOf({0x05, 0x46, 0x00})), 9600);
    QCOMPARE(velkCalls, 0);
    QCOMPARE(modbusCalls, 1);
    bus.receive("$05M\r", 9600);
    QCOMPARE(velkCalls, 1);
    QCOMPARE(modbusCalls, 1);
}

// The simulator keeps its own channel counts; they must match the program's table for every
// model both know (the DX and FX forms included).
void TestSim::catalogueAgreesWithTheProgramsCounts()
{
    // -77 is a value no real count takes. It is set before each lookup to tell which counts
    // SetChannelCounts wrote.
    constexpr int16_t kUnset = -77;
    int compared = 0;
    for (const sim::CatalogueEntry *e = sim::catalogueBegin(); e != sim::catalogueEnd(); ++e) {
        QStringList names{QString::fromLatin1(e->model)};
        // QL models are checked under their DX name as well, and PW models under their FX name.
        if (names[0].startsWith(QLatin1String("QL")))
            names << QLatin1String("DX") + names[0].mid(2);
        if (names[0].startsWith(QLatin1String("PW")))
            names << QLatin1String("FX") + names[0].mid(2);
        for (const QString &name : names) {
            DICount = DOCount = AICount = kUnset;
            SetChannelCounts(name);
            // A name is treated as unknown when both digital counts come back 0 and the analog
            // count is left at kUnset; such names are skipped.
            const bool known = !(DICount == 0 && DOCount == 0 && AICount == kUnset);
            if (!known)
                continue;
            ++compared;
            const sim::ChannelCounts counts = sim::modelChannelCounts(name);
            // Only the counts the program actually set are compared with the simulator's.
            if (DICount != kUnset)
                QVERIFY2(counts.inputs == DICount, qPrintable(name + " digital inputs"));
            if (DOCount != kUnset)
                QVERIFY2(counts.outputs == DOCount, qPrintable(name + " digital outputs"));
            if (AICount != kUnset)
                QVERIFY2(counts.analogInputs == AICount, qPrintable(name + " analog inputs"));
        }
    }
    // A floor on the number of names compared, so the loop cannot pass by skipping every model.
    QVERIFY(compared > 50);
    // The globals are put back to zero so that later code does not see kUnset.
    DICount = DOCount = AICount = 0;
}

// Every command form of the module-API layer, sent to a model that serves it, gets an answer
// that is not a refusal. A new form needs its row here.
void TestSim::everyModuleApiCommandIsAnswered()
{
    // For each operation, a case holds the model that serves it and the text for the {CH} and
    // {DATA} placeholders.
    struct Case {
        const char *model;
        const char *channel;
        const char *data;
    };
    const std::map<std::string_view, Case> cases{
        {"DigitalIn", {"QL81", "", ""}},
        {"DigitalOutReadBack", {"QL81", "", ""}},
        {"DigitalOut", {"QL81", "", "000000FF"}},
        {"DigitalInCounterRead", {"QL81", "", "01"}},
        {"ClearDigitalInCounter", {"QL81", "", "01"}},
        {"DigitalInLatch", {"QL81", "", "1"}},
        {"ClearDigitalInLatch", {"QL81", "", ""}},
        {"ReadCounter", {"PW96S1", "1", "0"}},
        {"ReadUpDownDirPulse", {"PW96S1", "1", "0"}},
        {"GetChCount_KL", {"QR39EF", "", ""}},
        {"DigitalIOReadBackAll_KL", {"QR39EF", "", ""}},
        {"DigitalOnLineStatus_KL", {"QR39EF", "", "0"}},
        {"DigitalOutGroup_KL", {"QR39EF", "", "00001"}},
        {"AnalogIn", {"QL73", "2", ""}},
        {"AnalogIn_PK", {"PW73S1", "2", ""}},
        {"AnalogInAll", {"QL73", "", ""}},
        {"SelectChannel", {"QL23", "1", ""}},
        {"DigitalOut_QL23", {"QL23", "", "101"}},
        {"ReadOutputAlarmState", {"QL59", "", ""}},
        {"EnableAlarm", {"QL59", "", "M"}},
        {"DisableAlarm", {"QL59", "", "L0"}},
        {"ClearLatchAlarm", {"QL59", "", "L0"}},
        {"SetAlarmLimitValue", {"QL59", "", "HI+0010.00"}},
        {"ReadAlarmLimitValue", {"QL59", "", "H"}},
        {"ReadEventCounter", {"QL59", "", ""}},
        {"ClearEventCounter", {"QL59", "", ""}},
        {"ReadSourceValueOfLM", {"QL59", "", ""}},
        {"ReadTargetValueOfLM", {"QL59", "", ""}},
        {"SetupLinearMapping", {"QL59", "", "00+00.000+10.000+00.000+100.00"}},
        {"ReadLinearMappingStatus", {"QL59", "", ""}},
        {"ReadLinearMappingStatus_QL78", {"QL78", "", ""}},
        {"AnalogOut", {"QL90", "0", "+05.000"}},
        {"AnalogOutReadBack", {"QL90", "0", ""}},
        {"AnalogOut_PK", {"PW02S1", "1", "+05.0000"}},
        {"AnalogOutReadBack_PK", {"PW02S1", "1", ""}},
        {"ReadStartUpValue_PK", {"PW02S1", "1", ""}},
        {"SetStartUpValue_PK", {"PW02S1", "1", ""}},
        {"ReadAlarmMode_PK", {"PW73S1", "2", "H"}},
        {"SetAlarmMode_PK", {"PW73S1", "2", "HM1"}},
        {"ReadAlarmLimitValue_PK", {"PW73S1", "2", "L"}},
        {"SetAlarmLimitValue_PK", {"PW73S1", "2", "LV+01.5000"}},
        {"SetAlarmConnect_PK", {"PW73S1", "2", "HC13"}},
        {"ClearLatchAlarm_PK", {"PW73S1", "2", "H"}},
        {"ReadAlarmStatus_PK", {"PW73S1", "2", ""}},
    };
    // Every form the module-API layer lists must have a case; a form without one fails here with
    // its operation's name.
    for (const VelkCommandForm &form : VelkCommandForms()) {
        const auto it = cases.find(form.operation);
        QVERIFY2(it != cases.end(), qPrintable(QStringLiteral("no case for ") + QLatin1String(form.operation.data(), form.operation.size())));
        // "S1" after the model: a slot module behind a controller unit, reached by slot 1.
        QString model = QString::fromLatin1(it->second.model);
        const bool slot = model.endsWith(QLatin1String("S1"));
        // A fresh bus is built per form, so no case sees state left behind by another.
        sim::Bus bus;
        QString address = QStringLiteral("01");
        // For a slot case such as "PW96S1", the suffix is chopped, a PY20 unit gets an empty slot
        // 0 and the code "96" in slot 1, and the address becomes "01S1".
        if (slot) {
            model.chop(2);
            sim::Module &unit = bus.add(module(0x01, QStringLiteral("PY20"), true, false));
            QString problem;
            const QString code = model.mid(2);
            QVERIFY(sim::setUnitSlots(unit, {QStringLiteral("FF"), code}, &problem));
            address += QLatin1String("S1");
        } else {
            bus.add(module(0x01, model, true, false));
        }
        // form.form is a string_view, so it is copied with its explicit size rather than read up
        // to a null.
        QByteArray command = QByteArray(form.form.data(), static_cast<qsizetype>(form.form.size()));
        command.replace("{AA}", address.toLatin1());
        command.replace("{CH}", it->second.channel);
        command.replace("{DATA}", it->second.data);
        const QByteArray reply = bus.receive(command + "\r", 9600).bytes;
        // An empty reply means no answer at all and '?' means a refusal; the message shows the
        // command, the model and the reply.
        QVERIFY2(!reply.isEmpty() && !reply.startsWith('?'),
                 qPrintable(QString::fromLatin1(command) + " at " + model + " -> " + QString::fromLatin1(reply)));
    }
}

void TestSim::lateReplyComesWithTheNextFrame()
{
    QTemporaryDir dir;
    // fault=late:1 holds back the module's next reply once.
    const QString path = writeBench(dir, "01 QL73 9600 both fault=late:1\n");
    sim::Bus bus;
    QString error;
    QVERIFY2(sim::loadBench(bus, path, &error), qPrintable(error));
    // The first answer is held back: nothing comes within the time-out.
    const sim::WireReply first = bus.receive("$01M\r", 9600);
    QVERIFY(first.bytes.isEmpty());
    QVERIFY(first.early.isEmpty());
    // heldLateReply shows the reply still waiting on the bus.
    QCOMPARE(bus.heldLateReply(), QByteArray("!01QL73\r"));
    // It reaches the line with the next frame, ahead of that frame's own answer.
    const sim::WireReply second = bus.receive("$01F\r", 9600);
    // early carries the held reply, and bytes carries the current frame's own answer.
    QCOMPARE(second.early, QByteArray("!01QL73\r"));
    QVERIFY(second.bytes.startsWith("!01A3."));
    QVERIFY(bus.heldLateReply().isEmpty());

    // Through the in-process line: the late name arrives when the firmware is asked.
    sim::attachBus(bus, 0);
    bus.modules().front()->fault = sim::Fault::Late;
    bus.modules().front()->faultCount = 1;
    auto line = createSerialLine(1);
    QVERIFY(line->open());
    QVERIFY(line->write("$01M\r"));
    QByteArray got;
    // A read with a zero wait returns only what is already there, which is nothing after the first
    // write.
    QVERIFY(line->read(got, 0));
    QVERIFY(got.isEmpty());
    QVERIFY(line->write("$01F\r"));
    QVERIFY(line->read(got, 0));
    // The late name and the firmware reply arrive in one read, with the name first.
    QVERIFY2(got.startsWith("!01QL73\r!01A3."), got.constData());
    // The line is released before the buses are detached.
    line.reset();
    sim::detachBuses();
}

// With the line's pace on, the in-process line hands a reply over once the request and the reply
// have crossed the line at the module's rate, ten bits a byte: not a millisecond of the fake clock
// before that, and within the clock's one-millisecond step after it.
void TestSim::pacedReplyTakesTheLinesTime_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("baud");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("lineBytes");   // request and reply; 0 when not pinned down here
    // The demo's figures: the QL73's all-channel reading 70 bytes (73 ms at 9600 baud), the
    // fieldbus controller's "@14K" 73 bytes (76 ms).
    QTest::newRow("QL73 all channels 9600") << QStringLiteral("QL73") << 9600 << QByteArray("#02\r") << 70;
    QTest::newRow("QL73 all channels 1200") << QStringLiteral("QL73") << 1200 << QByteArray("#02\r") << 70;
    QTest::newRow("QR39EF-016 @14K 9600") << QStringLiteral("QR39EF-016") << 9600 << QByteArray("@02K\r") << 73;
    // A lineBytes of 0 skips the length check; the timing is still checked with whatever length
    // the unpaced round gives.
    QTest::newRow("QL73 name 115200") << QStringLiteral("QL73") << 115200 << QByteArray("$02M\r") << 0;
}

void TestSim::pacedReplyTakesTheLinesTime()
{
    QFETCH(QString, model);
    QFETCH(int, baud);
    QFETCH(QByteArray, request);
    QFETCH(int, lineBytes);
    // env supplies the fake clock whose now the test reads before and after each paced read.
    TestEnvironment env;
    SimBench bench(3);
    bench.add(0x02, model, baud);
    // The same frame unpaced gives the reply and its length.
    auto line = sim::routedLine(bench.port);
    QVERIFY(line->open() && line->setBaudRate(baud));
    QVERIFY(line->write(request));
    QByteArray reply;
    QVERIFY(line->read(reply, 0));
    QVERIFY2(reply.endsWith('\r') && !reply.startsWith('?'), reply.constData());
    const int bytes = static_cast<int>(request.size() + reply.size());
    if (lineBytes > 0)
        QCOMPARE(bytes, lineBytes);
    // The line time is ten bits per byte at the baud rate, in microseconds. For example, 70 bytes
    // at 9600 baud give 700,000,000 / 9600 = 72916 us.
    const int64_t lineUs = int64_t{bytes} * 10 * 1000000 / baud;

    sim::setWireTime(true);
    const int64_t sent = env.clock.now;
    QVERIFY(line->write(request));
    // Every millisecond before the line time: nothing to read.
    const int64_t lastBefore = (lineUs - 1) / 1000;
    QByteArray got;
    QVERIFY(line->read(got, static_cast<int>(lastBefore)));
    QVERIFY2(got.isEmpty(), qPrintable(QStringLiteral("%1 bytes readable %2 ms after the request, the line takes %3 us")
                                           .arg(got.size()).arg(env.clock.now - sent).arg(lineUs)));
    QCOMPARE(env.clock.now - sent, lastBefore);
    // The whole reply, as soon as the line time has passed on the clock.
    QVERIFY(line->read(got, 1000));
    QCOMPARE(got, reply);
    // The line time is rounded up to the next millisecond: (72916 + 999) / 1000 = 73, the first
    // millisecond at which the reply is complete.
    QCOMPARE(env.clock.now - sent, (lineUs + 999) / 1000);
    // Pacing is switched off again so that later tests run unpaced.
    sim::setWireTime(false);
}

void TestSim::noiseKeepsMemoryBounded()
{
    // A stream of noise without end: printable text behind a lead character, never a CR, and
    // binary bytes that never make a CRC.
    sim::FrameAssembler frames;
    // 4096 printable bytes led by '$', never ending in a CR.
    const QByteArray printable = "$" + QByteArray(4095, 'x');
    QByteArray binary(4096, '\0');
    // The bytes come from a fixed formula, so every run sees the same noise.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 37 + 11);
    for (int i = 0; i < 256; ++i) {
        // 256 feeds alternate the two 4096-byte blocks, 1 MiB in all. After each feed the
        // assembler must hold at most kMaxFrameBytes, and next() is drained so that any frame
        // found is removed.
        frames.feed(i % 2 ? printable : binary);
        QVERIFY(frames.pendingBytes() <= sim::kMaxFrameBytes);
        while (frames.next()) {
        }
    }
    // Staying bounded means bytes were thrown away, and droppedBytes must count them.
    QVERIFY(frames.droppedBytes() > 0);
    // A frame after the noise is still taken once the noise before it has been dropped.
    frames.takeRest();
    frames.feed("$01M\r");
    QCOMPARE(frames.next(), std::optional<QByteArray>("$01M\r"));

    // The frames a bus keeps for the tests stay bounded too.
    sim::Bus bus;
    // The loop sends ten frames more than the bus keeps, each as its own receive; sent() must stay
    // within kSentFramesKept however many have come.
    for (std::size_t i = 0; i < sim::kSentFramesKept + 10; ++i)
        bus.receive("x", 9600);
    QVERIFY(bus.sent().size() <= sim::kSentFramesKept);
}

// The analog-input models of the demo bench answer what their panels read first: the name, the
// firmware, the configuration and a reading.
void TestSim::demoBenchAnalogModelsAnswer()
{
    if (qEnvironmentVariableIsEmpty("VELK_SOURCE_DIR"))
        QSKIP("VELK_SOURCE_DIR names the sources");
    sim::Bus bus;
    QString error;
    QVERIFY2(sim::loadBench(bus, qEnvironmentVariable("VELK_SOURCE_DIR") + "/sim/demo_bench.txt", &error),
             qPrintable(error));
    // find returns one module per address, so two modules sharing an address would hide one of
    // them.
    QSet<int> addresses;
    for (const auto &m : bus.modules()) {
        QVERIFY2(!addresses.contains(m->address), "two modules at one address");
        addresses.insert(m->address);
    }
    // For each model name, the last module on the bench with that name is the one checked.
    for (const char *model : {"QL59", "QL23", "QL73", "PV093", "QL79", "QL70", "QL72"}) {
        const sim::Module *found = nullptr;
        for (const auto &m : bus.modules())
            if (m->model == QLatin1String(model))
                found = m.get();
        QVERIFY2(found, model);
        QVERIFY(found->baud == 9600 || found->baud == 19200 || found->baud == 115200);
        // The address is written as two uppercase hex digits: 3 gives "03" and 0x1F gives "1F".
        const QByteArray aa = QByteArray::number(found->address, 16).toUpper().rightJustified(2, '0');
        for (const QByteArray &command : {"$" + aa + "M", "$" + aa + "F", "$" + aa + "2", "#" + aa + "0"}) {
            QByteArray frame = command;
            // A module with checksum on gets velkChecksum of the command appended before the CR.
            if (found->checksum)
                frame += sim::velkChecksum(command);
            // Each frame is sent at the module's own baud.
            const QByteArray reply = bus.receive(frame + "\r", found->baud).bytes;
            QVERIFY2(!reply.isEmpty() && !reply.startsWith('?'), qPrintable(QString::fromLatin1(command) + " " + model));
        }
    }
    QVERIFY(bus.find(0x02)->velk && bus.find(0x02)->modbus);
}

// The 2-counter models answer the counter/frequency library's forms on the bus, and their
// name, configuration and gate-time coil stay with those areas (type code 0x50 at first).
void TestSim::counterModelsAnswerOnTheBus_data()
{
    QTest::addColumn<QString>("model");
    QTest::newRow("QL96") << "QL96";
    QTest::newRow("DX96 as QL96") << "DX96";
    QTest::newRow("PV027") << "PV027";
    QTest::newRow("PV096") << "PV096";
}

void TestSim::counterModelsAnswerOnTheBus()
{
    QFETCH(QString, model);
    // The module is a local copy, not on a bus, and answerVelk and answerModbus are called on it
    // directly.
    sim::Module m = module(0x05, model, true, true);
    // Counter 1 is set near the top of 32 bits; reading it back gives the hex value followed by
    // two more digits.
    sim::counterModule(m).setCount(1, 0xFFFFFFFEu, true);
    sim::counterModule(m).setAlarmState(1, 2);
    QCOMPARE(sim::answerVelk(m, "#051"), std::optional<QByteArray>(">FFFFFFFE01"));
    QCOMPARE(sim::answerVelk(m, "@05DI"), std::optional<QByteArray>("!05200"));
    // "$05G2" writes the value, and "$05G" below reads back the 2.
    QCOMPARE(sim::answerVelk(m, "$05G2"), std::optional<QByteArray>("!05"));
    QCOMPARE(sim::answerVelk(m, "$05G"), std::optional<QByteArray>("!052"));
    QCOMPARE(sim::answerVelk(m, "$05M"), std::optional<QByteArray>("!05" + model.toLatin1()));
    // The configuration is read before the coil write; its last digit is 0.
    QCOMPARE(sim::answerVelk(m, "$052"), std::optional<QByteArray>("!05500600"));
    // Input registers 3..4: counter 1, high word first.
    QCOMPARE(sim::answerModbus(m, bytesOf({0x05, 0x04, 0x00, 0x03, 0x00, 0x02})),
             std::optional<QByteArray>(bytesOf({0x05, 0x04, 0x04, 0xFF, 0xFF, 0xFF, 0xFE})));
    // The gate-time coil sets the configuration's bit 2.
    QCOMPARE(sim::answerModbus(m, bytesOf({0x05, 0x05, 0x00, 0x8D, 0xFF, 0x00})),
             std::optional<QByteArray>(bytesOf({0x05, 0x05, 0x00, 0x8D, 0xFF, 0x00})));
    // The coil write (0xFF00 switches a Modbus coil on, and the echo confirms it) turns the last
    // digit from 0 to 4, which is bit 2.
    QCOMPARE(sim::answerVelk(m, "$052"), std::optional<QByteArray>("!05500604"));
    // A new address moves the counter module with it.
    m.address = 0x07;
    QCOMPARE(sim::answerVelk(m, "#071"), std::optional<QByteArray>(">FFFFFFFE01"));
}
