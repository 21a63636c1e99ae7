// The data logger's pure pieces: the script reader (through its file entry point), the cut of an
// answer and the report lines, with the script and the module's answer from the fuzz input.
//
// Input: flags byte (bit 0 the answer carries checksum characters, bit 1 the answers are equal),
// a chunk holding the script text (a short script, or the script repeated as often as the
// second byte says), then the module's answer (what came before its CR).
// Invariants: a script that reads holds 1 to 257 entries whose numbers are in their ranges and
// whose command and reference hold no control character (one entry, one frame; one report line);
// a script that does not read has no entries and an error that names the file; the cut answer is
// a piece of the reply buffer; every report line is one line (no CR or LF).
#include "fuzz_support.h"

#include "tools/log_script.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

namespace {

constexpr int kReplyBuffer = 80;

bool hasControl(const QByteArray &text)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return true;
    }
    return false;
}

bool oneLine(const QString &line) { return !line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')); }

// The reply buffer after an exchange: the answer without its CR, a NUL, then the blanks the
// buffer held.
QByteArray replyBuffer(const QByteArray &answer)
{
    QByteArray buffer = answer.left(answer.indexOf('\r') < 0 ? answer.size() : answer.indexOf('\r'));
    buffer = buffer.left(kReplyBuffer - 1);
    buffer += '\0';
    return buffer.leftJustified(kReplyBuffer, ' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    static QTemporaryDir dir;
    fuzz::InputReader in(data, size);
    const uint8_t flags = in.byte();
    const int repeats = 1 + in.byte();
    const QByteArray piece = in.chunk();
    const QByteArray answer = in.rest();
    QByteArray text;
    for (int i = 0; i < repeats; ++i)
        text += piece;

    const QString path = dir.filePath(QStringLiteral("Log_Config.txt"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the script file is written");
        file.write(text);
    }
    const LogScript script = ReadLogScript(path);
    if (script.ok()) {
        FUZZ_CHECK(!script.entries.empty() && script.entries.size() <= static_cast<size_t>(kMaxLogEntries),
                   "a script that reads holds 1 to 257 entries");
        for (const LogEntry &e : script.entries) {
            FUZZ_CHECK(e.Port >= 1 && e.Port <= 256, "a COM port is 1 to 256");
            FUZZ_CHECK(e.CutLeft >= 0 && e.CutRight >= 0 && e.IntervalMs >= 0, "cuts and intervals are not negative");
            FUZZ_CHECK(!hasControl(e.Command), "a command holds no control character");
            FUZZ_CHECK(!hasControl(e.Reference), "a reference holds no control character");
        }
    } else {
        FUZZ_CHECK(script.entries.empty(), "a script that does not read has no entries");
        FUZZ_CHECK(script.error.contains(path), "the error names the script");
    }

    LogEntry entry = script.ok() ? script.entries.front() : LogEntry{};
    entry.Response = replyBuffer(answer);
    entry.Trimmed = CutAnswer(entry.Response, entry.CutLeft, entry.CutRight);
    FUZZ_CHECK(entry.Trimmed.size() <= kReplyBuffer, "the cut answer fits the reply buffer");
    FUZZ_CHECK(entry.Response.contains(entry.Trimmed), "the cut answer is a piece of the reply buffer");
    if (flags & 1) {
        // With the checksum flag the two checksum characters go with the right cut.
        entry.Trimmed = CutAnswer(entry.Response, entry.CutLeft, static_cast<int16_t>(entry.CutRight + 2));
        FUZZ_CHECK(entry.Response.contains(entry.Trimmed), "the cut answer is a piece of the reply buffer");
    }

    const QDate date(2024, 3, 7);
    const QTime time(23, 59, 59, 999);
    const QString full = ReportFullLine(4294967295u, 257, date, time, entry, flags & 2);
    const QString mismatch = ReportMismatchLine(1, 1, date, time, entry);
    FUZZ_CHECK(oneLine(full) && oneLine(mismatch), "a report line is one line");
    for (const QString &line : ReportSummary(date, QStringLiteral("start"), QStringLiteral("end"), 1, 1))
        FUZZ_CHECK(oneLine(line), "a summary line is one line");
    return 0;
}
