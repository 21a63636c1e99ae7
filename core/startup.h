// Start-up procedure and log writers; the settings file has its own unit (settings_file.h).
#pragma once

#include "core/settings_file.h"

#include <QString>
#include <cstdint>
#include <functional>

// The windows of the start-up, which the window side of the program sets before Main runs.
// A step left empty is passed over.
struct StartupWindows {
    std::function<void()> showSplash;        // shows the splash without waiting, hourglass pointer
    std::function<void()> closeSplash;       // closes and releases the splash
    std::function<void()> showMainWindows;   // the main window, then the search window
};
void setStartupWindows(StartupWindows windows);

// Shows the splash, reads the settings, opens the main and search windows, fills the tables.
// The splash stays for 3000 ms; events run during that wait so that it is painted.
void Main();
// The application's help file ("peltis.hlp" in the program folder), set by Main; empty before.
QString ApplicationHelpFile();

// -1 when the file is not found in an existing folder, otherwise 1 (a missing folder included).
int16_t FileExists(const QString &path);

// Appends one monitor log line to the named file in the program folder; an empty name becomes
// "Monitor_Log.txt" in the caller's variable. A file that cannot be written is reported in the
// status bar.
void AppendMonitorLog(const QString &secondText, int32_t counter, QString &fileName, const QString &firstText,
                      int32_t intervalMs);
// Appends the text as one line to "Search_Debug_Log.txt" in the program folder. The file stops
// growing at kSearchDebugLogCap bytes: its last line then says so, and later lines are dropped.
inline constexpr qint64 kSearchDebugLogCap = 10 * 1024 * 1024;
void AppendSearchDebugLog(const QString &text);
// Sets the debug log's cap (tests use a small one); kSearchDebugLogCap by default.
void SetSearchDebugLogCap(qint64 bytes);
