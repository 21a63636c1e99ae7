// The digital I/O panel opened through the dispatch on simulated modules: lamp rows and labels
// by channel count, values shown and written from the lamps, the DI-reverse colours of slot
// modules, the frames each kind of module shows, failed reads, the Setting button and the
// power-on and safe value controls.
#include "core/di_reverse_table.h"
#include "core/globals.h"
#include "panels/digital_io/digital_io_panel.h"
#include "panels/install.h"
#include "panels/kit/typed_number.h"
#include "panels/kit/up_down_arrows.h"
#include "sim/inprocess_line.h"
#include "sim/sim_config.h"
#include "sim/sim_digital.h"
#include "sim/sim_units.h"
#include "support/panel_harness.h"

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

namespace {

struct Bench {
    Bench()
    {
        h.registerPanel(QStringLiteral("frmDIO"), [this] {
            frmDIO panel;
            ShowModal(panel);
        });
    }
    frmDIO &panel() const { return *static_cast<frmDIO *>(h.panel()); }
    LedRow *row(const char *name, int i) const { return h.control<LedRow>(QString::fromLatin1(name), i); }
    QString text(const char *name, int i = -1) const
    {
        const QString n = QString::fromLatin1(name);
        if (auto *e = i < 0 ? h.control<QLineEdit>(n) : h.control<QLineEdit>(n, i))
            return e->text();
        if (auto *l = i < 0 ? h.control<QLabel>(n) : h.control<QLabel>(n, i))
            return l->text();
        return QStringLiteral("<none>");
    }
    void clickLamp(const char *name, int i, int lamp) const
    {
        LedRow *r = row(name, i);
        QTest::mouseClick(r, Qt::LeftButton, {}, r->lampRect(lamp).center());
    }
    // The same lamp worked from the keyboard: the arrow keys to it, then Space.
    void pressLamp(const char *name, int i, int lamp) const
    {
        LedRow *r = row(name, i);
        r->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 32 && r->currentLamp() != lamp; ++step)
            QTest::keyClick(r, (r->currentLamp() < lamp) == r->bitZeroLeft() ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(r->currentLamp(), lamp);
        QTest::keyClick(r, Qt::Key_Space);
    }
    QStringList sent()
    {
        QStringList out;
        for (const QByteArray &f : h.frames())
            out << QString::fromLatin1(f).trimmed();
        return out;
    }
    bool visible(const char *name) const
    {
        auto *w = h.control<QWidget>(QString::fromLatin1(name));
        return w && !w->isHidden();
    }
    mutable PanelHarness h;
};

// A slot module `model` in slot 0 of a unit at `address`; its row is the next entry.
sim::Module &addSlotModule(PanelHarness &h, int address, const QString &code, const QString &model, int16_t flag)
{
    sim::Module &unit = h.addModule(address, QStringLiteral("PY20"), 9600);
    sim::setUnitSlots(unit, {code});
    ModuleRecord &r = h.record(ModuleCount - 1);
    r.Model = model.leftJustified(10, QLatin1Char(' '));
    r.Slot = 0;
    RecordDIReverseFlag(address, flag);
    return *sim::slotModule(unit, 0);
}

} // namespace

class TestDigitalIoPanel : public QObject {
    Q_OBJECT

private slots:
    // Rows and labels by channel count and family.
    void layout_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("rows");      // "DO lamps per row / DI lamps per row"
        QTest::addColumn<QString>("labels");    // doMSB / diMSB
        QTest::newRow("QL 13 DO split 7+6") << "QL25" << "7,6/" << "MSB (CH:6)/";
        QTest::newRow("QL 14 DI split 7+7") << "QL97" << "/7,7" << "/MSB (CH:6)";
        QTest::newRow("QL 4/4") << "QL03" << "4/4" << "MSB (CH:3)/MSB (CH:3)";
        QTest::newRow("QL 16 DO") << "QL76" << "8,8/" << "MSB (CH:7)/";
        QTest::newRow("PV 32 DI") << "PV089" << "/8,8,8,8" << "/MSB (CH:7)";
        QTest::newRow("DX as QL 8/3") << "DX06" << "3/8" << "MSB (CH:2)/MSB (CH:7)";
    }
    void layout()
    {
        QFETCH(QString, model);
        QFETCH(QString, rows);
        QFETCH(QString, labels);
        Bench b;
        b.h.addModule(0x01, model);
        b.h.atPass(1, [&] {
            const auto lamps = [&](const char *name) {
                QStringList counts;
                for (int i = 0; b.row(name, i) && !b.row(name, i)->isHidden() && b.row(name, i)->parentWidget()->isVisibleTo(&b.panel()); ++i)
                    counts << QString::number(b.row(name, i)->lampCount());
                return counts.join(QLatin1Char(','));
            };
            QCOMPARE(lamps("ledDO") + QLatin1Char('/') + lamps("ledDI"), rows);
            const QString doLabel = b.visible("fmeDO") ? b.text("doMSB") : QString();
            const QString diLabel = b.visible("fmeDI") ? b.text("diMSB") : QString();
            QCOMPARE(doLabel + QLatin1Char('/') + diLabel, labels);
            // DO-only hides the inputs and the latch window's button; DI-only hides the output frames.
            QCOMPARE(b.visible("eventCmd"), !rows.endsWith(QLatin1Char('/')));
            QCOMPARE(b.visible("fmeDOPowerOnValue"), !rows.startsWith(QLatin1Char('/')));
            QCOMPARE(b.visible("fmeDOSafeValue"), !rows.startsWith(QLatin1Char('/')));
            QVERIFY(b.visible("Frame1_1"));
            QVERIFY(!b.visible("selPowerOnValue"));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // For assistive tools each row reads the channels of its lamps, and each lamp its own channel,
    // counted on from row to row as the row's name says: on a row that writes a check box per lamp
    // by that name, on a row that only shows the lamps it reads out.
    void lampNames_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("first");   // the channel of its lamp 0
        QTest::addColumn<int>("lamps");
        QTest::newRow("QL25 outputs, first row") << "QL25" << "ledDO_0" << "DO lamps, LSB (CH:0) to MSB (CH:6)" << 0 << 7;
        QTest::newRow("QL25 outputs, second row") << "QL25" << "ledDO_1" << "DO lamps, CH 7 to 12" << 7 << 6;
        QTest::newRow("QL76 outputs, second row") << "QL76" << "ledDO_1" << "DO lamps, CH 8 to 15" << 8 << 8;
        QTest::newRow("QL97 inputs, second row") << "QL97" << "ledDI_1" << "DI lamps, CH 7 to 13" << 7 << 7;
        QTest::newRow("PV089 inputs, fourth row") << "PV089" << "ledDI_3" << "DI lamps, CH 24 to 31" << 24 << 8;
    }
    void lampNames()
    {
        QFETCH(QString, model);
        QFETCH(QString, row);
        QFETCH(QString, name);
        QFETCH(int, first);
        QFETCH(int, lamps);
        Bench b;
        b.h.addModule(0x01, model);
        b.h.atPass(1, [&] {
            auto *r = b.h.control<LedRow>(row);
            QVERIFY(r);
            QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(r);
            QCOMPARE(spoken->text(QAccessible::Name), name);
            QStringList expected, read;
            for (int lamp = 0; lamp < lamps; ++lamp)
                expected << QStringLiteral("CH %1").arg(first + lamp);
            if (r->writes()) {
                for (int lamp = 0; lamp < spoken->childCount(); ++lamp)
                    read << spoken->child(lamp)->text(QAccessible::Name);
            } else {
                QCOMPARE(spoken->childCount(), 0);
                for (const QString &lamp : spoken->text(QAccessible::Description).split(QStringLiteral(", ")))
                    read << lamp.section(QLatin1Char(' '), 0, -2);   // "CH 7 off": "CH 7"
            }
            QCOMPARE(read, expected);
            QCOMPARE(r->writes(), row.startsWith(QLatin1String("ledDO")));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // A lamp click writes the word the rows stand for; the read-back follows at once.
    void lampWrites_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("lamp");
        QTest::addColumn<uint>("outputs");    // the module's outputs afterwards
        QTest::addColumn<QString>("decimal"); // the read-back as shown
        QTest::newRow("13 DO: lamp 0 of row 1 is 128") << "QL25" << 1 << 0 << 128u << "128";
        QTest::newRow("16 DO: lamp 7 of row 1 is -32768") << "QL76" << 1 << 7 << 0x8000u << "32768";
        QTest::newRow("DX 8/3 lamp 2") << "DX06" << 0 << 2 << 4u << "4";
        QTest::newRow("PV 32 DO lamp 7 of row 3") << "PV097" << 3 << 7 << 0x80000000u << "-2147483648";
    }
    void lampWrites()
    {
        QFETCH(QString, model);
        QFETCH(int, row);
        QFETCH(int, lamp);
        QFETCH(uint, outputs);
        QFETCH(QString, decimal);
        Bench b;
        sim::Module &m = b.h.addModule(0x01, model);
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            b.clickLamp("ledDO", row, lamp);
            QCOMPARE(sim::digitalState(m).outputs, outputs);
            QCOMPARE(b.text("txtDO", 0), decimal);   // read back right after the write
            QVERIFY(b.row("ledDO", row)->lit(lamp));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(b.h.boxes().size(), 0);
    }

    // Values on the rows: the 14-input split, and a 32-output slot module all lit.
    void valuesOnRows()
    {
        Bench b;
        sim::Module &ql = b.h.addModule(0x01, QStringLiteral("QL97"));
        sim::setDigitalInputs(ql, 0x2081);
        b.h.atPass(1, [&] {
            QCOMPARE(b.row("ledDI", 0)->value(), 1u);
            QCOMPARE(b.row("ledDI", 1)->value(), 0x41u);   // lamps 0 and 6 of row 1
            QCOMPARE(b.text("txtDI", 1), QStringLiteral("0x2081"));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);

        Bench c;
        addSlotModule(c.h, 0x02, QStringLiteral("97"), QStringLiteral("PW97"), 0);
        c.h.atPass(1, [&] {
            for (int r = 0; r < 4; ++r)
                for (int lamp = 0; lamp < 8; ++lamp)
                    if (!c.row("ledDO", r)->lit(lamp))
                        c.clickLamp("ledDO", r, lamp);
            QCOMPARE(c.text("txtDO", 0), QStringLiteral("-1"));
            QCOMPARE(c.text("txtDO", 1), QStringLiteral("0xFFFFFFFF"));
            for (int r = 0; r < 4; ++r)
                QCOMPARE(c.row("ledDO", r)->value(), 0xFFu);
            QVERIFY(c.visible("selPowerOnValue"));
            QVERIFY(!c.visible("Frame1_1"));
        });
        c.h.closeAfterPasses(2);
        c.h.open(0);
        QVERIFY(c.sent().contains(QStringLiteral("@02S0FFFFFFFF")) || c.sent().join(QLatin1Char(' ')).contains(QStringLiteral("FFFFFFFF")));
    }

    // Slot modules colour their inputs by their own unit's DI-reverse flag.
    void diReverseByUnit()
    {
        Bench b;
        sim::Module &reversed = addSlotModule(b.h, 0x03, QStringLiteral("89"), QStringLiteral("PW89"), 1);
        addSlotModule(b.h, 0x04, QStringLiteral("89"), QStringLiteral("PW89"), 0);
        sim::setDigitalInputs(reversed, 0xFFFFFFFE);
        b.h.atPass(1, [&] {
            QVERIFY(b.visible("lbDIStatus_0"));
            QCOMPARE(b.text("lbDIStatus", 0), QStringLiteral("DI Active 0 "));
            QCOMPARE(b.text("lbDIStatus", 1), QStringLiteral("DI Normal 1"));
            // Bit 0 is 0: shown green (the unlit colour of a reversed unit).
            QVERIFY(!b.row("ledDI", 0)->lit(0));
            QCOMPARE(b.row("ledDI", 0)->unlitColour(), QColor(0, 255, 0));
            QCOMPARE(b.row("ledDI", 3)->unlitColour(), QColor(0, 255, 0));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        bool second = false;
        b.h.atPass(1, [&] {
            second = true;
            QVERIFY(!b.visible("lbDIStatus_0"));
            QCOMPARE(b.row("ledDI", 0)->litColour(), QColor(0, 255, 0));
        });
        b.h.open(1);
        QVERIFY(second);
    }

    // A Modbus module: spinner 1 to 247, checksum list "Disabled" and disabled, no safe value.
    void modbusControls()
    {
        Bench b;
        b.h.addModule(0x05, QStringLiteral("QL81"), 9600, false, 1);
        b.h.atPass(1, [&] {
            auto *spin = b.h.control<NumberArrows>(QStringLiteral("updownAddress"));
            QCOMPARE(spin->minimum(), 1);
            QCOMPARE(spin->maximum(), 247);
            auto *cs = b.h.control<QComboBox>(QStringLiteral("cboChecksum"));
            QCOMPARE(cs->currentText(), QStringLiteral("Disabled"));
            QVERIFY(!cs->isEnabled());
            QVERIFY(!b.h.control<QWidget>(QStringLiteral("fmeDOSafeValue"))->isEnabled());
            QCOMPARE(b.text("txtAddress"), QStringLiteral("5"));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // Controller mode: a module that offers a protocol choice keeps "Protocol:" and its list
    // enabled after load.
    void protocolListInControllerMode()
    {
        PanelHarness h;
        h.registerPanel(QStringLiteral("frmDIO"), [] {
            ControllerMode = 1;
            frmDIO panel;
            ShowModal(panel);
        });
        h.addModule(0x01, QStringLiteral("QL81"), 9600, false, 1);
        h.record(0).AsciiOnly = 0;
        bool checked = false;
        h.atPass(1, [&] {
            QVERIFY(h.control<QWidget>(QStringLiteral("lblProtocol"))->isEnabled());
            QVERIFY(h.control<QComboBox>(QStringLiteral("cboProtocol"))->isEnabled());
            checked = true;
        });
        h.closeAfterPasses(1);
        h.open(0);
        ControllerMode = 0;
        QVERIFY2(checked, h.boxes().isEmpty() ? "" : qPrintable(h.boxes()[0].title + h.boxes()[0].prompt));
    }

    // A read that is refused, goes unanswered or gets a Modbus exception gives no value: the DI
    // and DO boxes go blank and their lamps dark instead of showing the last reading as live, the
    // status line says so, and a lamp clicked then writes nothing. The next good read shows the
    // module again.
    void failedReads_data()
    {
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<int>("fault");
        QTest::newRow("VELK refused") << 0 << int(sim::Fault::Refuse);
        QTest::newRow("VELK silent") << 0 << int(sim::Fault::Silence);
        QTest::newRow("Modbus exception") << 1 << int(sim::Fault::Refuse);
        QTest::newRow("Modbus silent") << 1 << int(sim::Fault::Silence);
    }
    void failedReads()
    {
        QFETCH(int, foundBy);
        QFETCH(int, fault);
        Bench b;
        sim::Module &m = b.h.addModule(0x01, QStringLiteral("QL81"), 9600, false, static_cast<int16_t>(foundBy));
        sim::setDigitalInputs(m, 0x81);
        sim::digitalState(m).outputs = 0x03;
        const auto shown = [&] {
            return QStringList{b.text("txtDI", 0), b.text("txtDI", 1), QString::number(b.row("ledDI", 0)->value()),
                               b.text("txtDO", 0), b.text("txtDO", 1), QString::number(b.row("ledDO", 0)->value())}
                .join(QLatin1Char(' '));
        };
        bool checked = false;
        b.h.atPass(1, [&] {
            QCOMPARE(shown(), QStringLiteral("129 0x81 129 3 0x3 3"));
            m.fault = static_cast<sim::Fault>(fault);
        });
        b.h.atPass(2, [&] {
            QCOMPARE(shown(), QStringLiteral("  0   0"));
            const QString status = b.h.statusHistory().join(QLatin1Char('|'));
            QVERIFY(status.contains(QStringLiteral("Get DI Value")));
            QVERIFY(status.contains(QStringLiteral("Get DO ReadBack")));
            m.fault = sim::Fault::None;
            b.h.frames().clear();
            b.clickLamp("ledDO", 0, 2);
            QVERIFY(b.h.frames().empty());
            QCOMPARE(sim::digitalState(m).outputs, 0x03u);
            QCOMPARE(b.row("ledDO", 0)->value(), 0u);
            b.pressLamp("ledDO", 0, 2);   // nor from the keys
            QVERIFY(b.h.frames().empty());
            QCOMPARE(b.row("ledDO", 0)->value(), 0u);
        });
        b.h.atPass(3, [&] {
            QCOMPARE(shown(), QStringLiteral("129 0x81 129 3 0x3 3"));
            checked = true;
        });
        b.h.closeAfterPasses(3);
        b.h.open(0);
        QVERIFY(checked);
    }

    // A failed read on slot units shows every input at rest, in the colour of an input at rest
    // by the unit's own DI-reverse flag: none lit as active from the last reading, none turned
    // active by the cleared value.
    void failedReadReversedInputs_data()
    {
        QTest::addColumn<int>("reversed");
        QTest::newRow("plain unit") << 0;
        QTest::newRow("reversed unit") << 1;
    }
    void failedReadReversedInputs()
    {
        QFETCH(int, reversed);
        Bench b;
        sim::Module &unit = b.h.addModule(0x03, QStringLiteral("PY20"), 9600);
        sim::setUnitSlots(unit, {QStringLiteral("89")});
        b.h.record(0).Model = QStringLiteral("PW89").leftJustified(10, QLatin1Char(' '));
        b.h.record(0).Slot = 0;
        RecordDIReverseFlag(0x03, static_cast<int16_t>(reversed));
        sim::setDigitalInputs(*sim::slotModule(unit, 0), 0x0000FF0F);
        const QColor atRest(64, 0, 64);
        const auto restingLamps = [&] {
            int n = 0;
            for (int r = 0; r < 4; ++r)
                for (int lamp = 0; lamp < b.row("ledDI", r)->lampCount(); ++lamp) {
                    const LedRow *row = b.row("ledDI", r);
                    n += (row->lit(lamp) ? row->litColour() : row->unlitColour()) == atRest ? 1 : 0;
                }
            return n;
        };
        bool checked = false;
        b.h.atPass(1, [&] {
            QCOMPARE(restingLamps(), reversed ? 12 : 20);   // twelve 1 bits
            unit.fault = sim::Fault::Refuse;
        });
        b.h.atPass(2, [&] {
            QCOMPARE(restingLamps(), 32);
            QCOMPARE(b.text("txtDI", 0), QString());
            checked = true;
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QVERIFY(checked);
    }

    // Read Value held with any mouse button: yellow lamps with the stored value, polling stopped;
    // release resumes.
    void readValueHeld_data()
    {
        QTest::addColumn<Qt::MouseButton>("mouse");
        QTest::newRow("left button") << Qt::LeftButton;
        QTest::newRow("right button") << Qt::RightButton;
    }
    void readValueHeld()
    {
        QFETCH(Qt::MouseButton, mouse);
        Bench b;
        sim::Module &m = b.h.addModule(0x01, QStringLiteral("QL81"));
        sim::digitalState(m).powerOn = 0x0F;
        sim::digitalState(m).outputs = 0x30;
        int passesWhenPressed = 0;
        b.h.atPass(1, [&] {
            auto *read = b.h.control<QPushButton>(QStringLiteral("cmdReadPowerOnValue"));
            QTest::mousePress(read, mouse);
            QCOMPARE(b.row("ledDO", 0)->value(), 0x0Fu);
            QCOMPARE(b.row("ledDO", 0)->litColour(), QColor(255, 255, 0));
            QCOMPARE(b.text("lbStatus"), QStringLiteral("    Power On Value  !!!"));
            QCOMPARE(b.panel().PollActive, 0);
            passesWhenPressed = b.panel().driver().passes();
            QTimer::singleShot(0, [&, read] {
                QCOMPARE(b.panel().driver().passes(), passesWhenPressed);   // no pass while held
                QTest::mouseRelease(read, mouse);
            });
        });
        bool released = false;
        b.h.drive = [](QDialog &) {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };
        b.h.atPass(2, [&] {
            released = true;
            QCOMPARE(b.row("ledDO", 0)->value(), 0x30u);
            QCOMPARE(b.row("ledDO", 0)->litColour(), QColor(255, 0, 0));
            QCOMPARE(b.text("lbStatus"), QString());
        });
        b.h.closeAfterPasses(3);
        b.h.open(0);
        QVERIFY(released);
    }

    // The selector off disables the power-on value and Write Value then warns; on stores it.
    void selectorAndWrite()
    {
        Bench b;
        sim::Module &m = addSlotModule(b.h, 0x06, QStringLiteral("95"), QStringLiteral("PW95"), 0);
        sim::digitalState(m).powerOnEnabled = true;
        b.h.atPass(1, [&] {
            auto *sel = b.h.control<SelectorSwitch>(QStringLiteral("selPowerOnValue"));
            QCOMPARE(sel->position(), 1);
            QTest::mouseClick(sel, Qt::LeftButton);
            QVERIFY(!sim::digitalState(m).powerOnEnabled);
            b.h.boxes().clear();
            b.h.frames().clear();
            QTest::mouseClick(b.h.control<QPushButton>(QStringLiteral("cmdWritePowerOnValue")), Qt::LeftButton);
            QCOMPARE(b.h.boxes().size(), 1);
            QCOMPARE(b.h.boxes()[0].prompt, QStringLiteral("Set [Power On Value] is on Disable Status.\r\n"));
            QCOMPARE(b.h.boxes()[0].title, AppTitle());
            QVERIFY(b.h.frames().empty());
            sim::digitalState(m).outputs = 0x21;
            QTest::mouseClick(sel, Qt::LeftButton);
            QCOMPARE(sim::digitalState(m).powerOn, 0x21u);
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // Over Modbus the power-on write carries the last read-back, so a failed read-back blocks it.
    void modbusPowerOnNeedsReadBack()
    {
        Bench b;
        sim::Module &m = b.h.addModule(0x07, QStringLiteral("QL81"), 9600, false, 1);
        b.h.atPass(1, [&] { m.fault = sim::Fault::Silence; });
        b.h.atPass(2, [&] {
            m.fault = sim::Fault::None;
            b.h.frames().clear();
            b.h.boxes().clear();
            QTest::mouseClick(b.h.control<QPushButton>(QStringLiteral("cmdWritePowerOnValue")), Qt::LeftButton);
            QVERIFY(b.h.frames().empty());
            QCOMPARE(b.h.boxes().size(), 1);
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // The Setting button on a VELK module.
    void setting_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("checksumOn");
        QTest::addColumn<bool>("mismatch");     // the module's baud differs from the record's
        QTest::addColumn<QString>("firstSent"); // the first command after the click ("" none)
        QTest::addColumn<bool>("closes");
        QTest::newRow("no change sends nothing") << "1" << false << false << "" << false;
        QTest::newRow("no change, mismatch rewrites") << "1" << false << true << "$01P0" << false;
        QTest::newRow("address 1 to 20") << "20" << false << false << "%0114400600" << false;
        QTest::newRow("checksum on closes") << "1" << true << false << "%0101400640" << true;
        QTest::newRow("300 refused") << "300" << false << false << "" << false;
        QTest::newRow("abc refused") << "abc" << false << false << "" << false;
    }
    void setting()
    {
        QFETCH(QString, address);
        QFETCH(bool, checksumOn);
        QFETCH(bool, mismatch);
        QFETCH(QString, firstSent);
        QFETCH(bool, closes);
        Bench b;
        sim::Module &m = b.h.addModule(0x01, QStringLiteral("QL81"));
        b.h.record(0).AsciiOnly = 0;
        if (mismatch)
            m.baud = 9600, b.h.record(0).Baud = 9600, m.baud = 9600;
        bool closedEarly = true;
        b.h.atPass(1, [&] {
            if (mismatch)
                b.panel().ConfigMismatch = -1;
            b.h.frames().clear();
            b.h.boxes().clear();
            b.h.control<QLineEdit>(QStringLiteral("txtAddress"))->setText(address);
            if (checksumOn)
                b.h.control<QComboBox>(QStringLiteral("cboChecksum"))->setCurrentIndex(1);
            QTest::mouseClick(b.h.control<QPushButton>(QStringLiteral("cmdSetting")), Qt::LeftButton);
            const QStringList s = b.sent();
            QCOMPARE(s.isEmpty() ? QString() : s.front(), firstSent);
            if (address == QLatin1String("300") || address == QLatin1String("abc")) {
                QCOMPARE(b.h.boxes().size(), 1);
                QCOMPARE(b.h.boxes()[0].prompt, address == QLatin1String("abc")
                                                    ? NumberNeededText()
                                                    : QStringLiteral("The Module Address > 255, Enter again !"));
            }
            if (address == QLatin1String("20")) {
                QVERIFY(s.contains(QStringLiteral("$14M")));
                QCOMPARE(b.h.record(0).Address, int16_t(20));
                b.h.frames().clear();
            }
        });
        b.h.atPass(2, [&] {
            closedEarly = false;
            if (address == QLatin1String("20"))
                QVERIFY(b.sent().join(QLatin1Char(' ')).contains(QStringLiteral("14")));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(closedEarly, closes);
        if (checksumOn)
            QCOMPARE(b.h.record(0).Checksum, uint8_t(0));   // the record waits for the restart
    }

    // A Modbus protocol change goes to the old address with checksum 0 and closes the window.
    void modbusProtocolChange()
    {
        Bench b;
        sim::Module &m = b.h.addModule(0x09, QStringLiteral("QL81"), 9600, false, 1);
        m.initSwitch = true;
        bool reachedPass2 = false;
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            b.h.control<QComboBox>(QStringLiteral("cboProtocol"))->setCurrentIndex(0);
            QTest::mouseClick(b.h.control<QPushButton>(QStringLiteral("cmdSetting")), Qt::LeftButton);
            QVERIFY(!b.h.frames().empty());
            QCOMPARE(static_cast<uint8_t>(b.h.frames().front().at(0)), uint8_t(0x09));
            QCOMPARE(static_cast<uint8_t>(b.h.frames().front().at(1)), uint8_t(0x46));
        });
        b.h.atPass(2, [&] { reachedPass2 = true; });
        b.h.closeAfterPasses(3);
        b.h.open(0);
        QVERIFY(!reachedPass2);
        QCOMPARE(b.h.record(0).Address, int16_t(9));
    }

    // A DI slot module of a unit without reversed inputs, over VELK: its inputs on four rows,
    // lit green and unlit dark purple, no reversed-input labels, no output frames. It has no
    // power-on value and refuses the power-on status query, so it is not asked (no box at every
    // opening).
    void plainSlotInputs_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("model");
        QTest::newRow("PW89") << "89" << "PW89";
        QTest::newRow("FX89 as PW") << "89" << "FX89";
    }
    void plainSlotInputs()
    {
        QFETCH(QString, code);
        QFETCH(QString, model);
        Bench b;
        sim::Module &slot = addSlotModule(b.h, 0x06, code, model, 0);
        sim::setDigitalInputs(slot, 0x80402081);
        b.h.atPass(1, [&] {
            QCOMPARE(b.text("txtDI", 1), QStringLiteral("0x80402081"));
            const uint32_t rows[] = {0x81, 0x20, 0x40, 0x80};
            for (int r = 0; r < 4; ++r) {
                QCOMPARE(b.row("ledDI", r)->value(), rows[r]);
                QCOMPARE(b.row("ledDI", r)->litColour(), QColor(0, 255, 0));
                QCOMPARE(b.row("ledDI", r)->unlitColour(), QColor(64, 0, 64));
            }
            QVERIFY(!b.visible("lbDIStatus_0"));
            QVERIFY(!b.visible("lbDIStatus_1"));
            QVERIFY(!b.visible("fmeDO"));
            QVERIFY(!b.visible("fmeDOPowerOnValue"));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        QVERIFY(b.h.statusHistory().filter(QStringLiteral("Get DI")).isEmpty());
        QVERIFY2(b.h.boxes().isEmpty(), b.h.boxes().isEmpty() ? "" : qPrintable(b.h.boxes()[0].title + " / " + b.h.boxes()[0].prompt));
        for (const QByteArray &frame : b.h.frames())
            QVERIFY2(!frame.contains("4PS"), frame.constData());
    }

    // The window caption names the module and its version, as the module reports it, for every
    // family but the PW slot modules and PVK slot entries: QL, DX, PV and each FX model the panel
    // serves.
    void caption_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("slot");
        QTest::addColumn<bool>("pvk");
        QTest::addColumn<QString>("caption");
        QTest::newRow("QL81") << "QL81" << false << false << "Setting Configuration for QL81 B1.02";
        QTest::newRow("DX01") << "DX01" << false << false << "Setting Configuration for DX01 B1.02";
        QTest::newRow("PV089") << "PV089" << false << false << "Setting Configuration for PV089 B1.02";
        QTest::newRow("PW89") << "PW89" << true << false << "Setting Configuration for PW89";
        QTest::newRow("PW89 PVK entry") << "PW89" << true << true << "Setting Configuration for PW89 (PVK)";
        for (const char *code : {"08", "89", "97", "25", "94", "29", "98", "86", "81", "32", "49", "07", "03", "06", "95", "47",
                                 "09", "74", "87"}) {
            const QString model = QStringLiteral("FX") + QLatin1String(code);
            QTest::newRow(qPrintable(model)) << model << true << false << QStringLiteral("Setting Configuration for %1 B1.02").arg(model);
        }
    }
    void caption()
    {
        QFETCH(QString, model);
        QFETCH(bool, slot);
        QFETCH(bool, pvk);
        QFETCH(QString, caption);
        Bench b;
        InstallPanelsAndTools();   // the panel as the program registers it
        std::vector<sim::Module *> modules;
        if (slot) {
            sim::Module &unit = b.h.addModule(0x06, QStringLiteral("PY20"), 9600);
            sim::setUnitSlots(unit, {model.mid(2)});
            b.h.record(0).Model = model.leftJustified(10, QLatin1Char(' '));
            b.h.record(0).Slot = 0;
            RecordDIReverseFlag(0x06, 0);
            modules = {&unit, sim::slotModule(unit, 0)};
        } else {
            modules = {&b.h.addModule(0x06, model)};
        }
        for (sim::Module *m : modules) {   // whichever of unit and slot module answers the version
            sim::configState(*m).firmwareMajor = 0xB1;
            sim::configState(*m).firmwareMinor = 0x02;
        }
        PVKSlotFlags[0] = pvk ? 1 : 0;
        const auto restore = qScopeGuard([] { PVKSlotFlags[0] = 0; });
        QString title, id;
        b.h.atPass(1, [&] {
            title = b.h.panel()->windowTitle();
            id = b.text("lbModuleID");
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        QCOMPARE(title, caption);
        QCOMPARE(id, pvk ? model + QStringLiteral(" (PVK)") : model);
    }

    // A port that does not open: the Yes/No box; Yes ends the program, No leaves the window
    // open without the port, sending nothing.
    void portFailure_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes ends the program") << true;
        QTest::newRow("No leaves the window open") << false;
    }
    void portFailure()
    {
        QFETCH(bool, yes);
        Bench b;
        b.h.addModule(0x01, QStringLiteral("QL81"));
        sim::unplugPort(b.h.bench.port);
        b.h.env.boxes.answers.push_back(yes ? BoxAnswer::Yes : BoxAnswer::No);
        bool openAfterBox = false;
        b.h.drive = [&](QDialog &dialog) {
            QCoreApplication::processEvents();
            openAfterBox = dialog.isVisible();
            dialog.close();
        };
        b.h.open(0);
        QVERIFY(!b.h.boxes().isEmpty());
        QVERIFY2(b.h.boxes()[0].title.startsWith(QStringLiteral("Form_Load():OPEN_COM Error Code: ")),
                 qPrintable(b.h.boxes()[0].title));
        QCOMPARE(b.h.boxes()[0].prompt, QStringLiteral("Quit this") + ProgramFileName());
        QCOMPARE(b.h.boxes()[0].buttons, BoxButtons::YesNo);
        QCOMPARE(b.h.env.endProgramCalls, yes ? 1 : 0);
        QCOMPARE(b.h.boxes().size(), qsizetype(1));
        if (!yes)
            QVERIFY(openAfterBox);
        QVERIFY(b.h.frames().empty());
    }
};

QTEST_MAIN(TestDigitalIoPanel)
#include "test_digital_io_panel.moc"
