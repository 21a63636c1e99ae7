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
// For a data-driven test: the columns "kind" (an OddFile as int, or kFullDisk) and "reason" (what
// the failure must say), with a row for a FIFO, a folder and, when asked, a full disk.
inline constexpr int kFullDisk = -1;
void addOddFileRows(bool withFullDisk);
