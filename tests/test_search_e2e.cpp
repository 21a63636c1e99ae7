// The search end to end: velk-sim serves the demo bench on a pseudo-terminal and the search
// window finds every module of it through the real serial line, at the bench's own rates and with
// the checksum search on. The bench file itself says what must be found.
#include "core/globals.h"
#include "platform/seams.h"
#include "core/startup.h"
#include "search/main_window.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/sim_line.h"
#include "support/sim_process.h"

#include <QAction>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>

namespace {
constexpr int16_t kPort = 6;

struct BenchModule {
    int address;
    QString model;
    int32_t baud;
    bool checksum;
};

// The modules of the demo bench, in the order of their lines (the bench lists them by address).
QList<BenchModule> benchModules()
{
    QList<BenchModule> modules;
    QFile file(QDir(qEnvironmentVariable("VELK_SOURCE_DIR")).filePath(QStringLiteral("sim/demo_bench.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return modules;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).section(QLatin1Char('#'), 0, 0).simplified();
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 3)
            continue;
        modules.append({fields[0].toInt(nullptr, 16), fields[1], fields[2].toInt(), fields.contains("checksum")});
    }
    return modules;
}

// The bench's baud rates, each chosen once.
void chooseBenchRates()
{
    const auto &rates = frmStartSearch::kSearchBaudRates;
    for (const BenchModule &m : benchModules())
        BaudSelected[static_cast<size_t>(std::find(rates.begin(), rates.end(), m.baud) - rates.begin())] = 1;
}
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
        MessageRecorder boxes;
        setMessageBoxes(&boxes);
        // Each reply is waited for as long as it takes, each empty address not at all.
        FollowedPorts followed({{kPort, &sim}});
        ComPort = kPort;
        TimeoutMs = kFollowedTimeoutMs;
        SearchChecksum = 1;
        chooseBenchRates();
        frmStartSearch window;
        // Past the bench's highest address a stop request ends the search at its next event pass
        // instead of asking every empty address at every rate.
        int lastAddress = 0;
        for (const BenchModule &m : benchModules())
            lastAddress = std::max(lastAddress, m.address);
        CountingEventPump pump;
        pump.onPass = [&](int) {
            QCoreApplication::processEvents();
            if (window.hexaddressLabel->text().trimmed().section(QLatin1Char('['), 0, 0).toInt(nullptr, 16) > lastAddress)
                SearchIdle = 1;
        };
        setEventPump(&pump);
        window.Toolbar1->findChild<QAction *>(QStringLiteral("StartSearch"))->trigger();
        setEventPump(nullptr);
        setMessageBoxes(nullptr);

        // Every module of the bench is listed at its address and rate, with its checksum setting;
        // a controller unit's slot entries follow it.
        QVERIFY(!window.searchRunning());
        QCOMPARE(int(ModuleCount), window.ListView1->topLevelItemCount());
        int listed = 0;
        for (const BenchModule &m : benchModules()) {
            int index = listed;
            while (index < ModuleCount && FoundModules[static_cast<size_t>(index)].Address != m.address)
                ++index;
            QVERIFY2(index < ModuleCount, qPrintable(m.model));
            const ModuleRecord &record = FoundModules[static_cast<size_t>(index)];
            const QTreeWidgetItem *row = window.ListView1->topLevelItem(index);
            QVERIFY2(row->text(0).startsWith(m.model), qPrintable(row->text(0)));
            QCOMPARE(row->text(1), AddressColumnText(m.address));
            QCOMPARE(row->text(2), StrNumber(m.baud));
            QCOMPARE(record.Model.trimmed(), m.model);
            QCOMPARE(record.Baud, m.baud);
            QCOMPARE(int(record.Checksum), m.checksum ? 1 : 0);
            QCOMPARE(record.FoundBy, int16_t(0));   // every module of the bench speaks VELK
            QCOMPARE(MapLines[static_cast<size_t>(index)].size(), 80);
            QVERIFY(MapLines[static_cast<size_t>(index)].startsWith(m.model));
            listed = index + 1;
        }
        QVERIFY(listed > 0);
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.isEmpty() ? "" : qPrintable(boxes.boxes[0].prompt));
        resetGlobals();
    }

    // The settings the demo starts with when the program folder has none: read as the program
    // reads them, they choose exactly the bench's rates, checksum search and a 200 ms time-out.
    void demoSettingsFitTheBench()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SOURCE_DIR"))
            QSKIP("VELK_SOURCE_DIR names the demo bench");
        const QDir source(qEnvironmentVariable("VELK_SOURCE_DIR"));
        QProcess script;
        script.start(QStringLiteral("bash"), {source.filePath(QStringLiteral("scripts/demo-settings.sh")),
                                              source.filePath(QStringLiteral("sim/demo_bench.txt"))});
        QVERIFY(script.waitForFinished(10000));
        QCOMPARE(script.exitCode(), 0);
        const QByteArray settings = script.readAllStandardOutput();
        QVERIFY(settings.endsWith("\r\n"));

        TestEnvironment env;
        QFile file(env.filePath(QStringLiteral("PELTIS.CFG")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
        file.close();
        ReadSettingsFile();
        QVERIFY2(env.boxes.boxes.isEmpty(), qPrintable(QString::fromLatin1(settings)));
        UnpackBaudMask();
        const std::array<int16_t, 11> chosen = BaudSelected;
        BaudSelected.fill(0);
        chooseBenchRates();
        QCOMPARE(chosen, BaudSelected);
        QCOMPARE(ComPort, int16_t(2));
        QCOMPARE(SearchChecksum, int16_t(1));
        QCOMPARE(TimeoutMs, int16_t(200));
    }

    // Without a display the demo script stops at once, before building anything, and says how
    // to get one.
    void demoWithoutDisplayStops()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SOURCE_DIR"))
            QSKIP("VELK_SOURCE_DIR names the source folder");
        QTemporaryDir build;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("BUILD_DIR"), build.filePath(QStringLiteral("demo")));
        QProcess demo;
        demo.setProcessEnvironment(environment);
        demo.start(QStringLiteral("bash"),
                   {QDir(qEnvironmentVariable("VELK_SOURCE_DIR")).filePath(QStringLiteral("run-demo.sh"))});
        QVERIFY(demo.waitForFinished(10000));
        QCOMPARE(demo.exitCode(), 1);
        const QString message = QString::fromLocal8Bit(demo.readAllStandardError());
        QVERIFY2(message.contains(QStringLiteral("no display")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("xvfb-run")), qPrintable(message));
        QVERIFY(!QFileInfo::exists(build.filePath(QStringLiteral("demo"))));
    }
};

QTEST_MAIN(TestSearchE2E)
#include "test_search_e2e.moc"
