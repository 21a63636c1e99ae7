/*
 * Creates and checks FIFOs and folders with POSIX calls, and adds the data rows used by tests of
 * the program's file writes.
 */
#include "support/odd_files.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>

bool makeOddFile(const QString &path, OddFile kind)
{
    if (kind == OddFile::Folder)
        return QDir().mkdir(path);
    // The FIFO is made with mode 0600.
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool isOddFile(const QString &path, OddFile kind)
{
    struct stat info {};
    // Uses lstat, so a symlink to a FIFO or folder does not match; a missing path gives false.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return kind == OddFile::Folder ? S_ISDIR(info.st_mode) : S_ISFIFO(info.st_mode);
}

void addOddFileRows(bool withFullDisk)
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("fifo") << int(OddFile::Fifo) << QStringLiteral("named pipe");
    QTest::newRow("folder") << int(OddFile::Folder) << QStringLiteral("folder");
    // kFullDisk is -1, outside the enum's values, so the kind column tells this row apart.
    if (withFullDisk)
        QTest::newRow("full disk") << kFullDisk << QStringLiteral("No space left on device");
}
