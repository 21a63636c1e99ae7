/*
 * Tests start-up: reading and writing the settings file, the file-existence check, appending to
 * the monitor and search debug logs, and the order of steps in Main. The settings tests write raw
 * bytes into a TestEnvironment folder, call ReadSettingsFile, and compare the globals ComPort,
 * BaudMask, SearchChecksum and TimeoutMs, while the environment's recorders catch message boxes
 * and status-bar text. WatchingClock and WatchingBoxes extend the fakes so mainStartsUpInOrder can
 * see what stood on screen at each sleep, box and beep. The helpers read files back as raw bytes,
 * so line ends and stray files on disk are compared exactly.
 */
#include "core/globals.h"
#include "core/startup.h"
#include "platform/safe_save.h"
#include "search/splash.h"
#include "search/search_window.h"
#include "search/main_window.h"
#include "support/fakes.h"
#include "support/odd_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <sys/stat.h>

namespace {

// Prompt of the wrong-setting box; the tests expect the full path of the file that was read to
// follow it directly, with nothing in between.
const QString kOpenError = QStringLiteral("Open File Error!!!\r\nThe PELTIS.CFG Is Empty Or Wrong Setting !!\r\n");

// A QVERIFY failure here returns only from this helper, but Qt still records the failure, so the
// calling test fails.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Yields an empty array when the file cannot be opened, so a comparison with expected content
// fails instead of reading a closed file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files are listed too and names are sorted, so any extra file left in the folder, hidden
// or not, breaks the exact-list comparisons.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Returns the first visible top-level Form2, or null when none is shown.
Form2 *visibleSplash()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *splash = qobject_cast<Form2 *>(w); splash && splash->isVisible())
            return splash;
    }
    return nullptr;
}

// Looks at the screen while start-up sleeps.
class WatchingClock : public FakeClock {
public:
    // Samples the screen and the settings on each sleep before handing the wait to FakeClock,
    // whose running total the test reads as slept.
    void sleepMs(int ms) override
    {
        Form2 *splash = visibleSplash();
        // These flags are overwritten on every call, so they describe the last sleep slice only.
        splashShownDuringSleep = splash != nullptr;
        hourglass = splash && splash->cursor().shape() == Qt::WaitCursor;
        // ComPort stays 0 until the settings are read; a missing file sets it to the default 2, so
        // a non-zero value means the read came before the sleep.
        settingsReadBeforeSleepEnded = ComPort != 0;
        // Kept as the maximum, so the test can prove the 3000 ms wait was cut into short slices.
        longestSleep = std::max(longestSleep, ms);
        ++sleeps;
        FakeClock::sleepMs(ms);
    }
    int longestSleep = 0;
    int sleeps = 0;
    bool splashShownDuringSleep = false;
    bool hourglass = false;
    // Starts true, so the test's check that it ends false also fails when no sleep happened at
    // all.
    bool settingsReadBeforeSleepEnded = true;
};

// Notes what stood on screen when the settings box came and what was filled at the beep.
class WatchingBoxes : public MessageRecorder {
public:
    BoxAnswer show(const QString &title, const QString &prompt, BoxIcon icon, BoxButtons buttons) override
    {
        // Whether a main window existed when the box came; the test expects none yet.
        mainWindowAtBox = mainWindow() != nullptr;
        return MessageRecorder::show(title, prompt, icon, buttons);
    }
    void beep() override
    {
        // Samples one entry from each of the three tables; all must be non-empty at the beep.
        tablesFilledAtBeep = !TypeCodeTexts[0x20].isEmpty() && !SlewRateVoltTexts[1].isEmpty() &&
                             !SlewRateCurrentTexts[1].isEmpty();
        mainWindowAtBeep = mainWindow() != nullptr;
        MessageRecorder::beep();
    }
    // Starts true, so the test fails if no box is ever shown.
    bool mainWindowAtBox = true;
    bool tablesFilledAtBeep = false;
    bool mainWindowAtBeep = false;
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Columns: the raw file bytes, the expected ComPort, BaudMask, SearchChecksum and TimeoutMs in
    // that order, and whether the wrong-setting box must appear.
    void settingsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<bool>("faulty");
        QTest::newRow("whole line") << QByteArray("3,255,1,800\r\n") << QList<int>{3, 255, 1, 800} << false;
        QTest::newRow("no line end") << QByteArray("3,255,1,800") << QList<int>{3, 255, 1, 800} << false;
        QTest::newRow("blanks before values") << QByteArray("  7,  64 ,1, 1000\r\n") << QList<int>{7, 64, 1, 1000}
                                              << false;
        QTest::newRow("negative mask") << QByteArray("256,-1,0,32767\r\n") << QList<int>{256, -1, 0, 32767}
                                       << false;
        QTest::newRow("text after fourth value") << QByteArray("4,128,0,500 written by hand\r\n")
                                                 << QList<int>{4, 128, 0, 500} << false;
        QTest::newRow("fifth value ignored") << QByteArray("4,128,0,500,9\r\nsecond line\r\n")
                                             << QList<int>{4, 128, 0, 500} << false;
        // Line ends separate values just as commas do, so four values over two lines read like one
        // line.
        QTest::newRow("values over lines") << QByteArray("4,128\r\n1,500\r\n") << QList<int>{4, 128, 1, 500}
                                           << false;
        // The first value that is missing or bad ends the reading: the values before it are
        // kept, the rest keep their program-start values (0), and the box comes.
        QTest::newRow("two values") << QByteArray("5,128\r\n") << QList<int>{5, 128, 0, 0} << true;
        QTest::newRow("empty file") << QByteArray() << QList<int>{0, 0, 0, 0} << true;
        QTest::newRow("garbage") << QByteArray("\xff\xfe\x00garbage!", 12) << QList<int>{0, 0, 0, 0} << true;
        QTest::newRow("second value garbage") << QByteArray("3,abc,1,800\r\n") << QList<int>{3, 0, 0, 0} << true;
        QTest::newRow("third value garbage") << QByteArray("2,128,x,400") << QList<int>{2, 128, 0, 0} << true;
        // A blank line is not skipped: it makes the first value missing, so nothing is read.
        QTest::newRow("blank first line") << QByteArray("\r\n3,255,1,800") << QList<int>{0, 0, 0, 0} << true;
        QTest::newRow("blank line between values") << QByteArray("3\r\n\r\n255,1,800") << QList<int>{3, 0, 0, 0}
                                                   << true;
        QTest::newRow("empty value") << QByteArray("3,,1,800\r\n") << QList<int>{3, 0, 0, 0} << true;
        // Values must fit in 16 bits: 70000 and 32768 are rejected, while -32768 and 32767 are
        // accepted.
        QTest::newRow("beyond 16 bits") << QByteArray("3,70000,1,800\r\n") << QList<int>{3, 0, 0, 0} << true;
        QTest::newRow("16-bit limits") << QByteArray("3,-32768,1,32767\r\n") << QList<int>{3, -32768, 1, 32767}
                                       << false;
        QTest::newRow("one past 16 bits") << QByteArray("3,32768,1,800\r\n") << QList<int>{3, 0, 0, 0} << true;
        QTest::newRow("plus sign") << QByteArray("3,+5,1,800\r\n") << QList<int>{3, 0, 0, 0} << true;
        QTest::newRow("two minus signs") << QByteArray("3,--5,1,800\r\n") << QList<int>{3, 0, 0, 0} << true;
        QTest::newRow("blank inside a value") << QByteArray("3,2 55,1,800\r\n") << QList<int>{3, 0, 0, 0} << true;
        QTest::newRow("NUL inside a value") << QByteArray("3,2\x00" "55,1,800\r\n", 14) << QList<int>{3, 0, 0, 0}
                                            << true;
        // A NUL or letters right after the fourth value spoil that value, so only the time-out
        // falls back to 0.
        QTest::newRow("NUL after the last value") << QByteArray("3,255,1,800\x00\r\n", 14)
                                                  << QList<int>{3, 255, 1, 0} << true;
        QTest::newRow("number with letters") << QByteArray("3,255,1,800ms\r\n") << QList<int>{3, 255, 1, 0}
                                             << true;
        // A port outside 1..256 is rejected (256 passes in the negative-mask row), and since it is
        // the first value all four stay 0.
        QTest::newRow("port 0") << QByteArray("0,255,1,800\r\n") << QList<int>{0, 0, 0, 0} << true;
        QTest::newRow("port 257") << QByteArray("257,255,1,800\r\n") << QList<int>{0, 0, 0, 0} << true;
        // The time-out must be positive: 0 and -5 both bring the box, with the first three values
        // kept.
        QTest::newRow("time-out 0") << QByteArray("3,255,1,0\r\n") << QList<int>{3, 255, 1, 0} << true;
        QTest::newRow("time-out negative") << QByteArray("3,255,1,-5\r\n") << QList<int>{3, 255, 1, 0} << true;
    }
    void settingsFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<int>, values);
        QFETCH(bool, faulty);
        TestEnvironment env;
        const QString path = env.filePath(QStringLiteral("peltis.cfg"));
        writeFile(path, content);
        // The file is written under the lower-case name; anyCaseOfTheNameIsOneFile shows that the
        // case of the name does not matter.
        ReadSettingsFile();
        QCOMPARE((QList<int>{ComPort, BaudMask, SearchChecksum, TimeoutMs}), values);
        if (!faulty) {
            QVERIFY(env.boxes.boxes.isEmpty());
            return;
        }
        QCOMPARE(env.boxes.boxes.size(), 1);
        const RecordedBox &box = env.boxes.boxes.first();
        QCOMPARE(box.title, AppTitle());
        QCOMPARE(box.prompt, kOpenError + path);
        QCOMPARE(box.icon, BoxIcon::None);
        QCOMPARE(box.buttons, BoxButtons::Ok);
        // Holds for faulty content too: the box comes, but the file is left byte for byte as
        // written.
        QCOMPARE(readFile(path), content);   // reading never changes the file
    }

    // Only a regular file is read: anything else in its place gets the wrong-file box and the
    // defaults, at once (a FIFO without a writer must not hold the start-up).
    void settingsFileThatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("device") << "device";
    }
    // The device case is a symbolic link to /dev/zero, which reads zero bytes without end, so only
    // a regular-file check keeps the read from hanging.
    void settingsFileThatIsNoFile()
    {
        QFETCH(QString, kind);
        TestEnvironment env;
        const QString path = env.filePath(QStringLiteral("peltis.cfg"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir(env.folder()).mkdir(QStringLiteral("peltis.cfg")));
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        ReadSettingsFile();
        // Unlike faulty content, which leaves the unread values at 0, a path that is not a regular
        // file gets the defaults 2, 128, 0, 400.
        QCOMPARE((QList<int>{ComPort, BaudMask, SearchChecksum, TimeoutMs}), (QList<int>{2, 128, 0, 400}));
        QCOMPARE(env.boxes.boxes.size(), 1);
        QCOMPARE(env.boxes.boxes.first().prompt, kOpenError + path);
        QCOMPARE(env.boxes.boxes.first().title, AppTitle());
    }

    void missingSettingsFileGivesDefaults()
    {
        TestEnvironment env;
        ReadSettingsFile();
        QCOMPARE((QList<int>{ComPort, BaudMask, SearchChecksum, TimeoutMs}), (QList<int>{2, 128, 0, 400}));
        QCOMPARE(env.boxes.boxes.size(), 1);
        const RecordedBox &box = env.boxes.boxes.first();
        QCOMPARE(box.title, AppTitle());
        // The missing-file prompt runs straight into the path, with no line break.
        QCOMPARE(box.prompt, QStringLiteral("File Not exist !!!") + env.filePath(QStringLiteral("peltis.cfg")));
        QCOMPARE(box.icon, BoxIcon::None);
        QCOMPARE(box.buttons, BoxButtons::Ok);
        QVERIFY(filesIn(env.folder()).isEmpty());   // nothing is created at start-up

        // The confirmed exit then stores the defaults under the upper-case name.
        QVERIFY(WriteSettingsFile(ComPort, BaudMask, SearchChecksum, TimeoutMs));
        QCOMPARE(filesIn(env.folder()), QStringList{QStringLiteral("PELTIS.CFG")});
        QCOMPARE(readFile(env.filePath(QStringLiteral("PELTIS.CFG"))), QByteArray("2,128,0,400\r\n"));
        // Clearing the globals first means the read that follows can only get 2,128,0,400 back
        // from the file just written.
        resetGlobals();
        ReadSettingsFile();
        QCOMPARE((QList<int>{ComPort, BaudMask, SearchChecksum, TimeoutMs}), (QList<int>{2, 128, 0, 400}));
    }

    void anyCaseOfTheNameIsOneFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("lower") << "peltis.cfg";
        QTest::newRow("upper") << "PELTIS.CFG";
        QTest::newRow("mixed") << "Peltis.Cfg";
    }
    void anyCaseOfTheNameIsOneFile()
    {
        QFETCH(QString, name);
        TestEnvironment env;
        writeFile(env.filePath(name), "9,3,1,250\r\n");
        ReadSettingsFile();
        QCOMPARE((QList<int>{ComPort, BaudMask, SearchChecksum, TimeoutMs}), (QList<int>{9, 3, 1, 250}));
        QVERIFY(env.boxes.boxes.isEmpty());
        // The write puts the four values on one comma-separated line ending in CRLF; the test
        // compares it byte for byte.
        QVERIFY(WriteSettingsFile(-4, 1024, 0, 1500));
        QCOMPARE(filesIn(env.folder()), QStringList{name});   // written back, no second file
        QCOMPARE(readFile(env.filePath(name)), QByteArray("-4,1024,0,1500\r\n"));
    }

    void writingReplacesTheFileWhole()
    {
        TestEnvironment env;
        const QString path = env.filePath(QStringLiteral("PELTIS.CFG"));
        writeFile(path, "3,255,1,800\r\nan old second line that must go\r\n");
        // Opened before the write so it still holds the old file; after the write it must read the
        // old content whole.
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        QVERIFY(WriteSettingsFile(5, 64, 1, 600));
        QCOMPARE(readFile(path), QByteArray("5,64,1,600\r\n"));
        // A new file took the old one's place: whoever still holds the old one sees it whole,
        // so the file was never truncated and rewritten in place.
        QCOMPARE(before.readAll(), QByteArray("3,255,1,800\r\nan old second line that must go\r\n"));
        QCOMPARE(filesIn(env.folder()), QStringList{QStringLiteral("PELTIS.CFG")});
    }

    // A full disk: the write fails, the old file stays whole and nothing is left beside it.
    void writingToAFullDiskKeepsTheOldFile()
    {
        TestEnvironment env;
        const QString path = env.filePath(QStringLiteral("peltis.cfg"));
        writeFile(path, "3,255,1,800\r\n");
        // The limit is too small for the new content, so the write fails; -1 lifts it, as the
        // retry after it shows.
        setSaveSpaceLimit(5);
        const bool written = WriteSettingsFile(5, 64, 1, 600);
        // Lifted before any check, so a failing QVERIFY cannot leave the limit in place for the
        // retry below.
        setSaveSpaceLimit(-1);
        QVERIFY(!written);
        QCOMPARE(readFile(path), QByteArray("3,255,1,800\r\n"));
        QCOMPARE(filesIn(env.folder()), QStringList{QStringLiteral("peltis.cfg")});
        QVERIFY(WriteSettingsFile(5, 64, 1, 600));   // room again: written
        QCOMPARE(readFile(path), QByteArray("5,64,1,600\r\n"));
    }

    void writingToAMissingFolderFails()
    {
        TestEnvironment env;
        // Points the program folder at a folder that was never created; the write must fail
        // without creating anything in the environment folder.
        setProgramFolder(env.filePath(QStringLiteral("gone")));
        QVERIFY(!WriteSettingsFile(2, 128, 0, 400));
        QVERIFY(filesIn(env.folder()).isEmpty());
    }

    // FileExists returns 1 when something exists, files and folders alike, and -1 when it does
    // not.
    void fileExists()
    {
        TestEnvironment env;
        writeFile(env.filePath(QStringLiteral("there.txt")), "x");
        QCOMPARE(FileExists(env.filePath(QStringLiteral("there.txt"))), int16_t(1));
        QCOMPARE(FileExists(env.folder()), int16_t(1));
        QCOMPARE(FileExists(env.filePath(QStringLiteral("absent.txt"))), int16_t(-1));
        // Only "file not found" counts as absent; a missing folder does not.
        QCOMPARE(FileExists(env.filePath(QStringLiteral("no_folder/absent.txt"))), int16_t(1));
    }

    // Each line is the second argument padded to 10 digits, the fourth as given, the fifth padded
    // to 8 digits, then the first, ending in CRLF: 12 and 345 give "0000000012" and "00000345", -3
    // gives "-0000000003" with the sign before the padding, and wider numbers such as 1234567890
    // are written whole.
    void monitorLogLines()
    {
        TestEnvironment env;
        QString name;
        // An empty name is filled in with Monitor_Log.txt; a name already given is kept, as the
        // mine.log call below shows.
        AppendMonitorLog(QStringLiteral("xyz"), 12, name, QStringLiteral("abc"), 345);
        QCOMPARE(name, QStringLiteral("Monitor_Log.txt"));
        AppendMonitorLog(QStringLiteral("second"), -3, name, QStringLiteral("24-05-01 10:00:00.000"), -5);
        AppendMonitorLog(QStringLiteral("wide"), 12345678, name, QStringLiteral("t"), 1234567890);
        QCOMPARE(readFile(env.filePath(QStringLiteral("Monitor_Log.txt"))),
                 QByteArray("0000000012 abc 00000345 xyz\r\n"
                            "-0000000003 24-05-01 10:00:00.000 -00000005 second\r\n"
                            "0012345678 t 1234567890 wide\r\n"));

        QString own = QStringLiteral("mine.log");
        AppendMonitorLog(QStringLiteral("b"), 0, own, QStringLiteral("a"), 0);
        QCOMPARE(own, QStringLiteral("mine.log"));
        QCOMPARE(readFile(env.filePath(own)), QByteArray("0000000000 a 00000000 b\r\n"));
        // Successful appends leave the status bar untouched.
        QVERIFY(env.status.history.isEmpty());
    }

    // Each call appends one CRLF-ended line; an empty string still adds an empty line.
    void searchDebugLogAppends()
    {
        TestEnvironment env;
        AppendSearchDebugLog(QStringLiteral("first"));
        AppendSearchDebugLog(QString());
        AppendSearchDebugLog(QStringLiteral("third"));
        QCOMPARE(readFile(env.filePath(QStringLiteral("Search_Debug_Log.txt"))), QByteArray("first\r\n\r\nthird\r\n"));
    }

    // A log path the program cannot append to (a pipe with no reader, which an ordinary open
    // would wait on for ever, a folder, a full disk): the call returns at once, the status bar
    // names the file and the reason, no box stops the monitor, and nothing is lost.
    void unwritableLogIsReportedInTheStatusBar_data()
    {
        addOddFileRows(true);
    }
    // For the full-disk row the logs already hold a known line and the space limit is 0; for the
    // other rows each log path is replaced by an odd file.
    void unwritableLogIsReportedInTheStatusBar()
    {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        TestEnvironment env;
        const QString monitorLog = env.filePath(QStringLiteral("taken.log"));
        const QString debugLog = env.filePath(QStringLiteral("Search_Debug_Log.txt"));
        const QByteArray before("0000000001 a 00000000 kept\r\n");
        for (const QString &path : {monitorLog, debugLog}) {
            if (kind == kFullDisk)
                writeFile(path, before);
            else
                QVERIFY(makeOddFile(path, OddFile(kind)));
        }
        if (kind == kFullDisk)
            setSaveSpaceLimit(0);
        QString name = QStringLiteral("taken.log");
        AppendMonitorLog(QStringLiteral("b"), 1, name, QStringLiteral("a"), 1);
        // Read right after each call, because the next call replaces the status text.
        const QString monitorStatus = env.status.current;
        AppendSearchDebugLog(QStringLiteral("trace"));
        const QString debugStatus = env.status.current;
        // Lifted before the checks so a failure cannot leave the limit set.
        setSaveSpaceLimit(-1);

        QVERIFY2(monitorStatus.contains(monitorLog) && monitorStatus.contains(reason), qPrintable(monitorStatus));
        QVERIFY2(debugStatus.contains(debugLog) && debugStatus.contains(reason), qPrintable(debugStatus));
        QVERIFY(env.boxes.boxes.isEmpty());
        // Nothing may be lost: the full-disk files keep their line, and the odd files are still
        // what they were.
        for (const QString &path : {monitorLog, debugLog}) {
            if (kind == kFullDisk)
                QCOMPARE(readFile(path), before);
            else
                QVERIFY(isOddFile(path, OddFile(kind)));
        }
    }

    void mainStartsUpInOrder()
    {
        TestEnvironment env;
        WatchingClock clock;
        WatchingBoxes boxes;
        setClock(&clock);
        setMessageBoxes(&boxes);
        // Set to 1 so the test can see Main reset it to 0.
        ControllerMode = 1;
        InstallStartupWindows();

        Main();
        // Takes ownership of the main window Main left open, so it is deleted when the test ends.
        QScopedPointer<MDIForm1> window(mainWindow());

        QVERIFY(clock.splashShownDuringSleep);
        QVERIFY(clock.hourglass);
        QVERIFY(!clock.settingsReadBeforeSleepEnded);
        QCOMPARE(clock.slept, 3000);
        // The splash gets painted: events run before the wait and between its short slices.
        QVERIFY(clock.longestSleep <= 50);
        // At least one event pass per sleep slice, plus one before the wait.
        QVERIFY(env.pump.passes >= clock.sleeps + 1);
        QCOMPARE(visibleSplash(), nullptr);

        // No settings file: its box came while no main window existed yet.
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.boxes.first().prompt.startsWith(QStringLiteral("File Not exist !!!")));
        QVERIFY(!boxes.mainWindowAtBox);
        // BaudMask is checked below as unpacked flags instead: the default 128 is 1 << 7, so only
        // BaudSelected[7] may be 1.
        QCOMPARE((QList<int>{ComPort, SearchChecksum, TimeoutMs}), (QList<int>{2, 0, 400}));
        // The main window's load unpacked the default mask (9600 baud only).
        for (int i = 0; i < int(BaudSelected.size()); ++i)
            QCOMPARE(BaudSelected[i], int16_t(i == 7 ? 1 : 0));

        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->searchWindow());
        QCOMPARE(ControllerMode, int16_t(0));
        // The help file is looked for in the environment folder, under the lower-case name.
        QCOMPARE(ApplicationHelpFile(), env.filePath(QStringLiteral("peltis.hlp")));

        QVERIFY(TypeCodeTexts[0x20].contains(QChar(0x03B1)));
        // Entry 15 of each slew-rate table reads 1024.0 V/sec and 2048.0 mA/sec.
        QCOMPARE(SlewRateVoltTexts[15], QStringLiteral("1024.0 V/sec"));
        QCOMPARE(SlewRateCurrentTexts[15], QStringLiteral("2048.0 mA/sec"));
        // The single beep comes only after the main window exists and all three tables are filled.
        QCOMPARE(boxes.beeps, 1);
        QVERIFY(boxes.mainWindowAtBeep);
        QVERIFY(boxes.tablesFilledAtBeep);
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
