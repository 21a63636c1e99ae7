#include "core/startup.h"

void Main() {}
void ReadSettingsFile() {}
int16_t FileExists(const QString &) { return -1; }
void AppendMonitorLog(const QString &, int32_t, QString &, const QString &, int32_t) {}
void AppendSearchDebugLog(const QString &) {}
