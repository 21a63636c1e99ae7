// The controller-unit front panel end to end: velk-sim serves a controller unit on a
// pseudo-terminal; the search lists it, and its panel presses the unit's MODE key (the key-state
// query then shows it pressed) and puts a number on the unit's display.
#include "panels/install.h"
#include "core/globals.h"
#include "panels/digital_io/controller_unit_panel.h"
#include "panels/digital_io/install_digital_io.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"

#include <QDialog>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

class TestControllerUnitE2E : public QObject {
    Q_OBJECT

private slots:
    void keyPressAndDisplayValue()
    {
        // Without a simulator binary the whole test is skipped rather than failed; the skip text
        // names the variable to set.
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(8, 19200);
        // When the simulator fails to start, the failure message shows bench.device.
        QVERIFY2(bench.start("01 PY20 19200 slots=94\n"), qPrintable(bench.device));
        MessageRecorder &boxes = bench.env.boxes;
        frmStartSearch window;
        InstallPanelDispatch(window);
        InstallPanelsAndTools();

        bench.search(window, 0x01);
        int row = -1;
        // Scans every found module and keeps the last row whose catalogue name is PW00; row stays
        // -1 when none matches, which the check below rejects.
        for (int i = 0; i < ModuleCount; ++i)
            if (CatalogueName(FoundModules[static_cast<size_t>(i)].Model) == QLatin1String("PW00"))
                row = i;
        QVERIFY(row >= 0);

        bench.runWindows();
        QString caption, before, after, display;
        bool displayTaken = false;
        // Called on each event pass of the modal panel with the pass number; only pass 2 acts, and
        // a pass without a shown panel does nothing.
        bench.onPass = [&](int n) {
            auto *shown = static_cast<frmPW00 *>(bench.shown());
            if (!shown)
                return;
            if (n == 2) {
                caption = shown->windowTitle();
                before = shown->findChild<QToolButton *>(QStringLiteral("buttonImage_0"))->property("Picture").toString();
                shown->findChild<QToolButton *>(QStringLiteral("buttonImage_0"))->click();
                // The tick is run by hand so the key-state query runs at once; the key's picture
                // follows only that query, not the click.
                shown->Timer1_Timer();
                after = shown->findChild<QToolButton *>(QStringLiteral("buttonImage_0"))->property("Picture").toString();
                // 16384 times 3.05182 rounds to 50001, the display text checked below.
                shown->findChild<QScrollBar *>(QStringLiteral("HScroll1"))->setValue(16384);
                displayTaken = shown->lastExchange().ok('!');
                display = shown->findChild<NumericLedDisplay *>(QStringLiteral("NumLED1"))->text();
                // Closing the panel ends its modal loop, so the item click below returns and the
                // captured values can be compared.
                shown->close();
            }
        };
        // The item index given is one above the zero-based row found by the scan.
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(caption, QStringLiteral("Setting Configuration for PY20"));
        QCOMPARE(before, QStringLiteral("off2.ico"));
        QCOMPARE(after, QStringLiteral("on2.ico"));
        QVERIFY(displayTaken);
        QCOMPARE(display, QStringLiteral("50001"));
        // The prompt is read only when a box exists, so an empty list never indexes boxes[0].
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.isEmpty() ? "" : qPrintable(boxes.boxes[0].prompt));
    }
};

QTEST_MAIN(TestControllerUnitE2E)
#include "test_controller_unit_e2e.moc"
