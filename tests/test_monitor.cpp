// The multi-module monitor: family classification, rows and log pieces per family against their
// literal texts, the polling loop over simulated modules (passes, ticking, Stop/Continue/Reset,
// controller-mode slot selection) and the log file with a fixed clock.
#include "core/globals.h"
#include "core/startup.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "platform/pord.h"
#include "support/fakes.h"
#include "sim/sim_config.h"
#include "sim/sim_counter_module.h"
#include "support/sim_bench.h"
#include "tools/monitor_rows.h"
#include "tools/monitor_table.h"
#include "tools/monitor_window.h"
#include "sim/sim_analog.h"
#include "sim/sim_units.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Twenty-two spaces that start every data row under a module's header row; expected rows are built
// as P plus the row's text.
const QString P(22, QLatin1Char(' '));

// A monitor entry for a found module at address 1 and 115200 baud, so its header reads "A:0x01
// 115200" as in headers_data; suffix is passed on for models whose channels depend on it.
MonitorEntry entry(const QString &name, const QString &suffix = {})
{
    ModuleRecord r;
    r.Model = name;
    r.Suffix = suffix;
    r.Address = 1;
    r.Baud = 115200;
    return MonitorEntryFromRecord(r);
}

// A bench of simulated modules as found-module records on COM `bench.port`.
struct MonitorBench {
    // Points the port and timeout globals at the bench, so a window built afterwards opens the
    // bench's line; env and bench are members, so both exist before this body reads bench.port.
    MonitorBench()
    {
        ComPort = bench.port;
        TimeoutMs = 200;
    }
    // Appends a found-module record at index ModuleCount and advances the count, which is where
    // the window reads them when built. Only simulated models are put on the bench; with simulated
    // false the record exists but nothing on the bus answers for it, which is how the controller
    // units below are added. The model is padded with spaces to 10 characters.
    void add(int address, const QString &model, int32_t baud = 9600, bool simulated = true, int16_t slot = 0)
    {
        if (simulated)
            bench.add(address, model, baud);
        ModuleRecord &r = FoundModules[static_cast<size_t>(ModuleCount)];
        r.Model = model.leftJustified(10, QLatin1Char(' '));
        r.Address = static_cast<int16_t>(address);
        r.Baud = baud;
        r.Slot = slot;
        ++ModuleCount;
    }
    // The running window's display rows in list order; row 0 is the first module's header.
    QStringList rows(frmLogicMonitor &w) const
    {
        QStringList out;
        auto *list = w.findChild<QListWidget *>(QStringLiteral("runningList"));
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // The log file's lines from the environment's folder, split on CRLF with empty pieces dropped,
    // so a final CRLF adds no line; empty when the file can't be opened.
    QStringList logLines(const QString &name) const
    {
        QFile f(env.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    TestEnvironment env;
    SimBench bench;
};

// Checks the module at that row of the module list; in the runs below the checked module is the
// one the logging pass writes.
void tick(frmLogicMonitor &w, int row)
{
    w.findChild<QListWidget *>(QStringLiteral("lstModule"))->item(row)->setCheckState(Qt::Checked);
}

} // namespace

class TestMonitor : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test function: fixed range texts for the type codes used below, and slew
    // tables filled with "volt-slew" and "amp-slew" so a row shows which table it took; index 3 of
    // the volt table is the one QL84's slew code picks.
    void init()
    {
        TypeCodeTexts.fill(QString());
        TypeCodeTexts[0x30] = QStringLiteral("0 ~ 20 mA");
        TypeCodeTexts[0x33] = QStringLiteral("0 ~ 10 V");
        TypeCodeTexts[0x08] = QStringLiteral("+/- 10 V");
        SlewRateVoltTexts.fill(QStringLiteral("volt-slew"));
        SlewRateCurrentTexts.fill(QStringLiteral("amp-slew"));
        SlewRateVoltTexts[3] = QStringLiteral("1.0 V/s");
    }

    // reads spells the load reads as letters in the order the test appends them, so "co4" for QL90
    // means a configuration read, output ranges and the output-range offset; channels sums a
    // family's AI, AO and counter channels, so one column fits every family.
    void classification_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("channels");   // AI, AO or counter channels by family
        QTest::addColumn<QString>("reads");  // load reads, in letters
        QTest::newRow("QL34 digital") << "QL34" << "" << "DIO" << 0 << "d";
        QTest::newRow("DX01 digital") << "DX01" << "" << "DIO" << 0 << "d";
        QTest::newRow("NQL03 digital") << "NQL03" << "" << "DIO" << 0 << "d";
        QTest::newRow("FX87 digital") << "FX87" << "" << "DIO" << 0 << "d";
        QTest::newRow("QL23 with p: one channel") << "QL23" << "Ap" << "AI" << 1 << "c";
        QTest::newRow("QL23 without P: two, selected channel") << "QL23" << "A" << "AI" << 2 << "sc";
        QTest::newRow("PW73H per-channel ranges") << "PW73H" << "" << "AI" << 8 << "cmr";
        QTest::newRow("PW61 status") << "PW61" << "" << "AI" << 4 << "cm";
        QTest::newRow("QL62 three channels") << "QL62" << "" << "AI" << 3 << "c";
        QTest::newRow("QR39EF-016 fieldbus") << "QR39EF-016" << "" << "LK" << 0 << "";
        QTest::newRow("PZ91 controller") << "PZ91" << "" << "MCU" << 0 << "";
        QTest::newRow("QL96 counter") << "QL96" << "" << "CF" << 2 << "ck";
        QTest::newRow("PW96 counter") << "PW96" << "" << "CF" << 8 << "f";
        QTest::newRow("PW01 universal") << "PW01" << "" << "UIO" << 0 << "u";
        QTest::newRow("QL90 ranges + 48") << "QL90" << "" << "AO" << 2 << "co4";
        QTest::newRow("PW90 ranges, no config") << "PW90" << "" << "AO" << 2 << "o";
        QTest::newRow("PW02 four") << "PW02" << "" << "AO" << 4 << "o";
        QTest::newRow("QL84 single") << "QL84" << "" << "AO" << 1 << "c";
        // The unknown QL17 and the lower-case ql34 get no family, no channels and no reads.
        QTest::newRow("unknown: header only") << "QL17" << "" << "" << 0 << "";
        QTest::newRow("case matters") << "ql34" << "" << "" << 0 << "";
    }
    void classification()
    {
        QFETCH(QString, name);
        QFETCH(QString, suffix);
        QFETCH(QString, family);
        QFETCH(int, channels);
        QFETCH(QString, reads);
        const MonitorClass c = ClassifyMonitorModule(name, suffix);
        QCOMPARE(c.family, family);
        QCOMPARE(int(c.aiChannels + c.aoChannels + c.counterChannels), channels);
        QString got;
        if (c.selectedChannel) got += 's';
        if (c.configRead) got += 'c';
        if (c.digitalCounts) got += 'd';
        if (c.moduleStatus) got += 'm';
        if (c.inputRanges) got += 'r';
        if (c.counterModes) got += 'f';
        if (c.twoCounterConfig) got += 'k';
        if (c.uioConfig) got += 'u';
        if (c.outputRanges) got += 'o';
        if (c.outputRangeOffset) got += '4';
        QCOMPARE(got, reads);
    }

    // The three cases fit bits 2 to 5 of the byte: 0xFF gives 15; 0xCC shifted right by 2 is 0x33,
    // whose low four bits are 3; 0xC3 shifted is 0x30, giving 0.
    void slewCodeIgnoresChecksumAndFilterBits()
    {
        QCOMPARE(int(SlewCodeOf(0xFF)), 15);
        QCOMPARE(int(SlewCodeOf(0xCC)), 3);
        QCOMPARE(int(SlewCodeOf(0xC3)), 0);
    }

    // PY28, DX and NQL models head their rows with the name, "A:" and the address; PW and FX slot
    // modules start with a space and show "S:" and the slot in hex, so slot 10 reads 0x0A. The log
    // form drops the colons and keeps a trailing space.
    void headers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("log");
        QTest::newRow("controller unit") << "PY28" << 0 << "PY28   A:0x01  115200             " << "PY28 A 0x01  115200 ";
        QTest::newRow("DX takes the A form") << "DX01" << 0 << "DX01   A:0x01  115200             " << "DX01 A 0x01  115200 ";
        QTest::newRow("NQL takes the A form") << "NQL03" << 0 << "NQL03   A:0x01  115200             " << "NQL03 A 0x01  115200 ";
        QTest::newRow("PW slot form") << "PW96" << 3 << " PW96  S:0x03  115200             " << "PW96 S 0x03  115200 ";
        QTest::newRow("FX slot form") << "FX08" << 10 << " FX08  S:0x0A  115200             " << "FX08 S 0x0A  115200 ";
    }
    void headers()
    {
        QFETCH(QString, name);
        QFETCH(int, slot);
        QFETCH(QString, row);
        QFETCH(QString, log);
        MonitorEntry e = entry(name);
        e.slot = static_cast<int16_t>(slot);
        QCOMPARE(MonitorHeaderRow(e), row);
        QCOMPARE(MonitorHeaderLog(e), log);
    }

    void counterRows()
    {
        // 2-counter module counting: -1 is shown unsigned; an overflow warns in the status bar.
        MonitorEntry ql = entry(QStringLiteral("QL96"));
        ql.outputType = 0x50;
        CfReading r;
        r.channels = 2;
        r.values = {-1, 12};
        r.overflows = {0, 3};
        // With type code 0x50 both channels count: -1 is shown as 4294967295, the overflows print
        // as given, the log puts two spaces before each value, and only CH:1, with overflow 3,
        // adds a status entry.
        MonitorRows out = CfRows(ql, CounterModes(ql, false), r, false);
        QCOMPARE(out.rows, QStringList({P + "CH:0 overflow 0 value 4294967295   Counter Mode",
                                        P + "CH:1 overflow 3 value 0000000012   Counter Mode"}));
        QCOMPARE(out.log, QStringLiteral("CF CH:0 0  4294967295 CH:1 3  0000000012"));
        QCOMPARE(out.status.size(), size_t(1));
        QCOMPARE(out.status[0].name, QStringLiteral("QL96 CH: 1 Overflow"));
        // Frequency mode, logging pass.
        ql.outputType = 0x51;
        // In this logging pass with type code 0x51 the log shows 0 for each overflow although r
        // holds 3 for CH:1, since frequency mode reads no overflow.
        out = CfRows(ql, CounterModes(ql, true), r, true);
        QCOMPARE(out.rows.at(1), P + "CH:1 frequency 0000000012");
        QCOMPARE(out.log, QStringLiteral("CF CH:0 0 4294967295 CH:1 0 0000000012"));
        // Another type code: no mode text, not counting (no overflow read), never another module's.
        ql.outputType = 0x40;
        const CfModes none = CounterModes(ql, false);
        QCOMPARE(none.texts[0], QString());
        QVERIFY(!none.counting[0] && !none.counting[1]);
        // The slot module: frequency channel, negative count, failed channel.
        MonitorEntry pw = entry(QStringLiteral("PW96"));
        // Modes per channel, as the rows below show: 2 is Frequency, 0 Dir/Pulse Counter, 1
        // Up/Down Counter.
        pw.counterModes = {2, 0, 1, 3, 0, 0, 0, 0};
        CfReading s;
        s.channels = 3;
        s.values = {123, -5, 0};
        s.overflows = {0, 2, 0};
        s.results = {0, 0, 15};
        // The slot module pads overflows to five digits and puts the sign before the zero padding;
        // channel 2, whose result is 15, shows "Error !!!" and gives the only status entry, so
        // CH:1's overflow of 2 raises no warning here.
        out = CfRows(pw, CounterModes(pw, false), s, false);
        QCOMPARE(out.rows, QStringList({P + "CH:0 overflow 00000 value 0000000123   Frequency",
                                        P + "CH:1 overflow 00002 value -0000000005   Dir/Pulse Counter",
                                        P + "CH:2  Error !!!   Up/Down Counter"}));
        QCOMPARE(out.log, QStringLiteral("CF CH:0 00000  0000000123 CH:1 00002  -0000000005 CH:2 Error"));
        QCOMPARE(out.status, std::vector<MonitorStatus>({{MonitorStatus::Error, "PW96", 15,
                                                          "   Get Counter/Frequency Data", 0}}));
        // In the logging pass the frequency channel shows its frequency alone, the counting
        // channel says counter instead of value, and the failed channel's row is unchanged.
        out = CfRows(pw, CounterModes(pw, true), s, true);
        QCOMPARE(out.rows.at(0), P + "CH:0 frequency 0000000123");
        QCOMPARE(out.rows.at(1), P + "CH:1 overflow 00002 counter -0000000005");
        QCOMPARE(out.rows.at(2), P + "CH:2  Error !!!   Up/Down Counter");
    }

    // A 2-counter module in the loop: each channel's value, and in counter mode its overflow flag
    // as well (a second read of the channel); in frequency mode no overflow is read.
    void counterOverflowRead_data()
    {
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<QStringList>("reads");
        QTest::addColumn<QString>("row1");
        // In counter mode each channel is read twice, for its value and for its overflow flag; in
        // frequency mode once.
        QTest::newRow("counter mode") << 0x50 << QStringList{"#010", "#010", "#011", "#011"}
                                      << QString(P + "CH:1 overflow 1 value 0000000012   Counter Mode");
        QTest::newRow("frequency mode") << 0x51 << QStringList{"#010", "#011"}
                                        << QString(P + "CH:1 overflow 0 value 0000000012   Frequency Mode");
    }
    void counterOverflowRead()
    {
        QFETCH(int, typeCode);
        QFETCH(QStringList, reads);
        QFETCH(QString, row1);
        MonitorBench b;
        b.add(0x01, QStringLiteral("QL96"));
        sim::Module &module = *b.bench.bus.modules().front();
        // The type code is set both in the module's configuration and in the counter's own state.
        sim::configState(module).typeCode = static_cast<uint8_t>(typeCode);
        sim::CounterModule &counter = sim::counterModule(module);
        counter.state().typeCode = static_cast<uint8_t>(typeCode);
        // Channel 1 counts 12 with its flag set; the expected row shows overflow 1 in counter mode
        // and 0 in frequency mode.
        counter.setCount(1, 12, true);
        frmLogicMonitor w;
        // Cleared after the window is built, so the frames sent while it loads are not counted.
        b.bench.bus.sent().clear();
        QStringList rows;
        // One pass only: the rows are taken, then Stop ends the run.
        b.env.pump.onPass = [&](int) {
            rows = b.rows(w);
            w.Command2_Click();
        };
        w.Form_Activate();
        QStringList sent;
        for (const QByteArray &f : b.bench.bus.sent())
            if (f.startsWith("#01"))
                sent << QString::fromLatin1(f.trimmed());
        QCOMPARE(sent, reads);
        // Row 2 is CH:1, after the header at row 0 and CH:0 at row 1.
        QCOMPARE(rows.value(2), row1);
    }

    void analogInputRows()
    {
        // QL23 with channel 1 selected: channel 0 blank, channel 1 read.
        MonitorEntry ql23 = entry(QStringLiteral("QL23"), QStringLiteral("A"));
        // channelStatus 1 selects channel 1 alone, mask 2; channelStatus 2 below gives mask 3,
        // both channels.
        ql23.channelStatus = 1;
        ql23.configType = 0x08;
        QCOMPARE(int(AiChannelMask(ql23)), 2);
        AiReading r;
        r.values[1] = QStringLiteral("+01.2345");
        MonitorRows out = AiRows(ql23, r, false);
        // The unselected channel keeps blanks in place of its value but still shows the range
        // text; the log lists CH0 with blanks.
        QCOMPARE(out.rows, QStringList({P + "CH:0        " + "   +/- 10 V", P + "CH:1  +01.2345   +/- 10 V"}));
        QCOMPARE(out.log, QStringLiteral(" CH0       CH1 +01.2345"));
        ql23.channelStatus = 2;
        QCOMPARE(int(AiChannelMask(ql23)), 3);
        // A range warning in a logging pass drops the range text; other failures show Error.
        r.results[0] = 20;
        r.values[0] = QStringLiteral("+99.9999");
        r.results[1] = 15;
        out = AiRows(ql23, r, true);
        QCOMPARE(out.rows, QStringList({P + "CH:0  +99.9999", P + "CH:1  Error !!!   +/- 10 V"}));
        QCOMPARE(out.log, QStringLiteral(" CH0 +99.9999 CH1 Error"));
        QCOMPARE(out.status, std::vector<MonitorStatus>({{MonitorStatus::Range, "QL23", 20, {}, 0},
                                                          {MonitorStatus::Error, "QL23", 15, "   Get Analog In Data", 0}}));
        // A failed all-channel read: every row Error, one message per channel.
        MonitorEntry ql73 = entry(QStringLiteral("QL73"));
        AiReading all;
        // A failure on the first entry of an all-channel read turns all eight rows to Error and
        // gives one status entry per channel.
        all.results[0] = 15;
        out = AiRows(ql73, all, false);
        QCOMPARE(out.rows.size(), 8);
        for (const QString &row : out.rows)
            QVERIFY2(row.endsWith(QStringLiteral("  Error !!!   ")), qPrintable(row));
        QCOMPARE(out.status.size(), size_t(8));
        QVERIFY(out.log.startsWith(QStringLiteral("AI CH0 Error CH1 Error")));
        // Per-channel ranges, a disabled channel (empty text).
        MonitorEntry ql72 = entry(QStringLiteral("QL72"));
        // -1 turns on per-channel ranges, taken from channelRanges through init's table: 0x30
        // reads "0 ~ 20 mA", 0x33 "0 ~ 10 V".
        ql72.perChannelRanges = -1;
        ql72.channelRanges = {0x30, 0x33, 0, 0, 0, 0, 0, 0};
        AiReading ok;
        ok.widths[0] = 6;
        ok.values[0] = QStringLiteral("04.000");
        // A disabled channel's value is blanks; its row keeps them and the range text.
        ok.values[1] = QStringLiteral("       ");
        out = AiRows(ql72, ok, true);
        QCOMPARE(out.rows.at(0), P + "CH:0  04.000   0 ~ 20 mA");
        QCOMPARE(out.rows.at(1), P + "CH:1        " + "   0 ~ 10 V");
        QVERIFY(out.log.startsWith(QStringLiteral("AI CH0 04.000 CH1       ")));
    }

    void digitalRows_data()
    {
        QTest::addColumn<int>("di");
        QTest::addColumn<int>("dox");
        QTest::addColumn<int>("inResult");
        QTest::addColumn<int>("outResult");
        QTest::addColumn<bool>("logging");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("log");
        QTest::addColumn<int>("code");   // status code, -1 none
        // di and dox are channel counts, 0 meaning the module has none of that kind; the values
        // read are 0xA5 and 0x3C, shown as eight hex digits.
        const QString err = QStringLiteral("Error !!!");
        QTest::newRow("both read") << 8 << 8 << 0 << 0 << false
                                   << QStringList{P + "DI:0x000000A5", P + "DO:0x0000003C"} << " DI 0x000000A5 DO 0x0000003C" << -1;
        // A failed read on an input-only module puts one space before Error in a display pass and
        // two in a logging pass; every other failed row has two.
        QTest::newRow("inputs only failed, display") << 8 << 0 << 15 << 0 << false << QStringList{P + "DI: " + err}
                                                     << " DI Error" << 15;
        QTest::newRow("inputs only failed, logging") << 8 << 0 << 15 << 0 << true << QStringList{P + "DI:  " + err}
                                                     << " DI Error" << 15;
        QTest::newRow("outputs only failed") << 0 << 8 << 0 << 7 << false << QStringList{P + "DO:  " + err} << " DO Error" << 7;
        // With both kinds present, a failure of either read turns both rows to Error; the status
        // code is the failing read's.
        QTest::newRow("both, output read failed: its code") << 8 << 8 << 0 << 7 << false
                                                            << QStringList{P + "DI:  " + err, P + "DO:  " + err}
                                                            << " DI Error DO Error" << 7;
        QTest::newRow("both, input read failed") << 8 << 8 << 15 << 0 << true
                                                 << QStringList{P + "DI:  " + err, P + "DO:  " + err}
                                                 << " DI Error DO Error" << 15;
    }
    void digitalRows()
    {
        QFETCH(int, di);
        QFETCH(int, dox);
        QFETCH(int, inResult);
        QFETCH(int, outResult);
        QFETCH(bool, logging);
        QFETCH(QStringList, rows);
        QFETCH(QString, log);
        QFETCH(int, code);
        MonitorEntry e = entry(QStringLiteral("QL34"));
        e.diChannels = static_cast<int16_t>(di);
        e.doChannels = static_cast<int16_t>(dox);
        DioReading r{static_cast<int16_t>(inResult), 0xA5, static_cast<int16_t>(outResult), 0x3C};
        const MonitorRows out = DioRows(e, r, logging);
        QCOMPARE(out.rows, rows);
        QCOMPARE(out.log, log);
        QCOMPARE(out.status.size(), size_t(code < 0 ? 0 : 1));
        if (code >= 0) {
            QCOMPARE(int(out.status[0].code), code);
            // The operation names the output read-back only for a module with outputs and no
            // inputs; otherwise it names the input read, even when the output read failed.
            QCOMPARE(out.status[0].operation,
                     dox && !di ? QStringLiteral("   Get  DOReadBack Data") : QStringLiteral("   Get  DigitalIn Data"));
        }
    }

    void analogOutputRows()
    {
        // Single range: present value always, slew text by the range's unit.
        MonitorEntry ql84 = entry(QStringLiteral("QL84"));
        ql84.outputType = 0x33;
        ql84.slewCode = 3;
        std::array<AoChannelReading, 8> r{};
        // Each channel gives two rows: the last value with the range text, and the present value
        // with the slew text from the table of the range's unit, here 0x33, a voltage range, so
        // SlewRateVoltTexts[3]. The failed present value, result 15, shows Error without "!!!".
        r[0] = {QStringLiteral("05.000"), 0, true, QString(), 15};
        MonitorRows out = AoRows(ql84, r);
        QCOMPARE(out.rows, QStringList({P + "AO: CH:0 05.000  0 ~ 10 V (Last Value ReadBack)",
                                        P + "AO: CH:0 Error  1.0 V/s (Current Value ReadBack)"}));
        QCOMPARE(out.log, QStringLiteral("AO  CH0 05.000 Last Value ReadBack CH0 Error Current Value ReadBack"));
        QCOMPARE(out.status.size(), size_t(1));
        QCOMPARE(out.status[0].operation, QStringLiteral("   Get  AO Current ReadBack Data"));
        // Per-channel: failed last value; current-loop range takes the current slew texts.
        MonitorEntry pw90 = entry(QStringLiteral("PW90"));
        pw90.aoChannels = 1;
        pw90.perChannelRanges = -1;
        // A current-loop range, so the present-value row takes the current table, filled with
        // "amp-slew"; the failed last value shows "Error !!!" and its status names the last-output
        // read.
        pw90.channelRanges[0] = 0x30;
        r[0] = {QString(), 7, true, QStringLiteral("12.000"), 0};
        out = AoRows(pw90, r);
        QCOMPARE(out.rows, QStringList({P + "AO: CH:0 Error !!!  0 ~ 20 mA (Last Value ReadBack)",
                                        P + "AO: CH:0 12.000  amp-slew (Current Value ReadBack)"}));
        QCOMPARE(out.log, QStringLiteral("AO CH0 Error Last Value ReadBack CH0 12.000 Current Value ReadBack"));
        QCOMPARE(out.status[0].operation, QStringLiteral("   Get  AO Last Output Data"));
        // Which modules read the present value in which pass.
        QVERIFY(AoReadsPresentValue(pw90, false));
        QVERIFY(!AoReadsPresentValue(pw90, true));
        MonitorEntry pw02 = entry(QStringLiteral("PW02"));
        pw02.perChannelRanges = -1;
        QVERIFY(!AoReadsPresentValue(pw02, false));
        MonitorEntry ql90 = entry(QStringLiteral("QL90"));
        ql90.perChannelRanges = -1;
        QVERIFY(AoReadsPresentValue(ql90, true));
        QVERIFY(AoReadsPresentValue(ql84, true));
    }

    void fieldbusAndUniversalRows()
    {
        LkReading lk;
        lk.outputs[0] = 0x1234;
        // 0xABCDE is shown as its low four hex digits, BCDE; the online flag gives On_Line or
        // Off_Line on the input rows, On or Off in the log.
        lk.inputs[7] = 0xABCDE;
        lk.online[7] = 1;
        MonitorRows out = LkRows(lk);
        // Sixteen rows: eight output words, then eight input words.
        QCOMPARE(out.rows.size(), 16);
        QCOMPARE(out.rows.at(0), P + "DO:0  1234");
        QCOMPARE(out.rows.at(15), P + "DI:7  BCDE    On_Line");
        QCOMPARE(out.rows.at(8), P + "DI:0  0000    Off_Line");
        QVERIFY(out.log.startsWith(QStringLiteral(" DO:0 1234 DO:1 0000")));
        QVERIFY(out.log.endsWith(QStringLiteral(" DI:6 0000 Off DI:7 BCDE On")));
        lk.ioResult = 15;   // group words of a failed read are never shown
        out = LkRows(lk);
        // A failed fieldbus read turns every row to Error but adds no status entry.
        QCOMPARE(out.rows.at(0), P + "DO:0  Error !!!");
        QCOMPARE(out.rows.at(8), P + "DI:0  Error !!!");
        QVERIFY(out.status.empty());
        MonitorEntry uio = entry(QStringLiteral("PW01"));
        uio.uioDirections = 0x00FF;
        // The reading is result, input word, output word; each word shows as four hex digits, and
        // a failed read (15 below) turns all three rows, directions included, to Error.
        out = UioRows(uio, {0, 0x12, 0x3400});
        QCOMPARE(out.rows, QStringList({P + "UIOConfig:0x00FF", P + "DI:0x0012", P + "DO:0x3400"}));
        QCOMPARE(out.log, QStringLiteral(" UIOConfig 0x00FF DI 0x0012 DO 0x3400"));
        out = UioRows(uio, {15, 0, 0});
        QCOMPARE(out.rows, QStringList({P + "UIOConfig:  Error !!!", P + "DI:  Error !!!", P + "DO:  Error !!!"}));
        QCOMPARE(out.log, QStringLiteral(" UIOConfig Error DI Error DO Error"));
    }

    // The port's device gone in a pass: a module read before the failure gets the rows of a read
    // that failed, as many as its step writes, every reading in error (a channel the step does
    // not read keeps its blanks).
    void failedRowsOfEveryFamily_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("logging");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("inError");
        // rows is how many rows the step writes and inError how many show Error: QL23 writes two
        // but its unselected channel 1 keeps blanks, and the controller unit PY20 writes none.
        QTest::newRow("QL73, all channels at once") << QStringLiteral("QL73") << false << 8 << 8;
        QTest::newRow("QL23, channel 1 not selected") << QStringLiteral("QL23") << false << 2 << 1;
        QTest::newRow("QL84, last and present value") << QStringLiteral("QL84") << false << 2 << 2;
        QTest::newRow("QL02, logging") << QStringLiteral("QL02") << true << 8 << 8;
        QTest::newRow("QL96") << QStringLiteral("QL96") << false << 2 << 2;
        QTest::newRow("PW96, logging") << QStringLiteral("PW96") << true << 8 << 8;
        QTest::newRow("QL81, inputs and outputs") << QStringLiteral("QL81") << false << 2 << 2;
        QTest::newRow("PW01") << QStringLiteral("PW01") << false << 3 << 3;
        QTest::newRow("QR39EF-016") << QStringLiteral("QR39EF-016") << false << 16 << 16;
        QTest::newRow("PY20, never read") << QStringLiteral("PY20") << false << 0 << 0;
    }
    void failedRowsOfEveryFamily()
    {
        QFETCH(QString, model);
        QFETCH(bool, logging);
        QFETCH(int, rows);
        QFETCH(int, inError);
        // Whatever the family, a send error must give rows that all start with the data-row
        // indent.
        const MonitorRows out = MonitorFailedRows(entry(model), logging, ResultCode::SendError);
        QCOMPARE(out.rows.size(), rows);
        QCOMPARE(out.rows.filter(QStringLiteral("Error")).size(), inError);
        for (const QString &row : out.rows)
            QVERIFY2(row.startsWith(P), qPrintable(row));
    }

    // ---- The window over simulated modules ------------------------------------------------
    void singleControllerUnit()
    {
        // A controller unit alone and off the bus: the window sends no frames and after each pass
        // shows its header and nine one-space rows; Exit in pass 2 leaves the cycle count at 2.
        MonitorBench b;
        b.add(0x01, QStringLiteral("PY28"), 115200, false);
        frmLogicMonitor w;
        QStringList afterPass;
        b.env.pump.onPass = [&](int n) {
            afterPass = b.rows(w);
            if (n == 2)
                w.cmdExit_Click();
        };
        w.Form_Activate();
        QCOMPARE(afterPass.at(0), QStringLiteral("PY28   A:0x01  115200             "));
        QCOMPARE(afterPass.mid(1), QStringList(9, QStringLiteral(" ")));
        QCOMPARE(w.lastRowCount(), 1);
        QCOMPARE(w.cycleCount(), 2u);
        QVERIFY(b.bench.bus.sent().empty());
    }

    void loopTicksStopContinueReset()
    {
        MonitorBench b;
        b.add(0x01, QStringLiteral("QL73"));
        b.add(0x02, QStringLiteral("PY28"), 9600, false);
        frmLogicMonitor w;
        QCOMPARE(w.modules().size(), size_t(2));
        QVERIFY(b.env.boxes.boxes.isEmpty());
        // The QL73 header and its eight channel rows, then the PY28 header.
        const int displayRows = 1 + 8 + 1;
        QList<QStringList> seen;
        int nesting = 0;
        b.env.pump.onPass = [&](int n) {
            seen << b.rows(w);
            if (n == 1) {
                // Ticking during a display pass counts from the next pass on.
                w.findChild<QPushButton *>(QStringLiteral("Command4"))->click();   // Continue: no nested run
                // The list is enabled here so the check reaches the PY28 row, which makes pass 2 a
                // logging pass over that module.
                w.findChild<QListWidget *>(QStringLiteral("lstModule"))->setEnabled(true);
                tick(w, 1);
            }
            if (n == 2) {
                // Reset in pass 2 sets the cycle count to 0 before Stop ends the run.
                w.Command3_Click();   // Reset
                w.Command2_Click();   // Stop
            }
            nesting = std::max(nesting, w.driver().deepestNesting());
        };
        w.Form_Activate();
        QCOMPARE(seen.size(), 2);
        QCOMPARE(nesting, 1);
        QCOMPARE(w.lastRowCount(), displayRows);
        QVERIFY(seen[0].at(1).startsWith(P + QStringLiteral("CH:0  ")));
        QCOMPARE(seen[0].at(9), QStringLiteral("PY28   A:0x02  9600             "));
        // Logging pass over the controller unit alone: rows after it emptied down to the count.
        QCOMPARE(seen[1].at(0), QStringLiteral("PY28   A:0x02  9600             "));
        // Rows after the logged module are emptied, up to the count the display pass used.
        for (int r = 1; r <= displayRows; ++r)
            QCOMPARE(seen[1].at(r), QString());
        // One log line, written under the default name because none was entered.
        QCOMPARE(b.logLines(QStringLiteral("Monitor_Log.txt")).size(), 1);   // no name given: default
        QCOMPARE(w.logFileName(), QStringLiteral("Monitor_Log.txt"));
        QCOMPARE(w.cycleCount(), 0u);
        // Continue after Stop: a new run starts from an emptied list; the count goes on from 0.
        b.env.pump.onPass = [&](int) { w.Command2_Click(); };
        w.Command4_Click();
        QCOMPARE(w.cycleCount(), 1u);
        QCOMPARE(b.rows(w).at(0), QStringLiteral("PY28   A:0x02  9600             "));
        QCOMPARE(b.rows(w).at(1), QString());
    }

    void controllerModeSelectsSlots()
    {
        MonitorBench b;
        // A global; set back to 0 at the end so later tests run without controller mode.
        ControllerMode = 1;
        b.add(0x01, QStringLiteral("PV073"), 9600, false, 1);
        b.add(0x02, QStringLiteral("PV093"), 9600, false, 2);
        b.add(0x03, QStringLiteral("PY28"), 9600, false, 0);
        // Slot selections are the frames with 'Z' as their fourth character, such as "$01Z1".
        auto selects = [&] {
            QStringList out;
            for (const QByteArray &f : b.bench.bus.sent())
                if (f.size() > 3 && f.at(3) == 'Z')
                    out << QString::fromLatin1(f.trimmed());
            return out;
        };
        frmLogicMonitor w;
        // Building the window sends one selection per module, the unit's own slot 0 included; a
        // run then selects only the slot modules.
        QCOMPARE(selects(), QStringList({"$01Z1", "$02Z2", "$03Z0"}));
        b.bench.bus.sent().clear();
        b.env.pump.onPass = [&](int) { w.Command2_Click(); };
        w.Form_Activate();
        QCOMPARE(selects(), QStringList({"$01Z1", "$02Z2"}));
        ControllerMode = 0;
    }

    // Two units whose slots share numbers: each slot module's reads reach its own slot. The
    // selection is kept per unit address and is unknown after load, so the first read of the
    // PV073 at 01 follows a "$01Z0" although load ended on slot 0 (of unit 02) and left unit 01
    // on slot 2.
    void controllerModeUnitsKeepTheirOwnSlots()
    {
        MonitorBench b;
        ControllerMode = 1;
        sim::Module &first = b.bench.add(0x01, QStringLiteral("PY28"));
        sim::Module &second = b.bench.add(0x02, QStringLiteral("PY28"));
        // Unit 01 gets three slots and unit 02 one; slot 0 of each gets a different input, 1.25
        // and 3.5, so each row shows which unit answered.
        QVERIFY(sim::setUnitSlots(first, {"73:0", "FF", "97:0"}));
        QVERIFY(sim::setUnitSlots(second, {"73:0"}));
        sim::analogState(*sim::slotModule(first, 0)).inputs[0] = 1.25;
        sim::analogState(*sim::slotModule(second, 0)).inputs[0] = 3.5;
        // The found-module records: each unit followed by its slot modules, none put on the bench
        // again since the units added above answer for them.
        b.add(0x01, QStringLiteral("PY28"), 9600, false, 0);
        b.add(0x01, QStringLiteral("PV073"), 9600, false, 0);
        b.add(0x01, QStringLiteral("PV097"), 9600, false, 2);
        b.add(0x02, QStringLiteral("PY28"), 9600, false, 0);
        b.add(0x02, QStringLiteral("PV073"), 9600, false, 0);

        frmLogicMonitor w;
        b.bench.bus.sent().clear();
        b.env.pump.onPass = [&](int) { w.Command2_Click(); };
        w.Form_Activate();

        QStringList frames;
        for (const QByteArray &f : b.bench.bus.sent())
            frames << QString::fromLatin1(f.trimmed());
        QVERIFY2(!frames.isEmpty() && frames.first() == QLatin1String("$01Z0"), qPrintable(frames.join(' ')));
        // Exactly three selections in the pass: slot 0 then slot 2 of unit 01, and slot 0 of unit
        // 02, none repeated.
        const QStringList selects = frames.filter(QRegularExpression(QStringLiteral("^\\$0[12]Z")));
        QCOMPARE(selects, (QStringList{"$01Z0", "$01Z2", "$02Z0"}));
        const QStringList rows = b.rows(w);
        // Each reading appears once and no row shows Error, so no slot module read the other
        // unit's slot.
        QCOMPARE(rows.filter(QStringLiteral("CH:0  01.250")).size(), 1);
        QCOMPARE(rows.filter(QStringLiteral("CH:0  03.500")).size(), 1);
        QVERIFY2(rows.filter(QStringLiteral("Error")).isEmpty(), qPrintable(rows.join('|')));
        ControllerMode = 0;
    }

    void portNotOpened()
    {
        MonitorBench b;
        b.add(0x01, QStringLiteral("QL34"));
        // Nothing answers on port 99, so the open fails while the window is built.
        ComPort = 99;   // no line there
        // The box is answered No, so the program is not ended and the run goes on with Error rows.
        b.env.boxes.answers = {BoxAnswer::No};
        frmLogicMonitor w;
        QCOMPARE(b.env.boxes.boxes.size(), 1);
        QVERIFY(b.env.boxes.boxes[0].title.startsWith(QStringLiteral("frmRun Form_Activate() -> OPEN_COM Error Code: ")));
        QCOMPARE(b.env.boxes.boxes[0].prompt, QStringLiteral("Quit this demo?"));
        b.env.pump.onPass = [&](int) { w.Command2_Click(); };
        w.Form_Activate();
        QVERIFY(b.rows(w).at(1).contains(QStringLiteral("Error !!!")));
        QCOMPARE(b.env.endProgramCalls, 0);
    }

    // ---- The log --------------------------------------------------------------------------
    void logLinesAndIntervals()
    {
        MonitorBench b;
        b.add(0x01, QStringLiteral("PY28"), 115200, false);
        frmLogicMonitor w;
        QList<TextRequest> asked;
        setTextInput([&](const TextRequest &r) {
            asked << r;
            return QStringLiteral("mon.txt");
        });
        // Command1 asks for the log name through the text-input hook; a name given enables the
        // module list.
        w.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].title, QStringLiteral("Monotor_Log"));
        QCOMPARE(asked[0].prompt, QStringLiteral("Please input the file name "));
        QCOMPARE(asked[0].defaultText, QStringLiteral("Monitor_Log.txt"));
        QVERIFY(w.findChild<QListWidget *>(QStringLiteral("lstModule"))->isEnabled());
        tick(w, 0);
        // local is offset by the clock's now so the present moment reads 900 ms before midnight;
        // each pass adds 350 ms, so the second line is stamped 00:00:00:250 on the next day with
        // 00000350 elapsed.
        b.env.clock.local = QDateTime(QDate(2024, 3, 7), QTime(23, 59, 59, 900)).addMSecs(-b.env.clock.now);
        b.env.pump.onPass = [&](int n) {
            b.env.clock.now += 350;
            if (n == 2)
                w.Command2_Click();
        };
        w.Form_Activate();
        const QStringList lines = b.logLines(QStringLiteral("mon.txt"));
        // Each line: a ten-digit pass number, the date as yy/mm/dd, the time with milliseconds,
        // the elapsed milliseconds in eight digits, then the ticked module's log header.
        QCOMPARE(lines, QStringList({"0000000001 24/03/07 23:59:59:900 00000000 PY28 A 0x01  115200 ",
                                     "0000000002 24/03/08 00:00:00:250 00000350 PY28 A 0x01  115200 "}));
        // A name with a folder is refused and the old one kept.
        setTextInput([](const TextRequest &) { return QStringLiteral("../elsewhere.txt"); });
        // Refused with one box; the earlier name stays.
        w.Command1_Click();
        QCOMPARE(w.logFileName(), QStringLiteral("mon.txt"));
        QCOMPARE(b.env.boxes.boxes.size(), 1);
        // Browse opens the file when it exists, and nothing when it does not.
        QStringList opened;
        setDocumentOpener([&](const QString &path) { opened << path; });
        // Browse opens the log's path in the program folder, since mon.txt exists after the run; a
        // name whose file doesn't exist opens nothing.
        w.cmdBrowse_Click();
        QCOMPARE(opened, QStringList({ProgramFilePath(QStringLiteral("mon.txt"))}));
        setTextInput([](const TextRequest &) { return QStringLiteral("missing.txt"); });
        w.Command1_Click();
        w.cmdBrowse_Click();
        QCOMPARE(opened.size(), 1);
        // A cancelled box empties the name and disables the list.
        setTextInput([](const TextRequest &) { return QString(); });
        // An empty answer, as from Cancel, clears the name and disables the module list and
        // Browse.
        w.Command1_Click();
        QVERIFY(!w.findChild<QListWidget *>(QStringLiteral("lstModule"))->isEnabled());
        QVERIFY(!w.findChild<QPushButton *>(QStringLiteral("cmdBrowse"))->isEnabled());
    }

    void exitClosesPortOnce()
    {
        MonitorBench b;
        b.add(0x01, QStringLiteral("PY28"), 115200, false);
        frmLogicMonitor w;
        w.show();
        int passes = 0;
        b.env.pump.onPass = [&](int) {
            ++passes;
            // Exit clicked in the first pass ends the run after that pass; the driver then reports
            // the port closed and no beep sounds.
            w.findChild<QPushButton *>(QStringLiteral("cmdExit"))->click();
        };
        w.Form_Activate();
        QCOMPARE(passes, 1);
        QVERIFY(w.driver().closed());
        QCOMPARE(b.env.boxes.beeps, 0);   // Exit is no title-bar close
    }
};

QTEST_MAIN(TestMonitor)
#include "test_monitor.moc"
