// The slot analog-input panel end to end: velk-sim serves a controller unit with a PW93 on a
// pseudo-terminal. The search lists it; the panel opened from the list sets a thermocouple range
// (and closes); opened again it shows the cold-junction frame, and its scan pass reads the
// cold-junction temperature and the channels over the real line.
#include "core/globals.h"
#include "panels/slot_analog_input/slot_ai_install.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/sim_process.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <algorithm>

namespace {
constexpr int16_t kPort = 7;
constexpr int32_t kBaud = 9600;
} // namespace

class TestSlotAiE2E : public QObject {
    Q_OBJECT

private slots:
    void thermocoupleModule()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
        SimProcess sim;
        const QString device = sim.startBench("01 PY20 9600 slots=93\n");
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
        InstallSlotAnalogInputPanels();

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
            if (FoundModules[static_cast<size_t>(i)].Model.trimmed() == QLatin1String("PW93"))
                row = i;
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

        // First opening: the K-type range is set, and the panel closes.
        onPass = [&](int n) {
            QCoreApplication::processEvents();
            if (shown && n == 2) {
                shown->findChild<QComboBox *>(QStringLiteral("inputrangeCombo"))->setCurrentText(QStringLiteral("T/C K-type"));
                shown->findChild<QPushButton *>(QStringLiteral("cmdSetting"))->click();
            }
        };
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].prompt, QStringLiteral("Setting Configuration OK !!!\r\n"));
        QCOMPARE(int{FoundModules[static_cast<size_t>(row)].TypeCode}, 0x0F);

        // Second opening: the frame, the inferred offset and a scan pass.
        bool frameShown = false;
        QString offset;
        QString temperature;
        QString reading;
        status.history.clear();
        onPass = [&](int n) {
            QCoreApplication::processEvents();
            if (shown && n == 2) {
                frameShown = shown->findChild<QGroupBox *>(QStringLiteral("fmeCJC"))->isVisible();
                offset = shown->findChild<QLineEdit *>(QStringLiteral("txtOffset"))->text();
                temperature = shown->findChild<QLineEdit *>(QStringLiteral("txtCJCTemperature"))->text();
                reading = shown->findChild<QLineEdit *>(QStringLiteral("outputText_0"))->text();
                shown->close();
            }
        };
        ListView1_ItemClick(window, row + 1);
        QVERIFY(frameShown);
        QCOMPARE(offset, QStringLiteral("+00.0"));
        QCOMPARE(temperature, QStringLiteral("+0025.0"));
        QCOMPARE(reading, QStringLiteral("00.000"));
        QVERIFY2(status.history.filter(QStringLiteral("Error")).isEmpty(), qPrintable(status.history.join(QLatin1Char('|'))));
        QCOMPARE(boxes.boxes.size(), 1);

        setModalRunner(nullptr);
        setEventPump(nullptr);
        setStatusPanel(nullptr);
        setMessageBoxes(nullptr);
        registerPanel(QStringLiteral("frmPW73"), nullptr);
        resetGlobals();
    }
};

QTEST_MAIN(TestSlotAiE2E)
#include "test_slot_ai_e2e.moc"
