// The search window's toolbar keys from the keyboard, in the main window as the program's start-up
// shows it. Toolbar buttons take no Tab focus: each key has a shortcut, shown in its tool tip
// after the key's caption, that triggers the key's own action, so whatever the click does runs
// (the same hooks, the same boxes), wherever the keyboard is in the main window, the module list
// included (whose own keys stay its own); never while the key is disabled, nor while the search
// window is closed or another window is the active one: typed in another of the program's windows,
// a key is that window's (its focused control gets it, its own shortcut acts). And a session with
// keys only, from the main window: open the search window from the Search menu, start a search,
// stop it, connect to the controller (the scripted Telnet peer) and stop its server program (the
// simulated controller on the COM port).
#include "core/globals.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/main_window.h"
#include "search/search_window.h"
#include "search/telnet_link.h"
#include "sim/sim_ai_settings.h"
#include "support/fakes.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"
#include "support/sim_bench.h"
#include "support/telnet_peer.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

constexpr int kPort = 5;

// The main window as start-up shows it (the search window in it, the map-file and Telnet commands
// plugged in), the active window, with simulated modules on COM 5.
struct Session {
    Session()
    {
        ComPort = kPort;
        TimeoutMs = 30;
        ShowMainWindows();
        main.reset(mainWindow());
        search = main->searchWindow();
        activate();
    }
    ~Session()
    {
        main.reset();
        QCoreApplication::processEvents();
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    QAction *key(const char *name) const
    {
        return search->Toolbar1->findChild<QAction *>(QString::fromLatin1(name));
    }
    // The main window made the active one again, as the window manager does when a window over it
    // closes.
    void activate() const
    {
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
    }
    // A key pressed where the keyboard is: on the control with the focus, else on the main window.
    void press(int key, Qt::KeyboardModifiers modifiers = {}) const
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == main.get() ? focus : main.get(), Qt::Key(key), modifiers);
    }
    QStringList prompts() const
    {
        QStringList out;
        for (const RecordedBox &box : env.boxes.boxes)
            out << box.prompt;
        return out;
    }

    TestEnvironment env;
    SimBench bench{kPort};
    std::unique_ptr<MDIForm1> main;
    frmStartSearch *search = nullptr;
};

// The toolbar keys: the tool tip each shows, and the shortcut named in it.
struct Key {
    const char *name;
    const char *tip;
    const char *shortcut;
};
const Key kKeys[] = {
    {"OpenMap", "Open .Map file", "Ctrl+O"},
    {"SaveMap", "Save to .Map File", "Ctrl+S"},
    {"PrintMap", "Print all the found out information", "Ctrl+P"},
    {"StartSearch", "Start Search", "F5"},
    {"StopSearch", "Stop Search", "Shift+F5"},
    {"ExitSearch", "Exit Search", "Ctrl+W"},
    {"VELK_CE", "Connect to Tavrel and Execute VELK_CE.EXE", "Ctrl+T"},
    {"ExitTavrel", "Exit and Terminate Tavrel firmware VELK_CE.EXE", "Ctrl+Shift+T"},
};

// What a key did: the hooks it called, the boxes, beeps, the search window's caption and whether
// it is still open, the status line, the search's port.
QString Outcome(Session &s, const QStringList &hooks)
{
    return QStringList{hooks.join(QLatin1Char(',')), s.prompts().join(QLatin1Char('|')),
                       QString::number(s.env.boxes.beeps), s.search->windowTitle(),
                       s.main->searchWindow() ? QStringLiteral("open") : QStringLiteral("closed"),
                       s.search->ProgressBar1->isVisible() ? QStringLiteral("bar") : QStringLiteral("no bar"),
                       s.main->text(), QString::number(s.bench.bus.sent().size())}
        .join(QStringLiteral(" / "));
}

// The keys pressed on a control, as sequences (a modifier pressed on its own left out).
class KeyPresses : public QObject {
public:
    QList<QKeySequence> keys;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!QList<int>{Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta}.contains(key->key()))
                keys << QKeySequence(key->keyCombination());
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestSearchKeysE2e : public QObject {
    Q_OBJECT

private slots:
    // Each key's tool tip shows its shortcut after the key's caption; the shortcut, pressed with
    // the keyboard on a filled module list, does what a click on the key does (the two compared,
    // each in a main window of its own) through the key's own action, and leaves the list's row
    // where it was. The stop key is tried enabled (as after a controller was found) and disabled
    // (as at every activation): disabled, neither the click nor the key does anything.
    void keyDoesWhatClickDoes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("enabled");
        for (int i = 0; i < int(std::size(kKeys)); ++i)
            QTest::newRow(kKeys[i].name) << i << true;
        QTest::newRow("ExitTavrel disabled") << int(std::size(kKeys)) - 1 << false;
    }
    void keyDoesWhatClickDoes()
    {
        QFETCH(int, index);
        QFETCH(bool, enabled);
        const Key &k = kKeys[index];
        QString outcomes[2];
        int triggered[2] = {0, 0};
        for (const bool byKey : {false, true}) {
            Session s;
            s.bench.add(0x01, QStringLiteral("1234Tavrel"), 115200);
            QStringList hooks;
            for (const auto &[hook, name] : {std::pair{SearchKey::OpenMap, "OpenMap"}, {SearchKey::SaveMap, "SaveMap"},
                                             {SearchKey::PrintMap, "PrintMap"}, {SearchKey::Connect, "Connect"},
                                             {SearchKey::ExitTavrel, "ExitTavrel"}})
                setSearchKeyAction(hook, [&hooks, name = QString::fromLatin1(name)] { hooks << name; });
            QAction *action = s.key(k.name);
            QVERIFY(action);
            QCOMPARE(action->toolTip(), QString::fromLatin1(k.tip) + QStringLiteral(" (") +
                                            QString::fromLatin1(k.shortcut) + QLatin1Char(')'));
            QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(k.shortcut)));
            action->setEnabled(enabled);
            for (int i = 0; i < 3; ++i)
                AddSearchListRow(QStringLiteral("QL17"));
            QTreeWidget *list = s.search->ListView1;
            list->setFocus(Qt::TabFocusReason);
            list->setCurrentItem(list->topLevelItem(1));
            QVERIFY(list->hasFocus());
            QSignalSpy spy(action, &QAction::triggered);
            if (byKey) {
                const QKeySequence keys = action->shortcut();
                s.press(keys[0].key(), keys[0].keyboardModifiers());
            } else {
                QTest::mouseClick(s.search->Toolbar1->widgetForAction(action), Qt::LeftButton);
            }
            if (s.main->searchWindow() && byKey)
                QCOMPARE(list->currentItem(), list->topLevelItem(1));
            outcomes[byKey] = Outcome(s, hooks);
            triggered[byKey] = int(spy.count());
        }
        QCOMPARE(outcomes[1], outcomes[0]);
        QCOMPARE(triggered[1], triggered[0]);
        QCOMPARE(triggered[1], enabled ? 1 : 0);
    }

    // The shortcuts work wherever the keyboard is in the main window, the focus on no control of
    // the search window; not while the search window is closed, nor while another window is the
    // active one, nor under a modal window.
    void shortcutsActOnlyInTheSearchWindowsWindow()
    {
        Session s;
        int opened = 0;
        setSearchKeyAction(SearchKey::OpenMap, [&] { ++opened; });

        s.main->setFocus(Qt::OtherFocusReason);
        s.search->ListView1->clearFocus();
        s.press(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(opened, 1);

        QWidget other;
        other.setObjectName(QStringLiteral("other"));
        other.show();
        other.activateWindow();
        QApplication::setActiveWindow(&other);
        QTest::keyClick(&other, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(opened, 1);
        other.close();

        s.activate();
        QDialog modal(s.main.get());
        modal.setModal(true);
        modal.show();
        QApplication::setActiveWindow(&modal);
        QTest::keyClick(&modal, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(opened, 1);
        modal.close();

        s.activate();
        s.main->closeSearchWindow();
        QVERIFY(!s.main->searchWindow());
        s.press(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(opened, 1);

        s.main->showSearchWindow();
        s.activate();
        s.press(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(opened, 2);
    }

    // With the search window open, each of its shortcuts typed in another of the program's windows,
    // opened from the main window as the program opens it and made the active one, is that
    // window's: the key reaches the control with the focus there, or that window's own key acts
    // (the map viewer's Print has Ctrl+P); no key of the search window runs, enabled as they all
    // are (the controller's stop key too).
    void keysTypedInAnotherWindowStayThere_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("index");
        // The print window is a modeless tool window of the main window's; the map viewer has a
        // Ctrl+P of its own.
        for (const char *window : {"frmPrint", "Form11"})
            for (int i = 0; i < int(std::size(kKeys)); ++i)
                QTest::newRow(qPrintable(QString::fromLatin1(window) + QLatin1Char(' ') +
                                         QString::fromLatin1(kKeys[i].shortcut)))
                    << QString::fromLatin1(window) << i;
    }
    void keysTypedInAnotherWindowStayThere()
    {
        QFETCH(QString, window);
        QFETCH(int, index);
        const QKeySequence typed(QString::fromLatin1(kKeys[index].shortcut));
        const ProgramWindow *opened = nullptr;
        for (const ProgramWindow &w : OtherProgramWindows())
            if (w.fromMainWindow && w.window == window)
                opened = &w;
        QVERIFY(opened);
        PanelHarness h;
        QStringList ran;
        const bool looked = LookAtWindow(h, *opened, [&](QWidget &other) {
            frmStartSearch *search = mainWindow() ? mainWindow()->searchWindow() : nullptr;
            QVERIFY(search && search->isVisible());
            for (QAction *action : search->Toolbar1->actions()) {
                action->setEnabled(true);
                connect(action, &QAction::triggered, &other, [&ran, action] { ran << action->objectName(); });
            }
            other.activateWindow();
            QApplication::setActiveWindow(&other);
            const QPointer<QWidget> focus = QApplication::focusWidget();
            QVERIFY(focus && focus->window() == &other);
            QAction *own = nullptr;
            int ownActed = 0;
            for (QAction *action : other.findChildren<QAction *>())
                if (action->shortcut() == typed) {
                    own = action;
                    connect(action, &QAction::triggered, &other, [&ownActed] { ++ownActed; });
                }
            KeyPresses presses;
            focus->installEventFilter(&presses);
            QTest::keyClick(focus, typed[0].key(), typed[0].keyboardModifiers());
            if (focus)
                focus->removeEventFilter(&presses);
            if (own)
                QCOMPARE(ownActed, 1);
            else
                QCOMPARE(presses.keys, QList<QKeySequence>{typed});
            QCOMPARE(ran, QStringList());
        });
        QVERIFY(looked);
    }

    // Once a search has filled the list, Up and Down move between its rows and Enter opens the
    // row's panel, as a click on the row does (through the program's dispatch).
    void listKeysOpenTheRowsPanel()
    {
        Session s;
        TestEnvironment::rememberPanelName(QStringLiteral("frmAI"));
        QList<int> opened;
        registerPanel(QStringLiteral("frmAI"), [&] { opened << SelectedModule; });
        for (int i = 0; i < 3; ++i) {
            FoundModules[static_cast<size_t>(i)].Model = QStringLiteral("QL73      ");
            AddSearchListRow(QStringLiteral("QL73"));
        }
        ModuleCount = 3;
        QTreeWidget *list = s.search->ListView1;
        list->setFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
            QTest::keyClick(list, key);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(opened, QList<int>{1});
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Enter);
        QCOMPARE(opened, (QList<int>{1, 0}));
    }

    // Keys only, from the main window: the search window opened from the Search menu (closed first
    // the same way), a search started, the start key refused while it runs, the search stopped;
    // then the connection to the controller made and its server program stopped. Each key
    // triggers its toolbar action once.
    void keyboardOnlySession()
    {
        Session s;
        s.bench.add(0x02, QStringLiteral("QL17"), 9600);
        sim::Module &controller = s.bench.add(0x01, QStringLiteral("1234Tavrel"), 115200);
        BaudSelected[7] = 1;   // 9600
        TelnetPeer peer;
        QVERIFY(peer.listen());
        auto *link = s.search->findChild<TelnetLink *>();
        QVERIFY(link);
        link->setPort(peer.port());
        setTextInput([](const TextRequest &) { return QStringLiteral("127.0.0.1"); });
        QStringList modals;
        setModalRunner([&](QDialog &dialog) {
            modals << dialog.objectName();
            dialog.show();
            if (!QTest::qWaitFor([&] { return !dialog.isVisible(); }, 30000))
                dialog.reject();
            return dialog.result();
        });
        const auto menuItem = [&](int downs) {
            s.press(Qt::Key_S, Qt::AltModifier);
            QWidget *menu = QApplication::activePopupWidget();
            QVERIFY(menu);
            QCOMPARE(menu->objectName(), QStringLiteral("mnuSearch"));
            for (int i = 0; i < downs; ++i)
                QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
            // The offscreen platform leaves the closed menu the active window; a window manager
            // gives the activation back to the main window.
            s.activate();
        };

        // "Exit Search Dialog", then "Open Search Dialog".
        menuItem(1);
        QVERIFY(!s.main->searchWindow());
        menuItem(0);
        QCOMPARE(s.main->searchWindow(), s.search);
        QTRY_COMPARE(s.search->comLabel->text(), QStringLiteral("COM 5"));   // its activation ran

        // F5 starts the search; inside it F5 is refused as the click is, and Shift+F5 stops it once
        // the QL17 at address 02 is listed.
        QSignalSpy started(s.key("StartSearch"), &QAction::triggered);
        QSignalSpy stopped(s.key("StopSearch"), &QAction::triggered);
        QString stateWhenStopping;
        s.env.pump.onPass = [&](int pass) {
            if (pass == 1)
                s.press(Qt::Key_F5);
            if (stateWhenStopping.isEmpty() && s.search->ListView1->topLevelItemCount() == 1) {
                stateWhenStopping = s.search->windowTitle();
                s.press(Qt::Key_F5, Qt::ShiftModifier);
            }
        };
        s.press(Qt::Key_F5);
        s.env.pump.onPass = nullptr;
        QCOMPARE(started.count(), 2);
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(stateWhenStopping, QStringLiteral("Now Searching ..."));
        QCOMPARE(s.prompts(), QStringList{QStringLiteral("Now is on searching !")});
        QVERIFY(!frmStartSearch::searchRunning());
        QCOMPARE(SearchIdle, int16_t(1));
        QCOMPARE(s.search->windowTitle(), QStringLiteral("Search Stoped !"));
        QVERIFY(!s.search->ProgressBar1->isVisible());
        QCOMPARE(s.search->ListView1->topLevelItemCount(), 1);    // QL17 at 02, found before the stop
        QCOMPARE(s.search->decaddressLabel->text(), QStringLiteral(" 02[dec]"));   // no further address

        // Ctrl+T connects and runs the server program; Ctrl+Shift+T stops it.
        s.env.boxes.clear();
        QSignalSpy connecting(s.key("VELK_CE"), &QAction::triggered);
        s.press(Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(connecting.count(), 1);
        QCOMPARE(modals, QStringList{QStringLiteral("frmconnect")});
        QTRY_VERIFY(peer.serverStarted);
        QCOMPARE(ControllerLinkUp, int16_t(-1));
        QVERIFY(s.key("ExitTavrel")->isEnabled());
        s.activate();
        s.bench.bus.sent().clear();
        QSignalSpy stopping(s.key("ExitTavrel"), &QAction::triggered);
        s.press(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(stopping.count(), 1);
        QCOMPARE(s.prompts(), (QStringList{QStringLiteral("Sure To Exit And To Terminate VELK_CE.EXE ?"),
                                           QStringLiteral("Terminal Tavrel firmware VELK_CE.EXE OK!")}));
        QCOMPARE(s.bench.bus.sent(), (std::vector<QByteArray>{"$01EX1\r"}));
        QVERIFY(!controller.state<sim::AiSettingsState>().serverRunning);
        QCOMPARE(ControllerLinkUp, int16_t(0));
        QCOMPARE(s.main->text(), QStringLiteral("Disconnected from Tavrel !"));
        QTRY_VERIFY(!peer.clientConnected());
    }
};

QTEST_MAIN(TestSearchKeysE2e)
#include "test_search_keys_e2e.moc"
