// The data logger's script reader on large scripts, beside the machine's floor. Three shapes of
// script, each at half the size limit and just under it: a comment block of commas (every
// character a field), 257 entries behind a long comment, and a comment of long quoted fields.
// Printed for each: the reader's throughput in MB/s at the full size, the floor's (one plain pass
// over the same bytes that counts commas and line ends), the reader's time over the floor's, and
// the reader's time at the full size over its time at half the size. The reader is linear in the
// file's size: that last figure stays near 2 (a reader quadratic in the size would show 4).
//
//   bench_log_script [rounds]
#include "tools/log_script.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray commaScript(qsizetype size) { return QByteArray(size, ','); }

QByteArray entryScript(qsizetype size)
{
    QByteArray entries;
    for (int i = 0; i < kMaxLogEntries; ++i)
        entries += "2,9600,0,$02M,3,0,QL73," + QByteArray::number(1000 + i) + "\r\n";
    QByteArray comment("/* ");
    const QByteArray filler = "a comment line, with commas, that goes on for a while\r\n";
    while (comment.size() + filler.size() + entries.size() + 4 < size)
        comment += filler;
    return comment + "*/\r\n" + entries;
}

QByteArray quotedScript(qsizetype size)
{
    const QByteArray entry = "*/\r\n2,9600,0,$02M,3,0,QL73,1000\r\n";
    const QByteArray field = '"' + QByteArray(1000, 'x') + "\",";
    QByteArray text;
    while (text.size() + field.size() + entry.size() < size)
        text += field;
    return text + entry;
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
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const qsizetype full = kMaxLogScriptBytes - 1;
    const struct {
        const char *name;
        QByteArray (*make)(qsizetype);
    } shapes[] = {{"commas only", commaScript}, {"257 entries", entryScript}, {"quoted fields", quotedScript}};
    std::printf("%-14s %10s %12s %12s %10s %10s\n", "script", "bytes", "reader MB/s", "floor MB/s", "/floor",
                "full/half");
    volatile qint64 sink = 0;
    const auto readerNs = [&](const QByteArray &text) {
        return bestNs(rounds, [&] {
            sink = sink + static_cast<qint64>(ParseLogScript(text, QStringLiteral("b")).entries.size());
        });
    };
    for (const auto &shape : shapes) {
        const QByteArray text = shape.make(full);
        const qint64 reader = readerNs(text);
        const qint64 half = readerNs(shape.make(full / 2));
        const qint64 floor = bestNs(rounds, [&] { sink = sink + floorPass(text); });
        const double mb = text.size() / 1e6;
        std::printf("%-14s %10lld %12.1f %12.1f %10.1f %10.2f\n", shape.name, static_cast<long long>(text.size()),
                    mb / (reader / 1e9), mb / (floor / 1e9), double(reader) / double(floor),
                    double(reader) / double(half));
    }
    return 0;
}
