// The digital I/O panel end to end: velk-sim serves a QL81 (8 inputs, 8 outputs) and a controller
// unit with a PW89 (32 inputs) in a slot on a pseudo-terminal. The search lists them; the QL81's
// panel, opened from the list, shows its inputs, a click on an output lamp switches the output and
// the read-back follows, and the latch and counter window reads the module on the panel's port.
// The PW89's panel shows its inputs by the slot forms, coloured for a unit without reversed inputs.
#include "panels/install.h"
#include "core/globals.h"
#include "panels/digital_io/digital_io_panel.h"
#include "panels/digital_io/install_digital_io.h"
#include "platform/controls/instrument_controls.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/e2e_bench.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <vector>

namespace {

int rowOf(const QString &model)
{
    for (int i = 0; i < ModuleCount; ++i)
        if (FoundModules[static_cast<size_t>(i)].Model.trimmed() == model)
            return i;
    return -1;
}

template <class T>
T *control(QDialog *dialog, const char *name, int index = -1)
{
    const QString n = QString::fromLatin1(name);
    return dialog->findChild<T *>(index < 0 ? n : ControlName(n, index));
}

} // namespace

class TestDigitalIoE2E : public QObject {
    Q_OBJECT

private slots:
    void panelsFromTheList()
    {
        if (!E2EBench::available())
            QSKIP("VELK_SIM_BIN names the simulator");
        E2EBench bench(8);
        QVERIFY2(bench.start("01 QL81 9600\n02 PY20 9600 slots=89\n"), qPrintable(bench.device));
        TestEnvironment &env = bench.env;
        frmStartSearch window;
        InstallPanelDispatch(window);
        InstallPanelsAndTools();

        bench.search(window, 0x02);   // stopped once it is past address 02
        const int dioRow = rowOf(QStringLiteral("QL81"));
        const int slotRow = rowOf(QStringLiteral("PW89"));
        QVERIFY(dioRow >= 0);
        QVERIFY(slotRow >= 0);

        // Each window runs its loop under the event pump; the innermost shown window gets the passes.
        bench.runWindows();

        // The QL81: inputs shown, lamp 2 of the outputs written and read back, the latch and counter
        // window opened from the panel, the panel polling on after it closed.
        QString inputs, inputsHex, readBack, readBackHex, afterWindow;
        uint32_t doLamps = 0;
        QStringList counters;
        QString latchTitle;
        int dioPasses = 0, eventPasses = 0, passesAfterWindow = 0;
        bool windowDone = false;
        bench.onPass = [&](int) {
            QCoreApplication::processEvents();
            if (!bench.shown())
                return;
            QDialog *top = bench.shown();
            if (top->objectName() == QLatin1String("frmEvent")) {
                if (++eventPasses == 2) {
                    for (int i = 0; i < 8; ++i)
                        counters << control<QLabel>(top, "inLabel", i)->text();
                    latchTitle = control<QWidget>(top, "Frame3")->property("title").toString();
                    control<QPushButton>(top, "clearlatchCmd")->click();
                    top->close();
                }
                return;
            }
            ++dioPasses;
            if (windowDone && ++passesAfterWindow == 2) {
                afterWindow = control<QLineEdit>(top, "txtDO", 0)->text();
                top->close();
                return;
            }
            if (dioPasses == 2) {
                inputs = control<QLineEdit>(top, "txtDI", 0)->text();
                inputsHex = control<QLineEdit>(top, "txtDI", 1)->text();
                LedRow *row = control<LedRow>(top, "ledDO", 0);
                QTest::mouseClick(row, Qt::LeftButton, {}, row->lampRect(2).center());
                readBack = control<QLineEdit>(top, "txtDO", 0)->text();
                readBackHex = control<QLineEdit>(top, "txtDO", 1)->text();
                doLamps = row->value();
            } else if (dioPasses == 3) {
                control<QPushButton>(top, "eventCmd")->click();   // modal: returns when it closes
                windowDone = true;
            }
        };
        ListView1_ItemClick(window, dioRow + 1);
        QCOMPARE(inputs, QStringLiteral("0"));
        QCOMPARE(inputsHex, QStringLiteral("0x0"));
        QCOMPARE(readBack, QStringLiteral("4"));
        QCOMPARE(readBackHex, QStringLiteral("0x4"));
        QCOMPARE(doLamps, 4u);
        QCOMPARE(counters, QStringList(8, QStringLiteral("0")));
        QCOMPARE(latchTitle, QStringLiteral("Digital Input Latch:  "));
        QCOMPARE(afterWindow, QStringLiteral("4"));   // the output stayed switched on the module
        QVERIFY2(env.status.history.filter(QStringLiteral("Get D")).isEmpty(),
                 qPrintable(env.status.history.join(QLatin1Char('|'))));
        QVERIFY2(env.boxes.boxes.isEmpty(), env.boxes.boxes.isEmpty() ? "" : qPrintable(env.boxes.boxes[0].title + " / " + env.boxes.boxes[0].prompt));

        // The PW89 in slot 0 of the unit at 02: its inputs by the slot forms, lit green and unlit
        // dark purple, no reversed-input labels.
        QString slotInputs, title;
        bool reversedLabels = true, outputsShown = true;
        QColor lit, unlit;
        int slotPasses = 0;
        bench.onPass = [&](int) {
            QCoreApplication::processEvents();
            if (!bench.shown() || ++slotPasses < 2)
                return;
            QDialog *top = bench.shown();
            slotInputs = control<QLineEdit>(top, "txtDI", 1)->text();
            reversedLabels = !control<QLabel>(top, "lbDIStatus", 0)->isHidden();
            outputsShown = !control<QWidget>(top, "fmeDO")->isHidden();
            lit = control<LedRow>(top, "ledDI", 3)->litColour();
            unlit = control<LedRow>(top, "ledDI", 3)->unlitColour();
            title = top->windowTitle();
            top->close();
        };
        ListView1_ItemClick(window, slotRow + 1);
        QCOMPARE(title, QStringLiteral("Setting Configuration for PW89"));
        QCOMPARE(slotInputs, QStringLiteral("0x0"));
        QVERIFY(!reversedLabels);
        QVERIFY(!outputsShown);
        QCOMPARE(lit, QColor(0, 255, 0));
        QCOMPARE(unlit, QColor(64, 0, 64));
        QVERIFY2(env.status.history.filter(QStringLiteral("Get D")).isEmpty(),
                 qPrintable(env.status.history.join(QLatin1Char('|'))));
        QVERIFY2(env.boxes.boxes.isEmpty(), env.boxes.boxes.isEmpty() ? "" : qPrintable(env.boxes.boxes[0].title + " / " + env.boxes.boxes[0].prompt));
    }
};

QTEST_MAIN(TestDigitalIoE2E)
#include "test_digital_io_e2e.moc"
