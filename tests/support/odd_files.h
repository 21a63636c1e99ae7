// Paths that are not regular files, for the tests of the program's file writes: a named pipe
// with no reader (opening it for writing the ordinary way waits for ever) and a folder.
#pragma once

#include <QList>
#include <QString>

enum class OddFile { Fifo, Folder };

// Makes `path` a FIFO or a folder; false when the system would not.
bool makeOddFile(const QString &path, OddFile kind);
// True when `path` is still that kind of file.
bool isOddFile(const QString &path, OddFile kind);
QString oddFileName(OddFile kind);   // "fifo", "folder": for the rows of data-driven tests
inline const QList<OddFile> kOddFiles{OddFile::Fifo, OddFile::Folder};
