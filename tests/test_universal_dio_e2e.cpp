// The universal DI/DO panel end to end: velk-sim serves a controller unit holding a PW01 on a
// pseudo-terminal; the search lists it, and its panel turns an input into an output after the
// wiring warning's Continue, the module reporting the new direction.
#include "core/globals.h"
#include "panels/digital_io/install_digital_io.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/sim_process.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

namespace {
constexpr int16_t kPort = 7;
constexpr int32_t kBaud = 9600;
} // namespace

class TestUniversalDioE2E : public QObject {
    Q_OBJECT

private slots:
    void directionChangeAfterContinue()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
        SimProcess sim;
        const QString device = sim.startBench("01 PY20 9600 slots=01\n");
        QVERIFY2(device.startsWith('/'), qPrintable(device));
        qputenv("VELK_COM7", device.toLocal8Bit());

        resetGlobals();
        MessageRecorder boxes;   // the real clock: the line is real
        StatusRecorder status;
        setMessageBoxes(&boxes);
        setStatusPanel(&status);
        ComPort = kPort;
        TimeoutMs = 150;
        const auto &rates = frmStartSearch::kSearchBaudRates;
        BaudSelected[static_cast<size_t>(std::find(rates.begin(), rates.end(), kBaud) - rates.begin())] = 1;
        frmStartSearch window;
        InstallPanelDispatch(window);
        InstallDigitalIoPanels();

        std::function<void(int)> onPass = [&](int) {
            QCoreApplication::processEvents();
            if (window.hexaddressLabel->text().trimmed().section(QLatin1Char('['), 0, 0).toInt(nullptr, 16) > 1)
                SearchIdle = 1;
        };
        CountingEventPump pump;
        pump.onPass = [&](int n) { onPass(n); };
        setEventPump(&pump);
        window.Toolbar1->findChild<QAction *>(QStringLiteral("StartSearch"))->trigger();
        int row = -1;
        for (int i = 0; i < ModuleCount; ++i)
            if (FoundModules[static_cast<size_t>(i)].Model.trimmed() == QLatin1String("PW01"))
                row = i;
        QVERIFY(row >= 0);

        QDialog *shown = nullptr;
        int warnings = 0;
        setModalRunner([&](QDialog &dialog) {
            if (shown) {   // the wiring warning over the panel: Continue
                ++warnings;
                dialog.show();
                dialog.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
                return dialog.result();
            }
            shown = &dialog;
            pump.passes = 0;
            dialog.show();
            QCoreApplication::processEvents();
            if (dialog.isVisible())
                dialog.close();
            shown = nullptr;
            return dialog.result();
        });
        QString before, after;
        onPass = [&](int n) {
            QCoreApplication::processEvents();
            if (!shown)
                return;
            if (n == 2) {
                before = shown->findChild<QPushButton *>(QStringLiteral("tglIOSwitch_5"))->text();
                shown->findChild<QPushButton *>(QStringLiteral("tglIOSwitch_5"))->click();
            }
            if (n == 5) {
                after = shown->findChild<QPushButton *>(QStringLiteral("tglIOSwitch_5"))->text();
                shown->close();
            }
        };
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(warnings, 1);
        QCOMPARE(before, QStringLiteral("DI"));
        QCOMPARE(after, QStringLiteral("DO"));
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.isEmpty() ? "" : qPrintable(boxes.boxes[0].prompt));

        setModalRunner(nullptr);
        setEventPump(nullptr);
        setStatusPanel(nullptr);
        setMessageBoxes(nullptr);
        registerPanel(QStringLiteral("frmDIO"), nullptr);
        registerPanel(QStringLiteral("frmUDIO"), nullptr);
        resetGlobals();
    }
};

QTEST_MAIN(TestUniversalDioE2E)
#include "test_universal_dio_e2e.moc"
