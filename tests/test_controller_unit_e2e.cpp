// The controller-unit front panel end to end: velk-sim serves a controller unit on a
// pseudo-terminal; the search lists it, and its panel presses the unit's MODE key (the key-state
// query then shows it pressed) and puts a number on the unit's display.
#include "core/globals.h"
#include "panels/digital_io/controller_unit_panel.h"
#include "panels/digital_io/install_digital_io.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/sim_process.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

namespace {
constexpr int16_t kPort = 8;
constexpr int32_t kBaud = 19200;
} // namespace

class TestControllerUnitE2E : public QObject {
    Q_OBJECT

private slots:
    void keyPressAndDisplayValue()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
        SimProcess sim;
        const QString device = sim.startBench("01 PY20 19200 slots=94\n");
        QVERIFY2(device.startsWith('/'), qPrintable(device));
        qputenv("VELK_COM8", device.toLocal8Bit());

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
            if (CatalogueName(FoundModules[static_cast<size_t>(i)].Model) == QLatin1String("PW00"))
                row = i;
        QVERIFY(row >= 0);

        frmPW00 *shown = nullptr;
        setModalRunner([&](QDialog &dialog) {
            shown = static_cast<frmPW00 *>(&dialog);
            pump.passes = 0;
            dialog.show();
            QCoreApplication::processEvents();
            if (dialog.isVisible())
                dialog.close();
            shown = nullptr;
            return dialog.result();
        });
        QString caption, before, after, display;
        bool displayTaken = false;
        onPass = [&](int n) {
            if (!shown)
                return;
            if (n == 2) {
                caption = shown->windowTitle();
                before = shown->findChild<QToolButton *>(QStringLiteral("buttonImage_0"))->property("Picture").toString();
                shown->findChild<QToolButton *>(QStringLiteral("buttonImage_0"))->click();
                shown->Timer1_Timer();
                after = shown->findChild<QToolButton *>(QStringLiteral("buttonImage_0"))->property("Picture").toString();
                shown->findChild<QScrollBar *>(QStringLiteral("HScroll1"))->setValue(16384);
                displayTaken = shown->lastExchange().ok('!');
                display = shown->findChild<NumericLedDisplay *>(QStringLiteral("NumLED1"))->text();
                shown->close();
            }
        };
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(caption, QStringLiteral("Setting Configuration for PY20"));
        QCOMPARE(before, QStringLiteral("off2.ico"));
        QCOMPARE(after, QStringLiteral("on2.ico"));
        QVERIFY(displayTaken);
        QCOMPARE(display, QStringLiteral("50001"));
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.isEmpty() ? "" : qPrintable(boxes.boxes[0].prompt));

        setModalRunner(nullptr);
        setEventPump(nullptr);
        setStatusPanel(nullptr);
        setMessageBoxes(nullptr);
        registerPanel(QStringLiteral("frmDIO"), nullptr);
        registerPanel(QStringLiteral("frmUDIO"), nullptr);
        registerPanel(QStringLiteral("frmPW00"), nullptr);
        resetGlobals();
    }
};

QTEST_MAIN(TestControllerUnitE2E)
#include "test_controller_unit_e2e.moc"
