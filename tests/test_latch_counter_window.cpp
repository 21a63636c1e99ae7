// The DI latch and counter window on simulated modules: layouts by input count, latch words of
// 16 and 32 inputs by library and by Modbus, the high latch request, failed counter reads, the
// counter switches (split layout, before activation) and clearing the latches; a lamp's number in
// the caption by a click or a key; each switch and lamp named by its bit.
#include "core/globals.h"
#include "panels/digital_io/latch_counter_window.h"
#include "platform/pord.h"
#include "sim/sim_digital.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>

namespace {

struct Bench {
    Bench()
    {
        h.registerPanel(QStringLiteral("frmDIO"), [this] {
            // The digital I/O panel holds the port open under this window.
            Open_Com(ComPort, FoundModules[static_cast<size_t>(SelectedModule)].Baud, 8, 0, 0);
            frmEvent w;
            window = &w;
            ShowModal(w);
            window = nullptr;
            Close_Com(ComPort);
        });
    }
    bool red(int control) const
    {
        return h.control<QLabel>(QStringLiteral("Label1"), control)->styleSheet().contains(QStringLiteral("FF0000"));
    }
    QString counter(int control) const { return h.control<QLabel>(QStringLiteral("inLabel"), control)->text(); }
    mutable PanelHarness h;
    frmEvent *window = nullptr;
};

} // namespace

class TestLatchCounterWindow : public QObject {
    Q_OBJECT

private slots:
    void layouts_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("frames");   // captions of the frames shown
        QTest::addColumn<QString>("controls"); // controls shown, as "first-last" per frame
        QTest::newRow("4 inputs") << "QL03" << "Bit 0-3" << "0-3";
        QTest::newRow("8 inputs") << "QL81" << "Bit 0-7" << "0-7";
        QTest::newRow("14 inputs") << "QL97" << "Bit 0-6|Bit 7-13" << "0-6|8-14";
        QTest::newRow("16 inputs") << "QL94" << "Bit 0-7|Bit 8-15" << "0-7|8-15";
        QTest::newRow("32 inputs") << "PV089" << "Bit 0-7|Bit 8-15|Bit 16-23|Bit 24-31" << "0-7|8-15|16-23|24-31";
    }
    void layouts()
    {
        QFETCH(QString, model);
        QFETCH(QString, frames);
        QFETCH(QString, controls);
        Bench b;
        b.h.addModule(0x01, model);
        b.h.atPass(1, [&] {
            QStringList captions, shown, misread;
            for (int f = 0; f < 4; ++f) {
                auto *fr = b.h.control<QGroupBox>(QStringLiteral("frameLED"), f);
                if (fr->isHidden())
                    continue;
                captions << fr->title();
                // The frame's columns stand for the bits its title counts: each switch and lamp
                // reads its own bit for assistive tools.
                int bit = fr->title().section(QLatin1Char(' '), 1).section(QLatin1Char('-'), 0, 0).toInt();
                int first = -1, last = -1;
                for (int i = 8 * f; i < 8 * f + 8; ++i) {
                    auto *lamp = b.h.control<QLabel>(QStringLiteral("Label1"), i);
                    if (lamp->isHidden())
                        continue;
                    (first < 0 ? first : last) = i, last = i;
                    const QString switchName = b.h.control<QWidget>(QStringLiteral("Toggle2"), i)->accessibleName();
                    if (switchName != QStringLiteral("Bit %1 switch").arg(bit) ||
                        lamp->accessibleName() != QStringLiteral("Bit %1 lamp").arg(bit))
                        misread << QStringLiteral("%1: %2, %3").arg(i).arg(switchName, lamp->accessibleName());
                    ++bit;
                }
                shown << QStringLiteral("%1-%2").arg(first).arg(last);
            }
            QCOMPARE(captions.join(QLatin1Char('|')), frames);
            QCOMPARE(shown.join(QLatin1Char('|')), controls);
            QVERIFY2(misread.isEmpty(), qPrintable(misread.join(QLatin1Char('\n'))));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // The top input latched lights its lamp whatever form the word arrives in.
    void topLatch_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<int>("input");
        QTest::newRow("16-input QL, library (negative word)") << "QL94" << 0 << 15;
        QTest::newRow("32 inputs, library") << "PV089" << 0 << 31;
        QTest::newRow("32 inputs, Modbus") << "PV089" << 1 << 31;
    }
    void topLatch()
    {
        QFETCH(QString, model);
        QFETCH(int, foundBy);
        QFETCH(int, input);
        Bench b;
        sim::Module &m = b.h.addModule(0x01, model, 9600, false, static_cast<int16_t>(foundBy));
        sim::digitalState(m).lowLatch = (1U << input) | 1U;
        b.h.atPass(1, [&] {
            QVERIFY(b.red(input));
            QVERIFY(b.red(0));
            QVERIFY(!b.red(1));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // "Latch &High" asks for coils from 0x0040; "&Clear Latch" is followed by a latch read.
    void highLatchAndClear()
    {
        Bench b;
        sim::Module &m = b.h.addModule(0x02, QStringLiteral("QL81"), 9600, false, 1);
        sim::digitalState(m).highLatch = 0x04;
        b.h.atPass(1, [&] {
            QVERIFY(!b.red(2));
            b.h.control<QRadioButton>(QStringLiteral("optHi"))->setChecked(true);
        });
        b.h.atPass(2, [&] {
            QVERIFY(b.red(2));
            bool asked = false;
            for (const QByteArray &f : b.h.frames())
                asked = asked || f.startsWith(bytesOf({0x02, 0x01, 0x00, 0x40}));
            QVERIFY(asked);
            b.h.frames().clear();
            QTest::mouseClick(b.h.control<QPushButton>(QStringLiteral("clearlatchCmd")), Qt::LeftButton);
            QVERIFY(!b.red(2));
            QCOMPARE(b.h.frames().size(), size_t(2));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // A failed counter read shows "Error" while the lamps follow the latch reads.
    void failedCounters()
    {
        Bench b;
        sim::Module &m = b.h.addModule(0x01, QStringLiteral("QL81"));
        sim::digitalState(m).lowLatch = 0x01;
        m.fault = sim::Fault::Refuse;
        m.faultCount = 8;   // the counter reads of the first pass
        b.h.atPass(1, [&] {
            for (int c = 0; c < 8; ++c)
                QCOMPARE(b.counter(c), QStringLiteral("Error"));
            QVERIFY(b.red(0));
        });
        b.h.atPass(2, [&] { QCOMPARE(b.counter(0), QStringLiteral("0")); });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // Channel 7 of 14 inputs sits on control 8; a switch click before activation sends nothing.
    void counterSwitches()
    {
        Bench b;
        sim::Module &m = b.h.addModule(0x01, QStringLiteral("QL97"));
        sim::digitalState(m).counters[7] = 5;
        b.h.drive = [&](QDialog &) {
            QTest::mouseClick(b.h.control<QWidget>(QStringLiteral("Toggle2"), 8), Qt::LeftButton);
            QVERIFY(b.h.frames().empty());
            QCoreApplication::processEvents();
        };
        b.h.atPass(1, [&] {
            QCOMPARE(b.counter(8), QStringLiteral("5"));
            QTest::mouseClick(b.h.control<QWidget>(QStringLiteral("Toggle2"), 8), Qt::LeftButton);
            QCOMPARE(sim::digitalState(m).counters[7], 0u);
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // A lamp's click puts its number in the caption; so do Space (when let go) and Enter on it,
    // once Tab has put the focus there, and the lamp shows that focus. A Space let go on the lamp
    // that went down on another control does nothing. The window opens as the program opens it:
    // from the digital I/O panel's "Latch / Counter" button.
    void lampKeys_data()
    {
        QTest::addColumn<int>("key");   // 0: a click; -1: Space down on the switch above, let go on the lamp
        QTest::newRow("click") << 0;
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space down elsewhere, let go on the lamp") << -1;
    }
    void lampKeys()
    {
        QFETCH(int, key);
        const ProgramWindow *dio = FindProgramWindowLayout(QStringLiteral("frmDIO"), QStringLiteral("QL97"));
        QVERIFY(dio);
        PanelHarness h;
        QString caption, shown;
        bool opened = false, stop = false, framed = false, heldQuiet = true;
        h.onChild = [&](QDialog &window) {
            opened = window.objectName() == QLatin1String("frmEvent");
            // Shown, before its polling starts: what is looked at here needs no pass.
            window.show();
            window.activateWindow();
            QApplication::setActiveWindow(&window);
            QWidget *lamp = window.findChild<QLabel *>(QStringLiteral("Label1_3"));
            QWidget *before = window.findChild<QWidget *>(QStringLiteral("Toggle2_3"));
            if (!lamp || !before) {
                window.close();
                return 0;
            }
            stop = (lamp->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
            const QImage plain = lamp->grab().toImage();
            before->setFocus(Qt::TabFocusReason);
            // Tab from the switch above it: past the counter label to the lamp.
            for (int i = 0; i < 3 && !lamp->hasFocus(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            framed = lamp->hasFocus() && lamp->grab().toImage() != plain;
            shown = window.windowTitle();
            if (key == 0) {
                QTest::mouseClick(lamp, Qt::LeftButton);
            } else if (key < 0) {
                before->setFocus(Qt::TabFocusReason);
                QTest::keyPress(before, Qt::Key_Space);
                lamp->setFocus(Qt::TabFocusReason);
                QTest::keyRelease(lamp, Qt::Key_Space);
            } else {
                QTest::keyPress(lamp, Qt::Key(key));
                if (key == Qt::Key_Space)
                    heldQuiet = window.windowTitle() == shown;   // not before it is let go
                QTest::keyRelease(lamp, Qt::Key(key));
            }
            caption = window.windowTitle();
            window.close();
            return 0;
        };
        LookAtProgramWindow(h, *dio, [&](QDialog &panel) {
            auto *latch = panel.findChild<QPushButton *>(QStringLiteral("eventCmd"));
            QVERIFY(latch && latch->isVisible());
            latch->click();
        });
        QVERIFY2(opened, "the latch window did not open");
        QVERIFY(stop);
        QVERIFY2(framed, "Tab does not reach the lamp, or it shows no focus");
        QVERIFY2(heldQuiet, "Space acts before it is let go");
        QCOMPARE(caption, key < 0 ? shown : QStringLiteral(" 3"));
    }

    // Opened as the program opens it: the digital I/O panel's "Latch / Counter" button, clicked in
    // the panel's event pass while it polls. The window polls on the port the panel holds: its
    // counts and latches come from the module, and nothing fails.
    void openedFromThePanel()
    {
        const auto &windows = EveryProgramWindow();
        const auto w = std::find_if(windows.begin(), windows.end(), [](const ProgramWindow &e) {
            return ProgramWindowName(e).startsWith(QLatin1String("frmEvent QL94 from frmDIO"));
        });
        QVERIFY(w != windows.end());
        PanelHarness h;
        QStringList counts;
        QString lit;
        int latchPasses = 0;
        const bool opened = LookAtWindow(h, *w, [&](QWidget &shown) {
            sim::Module *m = h.bench.bus.find(1);
            QVERIFY(m);
            sim::digitalState(*m).lowLatch = 0x8;
            sim::digitalState(*m).counters[3] = 15;
            const QPointer<QWidget> window(&shown);
            const auto kept = h.env.pump.onPass;
            h.env.pump.onPass = [&, kept](int pass) {
                if (kept)
                    kept(pass);
                if (!window || !window->isVisible())
                    return;
                if (++latchPasses < 3)
                    return;
                for (int c = 0; c < 16; ++c) {
                    counts << window->findChild<QLabel *>(ControlName(QStringLiteral("inLabel"), c))->text();
                    if (window->findChild<QLabel *>(ControlName(QStringLiteral("Label1"), c))->styleSheet().contains(QStringLiteral("FF0000")))
                        lit += QString::number(c);
                }
                window->close();
            };
            (void)QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 60000);
            h.env.pump.onPass = kept;
        });
        QVERIFY2(opened, "the latch window did not open");
        QCOMPARE(latchPasses, 3);
        QStringList expected(16, QStringLiteral("0"));
        expected[3] = QStringLiteral("15");
        QCOMPARE(counts, expected);
        QCOMPARE(lit, QStringLiteral("3"));
        QVERIFY2(h.boxes().isEmpty(), h.boxes().isEmpty() ? "" : qPrintable(h.boxes()[0].title + " / " + h.boxes()[0].prompt));
    }
};

QTEST_MAIN(TestLatchCounterWindow)
#include "test_latch_counter_window.moc"
