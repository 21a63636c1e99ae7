// The data logger's script reader on large scripts, beside the machine's floor. Three scripts
// just under the size limit: a comment block of commas (every character a field), 257 entries
// behind a long comment, and long quoted fields. For each, the figure printed is the reader's
// throughput in MB/s and the floor's: one plain pass over the same bytes that counts commas and
// line ends. The reader is linear in the file's size, so its time stays a small multiple of the
// floor's whatever the script's shape (goal: within 20 times the floor, and well under 100 ms per
// script on any machine that runs the program).
//
//   bench_log_script [rounds]
#include "tools/log_script.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

QByteArray commaScript() { return QByteArray(static_cast<int>(kMaxLogScriptBytes) - 1, ','); }

QByteArray entryScript()
{
    QByteArray entries;
    for (int i = 0; i < kMaxLogEntries; ++i)
        entries += "2,9600,0,$02M,3,0,QL73," + QByteArray::number(1000 + i) + "\r\n";
    QByteArray comment("/* ");
    const QByteArray filler = "a comment line, with commas, that goes on for a while\r\n";
    while (comment.size() + filler.size() + entries.size() + 4 < kMaxLogScriptBytes)
        comment += filler;
    return comment + "*/\r\n" + entries;
}

QByteArray quotedScript()
{
    QByteArray text("*/\r\n");
    const QByteArray field = '"' + QByteArray(1000, 'x') + '"';
    while (text.size() + field.size() + 1 < kMaxLogScriptBytes)
        text += field + ',';
    return text;
}

qint64 floorPass(const QByteArray &text)
{
    qint64 separators = 0;
    for (const char c : text)
        separators += (c == ',' || c == '\n' || c == '\r') ? 1 : 0;
    return separators;
}

// The best time in ns of `rounds` runs of `work`.
template <class Work>
qint64 bestNs(int rounds, Work work)
{
    qint64 best = -1;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        work();
        const qint64 ns = timer.nsecsElapsed();
        best = best < 0 ? ns : std::min(best, ns);
    }
    return std::max<qint64>(best, 1);
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const struct {
        const char *name;
        QByteArray text;
    } cases[] = {{"commas only", commaScript()}, {"257 entries", entryScript()}, {"quoted fields", quotedScript()}};
    std::printf("%-14s %10s %12s %12s %8s\n", "script", "bytes", "reader MB/s", "floor MB/s", "ratio");
    for (const auto &c : cases) {
        volatile qint64 sink = 0;
        const qint64 reader = bestNs(rounds, [&] { sink = sink + static_cast<qint64>(ParseLogScript(c.text, QStringLiteral("b")).entries.size()); });
        const qint64 floor = bestNs(rounds, [&] { sink = sink + floorPass(c.text); });
        const double mb = c.text.size() / 1e6;
        std::printf("%-14s %10lld %12.1f %12.1f %8.1f\n", c.name, static_cast<long long>(c.text.size()),
                    mb / (reader / 1e9), mb / (floor / 1e9), double(reader) / double(floor));
    }
    return 0;
}
