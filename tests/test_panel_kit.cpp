// The panel kit driven through a small test panel opened by the dispatch: loop order, resume and
// re-activation without nesting, deferred work, no pass under a box or modal child, closing and
// program end during a pass, the port-failure box both ways, own VELK exchanges, the failure box
// once per outage, per-class state, and the controller-mode idle timer.
#include "panels/kit/panel_kit.h"
#include "platform/pord.h"
#include "support/panel_harness.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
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
};

QTEST_MAIN(TestPanelKit)
#include "test_panel_kit.moc"
