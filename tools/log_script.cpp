#include "tools/log_script.h"

#include "platform/pord.h"
#include "platform/safe_save.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <limits>

namespace {

// The text is a view into the script's bytes, so a Field is only valid while the QByteArray given
// to FieldReader lives; ParseLogScript copies Command and Reference out with toByteArray.
struct Field {
    QByteArrayView text;   // a view into the script's text
    int line = 0;
    bool hasControl = false;   // the field holds a control character
    char control = 0;          // the first one
    bool bad() const { return hasControl; }
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
// Bytes below 0x20 and DEL count, so tabs and line ends do too; the cast makes bytes from 0x80 up
// count as printable even where char is signed.
bool isControl(char c) { return (static_cast<unsigned char>(c) < 0x20) || c == 0x7F; }

// Hands out the fields of a script one after the other, in one pass over the text: fields are
// separated by commas and line ends; blank lines give no field. A field that holds a control
// character (a line end inside quotes, a NUL, a tab between its characters) comes back bad; the
// blanks and tabs before and after a field are no part of it.
class FieldReader {
public:
    // Keeps a pointer to the text and its size, not a copy: the caller's array must outlive the
    // reader.
    explicit FieldReader(const QByteArray &text) : text_(text.constData()), n_(text.size()) {}

    // False at the end of the text.
    bool next(Field &field)
    {
        // Skips blanks and empty lines before a field. For "a,\n" the comma leaves pendingEmpty_
        // set, so the next call returns an empty field at the line end without consuming it, and
        // the call after that skips the line end.
        while (true) {
            while (i_ < n_ && isBlank(text_[i_]))
                ++i_;
            if (i_ >= n_) {
                if (!pendingEmpty_)
                    return false;
                pendingEmpty_ = false;   // "a,b," at the very end ends in an empty field
                field = Field{QByteArrayView(), line_};
                return true;
            }
            if (!isLineEnd(text_[i_]))
                break;
            const bool emptyField = pendingEmpty_;   // "a,b," ends in an empty field
            pendingEmpty_ = false;
            if (emptyField) {
                field = Field{QByteArrayView(), line_};
                return true;
            }
            skipLineEnd();
        }
        // A field carries the line it starts on, which the error messages quote.
        field = Field{QByteArrayView(), line_};
        const auto note = [&](char c) {
            if (!field.hasControl)
                field.control = c;
            field.hasControl = true;
        };
        // In a quoted field a comma is kept as text: "\"a,b\",c" gives the fields a,b and c.
        if (text_[i_] == '"') {
            const qsizetype from = ++i_;
            while (i_ < n_ && text_[i_] != '"' && !isLineEnd(text_[i_])) {
                if (isControl(text_[i_]))
                    note(text_[i_]);
                ++i_;
            }
            field.text = QByteArrayView(text_ + from, i_ - from);
            if (i_ < n_ && isLineEnd(text_[i_]))
                note(text_[i_]);   // a quoted field left open at its line end
            if (i_ < n_ && text_[i_] == '"')
                ++i_;
            // Anything after the closing quote up to the separator is dropped; blanks allowed.
            while (i_ < n_ && text_[i_] != ',' && !isLineEnd(text_[i_])) {
                // After the closing quote a tab is allowed like a blank; any other control
                // character there marks the field bad.
                if (isControl(text_[i_]) && text_[i_] != '\t')
                    note(text_[i_]);
                ++i_;
            }
        } else {
            // Blanks inside an unquoted field are kept and trailing ones dropped: "  ab c  ,"
            // gives "ab c".
            const qsizetype from = i_;
            qsizetype end = i_;   // past the last character that is not a blank
            while (i_ < n_ && text_[i_] != ',' && !isLineEnd(text_[i_])) {
                const char c = text_[i_++];
                if (isBlank(c))
                    continue;
                if (isControl(c))
                    note(c);
                end = i_;
            }
            field.text = QByteArrayView(text_ + from, end - from);
            // The loop passes tabs as blanks without noting them, so a tab inside the kept span is
            // caught here while a trailing one lies outside the view: "a\tb" is bad, "ab\t" is
            // not.
            if (field.text.contains('\t'))
                note('\t');
        }
        // A comma leaves pendingEmpty_ set, so a line end or the end of text right after it gives
        // an empty field; otherwise the line end is consumed here.
        if (i_ < n_ && text_[i_] == ',') {
            ++i_;
            pendingEmpty_ = true;
        } else {
            pendingEmpty_ = false;
            if (i_ < n_)
                skipLineEnd();
        }
        return true;
    }

private:
    // CR LF counts as one line end, a lone CR or LF as one each; line_ rises with each.
    void skipLineEnd()
    {
        if (text_[i_] == '\r' && i_ + 1 < n_ && text_[i_ + 1] == '\n')
            ++i_;
        ++i_;
        ++line_;
    }

    const char *const text_;
    const qsizetype n_;
    qsizetype i_ = 0;
    int line_ = 1;
    bool pendingEmpty_ = false;   // a comma was the last thing read on this line
};

// Indexed by field position, for the messages only.
const char *const kFieldNames[8] = {"port",     "baud rate", "checksum flag", "command",
                                    "cut-left", "cut-right", "reference",     "interval"};

QString controlName(char c)
{
    switch (c) {
    case '\r':
        return QStringLiteral("a CR line end");
    case '\n':
        return QStringLiteral("an LF line end");
    case '\t':
        return QStringLiteral("a tab");
    case '\0':
        return QStringLiteral("a NUL character");
    default:
        return QStringLiteral("the control character 0x%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    }
}

QString controlReason(const Field &f)
{
    return QStringLiteral("it holds %1; a field is printable text on one line.").arg(controlName(f.control));
}

// A whole number 0..max written in digits only (blanks around it allowed).
bool wholeNumber(QByteArrayView text, int64_t max, int64_t &value)
{
    // Digits only, at most 12 of them, so toLongLong cannot overflow: "0012" gives 12, while "-1",
    // "+1", "1.0" and an empty field are refused.
    const QByteArrayView t = text.trimmed();
    if (t.isEmpty() || t.size() > 12)
        return false;
    for (char c : t)
        if (c < '0' || c > '9')
            return false;
    value = t.toLongLong();
    return value <= max;
}

QString sizeText(qint64 bytes)
{
    return QStringLiteral("it is %1 bytes long, and a script may be at most %2 bytes (1 MB)")
        .arg(bytes)
        .arg(kMaxLogScriptBytes);
}

} // namespace

// Any failure clears the entries and returns the message alone, so a caller never gets part of a
// script. Entries are read in groups of eight fields regardless of line ends: one entry may span
// lines and two may share one.
LogScript ParseLogScript(const QByteArray &text, const QString &path)
{
    LogScript script;
    const auto failWith = [&](const QString &message) {
        script.entries.clear();
        script.error = message;
        return script;
    };
    if (text.size() > kMaxLogScriptBytes)
        return failWith(QStringLiteral("The script \"%1\" cannot be read: %2.").arg(path, sizeText(text.size())));

    FieldReader reader(text);
    Field field;
    bool endOfComment = false;
    while (reader.next(field)) {
        if (field.bad())
            return failWith(QStringLiteral("The script \"%1\", line %2, a field of the comment block: %3")
                                .arg(path)
                                .arg(field.line)
                                .arg(controlReason(field)));
        if (field.text.contains("*/")) {
            endOfComment = true;
            break;
        }
    }
    if (!endOfComment)
        return failWith(QStringLiteral("The script \"%1\" holds no entries: no field holds \"*/\", the end of its "
                                       "comment block.")
                            .arg(path));

    const auto badField = [&](const Field &f, int column, const QString &why) {
        const QString shown = f.bad() ? QString() : QStringLiteral(" \"%1\"").arg(QString::fromLatin1(f.text));
        return failWith(QStringLiteral("The script \"%1\", line %2, field %3 (%4)%5: %6")
                            .arg(path)
                            .arg(f.line)
                            .arg(column + 1)
                            .arg(QLatin1String(kFieldNames[column]), shown, why));
    };
    Field f[8];
    while (reader.next(f[0])) {
        // Checked before the next entry is read, so a script of exactly kMaxLogEntries entries
        // passes.
        if (script.entries.size() == kMaxLogEntries)
            return failWith(QStringLiteral("The script \"%1\", line %2: more than %3 entries.")
                                .arg(path)
                                .arg(f[0].line)
                                .arg(kMaxLogEntries));
        int got = 1;
        // Reading stops at a bad field, so the message names that field and not a later one.
        while (got < 8 && !f[got - 1].bad() && reader.next(f[got]))
            ++got;
        for (int c = 0; c < got; ++c)
            if (f[c].bad())
                return badField(f[c], c, controlReason(f[c]));
        // For example five fields left at the end give "ends after field 5 (cut-left)".
        if (got < 8)
            return failWith(QStringLiteral("The script \"%1\", line %2: the last entry ends after field %3 (%4); an "
                                           "entry has eight fields.")
                                .arg(path)
                                .arg(f[got - 1].line)
                                .arg(got)
                                .arg(QLatin1String(kFieldNames[got - 1])));
        LogEntry e;
        int64_t v = 0;
        // A port is 1 to 256; 0 is refused here, and 0 is also what the logger uses for no open
        // port.
        if (!wholeNumber(f[0].text, 256, v) || v < 1)
            return badField(f[0], 0, QStringLiteral("a COM port is a number from 1 to 256."));
        e.Port = static_cast<int16_t>(v);
        // First bounded to int32 so the cast is exact, then checked against the rates
        // ValidBaudRate allows.
        if (!wholeNumber(f[1].text, std::numeric_limits<int32_t>::max(), v) || !ValidBaudRate(static_cast<int32_t>(v)))
            return badField(f[1], 1, QStringLiteral("not a baud rate the serial port can be set to."));
        e.BaudRate = static_cast<int32_t>(v);
        if (!wholeNumber(f[2].text, 1, v))
            return badField(f[2], 2, QStringLiteral("the checksum flag is 0 or 1."));
        e.ChecksumFlag = static_cast<int16_t>(v);
        e.Command = f[3].text.toByteArray();
        if (!wholeNumber(f[4].text, std::numeric_limits<int16_t>::max(), v))
            return badField(f[4], 4, QStringLiteral("a cut is a whole number from 0 to 32767."));
        e.CutLeft = static_cast<int32_t>(v);
        if (!wholeNumber(f[5].text, std::numeric_limits<int16_t>::max(), v))
            return badField(f[5], 5, QStringLiteral("a cut is a whole number from 0 to 32767."));
        e.CutRight = static_cast<int16_t>(v);
        e.Reference = f[6].text.toByteArray();
        if (!wholeNumber(f[7].text, std::numeric_limits<int32_t>::max(), v))
            return badField(f[7], 7, QStringLiteral("an interval is a whole number of ms from 0 to 2147483647."));
        e.IntervalMs = static_cast<int32_t>(v);
        script.entries.push_back(e);
    }
    // Not through failWith: the entries are already empty, only the message is set.
    if (script.entries.empty())
        script.error = QStringLiteral("The script \"%1\" holds no entries after its comment block.").arg(path);
    return script;
}

// Every failure is reported as "cannot be read" with its reason; a missing file is told apart
// before any open is tried.
LogScript ReadLogScript(const QString &path)
{
    LogScript script;
    const auto cannotRead = [&](const QString &why) {
        script.error = QStringLiteral("The script \"%1\" cannot be read: %2.").arg(path, why);
        return script;
    };
    if (!QFileInfo::exists(path))
        return cannotRead(QStringLiteral("no such file"));
    QFile file;
    QString reason;
    if (!OpenFileForReading(path, file, reason))
        return cannotRead(reason);
    // Refused before anything is read: the size the file has now, and no more than one byte
    // past the limit even when it grows meanwhile.
    if (file.size() > kMaxLogScriptBytes)
        return cannotRead(sizeText(file.size()));
    // Reads at most one byte more than the limit, so a file that grew after the size check still
    // fails the size test in ParseLogScript.
    const QByteArray text = file.read(kMaxLogScriptBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return cannotRead(file.errorString());
    return ParseLogScript(text, path);
}

// Only spaces are trimmed. Example: "  ABCDEF  " with cutLeft 1 and cutRight 2 trims to "ABCDEF"
// (6), left(6-2-1) gives "ABC", then right(3-1) gives "BC". With cutRight 0 one byte still goes
// from the end; a cut longer than what is left removes nothing on that side.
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

// NULs are dropped rather than shown, so a NUL-terminated answer shows just its text.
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
    // Milliseconds since midnight, 0 to 86399999; for example 10:00:00.250 gives 36000250.
    return time.hour() * 3600000 + time.minute() * 60000 + time.second() * 1000 + time.msec();
}

int ElapsedMs(int now, int lastSend)
{
    // Adding a day when now is earlier than lastSend treats the send as yesterday's: sent at
    // 23:59:59.000 and now 00:00:01.000 gives 2000.
    int elapsed = now - lastSend;
    if (elapsed < 0)
        elapsed += kMsPerDay;
    return elapsed;
}

// An entry with interval 0 is due at every pass.
bool EntryDue(const LogEntry &entry, int now) { return ElapsedMs(now, entry.LastSend) >= entry.IntervalMs; }

int64_t MsUntilNextDue(const std::vector<LogEntry> &entries, int now)
{
    // Returns -1 when no entry can come due (also when the list is empty); an overdue entry gives
    // 0.
    int64_t best = -1;
    for (const LogEntry &e : entries) {
        // ElapsedMs stays below a day, so an interval of a day or more is never reached.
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
    // The long time format keeps seconds; removing 't' drops the zone and trimmed() the blank left
    // before it.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));   // the time of day without its zone
    return LocaleDateText(when.date()) + QStringLiteral("   ") + locale.toString(when.time(), timeFormat.trimmed());
}

namespace {

QString linePrefix(uint32_t commandCount, int entryNumber, const QDate &date, const QTime &time, const LogEntry &entry)
{
    // Counts wrap into fixed widths: command 1234567 shows as "234567", entry 5 as "005".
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
    // The compare result is 0 for a match and -1 for a mismatch; both answers are trimmed of
    // blanks.
    return linePrefix(commandCount, entryNumber, date, time, entry) + ShownText(entry.Trimmed).trimmed()
        + QLatin1Char(',') + QString::fromLatin1(entry.Reference) + QLatin1Char(',')
        + (equal ? QStringLiteral("0") : QStringLiteral("-1"));
}

QString ReportMismatchLine(uint32_t commandCount, int entryNumber, const QDate &date, const QTime &time,
                           const LogEntry &entry)
{
    // Unlike the full line the trimmed answer keeps its blanks, and the line ends in ",-1" and two
    // blanks.
    return linePrefix(commandCount, entryNumber, date, time, entry) + ShownText(entry.Trimmed) + QLatin1Char(',')
        + QString::fromLatin1(entry.Reference) + QStringLiteral(",-1  ");
}

QStringList ReportSummary(const QDate &generated, const QString &startText, const QString &endText,
                          uint32_t commandCount, uint32_t errorCount)
{
    // Four blank lines, then the title and date between rules of 52 '=', then times and counts.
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
