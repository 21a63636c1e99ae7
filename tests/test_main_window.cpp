// The main window: menus and their stop requests, the search window it holds, panel 1 of the
// status bar, the exit sequence with the settings file, the About box and the splash.
#include "core/globals.h"
#include "core/startup.h"
#include "platform/desktop.h"
#include "platform/pord.h"
#include "platform/riz00.h"
#include "platform/serial_line.h"
#include "search/splash.h"
#include "search/about_box.h"
#include "search/search_settings_dialog.h"
#include "search/search_window.h"
#include "search/main_window.h"
#include "support/fakes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QAccessible>
#include <QMdiArea>
#include <QtTest>
#include <memory>

namespace {

// A line that opens on every port and answers nothing.
class SilentLine : public SerialLine {
public:
    // Every open succeeds, on any port number the factory is asked for.
    bool open() override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool setBaudRate(int32_t) override { return true; }
    void discardInput() override {}
    bool write(const QByteArray &) override { return true; }
    // Reports success without filling the buffer, so every read comes back empty.
    bool read(QByteArray &, int) override { return true; }

private:
    bool open_ = false;
};

// The settings file of a fresh program folder, as the exit wrote it (empty when none was written).
QString settingsContent(const TestEnvironment &env)
{
    QFile file(env.filePath(QStringLiteral("PELTIS.CFG")));
    // Returns an empty string when the exit wrote no file.
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}
bool folderEmpty(const TestEnvironment &env) { return QDir(env.folder()).isEmpty(); }

// Everything a main-window test needs: the seams, a window, and the hooks the menus call.
struct Fixture {
    // All seams and globals are set before the window is built, because its constructor reads
    // ComPort, BaudMask and TimeoutMs.
    Fixture()
    {
        setSerialLineFactory([](int) { return std::make_unique<SilentLine>(); });
        setEndProgramHook([this] { ++endCalls; });
        // Records the dialog's object name and lets onModal act on it. A dialog nobody acted on
        // returns its initial result.
        setModalRunner([this](QDialog &dialog) {
            modalShown << dialog.objectName();
            if (onModal)
                onModal(dialog);
            return dialog.result();
        });
        setDocumentOpener([this](const QString &path) { opened << path; });
        const std::pair<MenuCommand, const char *> commands[] = {
            {MenuCommand::OpenMap, "OpenMap"},       {MenuCommand::SaveMap, "SaveMap"},
            {MenuCommand::PrintMap, "PrintMap"},     {MenuCommand::Monitor, "Monitor"},
            {MenuCommand::DataLogger, "DataLogger"}, {MenuCommand::SingleLine, "SingleLine"}};
        // Each command hook appends its own name to hooks, so a test can see which command ran.
        for (const auto &[command, name] : commands)
            setMenuCommand(command, [this, name = QString::fromLatin1(name)] { hooks << name; });
        ComPort = 2;
        // 128 is bit 7, which the load unpacks into BaudSelected[7].
        BaudMask = 128;
        TimeoutMs = 400;
        window = std::make_unique<MDIForm1>();
    }
    ~Fixture()
    {
        // The window is destroyed first, while the fixture's hooks are still installed. The hooks
        // are then cleared so that the next test starts without them.
        window.reset();
        for (MenuCommand c : {MenuCommand::OpenMap, MenuCommand::SaveMap, MenuCommand::PrintMap, MenuCommand::Monitor,
                              MenuCommand::DataLogger, MenuCommand::SingleLine})
            setMenuCommand(c, nullptr);
        // Cleared here even though the constructor never sets it, because exitWithControllerLink
        // installs one.
        setControllerLinkExit(nullptr);
        setDocumentOpener(nullptr);
        setModalRunner(nullptr);
        setEndProgramHook(nullptr);
        setSerialLineFactory(nullptr);
    }

    QAction *action(const QString &name) const { return window->findChild<QAction *>(name); }
    QMenu *menu(const QString &name) const { return window->findChild<QMenu *>(name); }
    // Runs a command by its control name: a menu title is opened, an item triggered.
    void run(const QString &name) const
    {
        // Titles such as mnuTerminal act when their menu opens, so aboutToShow is emitted instead
        // of triggering an action.
        if (QMenu *m = menu(name))
            emit m->aboutToShow();
        else
            action(name)->trigger();
    }
    QString settingsFileContent() const { return settingsContent(env); }

    TestEnvironment env;
    std::unique_ptr<MDIForm1> window;
    int endCalls = 0;
    QStringList modalShown;
    QStringList hooks;
    QStringList opened;
    // When empty, modal dialogs are returned without being touched.
    std::function<void(QDialog &)> onModal;
};

// Finds a child QLabel by object name and returns its text.
QString label(QWidget *w, const char *name) { return w->findChild<QLabel *>(QString::fromLatin1(name))->text(); }

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void loadSetsTitleAndUnpacksMask()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("VELK Utility Ver.  %1.%2.%3")
                                              .arg(VELK_VERSION_MAJOR)
                                              .arg(VELK_VERSION_MINOR)
                                              .arg(VELK_VERSION_PATCH));
        // Only index 7 is set, from the 128 that the fixture put in BaudMask.
        QCOMPARE(BaudSelected, (std::array<int16_t, 11>{0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
        // The load clears BaudMask once it has been unpacked; exit rebuilds it.
        QCOMPARE(BaudMask, int16_t(0));
        QCOMPARE(mainWindow(), f.window.get());
    }

    // The area the search window and the program's other windows open in reads as what it is, as
    // a screen reader says it before most window changes; not as an unnamed pane.
    void documentAreaNamed()
    {
        Fixture f;
        auto *area = f.window->findChild<QMdiArea *>();
        QVERIFY(area);
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(area);
        QVERIFY(spoken);
        QCOMPARE(spoken->role(), QAccessible::LayeredPane);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("VELK Utility windows"));
    }

    void menuBarCaptionsAndOrder()
    {
        Fixture f;
        QMenuBar *bar = f.window->menuBar();
        QStringList titles;
        for (QAction *a : bar->actions())
            titles << (a->menu() ? a->menu()->objectName() : a->objectName()) + '=' + a->text();
        QCOMPARE(titles, (QStringList{"mnuFile=&File", "mnuCOMPort=&COM Port", "mnuSearch=&Search", "run=&Run",
                                      "mnuTerminal=&Terminal", "mnuHelp=&Help"}));

        const QList<std::pair<QString, QStringList>> menus = {
            {"mnuFile",
             {"mnuOpen=&Open .Map", "mnuSave=&Save .Map", "mnuBreak1=-", "mnuPrint=&Print", "mnuBreak2=-",
              "mnuExit=E&xit"}},
            {"mnuSearch", {"mnuStartSearch=Open Search Dialog", "mnuStopSearch=Exit Search Dialog"}},
            {"run", {"mnuRunMonitor=&Monitor", "mnuRunDataLogger=&Data Logger"}},
            {"mnuTerminal", {"mnuSingleLine=&Single Line"}},
            {"mnuHelp", {"mnuErrorCode=&On Line Help", "mnuModule=&Module Supported", "mnuBrk=-", "mnuAbout=&About"}},
        };
        for (const auto &[name, expected] : menus) {
            QStringList items;
            for (QAction *a : f.menu(name)->actions())
                items << a->objectName() + '=' + (a->isSeparator() ? QStringLiteral("-") : a->text());
            QCOMPARE(items, expected);
        }
    }

    // Every command stays usable while a search runs; only the Run title follows controller mode.
    void enablingRules()
    {
        Fixture f;
        // SearchIdle 0 marks a search as running.
        SearchIdle = 0;
        const QList<QAction *> all = f.window->findChildren<QAction *>();
        // The loop covers every action, menu title actions included.
        QVERIFY(all.size() > 20);
        for (QAction *a : all)
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName() + ' ' + a->text()));

        f.window->setRunMenuEnabled(false);
        QVERIFY(!f.menu("run")->menuAction()->isEnabled());
        QVERIFY(f.menu("mnuTerminal")->menuAction()->isEnabled());
        QVERIFY(f.action("mnuCOMPort")->isEnabled());
        f.window->setRunMenuEnabled(true);
        QVERIFY(f.menu("run")->menuAction()->isEnabled());
    }

    // effect holds a command hook name, a modal dialog's object name, an empty string for neither,
    // or a message box prompt. Prompts are the only entries with spaces.
    void stopRequests_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("searchOpen");
        QTest::addColumn<int>("modules");
        QTest::addColumn<bool>("stops");
        QTest::addColumn<bool>("marksSearch");      // caption set, progress bar hidden
        QTest::addColumn<bool>("searchOpenAfter");
        QTest::addColumn<QString>("effect");        // hook or modal window run, or a box prompt

        QTest::newRow("open map, search open") << "mnuOpen" << true << 0 << true << true << true << "OpenMap";
        QTest::newRow("open map, search closed") << "mnuOpen" << false << 0 << true << false << false << "OpenMap";
        QTest::newRow("save map") << "mnuSave" << true << 0 << true << true << true << "SaveMap";
        QTest::newRow("print") << "mnuPrint" << true << 0 << true << true << true << "PrintMap";
        QTest::newRow("print, search closed") << "mnuPrint" << false << 0 << true << false << false << "PrintMap";
        QTest::newRow("COM port opens search") << "mnuCOMPort" << false << 0 << true << true << true << "frmCOM";
        QTest::newRow("monitor, no modules") << "mnuRunMonitor" << true << 0 << false << false << true
                                             << "No Found QL00/PW00 Module !";
        QTest::newRow("monitor") << "mnuRunMonitor" << true << 3 << true << true << true << "Monitor";
        QTest::newRow("monitor, search closed") << "mnuRunMonitor" << false << 3 << true << false << false
                                                << "Monitor";
        QTest::newRow("data logger") << "mnuRunDataLogger" << true << 0 << false << false << true << "DataLogger";
        QTest::newRow("terminal title") << "mnuTerminal" << true << 0 << true << false << true << "";
        QTest::newRow("single line") << "mnuSingleLine" << true << 0 << false << false << true << "SingleLine";
        QTest::newRow("exit search dialog") << "mnuStopSearch" << true << 0 << true << false << false << "";
        QTest::newRow("open search refused") << "mnuStartSearch" << true << 0 << false << false << true
                                             << "Now is searching module !!!";
        QTest::newRow("about") << "mnuAbout" << true << 0 << false << false << true << "frmAbout";
        QTest::newRow("on line help") << "mnuErrorCode" << true << 0 << false << false << true << "";
        QTest::newRow("module list") << "mnuModule" << true << 0 << false << false << true << "";
    }

    // A running search (SearchIdle 0) is asked to stop by exactly the commands that make a stop
    // request, and the search window is marked only as each command says.
    void stopRequests()
    {
        QFETCH(QString, command);
        QFETCH(bool, searchOpen);
        QFETCH(int, modules);
        QFETCH(bool, stops);
        QFETCH(bool, marksSearch);
        QFETCH(bool, searchOpenAfter);
        QFETCH(QString, effect);

        Fixture f;
        // The caption is read before any command can change it, so an unmarked window can be
        // compared against it.
        frmStartSearch *search = f.window->showSearchWindow();
        const QString caption = search->windowTitle();
        if (!searchOpen)
            f.window->closeSearchWindow();
        QCOMPARE(f.window->searchWindow() != nullptr, searchOpen);
        // Only the monitor rows depend on the module count.
        ModuleCount = static_cast<int16_t>(modules);
        SearchIdle = 0;

        f.run(command);

        QCOMPARE(SearchIdle, int16_t(stops ? 1 : 0));
        QCOMPARE(f.window->searchWindow() != nullptr, searchOpenAfter);
        QCOMPARE(search->windowTitle(),
                 marksSearch ? QStringLiteral("The Found Out QL00/PW00 module ...") : caption);
        QCOMPARE(search->ProgressBar1->isHidden(), marksSearch);
        const QStringList effects = f.hooks + f.modalShown;
        // A space marks a box prompt, because hook names and dialog object names have none.
        if (effect.contains(' ')) {
            QVERIFY(effects.isEmpty());
            QCOMPARE(f.env.boxes.boxes.size(), 1);
            QCOMPARE(f.env.boxes.boxes[0].prompt, effect);
            QCOMPARE(f.env.boxes.boxes[0].title, ProgramFileName());
            QCOMPARE(f.env.boxes.boxes[0].icon, BoxIcon::Exclamation);
        } else {
            QCOMPARE(effects, effect.isEmpty() ? QStringList() : QStringList{effect});
            QVERIFY(f.env.boxes.boxes.isEmpty());
        }
        // No menu command in this table ends the program.
        QCOMPARE(f.endCalls, 0);
    }

    void openSearchDialogWhenIdle()
    {
        Fixture f;
        QVERIFY(!f.window->searchWindow());
        f.run("mnuStartSearch");
        frmStartSearch *search = f.window->searchWindow();
        QVERIFY(search);
        f.run("mnuStopSearch");
        QVERIFY(!f.window->searchWindow());
        f.run("mnuStartSearch");
        QCOMPARE(f.window->searchWindow(), search);   // the one search window, shown again
        QVERIFY(f.env.boxes.boxes.isEmpty());
    }

    // "&COM Port" with the search window closed: the window is opened behind the dialog, and a
    // confirmed dialog gives it the new port and its progress bar back.
    void comPortCommandUpdatesSearchWindow()
    {
        Fixture f;
        f.onModal = [](QDialog &dialog) {
            // Index 4 in the port combo maps to COM 5.
            dialog.findChild<QComboBox *>("Combo1")->setCurrentIndex(4);
            dialog.findChild<QPushButton *>("okCmd")->click();
        };
        f.run("mnuCOMPort");
        frmStartSearch *search = f.window->searchWindow();
        QVERIFY(search);
        QCOMPARE(ComPort, int16_t(5));
        QCOMPARE(search->comLabel->text(), QStringLiteral("COM 5"));
        // The confirmed dialog makes the progress bar visible again.
        QVERIFY(!search->ProgressBar1->isHidden());
    }

    void helpDocuments()
    {
        Fixture f;
        f.run("mnuErrorCode");
        f.run("mnuModule");
        QVERIFY(f.opened.isEmpty());   // neither document lies beside the program

        // Empty files are enough, since only their presence is needed.
        for (const char *name : {"VELK_HELP.chm", "VELK_Utility_Module_List.htm"}) {
            QFile file(f.env.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        f.run("mnuErrorCode");
        f.run("mnuModule");
        QCOMPARE(f.opened, (QStringList{f.env.filePath("VELK_HELP.chm"), f.env.filePath("VELK_Utility_Module_List.htm")}));
        QVERIFY(f.env.boxes.boxes.isEmpty());
    }

    void statusPanelIsPanelOne()
    {
        // No Fixture is used here; the window lives only in the inner block.
        TestEnvironment env;
        {
            MDIForm1 window;
            // While the window exists, statusPanel() writes to its Panel1 and the recorder gets
            // nothing.
            statusPanel().setText(QStringLiteral("Error in Module: QL17"));
            QCOMPARE(label(&window, "Panel1"), QStringLiteral("Error in Module: QL17"));
            QCOMPARE(statusPanel().text(), QStringLiteral("Error in Module: QL17"));
            QVERIFY(env.status.history.isEmpty());
        }
        statusPanel().setText(QStringLiteral("after"));   // the recorder is back once the window is gone
        QCOMPARE(env.status.current, QStringLiteral("after"));
    }

    // Panel 1 becomes one blank when the main window first shows and when one of the program's
    // modal windows closes; a closing message box leaves it alone.
    void panelClearedOnActivation()
    {
        Fixture f;
        f.window->setText(QStringLiteral("old"));
        f.window->show();
        // Clearing happens when the window is activated after show, so the check waits for it.
        QTRY_COMPARE(f.window->text(), QStringLiteral(" "));

        f.window->setText(QStringLiteral("box"));
        QMessageBox box(f.window.get());
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        // An application-modal message box closing must leave the text as it was.
        box.hide();
        QCOMPARE(f.window->text(), QStringLiteral("box"));

        QDialog panel(f.window.get());
        panel.setWindowModality(Qt::ApplicationModal);
        panel.show();
        f.window->setText(QStringLiteral("Error in Module: QL17"));
        // The text set while the dialog was up is still cleared when it closes.
        panel.hide();
        QCOMPARE(f.window->text(), QStringLiteral(" "));

        f.window->setText(QStringLiteral("modeless"));
        QDialog tool(f.window.get());
        tool.show();
        // A modeless dialog closing does not clear the panel.
        tool.hide();
        QCOMPARE(f.window->text(), QStringLiteral("modeless"));
        f.window->hide();
    }

    // The line reads port, mask, checksum, timeout. Only bits 0 to 10, one per rate, survive the
    // load and exit: 2048 + 255 keeps 255, 2048 alone gives 0, and 32767 gives 2047.
    void exitWritesSettings_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("checksum");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QString>("line");
        QTest::newRow("defaults") << 128 << 2 << 0 << 400 << "2,128,0,400\r\n";
        QTest::newRow("top three rates") << 7 << 3 << 1 << 800 << "3,7,1,800\r\n";
        QTest::newRow("bits above 10 dropped") << 2048 + 255 << 12 << 1 << 250 << "12,255,1,250\r\n";
        QTest::newRow("only bit 11") << 2048 << 1 << 0 << 100 << "1,0,0,100\r\n";
        QTest::newRow("all bits") << 32767 << 256 << 0 << 32767 << "256,2047,0,32767\r\n";
    }

    // The mask is unpacked at load and rebuilt at exit from the live choices.
    void exitWritesSettings()
    {
        QFETCH(int, mask);
        QFETCH(int, port);
        QFETCH(int, checksum);
        QFETCH(int, timeout);
        QFETCH(QString, line);
        TestEnvironment env;
        int ends = 0;
        setEndProgramHook([&] { ++ends; });
        // The mask is set before construction because the load unpacks it. The other values are
        // set after construction, to show that exit writes the live values.
        BaudMask = static_cast<int16_t>(mask);
        MDIForm1 window;
        ComPort = static_cast<int16_t>(port);
        SearchChecksum = static_cast<int16_t>(checksum);
        TimeoutMs = static_cast<int16_t>(timeout);
        frmStartSearch *search = window.showSearchWindow();
        // Started so the test can check that exit stops it.
        search->Timer1->start();
        SearchIdle = 0;

        // No answer is scripted, so the exit question goes ahead as Yes and close is accepted.
        QVERIFY(window.close());

        QCOMPARE(settingsContent(env), line);
        QCOMPARE(ends, 1);
        QCOMPARE(SearchIdle, int16_t(1));
        QVERIFY(!search->Timer1->isActive());
        // One beep precedes the single Yes/No question.
        QCOMPARE(env.boxes.beeps, 1);
        QCOMPARE(env.boxes.boxes.size(), 1);
        const RecordedBox &question = env.boxes.boxes[0];
        QCOMPARE(question.prompt, QStringLiteral("Exit  VELK  Utility ?"));
        QCOMPARE(question.title, QStringLiteral("VELK  Utility"));
        QCOMPARE(question.icon, BoxIcon::Question);
        QCOMPARE(question.buttons, BoxButtons::YesNo);
        setEndProgramHook(nullptr);
    }

    // The exit menu item runs the same sequence; No writes nothing but a running search has been
    // asked to stop.
    void exitCancelledWritesNothing()
    {
        Fixture f;
        SearchIdle = 0;
        // Only the first question is answered No; the second run finds no scripted answer and
        // proceeds.
        f.env.boxes.answers = {BoxAnswer::No};
        f.window->show();
        f.run("mnuExit");
        QVERIFY(f.window->isVisible());
        // An empty folder means no settings file was written.
        QVERIFY(folderEmpty(f.env));
        // The stop request is made before the question, so even a cancelled exit leaves the search
        // stopped.
        QCOMPARE(SearchIdle, int16_t(1));
        QCOMPARE(f.endCalls, 0);

        f.run("mnuExit");   // Yes this time
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.settingsFileContent(), QStringLiteral("2,128,0,400\r\n"));
        QCOMPARE(f.endCalls, 1);
    }

    // A settings file that cannot be written: the box, the window closes the ordinary way and
    // the program is not ended at once.
    void exitWithUnwritableSettings()
    {
        Fixture f;
        // The folder does not exist, so the settings file cannot be opened for writing.
        setProgramFolder(f.env.filePath("missing/folder"));
        f.window->showSearchWindow();
        QVERIFY(f.window->close());
        QCOMPARE(f.endCalls, 0);
        // Box 0 is the exit question and box 1 the write error.
        QCOMPARE(f.env.boxes.boxes.size(), 2);
        QCOMPARE(f.env.boxes.boxes[1].prompt,
                 QStringLiteral("Open File To Save Error!!!\r\nIf The PELTIS.CFG Is Read Only,\r\n"
                                "Please Change The File Property To Normal !! & FileName"));
        QCOMPARE(f.env.boxes.boxes[1].title, AppTitle());
        QCOMPARE(f.env.boxes.boxes[1].icon, BoxIcon::None);
        QVERIFY(!f.window->searchWindow());
    }

    // With the Telnet link up its own question comes first; anything but Yes cancels the exit.
    void exitWithControllerLink()
    {
        Fixture f;
        // -1 puts the controller link up for the exit sequence.
        ControllerLinkUp = -1;
        int asked = 0;
        bool answerYes = false;
        setControllerLinkExit([&] {
            ++asked;
            return answerYes;
        });
        // While the link's own question answers no, close is refused with no box and no file.
        QVERIFY(!f.window->close());
        QCOMPARE(asked, 1);
        QVERIFY(f.env.boxes.boxes.isEmpty());
        QVERIFY(folderEmpty(f.env));

        answerYes = true;
        QVERIFY(f.window->close());
        QCOMPARE(asked, 2);
        // Once the link question agrees, the usual exit question follows.
        QCOMPARE(f.env.boxes.boxes.size(), 1);
        QCOMPARE(f.endCalls, 1);
    }

    // Ending the program at once releases the port and asks a suspended search to stop.
    void endProgramReleasesPort()
    {
        Fixture f;
        ComPort = 4;
        // Opens through the SilentLine factory, which always succeeds.
        QCOMPARE(Open_Com(4, 9600, 8, 0, 0), ResultCode::Ok);
        SearchIdle = 0;
        QVERIFY(!ProgramEnding());
        EndProgram();
        QCOMPARE(f.endCalls, 1);
        QVERIFY(ProgramEnding());
        QCOMPARE(SearchIdle, int16_t(1));
        // EndProgram closed port 4, so changing its rate now fails.
        QCOMPARE(Change_Baudrate(4, 9600), ResultCode::PortNotOpen);
    }

    // The digits are the word's hex nibbles, read as numbers. 0x02B3 gives 2, 11, 3, and the top
    // nibble is dropped. For 0xFFFF, read as signed -1, the two upper digits come out 0 and the
    // last reads 15.
    void versionWordText_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("text");
        QTest::newRow("1.0.0") << 0x0100 << "Ver.  1.0.0";
        QTest::newRow("digit B in the middle") << 0x02B3 << "Ver.  2.11.3";
        QTest::newRow("hex digits as numbers") << 0x0AFC << "Ver.  10.15.12";
        QTest::newRow("fourth digit ignored") << 0x7123 << "Ver.  1.2.3";
        QTest::newRow("top bit set, signed division") << 0xFFFF << "Ver.  0.0.15";
    }

    void versionWordText()
    {
        QFETCH(int, word);
        QFETCH(QString, text);
        QCOMPARE(VersionWordText(static_cast<uint16_t>(word)), text);
    }

    void aboutBox()
    {
        TestEnvironment env;
        frmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About VELK Utility..."));
        QCOMPARE(label(&about, "lbUtilityVersion"), UtilityVersionText());
        // Both library version words are formatted by the same VersionWordText.
        QCOMPARE(label(&about, "lbPordVersion"), VersionWordText(Get_Pord_Version()));
        QCOMPARE(label(&about, "lbRIZ00Version"), VersionWordText(Get_Dll_Version()));
        about.show();
        QTest::mouseClick(about.findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
        QVERIFY(!about.isVisible());
    }

    // Neither the About box nor the COM port settings names a default button: no button is
    // default or auto-default once shown (a default button looks the same with the focus as
    // without), Enter in a box presses none, and Enter on the button with the focus clicks it.
    void dialogsHaveNoDefaultButton_data()
    {
        // box names a line edit to press Enter in, or is empty for none. button is the one pressed
        // by Enter, and it closes the dialog.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("button");
        QTest::newRow("About box") << "frmAbout" << "" << "cmdOK";
        QTest::newRow("COM port settings") << "frmCOM" << "timeoutText" << "cancelCmd";
    }
    void dialogsHaveNoDefaultButton()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, box);
        QFETCH(QString, button);
        Fixture f;
        std::unique_ptr<QDialog> shown;
        if (dialog == QLatin1String("frmAbout"))
            shown = std::make_unique<frmAbout>();
        else
            shown = std::make_unique<frmCOM>();
        shown->show();
        // Makes the dialog active so that key clicks reach its widgets.
        QApplication::setActiveWindow(shown.get());
        // Checked after show, because that is when a default or auto-default button would take
        // effect.
        for (QPushButton *b : shown->findChildren<QPushButton *>())
            QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
        if (!box.isEmpty()) {
            auto *edit = shown->findChild<QLineEdit *>(box);
            QVERIFY(edit);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
            // Enter in the edit must leave the dialog open.
            QVERIFY(shown->isVisible());
        }
        auto *pressed = shown->findChild<QPushButton *>(button);
        QVERIFY(pressed);
        pressed->setFocus();
        QSignalSpy clicked(pressed, &QPushButton::clicked);
        QTest::keyClick(pressed, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
        // The button pressed by Enter closes the dialog.
        QVERIFY(!shown->isVisible());
    }

    void splashTakesItsPictureSize()
    {
        Form2 splash;
        const QLabel *picture = splash.findChild<QLabel *>("Image1");
        QVERIFY(picture);
        QVERIFY(!picture->pixmap().isNull());
        // The window takes its size from the picture, and the label fills the whole window.
        QCOMPARE(splash.size(), picture->pixmap().size());
        QCOMPARE(picture->geometry(), splash.rect());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
