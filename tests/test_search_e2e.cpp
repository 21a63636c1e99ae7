// The search end to end: velk-sim serves the demo bench on a pseudo-terminal and the search
// window finds every module of it through the real serial line, at the bench's own rates and with
// the checksum search on.
#include "core/globals.h"
#include "platform/seams.h"
#include "search/frmstartsearch.h"
#include "support/fakes.h"
#include "support/sim_process.h"

#include <QAction>
#include <algorithm>
#include <QDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {
constexpr int16_t kPort = 6;
} // namespace

class TestSearchE2E : public QObject {
    Q_OBJECT

private slots:
    void demoBench()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN") || qEnvironmentVariableIsEmpty("VELK_SOURCE_DIR"))
            QSKIP("VELK_SIM_BIN and VELK_SOURCE_DIR name the simulator and the demo bench");
        SimProcess sim;
        const QString device =
            sim.start(QDir(qEnvironmentVariable("VELK_SOURCE_DIR")).filePath(QStringLiteral("sim/demo_bench.txt")));
        QVERIFY2(device.startsWith('/'), qPrintable(device));
        qputenv("VELK_COM6", device.toLocal8Bit());

        resetGlobals();
        MessageRecorder boxes;   // the real clock: the line is real
        setMessageBoxes(&boxes);
        ComPort = kPort;
        TimeoutMs = 20;
        SearchChecksum = 1;
        for (const int32_t rate : {115200, 38400, 19200, 9600}) {
            const auto &rates = frmStartSearch::kSearchBaudRates;
            BaudSelected[static_cast<size_t>(std::find(rates.begin(), rates.end(), rate) - rates.begin())] = 1;
        }
        frmStartSearch window;
        window.Toolbar1->findChild<QAction *>(QStringLiteral("StartSearch"))->trigger();
        setMessageBoxes(nullptr);

        const QList<QStringList> expected = {
            {"QL17", " 1[1]", " 9600", "0"},   {"QL73", " 2[2]", " 9600", "0"},
            {"QL60", " 3[3]", " 19200", "1"},  {"PV073", " 4[4]", " 9600", "0"},
            {"DX59", " 5[5]", " 38400", "0"},  {"QL90", " 10[A]", " 115200", "0"},
        };
        QCOMPARE(window.windowTitle(), QStringLiteral("Search Finished !"));
        QCOMPARE(int(ModuleCount), expected.size());
        QCOMPARE(window.ListView1->topLevelItemCount(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QTreeWidgetItem *row = window.ListView1->topLevelItem(i);
            const ModuleRecord &record = FoundModules[static_cast<size_t>(i)];
            QCOMPARE(row->text(0).trimmed(), expected[i][0]);
            QCOMPARE(row->text(1), expected[i][1]);
            QCOMPARE(row->text(2), expected[i][2]);
            QCOMPARE(record.Model.trimmed(), expected[i][0]);
            QCOMPARE(QString::number(record.Checksum), expected[i][3]);
            QCOMPARE(record.FoundBy, int16_t(0));
            QVERIFY(MapLines[static_cast<size_t>(i)].startsWith(expected[i][0]));
            QCOMPARE(MapLines[static_cast<size_t>(i)].size(), 80);
        }
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.isEmpty() ? "" : qPrintable(boxes.boxes[0].prompt));
        resetGlobals();
    }
};

QTEST_MAIN(TestSearchE2E)
#include "test_search_e2e.moc"
