// Every window the program installs, opened as the program opens it (InstallPanelsAndTools, a
// click on the module's row or the tool's menu entry) against simulated modules: Escape while the
// window polls goes through its unload; Enter in a box sends nothing unless that box has an Enter
// action of its own; Enter on a push button with the focus clicks it, once however long it is
// held; Escape during a data-logger run does nothing; every model of the dispatch table opens its
// window.
#include "core/globals.h"
#include "panels/install.h"
#include "panels/kit/panel_kit.h"
#include "panels/kit/up_down_arrows.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "search/main_window.h"
#include "sim/inprocess_line.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

constexpr int kPort = 4;
const QString kClose = QStringLiteral("close %1").arg(kPort);
const QString kOpen = QStringLiteral("open %1").arg(kPort);

// Boxes whose Enter key has an action of its own that sends: the terminal's command box (Go) and
// the slot counter's filter boxes.
bool hasEnterAction(const QWidget &box)
{
    static const QRegularExpression own(QStringLiteral("^(commandText|txtLPFilter_\\d+)$"));
    return own.match(box.objectName()).hasMatch();
}

// The boxes a user can type Enter into: visible, enabled line edits and the up-down arrows beside
// them (they take the focus too).
QList<QWidget *> enterBoxes(QWidget &window)
{
    QList<QWidget *> boxes;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if ((qobject_cast<QLineEdit *>(w) || qobject_cast<UpDownArrows *>(w)) && w->isVisible() && w->isEnabled())
            boxes << w;
    }
    return boxes;
}

// True when the last event of the harness's port is its close and it came after `from`.
bool portClosedSince(size_t from)
{
    const std::vector<QString> &events = sim::lineEvents();
    bool closed = false;
    for (size_t i = from; i < events.size(); ++i) {
        if (events[i] == kClose)
            closed = true;
        else if (events[i].startsWith(kOpen))
            closed = false;
    }
    return closed;
}

// True when the harness's port is open now (its last open came after its last close).
bool portOpenNow()
{
    bool open = false;
    for (const QString &e : sim::lineEvents()) {
        if (e == kClose)
            open = false;
        else if (e == kOpen)
            open = true;
    }
    return open;
}

// A harness with the window's modules, the main window and the program's own installation. The
// window is acted on in event pass 4 of its loop, or right after it showed when no loop runs.
struct Opened {
    explicit Opened(const ProgramWindow &w) : h(kPort), window(w)
    {
        TimeoutMs = 50;
        InstallPanelsAndTools();
        AddModulesFor(h, w);
        QFile script(h.env.filePath(QStringLiteral("Log_Config.txt")));
        if (script.open(QIODevice::WriteOnly))
            script.write("/* port, baud, checksum, command, cut, length, reference, interval */\r\n"
                         "4,9600,0,$01M,3,0,QL73,0\r\n");
    }
    void open(std::function<void(QDialog &)> act)
    {
        h.drive = [this, act](QDialog &dialog) {
            shown = dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                                  : dialog.objectName();
            bool acted = false;
            h.atPass(4, [&] {
                if (!acted) {
                    acted = true;
                    act(dialog);
                }
            });
            h.closeAfterPasses(6);
            QCoreApplication::processEvents();   // the first-show activation and its loop
            if (!acted && dialog.isVisible()) {
                acted = true;
                act(dialog);
            }
            if (dialog.isVisible())
                dialog.close();
        };
        OpenProgramWindow(h, main, window);
    }
    PanelHarness h;
    MDIForm1 main;
    ProgramWindow window;
    QString shown;
};

void addWindowRows()
{
    QTest::addColumn<ProgramWindow>("window");
    for (const ProgramWindow &w : ProgramWindows())
        QTest::newRow(qPrintable(w.window)) << w;
}

} // namespace

class TestWindowKeysE2E : public QObject {
    Q_OBJECT

private slots:
    // Escape while the window polls (the terminal after a command, the logger idle): the window
    // is closed through its unload (its loop returned, the port it held closed), and nothing is
    // sent after.
    void escapeClosesThroughUnload_data() { addWindowRows(); }
    void escapeClosesThroughUnload()
    {
        QFETCH(ProgramWindow, window);
        Opened o(window);
        bool hidden = false, heldPort = false;
        size_t eventsBefore = 0;
        size_t framesAfterEscape = 0;
        bool closedPort = false;
        o.open([&](QDialog &dialog) {
            if (auto *command = dialog.findChild<QLineEdit *>(QStringLiteral("commandText"))) {
                command->setText(QStringLiteral("$01M"));
                QTest::keyClick(command, Qt::Key_Return);   // Go: the terminal opens its port
                QVERIFY(!o.h.frames().empty());
            }
            heldPort = portOpenNow();
            eventsBefore = sim::lineEvents().size();
            QList<QWidget *> boxes = enterBoxes(dialog);
            QWidget *target = boxes.isEmpty() ? static_cast<QWidget *>(&dialog) : boxes.front();
            QTest::keyClick(target, Qt::Key_Escape);
            hidden = !dialog.isVisible();
            closedPort = portClosedSince(eventsBefore);
            framesAfterEscape = o.h.frames().size();
            if (hidden && heldPort && !closedPort)
                EndProgram();   // a loop behind a window hidden without its unload would never end

        });
        QCOMPARE(o.shown, window.window);
        QVERIFY2(hidden, "Escape left the window open");
        // Every window but the idle logger holds the port while it is open.
        QCOMPARE(heldPort, window.window != QStringLiteral("frmRunDataLogger"));
        QVERIFY2(closedPort || !heldPort, "the window hid without closing its port");
        QCOMPARE(o.h.frames().size(), framesAfterEscape);
        QVERIFY(!portOpenNow());
    }

    // Enter in every box: nothing is sent and the window stays, unless the box's own Enter action
    // sends.
    void enterPressesNoButton_data() { addWindowRows(); }
    void enterPressesNoButton()
    {
        QFETCH(ProgramWindow, window);
        Opened o(window);
        QStringList sentOn, closedOn;
        o.open([&](QDialog &dialog) {
            for (QWidget *box : enterBoxes(dialog)) {
                if (hasEnterAction(*box))
                    continue;
                const size_t before = o.h.frames().size();
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Return);
                QTest::keyClick(box, Qt::Key_Enter, Qt::KeypadModifier);
                if (o.h.frames().size() != before)
                    sentOn << box->objectName();
                if (!dialog.isVisible()) {
                    closedOn << box->objectName();
                    EndProgram();   // its loop may go on behind the hidden window
                    break;
                }
            }
            for (QPushButton *b : dialog.findChildren<QPushButton *>())
                QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
        });
        QCOMPARE(o.shown, window.window);
        QVERIFY2(sentOn.isEmpty(), qPrintable(QStringLiteral("sent on Enter in: ") + sentOn.join(QLatin1Char(' '))));
        QVERIFY2(closedOn.isEmpty(), qPrintable(QStringLiteral("closed on Enter in: ") + closedOn.join(QLatin1Char(' '))));
    }

    // Enter (Return or the keypad's Enter) on the window's first push button that takes the focus
    // clicks it, as Space does, once however long Enter is held (the key's auto-repeated presses
    // click nothing), and leaves every button neither default nor auto-default.
    void enterClicksFocusedButton_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("repeats");   // auto-repeated presses while Enter is held
        const struct {
            const char *name;
            Qt::Key key;
        } keys[] = {{"Return", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}};
        for (const ProgramWindow &w : ProgramWindows()) {
            for (const auto &k : keys) {
                QTest::addRow("%s, %s", qPrintable(w.window), k.name) << w << int(k.key) << 0;
                QTest::addRow("%s, %s held", qPrintable(w.window), k.name) << w << int(k.key) << 5;
            }
        }
    }
    void enterClicksFocusedButton()
    {
        QFETCH(ProgramWindow, window);
        QFETCH(int, key);
        QFETCH(int, repeats);
        const auto enter = Qt::Key(key);
        // The keypad's Enter comes with the keypad modifier.
        const Qt::KeyboardModifiers modifiers = enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        Opened o(window);
        // A prompt or file chooser the click opens is cancelled.
        setTextInput([](const TextRequest &) { return QString(); });
        setFileChooser([](const FileRequest &) { return QString(); });
        QString pressed;
        int clicks = -1;
        bool noButtons = false, anyDefault = false;
        o.open([&](QDialog &dialog) {
            const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
            const auto first = std::find_if(buttons.begin(), buttons.end(), [](QPushButton *b) {
                return b->isEnabled() && (b->focusPolicy() & Qt::TabFocus) && !b->visibleRegion().isEmpty();
            });
            noButtons = buttons.isEmpty();
            if (first == buttons.end())
                return;
            pressed = (*first)->objectName();
            QSignalSpy clicked(*first, &QPushButton::clicked);
            (*first)->setFocus();
            QTest::keyPress(*first, enter, modifiers);
            for (int i = 0; i < repeats; ++i) {
                QKeyEvent again(QEvent::KeyPress, enter, modifiers, QStringLiteral("\r"), true);
                QCoreApplication::sendEvent(*first, &again);
            }
            QTest::keyRelease(*first, enter, modifiers);
            clicks = int(clicked.count());
            for (QPushButton *b : dialog.findChildren<QPushButton *>())
                anyDefault = anyDefault || b->isDefault() || b->autoDefault();
        });
        QCOMPARE(o.shown, window.window);
        if (noButtons)
            return;   // the fieldbus panel: its exit is a switch
        QVERIFY2(clicks == 1, qPrintable(pressed + QStringLiteral(" clicked %1 times").arg(clicks)));
        QVERIFY(!anyDefault);
    }

    // During a run Escape leaves the logger running; after Stop, Escape closes it and its port.
    void escapeDuringLoggerRun()
    {
        const auto &all = ProgramWindows();
        const auto it = std::find_if(all.begin(), all.end(),
                                     [](const ProgramWindow &w) { return w.window == QStringLiteral("frmRunDataLogger"); });
        QVERIFY(it != all.end());
        Opened o(*it);
        bool runningAfterEscape = false, visibleAfterEscape = false, closedAfterStop = false;
        size_t framesAtEscape = 0, framesAtStop = 0;
        o.open([&](QDialog &dialog) {
            auto *startStop = dialog.findChild<QPushButton *>(QStringLiteral("Command2"));
            int passes = 0;
            o.h.env.pump.onPass = [&](int) {
                ++passes;
                if (passes == 3) {
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                    visibleAfterEscape = dialog.isVisible();
                    framesAtEscape = o.h.frames().size();
                } else if (passes == 6) {
                    runningAfterEscape = o.h.frames().size() > framesAtEscape;
                    startStop->click();   // Stop: the loop ends after this pass
                }
            };
            startStop->click();   // Start: returns once the run has ended
            o.h.env.pump.onPass = nullptr;
            framesAtStop = o.h.frames().size();
            QTest::keyClick(&dialog, Qt::Key_Escape);
            closedAfterStop = !dialog.isVisible();
        });
        QVERIFY(visibleAfterEscape);
        QVERIFY2(runningAfterEscape, "the run stopped sending after Escape");
        QVERIFY(closedAfterStop);
        QCOMPARE(o.h.frames().size(), framesAtStop);
        QVERIFY(portClosedSince(0));
    }

    // Every catalogue name of the dispatch table opens its window through the program's own
    // installation.
    void everyModelOpensItsWindow_data()
    {
        QTest::addColumn<QString>("models");
        QTest::addColumn<QString>("window");
        const auto row = [](const char *window, const char *models) { QTest::newRow(window) << QString::fromLatin1(models) << QString::fromLatin1(window); };
        row("frmAI", "DX59 QL59 DX48 QL48 DX61 QL61 DX78 QL78 QL72 PV072 DX23 QL23 PV023 DX73 QL73 DX93 QL93 PV061 "
                     "PV073 PV093 QL70 PV070 QL79 DX62 QL62");
        row("frmQL84", "DX84 QL84");
        row("frmQL90", "DX90 QL90 PV090 PV071");
        row("frmQL02", "DX02 QL02 PV002");
        row("frmQL96", "DX96 QL96 PV027");
        row("frmPW00", "FX00 PW00 PY28 PKE4 PZ20 PX30");
        row("frmPW61", "PW61 PW62");
        row("frmPW73", "FX73 PW73 PW93 FX93");
        row("frmPW73H", "FX73H PW73H PW73MP PW73LP");
        row("frmPW02", "PW90 PW71 FX02 PW02");
        row("frmDIO", "FX08 FX89 FX97 FX25 FX94 FX29 FX98 FX86 FX81 FX32 FX49 FX07 FX03 FX06 FX95 FX47 FX09 FX74 "
                      "FX87 PV094 PV029 PV098 PV086 PV081 PV049 PV007 PV006 PV095 PV047 PV009 PV074 PV089 PV097 PV087 "
                      "PW08 PW89 PW97 PW25 PW94 PW29 PW98 PW86 PW81 PW32 PW49 PW07 PW03 PW06 PW95 PW47 PW09 PW74 PW87 "
                      "PW35 QL97 QL25 QL76 QL99 DX01 QL01 QL94 DX29 QL29 QL07 DX98 QL98 DX03 QL03 NQL03 DX06 QL06 DX47 "
                      "QL47 DX09 QL09 DX75 QL75 QL34 QL81");
        row("frmUDIO", "PW01");
        row("frmPW96", "PW96");
        row("monitor", "HVM58");
        row("frmQR39EF", "QR39EF-016");
    }
    void everyModelOpensItsWindow()
    {
        QFETCH(QString, models);
        QFETCH(QString, window);
        PanelHarness h(kPort);
        TimeoutMs = 20;
        InstallPanelsAndTools();
        const QStringList names = models.split(QLatin1Char(' '));
        for (const QString &model : names)
            h.addSlotRow(0x01, model, 0);   // no module answers: each window opens after its failed reads
        QStringList opened;
        QString current;
        setModalRunner([&](QDialog &dialog) {
            if (current.isEmpty()) {
                current = dialog.objectName();
                opened << current;
            }
            return 0;   // not shown: the window closes at once
        });
        for (int entry = 0; entry < names.size(); ++entry) {
            current.clear();
            const int before = opened.size();
            h.open(entry);
            if (opened.size() == before)
                opened << QStringLiteral("(nothing)");
        }
        for (int entry = 0; entry < names.size(); ++entry)
            QVERIFY2(opened.value(entry) == window,
                     qPrintable(names[entry] + QStringLiteral(" opened ") + opened.value(entry)));
    }
};

QTEST_MAIN(TestWindowKeysE2E)
#include "test_window_keys_e2e.moc"
