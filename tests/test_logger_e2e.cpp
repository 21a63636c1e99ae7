// The data logger and the terminal end to end: two velk-sim processes serve one module each on
// their own pseudo-terminals (COM 1 at 9600, COM 2 at 19200); a two-port script runs for two
// passes with its report written, then the terminal asks the module on COM 2.
#include "core/globals.h"
#include "platform/seams.h"
#include "support/fakes.h"
#include "support/sim_line.h"
#include "support/sim_process.h"
#include "tools/data_logger.h"
#include "tools/terminal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

namespace {

// Starts velk-sim on a one-module bench and maps COM `port` to its terminal.
bool startSim(SimProcess &sim, int port, const QByteArray &benchLine)
{
    // startBench is given the bench line plus a newline; its return value is taken as a device
    // path only when it starts with a slash, and anything else is treated as a failed start.
    const QString device = sim.startBench(benchLine + "\n");
    if (!device.startsWith(QLatin1Char('/')))
        return false;
    // The port number is appended to the variable name, so port 2 sets VELK_COM2 to the
    // pseudo-terminal path. Each test sets it before the logger or terminal window is created.
    qputenv("VELK_COM" + QByteArray::number(port), device.toLocal8Bit());
    return true;
}

// Reads a written report back as Latin-1 lines. A file that cannot be opened gives an empty list.
QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Each record ends in CRLF, so splitting leaves one empty string after the last record, and
    // removeLast drops it. For example, "a\r\nb\r\n" splits to ["a","b",""] and becomes ["a","b"];
    // an empty file gives [""], which becomes an empty list.
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

} // namespace

class TestLoggerE2E : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Because this check runs in init, every test in the class is skipped when the simulator
        // binary is not named.
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
    }

    void twoPortScriptWithReport()
    {
        SimProcess sim1, sim2;
        QVERIFY(startSim(sim1, 1, "01 QL17 9600"));
        QVERIFY(startSim(sim2, 2, "02 QL17 19200"));

        TestEnvironment env;
        // env and followed are declared before the window, so they outlive it until the end of the
        // test.
        FollowedPorts followed({{1, &sim1}, {2, &sim2}});
        TimeoutMs = kFollowedTimeoutMs;
        {
            // The inner block closes the QFile, which flushes the script to disk before the logger
            // reads it.
            QFile script(env.filePath(QStringLiteral("Log_Config.txt")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The two opening lines are a comment block. The three entries follow in the column
            // order that comment names. Entry 3 has cut left 0, so its answer "!02QL17" is
            // compared uncut with QL17 and fails.
            script.write("/* two ports\r\n port,baud,checksum,command,cut left,cut right,reference,interval */\r\n"
                         "1,9600,0,$01M,3,0,QL17,0\r\n"
                         "2,19200,0,$02M,3,0,QL17,0\r\n"
                         "2,19200,0,$02M,0,0,QL17,0\r\n");
        }
        frmRunDataLogger w;
        w.show();
        auto *startStop = w.findChild<QPushButton *>(QStringLiteral("Command2"));
        // Runs on every event-pump pass. Once six commands (two passes of three entries) have gone
        // out and the button still reads Stop, clicking it ends the run.
        env.pump.onPass = [&](int) {
            if (w.commandCount() >= 6 && startStop->text() == QStringLiteral("Stop"))
                startStop->click();
        };
        // The checks that follow assume this click returns only after the run has been stopped
        // from the pump callback.
        startStop->click();

        const QStringList lines = fileLines(w.LogReportFile);
        QCOMPARE(w.commandCount(), uint32_t(6));
        // The uncut answer differs from the reference; each line of the report says which failed.
        QVERIFY2(w.errorCount() == 2, qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(w.openPort(), int16_t(0));
        QVERIFY2(env.boxes.boxes.isEmpty(), env.boxes.boxes.isEmpty() ? "" : qPrintable(env.boxes.boxes[0].prompt));
        auto *list = w.findChild<QTreeWidget *>(QStringLiteral("ListView1"));
        // Row 1 is entry 2: the raw answer "!02QL17" has its first 3 characters cut, leaving
        // "QL17" in column 5.
        QCOMPARE(list->topLevelItem(1)->text(4).trimmed(), QStringLiteral("!02QL17"));
        QCOMPARE(list->topLevelItem(1)->text(5), QStringLiteral("QL17"));

        // The report is the header, one record per command and 13 summary lines, among them the
        // two totals checked below.
        QCOMPARE(lines.size(), 1 + 6 + 13);
        QCOMPARE(lines[0], ReportHeader());
        const QStringList tails{",!01QL17,QL17,QL17,0", ",!02QL17,QL17,QL17,0", ",!02QL17,!02QL17,QL17,-1"};
        for (int i = 0; i < 6; ++i) {
            const QString &line = lines[1 + i];
            // The first field is the command sequence number and the second the entry number
            // within the script. For example, i = 4 gives "000005,    002,".
            QVERIFY2(line.startsWith(QStringLiteral("00000%1,    00%2,").arg(i + 1).arg(i % 3 + 1)), qPrintable(line));
            // Each tail holds the answer, the cut answer, the reference and a result of 0 for a
            // match or -1 for a mismatch.
            QVERIFY2(line.endsWith(tails[i % 3]), qPrintable(line));
        }
        QVERIFY(lines.contains(QStringLiteral("Total I/O commands : 6")));
        QVERIFY(lines.contains(QStringLiteral("Total I/O errors   : 2")));
        w.close();
    }

    // The script that ships beside the program runs on the demo bench (COM 2) without an I/O
    // error: every entry once, each answer equal to its reference.
    void shippedScriptRunsOnTheDemoBench()
    {
        const QString source = qEnvironmentVariable("VELK_SOURCE_DIR");
        if (source.isEmpty())
            QSKIP("VELK_SOURCE_DIR names the source folder");
        QFile benchFile(source + QStringLiteral("/sim/demo_bench.txt"));
        QVERIFY(benchFile.open(QIODevice::ReadOnly));
        SimProcess sim;
        const QString device = sim.startBench(benchFile.readAll());
        QVERIFY2(device.startsWith(QLatin1Char('/')), qPrintable(device));
        qputenv("VELK_COM2", device.toLocal8Bit());

        TestEnvironment env;
        FollowedPorts followed({{2, &sim}});
        TimeoutMs = kFollowedTimeoutMs;   // the script is under test, not the machine
        frmRunDataLogger w;
        w.show();
        // ReadLogScript below reads w.LogConfigFile, so the edit's new text has to be the shipped
        // script path by then.
        w.findChild<QLineEdit *>(QStringLiteral("txtLog_Config"))->setText(source + QStringLiteral("/resources/Log_Config.txt"));
        const LogScript script = ReadLogScript(w.LogConfigFile);
        QVERIFY2(script.ok(), qPrintable(script.error));
        const uint32_t entries = static_cast<uint32_t>(script.entries.size());
        auto *startStop = w.findChild<QPushButton *>(QStringLiteral("Command2"));
        env.pump.onPass = [&](int) {
            // Stops after at least one full pass over the script, however many entries it has.
            if (w.commandCount() >= entries && startStop->text() == QStringLiteral("Stop"))
                startStop->click();
        };
        startStop->click();

        QVERIFY(w.commandCount() >= entries);
        QCOMPARE(w.errorCount(), uint32_t(0));
        QVERIFY2(env.boxes.boxes.isEmpty(), env.boxes.boxes.isEmpty() ? "" : qPrintable(env.boxes.boxes[0].prompt));
        QVERIFY(fileLines(w.LogReportFile).contains(QStringLiteral("Total I/O errors   : 0")));
        w.close();
    }

    void terminalCommandAnswered()
    {
        SimProcess sim;
        QVERIFY(startSim(sim, 2, "02 QL17 19200"));

        TestEnvironment env;
        FollowedPorts followed({{2, &sim}});
        ComPort = 2;
        TimeoutMs = kFollowedTimeoutMs;
        frmTerminal w;
        w.show();
        auto *combo = w.findChild<QComboBox *>(QStringLiteral("baudrateCombo"));
        // The combo's entries carry a leading space, so the lookup text must match it.
        const int rate = combo->findText(QStringLiteral(" 19200"));
        QVERIFY(rate >= 0);
        combo->setCurrentIndex(rate);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand for the
        // terminal to take up the rate.
        emit combo->activated(rate);
        w.findChild<QLineEdit *>(QStringLiteral("commandText"))->setText(QStringLiteral("$02M"));
        w.findChild<QPushButton *>(QStringLiteral("goCmd"))->click();

        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("txtResponse"))->text(), QStringLiteral("!02QL17"));
        // The log line must end with the answer, padding, a time in milliseconds and CRLF.
        QVERIFY2(w.logText().contains(QRegularExpression(QStringLiteral("     !02QL17        \\d+ms\r\n$"))),
                 qPrintable(w.logText()));
        QCOMPARE(w.history(), QStringList{"$02M"});
        // The port stays open after the command and is released only when the window closes.
        QCOMPARE(w.portOpened(), int16_t(1));
        w.close();
        QCOMPARE(w.portOpened(), int16_t(0));
    }
};

QTEST_MAIN(TestLoggerE2E)
#include "test_logger_e2e.moc"
