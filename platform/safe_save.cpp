#include "platform/safe_save.h"

#include <QSaveFile>

namespace {
qint64 g_spaceLimit = -1;

const QString kNoSpace = QStringLiteral("No space left on device");
} // namespace

bool SaveFileWhole(const QString &path, const QByteArray &bytes, QString &reason)
{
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

void setSaveSpaceLimit(qint64 bytes) { g_spaceLimit = bytes; }
