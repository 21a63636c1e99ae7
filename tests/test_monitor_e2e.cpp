// The monitor end to end: velk-sim serves a small bench (a module the monitor only lists, an
// analog-input, an analog-output and a counter module) on a pseudo-terminal, the search finds it,
// Run > Monitor opens the monitor, a display pass reads every module through the real serial line,
// then one ticked module is polled alone and its reading appended to the log file.
#include "panels/install.h"
#include "core/globals.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "search/main_window.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"
#include "tools/monitor_window.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

namespace {
constexpr int16_t kPort = 8;

QStringList listTexts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
} // namespace

class TestMonitorE2E : public QObject {
    Q_OBJECT

private slots:
    void benchMonitoredAndLogged()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(kPort);
        QVERIFY2(bench.start("01 QL17 9600\n02 QL73 9600\n03 QL90 9600\n04 QL96 9600\n"), qPrintable(bench.device));
        TestEnvironment &env = bench.env;
        MDIForm1 main;
        frmStartSearch *search = main.showSearchWindow();
        QVERIFY(search);
        bench.chooseBaud();   // the main window unpacked its own rates: only the bench's
        // Past the last address a stop request ends the search at its next event pass.
        bench.search(*search, 0x04);
        QCOMPARE(int(ModuleCount), 4);
        const QStringList models = {"QL17", "QL73", "QL90", "QL96"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(FoundModules[static_cast<size_t>(i)].Model.trimmed(), models[i]);
        bench.onPass = nullptr;

        InstallPanelsAndTools();
        setTextInput([](const TextRequest &) { return QStringLiteral("e2e_monitor.txt"); });
        QStringList displayRows, lstRows, loggingRows;
        bool opened = false, closed = false;
        QString logName;
        setModalRunner([&](QDialog &dialog) {
            auto &monitor = dynamic_cast<frmLogicMonitor &>(dialog);
            opened = true;
            auto *running = dialog.findChild<QListWidget *>(QStringLiteral("runningList"));
            auto *lst = dialog.findChild<QListWidget *>(QStringLiteral("lstModule"));
            int monitorPasses = 0;
            bench.onPass = [&](int) {
                ++monitorPasses;
                if (monitorPasses == 1) {
                    // After the first (display) pass: name the log and tick the analog-input module.
                    displayRows = listTexts(running);
                    lstRows = listTexts(lst);
                    dialog.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
                    lst->item(1)->setCheckState(Qt::Checked);
                } else if (monitorPasses == 2) {
                    loggingRows = listTexts(running);
                    dialog.findChild<QPushButton *>(QStringLiteral("cmdExit"))->click();
                }
            };
            dialog.show();
            for (int i = 0; i < 500 && dialog.isVisible(); ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            closed = !dialog.isVisible();
            logName = monitor.logFileName();
            return 0;
        });
        main.findChild<QAction *>(QStringLiteral("mnuRunMonitor"))->trigger();
        setModalRunner(nullptr);
        setTextInput(nullptr);
        setMenuCommand(MenuCommand::Monitor, nullptr);
        bench.onPass = nullptr;
        QVERIFY(opened);
        QVERIFY(closed);
        QCOMPARE(logName, QStringLiteral("e2e_monitor.txt"));

        // The display pass: every module's header row at its address and rate, then its readings.
        QCOMPARE(lstRows, models);
        QVERIFY2(displayRows.size() >= 4 + 8 + 2 + 2, qPrintable(displayRows.join('|')));
        QCOMPARE(displayRows.at(0), QStringLiteral("QL17   A:0x01  9600             "));
        QCOMPARE(displayRows.at(1), QStringLiteral("QL73   A:0x02  9600             "));
        const QRegularExpression value(QStringLiteral("^ {22}CH:\\d  [+-]?\\d+\\.\\d+"));
        for (int r = 2; r < 10; ++r)
            QVERIFY2(value.match(displayRows.at(r)).hasMatch(), qPrintable(displayRows.at(r)));
        QCOMPARE(displayRows.at(10), QStringLiteral("QL90   A:0x03  9600             "));
        const int ql96 = static_cast<int>(displayRows.indexOf(QStringLiteral("QL96   A:0x04  9600             ")));
        QVERIFY2(ql96 > 11 && ql96 + 1 < displayRows.size() && !displayRows.at(ql96 + 1).trimmed().isEmpty(),
                 qPrintable(displayRows.join('|')));
        // The output and counter modules' readings, each under its header.
        const QRegularExpression reading(QStringLiteral("^ {22}\\S"));
        for (int r = 11; r < displayRows.size(); ++r) {
            if (r == ql96 || displayRows.at(r).trimmed().isEmpty())
                continue;
            QVERIFY2(reading.match(displayRows.at(r)).hasMatch(), qPrintable(displayRows.at(r)));
        }
        for (const QString &row : displayRows)
            QVERIFY2(!row.contains(QStringLiteral("Error")), qPrintable(row));

        // The logging pass: the ticked module alone, the rows after it emptied.
        QCOMPARE(loggingRows.at(0), QStringLiteral("QL73   A:0x02  9600             "));
        for (int r = 1; r < 9; ++r)
            QVERIFY2(value.match(loggingRows.at(r)).hasMatch(), qPrintable(loggingRows.at(r)));
        for (int r = 9; r < loggingRows.size(); ++r)
            QVERIFY2(loggingRows.at(r).trimmed().isEmpty(), qPrintable(loggingRows.at(r)));

        // One line in the program folder: cycle count (four display steps, then this one), time
        // stamp, no interval for a run's first line, the header piece and the eight channels.
        QFile log(env.filePath(QStringLiteral("e2e_monitor.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(log.readAll());
        QVERIFY2(text.endsWith(QStringLiteral("\r\n")), qPrintable(text));
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        const QRegularExpression shape(QStringLiteral(
            "^0000000005 (\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}) 00000000 QL73 A 0x02  9600 AI"
            "( CH[0-7] [+-]?\\d+\\.\\d+){8}$"));
        const QRegularExpressionMatch m = shape.match(lines[0]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[0]));
        QVERIFY(QDateTime::fromString(m.captured(1), QStringLiteral("yy/MM/dd HH:mm:ss:zzz")).isValid());
        QVERIFY2(env.boxes.boxes.isEmpty(), env.boxes.boxes.isEmpty() ? "" : qPrintable(env.boxes.boxes[0].prompt));
    }
};

QTEST_MAIN(TestMonitorE2E)
#include "test_monitor_e2e.moc"
