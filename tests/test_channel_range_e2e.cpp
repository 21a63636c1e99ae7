// frmPW73H end to end: velk-sim serves a controller unit with a PW73H on a pseudo-terminal; the
// search lists it, the panel opened from the list scans its channels over the real line, sets a
// channel's high alarm, and a second opening reads that alarm back.
#include "core/globals.h"
#include "panels/slot_analog_input/alarm_frame.h"
#include "panels/slot_analog_input/channel_range_panel.h"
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
#include <QTest>
#include <QToolBar>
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

class TestChannelRangeE2E : public QObject {
    Q_OBJECT

private slots:
    void scanAndAlarmSetting()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
        SimProcess sim;
        const QString device = sim.startBench("01 PY20 9600 slots=FF,3H\n");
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
        InstallChannelRangePanel();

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
        const int row = rowOf(QStringLiteral("PW73H"));
        QVERIFY(row >= 0);
        QCOMPARE(FoundModules[static_cast<size_t>(row)].Slot, int16_t(1));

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

        // First opening: one scan pass, then the high alarm of channel 1 set to Latch at 5.
        QString reading;
        onPass = [&](int n) {
            QCoreApplication::processEvents();
            if (!shown || n != 1)
                return;
            reading = shown->findChild<QLineEdit *>(QStringLiteral("outputText_0"))->text();
            shown->findChild<QComboBox *>(QStringLiteral("cmbHighAlarmType_1"))->setCurrentIndex(2);
            shown->findChild<QLineEdit *>(QStringLiteral("txtHighAlarmValue_1"))->setText(QStringLiteral("5"));
            QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("cmbHighSetting_1")), Qt::LeftButton);
            shown->close();
        };
        ListView1_ItemClick(window, row + 1);
        QVERIFY2(reading.contains(QLatin1Char('.')) && !reading.contains(QLatin1Char('E')), qPrintable(reading));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].prompt, QStringLiteral("Set High Alarm OK!"));

        // Second opening: the Load reads the alarm back.
        QString type;
        QString limit;
        onPass = [&](int n) {
            QCoreApplication::processEvents();
            if (!shown || n != 1)
                return;
            type = shown->findChild<QComboBox *>(QStringLiteral("cmbHighAlarmType_1"))->currentText();
            limit = shown->findChild<QLineEdit *>(QStringLiteral("txtHighAlarmValue_1"))->text();
            shown->close();
        };
        ListView1_ItemClick(window, row + 1);
        QCOMPARE(type, QStringLiteral("Latch"));
        QCOMPARE(limit, QStringLiteral("005.00"));
        QVERIFY2(status.history.filter(QStringLiteral("Error")).isEmpty(), qPrintable(status.history.join(QLatin1Char('|'))));
        QCOMPARE(boxes.boxes.size(), 1);

        setModalRunner(nullptr);
        setEventPump(nullptr);
        setStatusPanel(nullptr);
        setMessageBoxes(nullptr);
        registerPanel(QStringLiteral("frmPW73H"), nullptr);
        resetGlobals();
    }
};

QTEST_MAIN(TestChannelRangeE2E)
#include "test_channel_range_e2e.moc"
