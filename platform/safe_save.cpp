#include "platform/safe_save.h"

#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
qint64 g_spaceLimit = -1;

const QString kNoSpace = QStringLiteral("No space left on device");

#ifdef Q_OS_UNIX
QString kindReason(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe (FIFO), not a regular file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a regular file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a regular file");
    return QStringLiteral("it is not a regular file");
}

// Opens with O_NONBLOCK, so that a pipe without a reader or a device never holds the caller, and
// then makes sure that what was opened is a regular file. `error` gets the open's errno.
int openRegular(const QString &path, int flags, QString &reason, int *error = nullptr)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int openError = errno;
        if (error)
            *error = openError;
        reason = QString::fromLocal8Bit(std::strerror(openError));
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return -1;
    }
    reason = kindReason(info.st_mode);
    if (!reason.isEmpty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}
#endif

// Opens `file` on `path` in `mode` (reading, or appending with creation; `created` then tells
// whether this open made the file).
bool openOn(const QString &path, QFile &file, QIODevice::OpenMode mode, QString &reason, bool *created = nullptr)
{
    if (created)
        *created = false;
    reason = NotRegularFileReason(path);
    if (!reason.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    int fd = -1;
    if (mode.testFlag(QIODevice::Append)) {
        // A new file first, so that we know it is ours; then the file that is there.
        int error = 0;
        fd = openRegular(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, reason, &error);
        if (fd >= 0 && created)
            *created = true;
        if (fd < 0 && error == EEXIST) {
            fd = openRegular(path, O_WRONLY | O_APPEND, reason, &error);
            if (fd < 0 && error == ENOENT)   // gone meanwhile, or a link to no file
                fd = openRegular(path, O_WRONLY | O_APPEND | O_CREAT, reason);
        }
    } else {
        fd = openRegular(path, O_RDONLY, reason);
    }
    if (fd < 0)
        return false;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
#else
    file.setFileName(path);
    const bool existed = file.exists();
    if (file.open(mode)) {
        if (created)
            *created = mode.testFlag(QIODevice::Append) && !existed;
        return true;
    }
    reason = file.errorString();
    return false;
#endif
}

} // namespace

QString NotRegularFileReason(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();   // absent (or unreachable: the open says why)
    return kindReason(info.st_mode);
#else
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return QString();
    return info.isDir() ? QStringLiteral("it is a folder, not a file") : QStringLiteral("it is not a regular file");
#endif
}

bool SaveFileWhole(const QString &path, const QByteArray &bytes, QString &reason)
{
    // A pipe, device or folder under the name is refused, not replaced by a file.
    reason = NotRegularFileReason(path);
    if (!reason.isEmpty())
        return false;
    QSaveFile file(path);
    // The old file is replaced by renaming, never rewritten in place: a folder that does not
    // allow a temporary file beside it is a failure, not a reason to truncate the old one.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
        return false;
    }
    const auto fail = [&](const QString &why) {
        reason = why.isEmpty() ? file.errorString() : why;
        file.cancelWriting();
        file.commit();   // after cancelWriting() this only removes the temporary file
        return false;
    };
    if (g_spaceLimit >= 0 && bytes.size() > g_spaceLimit) {
        file.write(bytes.left(g_spaceLimit));
        return fail(kNoSpace);
    }
    // write() may only fill the buffer: a full disk shows at flush(), and a commit after a
    // failed buffered write would put a cut file in the old one's place.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return fail(QString());
    if (!file.commit()) {
        reason = file.errorString();
        return false;
    }
    return true;
}

bool AppendFile::open(const QString &path, QString &reason)
{
    file_.close();
    path_ = path;
    return openOn(path, file_, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, reason, &created_);
}

bool AppendFile::write(const QByteArray &bytes, QString &reason)
{
    if (!file_.isOpen()) {
        reason = QStringLiteral("the file is not open");
        return false;
    }
    if (g_spaceLimit >= 0 && bytes.size() > g_spaceLimit) {
        reason = kNoSpace;
        return writeFailed();
    }
    const qint64 start = file_.size();
    if (file_.write(bytes) == bytes.size() && file_.flush() && file_.error() == QFileDevice::NoError)
        return true;
    reason = file_.errorString();
    // A line cut short by a full disk is taken back, so the file ends with whole lines.
    if (file_.size() > start)
        file_.resize(start);
    return writeFailed();
}

bool AppendFile::writeFailed()
{
    const bool empty = file_.size() == 0;
    file_.close();
    // A file this open made and nothing reached is removed again: a full disk leaves no empty
    // file where there was none.
    if (created_ && empty)
        QFile::remove(path_);
    created_ = false;
    return false;
}

bool AppendToFile(const QString &path, const QByteArray &bytes, QString &reason)
{
    AppendFile file;
    return file.open(path, reason) && file.write(bytes, reason);
}

bool OpenFileForReading(const QString &path, QFile &file, QString &reason)
{
    return openOn(path, file, QIODevice::ReadOnly, reason);
}

void setSaveSpaceLimit(qint64 bytes) { g_spaceLimit = bytes; }
