// The data logger's pure pieces: script reader, cut, due test and report lines.
#include "tools/log_script.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

class TestLogScript : public QObject {
    Q_OBJECT
private slots:
    // The expected date and time texts below ("3/15/24", "2:03:09 PM") are written for the US
    // English default set here.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void shippedExampleReads()
    {
        const QByteArray source = qgetenv("VELK_SOURCE_DIR");
        if (source.isEmpty())
            QSKIP("VELK_SOURCE_DIR names the source folder");
        const LogScript s = ReadLogScript(QString::fromLocal8Bit(source) + QStringLiteral("/resources/Log_Config.txt"));
        QVERIFY2(s.ok(), qPrintable(s.error));
        QCOMPARE(s.entries.size(), size_t(6));
        QCOMPARE(s.entries[4].Command, QByteArray("$09M"));
        QCOMPARE(s.entries[4].BaudRate, 115200);
        QCOMPARE(s.entries[1].CutLeft, 3);
        QCOMPARE(s.entries[5].Reference, QByteArray("!0DQL72"));
        // Before any answer, an entry's response is 80 blanks.
        QCOMPARE(s.entries[0].Response, QByteArray(80, ' '));
        for (const LogEntry &e : s.entries)
            QCOMPARE(e.Port, int16_t(2));   // the demo's port
    }

    void goodScripts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("lastCommand");
        QTest::addColumn<QByteArray>("lastReference");
        QTest::addColumn<int>("lastInterval");
        // Field order: port, baud rate, checksum flag, command, cut-left, cut-right, reference,
        // interval; here port 2, 9600, checksum 1, command "$01M", cut 3 and 2, reference "ABC",
        // interval 0.
        QTest::newRow("one entry") << QByteArray("/* c */\r\n2,9600,1,$01M,3,2,ABC,0\r\n") << 1 << QByteArray("$01M")
                                   << QByteArray("ABC") << 0;
        QTest::newRow("quoted comma") << QByteArray("x*/\n3,19200,0,\"#01,X\",0,0,\"a, b\",86400000\n") << 1
                                      << QByteArray("#01,X") << QByteArray("a, b") << 86400000;
        // Trailing blanks are dropped from command, reference and interval.
        QTest::newRow("trailing blanks") << QByteArray("*/\n1,9600,0,$012  ,0,0,!01  ,100   \n") << 1
                                         << QByteArray("$012") << QByteArray("!01") << 100;
        QTest::newRow("blank lines after") << QByteArray("*/\n1,9600,0,A,0,0,B,5\n\r\n   \n\n") << 1 << QByteArray("A")
                                           << QByteArray("B") << 5;
        QTest::newRow("comment with commas, mark mid-line")
            << QByteArray("/* a, b\nc */ ,1,9600,0,A,0,0,B,5\n2,9600,0,C,0,0,,7") << 2 << QByteArray("C")
            << QByteArray() << 7;
        // Tabs around fields are trimmed, also outside the quotes of "R".
        QTest::newRow("tabs around fields") << QByteArray("*/\n\t1,\t9600 ,0,$01M\t,0,0,\t\"R\"\t,5\t\n") << 1
                                            << QByteArray("$01M") << QByteArray("R") << 5;
        QByteArray many("*/\n");
        for (int i = 0; i < 257; ++i)
            many += "1,9600,0,$01M,0,0,R," + QByteArray::number(i) + "\n";
        // 257 entries is accepted; 258 in badScripts is refused.
        QTest::newRow("257 entries") << many << 257 << QByteArray("$01M") << QByteArray("R") << 256;
    }
    void goodScripts()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, count);
        const LogScript s = ParseLogScript(text, QStringLiteral("s.txt"));
        QVERIFY2(s.ok(), qPrintable(s.error));
        QCOMPARE(int(s.entries.size()), count);
        QTEST(s.entries.back().Command, "lastCommand");
        QTEST(s.entries.back().Reference, "lastReference");
        QTEST(int(s.entries.back().IntervalMs), "lastInterval");
    }

    void badScripts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");   // what the message must hold
        QTest::newRow("no end of comment") << QByteArray("/* x\n1,9600,0,A,0,0,B,5\n") << "no field holds \"*/\"";
        QTest::newRow("no entries") << QByteArray("/* x */\n\n") << "holds no entries";
        QTest::newRow("truncated") << QByteArray("*/\n1,9600,0,A,0,0,B,5\n1,9600,0,A,0\n")
                                   << "line 3: the last entry ends after field 5 (cut-left)";
        // Ports 0 and 257 are refused; ports 1, 2 and 3 pass in other rows.
        QTest::newRow("port 0") << QByteArray("*/\n0,9600,0,A,0,0,B,5\n") << "line 2, field 1 (port) \"0\"";
        QTest::newRow("port 257") << QByteArray("*/\n257,9600,0,A,0,0,B,5\n") << "field 1 (port)";
        QTest::newRow("baud") << QByteArray("*/\n\n1,9601,0,A,0,0,B,5\n") << "line 3, field 2 (baud rate) \"9601\"";
        QTest::newRow("checksum 2") << QByteArray("*/\n1,9600,2,A,0,0,B,5\n") << "field 3 (checksum flag)";
        QTest::newRow("cut-left text") << QByteArray("*/\n1,9600,0,A,x,0,B,5\n") << "field 5 (cut-left) \"x\"";
        QTest::newRow("cut-right negative") << QByteArray("*/\n1,9600,0,A,0,-1,B,5\n") << "field 6 (cut-right)";
        // 32768 is one past the int16_t range that CutAnswer takes.
        QTest::newRow("cut-right too wide") << QByteArray("*/\n1,9600,0,A,0,32768,B,5\n") << "field 6 (cut-right)";
        QTest::newRow("interval fraction") << QByteArray("*/\n1,9600,0,A,0,0,B,1.5\n") << "field 8 (interval)";
        // 2147483648 is one past the 32-bit int range.
        QTest::newRow("interval too wide") << QByteArray("*/\n1,9600,0,A,0,0,B,2147483648\n") << "field 8 (interval)";
        // A field holding a control character is bad; the reader names the field where it begins.
        QTest::newRow("CR LF in a quoted command")
            << QByteArray("*/\n1,9600,0,\"$01M\r\n$02M\",0,0,B,5\n") << "line 2, field 4 (command): it holds a CR";
        QTest::newRow("LF in a quoted reference")
            << QByteArray("*/\n1,9600,0,A,0,0,\"x\ny\",5\n") << "line 2, field 7 (reference): it holds an LF";
        // The explicit length of 25 keeps the NUL; the text would end at it otherwise.
        QTest::newRow("NUL in a command") << QByteArray("*/\n1,9600,0,$0\0M,0,0,B,5\n", 25)
                                          << "line 2, field 4 (command): it holds a NUL";
        QTest::newRow("NUL in the comment") << QByteArray("/* a\n b\0 */\n1,9600,0,A,0,0,B,5\n", 31)
                                            << "line 2, a field of the comment block: it holds a NUL";
        QTest::newRow("tab inside a field") << QByteArray("*/\n1,9600,0,A,0,0,B\tC,5\n")
                                            << "field 7 (reference): it holds a tab";
        QTest::newRow("escape") << QByteArray("*/\n1,9600,0,\x1b[2J,0,0,B,5\n") << "0x1b";
        QTest::newRow("escape in a quoted command")
            << QByteArray("*/\n1,9600,0,\"\x1b[2J\",0,0,B,5\n") << "line 2, field 4 (command): it holds the control character 0x1b";
        // The literal is split so that the hex escape ends after 01 and does not take the "C",
        // which is a hex digit.
        QTest::newRow("0x01 in a quoted reference")
            << QByteArray("*/\n1,9600,0,A,0,0,\"B\x01" "C\",5\n") << "line 2, field 7 (reference): it holds the control character 0x01";
        QTest::newRow("stops at the first bad line")
            << QByteArray("*/\n1,9600,0,A,0,0,\"B\n2,9600,0,A,0,0,B,x\n") << "line 2, field 7";
        QByteArray many("*/\n");
        for (int i = 0; i < 258; ++i)
            many += "1,9600,0,$01M,0,0,R,0\n";
        QTest::newRow("258 entries") << many << "line 259: more than 257 entries";
    }
    void badScripts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        const LogScript s = ParseLogScript(text, QStringLiteral("/x/s.txt"));
        // A refused script holds no entries, and its message names the path in quotes.
        QVERIFY(!s.ok());
        QVERIFY(s.entries.empty());
        QVERIFY2(s.error.contains(QStringLiteral("\"/x/s.txt\"")), qPrintable(s.error));
        QVERIFY2(s.error.contains(expected), qPrintable(s.error));
    }

    // Scripts too large, or large and useless: each is refused with its box, the large one
    // before it is read.
    void largeScripts()
    {
        QTemporaryDir dir;
        const QString big = dir.filePath(QStringLiteral("big.txt"));
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 2 * 1024 * 1024 = 2097152 bytes, the number the message must show.
            QVERIFY(f.resize(2 * 1024 * 1024));
        }
        LogScript s = ReadLogScript(big);
        QVERIFY(!s.ok());
        QVERIFY2(s.error.contains(QStringLiteral("big.txt")) && s.error.contains(QStringLiteral("2097152 bytes")),
                 qPrintable(s.error));
        // The parser itself refuses 1048577 bytes, one past 1 MiB; the 1048575 bytes below pass
        // the size test.
        s = ParseLogScript(QByteArray(1024 * 1024 + 1, ','), QStringLiteral("p.txt"));
        QVERIFY2(s.error.contains(QStringLiteral("1048577 bytes")), qPrintable(s.error));

        const QString commas = dir.filePath(QStringLiteral("commas.txt"));
        {
            QFile f(commas);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(1024 * 1024 - 1, ','));
        }
        s = ReadLogScript(commas);
        QVERIFY2(s.error.contains(QStringLiteral("commas.txt")) && s.error.contains(QStringLiteral("no field holds")),
                 qPrintable(s.error));
        // Past the comment block, the same commas are empty fields: the port is bad at once.
        s = ParseLogScript("*/\n" + QByteArray(1024 * 1024 - 4, ','), QStringLiteral("c.txt"));
        QVERIFY2(s.error.contains(QStringLiteral("line 2, field 1 (port) \"\"")), qPrintable(s.error));
    }

    void missingFile()
    {
        QTemporaryDir dir;
        const LogScript s = ReadLogScript(dir.filePath(QStringLiteral("none.txt")));
        QVERIFY(!s.ok());
        QVERIFY(s.error.contains(QStringLiteral("none.txt")));
        // A folder path fails like a missing file.
        QVERIFY(!ReadLogScript(dir.path()).ok());   // a folder is no script
    }

    void cut_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<QByteArray>("expected");
        // Three characters go from the left and two from the right of "123456789", leaving "4567".
        QTest::newRow("3/2 of nine") << QByteArray("123456789") << 3 << 2 << QByteArray("4567");
        QTest::newRow("0/0") << QByteArray("!01400600") << 0 << 0 << QByteArray("!01400600");
        QTest::newRow("right above length") << QByteArray("ABC") << 0 << 4 << QByteArray("ABC\0", 4);
        // Cutting as many characters as the answer holds leaves nothing.
        QTest::newRow("right equal to length") << QByteArray("ABC") << 0 << 3 << QByteArray("");
        // A left cut longer than the answer leaves it whole.
        QTest::newRow("left above what is left") << QByteArray("ABC") << 5 << 0 << QByteArray("ABC");
        // No answer: the buffer is all blanks with no NUL, and the cut is empty.
        QTest::newRow("no answer") << QByteArray() << 0 << 0 << QByteArray();
    }
    void cut()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, left);
        QFETCH(int, right);
        // Fills a kLogResponseSize buffer of blanks, copies the answer in and ends it with a NUL.
        QByteArray buffer(kLogResponseSize, ' ');
        if (!answer.isEmpty()) {
            buffer.replace(0, answer.size(), answer);
            buffer[answer.size()] = '\0';
        }
        const QByteArray cut = CutAnswer(buffer, left, static_cast<int16_t>(right));
        QTEST(cut, "expected");
    }

    void due_data()
    {
        QTest::addColumn<QTime>("last");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<bool>("due");
        // Interval 0 is due at once, with 0 ms elapsed.
        QTest::newRow("interval 0") << QTime(10, 0) << QTime(10, 0) << 0 << 0 << true;
        QTest::newRow("not yet") << QTime(10, 0) << QTime(10, 0, 0, 999) << 1000 << 999 << false;
        QTest::newRow("just due") << QTime(10, 0) << QTime(10, 0, 1) << 1000 << 1000 << true;
        // 10:00 to 9:59:59.999 is 86399999 ms, so a one-day interval is never reached.
        QTest::newRow("a day never") << QTime(10, 0) << QTime(9, 59, 59, 999) << 86400000 << 86399999 << false;
        // Across midnight the elapsed time is 200 ms, 100 ms on each side, not a negative number.
        QTest::newRow("midnight") << QTime(23, 59, 59, 900) << QTime(0, 0, 0, 100) << 200 << 200 << true;
    }
    void due()
    {
        QFETCH(QTime, last);
        QFETCH(QTime, now);
        QFETCH(int, interval);
        LogEntry e;
        // Times become milliseconds of the day, as the elapsed column shows: 10:00 to 10:00:01 is
        // 1000.
        e.LastSend = MsOfDay(last);
        e.IntervalMs = interval;
        QTEST(ElapsedMs(MsOfDay(now), e.LastSend), "elapsed");
        QTEST(EntryDue(e, MsOfDay(now)), "due");
    }

    void reportLines()
    {
        LogEntry e;
        e.Command = "$01M";
        e.Response = QByteArray(80, ' ');
        // The response holds "!01QL17", a NUL and blanks; the report shows the text up to the NUL.
        e.Response.replace(0, 8, QByteArray("!01QL17\0", 8));
        e.Trimmed = QByteArray("QL17");
        e.Reference = "QL17";
        const QDate date(2024, 3, 15);
        const QTime time(9, 5, 7, 42);
        QCOMPARE(ReportHeader(), QStringLiteral(" [No.], [Line],      [Date],    [Time], [Ms],[Command],[Response],"
                                                "[Trimed response],[Compare Ref.],[Compare result]"));
        QCOMPARE(ReportFullLine(12, 3, date, time, e, true),
                 QStringLiteral("000012,    003,  3/15/24,  09:05:07,  042,  $01M,!01QL17,QL17,QL17,0"));
        // A counter of 1000000 shows as "000000": only six digits are kept.
        QCOMPARE(ReportFullLine(1000000, 1, date, time, e, false).left(10), QStringLiteral("000000,   "));
        // A mismatch ends the line with -1.
        QCOMPARE(ReportFullLine(1234567, 1, date, time, e, false).right(3), QStringLiteral(",-1"));
        e.Trimmed = QByteArray(" QL1\0", 5);
        QCOMPARE(ReportMismatchLine(7, 2, date, time, e),
                 QStringLiteral("000007,    002,  3/15/24,  09:05:07,  042,  $01M,!01QL17, QL1,QL17,-1  "));
        // An answer holding a line end still gives one report line.
        e.Response = QByteArray("!01Q\nL\r7", 9).leftJustified(80, ' ');
        e.Trimmed = QByteArray("Q\nL\r7");
        QCOMPARE(ReportFullLine(1, 1, date, time, e, false),
                 QStringLiteral("000001,    001,  3/15/24,  09:05:07,  042,  $01M,!01Q L 7,Q L 7,QL17,-1"));
        // The summary is four single-blank lines, a 52-character rule, the title and date, the
        // rule, the four totals and the rule.
        const QStringList sum = ReportSummary(date, QStringLiteral("S"), QStringLiteral("E"), 1234, 5);
        const QString rule(52, QLatin1Char('='));
        QCOMPARE(sum, (QStringList{" ", " ", " ", " ", rule, "       VELK Utility Loging Summation",
                                   "                             Generated at : 3/15/24", rule,
                                   "Start Loging at    : S", "End   Loging at    : E", "Total I/O commands : 1234",
                                   "Total I/O errors   : 5", rule}));
        // 14:03:09 shows as "2:03:09 PM", three blanks behind the date.
        QCOMPARE(LocaleDateTimeText(QDateTime(date, QTime(14, 3, 9))), QStringLiteral("3/15/24   2:03:09 PM"));
    }
};

QTEST_GUILESS_MAIN(TestLogScript)
#include "test_log_script.moc"
