// The settings reader: ReadSettingsFile on a settings file holding the fuzz input.
//
// Invariants: the reader returns (no hang, at most one box); when it shows no box every value
// came from the file as a decimal number in it, leading zeros allowed ("-03" is -3).
#include "fuzz_support.h"

#include "core/globals.h"
#include "core/startup.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdlib>

namespace {

// True when the text holds `value` as a whole decimal number: a minus for a negative value (none
// before a positive one, either before zero), any leading zeros, then its digits, no digit either
// side.
bool holdsNumber(const QByteArray &content, int16_t value)
{
    const QString digits = QString::number(std::abs(int(value)));
    const QString sign = value < 0 ? QStringLiteral("(?<![0-9])-") : value == 0 ? QStringLiteral("(?<![0-9])-?")
                                                                                : QStringLiteral("(?<![0-9-])");
    const QRegularExpression number(QStringLiteral("%1(?<![0-9])0*%2(?![0-9])").arg(sign, digits));
    return number.match(QString::fromLatin1(content)).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TestEnvironment env;
    {
        QFile file(env.filePath(QStringLiteral("peltis.cfg")));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly), "the settings file is written");
        file.write(content);
    }
    ReadSettingsFile();

    FUZZ_CHECK(env.boxes.boxes.size() <= 1, "the reader shows one box at most");
    if (env.boxes.boxes.isEmpty()) {
        for (int16_t value : {ComPort, BaudMask, SearchChecksum, TimeoutMs})
            FUZZ_CHECK(holdsNumber(content, value), "every value read is in the file");
    }
    return 0;
}
