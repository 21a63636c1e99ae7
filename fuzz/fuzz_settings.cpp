// The settings reader: ReadSettingsFile on a settings file holding the fuzz input.
//
// Invariants: the reader returns (no hang, at most one box); when it shows no box every value
// came from the file as a decimal number in it.
#include "fuzz_support.h"

#include "core/globals.h"
#include "core/startup.h"

#include <QFile>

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
            FUZZ_CHECK(content.contains(QByteArray::number(value)), "every value read is in the file");
    }
    return 0;
}
