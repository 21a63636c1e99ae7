#include "core/settings_file.h"

#include "core/globals.h"
#include "core/startup.h"
#include "platform/safe_save.h"
#include "platform/seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

constexpr int16_t kDefaultComPort = 2;
constexpr int16_t kDefaultBaudMask = 128;   // 9600 baud only
constexpr int16_t kDefaultChecksum = 0;
constexpr int16_t kDefaultTimeoutMs = 400;
constexpr qint64 kSettingsReadLimit = 64 * 1024;   // the file is one short line

const QString kSettingsReadName = QStringLiteral("peltis.cfg");
const QString kSettingsWriteName = QStringLiteral("PELTIS.CFG");

// The existing settings file in the program folder, whatever the case of its name; empty when
// there is none. Several case variants: the first in name order, for reading and writing alike.
QString findSettingsFile()
{
    const QDir folder(ProgramFolder());
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (name.compare(kSettingsReadName, Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return QString();
}

void setDefaults()
{
    ComPort = kDefaultComPort;
    BaudMask = kDefaultBaudMask;
    SearchChecksum = kDefaultChecksum;
    TimeoutMs = kDefaultTimeoutMs;
}

void reportWrongFile(const QString &path)
{
    messageBoxes().show(AppTitle(),
                        QStringLiteral("Open File Error!!!\r\nThe PELTIS.CFG Is Empty Or Wrong Setting !!\r\n") +
                            QDir::toNativeSeparators(path),
                        BoxIcon::None, BoxButtons::Ok);
}

// Reads the values of the settings text one after the other. A value: blanks, an optional minus
// sign and at least one digit, within the 16-bit signed range. The first three end at a comma or
// a line end (blanks before it allowed); the fourth also at a blank, and the rest of the text is
// not looked at. Anything else in a value (a letter, a NUL, a second sign) makes it bad.
class SettingsScanner {
public:
    explicit SettingsScanner(const QByteArray &text) : text_(text) {}

    std::optional<int16_t> next(bool last)
    {
        while (pos_ < text_.size() && isBlank(text_[pos_]))
            ++pos_;
        bool negative = false;
        if (pos_ < text_.size() && text_[pos_] == '-') {
            negative = true;
            ++pos_;
        }
        qint64 value = 0;
        qsizetype digits = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            value = value * 10 + (text_[pos_] - '0');
            if (value > 32768)
                return std::nullopt;
            ++pos_;
            ++digits;
        }
        if (digits == 0)
            return std::nullopt;
        if (negative)
            value = -value;
        if (value > 32767)
            return std::nullopt;
        if (last)
            return atEnd() || isBlank(text_[pos_]) || isSeparator(text_[pos_]) ? std::optional<int16_t>(int16_t(value))
                                                                               : std::nullopt;
        while (pos_ < text_.size() && isBlank(text_[pos_]))
            ++pos_;
        if (atEnd())
            return int16_t(value);
        if (text_[pos_] == ',') {
            ++pos_;
            return int16_t(value);
        }
        if (text_[pos_] == '\r') {
            ++pos_;
            if (!atEnd() && text_[pos_] == '\n')
                ++pos_;
            return int16_t(value);
        }
        if (text_[pos_] == '\n') {
            ++pos_;
            return int16_t(value);
        }
        return std::nullopt;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t'; }
    static bool isSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }
    bool atEnd() const { return pos_ >= text_.size(); }

    QByteArray text_;
    qsizetype pos_ = 0;
};

// Stores the values in file order until one is missing or bad; true when all four were read.
bool readValues(const QByteArray &content)
{
    SettingsScanner scanner(content);
    const std::optional<int16_t> port = scanner.next(false);
    if (!port || *port < 1 || *port > 256)
        return false;
    ComPort = *port;
    const std::optional<int16_t> mask = scanner.next(false);
    if (!mask)
        return false;
    BaudMask = *mask;
    const std::optional<int16_t> checksum = scanner.next(false);
    if (!checksum)
        return false;
    SearchChecksum = *checksum;
    const std::optional<int16_t> timeout = scanner.next(true);
    if (!timeout || *timeout <= 0)
        return false;
    TimeoutMs = *timeout;
    return true;
}

} // namespace

void ReadSettingsFile()
{
    QString path = findSettingsFile();
    if (path.isEmpty())
        path = ProgramFilePath(kSettingsReadName);

    if (FileExists(path) <= 0) {
        messageBoxes().show(AppTitle(), QStringLiteral("File Not exist !!!") + QDir::toNativeSeparators(path),
                            BoxIcon::None, BoxButtons::Ok);
        setDefaults();
        return;
    }

    QFile file;
    QString reason;
    if (!OpenFileForReading(path, file, reason)) {
        const bool notRegular = !NotRegularFileReason(path).isEmpty();
        reportWrongFile(path);
        if (notRegular)
            setDefaults();
        return;
    }
    const QByteArray content = file.read(kSettingsReadLimit);
    const bool readOk = file.error() == QFileDevice::NoError;
    file.close();
    if (!readOk || !readValues(content))
        reportWrongFile(path);
}

bool WriteSettingsFile(int16_t port, int16_t mask, int16_t checksum, int16_t timeout)
{
    QString path = findSettingsFile();
    if (path.isEmpty())
        path = ProgramFilePath(kSettingsWriteName);
    const QByteArray line = QStringLiteral("%1,%2,%3,%4\r\n").arg(port).arg(mask).arg(checksum).arg(timeout).toLatin1();
    QString reason;
    return SaveFileWhole(path, line, reason);
}
