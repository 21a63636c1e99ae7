// Replacing a small file as a whole: the new content goes to a temporary file beside the old
// one, is flushed and checked, and only then takes the old file's place. Whatever fails on the
// way (a full disk, a folder that cannot be written, a file that cannot be replaced), the old
// file stays as it was and no temporary file is left beside it.
#pragma once

#include <QByteArray>
#include <QString>

// True when `path` now holds exactly `bytes`; otherwise false, the old file untouched, and
// `reason` the system's reason for the failure.
bool SaveFileWhole(const QString &path, const QByteArray &bytes, QString &reason);

// Tests: the disk takes at most `bytes` more bytes for each following save (a full disk is 0);
// a negative value removes the limit. A save over the limit fails as on a full disk.
void setSaveSpaceLimit(qint64 bytes);
