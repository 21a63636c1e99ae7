// frmAI end to end: velk-sim serves a QL73 on a pseudo-terminal, the search finds it, and a click
// on its row opens the analog-input panel, which shows the module's channels.
#include "core/globals.h"
#include "panels/analog_input/analog_input_panel.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/sim_process.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

class TestAnalogInputE2E : public QObject {
    Q_OBJECT

private slots:
    void ql73ShowsItsChannels()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
        SimProcess sim;
        const QString device = sim.startBench("01 QL73 9600\n");
        QVERIFY2(device.startsWith('/'), qPrintable(device));
        qputenv("VELK_COM7", device.toLocal8Bit());

        TestEnvironment env;
        setClock(nullptr);   // the line is real: so is the clock
        ComPort = 7;
        TimeoutMs = 150;
        const auto &rates = frmStartSearch::kSearchBaudRates;
        BaudSelected[static_cast<size_t>(std::find(rates.begin(), rates.end(), 9600) - rates.begin())] = 1;
        frmStartSearch window;
        env.pump.onPass = [&](int) {
            QCoreApplication::processEvents();
            if (window.hexaddressLabel->text().trimmed().section(QLatin1Char('['), 0, 0).toInt(nullptr, 16) > 1)
                SearchIdle = 1;
        };
        window.Toolbar1->findChild<QAction *>(QStringLiteral("StartSearch"))->trigger();
        QCOMPARE(int(ModuleCount), 1);
        QCOMPARE(FoundModules[0].Model.trimmed(), QStringLiteral("QL73"));

        InstallAnalogInputPanel();
        QStringList shown;
        QString title;
        setModalRunner([&](QDialog &dialog) {
            dialog.show();
            env.pump.onPass = [&](int) {
                if (dialog.findChild<QLineEdit *>(QStringLiteral("outputText_7"))->text().isEmpty())
                    return;
                for (int i = 0; i < 8; ++i)
                    shown << dialog.findChild<QLineEdit *>(ControlName(QStringLiteral("outputText"), i))->text();
                dialog.close();
            };
            for (int i = 0; i < 200 && dialog.isVisible(); ++i)
                QCoreApplication::processEvents();
            title = dialog.windowTitle();
            return 0;
        });
        ListView1_ItemClick(window, 1);
        setModalRunner(nullptr);
        QCOMPARE(shown.size(), 8);
        for (const QString &text : shown)
            QVERIFY2(text.size() >= 6 && text != QStringLiteral("Error !!!"), qPrintable(text));
        QVERIFY(title.startsWith(QStringLiteral("Setting Configuration for QL73 Ver: ")));
        QVERIFY2(env.boxes.boxes.isEmpty(), env.boxes.boxes.isEmpty() ? "" : qPrintable(env.boxes.boxes[0].title));
    }
};

QTEST_MAIN(TestAnalogInputE2E)
#include "test_analog_input_e2e.moc"
