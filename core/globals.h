// Shared state of the program: the settings, the found-module table, the parameter blocks of
// the module-API library and the buffers of the service routines. Everything lives on the one
// GUI thread. resetGlobals() puts every value back to its program-start state (used by tests).
#pragma once

#include "platform/shared_state.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

// One found module. Texts are kept trimmed to their field widths by the writers.
struct ModuleRecord {
    int16_t FoundBy = 0;        // 0 VELK, 1 Modbus RTU
    int16_t ProtocolCode = 0;
    QString SpareText;          // never filled
    int16_t AsciiOnly = 0;      // -1 when the module offers no protocol choice
    uint8_t FilterBit = 0;
    QString Model;              // up to 10 characters
    QString Suffix;             // up to 5 characters of version letters
    QString ParentUnit;         // "MainUnit" for every entry
    int32_t Baud = 0;
    int16_t Address = 0;
    uint8_t TypeCode = 0;
    uint8_t TypeCode2 = 0;
    uint8_t Filter = 0;
    uint8_t Checksum = 0;
    uint8_t DataFormat = 0;
    uint8_t SlewRate = 0;
    uint8_t SlewRate2 = 0;
    int16_t Slot = 0;
    int16_t ChannelMask = 0;
    int16_t ModeSetting = 0;
    int16_t AlarmOutputs = 0;
    int32_t OutputValue = 0;
    int32_t OutputValue2 = 0;
    std::array<uint8_t, 4> OutputRanges{};
    std::array<uint8_t, 4> OutputSlewRates{};
    int16_t AlarmMode = 0;      // 0 Disable, 1 Momentary, 2 Latch
    float AlarmHighLimit = 0.0f;
    float AlarmLowLimit = 0.0f;
};

constexpr int kMaxModules = 256;
constexpr int kMapLineLength = 80;
// kParamBlockSize, kTextBufferLength, blankBuffer(), ComPort and SearchIdle: platform/shared_state.h.

// Found modules and the module list.
extern std::array<ModuleRecord, kMaxModules> FoundModules;
extern int16_t ModuleCount;
extern int16_t SelectedModule;
extern int16_t SelectedListItem;            // row index of the clicked list item
extern std::array<QString, kMaxModules> MapLines;
extern std::array<int16_t, 2501> PVKSlotFlags;

// Settings.
extern int16_t BaudMask;
extern std::array<int16_t, 11> BaudSelected; // index 0 = 921600 down to 10 = 1200
extern int16_t SearchChecksum;
extern int16_t TimeoutMs;

// Search and controller state.
extern int16_t ControllerMode;
extern int16_t ControllerLinkUp;            // -1 while the Telnet link is up
extern QString ControllerIP;
extern int32_t LinkIdleSeconds;

// The selected module as the panels see it.
extern QString AddressHex;
extern QString ModelName;

// Tables.
extern std::array<int32_t, 16> BaudRates;
extern std::array<QString, 16> BaudCodeTexts;
extern int16_t CurrentBaudCode;
extern std::array<QString, 201> TypeCodeTexts;
extern std::array<QString, 16> SlewRateVoltTexts;
extern std::array<QString, 16> SlewRateCurrentTexts;
extern std::array<QString, 4> DataFormatTexts;
extern int16_t DICount;
extern int16_t DOCount;
extern int16_t AICount;

// Configuration read back by ReadModuleConfig.
extern uint8_t ConfigTypeCode;
extern uint8_t ConfigBaudCode;
extern uint8_t ConfigFormat;

// Module-API parameter blocks and texts.
extern std::array<int16_t, kParamBlockSize> WordParams;
extern std::array<int32_t, kParamBlockSize> DwordParams;
extern std::array<float, kParamBlockSize> FloatParams;
extern std::array<int16_t, kParamBlockSize> SearchWordParams;
extern std::array<float, kParamBlockSize> SearchFloatParams;
extern QByteArray SendText;                 // 80 characters
extern QByteArray ReceiveText;              // 80 characters

// Buffers of the VELK service routines (80 blanks before each exchange).
extern QByteArray CommandText;
extern QByteArray ReplyText;

extern uint16_t FirmwareNumber;
extern int16_t DIReverseFlag;
extern int16_t WarnAnswer;

// Puts every shared value back to its program-start state.
void resetGlobals();

