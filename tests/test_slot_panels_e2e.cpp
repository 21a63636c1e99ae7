// The slot panels end to end: velk-sim serves a controller unit with a PW02 and a PW96 on a
// pseudo-terminal; the search lists both slot modules, and each panel opened from the list works
// the real line: the PW02 writes an output and reads it back, the PW96 reads its counters.
#include "core/globals.h"
#include "panels/analog_output_counter/slot_panels.h"
#include "platform/controls/instrument_controls.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/sim_process.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

namespace {
constexpr int16_t kPort = 7;
constexpr int32_t kBaud = 9600;

int rowOf(const QString &model)
{
    for (int i = 0; i < ModuleCount; ++i)
        if (FoundModules[static_cast<size_t>(i)].Model.trimmed() == model)
            return i;
    return -1;
}
} // namespace

class TestSlotPanelsE2E : public QObject {
    Q_OBJECT

private slots:
    void unitWithOutputAndCounter()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
        SimProcess sim;
        const QString device = sim.startBench("01 PY20 9600 slots=02,96\n");
        QVERIFY2(device.startsWith('/'), qPrintable(device));
        qputenv("VELK_COM7", device.toLocal8Bit());

        resetGlobals();
        MessageRecorder boxes;   // the real clock: the line is real
        StatusRecorder status;
        setMessageBoxes(&boxes);
        setStatusPanel(&status);
        ComPort = kPort;
        TimeoutMs = 150;   // generous: the tests run in parallel under the sanitizers
        const auto &rates = frmStartSearch::kSearchBaudRates;
        BaudSelected[static_cast<size_t>(std::find(rates.begin(), rates.end(), kBaud) - rates.begin())] = 1;
        frmStartSearch window;
        InstallPanelDispatch(window);
        InstallSlotOutputCounterPanels();

        // The search, stopped once it is past address 01.
        std::function<void(int)> onPass = [&](int) {
            QCoreApplication::processEvents();
            if (window.hexaddressLabel->text().trimmed().section(QLatin1Char('['), 0, 0).toInt(nullptr, 16) > 1)
                SearchIdle = 1;
        };
        CountingEventPump pump;
        pump.onPass = [&](int n) { onPass(n); };
        setEventPump(&pump);
        window.Toolbar1->findChild<QAction *>(QStringLiteral("StartSearch"))->trigger();
        const int outputRow = rowOf(QStringLiteral("PW02"));
        const int counterRow = rowOf(QStringLiteral("PW96"));
        QVERIFY(outputRow >= 0);
        QVERIFY(counterRow >= 0);

        // Each panel runs its loop under the real event pump; the pump's passes drive it.
        QDialog *shown = nullptr;
        setModalRunner([&](QDialog &dialog) {
            shown = &dialog;
            pump.passes = 0;
            dialog.show();
            QCoreApplication::processEvents();   // the activation and its loop
            if (dialog.isVisible())
                dialog.close();
            shown = nullptr;
            return dialog.result();
        });

        QString readBack;
        onPass = [&](int n) {
            QCoreApplication::processEvents();
            if (!shown)
                return;
            if (n == 2)
                shown->findChild<QSlider *>(QStringLiteral("Slider1_0"))->setSliderPosition(42);   // 4.2 V
            if (n == 6) {
                readBack = shown->findChild<QLineEdit *>(QStringLiteral("readbackText_0"))->text();
                shown->close();
            }
        };
        ListView1_ItemClick(window, outputRow + 1);
        QCOMPARE(readBack, QStringLiteral("04.200"));

        double reading = -1;
        QString valueFrame;
        status.history.clear();
        onPass = [&](int n) {
            QCoreApplication::processEvents();
            if (!shown)
                return;
            if (n == 2) {
                reading = shown->findChild<NumericLedDisplay *>(QStringLiteral("ledValue_0"))->value();
                valueFrame = shown->findChild<NumericLedDisplay *>(QStringLiteral("ledValue_0"))->text();
                shown->close();
            }
        };
        ListView1_ItemClick(window, counterRow + 1);
        QCOMPARE(reading, 0.0);
        QVERIFY(!valueFrame.isEmpty());
        QVERIFY2(status.history.filter(QStringLiteral("Error")).isEmpty(), qPrintable(status.history.join(QLatin1Char('|'))));
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.isEmpty() ? "" : qPrintable(boxes.boxes[0].prompt));

        setModalRunner(nullptr);
        setEventPump(nullptr);
        setStatusPanel(nullptr);
        setMessageBoxes(nullptr);
        registerPanel(QStringLiteral("frmPW02"), nullptr);
        registerPanel(QStringLiteral("frmPW96"), nullptr);
        resetGlobals();
    }
};

QTEST_MAIN(TestSlotPanelsE2E)
#include "test_slot_panels_e2e.moc"
