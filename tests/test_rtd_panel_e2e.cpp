// frmPW61 end to end: velk-sim serves a controller unit with a PW61 on a pseudo-terminal; the
// search lists the module, its panel opened from the list reads the channels in one scan pass
// and sets a low alarm, which a second opening reads back from the module.
#include "core/globals.h"
#include "panels/slot_analog_input/rtd_panel.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/sim_process.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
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

class TestRtdPanelE2E : public QObject {
    Q_OBJECT

private slots:
    void openScanAndSetAlarm()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
        SimProcess sim;
        const QString device = sim.startBench("01 PY20 9600 slots=61\n");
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
        InstallRtdPanel();

        std::function<void(int)> onPass = [&](int) {
            QCoreApplication::processEvents();
            if (window.hexaddressLabel->text().trimmed().section(QLatin1Char('['), 0, 0).toInt(nullptr, 16) > 1)
                SearchIdle = 1;
        };
        CountingEventPump pump;
        pump.onPass = [&](int n) { onPass(n); };
        setEventPump(&pump);
        window.Toolbar1->findChild<QAction *>(QStringLiteral("StartSearch"))->trigger();
        const int row = rowOf(QStringLiteral("PW61"));
        QVERIFY(row >= 0);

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

        // First opening: one scan pass, then the low alarm of channel 0 set on its tab.
        QStringList readings;
        int beepsAfterSetting = -1;
        onPass = [&](int n) {
            QCoreApplication::processEvents();
            if (!shown)
                return;
            if (n == 1) {
                for (int c = 0; c < 4; ++c)
                    readings << shown->findChild<QLineEdit *>(QStringLiteral("outputText_%1").arg(c))->text();
                shown->findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
                shown->findChild<QComboBox *>(QStringLiteral("cmbLowAlarmType_0"))->setCurrentIndex(2);
                shown->findChild<QLineEdit *>(QStringLiteral("txtLowAlarmValue_0"))->setText(QStringLiteral("12.5"));
                const int before = boxes.beeps;
                shown->findChild<QPushButton *>(QStringLiteral("cmdLowSetting_0"))->click();
                beepsAfterSetting = boxes.beeps - before;
            }
            if (n == 3)
                shown->close();
        };
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(readings.size(), 4);
        for (const QString &text : readings)
            QCOMPARE(text, QStringLiteral("00.000"));
        QCOMPARE(beepsAfterSetting, 1);   // the closing beep, no box
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.isEmpty() ? "" : qPrintable(boxes.boxes[0].prompt));
        QVERIFY2(status.history.filter(QStringLiteral("Error")).isEmpty(), qPrintable(status.history.join(QLatin1Char('|'))));

        // Second opening: the Load reads the alarm back from the module.
        QString type;
        QString limit;
        onPass = [&](int) {
            QCoreApplication::processEvents();
            if (!shown)
                return;
            type = shown->findChild<QComboBox *>(QStringLiteral("cmbLowAlarmType_0"))->currentText();
            limit = shown->findChild<QLineEdit *>(QStringLiteral("txtLowAlarmValue_0"))->text();
            shown->close();
        };
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(type, QStringLiteral("Latch"));
        QCOMPARE(limit, QStringLiteral("012.50"));

        setModalRunner(nullptr);
        setEventPump(nullptr);
        setStatusPanel(nullptr);
        setMessageBoxes(nullptr);
        registerPanel(QStringLiteral("frmPW61"), nullptr);
        resetGlobals();
    }
};

QTEST_MAIN(TestRtdPanelE2E)
#include "test_rtd_panel_e2e.moc"
