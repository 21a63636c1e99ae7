// The data logger window on simulated modules: ports opened and closed around the entries,
// the report, Stop and Exit, refusals at Start.
#include "support/fakes.h"
#include "support/odd_files.h"
#include "support/sim_bench.h"
#include "core/globals.h"
#include "platform/safe_save.h"
#include "sim/inprocess_line.h"
#include "tools/data_logger.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

const QByteArray kHead("/* test script, cuts, reference */\r\n");

// Members are built in declaration order: the environment, then the two port benches, then the
// window. The constructor body then adds one module per port, sets the global time-out and clears
// the event log, so each test sees only its own events.
struct Logger {
    Logger()
    {
        // Module 1 answers at 9600 and module 2 at 19200, matching the script entries. A baud
        // change on port 1 therefore gets no answer.
        port1.add(0x01, QStringLiteral("QL17"), 9600);
        port2.add(0x02, QStringLiteral("QL17"), 19200);
        TimeoutMs = 50;
        sim::lineEvents().clear();
        env.clock.local = QDateTime(QDate(2024, 3, 15), QTime(9, 30, 0));   // the reports' day and time
    }
    void script(const QByteArray &entries)
    {
        // Entries are comma fields ending in CRLF. As the tests use them: 1 port, 2 baud, 3
        // checksum flag, 4 command, 7 reference, 8 interval in ms.
        QFile f(env.filePath(QStringLiteral("Log_Config.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kHead + entries);
    }
    template <class T>
    T *c(const char *name) { return w.findChild<T *>(QLatin1String(name)); }
    // Start; inside the run, `onEvents` runs at every event pass.
    void run(std::function<void()> onEvents)
    {
        // The int passed by the pump is ignored, and each pass simply calls the test's callback.
        env.pump.onPass = [onEvents](int) { onEvents(); };
        // The run happens inside this click: the tests read counters and files right after it
        // returns.
        c<QPushButton>("Command2")->click();
    }
    void stopAfter(uint32_t commands, bool exit = false)
    {
        run([this, commands, exit] {
            // The visibility check stops the callback from clicking again after Exit has hidden
            // the window.
            if (w.commandCount() >= commands && w.isVisible())
                c<QPushButton>(exit ? "Command3" : "Command2")->click();
        });
    }
    QStringList report() const
    {
        QFile f(env.filePath(QStringLiteral("Log_Report.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The file is split on CRLF and the last piece is dropped, because a report ending in CRLF
        // leaves an empty piece there. A file that cannot be opened gives an empty list.
        QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }

    TestEnvironment env;
    SimBench port1{1};
    SimBench port2{2};
    frmRunDataLogger w;
};

// While it lives, no file of this process may grow past `bytes`: a write beyond fails as on a
// full disk (EFBIG; the signal that would end the process is ignored). Works as root too.
struct FileSizeLimit {
    // Only the soft limit changes; the hard limit is kept from the saved values. ok records
    // whether setrlimit accepted the new limit.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // SIGXFSZ is ignored, so an oversized write fails with EFBIG instead of ending the test
        // process.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit is restored before the old signal handler, so the handler comes back only once
        // writes can no longer exceed the limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    bool ok = false;
    rlimit saved{};
    void (*oldHandler)(int) = SIG_DFL;
};

} // namespace

class TestDataLogger : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test. Dates in the report such as "3/15/24" follow this US English
    // default.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void loadState()
    {
        Logger l;
        QCOMPARE(l.w.windowTitle(), QStringLiteral("Data logger"));
        QCOMPARE(l.w.LogConfigFile, l.env.filePath(QStringLiteral("Log_Config.txt")));
        QCOMPARE(l.c<QLineEdit>("txtLog_Report")->text(), l.env.filePath(QStringLiteral("Log_Report.txt")));
        auto *list = l.c<QTreeWidget>("ListView1");
        QCOMPARE(list->columnCount(), 8);
        QCOMPARE(list->headerItem()->text(5), QStringLiteral("Trimed response"));
        // Check1 is "Log To File". Clearing it disables the report path, Check2 and SumCheck, and
        // setting it again re-enables SumCheck.
        l.c<QCheckBox>("Check1")->click();
        QVERIFY(!l.c<QLineEdit>("txtLog_Report")->isEnabled());
        QVERIFY(!l.c<QCheckBox>("Check2")->isEnabled());
        QVERIFY(!l.c<QCheckBox>("SumCheck")->isEnabled());
        l.c<QCheckBox>("Check1")->click();
        QVERIFY(l.c<QCheckBox>("SumCheck")->isEnabled());
    }

    void ports_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<int>("commands");
        QTest::addColumn<bool>("exit");
        QTest::addColumn<QStringList>("events");
        const QByteArray a("1,9600,0,$01M,3,0,QL17,0\r\n");
        const QByteArray b("2,19200,0,$02M,3,0,QL17,0\r\n");
        const QString o1 = "open 1", b1 = "baud 1 9600", c1 = "close 1", o2 = "open 2", b2 = "baud 2 19200",
                      c2 = "close 2";
        // With both entries on port 1, the port is opened and set once and closed only at Stop.
        QTest::newRow("same port kept open") << a + a << 4 << false << QStringList{o1, b1, c1};
        // Each switch closes the port in use before opening the other, so four commands give two
        // full cycles per port.
        QTest::newRow("alternating ports") << a + b << 4 << false
                                           << QStringList{o1, b1, c1, o2, b2, c2, o1, b1, c1, o2, b2, c2};
        // An interval of 86400000 ms is one day, so entry 2 is never due and port 2 is never
        // opened.
        QTest::newRow("not-due neighbour") << a + "2,19200,0,$02M,3,0,QL17,86400000\r\n" << 3 << false
                                           << QStringList{o1, b1, c1};
        // A new baud on the same port closes and reopens it; the module's silence at 19200 makes
        // one error.
        QTest::newRow("baud change on one port")
            << a + "1,19200,0,$01M,3,0,QL17,0\r\n" << 2 << false << QStringList{o1, b1, c1, o1, "baud 1 19200", c1};
        // Exit after the second command still closes port 2.
        QTest::newRow("exit closes the open port") << a + b << 2 << true << QStringList{o1, b1, c1, o2, b2, c2};
    }
    void ports()
    {
        QFETCH(QByteArray, entries);
        QFETCH(int, commands);
        QFETCH(bool, exit);
        Logger l;
        l.script(entries);
        // With Log To File off there is no report file and no overwrite question.
        l.c<QCheckBox>("Check1")->setChecked(false);
        l.w.show();
        // The list reads as what it holds, before the run and after every command.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(l.c<QTreeWidget>("ListView1"));
        QCOMPARE(list->text(QAccessible::Name), QStringLiteral("I/O commands"));
        l.stopAfter(static_cast<uint32_t>(commands), exit);
        QTEST(QStringList(sim::lineEvents().begin(), sim::lineEvents().end()), "events");
        // No port is left open once the run has ended.
        QCOMPARE(l.w.openPort(), int16_t(0));
        // The module on COM 1 answers at 9600 only.
        QCOMPARE(l.w.errorCount(), uint32_t(QByteArray(QTest::currentDataTag()).startsWith("baud") ? 1 : 0));
        QCOMPARE(int(l.w.commandCount()), commands);
        QCOMPARE(l.w.isVisible(), !exit);
        if (!exit) {
            QCOMPARE(l.c<QPushButton>("Command2")->text(), QStringLiteral("Start"));
            QCOMPARE(l.c<QLabel>("lbTotalIOCommand")->text(), QStringLiteral("Totla I/O commands: %1").arg(commands));
            QCOMPARE(list->text(QAccessible::Name), QStringLiteral("I/O commands"));
            // Column 5 holds the trimmed answer: "!01QL17" is cut to "QL17".
            QCOMPARE(l.c<QTreeWidget>("ListView1")->topLevelItem(0)->text(5), QStringLiteral("QL17"));
        }
    }

    void intervals()
    {
        // Entry 1 every 1000 ms, entry 2 every 3000 ms: after 6 s of the fake clock 6 and 2 sends.
        Logger l;
        l.script("1,9600,0,$01M,3,0,QL17,1000\r\n1,9600,0,$01M,0,0,nope,3000\r\n");
        l.c<QCheckBox>("Check1")->setChecked(false);
        l.w.show();
        l.run([&] {
            if (l.env.clock.now > 6000 && l.w.isVisible())
                l.c<QPushButton>("Command2")->click();
        });
        // 6 sends of entry 1 plus 2 of entry 2 make 8. Only entry 2's sends count as errors, since
        // "nope" is the reference they are checked against.
        QCOMPARE(l.w.commandCount(), uint32_t(8));
        QCOMPARE(l.w.errorCount(), uint32_t(2));
        // The error field shows the count after a leading space.
        QCOMPARE(l.c<QLineEdit>("Text3")->text(), QStringLiteral(" 2"));
        QVERIFY(l.w.driver().passes() < 200);   // the loop waits between passes
    }

    void report_data()
    {
        QTest::addColumn<bool>("errorOnly");
        QTest::addColumn<bool>("summation");
        QTest::addColumn<QByteArray>("reference2");
        // Each tail starts at the comma after the command: response, trimmed answer, reference and
        // result, where 0 is a match and -1 a mismatch.
        QTest::addColumn<QStringList>("tails");   // line ends after the header, then the summary's count lines
        QTest::newRow("full lines") << false << true << QByteArray("XX")
                                    << QStringList{",!01QL17,QL17,QL17,0", ",!02QL17,QL17,XX,-1",
                                                   "Total I/O commands : 2", "Total I/O errors   : 1"};
        // With only mismatches logged, the line keeps two trailing spaces, and they are compared
        // as written.
        QTest::newRow("mismatch only") << true << false << QByteArray("XX") << QStringList{",!02QL17,QL17,XX,-1  "};
        QTest::newRow("error only, all match")
            << true << true << QByteArray("QL17") << QStringList{"Total I/O commands : 2", "Total I/O errors   : 0"};
    }
    void report()
    {
        QFETCH(bool, errorOnly);
        QFETCH(bool, summation);
        QFETCH(QByteArray, reference2);
        QFETCH(QStringList, tails);
        Logger l;
        l.script("1,9600,0,$01M,3,0,QL17,0\r\n2,19200,0,$02M,3,0," + reference2 + ",0\r\n");
        l.c<QCheckBox>("Check2")->setChecked(errorOnly);
        l.c<QCheckBox>("SumCheck")->setChecked(summation);
        l.w.show();
        l.stopAfter(2);
        const QStringList lines = l.report();
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines[0], ReportHeader());
        QStringList got;
        for (const QString &line : lines.mid(1)) {
            if (line.startsWith(QStringLiteral("Total")))
                got << line;
            else if (line.startsWith(QStringLiteral("0000")))
                got << line.mid(line.indexOf(QStringLiteral("M,")) + 1);
        }
        QCOMPARE(got, tails);
        // Header, then data lines, then 13 summary lines. Full lines: 1+2+13 = 16. Mismatch only:
        // 1+1 = 2. Error only with all matching: 1+0+13 = 14.
        QCOMPARE(lines.size(), 1 + (errorOnly ? (reference2 == "XX" ? 1 : 0) : 2) + (summation ? 13 : 0));
        if (!errorOnly)
            QVERIFY(lines[1].startsWith(QStringLiteral("000001,    001,  3/15/24,  09:30:00,  000,  $01M,")));
    }

    // The report's file stops taking bytes after the second command: one box says so, the lines
    // written so far stay, and the run goes on to the Stop with every entry sent and counted.
    // A failed exchange leaves the reply buffer blank, so its cut answer is empty: against an
    // empty reference it is still a mismatch, counted and reported as such. The entry's row shows
    // each command's answer as it came: a failed command's none, never the last good one.
    void failedExchangeNeverMatches_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("checksum");        // the module's checksum setting
        QTest::addColumn<QList<int>>("faults");    // the module's fault at each command (sim::Fault)
        QTest::addColumn<QStringList>("answers");  // what each command's row shows: "response|trimmed"
        const int none = int(sim::Fault::None);
        const QString good = QStringLiteral("!03QL17|QL17");
        QTest::newRow("no answer") << QByteArray("1,9600,0,$03M,0,0,,0\r\n") << false
                                   << QList<int>{int(sim::Fault::Silence)} << QStringList{QStringLiteral("|")};
        QTest::newRow("answer with a wrong checksum") << QByteArray("1,9600,1,$03M,0,0,,0\r\n") << true
                                                      << QList<int>{int(sim::Fault::BadChecksum)}
                                                      << QStringList{QStringLiteral("|")};
        // Between two good answers, the failed command's row shows blanks, not the earlier
        // "!03QL17".
        QTest::newRow("answers, fails, answers again")
            << QByteArray("1,9600,0,$03M,3,0,QL17,0\r\n") << false << QList<int>{none, int(sim::Fault::Silence), none}
            << QStringList{good, QStringLiteral("|"), good};
    }
    void failedExchangeNeverMatches()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, checksum);
        QFETCH(QList<int>, faults);
        QFETCH(QStringList, answers);
        Logger l;
        // A third module at address 03 shares port 1. The returned reference lets the callback
        // change its fault between commands.
        sim::Module &m = l.port1.add(0x03, QStringLiteral("QL17"), 9600, checksum);
        l.script(entry);
        l.c<QCheckBox>("CountCheck")->setChecked(true);
        l.w.show();
        // The row as each command left it; the module's fault set before each command.
        QStringList shown;
        // The first command's fault must be set before Start, because the first pass may already
        // send.
        m.fault = sim::Fault(faults.value(0));
        l.run([&] {
            // A row is recorded only once the command count has grown past the rows already
            // recorded, so there is one sample per command.
            if (l.w.commandCount() <= uint32_t(shown.size()) || !l.w.isVisible())
                return;
            const QTreeWidgetItem *row = l.c<QTreeWidget>("ListView1")->topLevelItem(0);
            // Columns 4 and 5 are joined with '|', so a lone "|" means both the response and the
            // trimmed answer are blank.
            shown << (row ? row->text(4).trimmed() + QLatin1Char('|') + row->text(5).trimmed() : QString());
            // The next command's fault is set now; once every fault is used, the run is stopped.
            if (shown.size() < faults.size())
                m.fault = sim::Fault(faults.value(int(shown.size())));
            else
                l.c<QPushButton>("Command2")->click();
        });
        QCOMPARE(shown, answers);
        const auto failed = static_cast<uint32_t>(answers.count(QStringLiteral("|")));
        QCOMPARE(l.w.commandCount(), uint32_t(answers.size()));
        QCOMPARE(l.w.errorCount(), failed);
        QCOMPARE(l.c<QLineEdit>("Text3")->text(), QStringLiteral(" %1").arg(failed));
        const QStringList lines = l.report();
        // Field 7 is the reference: empty in the first two rows and QL17 in the third.
        const QString reference = QString::fromLatin1(entry.split(',').value(6));
        for (qsizetype i = 0; i < answers.size(); ++i) {
            const QString trimmed = answers[i].section(QLatin1Char('|'), 1);
            // A failed command with an empty reference needs the tail ",,,-1": an empty answer
            // still counts as a mismatch.
            const QString tail = QStringLiteral(",%1,%2,%3").arg(trimmed, reference,
                                                                  answers[i] == QStringLiteral("|") ? QStringLiteral("-1")
                                                                                                    : QStringLiteral("0"));
            QVERIFY2(lines.value(1 + i).endsWith(tail), qPrintable(lines.value(1 + i)));
        }
    }

    void reportWriteFailsMidRun()
    {
        Logger l;
        l.script("1,9600,0,$01M,3,0,QL17,0\r\n2,19200,0,$02M,3,0,XX,0\r\n");
        l.w.show();
        std::unique_ptr<FileSizeLimit> limit;
        l.run([&] {
            // The limit is set to the report's current size once two lines are in, so every later
            // line fails to append.
            if (l.w.commandCount() == 2 && !limit)
                limit = std::make_unique<FileSizeLimit>(
                    static_cast<rlim_t>(QFileInfo(l.env.filePath(QStringLiteral("Log_Report.txt"))).size()));
            if (l.w.commandCount() >= 6 && l.w.isVisible())
                l.c<QPushButton>("Command2")->click();
        });
        // If setrlimit was refused, the rest of this test would prove nothing.
        QVERIFY(limit && limit->ok);
        // Dropping the limit restores normal writes before the report is read and before the
        // second run.
        limit.reset();
        // Four failed line writes raise only one box.
        QCOMPARE(l.env.boxes.boxes.size(), 1);
        const QString prompt = l.env.boxes.boxes[0].prompt;
        QVERIFY2(prompt.contains(l.w.LogReportFile) && prompt.contains(QStringLiteral("The run goes on")),
                 qPrintable(prompt));
        QCOMPARE(l.w.commandCount(), uint32_t(6));
        // Every one of port 2's three sends mismatches against "XX".
        QCOMPARE(l.w.errorCount(), uint32_t(3));
        QCOMPARE(l.port1.bus.sent().size(), size_t(3));
        QCOMPARE(l.port2.bus.sent().size(), size_t(3));
        QCOMPARE(l.c<QLineEdit>("Text3")->text(), QStringLiteral(" 3"));
        QCOMPARE(l.c<QPushButton>("Command2")->text(), QStringLiteral("Start"));
        QCOMPARE(l.w.openPort(), int16_t(0));
        // The header and the two lines before the failure; no summary after it.
        const QStringList lines = l.report();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], ReportHeader());
        QVERIFY(lines[1].startsWith(QStringLiteral("000001,")));
        QVERIFY(lines[2].startsWith(QStringLiteral("000002,")));
        QVERIFY(lines[2].endsWith(QStringLiteral(",XX,-1")));
        // A new Start writes a whole report again.
        l.env.boxes.answers.push_back(BoxAnswer::Yes);
        l.stopAfter(2);
        QCOMPARE(l.env.boxes.boxes.size(), 2);   // the overwrite question only
        // The second run writes a fresh report: header, two lines and the 13-line summary.
        QCOMPARE(l.report().size(), 1 + 2 + 13);
    }

    // The summary written at Stop cannot reach the file: a box says so, the lines before stay.
    void summaryWriteFailsAtStop()
    {
        Logger l;
        l.script("1,9600,0,$01M,3,0,QL17,0\r\n");
        l.w.show();
        std::unique_ptr<FileSizeLimit> limit;
        l.run([&] {
            // Capping the file and clicking Stop in the same pass lets the two command lines in
            // but not the summary.
            if (l.w.commandCount() >= 2 && l.w.isVisible() && !limit) {
                limit = std::make_unique<FileSizeLimit>(
                    static_cast<rlim_t>(QFileInfo(l.env.filePath(QStringLiteral("Log_Report.txt"))).size()));
                l.c<QPushButton>("Command2")->click();
            }
        });
        QVERIFY(limit && limit->ok);
        limit.reset();
        QCOMPARE(l.env.boxes.boxes.size(), 1);
        const QString prompt = l.env.boxes.boxes[0].prompt;
        QVERIFY2(prompt.contains(l.w.LogReportFile) && prompt.contains(QStringLiteral("The summary is not in it")),
                 qPrintable(prompt));
        QCOMPARE(l.report().size(), 1 + 2);
        QCOMPARE(l.c<QPushButton>("Command2")->text(), QStringLiteral("Start"));
    }

    void overwriteNoLeavesReport()
    {
        Logger l;
        l.script("1,9600,0,$01M,3,0,QL17,0\r\n");
        QFile old(l.env.filePath(QStringLiteral("Log_Report.txt")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
        old.close();
        // The queued No answers the overwrite question.
        l.env.boxes.answers.push_back(BoxAnswer::No);
        l.w.show();
        l.stopAfter(1);
        QCOMPARE(l.env.boxes.boxes.size(), 1);
        QCOMPARE(l.env.boxes.boxes[0].prompt, QStringLiteral("The file already exist!!!, Overwrite it?"));
        QCOMPARE(l.env.boxes.boxes[0].title, l.w.LogReportFile);
        // The overwrite question comes with two beeps, per this count.
        QCOMPARE(l.env.boxes.beeps, 2);
        QCOMPARE(l.report(), QStringList{"old"});
        // Declining the overwrite stops the run before any port is opened.
        QVERIFY(sim::lineEvents().empty());
        QCOMPARE(l.c<QPushButton>("Command2")->text(), QStringLiteral("Start"));
    }

    // A full disk takes not even the report's header: "Log To File" is cleared with a box that
    // says why, nothing is sent, and no empty report is left where there was none.
    void reportOnAFullDiskLeavesNoFile()
    {
        Logger l;
        l.script("1,9600,0,$01M,3,0,QL17,0\r\n");
        const QString path = l.env.filePath(QStringLiteral("Log_Report.txt"));
        // The limit is reset right after the run, before the checks, so a failed check cannot
        // leave it in place for later tests.
        setSaveSpaceLimit(0);
        l.w.show();
        l.stopAfter(1);
        setSaveSpaceLimit(-1);
        QCOMPARE(l.env.boxes.boxes.size(), 1);
        const QString prompt = l.env.boxes.boxes[0].prompt;
        QVERIFY2(prompt.contains(path) && prompt.contains(QStringLiteral("No space left on device")), qPrintable(prompt));
        QVERIFY(!l.c<QCheckBox>("Check1")->isChecked());
        QVERIFY(sim::lineEvents().empty());
        // The failed header write leaves no file behind.
        QVERIFY(!QFileInfo::exists(path));
    }

    // A report path that is a pipe with no reader or a folder: refused at once, before the
    // overwrite question, with "Log To File" cleared; nothing is sent and the path is left alone.
    void reportThatIsNoFileIsRefused_data()
    {
        // The shared helper supplies the kind and reason columns.
        addOddFileRows(false);
    }
    void reportThatIsNoFileIsRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        Logger l;
        l.script("1,9600,0,$01M,3,0,QL17,0\r\n");
        const QString path = l.env.filePath(QStringLiteral("Log_Report.txt"));
        QVERIFY(makeOddFile(path, OddFile(kind)));
        // Had the overwrite question been asked, this Yes would let the run go on; one box and
        // zero beeps prove it never was.
        l.env.boxes.answers.push_back(BoxAnswer::Yes);   // were the overwrite question asked
        l.w.show();
        l.stopAfter(1);
        QCOMPARE(l.env.boxes.boxes.size(), 1);
        const QString prompt = l.env.boxes.boxes[0].prompt;
        QVERIFY2(prompt.contains(path) && prompt.contains(reason), qPrintable(prompt));
        QCOMPARE(l.env.boxes.beeps, 0);
        QVERIFY(!l.c<QCheckBox>("Check1")->isChecked());
        QVERIFY(!l.c<QCheckBox>("SumCheck")->isEnabled());
        QVERIFY(sim::lineEvents().empty());
        QCOMPARE(l.w.commandCount(), uint32_t(0));
        QCOMPARE(l.c<QPushButton>("Command2")->text(), QStringLiteral("Start"));
        // The pipe or folder is still the same kind of odd file afterwards.
        QVERIFY(isOddFile(path, OddFile(kind)));
    }

    void refusedStarts_data()
    {
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<QString>("reportPath");   // empty: the default
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("logToFileAfter");
        QTest::newRow("bad field") << QByteArray("1,9600,0,$01M,3,0,QL17,soon\r\n") << QString()
                                   << "line 2, field 8 (interval)" << true;
        QTest::newRow("line end in a quoted command")
            << QByteArray("1,9600,0,\"$01M\r\n$02M\",3,0,QL17,0\r\n") << QString()
            << "line 2, field 4 (command): it holds a CR line end" << true;
        // Only the missing folder clears Log To File; script errors leave it set.
        QTest::newRow("report folder missing") << QByteArray("1,9600,0,$01M,3,0,QL17,0\r\n")
                                               << "/nonexistent-folder/r.txt" << "cannot be written" << false;
    }
    void refusedStarts()
    {
        QFETCH(QByteArray, entries);
        QFETCH(QString, reportPath);
        QFETCH(QString, expected);
        Logger l;
        l.script(entries);
        if (!reportPath.isEmpty())
            l.c<QLineEdit>("txtLog_Report")->setText(reportPath);
        l.env.boxes.answers.push_back(BoxAnswer::Yes);
        l.w.show();
        l.stopAfter(1);
        // Earlier boxes may come first, so only the last one is checked.
        const RecordedBox &last = l.env.boxes.boxes.back();
        QVERIFY2(last.prompt.contains(expected), qPrintable(last.prompt));
        QVERIFY(sim::lineEvents().empty());
        QCOMPARE(l.w.commandCount(), uint32_t(0));
        QTEST(l.c<QCheckBox>("Check1")->isChecked(), "logToFileAfter");
        // SumCheck is enabled exactly when Log To File stays set.
        QCOMPARE(l.c<QCheckBox>("SumCheck")->isEnabled(), l.c<QCheckBox>("Check1")->isChecked());
        QCOMPARE(l.c<QPushButton>("Command2")->text(), QStringLiteral("Start"));
    }
};

// A full application object is needed here because the window is built from widgets.
QTEST_MAIN(TestDataLogger)
#include "test_data_logger.moc"
