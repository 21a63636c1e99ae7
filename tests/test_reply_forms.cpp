// Every VELK reply that a routine parses has a form: its lead character, its length (or count of
// values) and its characters. A reply that does not fit is garbled and reads as no answer: the
// routine gives the result it gives for a refused or unreadable reply and leaves its outputs as
// they were. One table runs each parsing routine of the module-API library, the counter library,
// the services, the description readers and the panels' own exchanges against a scripted module
// answering its healthy reply (which must be read), then that reply cut short, lengthened by 200
// characters, holding a control character before its terminator, and with a character outside
// its form. Where a routine does not read what follows its characters, other characters may
// follow up to a bound (the longest answer of the command's family and 8 more): the reply at its
// bound is read as the healthy one, one character more is garbled, and so is a byte with its high
// bit set after the read characters. A second table holds the
// replies that routines must read as their modules send them, with their outputs.
#include "core/ai_settings.h"
#include "core/analog_input_services.h"
#include "core/analog_output_services.h"
#include "core/config_services.h"
#include "core/counter_services.h"
#include "core/digital_services.h"
#include "core/globals.h"
#include "core/identification.h"
#include "core/module_api_call.h"
#include "panels/install.h"
#include "panels/kit/panel_support.h"
#include "platform/pord.h"
#include "platform/riz00.h"
#include "platform/riz00_analog.h"
#include "platform/riz00_commands.h"
#include "platform/riz00_digital.h"
#include "platform/riz00_mapping.h"
#include "platform/riz00_slot.h"
#include "platform/vennor.h"
#include "search/describe_velk.h"
#include "sim/sim_units.h"
#include "support/describe_fixture.h"
#include "support/fakes.h"
#include "support/panel_harness.h"
#include "support/scripted_line.h"

#include <QStringList>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>

namespace {

constexpr int16_t kPort = 5;
constexpr int16_t kTimeout = 200;
const QString kAddress = QStringLiteral("01");

// What one run of a routine gave: its result and its outputs written as text.
struct Outcome {
    int16_t result = 0;
    QString outputs;
};

// A sentinel every output starts from: a routine that writes on a garbled reply changes it.
constexpr int kSentinel = 77;

QString join(std::initializer_list<double> values)
{
    QStringList parts;
    for (double v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

WordBlock wordBlock(int moduleId)
{
    WordBlock b{};
    b.fill(kSentinel);
    b[0] = kPort;
    b[1] = 1;
    b[2] = static_cast<int16_t>(moduleId);
    b[3] = 0;
    b[4] = kTimeout;
    b[5] = 0;
    b[6] = 1;
    return b;
}

DwordBlock dwordBlock(int moduleId, int slot = 0)
{
    DwordBlock b{};
    b.fill(kSentinel);
    b[0] = kPort;
    b[1] = 1;
    b[2] = moduleId;
    b[3] = 0;
    b[4] = kTimeout;
    b[5] = 0;
    b[6] = 1;
    b[7] = slot;
    return b;
}

FloatBlock floatBlock()
{
    FloatBlock f{};
    f.fill(static_cast<float>(kSentinel));
    return f;
}

template <typename Block>
QString elements(const Block &b, std::initializer_list<int> indexes)
{
    QStringList parts;
    for (int i : indexes)
        parts << QString::number(b[static_cast<size_t>(i)]);
    return parts.join(QLatin1Char(','));
}

QString floats(const FloatBlock &f, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QString::number(static_cast<double>(f[static_cast<size_t>(i)]));
    return parts.join(QLatin1Char(','));
}

// A module-API operation on a word block: the block elements and FloatParams it reads back.
Outcome wordOperation(WordOperation op, int moduleId, std::initializer_list<int> elementsRead, int floatsRead,
                      int channel = 0, int element7 = kSentinel)
{
    WordBlock b = wordBlock(moduleId);
    b[5] = static_cast<int16_t>(channel);
    b[7] = static_cast<int16_t>(element7);
    b[8] = 0;   // no channel switching: the reading comes with one command
    FloatBlock f = floatBlock();
    QByteArray s = blankBuffer();
    QByteArray r = blankBuffer();
    const int16_t result = op(b, f, s, r);
    if (elementsRead.size() == 0 && floatsRead == 0)
        return {result, {}};
    return {result, elements(b, elementsRead) + QLatin1Char('/') + floats(f, floatsRead)};
}

Outcome dwordOperation(DwordOperation op, int moduleId, std::initializer_list<int> elementsRead, int floatsRead,
                       int slot = 0, int element8 = kSentinel)
{
    DwordBlock b = dwordBlock(moduleId, slot);
    b[8] = element8;
    FloatBlock f = floatBlock();
    QByteArray s = blankBuffer();
    QByteArray r = blankBuffer();
    const int16_t result = op(b, f, s, r);
    return {result, elements(b, elementsRead) + QLatin1Char('/') + floats(f, floatsRead)};
}

// The counter library's lead arguments for a 2-counter module (or a slot counter module).
#define COUNTER_ARGS(model, slot) kPort, 0, QStringLiteral(model), 1, slot, 0, kTimeout, 2

// A panel's own exchange checked against its reply form: the answer it reads (empty when
// garbled) and whether it counts.
Outcome panelExchange(const QByteArray &command, std::string_view form)
{
    PanelExchange ex;
    ex.send(command, kTimeout, 0, form);
    const VelkReplyForm *reply = FindVelkReplyForm(form);
    const bool ok = reply != nullptr && ex.okInForm();
    return {static_cast<int16_t>(ok ? 0 : (ex.result() != 0 ? ex.result() : -1)),
            ok ? QString::fromLatin1(ex.answer()) : QString::number(kSentinel)};
}

struct Case {
    const char *name;
    QByteArray healthy;            // the module's answer without CR
    int16_t garbledResult;         // the result for an unreadable reply
    std::function<Outcome()> run;
    int badCharAt = -1;            // a data character replaced by one outside the form (-1: none)
    // The short reply (default: the healthy one less its last character). Decimal readings vary in
    // width, so theirs stops before the digits.
    QByteArray shortReply = {};
    bool hasShort = true;          // false where a shorter reply is still a reply of the form
    int bound = 0;                 // the longest reply that may carry unread characters (0: none)
};

// The healthy reply followed by printable characters up to `past` characters past its bound.
QByteArray pastBound(const Case &c, int past)
{
    return c.healthy + QByteArray(c.bound + past - c.healthy.size(), 'Z');
}

std::vector<Case> cases()
{
    const QByteArray eight = QByteArray("+04.000").repeated(8);
    const QByteArray hex8 = QByteArray("1A2B").repeated(8);
    std::vector<Case> t;
    // ---- Module-API library ---------------------------------------------------------------
    t.push_back({"AnalogIn", ">+04.000", kLibraryReplyRefused,
                 [] { return wordOperation(AnalogIn, 0x73, {7}, 1); }, 2, ">+"});
    t.push_back({"AnalogInHex", ">1A2B", kLibraryReplyRefused,
                 [] { return wordOperation(AnalogInHex, 0x73, {7}, 1); }, 2});
    // An 8-channel model answering three readings is garbled, not five channels of 0.
    t.push_back({"AnalogInAll readings", ">" + eight, kLibraryReplyRefused,
                 [] { return wordOperation(AnalogInAll, 0x73, {8, 9, 10}, 8); }, 9,
                 ">+04.000+04.000+04.000"});
    t.push_back({"AnalogInAll hex", ">" + hex8, kLibraryReplyRefused,
                 [] { return wordOperation(AnalogInAll, 0x73, {8, 9, 15}, 8, 0, 2); }, 3});
    t.push_back({"AnalogInAll_PK", ">" + eight, kLibraryReplyRefused,
                 [] { return dwordOperation(AnalogInAll_PK, 0x73, {8}, 8, 1); }, 9,
                 ">+04.000+04.000+04.000"});
    t.push_back({"AnalogIn_PVK", ">+04.000", kLibraryReplyRefused,
                 [] { return dwordOperation(AnalogIn_PVK, 0x73, {7}, 1); }, 3, ">+"});
    t.push_back({"ReadOutputAlarmState", "!0110304", kLibraryReplyRefused,
                 [] { return wordOperation(ReadOutputAlarmState, 0x73, {7, 8}, 0); }, 5});
    t.push_back({"ReadAlarmLimitValue", "!01+010.000", kLibraryReplyRefused,
                 [] { return wordOperation(ReadAlarmLimitValue, 0x73, {}, 1, 1); }, 5, "!01+"});
    t.push_back({"ReadEventCounter", "!0100042", kLibraryReplyRefused,
                 [] { return wordOperation(ReadEventCounter, 0x73, {7}, 0); }, 5, "!01"});
    t.push_back({"ReadSourceValueOfLM", "!01+000.000+010.000", kLibraryReplyRefused,
                 [] { return wordOperation(ReadSourceValueOfLM, 0x73, {}, 2); }, 6, "!01+000.000"});
    t.push_back({"ReadLinearMappingStatus", "!0101", kLibraryReplyRefused,
                 [] { return wordOperation(ReadLinearMappingStatus, 0x73, {5}, 0); }, 4, "!01"});
    t.push_back({"AnalogOutReadBack", "!01+05.000", kLibraryReplyRefused,
                 [] { return wordOperation(AnalogOutReadBack, 0x23, {}, 1); }, 5, "!01+"});
    t.push_back({"DigitalIn", "!010000000F000000A5", kLibraryReplyRefused,
                 [] { return wordOperation(DigitalIn, 0x59, {5}, 0); }, 14});
    t.push_back({"DigitalOutReadBack_PK", "!010000000F000000A5", kLibraryReplyRefused,
                 [] { return dwordOperation(DigitalOutReadBack_PK, 0x59, {5}, 0, 1); }, 6});
    t.push_back({"DigitalInCounterRead", "!010000002A", kLibraryReplyRefused,
                 [] { return wordOperation(DigitalInCounterRead, 0x59, {7}, 0); }, 9});
    t.push_back({"DigitalInLatch", "!010000002A", kLibraryReplyRefused,
                 [] { return wordOperation(DigitalInLatch, 0x59, {7}, 0); }, 9});
    t.push_back({"ReadCounter", "!010000002A00", kLibraryReplyRefused,
                 [] { return dwordOperation(ReadCounter, 0x96, {9, 10}, 0, 1, 0); }, 9});
    t.push_back({"AnalogOutReadBack_PK", "!01+05.0000", kLibraryReplyRefused,
                 [] { return dwordOperation(AnalogOutReadBack_PK, 0x02, {}, 1, 1); }, 5, "!01+"});
    t.push_back({"ReadAlarmMode_PK", "!011", kLibraryReplyRefused,
                 [] { return dwordOperation(ReadAlarmMode_PK, 0x73, {9}, 0, 1, 1); }, 3});
    t.push_back({"ReadAlarmStatus_PK", "!0110", kLibraryReplyRefused,
                 [] { return dwordOperation(ReadAlarmStatus_PK, 0x73, {8, 9}, 0, 1); }, 4});
    t.push_back({"GetChCount_KL", "!0108080404", kLibraryReplyRefused, [] {
                     std::array<int16_t, 4> c{kSentinel, kSentinel, kSentinel, kSentinel};
                     const int16_t r = GetChCount_KL(kPort, 1, 0, kTimeout, c[0], c[1], c[2], c[3]);
                     return Outcome{r, join({double(c[0]), double(c[1]), double(c[2]), double(c[3])})};
                 }, 6});
    t.push_back({"DigitalIOReadBackAll_KL", "!01" + QByteArray("00FF").repeated(16), kLibraryReplyRefused, [] {
                     std::array<int32_t, 8> d{};
                     std::array<int32_t, 8> i{};
                     d.fill(kSentinel);
                     i.fill(kSentinel);
                     const int16_t r = DigitalIOReadBackAll_KL(kPort, 1, 0, kTimeout, d, i);
                     return Outcome{r, join({double(d[0]), double(d[7]), double(i[0]), double(i[7])})};
                 }, 40});
    t.push_back({"DigitalOnLineStatus_KL", "!0103", kLibraryReplyRefused, [] {
                     std::array<int16_t, 8> online{};
                     online.fill(kSentinel);
                     const int16_t r = DigitalOnLineStatus_KL(kPort, 1, 0, kTimeout, 0, online);
                     return Outcome{r, join({double(online[0]), double(online[1])})};
                 }, 4});
    // Writes: "!" and the address, or ">", and nothing more.
    t.push_back({"ClearDigitalInCounter", "!01", kLibraryReplyRefused,
                 [] { return wordOperation(ClearDigitalInCounter, 0x59, {}, 0); }, -1, {}, false});
    t.push_back({"DigitalOut", ">", kLibraryReplyRefused,
                 [] { return wordOperation(DigitalOut, 0x59, {}, 0); }, -1, {}, false});

    // ---- Counter library -------------------------------------------------------------------
    t.push_back({"GetCounter_Freq_CF", ">0000002A00", kVennorReplyRefused, [] {
                     int32_t v = kSentinel;
                     const int16_t r = GetCounter_Freq_CF(COUNTER_ARGS("QL96", 0), 0, 0, v);
                     return Outcome{r, QString::number(v)};
                 }, 3});
    t.push_back({"GetOutputAlarmState_CF", "!01103", kVennorReplyRefused, [] {
                     int16_t state = kSentinel;
                     std::array<uint8_t, 2> outputs{kSentinel, kSentinel};
                     const int16_t r = GetOutputAlarmState_CF(COUNTER_ARGS("QL96", 0), 0, 0, 0, state, outputs);
                     return Outcome{r, join({double(state), double(outputs[0]), double(outputs[1])})};
                 }, 4});
    t.push_back({"GetMaxCounter_CF", "!010000FFFF", kVennorReplyRefused, [] {
                     int32_t v = kSentinel;
                     const int16_t r = GetMaxCounter_CF(COUNTER_ARGS("QL96", 0), 0, v);
                     return Outcome{r, QString::number(v)};
                 }, 5});
    t.push_back({"GetGateMode_CF", "!012", kVennorReplyRefused, [] {
                     uint8_t v = kSentinel;
                     const int16_t r = GetGateMode_CF(COUNTER_ARGS("QL96", 0), 0, v);
                     return Outcome{r, QString::number(v)};
                 }, 3});
    t.push_back({"GetMinSignalWidth_CF", "!0100100", kVennorReplyRefused, [] {
                     int32_t v = kSentinel;
                     const int16_t r = GetMinSignalWidth_CF(COUNTER_ARGS("QL96", 0), 0, 0, v);
                     return Outcome{r, QString::number(v)};
                 }, 5});
    t.push_back({"GetTriggerLevelVolt_CF", "!0125", kVennorReplyRefused, [] {
                     float v = kSentinel;
                     const int16_t r = GetTriggerLevelVolt_CF(COUNTER_ARGS("QL96", 0), 0, 0, v);
                     return Outcome{r, QString::number(static_cast<double>(v))};
                 }, 3});
    t.push_back({"SetGateMode_CF", "!01", kVennorReplyRefused,
                 [] { return Outcome{SetGateMode_CF(COUNTER_ARGS("QL96", 0), 0, 1), {}}; }, -1, {}, false});

    // ---- Services --------------------------------------------------------------------------
    t.push_back({"ReadModuleName", "!01QL17", -1, [] {
                     QString name = QStringLiteral("before");
                     int16_t r = 0;
                     ReadModuleName(0, name, 0, kAddress, r);
                     return Outcome{r, name.left(7)};
                 }, -1, {}, false});
    // Characters 4 and 5 are read as numbers, a non-digit (or none at 5) as 0: the short reply and
    // any printable character there are legal replies (legalReplyIsRead).
    t.push_back({"GetModuleProtocol", "!0111", -1, [] {
                     int16_t ascii = kSentinel;
                     uint8_t code = kSentinel;
                     uint8_t baud = kSentinel;
                     int16_t r = 0;
                     GetModuleProtocol(0, QStringLiteral("QL73"), 0, kAddress, ascii, code, baud, r);
                     return Outcome{r, join({double(ascii), double(code), double(baud)})};
                 }, -1, {}, false, 13});
    t.push_back({"ReadFirmwareVersion", "!01A3.05", -1, [] {
                     QString version = QStringLiteral("before");
                     FirmwareNumber = kSentinel;
                     const int16_t r = ReadFirmwareVersion(0, QStringLiteral("QL73"), kAddress, 0, version);
                     return Outcome{r, version + QLatin1Char(' ') + QString::number(FirmwareNumber, 16)};
                 }, -1, {}, false, 16});
    t.push_back({"ReadModuleConfig", "!01400600", -1, [] {
                     uint8_t a = kSentinel, type = kSentinel, baud = kSentinel, config = kSentinel, unused = 0;
                     int16_t r = 0;
                     ReadModuleConfig(0, QString(), QStringLiteral("QL73"), 0, kAddress, 0, a, type, baud, config,
                                      unused, r);
                     return Outcome{r, join({double(a), double(type), double(baud), double(config)})};
                 }, 7});
    t.push_back({"GetChannelInputRanges", "!01C0R08", -1, [] {
                     std::array<uint8_t, 1> codes{kSentinel};
                     const int16_t r = GetChannelInputRanges(0, QStringLiteral("QL73"), kAddress, 0, 0, 1, codes);
                     return Outcome{r, QString::number(codes[0])};
                 }, 7});
    t.push_back({"GetPowerOnSafeValue", "!010F00", -1, [] {
                     uint8_t p = kSentinel, s = kSentinel;
                     const int16_t r = GetPowerOnSafeValue(QStringLiteral("QL73"), kAddress, 0, p, s);
                     return Outcome{r, join({double(p), double(s)})};
                 }, 4});
    t.push_back({"GetTemperatureDisplay", "!011", -1, [] {
                     uint8_t v = kSentinel;
                     const int16_t r = GetTemperatureDisplay(QStringLiteral("QL79"), kAddress, 0, v);
                     return Outcome{r, QString::number(v)};
                 }, 3});
    t.push_back({"ReadAlarmOutputMap", "!010102", -1, [] {
                     OutputMaskList a{};
                     OutputMaskList b{};
                     a.fill(kSentinel);
                     b.fill(kSentinel);
                     const int16_t r = ReadAlarmOutputMap(QStringLiteral("QL79"), kAddress, 0, a, b);
                     return Outcome{r, join({double(a[0]), double(b[0])})};
                 }, 4});
    t.push_back({"ReadChannelAlarmSettings", "!01+100.0,1,2", -1, [] {
                     ChannelByteList ht{}, lt{}, ho{}, lo{};
                     ChannelLimitList hl{}, ll{};
                     ht.fill(kSentinel);
                     hl.fill(kSentinel);
                     const int16_t r = ReadChannelAlarmSettings(QStringLiteral("QL79"), kAddress, 0, ht, lt, ho, lo,
                                                                hl, ll);
                     return Outcome{r, join({double(ht[0]), double(hl[0])})};
                 }, 10});
    t.push_back({"GetCJCOffset", "!01+0100", -1, [] {
                     float v = kSentinel;
                     const int16_t r = GetCJCOffset(0, QStringLiteral("QL79"), kAddress, 0, v);
                     return Outcome{r, QString::number(static_cast<double>(v))};
                 }, 5});
    t.push_back({"ReadCJCTemperature", ">+025.00", -1, [] {
                     float v = kSentinel;
                     const int16_t r = ReadCJCTemperature(0, QStringLiteral("QL79"), kAddress, 0, v);
                     return Outcome{r, QString::number(static_cast<double>(v))};
                 }, 3, ">+", true, 16});
    t.push_back({"GetCJCStatus", "!011", -1, [] {
                     uint8_t v = kSentinel;
                     const int16_t r = GetCJCStatus(0, QStringLiteral("QL79"), kAddress, 0, v);
                     return Outcome{r, QString::number(v)};
                 }, 3});
    t.push_back({"GetDIReverseFlag", "!0101", -1, [] {
                     DIReverseFlag = kSentinel;
                     const int16_t r = GetDIReverseFlag(QStringLiteral("PY20"), kAddress, 0);
                     return Outcome{r, QString::number(DIReverseFlag)};
                 }, 4});
    t.push_back({"GetCounterFreqMode", "!010102", -1, [] {
                     int16_t mode = kSentinel, format = kSentinel, r = 0;
                     GetCounterFreqMode(0, QStringLiteral("PW96"), kAddress, 0, 0, 1, mode, format, r);
                     return Outcome{r, join({double(mode), double(format)})};
                 }, 4, {}, true, 15});
    t.push_back({"GetSlotCounterStatus", "!011", -1, [] {
                     int16_t state = kSentinel, r = 0;
                     GetSlotCounterStatus(0, QStringLiteral("PW96"), kAddress, 0, 0, 1, state, r);
                     return Outcome{r, QString::number(state)};
                 }, 3});
    t.push_back({"GetDOPowerOnValue", "!010F", -1, [] {
                     int64_t value = kSentinel;
                     int16_t r = 0;
                     GetDOPowerOnValue(0, QStringLiteral("QL60"), kAddress, 0, 8, 0, value, r);
                     return Outcome{r, QString::number(value)};
                 }, 3});
    t.push_back({"GetDOPowerOnStatus", "!011", -1, [] {
                     int16_t status = kSentinel, r = 0;
                     GetDOPowerOnStatus(0, QStringLiteral("PW60"), kAddress, 0, 1, status, r);
                     return Outcome{r, QString::number(status)};
                 }, 3});
    t.push_back({"GetUniversalDIOConfig", "!01FF00", -1, [] {
                     int32_t direction = kSentinel;
                     int16_t r = 0;
                     GetUniversalDIOConfig(0, QStringLiteral("PW01"), kAddress, 0, 1, direction, r);
                     return Outcome{r, QString::number(direction)};
                 }, 4});
    t.push_back({"GetAOChannelRanges", "!0132", -1, [] {
                     std::array<uint8_t, 1> ranges{kSentinel};
                     std::array<uint8_t, 1> slews{kSentinel};
                     const int16_t r = GetAOChannelRanges(0, QStringLiteral("QL25"), kAddress, 0, 0, 1, ranges, slews);
                     return Outcome{r, join({double(ranges[0]), double(slews[0])})};
                 }, 4});
    // A slot module's channel "$AASiCjB": the analog-input module's type code, the output
    // module's range and slew byte.
    t.push_back({"GetChannelInputRanges PW", "!0108", -1, [] {
                     std::array<uint8_t, 1> codes{kSentinel};
                     const int16_t r = GetChannelInputRanges(0, QStringLiteral("PW73H"), kAddress, 0, 1, 1, codes);
                     return Outcome{r, QString::number(codes[0])};
                 }, 4, "!010", true, 15});
    t.push_back({"GetAOChannelRanges PW", "!013208", -1, [] {
                     std::array<uint8_t, 1> ranges{kSentinel};
                     std::array<uint8_t, 1> slews{kSentinel};
                     const int16_t r = GetAOChannelRanges(0, QStringLiteral("PW02"), kAddress, 0, 1, 1, ranges, slews);
                     return Outcome{r, join({double(ranges[0]), double(slews[0])})};
                 }, 5, {}, true, 15});
    // "$AA6" and "$AA3" of the modules that answer them with their address.
    t.push_back({"GetModuleStatus", "!01A5", -1, [] {
                     uint8_t status = kSentinel;
                     const int16_t r = GetModuleStatus(0, QStringLiteral("QL73"), kAddress, 0, 0, status);
                     return Outcome{r, QString::number(status)};
                 }, 4});
    t.push_back({"GetSelectedChannel", "!011", -1, [] {
                     uint8_t channel = kSentinel;
                     const int16_t r = GetSelectedChannel(QStringLiteral("QL23"), kAddress, 0, channel);
                     return Outcome{r, QString::number(channel)};
                 }, 3});

    // ---- The panels' own exchanges ----------------------------------------------------------
    t.push_back({"slot type code and configuration", "!011A80", -1,
                 [] { return panelExchange("$01S1B", "HexWord"); }, 4});
    t.push_back({"slot channel mask", "!01FF", -1, [] { return panelExchange("$01S16", "HexByte"); }, 4});
    t.push_back({"slot cold-junction temperature", ">+0025.0", -1,
                 [] { return panelExchange("$01S13", "CjcTemperature"); }, 3, ">+", true, 16});
    t.push_back({"slot counter filter width", "!0100100", -1,
                 [] { return panelExchange("$01S1C00", "FilterWidth"); }, 5});
    t.push_back({"board byte", "!3C", -1, [] { return panelExchange("~017B", "BoardByte"); }, 2});
    t.push_back({"board outputs and inputs", "!0305", -1, [] { return panelExchange("$016", "BoardStatus"); }, 2});
    t.push_back({"board watchdog", "!01100FA", -1, [] { return panelExchange("~012", "BoardWatchdog"); }, 5, {},
                 true, 16});
    t.push_back({"board sensors", "!01" + QByteArray("3C,").repeated(10) + "3C", -1,
                 [] { return panelExchange("~018", "BoardSensors"); }, 4});
    t.push_back({"slot channel range", "!0108", -1, [] { return panelExchange("$01S1C0B", "SlotChannelRange"); },
                 4, "!010", true, 15});
    // A slot module's type code and configuration byte as the slot panels read it: an empty
    // slot answers "!AA" alone, so a shorter reply is still one of the form.
    t.push_back({"slot configuration", "!011A80", -1, [] { return panelExchange("$01S1B", "SlotConfig"); }, 4, {},
                 false, 15});
    // The alarm state the description reader asks for: the mode digit, then whatever the model adds.
    t.push_back({"alarm state", "!011", -1, [] { return panelExchange("@01DI", "AlarmState"); }, -1, {}, true, 16});
    return t;
}

} // namespace

class TestReplyForms : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        ComPort = kPort;
        TimeoutMs = kTimeout;
    }

    void garbledReplyIsNoAnswer_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("reply");
        const std::vector<Case> table = cases();
        for (size_t i = 0; i < table.size(); ++i) {
            const Case &c = table[i];
            const int row = static_cast<int>(i);
            const QByteArray healthy = c.healthy;
            if (c.hasShort) {
                const QByteArray cut = c.shortReply.isEmpty() ? healthy.left(healthy.size() - 1) : c.shortReply;
                QTest::addRow("%s short", c.name) << row << cut;
            }
            QByteArray padding;
            for (int k = 0; k < 200; ++k)
                padding += static_cast<char>('0' + k % 10);
            QTest::addRow("%s long", c.name) << row << healthy + padding;
            QTest::addRow("%s LF", c.name) << row << healthy + '\n';
            QTest::addRow("%s NUL", c.name) << row << healthy + '\0';
            QTest::addRow("%s ESC", c.name) << row << healthy + '\x1B';
            if (c.badCharAt >= 0) {
                QByteArray bad = healthy;
                bad[c.badCharAt] = 'G';
                QTest::addRow("%s outside its characters", c.name) << row << bad;
            }
            if (c.bound > 0) {
                QTest::addRow("%s past its bound", c.name) << row << pastBound(c, 1);
                // Within the bound, only printable characters may follow the read ones.
                QTest::addRow("%s then 0x80", c.name) << row << healthy + '\x80';
                QTest::addRow("%s then 0xFF", c.name) << row << healthy + '\xFF';
            }
        }
    }

    void garbledReplyIsNoAnswer()
    {
        QFETCH(int, row);
        QFETCH(QByteArray, reply);
        const Case c = cases()[static_cast<size_t>(row)];

        TestEnvironment env;
        ScriptedPort port(kPort);
        QByteArray answer = c.healthy;
        port.device->answer = [&](const QByteArray &) { return answer + '\r'; };
        QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
        ComPort = kPort;
        TimeoutMs = kTimeout;

        // The healthy reply is read: the table's forms take what modules send.
        const Outcome good = c.run();
        QCOMPARE(good.result, int16_t(0));

        // A refusal shows what an unreadable reply leaves in the outputs.
        answer = "?01";
        const Outcome refused = c.run();
        QCOMPARE(refused.result, c.garbledResult);
        if (!good.outputs.isEmpty())
            QVERIFY2(good.outputs != refused.outputs, qPrintable(good.outputs));

        answer = reply;
        const Outcome garbled = c.run();
        // An answer of 255 characters or more without its CR is no answer at all (15). A shorter
        // one that an 80-character reply buffer cannot hold with its NUL never reaches the
        // routine: the reply-check failure (12), as the libraries give for an answer they read
        // whole into their own buffer and find garbled.
        const int16_t expected = reply.size() >= 255                  ? ResultCode::TimeOut
                                 : reply.size() >= kTextBufferLength ? ResultCode::ReplyCheckError
                                                                     : c.garbledResult;
        QCOMPARE(garbled.result, expected);
        QCOMPARE(garbled.outputs, refused.outputs);
    }

    // Replies the modules may send, read by the routine of the table above: the result and the
    // outputs they give. Outputs left empty are those of the healthy reply.
    void legalReplyIsRead_data()
    {
        QTest::addColumn<QByteArray>("routine");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("outputs");
        for (const Case &c : cases()) {
            if (c.bound > 0)
                QTest::addRow("%s at its bound", c.name) << QByteArray(c.name) << pastBound(c, 0) << 0 << QString();
        }
        struct Row {
            const char *name;
            const char *routine;
            const char *reply;
            int result;
            const char *outputs;
        };
        const Row rows[] = {
            // Ascii-only flag, protocol code and baud code (untouched).
            {"protocol 1 0", "GetModuleProtocol", "!0110", 0, "0,0,77"},
            {"protocol 0 1", "GetModuleProtocol", "!0101", 0, "-1,1,77"},
            {"protocol without its code", "GetModuleProtocol", "!011", 0, "0,0,77"},
            {"protocol code not a digit", "GetModuleProtocol", "!011X", 0, "0,0,77"},
            {"protocol choice not a digit", "GetModuleProtocol", "!01G1", 0, "-1,1,77"},
            // Version text and FirmwareNumber.
            {"firmware longer than read", "ReadFirmwareVersion", "!01A3.05-B123", 0, "A3.05 a305"},
            {"firmware after >", "ReadFirmwareVersion", ">01A3.05", 0, "A3.05 a305"},
            // The cold-junction temperature, characters 2 to 8 after either lead, no address.
            {"temperature after !", "ReadCJCTemperature", "!+25.300", 0, "25.3"},
            {"temperature, longest", "ReadCJCTemperature", ">-9999.9", 0, "-9999.9"},
            {"temperature, shortest", "ReadCJCTemperature", ">+0", 0, "0"},
            {"temperature with more after it", "ReadCJCTemperature", "!+25.300 C", 0, "25.3"},
            {"slot temperature after !", "slot cold-junction temperature", "!+23.500", 0, "!+23.500"},
            // A slot channel's two bytes.
            {"input range and a second byte", "GetChannelInputRanges PW", "!010E00", 0, "14"},
            {"input range and 80", "GetChannelInputRanges PW", "!010880", 0, "8"},
            {"input range after >", "GetChannelInputRanges PW", ">0108", 0, "8"},
            {"input range FF", "GetChannelInputRanges PW", "!01FF", 0, "255"},
            {"input range 00", "GetChannelInputRanges PW", "!0100", 0, "0"},
            {"panel's input range and a second byte", "slot channel range", "!010880", 0, "!010880"},
            {"panel's input range after >", "slot channel range", ">0108", 0, ">0108"},
            {"output range after >", "GetAOChannelRanges PW", ">013208", 0, "50,2"},
            {"output slew 15", "GetAOChannelRanges PW", "!01323C", 0, "50,15"},
            {"counter mode and format", "GetCounterFreqMode", "!010A02", 0, "10,2"},
            // The board's watchdog state: character 4 is not read.
            {"watchdog state blank", "board watchdog", "!01 0123", 0, "!01 0123"},
            {"watchdog state letter", "board watchdog", "!01X0123", 0, "!01X0123"},
            // Another module's answer where the reply carries the address: no answer (15).
            {"status from another address", "GetModuleStatus", "!05A5", ResultCode::TimeOut, "77"},
            {"status refused by another address", "GetModuleStatus", "?05", ResultCode::TimeOut, "77"},
            {"status in lower-case digits", "GetModuleStatus", "!01a5", 0, "165"},
            {"channel from another address", "GetSelectedChannel", "!051", ResultCode::TimeOut, "77"},
            // The replies that carry no address stay unchecked.
            {"board outputs, no address", "board outputs and inputs", "!7F05", 0, "!7F05"},
            {"temperature, no address", "ReadCJCTemperature", "!-01.500", 0, "-1.5"},
        };
        for (const Row &r : rows)
            QTest::newRow(r.name) << QByteArray(r.routine) << QByteArray(r.reply) << r.result
                                  << QString::fromLatin1(r.outputs);
    }

    void legalReplyIsRead()
    {
        QFETCH(QByteArray, routine);
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(QString, outputs);
        const std::vector<Case> table = cases();
        const auto c = std::find_if(table.begin(), table.end(), [&](const Case &x) { return routine == x.name; });
        QVERIFY(c != table.end());

        TestEnvironment env;
        ScriptedPort port(kPort);
        QByteArray answer = c->healthy;
        port.device->answer = [&](const QByteArray &) { return answer + '\r'; };
        QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
        ComPort = kPort;
        TimeoutMs = kTimeout;
        const Outcome healthy = c->run();
        QCOMPARE(healthy.result, int16_t(0));

        answer = reply;
        const Outcome read = c->run();
        QCOMPARE(int(read.result), result);
        // A panel's exchange gives its answer as its outputs.
        const bool echoes = healthy.outputs == QString::fromLatin1(c->healthy);
        QCOMPARE(read.outputs, !outputs.isEmpty() ? outputs : echoes ? QString::fromLatin1(reply) : healthy.outputs);
    }

    // The description readers: one command of a description answered garbled gives the same
    // description, list row and record as that command refused.
    void describedAsRefused_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("mutation");
        struct Read {
            const char *model;
            const char *command;
            bool fixedForm;   // a reply of one length and hexadecimal characters (slot codes vary)
            const char *legal = "";   // mutations that leave a reply the reader reads (describedFromLegalReply)
        };
        const Read reads[] = {{"QL73", "$012", true},   {"QL59", "@01DI", true, "short outside"},
                              {"QL59", "$013", true},   {"QL23", "$016", true},
                              {"QL90", "$0190", true},  {"PY20", "$01T", false},
                              {"PY20", "$01T3", false}, {"PY20", "$01S0B", true, "short"}};
        for (const Read &read : reads) {
            for (const char *mutation : {"short", "long", "LF", "outside"}) {
                if (!read.fixedForm && (QByteArray(mutation) == "short" || QByteArray(mutation) == "outside"))
                    continue;
                if (QByteArray(read.legal).split(' ').contains(mutation))
                    continue;
                QTest::addRow("%s %s %s", read.model, read.command, mutation)
                    << QString::fromLatin1(read.model) << QByteArray(read.command) << QByteArray(mutation);
            }
        }
    }

    void describedAsRefused()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, mutation);
        struct Seen {
            QString description;
            QStringList columns;
            QString record;
        };
        // Describes the module with `command` answered by `reply` (the module's own answer when
        // empty).
        const auto describeWith = [&](const std::function<QByteArray(const QByteArray &)> &reply) {
            ModuleCount = 0;
            DescribeFixture f;
            sim::Module &m = f.add(model, 9600);
            if (model == QLatin1String("PY20"))
                sim::setUnitSlots(m, {"73", "FF", "02:0", "U48"});
            const QByteArray healthy = sim::answerVelk(m, command).value_or(QByteArray());
            velkOverrides()[command] = reply(healthy);
            const QString description = f.describe(m);
            const ModuleRecord &r = FoundModules[0];
            return Seen{description, f.columns(0),
                        QStringLiteral("%1 %2 %3 %4 %5").arg(r.TypeCode).arg(r.DataFormat).arg(r.ModeSetting)
                            .arg(r.ChannelMask).arg(ModuleCount)};
        };
        const Seen refused = describeWith([](const QByteArray &) { return QByteArray("?01"); });
        const Seen garbled = describeWith([&](const QByteArray &healthy) {
            if (mutation == "short")
                return healthy.left(healthy.size() - 1);
            if (mutation == "long")
                return healthy + QByteArray("0123456789").repeated(20);
            if (mutation == "LF")
                return healthy + '\n';
            QByteArray bad = healthy;
            bad[bad.size() - 1] = 'G';
            return bad;
        });
        QCOMPARE(garbled.description, refused.description);
        QCOMPARE(garbled.columns, refused.columns);
        QCOMPARE(garbled.record, refused.record);
    }

    // The description readers read what the modules send: the alarm step takes the mode digit
    // at character 4 whatever follows it; a slot's "$AASiB" with no type code is an empty slot's
    // answer (no box), its configuration byte read from the characters there are; a "$AA6" or
    // "$AA3" answer from another address is a failed exchange (the field goes to 0).
    void describedFromLegalReply_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("alarm");    // the Alarm column
        QTest::addColumn<QString>("record");   // the fields the command fills, or the slot entry's
        QTest::addColumn<int>("boxes");
        QTest::newRow("mode digit alone") << "QL59" << QByteArray("@01DI") << QByteArray("!011") << "Momentary"
                                          << "" << 0;
        QTest::newRow("mode digit and four more") << "QL59" << QByteArray("@01DI") << QByteArray("!0110000")
                                                  << "Momentary" << "" << 0;
        QTest::newRow("mode 0") << "QL59" << QByteArray("@01DI") << QByteArray("!010") << "Disable" << "" << 0;
        QTest::newRow("mode 2 and a letter") << "QL59" << QByteArray("@01DI") << QByteArray("!012X") << "Latch"
                                             << "" << 0;
        QTest::newRow("mode 3") << "QL59" << QByteArray("@01DI") << QByteArray("!013") << "" << "" << 0;
        QTest::newRow("empty slot") << "PY20" << QByteArray("$01S0B") << QByteArray("!01") << "" << "0 0 0" << 0;
        QTest::newRow("slot type and configuration")
            << "PY20" << QByteArray("$01S0B") << QByteArray("!011A83") << "" << "26 128 3" << 0;
        QTest::newRow("slot configuration cut") << "PY20" << QByteArray("$01S0B") << QByteArray("!011A8") << ""
                                                << "26 0 0" << 0;
        QTest::newRow("slot configuration and more")
            << "PY20" << QByteArray("$01S0B") << QByteArray("!011A83 12") << "" << "26 128 3" << 0;
        QTest::newRow("mask from another address") << "QL73" << QByteArray("$016") << QByteArray("!05FF") << ""
                                                   << "mask 0" << 0;
        QTest::newRow("mask") << "QL73" << QByteArray("$016") << QByteArray("!01FF") << "" << "mask 255" << 0;
        QTest::newRow("mode from another address") << "QL23" << QByteArray("$013") << QByteArray("!052") << ""
                                                   << "mode 0" << 0;
        QTest::newRow("mode") << "QL23" << QByteArray("$013") << QByteArray("!012") << "" << "mode 2" << 0;
    }

    void describedFromLegalReply()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        QFETCH(QString, alarm);
        QFETCH(QString, record);
        QFETCH(int, boxes);
        ModuleCount = 0;
        DescribeFixture f;
        sim::Module &m = f.add(model, 9600);
        if (model == QLatin1String("PY20"))
            sim::setUnitSlots(m, {"73", "FF", "02:0", "U48"});
        velkOverrides()[command] = reply;
        f.describe(m);
        QCOMPARE(f.boxes().size(), qsizetype(boxes));
        if (model == QLatin1String("PY20")) {
            // The slot entry follows the unit's own.
            const ModuleRecord &slot = FoundModules[1];
            QCOMPARE(slot.Model.trimmed(), QStringLiteral("PW73"));
            QCOMPARE(QStringLiteral("%1 %2 %3").arg(slot.TypeCode).arg(slot.Filter).arg(slot.DataFormat), record);
            return;
        }
        if (command == "@01DI")
            QCOMPARE(f.columns(0).at(3), alarm);
        if (command == "$016")
            QCOMPARE(QStringLiteral("mask %1").arg(FoundModules[0].ChannelMask), record);
        if (command == "$013")
            QCOMPARE(QStringLiteral("mode %1").arg(FoundModules[0].ModeSetting), record);
    }

    // A module whose every answer carries 200 extra characters is not shown as a healthy one:
    // each panel, opened as the program opens it, reports the failure.
    void panelReportsLongReplies_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("slotCode");   // a slot module of a PY20 unit; empty for a bus module
        for (const char *model : {"QL73", "QL97", "QL84", "QL90", "QL02", "QR39EF-016", "HVM58"})
            QTest::newRow(model) << QString::fromLatin1(model) << QString();
        QTest::newRow("PW01") << QStringLiteral("PW01") << QStringLiteral("01");
        QTest::newRow("PW02") << QStringLiteral("PW02") << QStringLiteral("02");
    }

    void panelReportsLongReplies()
    {
        QFETCH(QString, model);
        QFETCH(QString, slotCode);
        // The boxes and status texts of three passes of the panel.
        const auto run = [&](bool overlong) {
            PanelHarness h;
            InstallPanelsAndTools();
            sim::Module *answering = nullptr;
            if (slotCode.isEmpty()) {
                answering = &h.addModule(0x01, model);
            } else {
                answering = &h.addModule(0x01, QStringLiteral("PY20"));
                sim::setUnitSlots(*answering, {slotCode});
                h.record(0).Model = model.leftJustified(10, QLatin1Char(' '));
                h.record(0).Slot = 0;
            }
            if (overlong)
                answering->fault = sim::Fault::Overlong;
            h.closeAfterPasses(3);
            h.open(0);
            QStringList reports;
            for (const RecordedBox &box : h.boxes())
                reports << box.prompt;
            for (const QString &status : h.statusHistory())
                if (!status.trimmed().isEmpty())
                    reports << status;
            return reports;
        };
        const QStringList healthy = run(false);
        const QStringList faulty = run(true);
        QVERIFY2(faulty != healthy && !faulty.isEmpty(), qPrintable(faulty.join(QLatin1Char('|'))));
    }

    // A signed decimal as modules write it, and what is not one.
    void signedDecimal_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<float>("value");
        QTest::newRow("plus, point, decimals") << QByteArray("+01.2500") << true << 1.25f;
        QTest::newRow("minus, no point") << QByteArray("-5") << true << -5.0f;
        QTest::newRow("point, no decimals") << QByteArray("+3.") << true << 3.0f;
        QTest::newRow("no sign") << QByteArray("01.25") << false << 0.0f;
        QTest::newRow("sign alone") << QByteArray("+") << false << 0.0f;
        QTest::newRow("no digit before the point") << QByteArray("+.5") << false << 0.0f;
        QTest::newRow("two points") << QByteArray("+1.2.3") << false << 0.0f;
        QTest::newRow("two numbers") << QByteArray("+1.0-2.0") << false << 0.0f;
        QTest::newRow("exponent") << QByteArray("+1e5") << false << 0.0f;
        QTest::newRow("hex digit") << QByteArray("+0A.00") << false << 0.0f;
        QTest::newRow("space") << QByteArray("+1.0 ") << false << 0.0f;
        QTest::newRow("control character") << QByteArray("+1.0\n") << false << 0.0f;
        QTest::newRow("empty") << QByteArray() << false << 0.0f;
    }
    void signedDecimal()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, number);
        QFETCH(float, value);
        const std::optional<float> read = SignedDecimalValue(text);
        QCOMPARE(read.has_value(), number);
        if (number)
            QCOMPARE(*read, value);
    }

    void everyTableFormIsNamedOnce()
    {
        QStringList names;
        for (const NamedVelkReplyForm &entry : VelkReplyForms()) {
            QVERIFY2(!names.contains(QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()))),
                     entry.name.data());
            names << QString::fromLatin1(entry.name.data(), qsizetype(entry.name.size()));
            QVERIFY(entry.reply.minData <= entry.reply.maxData);
            // Unread characters before the read ones are within the data; a bound leaves room
            // for the longest reply read and never passes the line's limit.
            QVERIFY(entry.reply.skipData <= entry.reply.minData);
            const int header = entry.reply.address ? 3 : 1;
            QVERIFY(entry.reply.bound == 0
                    || (entry.reply.bound >= header + entry.reply.maxData + kReplySlack
                        && entry.reply.bound <= kReplyLengthLimit));
            QVERIFY(entry.reply.otherLead != '?');
        }
    }
};

QTEST_MAIN(TestReplyForms)
#include "test_reply_forms.moc"
