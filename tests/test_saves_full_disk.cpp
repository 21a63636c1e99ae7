// Saves on a really full disk: the settings file and a map file are written into a small tmpfs
// that has no free block left. The test runs itself again inside a private mount namespace
// (unshare) with the small filesystem mounted; where mounting is not allowed it is skipped (the
// same paths are covered through the save-space seam in test_startup and test_map_files).
#include "core/globals.h"
#include "core/settings_file.h"
#include "platform/choosers.h"
#include "search/mapfiles.h"
#include "search/search_window.h"
#include "support/fakes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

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
    }
};

QTEST_MAIN(TestSavesFullDisk)
#include "test_saves_full_disk.moc"
