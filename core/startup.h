// Start-up procedure, settings file and log writers.
#pragma once

#include <QString>
#include <cstdint>

// Shows the splash, reads the settings, opens the main and search windows, fills the tables.
void Main();
// Reads the settings file into ComPort, BaudMask, SearchChecksum and TimeoutMs.
void ReadSettingsFile();
// -1 when the file is not found, otherwise 1.
int16_t FileExists(const QString &path);
void AppendMonitorLog(const QString &secondText, int32_t counter, QString &fileName, const QString &firstText,
                      int32_t intervalMs);
void AppendSearchDebugLog(const QString &text);
