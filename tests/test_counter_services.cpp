// Counter and fieldbus services against simulated modules: the slot counter module's mode and
// status commands (round trips, refusals, time-outs, models it does not serve), ReadCounters'
// choice of library operation per channel and its per-channel results, and the fieldbus
// controller's groups read and written with their results.
#include "core/counter_services.h"
#include "core/globals.h"
#include "sim/sim_digital.h"
#include "support/module_fixture.h"

#include <QTest>

#include <array>

namespace {

// Drives the counter and fieldbus service routines against a simulated module held by
// ModuleFixture. Each test then checks three things: the result code written to the last reference
// argument, the exact frames the fixture logged, and the message boxes it recorded. Output
// arguments start at kUntouched, and results at 99, so a test can tell whether a routine wrote
// them at all. Fault settings on the fixture choose the failure path: refusal, silence, a fault on
// one command, or a canned reply. Most calls pass protocol 0; the last test shows that protocol 1
// makes every routine leave its outputs alone and send nothing.
const QString kAddress = QStringLiteral("01");
const QString kCounter = QStringLiteral("PW96");
const QString kFieldbus = QStringLiteral("QR39EF-016");
// Sentinel for output arguments: if a value still equals it after a call, the routine did not
// write that argument.
constexpr int16_t kUntouched = -7;

} // namespace

class TestCounterServices : public QObject {
    Q_OBJECT

private slots:
    // ---- Slot counter commands --------------------------------------------------------------
    void modeRoundTrip_data()
    {
        // Each row pairs the hex texts given to SetCounterFreqMode with the integers
        // GetCounterFreqMode must decode from them. For example, mode text "C3" must come back as
        // 0xC3 = 195 and format "02" as 2.
        QTest::addColumn<QString>("modeText");
        QTest::addColumn<QString>("formatText");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("format");
        QTest::newRow("frequency, format 00") << "0A" << "00" << 0x0A << 0;
        QTest::newRow("up/down counter, format 02") << "41" << "02" << 0x41 << 2;
        QTest::newRow("XOR and filter") << "C3" << "02" << 0xC3 << 2;
    }
    void modeRoundTrip()
    {
        QFETCH(QString, modeText);
        QFETCH(QString, formatText);
        QFETCH(int, mode);
        QFETCH(int, format);
        ModuleFixture f(kCounter);
        int16_t r = 99;
        // The frame fixes the argument order: the 5 becomes channel C5 and the 2 becomes slot S2,
        // followed by letter A, the mode text and the format text. For the first row the frame is
        // "$01S2C5A0A00\r".
        SetCounterFreqMode(0, kCounter, kAddress, 0, 5, 2, modeText, formatText, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), "$01S2C5A" + modeText.toLatin1() + formatText.toLatin1() + "\r");

        int16_t m = kUntouched;
        int16_t fmt = kUntouched;
        // The read uses letter B with no payload, and the simulated module answers with what the
        // set just stored. The round trip therefore depends on the set coming first.
        GetCounterFreqMode(0, kCounter, kAddress, 0, 5, 2, m, fmt, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), QByteArray("$01S2C5B\r"));
        QCOMPARE(m, int16_t(mode));
        QCOMPARE(fmt, int16_t(format));
        // A successful round trip raises no box.
        QVERIFY(f.boxes().isEmpty());
    }

    void statusRoundTrip()
    {
        ModuleFixture f(kCounter);
        int16_t r = 99;
        int16_t state = kUntouched;
        // The loop sets "1" and then "0", so the second pass proves a status can be cleared as
        // well as set.
        for (const char *text : {"1", "0"}) {
            // Slot 1 and channel 3 give "S1C3", then letter 5 and the status text. The read that
            // follows sends the same frame without the trailing digit.
            SetSlotCounterStatus(0, kCounter, kAddress, 0, 3, 1, QString::fromLatin1(text), r);
            QCOMPARE(r, int16_t(0));
            QCOMPARE(f.lastFrame(), "$01S1C35" + QByteArray(text) + "\r");
            GetSlotCounterStatus(0, kCounter, kAddress, 0, 3, 1, state, r);
            QCOMPARE(r, int16_t(0));
            QCOMPARE(f.lastFrame(), QByteArray("$01S1C35\r"));
            // The read-back must equal the text as a number: "1" gives 1 and "0" gives 0.
            QCOMPARE(state, int16_t(QByteArray(text).toInt()));
        }
        QVERIFY(f.boxes().isEmpty());
    }

    void counterCommandFailures_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("title");

        // Faults are kept as int in the rows and cast back to sim::Fault before use.
        const int refuse = int(sim::Fault::Refuse);
        const int silence = int(sim::Fault::Silence);
        const int none = int(sim::Fault::None);
        // A refusal yields -1 and a silent module yields 15. A model the routine does not serve
        // (QL96, PV027) yields 17 without contacting the module.
        QTest::newRow("get mode refused") << "getMode" << "PW96" << refuse << -1 << "Get Counter Frequency Mode failed!";
        QTest::newRow("get mode time-out") << "getMode" << "PW96" << silence << 15
                                           << "Get Counter Frequency Mode failed!";
        QTest::newRow("set mode refused") << "setMode" << "PW96" << refuse << -1 << "Set Counter Frequency Mode failed!";
        QTest::newRow("get status refused") << "getStatus" << "PW96" << refuse << -1 << "Get Counter Status failed!";
        QTest::newRow("set status time-out") << "setStatus" << "PW96" << silence << 15 << "Set Counter Status failed!";
        QTest::newRow("get mode, bus model") << "getMode" << "QL96" << none << 17 << "Get Counter Frequency Mode failed!";
        QTest::newRow("set status, bus model") << "setStatus" << "PV027" << none << 17 << "Set Counter Status failed!";
    }
    void counterCommandFailures()
    {
        QFETCH(QString, routine);
        QFETCH(QString, model);
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(QString, title);
        ModuleFixture f(model);
        // The fault is set before the call, so the routine's only exchange meets it.
        f.setFault(static_cast<sim::Fault>(fault));

        int16_t a = kUntouched;
        int16_t b = kUntouched;
        int16_t r = 99;
        // Every branch addresses channel 0 in slot 2; only the routine and its payload differ.
        if (routine == QLatin1String("getMode"))
            GetCounterFreqMode(0, model, kAddress, 0, 0, 2, a, b, r);
        else if (routine == QLatin1String("setMode"))
            SetCounterFreqMode(0, model, kAddress, 0, 0, 2, QStringLiteral("02"), QStringLiteral("00"), r);
        else if (routine == QLatin1String("getStatus"))
            GetSlotCounterStatus(0, model, kAddress, 0, 0, 2, a, r);
        else
            SetSlotCounterStatus(0, model, kAddress, 0, 0, 2, QStringLiteral("1"), r);

        QCOMPARE(r, int16_t(result));
        // On every failure path both outputs keep the sentinel: a failed read writes nothing.
        QCOMPARE(a, kUntouched);
        QCOMPARE(b, kUntouched);
        // An unserved model is refused before anything goes out, so no frame is logged. A refusal
        // or a time-out leaves exactly the one frame that was sent.
        QCOMPARE(f.frames().size(), result == 17 ? size_t(0) : size_t(1));
        QCOMPARE(f.boxes().size(), 1);
        // The box title is the row's text, a space, then the model, e.g. "Get Counter Status
        // failed! PW96".
        QCOMPARE(f.boxes()[0].title, title + QLatin1Char(' ') + model);
        // The prompt has no space after the colon for a negative result ("Error Code:-1") and one
        // space otherwise ("Error Code: 15").
        QCOMPARE(f.boxes()[0].prompt,
                 result < 0 ? QStringLiteral("Error Code:-1") : QStringLiteral("Error Code: %1").arg(result));
    }

    // ---- ReadCounters ---------------------------------------------------------------------------
    void readCounters()
    {
        ModuleFixture f(kCounter);
        sim::DigitalState &s = sim::digitalState(f.module);
        // The simulated module holds eight channels, and only the first four are read. The -1 in
        // channels 0 and 1 makes the signed and unsigned reads give visibly different values.
        s.counterValues = {-1, -1, 100, 5, 0, 0, 0, 0};
        s.overflows = {1, 0, 1, 0, 0, 0, 0, 0};
        // Only each mode's low digit decides the read here. 0x41 and 0x40 both go signed (P),
        // while 0x42 and 0x03 both go unsigned (R).
        const std::array<int16_t, 4> modes{0x41, 0x42, 0x40, 0x03};
        // Each selector becomes the last digit of its channel's frame, e.g. selector 0 gives
        // "$01S2C1R0".
        const std::array<int16_t, 4> selectors{2, 0, 2, 2};
        std::array<int64_t, 4> values{};
        std::array<int32_t, 4> overflows{};
        std::array<int16_t, 4> results{};
        // The outputs are prefilled with the sentinel so that a channel skipped by the routine
        // would show up in the comparisons below.
        values.fill(kUntouched);
        overflows.fill(kUntouched);
        results.fill(kUntouched);
        ReadCounters(0, kCounter, kAddress, 0, 2, 4, modes, selectors, values, overflows, results);

        // Modes 1 and 0 count with a direction: the signed read; 2 and 3 the unsigned one.
        const QList<QByteArray> wire = {"$01S2C0P2\r", "$01S2C1R0\r", "$01S2C2P2\r", "$01S2C3R2\r"};
        QCOMPARE(QList<QByteArray>(f.frames().begin(), f.frames().end()), wire);
        QCOMPARE(results, (std::array<int16_t, 4>{0, 0, 0, 0}));
        // 4294967295 is 2^32 - 1: the same all-ones count that the signed read reports as -1, read
        // as unsigned.
        QCOMPARE(values, (std::array<int64_t, 4>{-1, 4294967295LL, 100, 5}));
        // Each overflow is copied per channel from the module's overflow flags.
        QCOMPARE(overflows, (std::array<int32_t, 4>{1, 0, 1, 0}));
        QVERIFY(f.boxes().isEmpty());
    }

    // A bus model reads every channel through the unsigned read, with slot 0 in the block.
    void readCountersBusModel()
    {
        ModuleFixture f(QStringLiteral("PV027"));
        sim::digitalState(f.module).counterModule = true;
        // Channel 0 holds -1, and mode 0x41 would choose the signed read on the slot model.
        // Getting 4294967295 back therefore proves the unsigned read was used.
        sim::digitalState(f.module).counterValues[0] = -1;
        const std::array<int16_t, 2> modes{0x41, 0x40};
        const std::array<int16_t, 2> selectors{2, 2};
        std::array<int64_t, 2> values{};
        std::array<int32_t, 2> overflows{};
        std::array<int16_t, 2> results{};
        // The slot argument is 5, but the frames below address S0.
        ReadCounters(0, QStringLiteral("PV027"), kAddress, 0, 5, 2, modes, selectors, values, overflows, results);
        QCOMPARE(QList<QByteArray>(f.frames().begin(), f.frames().end()),
                 (QList<QByteArray>{"$01S0C0R2\r", "$01S0C1R2\r"}));
        QCOMPARE(DwordParams[7], 0);
        QCOMPARE(values[0], int64_t(4294967295LL));
    }

    // A channel whose read fails keeps its value and overflow; its own result says so.
    void readCountersPerChannelResults()
    {
        ModuleFixture f(kCounter);
        sim::DigitalState &s = sim::digitalState(f.module);
        s.counterValues = {11, 22, 33, 44, 0, 0, 0, 0};
        // The silence fault with argument 1 hits channel 0's read (result 15) and spares the later
        // channels.
        f.setFault(sim::Fault::Silence, 1);
        // The override answers channel 2's exact frame (unsigned read, selector 2, slot 0) with
        // "?01", which the routine reports as 12.
        velkOverrides()["$01S0C2R2"] = "?01";
        const std::array<int16_t, 4> modes{2, 2, 2, 2};
        const std::array<int16_t, 4> selectors{2, 2, 2, 2};
        std::array<int64_t, 4> values{};
        std::array<int32_t, 4> overflows{};
        std::array<int16_t, 4> results{};
        values.fill(kUntouched);
        overflows.fill(kUntouched);
        ReadCounters(0, kCounter, kAddress, 0, 0, 4, modes, selectors, values, overflows, results);
        // A failing channel does not stop the loop: channels 1 and 3 still read 22 and 44 with
        // result 0.
        QCOMPARE(results, (std::array<int16_t, 4>{15, 0, 12, 0}));
        QCOMPARE(values, (std::array<int64_t, 4>{kUntouched, 22, kUntouched, 44}));
        QCOMPARE(overflows, (std::array<int32_t, 4>{kUntouched, 0, kUntouched, 0}));
    }

    // ---- Fieldbus controller --------------------------------------------------------------------
    void fieldbusGroupsReadAndWritten()
    {
        ModuleFixture f(kFieldbus);
        sim::DigitalState &s = sim::digitalState(f.module);
        s.diGroups = {0x0001, 0x8000, 0x1234, 0, 0, 0, 0, 0xFFFF};
        // 0x85 is binary 1000 0101, so groups 0, 2 and 7 are online, matching the array expected
        // further down.
        s.online = 0x85;

        int16_t r = 99;
        // A group write is an '@' frame: K, the group digit, then the value as four hex digits,
        // e.g. "@01K2A5A5\r".
        WriteFieldbusDOGroup(0, kFieldbus, kAddress, 0, 0, 2, 0xA5A5, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), QByteArray("@01K2A5A5\r"));
        // Group 7's value is not checked here; it shows up later in doGroups[7].
        WriteFieldbusDOGroup(0, kFieldbus, kAddress, 0, 0, 7, 0x0001, r);

        std::array<int32_t, 8> doGroups{};
        std::array<int32_t, 8> diGroups{};
        r = 99;
        // A single "@01K" frame returns both sets of groups. The DO groups show the two writes
        // above, so the module kept them.
        ReadFieldbusIO(0, kFieldbus, kAddress, 0, 0, 16, doGroups, diGroups, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), QByteArray("@01K\r"));
        QCOMPARE(doGroups, (std::array<int32_t, 8>{0, 0, 0xA5A5, 0, 0, 0, 0, 0x0001}));
        QCOMPARE(diGroups, (std::array<int32_t, 8>{0x0001, 0x8000, 0x1234, 0, 0, 0, 0, 0xFFFF}));

        std::array<int16_t, 8> online{};
        r = 99;
        ReadFieldbusOnline(0, kFieldbus, kAddress, 0, 0, 0, 8, online, r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), QByteArray("$01KO0\r"));
        QCOMPARE(online, (std::array<int16_t, 8>{1, 0, 1, 0, 0, 0, 0, 1}));

        int16_t counts[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
        r = 99;
        // Only the first and last of the four counts are checked: 16 and 8.
        GetFieldbusChannelCount(0, kFieldbus, kAddress, 0, 0, counts[0], counts[1], counts[2], counts[3], r);
        QCOMPARE(r, int16_t(0));
        QCOMPARE(f.lastFrame(), QByteArray("$01KC\r"));
        QCOMPARE(counts[0], int16_t(16));
        QCOMPARE(counts[3], int16_t(8));
        QVERIFY(f.boxes().isEmpty());
    }

    // The results tell fresh values from stale ones; only the online read stays quiet.
    void fieldbusFailures_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("result");
        // A refusal gives 12 here, unlike the -1 of the counter commands. The online read reports
        // its failure only through its result.
        QTest::addColumn<QString>("title");   // empty: no box
        const int silence = int(sim::Fault::Silence);
        const int refuse = int(sim::Fault::Refuse);
        QTest::newRow("I/O read time-out") << "io" << silence << 15 << "Get Module I/O ReadBack failed!";
        QTest::newRow("I/O read refused") << "io" << refuse << 12 << "Get Module I/O ReadBack failed!";
        QTest::newRow("online time-out") << "online" << silence << 15 << "";
        QTest::newRow("channel count time-out") << "counts" << silence << 15 << "Get Module Channel Count failed!";
        QTest::newRow("group write time-out") << "write" << silence << 15 << "Set Module DO Group failed!";
        QTest::newRow("group write refused") << "write" << refuse << 12 << "Set Module DO Group failed!";
    }
    void fieldbusFailures()
    {
        QFETCH(QString, routine);
        QFETCH(int, fault);
        QFETCH(int, result);
        QFETCH(QString, title);
        ModuleFixture f(kFieldbus);
        f.setFault(static_cast<sim::Fault>(fault));

        // The arrays are filled with the sentinel so that a partial write would show. Only the
        // first and last elements are compared.
        std::array<int32_t, 8> doGroups;
        std::array<int32_t, 8> diGroups;
        std::array<int16_t, 8> online;
        doGroups.fill(kUntouched);
        diGroups.fill(kUntouched);
        online.fill(kUntouched);
        int16_t count = kUntouched;
        int16_t r = 99;
        if (routine == QLatin1String("io"))
            ReadFieldbusIO(0, kFieldbus, kAddress, 0, 0, 16, doGroups, diGroups, r);
        else if (routine == QLatin1String("online"))
            ReadFieldbusOnline(0, kFieldbus, kAddress, 0, 0, 0, 8, online, r);
        else if (routine == QLatin1String("counts"))
            GetFieldbusChannelCount(0, kFieldbus, kAddress, 0, 0, count, count, count, count, r);
        else
            WriteFieldbusDOGroup(0, kFieldbus, kAddress, 0, 0, 1, 0xFF, r);

        QCOMPARE(r, int16_t(result));
        QCOMPARE(doGroups[0], int32_t(kUntouched));
        QCOMPARE(diGroups[7], int32_t(kUntouched));
        QCOMPARE(online[0], kUntouched);
        QCOMPARE(count, kUntouched);
        if (title.isEmpty()) {
            QVERIFY(f.boxes().isEmpty());
            return;
        }
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, title + QLatin1Char(' ') + kFieldbus);
        // Every result in these rows is positive, so the prompt always has the space form.
        QCOMPARE(f.boxes()[0].prompt, QStringLiteral("Error Code: %1").arg(result));
    }

    // The port goes to the library as one byte: a number that does not fit is refused, not cut.
    void fieldbusPortThatDoesNotFit()
    {
        ModuleFixture f(kFieldbus);
        const int16_t port = ComPort;
        // Adding 256 keeps the low byte of the port number the same, so the refusal shows the
        // routines check the range instead of sending with only the low byte.
        ComPort = static_cast<int16_t>(port + 256);
        std::array<int32_t, 8> groups{};
        std::array<int16_t, 8> online{};
        int16_t r = 99;
        ReadFieldbusIO(0, kFieldbus, kAddress, 0, 0, 16, groups, groups, r);
        QCOMPARE(r, int16_t(2));
        r = 99;
        ReadFieldbusOnline(0, kFieldbus, kAddress, 0, 0, 0, 8, online, r);
        QCOMPARE(r, int16_t(2));
        r = 99;
        WriteFieldbusDOGroup(0, kFieldbus, kAddress, 0, 0, 1, 1, r);
        QCOMPARE(r, int16_t(2));
        QVERIFY(f.frames().empty());
        // Three calls raise two boxes, because the online read stays quiet as in the failure rows.
        QCOMPARE(f.boxes().size(), 2);
        // The global port is put back so that later tests use the original value.
        ComPort = port;
    }

    // A group outside 0..7 is the library's channel error; nothing is sent.
    void fieldbusGroupOutOfRange()
    {
        ModuleFixture f(kFieldbus);
        int16_t r = 99;
        // Group 8 is one past the last group, 7, and yields 18.
        WriteFieldbusDOGroup(0, kFieldbus, kAddress, 0, 0, 8, 1, r);
        QCOMPARE(r, int16_t(18));
        QVERIFY(f.frames().empty());
    }

    // Arrays shorter than eight groups are filled only as far as they reach.
    void fieldbusShortArrays()
    {
        ModuleFixture f(kFieldbus);
        sim::digitalState(f.module).diGroups = {1, 2, 3, 4, 5, 6, 7, 8};
        std::array<int32_t, 2> doGroups{};
        std::array<int32_t, 3> diGroups{};
        std::array<int16_t, 1> online{};
        int16_t r = 99;
        ReadFieldbusIO(0, kFieldbus, kAddress, 0, 0, 16, doGroups, diGroups, r);
        QCOMPARE(r, int16_t(0));
        // Only the first three DI groups fit in the array, and they are 1, 2 and 3.
        QCOMPARE(diGroups, (std::array<int32_t, 3>{1, 2, 3}));
        // An online array of one element still gives result 0.
        ReadFieldbusOnline(0, kFieldbus, kAddress, 0, 0, 0, 8, online, r);
        QCOMPARE(r, int16_t(0));
    }

    // Every routine of the group does nothing for protocol 1.
    void modbusProtocolDoesNothing()
    {
        ModuleFixture f(kCounter, true, true);
        int16_t r = 99;
        int16_t a = kUntouched;
        int16_t b = kUntouched;
        std::array<int16_t, 1> modes{0};
        std::array<int64_t, 1> values{kUntouched};
        std::array<int32_t, 1> overflows{kUntouched};
        std::array<int16_t, 1> results{kUntouched};
        std::array<int32_t, 8> groups{};
        std::array<int16_t, 8> online{};
        GetCounterFreqMode(1, kCounter, kAddress, 0, 0, 0, a, b, r);
        SetCounterFreqMode(1, kCounter, kAddress, 0, 0, 0, QStringLiteral("00"), QStringLiteral("00"), r);
        GetSlotCounterStatus(1, kCounter, kAddress, 0, 0, 0, a, r);
        SetSlotCounterStatus(1, kCounter, kAddress, 0, 0, 0, QStringLiteral("1"), r);
        // The same modes array serves as both modes and selectors; with protocol 1 neither is
        // used.
        ReadCounters(1, kCounter, kAddress, 0, 0, 1, modes, modes, values, overflows, results);
        GetFieldbusChannelCount(1, kFieldbus, kAddress, 0, 0, a, a, a, a, r);
        ReadFieldbusIO(1, kFieldbus, kAddress, 0, 0, 16, groups, groups, r);
        ReadFieldbusOnline(1, kFieldbus, kAddress, 0, 0, 0, 8, online, r);
        WriteFieldbusDOGroup(1, kFieldbus, kAddress, 0, 0, 0, 1, r);
        // After nine calls r still holds 99, so none of them wrote a result.
        QCOMPARE(r, int16_t(99));
        QCOMPARE(a, kUntouched);
        QCOMPARE(values[0], int64_t(kUntouched));
        QCOMPARE(results[0], kUntouched);
        QVERIFY(f.frames().empty());
        QVERIFY(f.boxes().isEmpty());
    }
};

// The GUI-less main is enough, since this file creates no widgets.
QTEST_GUILESS_MAIN(TestCounterServices)
#include "test_counter_services.moc"
