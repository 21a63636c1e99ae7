// A COM port whose device goes away under a polling window, end to end: velk-sim serves the bench
// on a pseudo-terminal, the main window and the search window are up as a user has them, the
// analog-input panel (opened from the search's list) or the monitor (Run > Monitor) polls, and the
// simulator is stopped. One box names the port; nothing keeps watching the dead device, so the
// program stays idle while that box is up and after it is answered; every reading on the window
// shows the error; the port is closed, so a button's exchange meets a closed port; and opening it
// again with the device still missing gives one box again.
#include "panels/install.h"
#include "core/globals.h"
#include "core/reporting.h"
#include "platform/desktop.h"
#include "platform/pord.h"
#include "search/dispatch.h"
#include "search/main_window.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"
#include "tools/monitor_window.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

namespace {

constexpr int16_t kPort = 9;
// How long the program is watched while it waits, and the share of one core it may use meanwhile
// (an idle event loop uses next to none; a watch on a hung-up terminal takes a whole core).
constexpr int kIdleMs = 3000;
constexpr double kIdleShare = 0.05;
constexpr int kBoxWaitMs = 60000;

double cpuSeconds()
{
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

// Runs the event loop for kIdleMs, as a modal box or a waiting window does, and returns the share
// of one core the process used meanwhile.
double busyShareWhileWaiting()
{
    const double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(kIdleMs, &loop, &QEventLoop::quit);
    loop.exec();
    return (cpuSeconds() - before) * 1000.0 / static_cast<double>(std::max<qint64>(wall.elapsed(), 1));
}

// Processes events until `done` or the time runs out.
template <class Done>
bool processUntil(Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < kBoxWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

QStringList boxPrompts(const TestEnvironment &env, qsizetype from = 0)
{
    QStringList out;
    for (qsizetype i = from; i < env.boxes.boxes.size(); ++i)
        out << env.boxes.boxes[i].title + QStringLiteral(" | ") + env.boxes.boxes[i].prompt;
    return out;
}

// The bench searched with the main window and its search window up, every window installed as
// the program does, and the port box of a vanished device watched: the share of a core used while
// it is up is kept in `whileBoxUp`.
struct VanishingBench {
    E2EBench bench{kPort};
    MDIForm1 main;
    frmStartSearch *search = nullptr;
    double whileBoxUp = -1;
    int descriptorsWhileBoxUp = -1;   // on the simulator's terminal

    bool start(const QByteArray &benchText, int lastAddress)
    {
        if (!bench.start(benchText))
            return false;
        search = main.showSearchWindow();
        if (!search)
            return false;
        bench.chooseBaud();   // the main window unpacked its own rates: only the bench's
        bench.search(*search, lastAddress);
        bench.onPass = [](int) { QCoreApplication::processEvents(); };   // the program's own event pass
        InstallPanelsAndTools();
        bench.env.boxes.onShow = [this](const RecordedBox &box) {
            if (box.prompt.startsWith(QStringLiteral("COM")) && whileBoxUp < 0) {
                descriptorsWhileBoxUp = DescriptorsOn(bench.terminal);
                whileBoxUp = busyShareWhileWaiting();
            }
        };
        return true;
    }
    QString portText() const { return QStringLiteral("COM%1 = %2").arg(kPort).arg(bench.device); }
    // The box of the lost port: the port, its device, the system's reason and result 10 or 11.
    bool namesTheLostPort(const QString &prompt) const
    {
        const QString head = portText() + QStringLiteral(": Input/output error\r\nCode:");
        return prompt == head + QStringLiteral("10") || prompt == head + QStringLiteral("11");
    }
};

} // namespace

class TestVanishedPortE2E : public QObject {
    Q_OBJECT

private slots:
    // The QL73's panel polls; the simulator stops after a few passes. One box for the lost port,
    // every channel in error, no CPU used while the box is up or after it; a button's exchange
    // then meets the closed port (result 8), and the panel opened again with the device still
    // missing gives the one box of a port that cannot be opened.
    void analogInputPanel()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        VanishingBench v;
        QVERIFY2(v.start("01 QL73 9600 wave\n", 0x01), qPrintable(v.bench.device));
        TestEnvironment &env = v.bench.env;
        QCOMPARE(E2EBench::rowOf(QStringLiteral("QL73")), 0);

        double afterBox = -1;
        QStringList channels;
        QStringList buttonReport;
        bool stayedOpen = false;
        qsizetype boxesAtLoss = -1;
        setModalRunner([&](QDialog &panel) {
            panel.show();
            int passes = 0;
            v.bench.onPass = [&](int) {
                QCoreApplication::processEvents();
                if (++passes == 3)
                    v.bench.stopSimulator();
            };
            if (!processUntil([&] { return !env.boxes.boxes.isEmpty() || !panel.isVisible(); }))
                return 0;
            v.bench.onPass = [](int) { QCoreApplication::processEvents(); };
            afterBox = busyShareWhileWaiting();
            boxesAtLoss = env.boxes.boxes.size();
            stayedOpen = panel.isVisible();
            for (int i = 0; i < 8; ++i)
                channels << panel.findChild<QLineEdit *>(ControlName(QStringLiteral("outputText"), i))->text();
            // The configuration's "Setting": its exchange through the service routine.
            const qsizetype before = env.boxes.boxes.size();
            panel.findChild<QPushButton *>(QStringLiteral("CmdConfigSetting"))->click();
            buttonReport = boxPrompts(env, before);
            panel.close();
            return 0;
        });
        ListView1_ItemClick(*v.search, 1);

        QCOMPARE(boxesAtLoss, 1);
        const RecordedBox lost = env.boxes.boxes.first();
        QCOMPARE(lost.title, AppTitle());
        QVERIFY2(v.namesTheLostPort(lost.prompt), qPrintable(lost.prompt));
        QVERIFY(stayedOpen);
        QCOMPARE(channels, QStringList(8, QStringLiteral("Error !!!")));
        QCOMPARE(v.descriptorsWhileBoxUp, 0);
        QVERIFY2(v.whileBoxUp >= 0 && v.whileBoxUp < kIdleShare, qPrintable(QString::number(v.whileBoxUp)));
        QVERIFY2(afterBox >= 0 && afterBox < kIdleShare, qPrintable(QString::number(afterBox)));
        QCOMPARE(buttonReport.size(), 1);
        QVERIFY2(buttonReport[0].endsWith(QStringLiteral("Error Code: 8")), qPrintable(buttonReport.join('\n')));

        // Opened again from the list with the device still missing.
        const qsizetype before = env.boxes.boxes.size();
        env.boxes.answers.push_back(BoxAnswer::No);
        setModalRunner([&](QDialog &panel) {
            panel.show();
            QElapsedTimer shown;
            shown.start();
            processUntil([&] { return shown.elapsed() > 500; });
            panel.close();
            return 0;
        });
        ListView1_ItemClick(*v.search, 1);
        setModalRunner(nullptr);
        const QStringList reopened = boxPrompts(env, before);
        QCOMPARE(reopened.size(), 1);
        QVERIFY2(reopened[0].startsWith(QStringLiteral("Form_Load():OPEN_COM Error Code:2 | Quit this")),
                 qPrintable(reopened[0]));
    }

    // The monitor polls a QL73 and a QL81; the simulator stops as the QL81 is asked in a later
    // pass, after the QL73 was read. One box for the lost port, and every reading row shows the
    // error, the QL73's too; no CPU used while the box is up or after it; Continue opens the port
    // again and, the device still missing, gives the one box again, the rows still in error.
    void monitor()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        VanishingBench v;
        QVERIFY2(v.start("01 QL73 9600 wave\n02 QL81 9600\n", 0x02), qPrintable(v.bench.device));
        TestEnvironment &env = v.bench.env;
        QCOMPARE(int(ModuleCount), 2);

        double afterBox = -1;
        QStringList rows, rowsAfterContinue, continued;
        qsizetype boxesBeforeContinue = -1;
        bool pollingAfterContinue = true;
        setModalRunner([&](QDialog &dialog) {
            auto &monitor = dynamic_cast<frmLogicMonitor &>(dialog);
            auto *running = dialog.findChild<QListWidget *>(QStringLiteral("runningList"));
            const auto listed = [running] {
                QStringList out;
                for (int i = 0; i < running->count(); ++i)
                    out << running->item(i)->text();
                return out;
            };
            int passes = 0;
            v.bench.onPass = [&](int) {
                QCoreApplication::processEvents();
                ++passes;
            };
            // In the third pass the QL73 has been read when the QL81 is asked: the device goes then.
            v.bench.beforeWrite = [&](const QByteArray &frame) {
                if (passes >= 2 && frame.mid(1, 2) == "02") {
                    v.bench.beforeWrite = nullptr;
                    v.bench.stopSimulator();
                }
            };
            dialog.show();
            if (!processUntil([&] { return !env.boxes.boxes.isEmpty() || !dialog.isVisible(); }))
                return 0;
            v.bench.onPass = [](int) { QCoreApplication::processEvents(); };
            rows = listed();
            afterBox = busyShareWhileWaiting();
            boxesBeforeContinue = env.boxes.boxes.size();
            dialog.findChild<QPushButton *>(QStringLiteral("Command4"))->click();   // Continue
            continued = boxPrompts(env, boxesBeforeContinue);
            rowsAfterContinue = listed();
            pollingAfterContinue = monitor.driver().running();
            monitor.findChild<QPushButton *>(QStringLiteral("cmdExit"))->click();
            return 0;
        });
        v.main.findChild<QAction *>(QStringLiteral("mnuRunMonitor"))->trigger();
        setModalRunner(nullptr);
        v.bench.beforeWrite = nullptr;

        QCOMPARE(boxesBeforeContinue, 1);
        const RecordedBox lost = env.boxes.boxes.first();
        QCOMPARE(lost.title, AppTitle());
        QVERIFY2(v.namesTheLostPort(lost.prompt), qPrintable(lost.prompt));

        // Both header rows, each followed by its readings, every one of them in error.
        const QString ql73 = QStringLiteral("QL73   A:0x01  9600             ");
        const QString ql81 = QStringLiteral("QL81   A:0x02  9600             ");
        QVERIFY2(rows.size() >= 11 && rows[0] == ql73 && rows[9] == ql81, qPrintable(rows.join('|')));
        for (int r = 1; r < 9; ++r)
            QVERIFY2(rows[r].startsWith(QString(22, QLatin1Char(' ')) + QStringLiteral("CH:") + QString::number(r - 1)
                                        + QStringLiteral("  Error !!!")),
                     qPrintable(rows[r]));
        for (int r = 10; r < rows.size() && !rows[r].trimmed().isEmpty(); ++r)
            QVERIFY2(rows[r].contains(QStringLiteral("Error !!!")), qPrintable(rows[r]));
        QVERIFY2(rows[10].contains(QStringLiteral("Error !!!")), qPrintable(rows.join('|')));

        QCOMPARE(v.descriptorsWhileBoxUp, 0);
        QVERIFY2(v.whileBoxUp >= 0 && v.whileBoxUp < kIdleShare, qPrintable(QString::number(v.whileBoxUp)));
        QVERIFY2(afterBox >= 0 && afterBox < kIdleShare, qPrintable(QString::number(afterBox)));

        // Continue: the port opened again, still missing: one box naming it, the rows as they were.
        QCOMPARE(continued.size(), 1);
        QVERIFY2(continued[0] == AppTitle() + QStringLiteral(" | ") + PortFailurePrompt(kPort, ResultCode::ComPortError),
                 qPrintable(continued[0]));
        QVERIFY2(continued[0].contains(QStringLiteral(" | ") + v.portText()), qPrintable(continued[0]));
        QCOMPARE(rowsAfterContinue, rows);
        QVERIFY(!pollingAfterContinue);
    }
};

QTEST_MAIN(TestVanishedPortE2E)
#include "test_vanished_port_e2e.moc"
