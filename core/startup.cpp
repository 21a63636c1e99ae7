#include "core/startup.h"

#include "core/globals.h"
#include "core/tables.h"
#include "platform/seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <optional>

namespace {

QString g_helpFile;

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

std::optional<int16_t> parseInt16(const QByteArray &text)
{
    bool ok = false;
    const short value = text.toShort(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<int16_t>(value);
}

// The four values of the settings text in file order; a value that is missing, not an integer
// in the 16-bit range, or outside its own range is nullopt. Values end at a comma or a line end;
// anything after the fourth value (after a blank or a comma) is ignored.
std::array<std::optional<int16_t>, 4> parseSettings(QByteArray content)
{
    content.replace("\r\n", "\n");
    content.replace('\r', '\n');
    QList<QByteArray> tokens;
    for (const QByteArray &line : content.split('\n')) {
        tokens += line.split(',');
        if (tokens.size() >= 4)
            break;
    }
    std::array<std::optional<int16_t>, 4> values;
    for (int i = 0; i < 4 && i < tokens.size(); ++i) {
        QByteArray token = tokens[i].trimmed();
        if (i == 3)
            token = token.simplified().split(' ').value(0);
        values[i] = parseInt16(token);
    }
    if (values[0] && (*values[0] < 1 || *values[0] > 256))
        values[0].reset();
    if (values[3] && *values[3] <= 0)
        values[3].reset();
    return values;
}

QString zeroPadded(qint64 value, int digits)
{
    const QString text = QString::number(value < 0 ? -value : value).rightJustified(digits, QLatin1Char('0'));
    return value < 0 ? QStringLiteral("-") + text : text;
}

// Opens the file for appending, writes the line and closes it again; a failure is reported in the
// status bar and the program goes on.
void appendLine(const QString &path, const QString &line)
{
    QFile file(path);
    bool written = false;
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        const QByteArray bytes = line.toUtf8();
        written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
    }
    if (!written)
        statusPanel().setText(QStringLiteral("Cannot write the log file ") + QDir::toNativeSeparators(path));
}

StartupWindows &startupWindows()
{
    static StartupWindows windows;
    return windows;
}

void runStep(const std::function<void()> &step)
{
    if (step)
        step();
}

// Waits `ms` on the clock seam in short slices, letting pending events (the splash's paint
// among them) run between them.
void waitLettingEventsRun(int ms)
{
    constexpr int kSliceMs = 20;
    const int64_t end = TickCountMs() + ms;
    for (int64_t left = ms; left > 0; left = end - TickCountMs()) {
        DoEvents();
        SleepMs(static_cast<int>(std::min<int64_t>(left, kSliceMs)));
    }
}

} // namespace

void setStartupWindows(StartupWindows windows) { startupWindows() = std::move(windows); }

void Main()
{
    g_helpFile = ProgramFilePath(QStringLiteral("peltis.hlp"));
    ControllerMode = 0;

    runStep(startupWindows().showSplash);
    DoEvents();
    waitLettingEventsRun(3000);

    ReadSettingsFile();

    runStep(startupWindows().closeSplash);
    runStep(startupWindows().showMainWindows);
    InitSlewRateTexts();
    InitTypeCodeTexts();
    messageBoxes().beep();
}

QString ApplicationHelpFile() { return g_helpFile; }

void ReadSettingsFile()
{
    QString path = findSettingsFile();
    if (path.isEmpty())
        path = ProgramFilePath(kSettingsReadName);

    if (FileExists(path) <= 0) {
        messageBoxes().show(AppTitle(), QStringLiteral("File Not exist !!!") + QDir::toNativeSeparators(path),
                            BoxIcon::None, BoxButtons::Ok);
        ComPort = kDefaultComPort;
        BaudMask = kDefaultBaudMask;
        SearchChecksum = kDefaultChecksum;
        TimeoutMs = kDefaultTimeoutMs;
        return;
    }

    std::array<std::optional<int16_t>, 4> values;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray content = file.read(kSettingsReadLimit);
        if (file.error() == QFileDevice::NoError)
            values = parseSettings(content);
        file.close();
    }

    ComPort = values[0].value_or(kDefaultComPort);
    BaudMask = values[1].value_or(kDefaultBaudMask);
    SearchChecksum = values[2].value_or(kDefaultChecksum);
    TimeoutMs = values[3].value_or(kDefaultTimeoutMs);

    const bool allRead = values[0] && values[1] && values[2] && values[3];
    if (!allRead) {
        messageBoxes().show(AppTitle(),
                            QStringLiteral("Open File Error!!!\r\nThe PELTIS.CFG Is Empty Or Wrong Setting !!\r\n") +
                                QDir::toNativeSeparators(path),
                            BoxIcon::None, BoxButtons::Ok);
    }
}

bool WriteSettingsFile(int16_t port, int16_t mask, int16_t checksum, int16_t timeout)
{
    QString path = findSettingsFile();
    if (path.isEmpty())
        path = ProgramFilePath(kSettingsWriteName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray line = QStringLiteral("%1,%2,%3,%4\r\n").arg(port).arg(mask).arg(checksum).arg(timeout).toLatin1();
    if (file.write(line) != line.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int16_t FileExists(const QString &path)
{
    if (path.isEmpty())
        return -1;
    const QFileInfo info(path);
    if (info.exists())
        return 1;
    // Only "file not found" counts: a path whose folder is missing is not reported as absent.
    return QFileInfo(info.absolutePath()).isDir() ? -1 : 1;
}

void AppendMonitorLog(const QString &secondText, int32_t counter, QString &fileName, const QString &firstText,
                      int32_t intervalMs)
{
    if (fileName.isEmpty())
        fileName = QStringLiteral("Monitor_Log.txt");
    const QString line = zeroPadded(counter, 10) + QLatin1Char(' ') + firstText + QLatin1Char(' ') +
                         zeroPadded(intervalMs, 8) + QLatin1Char(' ') + secondText + QStringLiteral("\r\n");
    appendLine(ProgramFilePath(fileName), line);
}

void AppendSearchDebugLog(const QString &text)
{
    appendLine(ProgramFilePath(QStringLiteral("Search_Debug_Log.txt")), text + QStringLiteral("\r\n"));
}
