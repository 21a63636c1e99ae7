// The single-line terminal on a simulated module: calibration question, typing, history and
// "CmdLog.txt", a port that does not open, a rate change on an open port, the time-out arrows.
#include "support/fakes.h"
#include "support/odd_files.h"
#include "platform/safe_save.h"
#include "support/sim_bench.h"
#include "support/up_down_mouse.h"
#include "core/globals.h"
#include "panels/kit/typed_number.h"
#include "sim/inprocess_line.h"
#include "sim/sim_analog.h"
#include "tools/terminal.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

struct Terminal {
    Terminal()
    {
        bench.add(0x01, QStringLiteral("QL17"), 9600);
        ComPort = 1;
        TimeoutMs = 100;
        sim::lineEvents().clear();
    }
    template <class T>
    T *c(QWidget &w, const char *name) { return w.findChild<T *>(QLatin1String(name)); }
    void send(frmTerminal &w, const QString &command)
    {
        c<QLineEdit>(w, "commandText")->setText(command);
        c<QPushButton>(w, "goCmd")->click();
    }
    QByteArray historyFile() const
    {
        QFile f(env.filePath(QStringLiteral("CmdLog.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    TestEnvironment env;
    SimBench bench{1};
};

} // namespace

class TestTerminal : public QObject {
    Q_OBJECT
private slots:
    void calibrationQuestion_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("asks");
        QTest::newRow("$010") << "$010" << true;
        QTest::newRow("$011") << "$011" << true;
        QTest::newRow("$01M") << "$01M" << false;
        QTest::newRow("$0101") << "$0101" << false;
        QTest::newRow("#010") << "#010" << false;
        QTest::newRow("$01") << "$01" << false;
    }
    void calibrationQuestion()
    {
        QFETCH(QString, command);
        QFETCH(bool, asks);
        Terminal t;
        frmTerminal w;
        t.env.boxes.answers.push_back(BoxAnswer::No);
        t.send(w, command);
        const bool asked = !t.env.boxes.boxes.isEmpty()
            && t.env.boxes.boxes[0].prompt == QStringLiteral("Are you sure to calibrate ?");
        QCOMPARE(asked, asks);
        if (asks) {
            QCOMPARE(t.env.boxes.boxes[0].buttons, BoxButtons::YesNoDefaultNo);
            QVERIFY(t.bench.bus.sent().empty());   // No: nothing sent
            QCOMPARE(w.logText(), QStringLiteral("-> ") + command + QStringLiteral("\r\n"));
        } else {
            QCOMPARE(t.bench.bus.sent().size(), size_t(1));
        }
    }

    // The time-out arrows step the time-out box by 10 between 0 and 1000, from the number the box
    // holds (a typed one counts at the next step).
    void timeoutArrows_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QString>("typed");   // empty: the box keeps what the load put in it
        QTest::addColumn<QString>("clicks");  // u up, d down
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("up, up, down") << 100 << "" << "uud" << QStringList{" 110", " 120", " 110"};
        QTest::newRow("stops at 1000") << 995 << "" << "uu" << QStringList{" 1000", " 1000"};
        QTest::newRow("stops at 0") << 5 << "" << "dd" << QStringList{" 0", " 0"};
        QTest::newRow("from a typed number") << 100 << "500" << "u" << QStringList{" 510"};
    }
    void timeoutArrows()
    {
        QFETCH(int, timeout);
        QFETCH(QString, typed);
        QFETCH(QString, clicks);
        QFETCH(QStringList, texts);
        Terminal t;
        TimeoutMs = timeout;
        frmTerminal w;
        auto *box = t.c<QLineEdit>(w, "Text2");
        if (!typed.isEmpty())
            box->setText(typed);
        QStringList seen;
        for (const QChar click : clicks) {
            ClickUpDown(t.c<QWidget>(w, "UpDown1"), click == QLatin1Char('u'));
            seen << box->text();
        }
        QCOMPARE(seen, texts);
        QCOMPARE(w.terminalTimeout(), texts.last().trimmed().toInt());
    }

    // A typed time-out that is no number is refused as every number box refuses one: the kit's
    // box asking for a number, the box left as typed, the time-out as it was; the next step from a
    // number goes on from there.
    void typedTimeoutThatIsNoNumberRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << "abc";
        QTest::newRow("a number with letters after it") << "12abc";
        QTest::newRow("empty") << "";
    }
    void typedTimeoutThatIsNoNumberRefused()
    {
        QFETCH(QString, typed);
        Terminal t;
        frmTerminal w;
        auto *box = t.c<QLineEdit>(w, "Text2");
        box->setText(typed);
        ClickUpDown(t.c<QWidget>(w, "UpDown1"), true);
        QCOMPARE(t.env.boxes.boxes.size(), 1);
        QCOMPARE(t.env.boxes.boxes[0].prompt, NumberNeededText());
        QCOMPARE(box->text(), typed);
        QCOMPARE(w.terminalTimeout(), 100);
        box->setText(QStringLiteral("300"));
        ClickUpDown(t.c<QWidget>(w, "UpDown1"), true);
        QCOMPARE(box->text(), QStringLiteral(" 310"));
        QCOMPARE(w.terminalTimeout(), 310);
        QCOMPARE(t.env.boxes.boxes.size(), 1);
    }

    void typedLettersUpperCased()
    {
        Terminal t;
        frmTerminal w;
        auto *box = t.c<QLineEdit>(w, "commandText");
        QTest::keyClicks(box, QStringLiteral("abc"));
        QCOMPARE(box->text(), QStringLiteral("ABC"));
        QCOMPARE(t.c<QComboBox>(w, "baudrateCombo")->itemText(0), QStringLiteral(" 1200"));
        QCOMPARE(t.c<QComboBox>(w, "baudrateCombo")->currentText(), QStringLiteral("9600"));
    }

    void replyAndHistory()
    {
        Terminal t;
        frmTerminal w;
        QCOMPARE(t.historyFile(), QByteArray());   // created empty at load
        t.send(w, QStringLiteral("$01M"));
        QCOMPARE(t.c<QLineEdit>(w, "txtResponse")->text(), QStringLiteral("!01QL17"));
        QVERIFY(w.logText().endsWith(QStringLiteral("     !01QL17        0ms\r\n")));
        // Eight distinct answered commands, then a ninth drops the oldest.
        const QStringList commands{"$01M", "$01F", "$012", "#01", "$01M ", "$01F ", "$012 ", "#01 ", "$01M  "};
        for (const QString &c : commands.mid(1))
            t.send(w, c);
        QCOMPARE(w.history(), commands.mid(1));
        QCOMPARE(t.historyFile(), commands.mid(1).join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        const QByteArray before = t.historyFile();
        t.send(w, QStringLiteral("$01F"));   // a repeat
        t.send(w, QStringLiteral("$05M"));   // no answer
        QCOMPARE(t.historyFile(), before);
        QCOMPARE(w.history(), commands.mid(1));
        QVERIFY(t.c<QLineEdit>(w, "txtResponse")->text().startsWith(QStringLiteral("No Response Error Code= ")));
    }

    // An answer longer than the 80-character reply buffer is shown as the reply-check failure,
    // never cut to fit; one that fits is shown whole.
    void answerLongerThanTheBufferIsNoAnswer()
    {
        Terminal t;
        sim::Module &module = t.bench.add(0x02, QStringLiteral("QL73"), 9600);
        sim::analogState(module).inputs.fill(-1234.5678);   // eight readings of ten characters: 81
        frmTerminal w;
        t.send(w, QStringLiteral("#02"));
        QCOMPARE(t.c<QLineEdit>(w, "txtResponse")->text(), QStringLiteral("No Response Error Code= 12  !!!"));
        sim::analogState(module).inputs.fill(-234.5678);    // nine characters each: 73
        t.send(w, QStringLiteral("#02"));
        QCOMPARE(t.c<QLineEdit>(w, "txtResponse")->text(), ">" + QStringLiteral("-234.5678").repeated(8));
    }

    void historyFileEndingInEmptyLine()
    {
        Terminal t;
        QFile f(t.env.filePath(QStringLiteral("CmdLog.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("$01M\r\n\r\n");
        f.close();
        frmTerminal w;
        QCOMPARE(w.history(), QStringList{"$01M"});
        QCOMPARE(t.c<QComboBox>(w, "cboCmdList")->currentText(), QStringLiteral("Command Line List"));
    }

    // "CmdLog.txt" that cannot be replaced (a pipe with no reader, a folder, a full disk): the
    // window loads at once, the first answered command brings one box naming the file and the
    // reason, the history lives on in the window, and what the file held stays.
    void historyFileThatCannotBeWritten_data()
    {
        addOddFileRows(true);
    }
    void historyFileThatCannotBeWritten()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        Terminal t;
        const QString path = t.env.filePath(QStringLiteral("CmdLog.txt"));
        if (kind == kFullDisk) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("$01F\r\n");
        } else {
            QVERIFY(makeOddFile(path, OddFile(kind)));
        }
        setSaveSpaceLimit(kind == kFullDisk ? 0 : -1);
        frmTerminal w;
        t.send(w, QStringLiteral("$01M"));
        t.send(w, QStringLiteral("$012"));
        setSaveSpaceLimit(-1);
        QCOMPARE(t.env.boxes.boxes.size(), 1);
        const QString prompt = t.env.boxes.boxes[0].prompt;
        QVERIFY2(prompt.contains(path) && prompt.contains(reason), qPrintable(prompt));
        if (kind == kFullDisk) {
            QCOMPARE(w.history(), (QStringList{"$01F", "$01M", "$012"}));
            QCOMPARE(t.historyFile(), QByteArray("$01F\r\n"));
        } else {
            QCOMPARE(w.history(), (QStringList{"$01M", "$012"}));
            QVERIFY(isOddFile(path, OddFile(kind)));
        }
    }

    void openFailureThenRetry()
    {
        Terminal t;
        sim::unplugPort(1);
        frmTerminal w;
        t.send(w, QStringLiteral("$01M"));
        QCOMPARE(t.c<QLineEdit>(w, "txtResponse")->text(), QStringLiteral("Open_Com Error Code= 2  !!!"));
        QCOMPARE(w.portOpened(), int16_t(0));
        QVERIFY(t.bench.bus.sent().empty());
        sim::attachBus(t.bench.bus, 1);
        t.send(w, QStringLiteral("$01M"));
        QCOMPARE(t.c<QLineEdit>(w, "txtResponse")->text(), QStringLiteral("!01QL17"));
        QCOMPARE(w.portOpened(), int16_t(1));
    }

    void rateChangeOnOpenPort()
    {
        Terminal t;
        frmTerminal w;
        t.send(w, QStringLiteral("$01M"));
        auto *combo = t.c<QComboBox>(w, "baudrateCombo");
        combo->setCurrentIndex(4);   // 19200
        emit combo->activated(4);
        t.send(w, QStringLiteral("$01M"));   // the module answers at 9600 only
        QVERIFY(t.c<QLineEdit>(w, "txtResponse")->text().startsWith(QStringLiteral("No Response")));
        const QStringList events(sim::lineEvents().begin(), sim::lineEvents().end());
        QCOMPARE(events, (QStringList{"open 1", "baud 1 9600", "baud 1 19200"}));
        w.close();
        QCOMPARE(sim::lineEvents().back(), QStringLiteral("close 1"));
    }
};

QTEST_MAIN(TestTerminal)
#include "test_terminal.moc"
