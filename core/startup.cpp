#include "core/startup.h"

#include "core/globals.h"
#include "core/settings_file.h"
#include "core/tables.h"
#include "platform/safe_save.h"
#include "platform/seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <optional>

namespace {

QString g_helpFile;

QString zeroPadded(qint64 value, int digits)
{
    const QString text = QString::number(value < 0 ? -value : value).rightJustified(digits, QLatin1Char('0'));
    return value < 0 ? QStringLiteral("-") + text : text;
}

// Appends the line (the file is opened and closed again); a failure is reported in the status
// bar with its reason and the program goes on.
void appendLine(const QString &path, const QString &line)
{
    QString reason;
    if (!AppendToFile(path, line.toUtf8(), reason))
        statusPanel().setText(QStringLiteral("Cannot write the log file %1: %2").arg(QDir::toNativeSeparators(path), reason));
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

namespace {

qint64 g_debugLogCap = kSearchDebugLogCap;

// The last line of a debug log that has reached its cap.
QByteArray debugLogFullLine()
{
    return QStringLiteral("Search_Debug_Log.txt has reached its size limit of %1 bytes; later lines are not written.\r\n")
        .arg(g_debugLogCap)
        .toUtf8();
}

// True when the file ends with the line saying it is full.
bool endsFull(const QString &path, qint64 size)
{
    const QByteArray full = debugLogFullLine();
    if (size < full.size())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(size - full.size()))
        return false;
    return file.read(full.size()) == full;
}

} // namespace

void AppendSearchDebugLog(const QString &text)
{
    const QString path = ProgramFilePath(QStringLiteral("Search_Debug_Log.txt"));
    const QString line = text + QStringLiteral("\r\n");
    const QFileInfo info(path);
    const qint64 size = info.isFile() ? info.size() : 0;
    if (size > 0 && endsFull(path, size))
        return;
    // The cap leaves room for the line saying the log is full.
    const qint64 room = g_debugLogCap - debugLogFullLine().size();
    if (size + line.toUtf8().size() > room) {
        appendLine(path, QString::fromUtf8(debugLogFullLine()));
        return;
    }
    appendLine(path, line);
}

void SetSearchDebugLogCap(qint64 bytes) { g_debugLogCap = bytes; }
