// The fieldbus controller panel on the simulated controller: group words as lamps and text, the
// on-line circles per group, a lamp click writing its row's whole value, one box per outage of
// the group read, the idle timer in controller mode, and the port that cannot be opened.
#include "panels/digital_io/board_panels.h"
#include "panels/digital_io/fieldbus_panel.h"
#include "panels/install.h"
#include "sim/sim_digital.h"
#include "support/panel_harness.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

struct Fieldbus {
    Fieldbus()
    {
        InstallPanelsAndTools();
        module = &h.addModule(0x05, QStringLiteral("QR39EF-016"));
        state = &sim::digitalState(*module);
    }
    LedRow *ledDO(int g) const { return h.control<LedRow>(QStringLiteral("ledDO"), g); }
    LedRow *ledDI(int g) const { return h.control<LedRow>(QStringLiteral("ledDI"), g); }
    QString txt(const char *name, int g) const { return h.control<QLineEdit>(QLatin1String(name), g)->text(); }
    QColor circle(int g) const { return h.control<QLabel>(QStringLiteral("shpDI"), g)->property("FillColor").value<QColor>(); }
    QColor label(int g) const { return h.control<QLabel>(QStringLiteral("lbDI"), g)->palette().color(QPalette::WindowText); }
    // A click on lamp `lamp` of output row `group`, on the DO tab, as a user makes it; or the
    // keys: the arrow keys to the lamp, then Space.
    void clickDOLamp(int group, int lamp, bool byKey = false)
    {
        LedRow *row = ledDO(group);
        h.control<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(0);
        row->resize(16 * 18, 20);
        if (!byKey) {
            QTest::mouseClick(row, Qt::LeftButton, {}, row->lampRect(lamp).center());
            return;
        }
        row->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 32 && row->currentLamp() != lamp; ++step)
            QTest::keyClick(row, (row->currentLamp() < lamp) == row->bitZeroLeft() ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(row->currentLamp(), lamp);
        QTest::keyClick(row, Qt::Key_Space);
    }
    int writes() const
    {
        int n = 0;
        for (const QByteArray &f : const_cast<PanelHarness &>(h).frames())
            n += f.startsWith("@05K") && f.size() > 6 ? 1 : 0;
        return n;
    }

    PanelHarness h;
    sim::Module *module = nullptr;
    sim::DigitalState *state = nullptr;
};

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

} // namespace

class TestFieldbusPanel : public QObject {
    Q_OBJECT

private slots:
    void groupText_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("channels 15 and 0") << 0x8001 << "0x8001";
        QTest::newRow("above 0xFFFF: low four digits") << 0x12345 << "0x2345";
        QTest::newRow("negative") << -1 << "0xFFFF";
        QTest::newRow("padded") << 5 << "0x0005";
    }
    void groupText()
    {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(FieldbusGroupText(value), text);
    }

    // The window as it opens and after a pass: captions, the DI tab, every group's lamps and
    // word, and each input group's circle and label coloured by its own on-line flag.
    void showsGroupsAndOnlineState()
    {
        Fieldbus f;
        f.state->doGroups[2] = 0x8001;
        f.state->diGroups[7] = 0x00F0;
        f.state->online = 0b10100101;
        f.h.atPass(1, [&] {
            QDialog *p = f.h.panel();
            QCOMPARE(p->windowTitle(), QStringLiteral("QR39EF-016"));
            QCOMPARE(f.h.control<QLabel>(QStringLiteral("lbID"))->text(), QStringLiteral("QR39EF-016"));
            QCOMPARE(f.h.control<QTabWidget>(QStringLiteral("SSTab1"))->currentIndex(), 1);
            QCOMPARE(f.h.control<QLabel>(QStringLiteral("lbDO"), 3)->text(), QStringLiteral(" G3"));
            QCOMPARE(f.h.control<QLabel>(QStringLiteral("lbDI"), 3)->text(), QStringLiteral("G3"));
            QCOMPARE(f.ledDO(2)->value(), 0x8001u);
            QVERIFY(f.ledDO(2)->lit(15) && f.ledDO(2)->lit(0) && !f.ledDO(2)->lit(1));
            QCOMPARE(f.txt("txtDO", 2), QStringLiteral("0x8001"));
            QCOMPARE(f.txt("txtDO", 0), QStringLiteral("0x0000"));
            QCOMPARE(f.ledDI(7)->value(), 0xF0u);
            QCOMPARE(f.txt("txtDI", 7), QStringLiteral("0x00F0"));
            for (int g = 0; g < 8; ++g) {
                const QColor want = (0b10100101 >> g) & 1 ? kRed : kBlack;
                QCOMPARE(f.circle(g), want);
                QCOMPARE(f.label(g), want);
            }
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
        QCOMPARE(QString::fromLatin1(f.h.frames().at(0)), QStringLiteral("$05KC\r"));   // channel counts at load
        QVERIFY(f.h.boxes().isEmpty());
    }

    // For assistive tools each group's row and word read their side and group ("DO lamps G3",
    // "DO word G3", "DI lamps G3", "DI word G3"), and every lamp its channel as the headings over
    // the rows read it ("CH 0" to "CH 15"): on the DO tab a check box per lamp, on the DI tab an
    // indicator reading its lamps.
    void namesPerGroup()
    {
        Fieldbus f;
        QStringList channels;
        for (int ch = 0; ch < 16; ++ch)
            channels << QStringLiteral("CH %1").arg(ch);
        const auto spoken = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
        f.h.atPass(1, [&] {
            for (int g = 0; g < 8; ++g) {
                const QString group = QStringLiteral(" G%1").arg(g);
                QCOMPARE(spoken(f.ledDO(g)), QStringLiteral("DO lamps") + group);
                QCOMPARE(spoken(f.h.control<QLineEdit>(QStringLiteral("txtDO"), g)), QStringLiteral("DO word") + group);
                QCOMPARE(spoken(f.ledDI(g)), QStringLiteral("DI lamps") + group);
                QCOMPARE(spoken(f.h.control<QLineEdit>(QStringLiteral("txtDI"), g)), QStringLiteral("DI word") + group);
                QAccessibleInterface *outputs = QAccessible::queryAccessibleInterface(f.ledDO(g));
                QAccessibleInterface *inputs = QAccessible::queryAccessibleInterface(f.ledDI(g));
                QStringList lamps, shown;
                for (int lamp = 0; lamp < outputs->childCount(); ++lamp) {
                    QCOMPARE(outputs->child(lamp)->role(), QAccessible::CheckBox);
                    lamps << outputs->child(lamp)->text(QAccessible::Name);
                }
                for (int lamp = 0; lamp < f.ledDI(g)->lampCount(); ++lamp)
                    shown << f.ledDI(g)->lampName(lamp);
                QCOMPARE(lamps, channels);
                QCOMPARE(shown, channels);
                QCOMPARE(inputs->role(), QAccessible::Indicator);
                QCOMPARE(inputs->childCount(), 0);
            }
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
    }

    // Both tabs head their rows alike: "MSB(CH:15)" and "LSB(CH:0)" stand as far above the
    // lamps of group 0 on the DO tab as on the DI tab, each tab looked at as the user opens it.
    void headingsAlikeOnBothTabs()
    {
        Fieldbus f;
        f.h.atPass(1, [&] {
            auto *tabs = f.h.control<QTabWidget>(QStringLiteral("SSTab1"));
            const QStringList headings{QStringLiteral("MSB(CH:15)"), QStringLiteral("LSB(CH:0)")};
            QList<int> gaps[2];
            for (int t = 0; t < 2; ++t) {
                tabs->setCurrentIndex(t);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QWidget *page = tabs->widget(t);
                const LedRow *first = t == 0 ? f.ledDO(0) : f.ledDI(0);
                const int lampTop = first->mapTo(page, first->lampRect(0).topLeft()).y();
                for (const QString &heading : headings) {
                    const QLabel *label = nullptr;
                    for (const QLabel *l : page->findChildren<QLabel *>())
                        if (l->text() == heading)
                            label = l;
                    QVERIFY2(label, qPrintable(tabs->tabText(t) + QLatin1Char(' ') + heading));
                    const QRect text = label->style()
                                           ->itemTextRect(label->fontMetrics(), label->contentsRect(), int(label->alignment()), true, heading)
                                           .translated(label->mapTo(page, QPoint()));
                    QVERIFY2(text.bottom() < lampTop, qPrintable(tabs->tabText(t) + QLatin1Char(' ') + heading));
                    gaps[t] << lampTop - text.bottom();
                }
            }
            QCOMPARE(tabs->tabText(0), QStringLiteral("DO"));
            QCOMPARE(gaps[0], gaps[1]);
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
    }

    // A click on a lamp of output row 3 writes group 3 with the row's whole new value.
    void lampClickWritesWholeGroup()
    {
        Fieldbus f;
        f.state->doGroups[3] = 0x0101;
        f.h.atPass(1, [&] { f.clickDOLamp(3, 4); });
        f.h.atPass(2, [&] { QCOMPARE(f.txt("txtDO", 3), QStringLiteral("0x0111")); });
        f.h.closeAfterPasses(2);
        f.h.open(0);
        QCOMPARE(f.writes(), 1);
        const auto it = std::find_if(f.h.frames().begin(), f.h.frames().end(),
                                     [](const QByteArray &fr) { return fr.startsWith("@05K3"); });
        QVERIFY(it != f.h.frames().end());
        QCOMPARE(QString::fromLatin1(*it), QStringLiteral("@05K30111\r"));
        QCOMPARE(f.state->doGroups[3], uint16_t(0x0111));
        QCOMPARE(f.state->doGroups[2], uint16_t(0));
    }

    // A lamp clicked while the groups could not be read back writes nothing: the row's other
    // lamps were not read, so its word would set outputs from nothing the controller said.
    void lampClickAfterFailedReadWritesNothing_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("byKey");
        for (const bool byKey : {false, true}) {
            QTest::addRow("refused, %s", byKey ? "key" : "click") << int(sim::Fault::Refuse) << byKey;
            QTest::addRow("silent, %s", byKey ? "key" : "click") << int(sim::Fault::Silence) << byKey;
        }
    }
    void lampClickAfterFailedReadWritesNothing()
    {
        QFETCH(int, fault);
        QFETCH(bool, byKey);
        Fieldbus f;
        f.state->doGroups[3] = 0x0101;
        f.h.atPass(1, [&] { f.module->fault = static_cast<sim::Fault>(fault); });
        f.h.atPass(2, [&] {
            f.module->fault = sim::Fault::None;
            f.clickDOLamp(3, 4, byKey);
            QCOMPARE(f.ledDO(3)->value(), 0u);
        });
        f.h.closeAfterPasses(3);
        f.h.open(0);
        QCOMPARE(f.writes(), 0);
        QCOMPARE(f.state->doGroups[3], uint16_t(0x0101));
    }

    // A controller that stops answering: one box for the outage, then the status line; no lamp,
    // word or circle keeps what an earlier read gave (output and input rows dark, words blank,
    // circles black), and the next good read shows the groups again. A good read in between does
    // not end the outage; 10 s without a failure does, and the next failure boxes again.
    void groupReadOutage()
    {
        Fieldbus f;
        f.state->doGroups[1] = 0x1234;
        f.state->diGroups[6] = 0x00A5;
        f.state->online = 0x01;
        f.h.atPass(1, [&] {
            QCOMPARE(f.ledDI(6)->value(), 0xA5u);
            f.module->fault = sim::Fault::Silence;
        });
        f.h.atPass(4, [&] {
            QCOMPARE(f.h.boxes().size(), 1);
            QCOMPARE(f.h.boxes()[0].title, QStringLiteral("Get Module I/O ReadBack failed! QR39EF-016"));
            QCOMPARE(f.ledDO(1)->value(), 0u);
            QCOMPARE(f.txt("txtDO", 1), QString());
            QCOMPARE(f.ledDI(6)->value(), 0u);
            QCOMPARE(f.txt("txtDI", 6), QString());
            QCOMPARE(f.txt("txtDI", 0), QString());
            QCOMPARE(f.circle(0), kBlack);
            QCOMPARE(f.circle(1), kBlack);
            QVERIFY(f.h.statusHistory().filter(QStringLiteral("Get Module I/O ReadBack failed!")).size() >= 2);
            f.module->fault = sim::Fault::None;
        });
        f.h.atPass(5, [&] {
            QCOMPARE(f.ledDO(1)->value(), 0x1234u);
            QCOMPARE(f.txt("txtDO", 1), QStringLiteral("0x1234"));
            QCOMPARE(f.ledDI(6)->value(), 0xA5u);
            QCOMPARE(f.txt("txtDI", 6), QStringLiteral("0x00A5"));
            f.module->fault = sim::Fault::Silence;
        });
        f.h.atPass(6, [&] {
            QCOMPARE(f.h.boxes().size(), 1);   // the same outage
            f.module->fault = sim::Fault::None;
            f.h.env.clock.now += 10000;
        });
        f.h.atPass(7, [&] { f.module->fault = sim::Fault::Silence; });
        f.h.closeAfterPasses(9);
        f.h.open(0);
        QCOMPARE(f.h.boxes().size(), 2);
    }

    // An on-line read that is refused or goes unanswered leaves the flags cleared: every circle
    // and "G" label turns black, none stays red from the last good read; the next good read
    // lights them again.
    void onlineReadFails_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("refused") << int(sim::Fault::Refuse);
        QTest::newRow("silent") << int(sim::Fault::Silence);
    }
    void onlineReadFails()
    {
        QFETCH(int, fault);
        Fieldbus f;
        f.state->online = 0b00000101;
        bool checked = false;
        f.h.atPass(1, [&] {
            QCOMPARE(f.circle(0), kRed);
            QCOMPARE(f.circle(2), kRed);
            f.module->fault = static_cast<sim::Fault>(fault);
        });
        f.h.atPass(2, [&] {
            for (int g = 0; g < 8; ++g) {
                QCOMPARE(f.circle(g), kBlack);
                QCOMPARE(f.label(g), kBlack);
            }
            f.module->fault = sim::Fault::None;
        });
        f.h.atPass(3, [&] {
            QCOMPARE(f.circle(0), kRed);
            QCOMPARE(f.label(2), kRed);
            QCOMPARE(f.circle(1), kBlack);
            checked = true;
        });
        f.h.closeAfterPasses(3);
        f.h.open(0);
        QVERIFY(checked);
    }

    // Closing restarts the search window's idle timer from 0 in controller mode only; the panel
    // does not stop it at load.
    void idleTimer_data()
    {
        QTest::addColumn<int>("controllerMode");
        QTest::addColumn<int>("idleAfter");
        QTest::newRow("controller mode") << 1 << 0;
        QTest::newRow("direct") << 0 << 5;
    }
    void idleTimer()
    {
        QFETCH(int, controllerMode);
        QFETCH(int, idleAfter);
        Fieldbus f;
        ControllerMode = static_cast<int16_t>(controllerMode);
        f.h.search->Timer1->start();
        LinkIdleSeconds = 5;
        f.h.atPass(1, [&] {
            QVERIFY(f.h.search->Timer1->isActive());
            LinkIdleSeconds = 5;
            if (controllerMode == 0)
                f.h.search->Timer1->stop();
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
        QCOMPARE(int(LinkIdleSeconds), idleAfter);
        QCOMPARE(f.h.search->Timer1->isActive(), controllerMode == 1);
        ControllerMode = 0;
    }

    // The port cannot be opened: Yes ends the program; No leaves the window open, its reads
    // failing with one box.
    void portFailure_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void portFailure()
    {
        QFETCH(bool, yes);
        Fieldbus f;
        sim::unplugPort(f.h.bench.port);
        f.h.env.boxes.answers.push_back(yes ? BoxAnswer::Yes : BoxAnswer::No);
        f.h.closeAfterPasses(3);
        f.h.open(0);
        QCOMPARE(f.h.boxes()[0].title, QStringLiteral("Form_Load():OPEN_COM Error Code:") + QLatin1Char(' ') +
                                           f.h.boxes()[0].title.section(QLatin1Char(' '), -1));
        QCOMPARE(f.h.boxes()[0].prompt, QStringLiteral("Quit this") + ProgramFileName());
        QCOMPARE(f.h.env.endProgramCalls, yes ? 1 : 0);
        QCOMPARE(f.h.boxes().size(), yes ? 1 : 2);
        QCOMPARE(f.h.eventPasses() > 0, !yes);
    }
};

QTEST_MAIN(TestFieldbusPanel)
#include "test_fieldbus_panel.moc"
