// The multi-module monitor's module table: one entry per found module, its family by exact model
// name, its channel counts and what the monitor reads of it once when the window loads.
#pragma once

#include "core/globals.h"

#include <QString>
#include <array>
#include <cstdint>

// Family tags of the monitor.
namespace MonitorFamily {
inline const QString Fieldbus = QStringLiteral("LK");
inline const QString Counter = QStringLiteral("CF");
inline const QString Universal = QStringLiteral("UIO");
inline const QString Controller = QStringLiteral("MCU");
inline const QString Digital = QStringLiteral("DIO");
inline const QString AnalogIn = QStringLiteral("AI");
inline const QString AnalogOut = QStringLiteral("AO");
} // namespace MonitorFamily

// What a model's family means for the monitor: tag, fixed channel counts and the reads at load.
struct MonitorClass {
    QString family;                 // empty: a name of no family (header row only)
    int16_t aiChannels = 0;
    int16_t aoChannels = 0;
    int16_t counterChannels = 0;
    bool digitalCounts = false;     // DI/DO counts from SetChannelCounts
    bool selectedChannel = false;   // QL23 with two channels: GetSelectedChannel
    bool configRead = false;        // ReadModuleConfig (kind by family)
    bool moduleStatus = false;      // GetModuleStatus into the channel status
    bool inputRanges = false;       // GetChannelInputRanges; the rows use per-channel codes
    bool outputRanges = false;      // GetAOChannelRanges; the rows use per-channel codes
    bool outputRangeOffset = false; // 48 added to the range codes of channels 0 and 1
    bool counterModes = false;      // GetCounterFreqMode of the eight channels
    bool twoCounterConfig = false;  // QL96/PV027: type code read, counter slot -1, read kind 2
    bool uioConfig = false;         // GetUniversalDIOConfig
};

// The classification of a trimmed model name (exact, case-sensitive) and its version letters.
MonitorClass ClassifyMonitorModule(const QString &name, const QString &suffix);

// One entry of the module table.
struct MonitorEntry {
    QString name;                   // trimmed model name
    QString suffix;                 // trimmed version letters
    QString address;                // two uppercase hexadecimal digits
    uint8_t protocol = 0;           // 0 VELK, 1 Modbus RTU
    uint16_t checksum = 0;
    int32_t baud = 0;
    int16_t slot = 0;               // the record's slot (selection and the "S:" header)
    int16_t counterSlot = 0;        // the slot handed to the counter library (-1 for QL96, PV027)
    QString family;
    int16_t aiChannels = 0, aoChannels = 0, diChannels = 0, doChannels = 0, counterChannels = 0;
    uint8_t channelStatus = 0;
    uint8_t configType = 0, configByte = 0;
    uint8_t outputType = 0;
    uint8_t slewCode = 0;
    int16_t perChannelRanges = 0;   // -1: rows use the per-channel codes
    std::array<uint8_t, 8> channelRanges{};
    std::array<uint8_t, 8> channelSlews{};
    std::array<int16_t, 8> counterModes{};
    std::array<int16_t, 8> readKinds{};
    int32_t uioDirections = 0;
};

// The table entry of a record, without exchanges: identity, family and channel counts.
MonitorEntry MonitorEntryFromRecord(const ModuleRecord &record);
// The reads at load for one entry (through the service routines; each reports its own failure).
void ReadMonitorEntryAtLoad(MonitorEntry &entry);
// Slew-rate code of a configuration byte: bits 2 to 5.
inline uint8_t SlewCodeOf(uint8_t configByte) { return static_cast<uint8_t>((configByte >> 2) & 0x0F); }
