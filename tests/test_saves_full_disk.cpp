// Saves on a really full disk: the settings file, a map file, the monitor log, the terminal's
// history and the data logger's report are written into a small tmpfs that has no free block
// left. The test runs itself again inside a private mount namespace (unshare) with the small
// filesystem mounted; where mounting is not allowed it is skipped (the same paths are covered
// through the save-space seam in test_startup, test_map_files and test_terminal).
#include "core/globals.h"
#include "core/settings_file.h"
#include "platform/choosers.h"
#include "search/mapfiles.h"
#include "search/search_window.h"
#include "core/startup.h"
#include "support/fakes.h"
#include "support/sim_bench.h"
#include "tools/data_logger.h"
#include "tools/terminal.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

const char *const kFolderVariable = "VELK_FULL_DISK_FOLDER";

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Fills the filesystem of `folder` until a write fails.
void fillUp(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) {
    }
    QFile one(folder + QStringLiteral("/one"));
    QVERIFY(one.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QVERIFY(one.write("x", 1) != 1);   // not a byte more
    one.close();
    QFile::remove(folder + QStringLiteral("/one"));
}

// Runs `shell` (with $1 the folder and $2 this program) in a private mount namespace.
int runUnshared(const QString &shell, const QString &folder, const QString &testFunction, QByteArray *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("unshare"),
                  {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                   QStringLiteral("sh"), QStringLiteral("-c"), shell, QStringLiteral("sh"), folder,
                   QCoreApplication::applicationFilePath(), testFunction});
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (output)
        *output = process.readAll();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

const QString kNoSpaceText = QStringLiteral("No space left on device");

const QString kMount = QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1\"");

} // namespace

class TestSavesFullDisk : public QObject {
    Q_OBJECT
private slots:
    void savesOnAFullDisk()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            QSKIP("no unshare: the small filesystem cannot be mounted here");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        if (runUnshared(kMount, folder.path(), QString(), nullptr) != 0)
            QSKIP("mounting a small filesystem is not allowed here");
        QByteArray output;
        const int code = runUnshared(kMount + QStringLiteral(" && exec env %1=\"$1\" \"$2\" \"$3\"").arg(QLatin1String(kFolderVariable)),
                                     folder.path(), QStringLiteral("insideTheFullFilesystem"), &output);
        QVERIFY2(code == 0, output.constData());
        QVERIFY2(output.contains("PASS   : TestSavesFullDisk::insideTheFullFilesystem()"), output.constData());
    }

    // Runs only in the copy started by savesOnAFullDisk.
    void insideTheFullFilesystem()
    {
        const QString folder = qEnvironmentVariable(kFolderVariable);
        if (folder.isEmpty())
            QSKIP("runs inside the small filesystem only");
        TestEnvironment env;
        setProgramFolder(folder);
        const QByteArray settings("3,255,1,800\r\n");
        const QString settingsPath = folder + QStringLiteral("/peltis.cfg");
        QVERIFY(writeBytes(settingsPath, settings));
        const QString mapPath = folder + QStringLiteral("/old.map");
        const QByteArray map = QByteArray(80, 'o') + "\r\n";
        QVERIFY(writeBytes(mapPath, map));
        const QString monitorLog = folder + QStringLiteral("/Monitor_Log.txt");
        // A whole page: the next byte needs a block the filesystem no longer has.
        const QByteArray monitorBytes = QByteArray(static_cast<int>(sysconf(_SC_PAGESIZE)) - 2, 'm') + "\r\n";
        QVERIFY(writeBytes(monitorLog, monitorBytes));
        const QString historyPath = folder + QStringLiteral("/CmdLog.txt");
        const QByteArray historyBytes("$01F\r\n");
        QVERIFY(writeBytes(historyPath, historyBytes));
        // The script lives outside the full filesystem; it only has to be read.
        QTemporaryDir scripts;
        const QString scriptPath = scripts.filePath(QStringLiteral("Log_Config.txt"));
        QVERIFY(writeBytes(scriptPath, "*/\r\n1,9600,0,$01M,3,0,QL17,0\r\n"));
        fillUp(folder);
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        QVERIFY(!WriteSettingsFile(5, 64, 1, 600));
        QCOMPARE(fileBytes(settingsPath), settings);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);

        ModuleCount = 2;
        MapLines[0] = QString(80, QLatin1Char('a'));
        MapLines[1] = QString(80, QLatin1Char('b'));
        setFileChooser([&](const FileRequest &) { return mapPath; });
        env.boxes.answers = {BoxAnswer::Yes};
        frmStartSearch search;
        SaveMap(search);
        setFileChooser(nullptr);
        QCOMPARE(env.boxes.boxes.size(), 2);
        QCOMPARE(env.boxes.boxes.at(1).prompt,
                 QStringLiteral("Save .Map file error !!!\r\n") + mapPath + QStringLiteral("\r\nNo space left on device"));
        QCOMPARE(fileBytes(mapPath), map);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);

        // The monitor log: the status bar says why, the lines before stay.
        QString logName = QStringLiteral("Monitor_Log.txt");
        AppendMonitorLog(QStringLiteral("b"), 2, logName, QStringLiteral("a"), 0);
        QVERIFY2(env.status.current.contains(monitorLog) && env.status.current.contains(kNoSpaceText),
                 qPrintable(env.status.current));
        QCOMPARE(fileBytes(monitorLog), monitorBytes);

        // The terminal's history: one box naming the file and the reason, the old history stays.
        SimBench bench(1);
        bench.add(0x01, QStringLiteral("QL17"), 9600);
        ComPort = 1;
        TimeoutMs = 100;
        env.boxes.boxes.clear();
        {
            frmTerminal terminal;
            terminal.findChild<QLineEdit *>(QStringLiteral("commandText"))->setText(QStringLiteral("$01M"));
            terminal.findChild<QPushButton *>(QStringLiteral("goCmd"))->click();
            QCOMPARE(terminal.history(), (QStringList{"$01F", "$01M"}));
        }
        QCOMPARE(env.boxes.boxes.size(), 1);
        QVERIFY2(env.boxes.boxes[0].prompt.contains(historyPath) && env.boxes.boxes[0].prompt.contains(kNoSpaceText),
                 qPrintable(env.boxes.boxes[0].prompt));
        QCOMPARE(fileBytes(historyPath), historyBytes);

        // The data logger's report: its header does not fit, so "Log To File" is cleared with a
        // box saying why, and nothing is sent.
        env.boxes.boxes.clear();
        {
            frmRunDataLogger logger;
            logger.findChild<QLineEdit *>(QStringLiteral("txtLog_Config"))->setText(scriptPath);
            logger.show();
            logger.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
            QCOMPARE(logger.commandCount(), uint32_t(0));
            QVERIFY(!logger.findChild<QCheckBox *>(QStringLiteral("Check1"))->isChecked());
            logger.close();
        }
        QCOMPARE(env.boxes.boxes.size(), 1);
        const QString reportPath = folder + QStringLiteral("/Log_Report.txt");
        QVERIFY2(env.boxes.boxes[0].prompt.contains(reportPath) && env.boxes.boxes[0].prompt.contains(kNoSpaceText),
                 qPrintable(env.boxes.boxes[0].prompt));
        QVERIFY(!QFile::exists(reportPath));   // not even an empty file where there was none
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }
};

QTEST_MAIN(TestSavesFullDisk)
#include "test_saves_full_disk.moc"
