// Controller mode end to end: an embedded controller with a PV073 in slot 0 and a PV097 in slot 2,
// both listed as the search lists them there; each panel, opened from the list through the
// program's own windows, selects its slot first, and every reading comes from the module in the
// selected slot (the simulated unit passes the slot-less commands to it until the next select).
#include "core/globals.h"
#include "panels/install.h"
#include "platform/controls/instrument_controls.h"
#include "sim/sim_analog.h"
#include "sim/sim_digital.h"
#include "sim/sim_units.h"
#include "support/panel_harness.h"

#include <QLineEdit>
#include <QTest>

namespace {

constexpr int32_t kUnitBaud = 115200;

struct ControllerBench {
    ControllerBench() : unit(h.addModule(0x01, QStringLiteral("PZ8KTavrel"), kUnitBaud))
    {
        QVERIFY(sim::setUnitSlots(unit, {QStringLiteral("73"), QStringLiteral("FF"), QStringLiteral("97")}));
        h.addSlotRow(0x01, QStringLiteral("PV073"), 0, kUnitBaud);
        h.addSlotRow(0x01, QStringLiteral("PV097"), 2, kUnitBaud);
        InstallPanelsAndTools();
        ControllerMode = 1;
    }
    ~ControllerBench() { ControllerMode = 0; }

    // The frames sent, without CR, from `from` on.
    QStringList sent(size_t from = 0)
    {
        QStringList out;
        for (size_t i = from; i < h.frames().size(); ++i)
            out << QString::fromLatin1(h.frames()[i]).trimmed();
        return out;
    }

    PanelHarness h;
    sim::Module &unit;
};

} // namespace

class TestControllerModeE2E : public QObject {
    Q_OBJECT

private slots:
    void panelsReadTheirOwnSlot()
    {
        ControllerBench b;
        sim::Module *analog = sim::slotModule(b.unit, 0);
        sim::Module *digital = sim::slotModule(b.unit, 2);
        QVERIFY(analog && digital);
        QCOMPARE(analog->model, QStringLiteral("PV073"));
        QCOMPARE(digital->model, QStringLiteral("PV097"));
        sim::analogState(*analog).inputs[0] = 1.25;
        sim::analogState(*analog).inputs[1] = -2.5;
        sim::digitalState(*digital).outputs = 0x0105;

        // The analog-input module in slot 0.
        QStringList readings;
        b.h.atPass(2, [&] {
            for (int i = 0; i < 2; ++i)
                readings << b.h.control<QLineEdit>(QStringLiteral("outputText"), i)->text().trimmed();
        });
        b.h.closeAfterPasses(2);
        b.h.open(1);
        QCOMPARE(readings, (QStringList{QStringLiteral("01.250"), QStringLiteral("-02.500")}));
        QCOMPARE(b.sent().first(), QStringLiteral("$01Z0"));
        QVERIFY2(b.h.boxes().isEmpty(), b.h.boxes().isEmpty() ? "" : qPrintable(b.h.boxes()[0].title));
        QVERIFY2(b.h.statusHistory().filter(QStringLiteral("Error")).isEmpty(),
                 qPrintable(b.h.statusHistory().join(QLatin1Char('|'))));

        // The digital-output module in slot 2: its own outputs read back, a lamp written to it.
        const size_t mark = b.h.frames().size();
        QString readBack, afterWrite;
        b.h.atPass(2, [&] {
            readBack = b.h.control<QLineEdit>(QStringLiteral("txtDO"), 0)->text();
            LedRow *row = b.h.control<LedRow>(QStringLiteral("ledDO"), 0);
            QTest::mouseClick(row, Qt::LeftButton, {}, row->lampRect(1).center());
        });
        b.h.atPass(3, [&] { afterWrite = b.h.control<QLineEdit>(QStringLiteral("txtDO"), 0)->text(); });
        b.h.closeAfterPasses(3);
        b.h.open(2);
        QCOMPARE(b.sent(mark).first(), QStringLiteral("$01Z2"));
        QCOMPARE(readBack, QString::number(0x0105));
        QCOMPARE(afterWrite, QString::number(0x0107));
        QCOMPARE(sim::digitalState(*digital).outputs, 0x0107u);
        QVERIFY2(b.h.boxes().isEmpty(), b.h.boxes().isEmpty() ? "" : qPrintable(b.h.boxes()[0].title));
    }
};

QTEST_MAIN(TestControllerModeE2E)
#include "test_controller_mode_e2e.moc"
