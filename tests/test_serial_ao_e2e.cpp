// End to end through velk-sim: a QL02 clicked in the module list opens its panel, a slider
// movement writes the output and the panel's loop reads it back.
#include "panels/install.h"
#include "core/globals.h"
#include "core/tables.h"
#include "panels/analog_output_counter/serial_ao_panel.h"
#include "panels/install.h"
#include "platform/desktop.h"
#include "platform/seams.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QSlider>
#include <QTreeWidget>
#include <QtTest>

class TestSerialAoE2E : public QObject {
    Q_OBJECT

private slots:
    void sliderWriteReadBack()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(7);
        QVERIFY2(bench.start("05 QL02 9600\n"), qPrintable(bench.device));
        MessageRecorder &boxes = bench.env.boxes;
        InitTypeCodeTexts();
        InitSlewRateTexts();
        InstallPanelsAndTools();
        frmStartSearch window;
        ModuleRecord &r = FoundModules[0];
        r.Model = QStringLiteral("QL02      ");
        r.Address = 5;
        r.Baud = 9600;
        ModuleCount = 1;
        new QTreeWidgetItem(window.ListView1, {QStringLiteral("QL02")});

        QString shown;
        bench.runWindows();
        bench.onPass = [&](int pass) {
            QCoreApplication::processEvents();
            QDialog *panel = bench.shown();
            if (!panel)
                return;
            auto *slider = panel->findChild<QSlider *>(QStringLiteral("Slider1_2"));
            if (pass == 2) {
                slider->setValue(30);
                QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(slider, &move);
            }
            if (pass == 4) {
                shown = panel->findChild<QLineEdit *>(QStringLiteral("readbackText_2"))->text();
                panel->close();
            }
        };
        ListView1_ItemClick(window, 1);
        QVERIFY2(boxes.boxes.isEmpty(), boxes.boxes.isEmpty() ? "" : qPrintable(boxes.boxes[0].title + boxes.boxes[0].prompt));
        QCOMPARE(shown, QStringLiteral("+03.000"));
    }

    // A QL84 in the hexadecimal data format: the read-back is a count of three hexadecimal
    // digits, shown as the value in engineering units; a slider position whose count is below
    // 0x100 goes out with three digits ("0CD" for 0.5 V on 0 to 10 V).
    void hexadecimalReadBackAndLowCount()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(7);
        frmStartSearch window;
        QVERIFY2(startWithRow(bench, window, "05 QL84 9600\n", 0, 0), qPrintable(bench.device));

        QString output, value;
        int slider = -1;
        bench.runWindows();
        bench.onPass = [&](int pass) {
            QCoreApplication::processEvents();
            QDialog *panel = bench.shown();
            if (!panel)
                return;
            if (pass == 2) {
                // Data format "Hexadecimal" through the window's own setting.
                panel->findChild<QComboBox *>(QStringLiteral("cboDataformat"))->setCurrentIndex(2);
                panel->findChild<QPushButton *>(QStringLiteral("CmdConfigSetting"))->click();
            }
            if (pass == 4) {
                bench.written.clear();
                hover(panel->findChild<QSlider *>(QStringLiteral("Slider1_0")), 5);
            }
            if (pass == 6) {
                output = panel->findChild<QLineEdit *>(QStringLiteral("outputText_0"))->text();
                value = panel->findChild<QLineEdit *>(QStringLiteral("txtAO_0"))->text();
                slider = panel->findChild<QSlider *>(QStringLiteral("Slider1_0"))->value();
                panel->close();
            }
        };
        ListView1_ItemClick(window, 1);
        QVERIFY(bench.written.contains(QByteArray("#050CD\r")));
        QCOMPARE(output, QStringLiteral("0CD (hex)"));
        QCOMPARE(value, QStringLiteral("+00.501"));
        QCOMPARE(slider, 5);
    }

    // A QL84 found by Modbus RTU that offers no protocol choice: a range change alone sends the
    // address, type code and slew-rate requests but no protocol request, and the window stays
    // open with the new scale.
    void modbusRangeOnlyWithoutProtocolChoice()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(7);
        frmStartSearch window;
        QVERIFY2(startWithRow(bench, window, "05 QL84 9600 both\n", 1, -1), qPrintable(bench.device));
        ConfigBaudCode = 0x0A;   // left by another window

        QList<QByteArray> requests46;
        QString unit;
        bool stayedOpen = false;
        bench.runWindows();
        bench.onPass = [&](int pass) {
            QCoreApplication::processEvents();
            QDialog *panel = bench.shown();
            if (!panel)
                return;
            if (pass == 2) {
                bench.written.clear();
                panel->findChild<QComboBox *>(QStringLiteral("cboRange"))->setCurrentIndex(1);
                panel->findChild<QPushButton *>(QStringLiteral("CmdConfigSetting"))->click();
                for (const QByteArray &frame : bench.written)
                    if (frame.size() > 2 && frame.at(0) == 0x05 && frame.at(1) == 0x46)
                        requests46 << frame.mid(2, 1);
            }
            if (pass == 4) {
                stayedOpen = true;
                unit = panel->findChild<QLabel *>(QStringLiteral("Label12_0"))->text() +
                       panel->findChild<QLabel *>(QStringLiteral("Label9_0"))->text();
                panel->close();
            }
        };
        ListView1_ItemClick(window, 1);
        QVERIFY(!requests46.contains(QByteArray(1, 0x06)));
        QVERIFY(requests46.contains(QByteArray(1, 0x04)));
        QVERIFY(requests46.contains(QByteArray(1, 0x08)));
        QVERIFY(stayedOpen);
        QCOMPARE(unit, QStringLiteral("mA4"));
        for (const RecordedBox &box : bench.env.boxes.boxes)
            QVERIFY2(!box.prompt.contains(QLatin1String("INIT")), qPrintable(box.prompt));
    }

private:
    // velk-sim on `benchText`, the program's panels installed, and the QL84 at address 05 as the
    // list's only row; false when the simulator did not start.
    static bool startWithRow(E2EBench &bench, frmStartSearch &window, const QByteArray &benchText, int16_t foundBy,
                             int16_t asciiOnly)
    {
        if (!bench.start(benchText))
            return false;
        InitTypeCodeTexts();
        InitSlewRateTexts();
        InstallPanelsAndTools();
        const QString model = QStringLiteral("QL84");
        ModuleRecord &r = FoundModules[0];
        r = ModuleRecord{};
        r.Model = model.leftJustified(10, QLatin1Char(' '));
        r.Address = 5;
        r.Baud = 9600;
        r.FoundBy = foundBy;
        r.AsciiOnly = asciiOnly;
        ModuleCount = 1;
        new QTreeWidgetItem(window.ListView1, {model});
        return true;
    }
    // A mouse movement over the slider at `position`, no button pressed.
    static void hover(QSlider *slider, int position)
    {
        slider->setValue(position);
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &move);
    }
};

QTEST_MAIN(TestSerialAoE2E)
#include "test_serial_ao_e2e.moc"
