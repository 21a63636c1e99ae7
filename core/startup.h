// Start-up procedure, settings file and log writers.
#pragma once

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

// Reads the settings file into ComPort, BaudMask, SearchChecksum and TimeoutMs. A missing file
// gives the defaults 2, 128, 0, 400; a faulty one gives the defaults for every value not validly
// read. Both cases are reported in a box.
void ReadSettingsFile();
// Replaces the settings file (the existing file in the program folder named "peltis.cfg" in any
// letter case, or a new "PELTIS.CFG") with the one line "port,mask,checksum,timeout" CR LF, atomically
// (the old file stays whole when writing fails). False when the file could not be written.
bool WriteSettingsFile(int16_t port, int16_t mask, int16_t checksum, int16_t timeout);

// -1 when the file is not found in an existing folder, otherwise 1 (a missing folder included).
int16_t FileExists(const QString &path);

// Appends one monitor log line to the named file in the program folder; an empty name becomes
// "Monitor_Log.txt" in the caller's variable. A file that cannot be written is reported in the
// status bar.
void AppendMonitorLog(const QString &secondText, int32_t counter, QString &fileName, const QString &firstText,
                      int32_t intervalMs);
// Appends the text as one line to "Search_Debug_Log.txt" in the program folder.
void AppendSearchDebugLog(const QString &text);
