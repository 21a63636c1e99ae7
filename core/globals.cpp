/*
 * Holds the storage of the values declared in core/globals.h, each starting at zero, empty or, for
 * the four text buffers, blankBuffer(). resetGlobals() writes the same start values back, and it
 * also resets ComPort and SearchIdle from platform/shared_state.h and the reverse table of
 * core/di_reverse_table.h.
 */
#include "core/globals.h"
#include "core/di_reverse_table.h"

std::array<ModuleRecord, kMaxModules> FoundModules;
int16_t ModuleCount = 0;
int16_t SelectedModule = 0;
int16_t SelectedListItem = 0;
std::array<QString, kMaxModules> MapLines;
std::array<int16_t, 2501> PVKSlotFlags{};

int16_t BaudMask = 0;
std::array<int16_t, 11> BaudSelected{};
int16_t SearchChecksum = 0;
int16_t TimeoutMs = 0;

int16_t ControllerMode = 0;
int16_t ControllerLinkUp = 0;
QString ControllerIP;
int32_t LinkIdleSeconds = 0;

QString AddressHex;
QString ModelName;

std::array<int32_t, 16> BaudRates{};
std::array<QString, 16> BaudCodeTexts;
int16_t CurrentBaudCode = 0;
std::array<QString, 201> TypeCodeTexts;
std::array<QString, 16> SlewRateVoltTexts;
std::array<QString, 16> SlewRateCurrentTexts;
std::array<QString, 4> DataFormatTexts;
int16_t DICount = 0;
int16_t DOCount = 0;
int16_t AICount = 0;

uint8_t ConfigTypeCode = 0;
uint8_t ConfigBaudCode = 0;
uint8_t ConfigFormat = 0;

std::array<int16_t, kParamBlockSize> WordParams{};
std::array<int32_t, kParamBlockSize> DwordParams{};
std::array<float, kParamBlockSize> FloatParams{};
std::array<int16_t, kParamBlockSize> SearchWordParams{};
std::array<float, kParamBlockSize> SearchFloatParams{};
QByteArray SendText = blankBuffer();
QByteArray ReceiveText = blankBuffer();
QByteArray CommandText = blankBuffer();
QByteArray ReplyText = blankBuffer();

uint16_t FirmwareNumber = 0;
int16_t DIReverseFlag = 0;
int16_t WarnAnswer = 0;

void resetGlobals()
{
    // Default-built records give every field its in-class start value, so the whole table is
    // emptied, not only the entries below ModuleCount.
    FoundModules.fill(ModuleRecord{});
    ModuleCount = 0;
    SelectedModule = 0;
    SelectedListItem = 0;
    MapLines.fill(QString());
    PVKSlotFlags.fill(0);
    ComPort = 0;
    BaudMask = 0;
    BaudSelected.fill(0);
    SearchChecksum = 0;
    TimeoutMs = 0;
    ControllerMode = 0;
    ControllerLinkUp = 0;
    ControllerIP.clear();
    LinkIdleSeconds = 0;
    // SearchIdle is the only value reset to 1 rather than to zero or empty.
    SearchIdle = 1;
    AddressHex.clear();
    ModelName.clear();
    BaudRates.fill(0);
    BaudCodeTexts.fill(QString());
    CurrentBaudCode = 0;
    TypeCodeTexts.fill(QString());
    SlewRateVoltTexts.fill(QString());
    SlewRateCurrentTexts.fill(QString());
    DataFormatTexts.fill(QString());
    DICount = DOCount = AICount = 0;
    ConfigTypeCode = ConfigBaudCode = ConfigFormat = 0;
    WordParams.fill(0);
    DwordParams.fill(0);
    FloatParams.fill(0.0f);
    SearchWordParams.fill(0);
    SearchFloatParams.fill(0.0f);
    // The buffers get blankBuffer() again rather than an empty array, so after a reset they have
    // the same blank length as at program start.
    SendText = blankBuffer();
    ReceiveText = blankBuffer();
    CommandText = blankBuffer();
    ReplyText = blankBuffer();
    FirmwareNumber = 0;
    DIReverseFlag = 0;
    // ClearDIReverseFlags resets the table of core/di_reverse_table.h in the same pass as
    // DIReverseFlag.
    ClearDIReverseFlags();
    WarnAnswer = 0;
}
