// The one way the program writes files: appending to a log or report, and replacing a small file
// as a whole. Both take regular files only (or create them) and never wait: an existing path that
// is a folder, a named pipe, a device or a socket is a failure with its reason, and the open itself
// does not block even when the path is swapped for a pipe in between.
//
// Replacing: the new content goes to a temporary file beside the old one, is flushed and checked,
// and only then takes the old file's place. Whatever fails on the way (a full disk, a folder that
// cannot be written, a file that cannot be replaced), the old file stays as it was and no
// temporary file is left beside it.
//
// Appending: each write either adds all its bytes or reports the failure; what the file held
// before stays, and a file the append created stays only when something reached it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Why `path` is not a file the program may write or read as one ("it is a folder", "it is a named
// pipe (FIFO)", ...); empty when it is a regular file or does not exist.
QString NotRegularFileReason(const QString &path);

// True when `path` now holds exactly `bytes`; otherwise false, the old file untouched, and
// `reason` the system's reason for the failure.
bool SaveFileWhole(const QString &path, const QByteArray &bytes, QString &reason);

// A file held open for appending (the data logger's report); closed when dropped.
class AppendFile {
public:
    // Opens `path` for appending, creating it when absent. False with the reason otherwise.
    bool open(const QString &path, QString &reason);
    // Adds all of `bytes` and flushes them to the system; false with the reason otherwise. A
    // failed write closes the file, and removes it when this open created it and it still holds
    // nothing.
    bool write(const QByteArray &bytes, QString &reason);
    void close() { file_.close(); }
    bool isOpen() const { return file_.isOpen(); }

private:
    bool writeFailed();

    QFile file_;
    QString path_;
    bool created_ = false;   // the open made the file
};

// Opens, appends `bytes` and closes again, so that they are on disk when the call returns.
bool AppendToFile(const QString &path, const QByteArray &bytes, QString &reason);

// Opens `path` for reading when it is a regular file, without waiting on a pipe or device.
bool OpenFileForReading(const QString &path, QFile &file, QString &reason);

// Tests: the disk takes at most `bytes` more bytes for each following save or append (a full
// disk is 0); a negative value removes the limit. A write over the limit fails as on a full disk.
void setSaveSpaceLimit(qint64 bytes);
