// The fieldbus controller panel and the watchdog board panel end to end: velk-sim serves a
// QR39EF-016 and an HVM58 on a pseudo-terminal; each panel is opened through the module list's
// click and works over the real serial line.
#include "panels/install.h"
#include "core/globals.h"
#include "panels/digital_io/board_panels.h"
#include "platform/controls/instrument_controls.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/sim_line.h"
#include "support/sim_process.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {
constexpr int16_t kPort = 6;

// Runs the clicked row's panel with `step` called in each of its event passes (counted from 1)
// until it returns true; then the panel is closed. The click's own event pass comes before the
// panel shows and is not counted.
void openPanel(frmStartSearch &window, int row, CountingEventPump &pump,
               const std::function<bool(QDialog &, int)> &step)
{
    QPointer<QDialog> shown;
    int pass = 0;
    pump.onPass = [&](int) {
        if (shown && shown->isVisible() && step(*shown, ++pass))
            shown->close();
    };
    setModalRunner([&](QDialog &dialog) {
        shown = &dialog;
        dialog.show();
        QCoreApplication::processEvents();
        if (dialog.isVisible())
            dialog.close();
        return dialog.result();
    });
    ListView1_ItemClick(window, row);
    setModalRunner(nullptr);
    pump.onPass = nullptr;
}

void addRecord(frmStartSearch &window, int entry, int address, const QString &model)
{
    ModuleRecord &r = FoundModules[static_cast<size_t>(entry)];
    r.Model = model.leftJustified(10, QLatin1Char(' '), true);
    r.Address = static_cast<int16_t>(address);
    r.Baud = 9600;
    r.Checksum = 0;
    r.FoundBy = 0;
    new QTreeWidgetItem(window.ListView1, {model});
    ModuleCount = static_cast<int16_t>(entry + 1);
}
} // namespace

class TestBoardPanelsE2E : public QObject {
    Q_OBJECT

private slots:
    void fieldbusAndBoard()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SIM_BIN"))
            QSKIP("VELK_SIM_BIN names the simulator");
        SimProcess sim;
        const QString device = sim.startBench("01 QR39EF-016 9600\n02 HVM58 9600\n");
        QVERIFY2(device.startsWith('/'), qPrintable(device));
        qputenv("VELK_COM6", device.toLocal8Bit());

        TestEnvironment env;
        // The line follows the simulator; the program's pauses move the clock on without waiting.
        FollowedPorts followed({{kPort, &sim}});
        followed.clock.onSleep = [&followed](int ms) { followed.clock.skip(ms); };
        InstallPanelsAndTools();
        ComPort = kPort;
        TimeoutMs = kFollowedTimeoutMs;
        frmStartSearch window;
        addRecord(window, 0, 0x01, QStringLiteral("QR39EF-016"));
        addRecord(window, 1, 0x02, QStringLiteral("HVM58"));

        // Fieldbus: a click on lamp 4 of output row 2 writes the group; a later pass reads it back.
        QString written;
        openPanel(window, 1, env.pump, [&](QDialog &panel, int pass) {
            auto *row = panel.findChild<LedRow *>(QStringLiteral("ledDO_2"));
            if (pass == 1) {
                panel.findChild<QTabWidget *>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
                row->resize(16 * 18, 20);
                QTest::mouseClick(row, Qt::LeftButton, {}, row->lampRect(4).center());
            }
            written = panel.findChild<QLineEdit *>(QStringLiteral("txtDO_2"))->text();
            return pass >= 3;
        });
        QCOMPARE(written, QStringLiteral("0x0010"));

        // Board: its voltages, then an EEPROM byte stored and shown in the table.
        QStringList volts;
        QString tableRow;
        openPanel(window, 2, env.pump, [&](QDialog &panel, int pass) {
            if (pass == 1) {
                for (int i = 1; i <= 3; ++i)
                    volts << panel.findChild<QLineEdit *>(QStringLiteral("Text%1").arg(i))->text();
                panel.findChild<QLineEdit *>(QStringLiteral("eppaddrText"))->setText(QStringLiteral("7"));
                panel.findChild<QLineEdit *>(QStringLiteral("eppdataText"))->setText(QStringLiteral("5a"));
                auto *write = panel.findChild<ToggleSwitch *>(QStringLiteral("Toggle5"));
                QTest::mouseClick(write, Qt::LeftButton, {}, write->rect().center());
            }
            tableRow = panel.findChild<QListWidget *>(QStringLiteral("eepromList"))->item(1)->text();
            return pass >= 2;
        });
        QCOMPARE(volts, (QStringList{"3.3", "5.57", "12.04"}));
        QCOMPARE(tableRow, QStringLiteral("00H  00 00 00 00 00 00 00 5A"));
        QVERIFY2(env.boxes.boxes.isEmpty(), env.boxes.boxes.isEmpty() ? "" : qPrintable(env.boxes.boxes[0].prompt));
    }
};

QTEST_MAIN(TestBoardPanelsE2E)
#include "test_board_panels_e2e.moc"
