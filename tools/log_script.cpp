#include "tools/log_script.h"

#include "platform/pord.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <limits>

namespace {

// 257 entries of long lines fit many times over; a larger file is not a script.
constexpr qint64 kMaxScriptBytes = 4 * 1024 * 1024;

struct Field {
    QByteArray text;
    int line = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Fields separated by commas and line ends; blank lines give no field.
std::vector<Field> splitFields(const QByteArray &text)
{
    std::vector<Field> fields;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipLineEnd = [&] {
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        ++i;
        ++line;
    };
    bool lineHasField = false;
    while (i < n) {
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        if (isLineEnd(text[i])) {
            if (lineHasField)   // "a,b," ends in an empty field
                fields.push_back({QByteArray(), line});
            lineHasField = false;
            skipLineEnd();
            continue;
        }
        Field field{QByteArray(), line};
        if (text[i] == '"') {
            ++i;
            while (i < n && text[i] != '"') {
                if (text[i] == '\n')
                    ++line;
                field.text += text[i++];
            }
            if (i < n)
                ++i;
            while (i < n && text[i] != ',' && !isLineEnd(text[i]))
                ++i;   // anything after the closing quote up to the separator is dropped
        } else {
            while (i < n && text[i] != ',' && !isLineEnd(text[i]))
                field.text += text[i++];
            while (!field.text.isEmpty() && isBlank(field.text.back()))
                field.text.chop(1);
        }
        fields.push_back(field);
        if (i < n && text[i] == ',') {
            ++i;
            lineHasField = true;
        } else {
            lineHasField = false;
            if (i < n)
                skipLineEnd();
        }
    }
    if (lineHasField)
        fields.push_back({QByteArray(), line});
    return fields;
}

const char *const kFieldNames[8] = {"port",     "baud rate", "checksum flag", "command",
                                    "cut-left", "cut-right", "reference",     "interval"};

// A whole number 0..max written in digits only (blanks around it allowed).
bool wholeNumber(const QByteArray &text, int64_t max, int64_t &value)
{
    const QByteArray t = text.trimmed();
    if (t.isEmpty() || t.size() > 12)
        return false;
    for (char c : t)
        if (c < '0' || c > '9')
            return false;
    value = t.toLongLong();
    return value <= max;
}

} // namespace

LogScript ParseLogScript(const QByteArray &text, const QString &path)
{
    LogScript script;
    const std::vector<Field> fields = splitFields(text);
    size_t i = 0;
    while (i < fields.size() && !fields[i].text.contains("*/"))
        ++i;
    if (i >= fields.size()) {
        script.error = QStringLiteral("The script \"%1\" holds no entries: no field holds \"*/\", the end of its "
                                      "comment block.")
                           .arg(path);
        return script;
    }
    ++i;
    const auto fail = [&](const Field &f, int column, const QString &why) {
        script.entries.clear();
        script.error = QStringLiteral("The script \"%1\", line %2, field %3 (%4) \"%5\": %6")
                           .arg(path)
                           .arg(f.line)
                           .arg(column + 1)
                           .arg(QLatin1String(kFieldNames[column]), QString::fromLatin1(f.text), why);
    };
    while (i < fields.size()) {
        const size_t left = fields.size() - i;
        if (left < 8) {
            const Field &last = fields.back();
            script.entries.clear();
            script.error = QStringLiteral("The script \"%1\", line %2: the last entry ends after field %3 (%4); an "
                                          "entry has eight fields.")
                               .arg(path)
                               .arg(last.line)
                               .arg(left)
                               .arg(QLatin1String(kFieldNames[left - 1]));
            return script;
        }
        if (script.entries.size() == kMaxLogEntries) {
            script.entries.clear();
            script.error = QStringLiteral("The script \"%1\", line %2: more than %3 entries.")
                               .arg(path)
                               .arg(fields[i].line)
                               .arg(kMaxLogEntries);
            return script;
        }
        LogEntry e;
        int64_t v = 0;
        const Field *f = &fields[i];
        if (!wholeNumber(f[0].text, 256, v) || v < 1) {
            fail(f[0], 0, QStringLiteral("a COM port is a number from 1 to 256."));
            return script;
        }
        e.Port = static_cast<int16_t>(v);
        if (!wholeNumber(f[1].text, std::numeric_limits<int32_t>::max(), v) || !ValidBaudRate(static_cast<int32_t>(v))) {
            fail(f[1], 1, QStringLiteral("not a baud rate the serial port can be set to."));
            return script;
        }
        e.BaudRate = static_cast<int32_t>(v);
        if (!wholeNumber(f[2].text, 1, v)) {
            fail(f[2], 2, QStringLiteral("the checksum flag is 0 or 1."));
            return script;
        }
        e.ChecksumFlag = static_cast<int16_t>(v);
        e.Command = f[3].text;
        if (!wholeNumber(f[4].text, std::numeric_limits<int16_t>::max(), v)) {
            fail(f[4], 4, QStringLiteral("a cut is a whole number from 0 to 32767."));
            return script;
        }
        e.CutLeft = static_cast<int32_t>(v);
        if (!wholeNumber(f[5].text, std::numeric_limits<int16_t>::max(), v)) {
            fail(f[5], 5, QStringLiteral("a cut is a whole number from 0 to 32767."));
            return script;
        }
        e.CutRight = static_cast<int16_t>(v);
        e.Reference = f[6].text;
        if (!wholeNumber(f[7].text, std::numeric_limits<int32_t>::max(), v)) {
            fail(f[7], 7, QStringLiteral("an interval is a whole number of ms from 0 to 2147483647."));
            return script;
        }
        e.IntervalMs = static_cast<int32_t>(v);
        script.entries.push_back(e);
        i += 8;
    }
    if (script.entries.empty())
        script.error = QStringLiteral("The script \"%1\" holds no entries after its comment block.").arg(path);
    return script;
}

LogScript ReadLogScript(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile()) {
        LogScript script;
        script.error = QStringLiteral("The script \"%1\" cannot be read: %2.")
                           .arg(path, QFileInfo::exists(path) ? QStringLiteral("it is not a file")
                                                              : QStringLiteral("no such file"));
        return script;
    }
    if (QFileInfo(path).size() > kMaxScriptBytes) {
        LogScript script;
        script.error = QStringLiteral("The script \"%1\" cannot be read: it is larger than %2 bytes.")
                           .arg(path)
                           .arg(kMaxScriptBytes);
        return script;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        LogScript script;
        script.error = QStringLiteral("The script \"%1\" cannot be read: %2.").arg(path, file.errorString());
        return script;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        LogScript script;
        script.error = QStringLiteral("The script \"%1\" cannot be read: %2.").arg(path, file.errorString());
        return script;
    }
    return ParseLogScript(text, path);
}

QByteArray CutAnswer(const QByteArray &response, int32_t cutLeft, int16_t cutRight)
{
    // Blanks off both ends (the answer and its NUL are left).
    qsizetype from = 0;
    qsizetype to = response.size();
    while (from < to && response[from] == ' ')
        ++from;
    while (to > from && response[to - 1] == ' ')
        --to;
    QByteArray trimmed = response.mid(from, to - from);
    qsizetype length = trimmed.size();
    if (length > cutRight)
        trimmed = trimmed.left(length - cutRight - 1);
    length = trimmed.size();
    if (length >= cutLeft)
        trimmed = trimmed.right(length - cutLeft);
    return trimmed;
}

QString ShownText(const QByteArray &text)
{
    QByteArray shown = text;
    shown.replace('\0', QByteArray());
    // A line end inside a module's answer would split its report line: it shows as a blank.
    shown.replace('\r', ' ').replace('\n', ' ');
    return QString::fromLatin1(shown);
}

int MsOfDay(const QTime &time)
{
    return time.hour() * 3600000 + time.minute() * 60000 + time.second() * 1000 + time.msec();
}

int ElapsedMs(int now, int lastSend)
{
    int elapsed = now - lastSend;
    if (elapsed < 0)
        elapsed += kMsPerDay;
    return elapsed;
}

bool EntryDue(const LogEntry &entry, int now) { return ElapsedMs(now, entry.LastSend) >= entry.IntervalMs; }

int64_t MsUntilNextDue(const std::vector<LogEntry> &entries, int now)
{
    int64_t best = -1;
    for (const LogEntry &e : entries) {
        if (e.IntervalMs >= kMsPerDay)
            continue;   // never comes due
        const int64_t wait = std::max<int64_t>(0, int64_t(e.IntervalMs) - ElapsedMs(now, e.LastSend));
        if (best < 0 || wait < best)
            best = wait;
    }
    return best;
}

QString ReportHeader()
{
    return QStringLiteral(" [No.], [Line],      [Date],    [Time], [Ms],[Command],[Response],[Trimed response],"
                          "[Compare Ref.],[Compare result]");
}

QString LocaleDateText(const QDate &date) { return QLocale().toString(date, QLocale::ShortFormat); }

QString LocaleDateTimeText(const QDateTime &when)
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));   // the time of day without its zone
    return LocaleDateText(when.date()) + QStringLiteral("   ") + locale.toString(when.time(), timeFormat.trimmed());
}

namespace {

QString linePrefix(uint32_t commandCount, int entryNumber, const QDate &date, const QTime &time, const LogEntry &entry)
{
    const auto digits = [](int64_t value, int width) {
        return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    };
    return digits(commandCount % 1000000, 6) + QStringLiteral(",    ") + digits(entryNumber % 1000, 3)
        + QStringLiteral(",  ") + LocaleDateText(date) + QStringLiteral(",  ") + time.toString(QStringLiteral("HH:mm:ss"))
        + QStringLiteral(",  ") + digits(time.msec(), 3) + QStringLiteral(",  ") + QString::fromLatin1(entry.Command)
        + QLatin1Char(',') + ShownText(entry.Response).trimmed() + QLatin1Char(',');
}

} // namespace

QString ReportFullLine(uint32_t commandCount, int entryNumber, const QDate &date, const QTime &time,
                       const LogEntry &entry, bool equal)
{
    return linePrefix(commandCount, entryNumber, date, time, entry) + ShownText(entry.Trimmed).trimmed()
        + QLatin1Char(',') + QString::fromLatin1(entry.Reference) + QLatin1Char(',')
        + (equal ? QStringLiteral("0") : QStringLiteral("-1"));
}

QString ReportMismatchLine(uint32_t commandCount, int entryNumber, const QDate &date, const QTime &time,
                           const LogEntry &entry)
{
    return linePrefix(commandCount, entryNumber, date, time, entry) + ShownText(entry.Trimmed) + QLatin1Char(',')
        + QString::fromLatin1(entry.Reference) + QStringLiteral(",-1  ");
}

QStringList ReportSummary(const QDate &generated, const QString &startText, const QString &endText,
                          uint32_t commandCount, uint32_t errorCount)
{
    const QString rule(52, QLatin1Char('='));
    return {QStringLiteral(" "),
            QStringLiteral(" "),
            QStringLiteral(" "),
            QStringLiteral(" "),
            rule,
            QStringLiteral("       VELK Utility Loging Summation"),
            QStringLiteral("                             Generated at : ") + LocaleDateText(generated),
            rule,
            QStringLiteral("Start Loging at    : ") + startText,
            QStringLiteral("End   Loging at    : ") + endText,
            QStringLiteral("Total I/O commands : ") + QString::number(commandCount),
            QStringLiteral("Total I/O errors   : ") + QString::number(errorCount),
            rule};
}
