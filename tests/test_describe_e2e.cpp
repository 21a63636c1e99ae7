// A search through velk-sim on a pseudo-terminal whose bench holds a controller unit with
// modules in its slots and a serial module: the unit's slot modules are listed after it, each with
// its record and map line, and the slot list is traced in the search debug log.
#include "core/globals.h"
#include "core/tables.h"
#include "platform/seams.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/sim_line.h"
#include "support/sim_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {
constexpr int16_t kPort = 6;
} // namespace

class TestDescribeE2E : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
        const QString device = sim_.startBench("01 PY20 9600 slots=73,3H,FF,U48\n"
                                               "02 QL59 9600\n");
        QVERIFY2(device.startsWith('/'), qPrintable(device));
        qputenv("VELK_COM6", device.toLocal8Bit());
    }

    void cleanupTestCase() { sim_.stop(); }

    void searchListsTheSlotModules()
    {
        resetGlobals();
        setMessageBoxes(&boxes_);
        setProgramFolder(dir_.path());
        InitTypeCodeTexts();
        FollowedPorts followed({{kPort, &sim_}});
        ComPort = kPort;
        TimeoutMs = kFollowedTimeoutMs;
        BaudSelected[7] = 1;         // 9600 only
        // Once the last module of the bench is listed, a stop request ends the search at its next
        // event pass instead of asking the 253 empty addresses.
        CountingEventPump pump;
        pump.onPass = [](int) {
            if (ModuleCount >= 5)
                SearchIdle = 1;
        };
        setEventPump(&pump);
        {
            frmStartSearch window;
            window.StartSearch();
            QTreeWidget *list = window.ListView1;
            QStringList rows;
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                rows << list->topLevelItem(i)->text(0).trimmed();
            QCOMPARE(rows, (QStringList{"PY20", "PW73", "PW73H", "PU48", "QL59"}));
            QCOMPARE(ModuleCount, int16_t(5));
            QCOMPARE(list->topLevelItem(0)->text(5),
                     QStringLiteral("PY20  Main Controller Unit  Firmware Version: A3.05"));
            QCOMPARE(list->topLevelItem(2)->text(5), QStringLiteral("8-CH High-Speed AI"));
            QCOMPARE(list->topLevelItem(4)->text(4), QStringLiteral("Disable"));
        }
        QVERIFY(MapLines[0].startsWith(QStringLiteral("PY20   1[1]     9600")));
        QCOMPARE(MapLines[2].trimmed(), QStringLiteral("PW73H  S1      9600              Disable       8-CH High-Speed AI"));
        QVERIFY(MapLines[3].startsWith(QStringLiteral(" PU48   S3")));
        QVERIFY(MapLines[4].startsWith(QStringLiteral("QL59   2[2]     9600")));
        QCOMPARE(FoundModules[1].Slot, int16_t(0));
        QCOMPARE(FoundModules[3].Slot, int16_t(3));
        QCOMPARE(FoundModules[3].Address, int16_t(1));
        QCOMPARE(FoundModules[4].Model.trimmed(), QStringLiteral("QL59"));
        QVERIFY2(boxes_.boxes.isEmpty(), boxes_.boxes.isEmpty() ? "" : qPrintable(boxes_.boxes[0].prompt));

        QFile log(dir_.filePath(QStringLiteral("Search_Debug_Log.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(log.readAll()),
                 QStringLiteral("4. $AAT -> Cmd = $01T  RecBuf = !01733HFFFF\r\n 5. ModulePW00$( 0) = 73\r\n"
                                " 6. ModulePW00$( 1) = 3H\r\n 7. ModulePW00$( 2) = FF\r\n 8. ModulePW00$( 3) = U48\r\n"));

        setEventPump(nullptr);
        setMessageBoxes(nullptr);
        setProgramFolder(QString());
        resetGlobals();
    }

private:
    SimProcess sim_;
    QTemporaryDir dir_;
    MessageRecorder boxes_;
};

QTEST_MAIN(TestDescribeE2E)
#include "test_describe_e2e.moc"
