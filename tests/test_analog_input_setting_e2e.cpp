// frmAI's configuration Setting end to end: velk-sim serves a QL73 on a pseudo-terminal, the
// search finds it, its panel moves it to another address and input range, and the module list
// row, the module record and the map line follow; the panel goes on reading at the new address.
#include "panels/install.h"
#include "core/globals.h"
#include "panels/analog_input/analog_input_panel.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class TestAnalogInputSettingE2E : public QObject {
    Q_OBJECT

private slots:
    void ql73AddressAndRange()
    {
        // Skips unless the simulator named by VELK_SIM_BIN can be run.
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(8);
        // The simulator serves one QL73 at address 01 and 9600 baud; on failure the message shows
        // the device path.
        QVERIFY2(bench.start("01 QL73 9600\n"), qPrintable(bench.device));
        TestEnvironment &env = bench.env;
        frmStartSearch window;
        bench.search(window, 0x01);
        QCOMPARE(int(ModuleCount), 1);
        QVERIFY(MapLines[0].startsWith(QStringLiteral("QL73")));
        // The map line from the search is kept to check later that it changed but kept its length.
        const QString oldLine = MapLines[0];

        InstallPanelsAndTools();
        QString rangeText;
        QString okBox;
        QStringList after;   // the channel texts read at the new address
        // The modal runner shows the panel and pumps events at most 200 times while it is visible;
        // the first pass sets range index 2 and address 23 and clicks Setting, and a later pass
        // reads the eight channel texts and closes the dialog.
        setModalRunner([&](QDialog &dialog) {
            dialog.show();
            int passes = 0;
            bench.onPass = [&](int) {
                ++passes;
                if (passes == 1) {
                    auto *range = dialog.findChild<QComboBox *>(QStringLiteral("cboInputRange"));
                    // The range list needs a third entry that is not already selected, so that
                    // choosing index 2 is a real change.
                    QVERIFY(range->count() > 2 && range->currentIndex() != 2);
                    range->setCurrentIndex(2);
                    rangeText = range->currentText();
                    dialog.findChild<QLineEdit *>(QStringLiteral("txtAddress"))->setText(QStringLiteral("23"));
                    env.boxes.boxes.clear();
                    dialog.findChild<QPushButton *>(QStringLiteral("CmdConfigSetting"))->click();
                    // Only the first box is kept, which must be the OK box.
                    if (!env.boxes.boxes.isEmpty())
                        okBox = env.boxes.boxes[0].prompt;
                    return;
                }
                // Reached on the first pass after the Setting, so these texts were read at address
                // 23.
                for (int i = 0; i < 8; ++i)
                    after << dialog.findChild<QLineEdit *>(ControlName(QStringLiteral("outputText"), i))->text();
                dialog.close();
            };
            for (int i = 0; i < 200 && dialog.isVisible(); ++i)
                QCoreApplication::processEvents();
            return 0;
        });
        // Clicking the first list row opens the QL73 panel through the modal runner above; the
        // runner is removed right after so later dialogs run normally.
        ListView1_ItemClick(window, 1);
        setModalRunner(nullptr);

        QVERIFY2(okBox.startsWith(QStringLiteral("Setting Module Configuration OK!!")), qPrintable(okBox));
        QVERIFY(!rangeText.isEmpty());
        QCOMPARE(after.size(), 8);
        for (const QString &text : after)
            QVERIFY2(text.size() >= 6 && text != QStringLiteral("Error !!!"), qPrintable(text));

        // Address 23 is 17 in hexadecimal.
        QCOMPARE(int(FoundModules[0].Address), 23);
        const QTreeWidgetItem *row = window.ListView1->topLevelItem(0);
        // The row's address column and description follow the Setting: address 23 and the chosen
        // range text.
        QCOMPARE(row->text(1), AddressColumnText(23));
        QCOMPARE(row->text(5), rangeText);
        QVERIFY2(MapLines[0] != oldLine, qPrintable(MapLines[0]));
        // The map line must differ from the old one yet keep its length and model, with the new
        // address and range text inside it.
        QCOMPARE(MapLines[0].size(), oldLine.size());
        QVERIFY2(MapLines[0].startsWith(QStringLiteral("QL73")), qPrintable(MapLines[0]));
        QVERIFY2(MapLines[0].contains(AddressColumnText(23).trimmed()), qPrintable(MapLines[0]));
        QVERIFY2(MapLines[0].contains(rangeText.trimmed()), qPrintable(MapLines[0]));
    }
};

QTEST_MAIN(TestAnalogInputSettingE2E)
#include "test_analog_input_setting_e2e.moc"
