// The data logger's pure pieces: the script reader, the cut of an answer, the due test and the
// report lines.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <cstdint>
#include <vector>

constexpr int kMaxLogEntries = 257;
constexpr int kLogResponseSize = 80;
constexpr int kMsPerDay = 86400000;
// 257 entries of long lines fit many times over; a larger file is not a script.
constexpr qint64 kMaxLogScriptBytes = 1024 * 1024;

struct LogEntry {
    int16_t Port = 0;
    int32_t BaudRate = 0;
    int16_t ChecksumFlag = 0;
    QByteArray Command;
    int32_t CutLeft = 0;
    int16_t CutRight = 0;
    QByteArray Reference;
    int32_t IntervalMs = 0;
    // Run-time fields.
    QByteArray Response = QByteArray(kLogResponseSize, ' ');   // the reply buffer of the last exchange
    QByteArray Trimmed;                                        // the cut answer of the last exchange
    int LastSend = 0;                                          // ms of the day of the last send
};

struct LogScript {
    std::vector<LogEntry> entries;
    QString error;   // empty when the script is good
    bool ok() const { return error.isEmpty(); }
};

// Reads the script file: the comment block up to the first field holding "*/", then entries of
// eight fields. A script that cannot be run comes back with an error naming file, line and field;
// reading stops at the first bad field. A field holding a control character (a line end inside
// quotes, a NUL, a tab between its characters) is bad, and so is a script larger than
// kMaxLogScriptBytes (its size is in the error).
LogScript ReadLogScript(const QString &path);
LogScript ParseLogScript(const QByteArray &text, const QString &path);

// The answer in the 80-character reply buffer with `cutLeft` characters cut off its left end and
// `cutRight` off its right end (the terminating NUL goes with the right cut).
QByteArray CutAnswer(const QByteArray &response, int32_t cutLeft, int16_t cutRight);
// A text for the list and the report: without NUL characters, CR and LF shown as blanks (one
// report line per exchange, whatever the module answered).
QString ShownText(const QByteArray &text);

int MsOfDay(const QTime &time);
// The time from `lastSend` to `now` (both ms of the day), across midnight.
int ElapsedMs(int now, int lastSend);
bool EntryDue(const LogEntry &entry, int now);
// The ms until the first entry comes due (0 when one is due now); -1 when none ever does.
int64_t MsUntilNextDue(const std::vector<LogEntry> &entries, int now);

// Report lines (without their CR LF). `date` and `time` are those of the pass.
QString ReportHeader();
QString LocaleDateText(const QDate &date);
QString LocaleDateTimeText(const QDateTime &when);   // date, three blanks, time of day
QString ReportFullLine(uint32_t commandCount, int entryNumber, const QDate &date, const QTime &time,
                       const LogEntry &entry, bool equal);
QString ReportMismatchLine(uint32_t commandCount, int entryNumber, const QDate &date, const QTime &time,
                           const LogEntry &entry);
QStringList ReportSummary(const QDate &generated, const QString &startText, const QString &endText,
                          uint32_t commandCount, uint32_t errorCount);
