// The panel kit driven through a small test panel opened by the dispatch: loop order, resume and
// re-activation without nesting, deferred work, no pass under a box or modal child, closing and
// program end during a pass, the port-failure box both ways, own VELK exchanges, the failure box
// once per outage, per-class state, and the controller-mode idle timer. And the kit's up-down
// control on its own: mouse, held press (and its end when another window takes the focus), the
// held half alone drawn pressed, keys, limits, disabled, silent values. The press-and-hold
// buttons with the mouse and with Space, and the mouse slider's keys.
#include "panels/kit/mouse_slider.h"
#include "panels/kit/panel_controls.h"
#include "panels/kit/panel_kit.h"
#include "panels/kit/up_down_arrows.h"
#include "platform/pord.h"
#include "support/panel_harness.h"
#include "support/up_down_mouse.h"

#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QStringList g_log;
bool g_pollWithoutPort = false;   // the test panel runs its loop after "No" in the port box

struct KeptState {
    int openings = 0;
};

// A polling panel: reads the module's name with its own command each pass.
class TestPanel : public QDialog {
public:
    TestPanel()
    {
        setObjectName(QStringLiteral("frmTest"));
        txt = new QLineEdit(this);
        txt->setObjectName(ControlName(QStringLiteral("txtName"), 0));
        driver.setActivation([this] {
            g_log << QStringLiteral("activate");
            if (!portOpen && !g_pollWithoutPort)
                return;
            PollActive = 1;
            driver.run();
            g_log << QStringLiteral("activate returns");
        });
        ++PanelClassState<KeptState>().openings;
        const int16_t rc = Open_Com(ComPort, module.baud, 8, 0, 0);
        if (rc != 0) {
            portOpen = false;
            PortOpenFailed(driver, QStringLiteral("Form_Load():OPEN_COM Error Code:") + QString::number(rc),
                           QStringLiteral("Quit this") + ProgramFileName());
        }
    }
    void pass()
    {
        g_log << QStringLiteral("pass");
        PanelExchange ex;
        ex.send("$" + module.addressHex.toLatin1() + "M", TimeoutMs, module.checksum);
        if (ex.ok()) {
            txt->setText(QString::fromLatin1(ex.field(4, 10)).trimmed());
        } else {
            txt->setText(QStringLiteral("Error !!!"));
            streak.failed([this] { driver.box(QString(), QStringLiteral("Read failed"), BoxIcon::Critical, BoxButtons::Ok); },
                          QStringLiteral("Read failed"));
        }
        if (onPass)
            onPass();
    }
    void closeEvent(QCloseEvent *event) override
    {
        g_log << QStringLiteral("unload");
        Close_Com(ComPort);
        QDialog::closeEvent(event);
    }

    PanelModule module = PanelModule::selected();
    PollDriver driver{*this, "PollActive", [this] { pass(); }};
    uint8_t &PollActive = driver.flag();
    QLineEdit *txt = nullptr;
    bool portOpen = true;
    ReadOutage streak;
    std::function<void()> onPass;
};

TestPanel *g_panel = nullptr;

struct Kit {
    Kit()
    {
        g_log.clear();
        h.registerPanel(QStringLiteral("frmAI"), [] {
            TestPanel panel;
            g_panel = &panel;
            ShowModal(panel);
            g_panel = nullptr;
        });
        module = &h.addModule(0x01, QStringLiteral("QL73"));
    }
    PanelHarness h;
    sim::Module *module = nullptr;
};

} // namespace

class TestPanelKit : public QObject {
    Q_OBJECT

private slots:
    // One table of loop behaviours; each scenario acts inside given event passes and says what
    // the log of passes, event passes and activations must be.
    void driver_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("log");
        QTest::newRow("pass, events, pass") << "plain" << "activate pass ev1 pass ev2 pass ev3 unload activate returns";
        QTest::newRow("resume inside the loop does not nest")
            << "resume" << "activate pass ev1 pass ev2 pass ev3 unload activate returns";
        QTest::newRow("stop, then resume from a later handler")
            << "stopResume" << "activate pass ev1 activate returns resumed pass ev2 pass ev3 unload";
        QTest::newRow("deferred work runs after the event pass")
            << "defer" << "activate pass ev1 deferred pass ev2 pass ev3 unload activate returns";
        QTest::newRow("modal child: re-activation does not nest, no pass under it")
            << "child" << "activate pass ev1 child activate activate returns pass ev2 pass ev3 unload activate returns";
        QTest::newRow("box: no pass under it") << "box" << "activate pass ev1 box pass ev2 pass ev3 unload activate returns";
        QTest::newRow("close during a pass") << "closeInPass" << "activate pass unload activate returns";
        QTest::newRow("program ends during a pass") << "endInPass" << "activate pass activate returns unload";
    }
    void driver()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, log);
        Kit k;
        int childStateBefore = -1;
        k.h.env.pump.onPass = [&](int n) {
            if (!g_panel)
                return;   // the click's own event pass, before the panel opens
            g_log << QStringLiteral("ev%1").arg(n);
            TestPanel &p = *g_panel;
            if (n == 1 && scenario == QLatin1String("resume"))
                p.driver.resume();
            if (n == 1 && scenario == QLatin1String("stopResume")) {
                p.driver.stop();
                QTimer::singleShot(0, [] {
                    g_log << QStringLiteral("resumed");
                    g_panel->driver.resume();
                });
            }
            if (n == 1 && scenario == QLatin1String("defer"))
                p.driver.deferAfterEvents([] { g_log << QStringLiteral("deferred"); });
            if (n == 1 && scenario == QLatin1String("child")) {
                childStateBefore = PanelClassState<KeptState>().openings;
                k.h.onChild = [&](QDialog &child) {
                    g_log << QStringLiteral("child");
                    p.driver.run();   // a run attempted under the child starts no pass
                    return child.result();
                };
                QDialog child(&p);
                p.driver.showModal(child);
                QCOMPARE(PanelClassState<KeptState>().openings, childStateBefore);
            }
            if (n == 1 && scenario == QLatin1String("box")) {
                k.h.env.boxes.answers.push_back(BoxAnswer::Ok);
                p.driver.box(QString(), QStringLiteral("x"), BoxIcon::None, BoxButtons::Ok);
                g_log << QStringLiteral("box");
            }
            if (n >= 3 && g_panel)
                g_panel->close();
        };
        k.h.drive = [&](QDialog &) {
            if (scenario == QLatin1String("closeInPass"))
                g_panel->onPass = [] { g_panel->close(); };
            if (scenario == QLatin1String("endInPass"))
                g_panel->onPass = [] { EndProgram(); };
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (scenario == QLatin1String("child"))
                QCOMPARE(g_panel->driver.deepestNesting(), 1);
        };
        k.h.open(0);
        QCOMPARE(g_log.join(QLatin1Char(' ')), log);
    }

    // The pass's own exchange reads the module. A read failing every other pass for 30 s of the
    // clock shows its box once and puts the other failures in the status line; once the read has
    // gone 10 s without a failure the next failure shows the box again, and so does the first
    // failure after the window is opened again.
    void exchangeAndOneBoxPerOutage()
    {
        Kit k;
        int n = 0;
        k.h.atPass(1, [&] {
            QCOMPARE(k.h.control<QLineEdit>("txtName", 0)->text(), QStringLiteral("QL73"));
            g_panel->onPass = [&] {
                ++n;
                k.h.env.clock.now += 1000;
                if (n <= 30)
                    k.module->fault = n % 2 == 1 ? sim::Fault::Silence : sim::Fault::None;
                else
                    k.module->fault = n == 42 ? sim::Fault::Silence : sim::Fault::None;
                if (n == 31) {
                    QCOMPARE(k.h.boxes().size(), 1);
                    QCOMPARE(k.h.statusHistory().count(QStringLiteral("Read failed")), 14);
                }
                if (n == 44)
                    g_panel->close();
            };
        });
        k.h.open(0);
        QVERIFY(k.h.env.clock.now >= 30000);
        QCOMPARE(k.h.boxes().size(), 2);   // quiet for more than 10 s: a new outage, a new box
        QCOMPARE(QString::fromLatin1(k.h.frames().front()), QStringLiteral("$01M\r"));

        // Opened again: the first failure shows the box at once.
        k.module->fault = sim::Fault::Silence;
        k.h.atPass(1, [] {});
        k.h.closeAfterPasses(3);
        k.h.open(0);
        QCOMPARE(k.h.boxes().size(), 3);
        QCOMPARE(PanelClassState<KeptState>().openings, 2);
    }

    // The port cannot be opened: Yes ends the program without a pass; No keeps the window open
    // without the port, its passes paced at one per TimeoutMs.
    void portFailure_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes ends the program") << true;
        QTest::newRow("No keeps the window") << false;
    }
    void portFailure()
    {
        QFETCH(bool, yes);
        Kit k;
        sim::unplugPort(k.h.bench.port);
        k.h.env.boxes.answers.push_back(yes ? BoxAnswer::Yes : BoxAnswer::No);
        k.h.drive = [&](QDialog &) {
            QCoreApplication::processEvents();
            QCOMPARE(g_panel->driver.passes(), 0);
        };
        k.h.open(0);
        QCOMPARE(k.h.env.boxes.beeps, 1);
        QCOMPARE(k.h.boxes().size(), 1);
        QVERIFY(k.h.boxes()[0].title.startsWith(QStringLiteral("Form_Load():OPEN_COM Error Code:")));
        QCOMPARE(k.h.boxes()[0].prompt, QStringLiteral("Quit this") + ProgramFileName());
        QCOMPARE(k.h.boxes()[0].buttons, BoxButtons::YesNo);
        QCOMPARE(k.h.env.endProgramCalls, yes ? 1 : 0);
    }

    // After "No" in the port box a window that polls without its port (every read failing at
    // once) gets at most one pass per TimeoutMs, not passes back to back.
    void pacedWithoutPort()
    {
        Kit k;
        g_pollWithoutPort = true;
        TimeoutMs = 400;
        sim::unplugPort(k.h.bench.port);
        k.h.env.boxes.answers.push_back(BoxAnswer::No);
        int passes = 0;
        int64_t elapsed = 0;
        k.h.atPass(40, [&] {
            passes = g_panel->driver.passes();
            elapsed = k.h.env.clock.now;
        });
        k.h.closeAfterPasses(40);
        k.h.open(0);
        g_pollWithoutPort = false;
        QVERIFY2(passes >= 2, qPrintable(QString::number(passes)));
        QVERIFY2(passes <= elapsed / 400 + 1, qPrintable(QStringLiteral("%1 passes in %2 ms").arg(passes).arg(elapsed)));
        QCOMPARE(k.h.env.endProgramCalls, 0);
    }

    // Controls by name: of the class asked for, the one in the window now, and nothing for a
    // name that has gone.
    void controlIndex()
    {
        QDialog window;
        auto *frame = new QWidget(&window);
        auto *box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("txtValue_0"));
        auto *sameName = new QLabel(&window);
        sameName->setObjectName(QStringLiteral("txtValue_0"));
        ControlIndex controls(window);
        QCOMPARE(controls.find<QLineEdit>(QStringLiteral("txtValue"), 0), box);
        QCOMPARE(controls.find<QLabel>(QStringLiteral("txtValue_0")), sameName);
        QCOMPARE(controls.find<QWidget>(QStringLiteral("txtValue_0")), sameName);   // the direct child first
        QCOMPARE(controls.find<QLineEdit>(QStringLiteral("txtValue_0")), box);      // asked again: the same

        delete box;   // made again under the same name
        auto *again = new QLineEdit(frame);
        again->setObjectName(QStringLiteral("txtValue_0"));
        QCOMPARE(controls.find<QLineEdit>(QStringLiteral("txtValue_0")), again);

        again->setObjectName(QStringLiteral("txtOther"));
        QCOMPARE(controls.find<QLineEdit>(QStringLiteral("txtValue_0")), nullptr);
        QCOMPARE(controls.find<QLineEdit>(QStringLiteral("txtOther")), again);

        QDialog elsewhere;
        again->setParent(&elsewhere);   // left the window
        QCOMPARE(controls.find<QLineEdit>(QStringLiteral("txtOther")), nullptr);
    }

    // Controller mode: the idle timer stops and restarts from 0; outside it nothing is touched.
    void idleTimer()
    {
        Kit k;
        k.h.search->Timer1->start();
        LinkIdleSeconds = 5;
        PauseSearchIdleTimer();
        QVERIFY(k.h.search->Timer1->isActive());   // not controller mode (no click yet, either)
        k.h.registerPanel(QStringLiteral("frmAI"), [&] {
            ControllerMode = 1;
            PauseSearchIdleTimer();
            QVERIFY(!k.h.search->Timer1->isActive());
            ResumeSearchIdleTimer();
        });
        k.h.open(0);
        QCOMPARE(LinkIdleSeconds, 0);
        QVERIFY(k.h.search->Timer1->isActive());
    }

    // Up-down: the two arrows are the whole control. A click anywhere steps exactly once, up in
    // the upper rows and down in the lower ones, split at the middle; both halves are painted
    // across the whole width.
    void upDownHalvesFillTheControl_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("address spinner 17 x 22") << QSize(17, 22);
        QTest::newRow("wide, odd height") << QSize(33, 23);
        QTest::newRow("narrow") << QSize(12, 20);
    }
    void upDownHalvesFillTheControl()
    {
        QFETCH(QSize, size);
        UpDownArrows arrows;
        arrows.resize(size);
        QSignalSpy ups(&arrows, &UpDownArrows::up);
        QSignalSpy downs(&arrows, &UpDownArrows::down);
        QStringList wrong;
        int upRows = 0;
        for (int y = 0; y < size.height(); ++y) {
            int rowUps = 0;
            for (int x = 0; x < size.width(); ++x) {
                ups.clear();
                downs.clear();
                ClickUpDownAt(&arrows, QPoint(x, y));
                if (ups.size() + downs.size() != 1)
                    wrong << QStringLiteral("(%1,%2): %3 up %4 down").arg(x).arg(y).arg(ups.size()).arg(downs.size());
                rowUps += static_cast<int>(ups.size());
            }
            if (rowUps != 0 && rowUps != size.width())
                wrong << QStringLiteral("row %1 steps both ways").arg(y);
            if (rowUps != 0 && upRows != y)
                wrong << QStringLiteral("row %1 steps up below a row that steps down").arg(y);
            upRows += rowUps != 0 ? 1 : 0;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        QVERIFY2(upRows == size.height() / 2 || upRows == (size.height() + 1) / 2, qPrintable(QString::number(upRows)));
        QCOMPARE(UnpaintedColumns(arrows), QList<int>{});
    }

    // A held press steps once, then again at each tick of its timer: after a first delay, at a
    // faster rate; off the held half it pauses, back on it goes on; released, it stops.
    void upDownHeldPressRepeats()
    {
        UpDownArrows arrows;
        arrows.resize(17, 22);
        QSignalSpy ups(&arrows, &UpDownArrows::up);
        QSignalSpy downs(&arrows, &UpDownArrows::down);
        auto *repeat = arrows.findChild<QTimer *>();
        QVERIFY(repeat);
        const auto tick = [&] { QVERIFY(QMetaObject::invokeMethod(repeat, "timeout")); };

        QTest::mousePress(&arrows, Qt::LeftButton, Qt::NoModifier, UpDownPoint(arrows, false));
        QCOMPARE(downs.size(), 1);
        QVERIFY(repeat->isActive());
        const int firstDelay = repeat->interval();
        tick();
        QCOMPARE(downs.size(), 2);
        QVERIFY2(repeat->interval() < firstDelay, qPrintable(QStringLiteral("%1 after %2").arg(repeat->interval()).arg(firstDelay)));
        tick();
        QCOMPARE(downs.size(), 3);

        QTest::mouseMove(&arrows, UpDownPoint(arrows, true));
        tick();
        QCOMPARE(downs.size(), 3);
        QTest::mouseMove(&arrows, UpDownPoint(arrows, false));
        tick();
        QCOMPARE(downs.size(), 4);

        QTest::mouseRelease(&arrows, Qt::LeftButton, Qt::NoModifier, UpDownPoint(arrows, false));
        QVERIFY(!repeat->isActive());
        tick();
        QCOMPARE(downs.size(), 4);
        QCOMPARE(ups.size(), 0);
    }

    // A press held while another window takes the focus (a box a step opens, the user's click into
    // another window) steps no more: the button is still down, but the repeat ends with the focus.
    void upDownHeldStopsWhenAnotherWindowActivates()
    {
        QWidget window;
        auto *arrows = new UpDownArrows(&window);
        arrows->setGeometry(0, 0, 17, 22);
        QWidget other;
        other.move(200, 0);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy ups(arrows, &UpDownArrows::up);
        QSignalSpy downs(arrows, &UpDownArrows::down);
        auto *repeat = arrows->findChild<QTimer *>();
        QVERIFY(repeat);

        QTest::mousePress(arrows, Qt::LeftButton, Qt::NoModifier, UpDownPoint(*arrows, true));
        QVERIFY(arrows->hasFocus());
        QCOMPARE(ups.size(), 1);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        for (int i = 0; i < 3; ++i)
            QMetaObject::invokeMethod(repeat, "timeout");
        QCOMPARE(ups.size(), 1);
        QCOMPARE(downs.size(), 0);
        QVERIFY(!repeat->isActive());
    }

    // While one half is held only that half is drawn pressed: the other half is pixel for pixel
    // as it is unpressed; released, the whole control looks as before.
    void upDownHeldHalfAloneDrawnPressed_data()
    {
        QTest::addColumn<bool>("up");
        QTest::newRow("up held") << true;
        QTest::newRow("down held") << false;
    }
    void upDownHeldHalfAloneDrawnPressed()
    {
        QFETCH(bool, up);
        UpDownArrows arrows;
        arrows.resize(17, 22);
        const QRect upper(0, 0, 17, 11), lower(0, 11, 17, 11);
        const QRect held = up ? upper : lower, other = up ? lower : upper;
        const QImage raised = arrows.grab().toImage();

        QTest::mousePress(&arrows, Qt::LeftButton, Qt::NoModifier, UpDownPoint(arrows, up));
        const QImage pressed = arrows.grab().toImage();
        QTest::mouseRelease(&arrows, Qt::LeftButton, Qt::NoModifier, UpDownPoint(arrows, up));
        QVERIFY2(pressed.copy(held) != raised.copy(held), "the held half is drawn as unpressed");
        QVERIFY2(pressed.copy(other) == raised.copy(other), "the half not held is drawn pressed");
        QVERIFY2(arrows.grab().toImage() == raised, "released, the arrows are drawn pressed still");
    }

    // Stepping a number moves it by the single step and stops at the limits, without wrapping:
    // at a limit a step changes nothing and reports nothing.
    void numberArrowsStopAtLimits_data()
    {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QList<int>>("values");   // valueChanged, one per click that moved it
        QTest::newRow("address up to 255") << 0 << 255 << 1 << 254 << true << QList<int>{255};
        QTest::newRow("Modbus address down to 1") << 1 << 247 << 1 << 2 << false << QList<int>{1};
        QTest::newRow("tens up to 1000") << 0 << 1000 << 10 << 985 << true << QList<int>{995, 1000};
        QTest::newRow("tens down to 0") << 0 << 1000 << 10 << 5 << false << QList<int>{0};
    }
    void numberArrowsStopAtLimits()
    {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(int, step);
        QFETCH(int, start);
        QFETCH(bool, up);
        QFETCH(QList<int>, values);
        NumberArrows arrows;
        arrows.resize(17, 22);
        arrows.setRange(minimum, maximum);
        arrows.setSingleStep(step);
        arrows.setValue(start);
        QSignalSpy changes(&arrows, &NumberArrows::valueChanged);
        QSignalSpy steps(&arrows, up ? &UpDownArrows::up : &UpDownArrows::down);
        for (int i = 0; i < 4; ++i)
            ClickUpDown(&arrows, up);
        QList<int> seen;
        for (const QList<QVariant> &change : changes)
            seen << change.at(0).toInt();
        QCOMPARE(seen, values);
        QCOMPARE(arrows.value(), values.last());
        QCOMPARE(steps.size(), values.size());
    }

    // Focus on a click and on Tab, as the design's up-down; then the Up and Down keys step, other
    // keys do not.
    void upDownKeys()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *box = new QLineEdit(&window);
        auto *arrows = new UpDownArrows(&window);
        column->addWidget(box);
        column->addWidget(arrows);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy ups(arrows, &UpDownArrows::up);
        QSignalSpy downs(arrows, &UpDownArrows::down);

        box->setFocus();
        QTest::keyClick(box, Qt::Key_Tab);
        QVERIFY(arrows->hasFocus());
        box->setFocus();
        ClickUpDown(arrows, true);
        QVERIFY(arrows->hasFocus());
        QCOMPARE(ups.size(), 1);

        QTest::keyClick(arrows, Qt::Key_Up);
        QTest::keyClick(arrows, Qt::Key_Down);
        QTest::keyClick(arrows, Qt::Key_Down);
        QTest::keyClick(arrows, Qt::Key_Left);
        QTest::keyClick(arrows, Qt::Key_PageUp);
        QCOMPARE(ups.size(), 2);
        QCOMPARE(downs.size(), 2);
    }

    // A disabled up-down steps on no click, key or tick of a press held from before it was
    // disabled.
    void upDownDisabledDoesNothing()
    {
        QWidget window;
        auto *arrows = new NumberArrows(&window);
        arrows->setGeometry(0, 0, 17, 22);
        arrows->setRange(0, 255);
        arrows->setValue(5);
        QSignalSpy changes(arrows, &NumberArrows::valueChanged);
        QSignalSpy ups(arrows, &UpDownArrows::up);
        QSignalSpy downs(arrows, &UpDownArrows::down);
        auto *repeat = arrows->findChild<QTimer *>();
        QVERIFY(repeat);

        QTest::mousePress(arrows, Qt::LeftButton, Qt::NoModifier, UpDownPoint(*arrows, true));
        QCOMPARE(changes.size(), 1);
        arrows->setEnabled(false);
        QMetaObject::invokeMethod(repeat, "timeout");
        QTest::mouseRelease(arrows, Qt::LeftButton, Qt::NoModifier, UpDownPoint(*arrows, true));
        for (const bool up : {true, false})
            ClickUpDown(arrows, up);
        QTest::keyClick(arrows, Qt::Key_Up);
        QTest::keyClick(arrows, Qt::Key_Down);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(arrows->value(), 6);
        QCOMPARE(ups.size(), 1);
        QCOMPARE(downs.size(), 0);
    }

    // A value the program sets reports valueChanged as a spin box does (not up() or down(): no step
    // of the user), and nothing at all under a QSignalBlocker.
    void numberArrowsSetValue()
    {
        NumberArrows arrows;
        arrows.setRange(0, 255);
        QSignalSpy changes(&arrows, &NumberArrows::valueChanged);
        QSignalSpy ups(&arrows, &UpDownArrows::up);
        QSignalSpy downs(&arrows, &UpDownArrows::down);
        {
            const QSignalBlocker quiet(&arrows);
            arrows.setValue(5);
            arrows.setRange(1, 247);
            arrows.setValue(3);
        }
        QCOMPARE(changes.size(), 0);
        QCOMPARE(arrows.value(), 3);

        arrows.setValue(7);
        arrows.setValue(7);
        arrows.setValue(300);
        arrows.setMaximum(100);
        QList<int> seen;
        for (const QList<QVariant> &change : changes)
            seen << change.at(0).toInt();
        QCOMPARE(seen, (QList<int>{7, 247, 100}));
        QCOMPARE(ups.size() + downs.size(), 0);
    }

    // A press-and-hold button: a mouse button held on it, or Space held on it, runs its press once
    // and its release once when let go, however long the key repeats; the focus leaving or the
    // button hiding while Space is held lets go too, and a disabled button runs neither.
    void pressAndHold()
    {
        // Made before the window: the window's handlers write into it until the window is gone,
        // also when a failed check leaves the test with Space or a mouse button still held.
        QStringList seen;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *other = new QLineEdit(&window);
        auto *button = new QPushButton(QStringLiteral("Read Value"), &window);
        column->addWidget(other);
        column->addWidget(button);
        panel_controls::OnPressAndHold(button, [&] { seen << QStringLiteral("down"); }, [&] { seen << QStringLiteral("up"); });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::mousePress(button, Qt::LeftButton);
        QCOMPARE(seen, QStringList{QStringLiteral("down")});
        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(seen, (QStringList{QStringLiteral("down"), QStringLiteral("up")}));

        seen.clear();
        button->setFocus(Qt::TabFocusReason);
        QTest::keyPress(button, Qt::Key_Space);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
            QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
            QCoreApplication::sendEvent(button, &repeatUp);
            QCoreApplication::sendEvent(button, &repeatDown);
        }
        QCOMPARE(seen, QStringList{QStringLiteral("down")});
        QTest::keyRelease(button, Qt::Key_Space);
        QCOMPARE(seen, (QStringList{QStringLiteral("down"), QStringLiteral("up")}));

        seen.clear();
        QTest::keyPress(button, Qt::Key_Space);
        other->setFocus();
        QCOMPARE(seen, (QStringList{QStringLiteral("down"), QStringLiteral("up")}));
        QTest::keyRelease(button, Qt::Key_Space);   // let go elsewhere: nothing more
        button->setFocus();
        QTest::keyPress(button, Qt::Key_Space);
        button->hide();
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen.last(), QStringLiteral("up"));

        seen.clear();
        button->show();
        button->setEnabled(false);
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        QVERIFY(seen.isEmpty());
    }

    // A key or the wheel that moves a mouse slider reports what the mouse does when it takes the
    // handle there and lets go: a press, a movement, a release. A handler that cannot write the
    // key's value takes it back: the slider stands where it stood and nothing more is reported;
    // the mouse's own movements are not taken back.
    void mouseSliderKeys()
    {
        MouseSlider slider(Qt::Horizontal);
        slider.resize(200, 20);
        slider.setRange(0, 100);
        slider.setValue(40);
        QStringList seen;
        bool refuse = false;
        connect(&slider, &MouseSlider::mousePressed, &slider, [&] { seen << QStringLiteral("press ") + QString::number(slider.value()); });
        connect(&slider, &MouseSlider::mouseMoved, &slider, [&] {
            seen << QStringLiteral("move ") + QString::number(slider.value());
            if (refuse)
                slider.takeBackKeyMove();
        });
        connect(&slider, &MouseSlider::mouseReleased, &slider, [&] { seen << QStringLiteral("release ") + QString::number(slider.value()); });
        QSignalSpy values(&slider, &QSlider::valueChanged);

        QTest::keyClick(&slider, Qt::Key_End);
        QCOMPARE(seen, (QStringList{QStringLiteral("press 100"), QStringLiteral("move 100"), QStringLiteral("release 100")}));
        seen.clear();
        QTest::keyClick(&slider, Qt::Key_End);   // no move: nothing reported
        QVERIFY(seen.isEmpty());
        QTest::keyClick(&slider, Qt::Key_Left);
        QCOMPARE(seen, (QStringList{QStringLiteral("press 99"), QStringLiteral("move 99"), QStringLiteral("release 99")}));

        seen.clear();
        refuse = true;
        const int signalled = values.count();
        QTest::keyClick(&slider, Qt::Key_Home);
        QCOMPARE(slider.value(), 99);
        QCOMPARE(values.count(), signalled + 1);   // the key's move; the way back is silent
        QCOMPARE(seen, (QStringList{QStringLiteral("press 0"), QStringLiteral("move 0"), QStringLiteral("release 99")}));

        // The mouse's own movement stays: the handle taken to the left end.
        seen.clear();
        slider.setMouseTracking(true);
        slider.setPageStep(100);
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(5, 10));   // on the groove: a page left
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(5, 10));
        QCOMPARE(slider.value(), 0);
        QVERIFY(seen.contains(QStringLiteral("release 0")));
    }
};

QTEST_MAIN(TestPanelKit)
#include "test_panel_kit.moc"
