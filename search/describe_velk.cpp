#include "search/describe_velk.h"

#include "core/exchange.h"
#include "core/reporting.h"
#include "platform/riz00.h"
#include "platform/riz00_analog.h"
#include "platform/riz00_mapping.h"
#include "platform/seams.h"
#include "search/describe_call.h"
#include "search/search_window.h"
#include "search/version_words.h"

#include <QStringList>
#include <array>
#include <optional>

namespace {

constexpr int kAlarmLayoutBaudField = 8;
constexpr int kTextGap = 7;                  // blanks before the text of the description
constexpr int kChannelTextGap = 5;           // the same for the channel texts of the 2-output models
constexpr int kLastTypeCodeText = 200;

const QString kVelkProtocol = QStringLiteral(" (VELK Protocol)");

// ---- Columns and texts ---------------------------------------------------------------------------

enum Column { AlarmColumn = 3, ChecksumColumn = 4, DescriptionColumn = 5 };

// The range text of the record's type code; empty for a code outside the text table.
QString rangeText(const ModuleRecord &record)
{
    return record.Filter <= kLastTypeCodeText ? TypeCodeTexts[record.Filter] : QString();
}

// Appends 7 blanks and the text to the description.
void appendText(DescribeCall &c, const QString &text)
{
    c.description += Blanks(kTextGap) + text;
}

// The range text into the description and (as is, or followed by `listTail`) into column 5.
void appendRange(DescribeCall &c, const QString &listTail = QString())
{
    const QString text = rangeText(c.record);
    appendText(c, text);
    SetSearchListText(DescriptionColumn, text + listTail);
}

// ---- The alarm layout ------------------------------------------------------------------------------

// "@AADI": the alarm word replaces the description (digits 0, 1 and 2 only), then the checksum
// word follows in either case.
void alarmStep(DescribeCall &c)
{
    static const std::array<std::pair<const char *, const char *>, 3> words{{
        {"Disable  ", "Disable"},
        {"Momentary", "Momentary"},
        {"Latch    ", "Latch"},
    }};
    const int16_t result = DescribeExchange(c, '@', "DI", true, "AlarmState");
    if (VelkReplyIs(result)) {
        const QByteArray mode = VelkReplyField(4, 1);
        if (mode.size() == 1 && mode.at(0) >= '0' && mode.at(0) <= '2') {
            const auto &word = words[static_cast<size_t>(mode.at(0) - '0')];
            c.description = Blanks(kAlarmLayoutBaudField - c.baudLength) + QString::fromLatin1(word.first);
            SetSearchListText(AlarmColumn, QString::fromLatin1(word.second));
        }
    }
    c.description += c.checksum != 0 ? QStringLiteral("  Enable        ") : QStringLiteral("  Disable       ");
    SetSearchListText(ChecksumColumn, ChecksumWord(c.checksum));
}

// ---- The configuration read ------------------------------------------------------------------------

// What "$AA2" gave; every field is empty unless the exchange succeeded with a "!" reply and the
// characters at its place are hexadecimal digits.
struct Configuration {
    QByteArray typePair;                 // characters 4-5 as sent
    std::optional<uint32_t> typeCode;    // characters 4-5
    std::optional<uint32_t> configByte;  // characters 8-9
};

Configuration readConfiguration(DescribeCall &c)
{
    Configuration config;
    if (VelkReplyIs(DescribeExchange(c, '$', "2", true, "Config"))) {
        config.typePair = VelkReplyField(4, 2);
        config.typeCode = VelkReplyHex(4, 2);
        config.configByte = VelkReplyHex(8, 2);
    }
    return config;
}

// Range codes of a group in list order; position i is the record's TypeCode.
using RangeList = QList<QByteArray>;

RangeList codeRun(int first, int last)
{
    RangeList list;
    for (int code = first; code <= last; ++code)
        list << TwoHexDigits(code);
    return list;
}

const RangeList &thermocoupleRanges()
{
    static const RangeList list = {"00", "01", "02", "03", "04", "05", "06", "0E",
                                   "0F", "10", "11", "12", "13", "14", "15", "16"};
    return list;
}

// Filter := the type code; TypeCode := its position in the group's list (unchanged when the code
// is not in it).
void storeTypeCode(DescribeCall &c, const Configuration &config, const RangeList &ranges)
{
    if (!config.typeCode)
        return;
    c.record.Filter = static_cast<uint8_t>(*config.typeCode);
    const qsizetype position = ranges.indexOf(config.typePair);
    if (position >= 0)
        c.record.TypeCode = static_cast<uint8_t>(position);
}

void storeDataFormat(DescribeCall &c, const Configuration &config)
{
    if (config.configByte)
        c.record.DataFormat = static_cast<uint8_t>(*config.configByte & 0x03);
}

// Checksum, data format and slew-rate code of an output module's configuration byte.
void storeOutputConfiguration(DescribeCall &c, uint32_t configByte, bool withSlewRate)
{
    c.record.Checksum = (configByte & 0x40) != 0 ? 1 : 0;
    c.record.DataFormat = static_cast<uint8_t>(configByte & 0x03);
    if (withSlewRate)
        c.record.SlewRate = static_cast<uint8_t>((configByte >> 2) & 0x0F);
}

// A command whose "!" reply gives one hexadecimal digit at character 4 for `field`: a failed
// exchange sets it to 0, another reply leaves it.
void readDigitSetting(DescribeCall &c, const QByteArray &letters, int16_t &field, int length = 1)
{
    const int16_t result = DescribeExchange(c, '$', letters, false, length == 1 ? "HexDigit" : "HexByte");
    if (result != 0) {
        field = 0;
        return;
    }
    if (VelkReplyLead() != '!')
        return;
    if (const auto value = VelkReplyHex(4, length))
        field = static_cast<int16_t>(*value);
}

// ---- Module-API reads ---------------------------------------------------------------------------

using SearchRead = int16_t (*)(WordBlock &, FloatBlock &, QByteArray &, QByteArray &);

// One read with the reader's own blocks: elements 0-6 the port, the address, the module ID of
// `idModel`, the checksum flag, the time-out, `element5` and 0. A failure goes to the status bar.
bool searchRead(DescribeCall &c, SearchRead read, const char *idModel, int16_t element5)
{
    SearchWordParams.fill(0);
    SearchFloatParams.fill(0.0f);
    SearchWordParams[0] = ComPort;
    SearchWordParams[1] = c.address;
    SearchWordParams[2] = static_cast<int16_t>(ModuleId(QString::fromLatin1(idModel)));
    SearchWordParams[3] = c.checksum;
    SearchWordParams[4] = TimeoutMs;
    SearchWordParams[5] = element5;
    QByteArray sendText = blankBuffer();
    QByteArray receiveText = blankBuffer();
    const int16_t result = read(SearchWordParams, SearchFloatParams, sendText, receiveText);
    if (result > 0)
        ShowModuleError(c.record.Model, result);
    return result == 0;
}

// Alarm state and the two limits; both alarm groups use the IDs of QL48 and QL59.
void alarmLibraryReads(DescribeCall &c)
{
    if (searchRead(c, ReadOutputAlarmState, "QL48", 0)) {
        c.record.AlarmMode = SearchWordParams[7];
        c.record.AlarmOutputs = SearchWordParams[8];
    }
    if (searchRead(c, ReadAlarmLimitValue, "QL59", 0))
        c.record.AlarmLowLimit = SearchFloatParams[0];
    if (searchRead(c, ReadAlarmLimitValue, "QL59", 1))
        c.record.AlarmHighLimit = SearchFloatParams[0];
}

void linearMappingRead(DescribeCall &c, const char *idModel)
{
    if (searchRead(c, ReadLinearMappingStatus, idModel, 0))
        c.record.SlewRate = static_cast<uint8_t>(SearchWordParams[5] & 0xFF);
}

// ---- Groups --------------------------------------------------------------------------------------

// Limit-alarm modules (thermocouple and the voltage/current inputs with alarms).
void alarmGroup(DescribeCall &c, const QString &name, const RangeList &ranges)
{
    alarmStep(c);
    const Configuration config = readConfiguration(c);
    storeTypeCode(c, config, ranges);
    appendRange(c);
    storeDataFormat(c, config);
    alarmLibraryReads(c);
    if (name == QLatin1String("QL78"))
        linearMappingRead(c, "QL78");
}

void thermocoupleAlarmModule(DescribeCall &c, const QString &name) { alarmGroup(c, name, thermocoupleRanges()); }
void inputAlarmModule(DescribeCall &c, const QString &name) { alarmGroup(c, name, codeRun(0x08, 0x0D)); }

// Configuration first, then the plain layout with the range text.
void rangeModule(DescribeCall &c, const RangeList &ranges)
{
    const Configuration config = readConfiguration(c);
    PlainChecksumStep(c);
    storeTypeCode(c, config, ranges);
    appendRange(c);
    storeDataFormat(c, config);
}

void rtdModule(DescribeCall &c, const QString &) { rangeModule(c, codeRun(0x20, 0x29)); }

// Strain-gauge modules with an excitation output and two input channels.
void strainGaugeModule(DescribeCall &c, const QString &)
{
    alarmStep(c);
    const Configuration config = readConfiguration(c);
    storeTypeCode(c, config, codeRun(0x00, 0x06));
    if (config.configByte) {
        c.record.DataFormat = static_cast<uint8_t>(*config.configByte & 0x03);
        c.record.FilterBit = (*config.configByte & 0x80) != 0 ? 1 : 0;
    }
    appendRange(c);
    readDigitSetting(c, "3", c.record.ModeSetting);
    linearMappingRead(c, "QL23");
}

// The 8-channel analog-input modules.
void analogInputModule(DescribeCall &c, const QString &name)
{
    const Configuration config = readConfiguration(c);
    PlainChecksumStep(c);
    if (config.typeCode)
        c.record.Filter = static_cast<uint8_t>(*config.typeCode);
    QString mapText;
    QString listText;
    if (name == QLatin1String("QL70") || name == QLatin1String("PV070")) {
        mapText = QStringLiteral("8* Universal AI Module");
        listText = mapText + kVelkProtocol;
    } else if (name == QLatin1String("QL72")) {
        mapText = listText = QStringLiteral("6* Universal RTD Module");
    } else if (name == QLatin1String("PV072")) {
        mapText = listText = QStringLiteral("7* Universal RTD Module");
    } else {
        mapText = listText = rangeText(c.record);
    }
    const QString version = VersionWordsText(c.record.Suffix);
    appendText(c, mapText + version);
    SetSearchListText(DescriptionColumn, listText + version);
    storeDataFormat(c, config);
    readDigitSetting(c, "6", c.record.ChannelMask, 2);
}

// One analog output.
void singleOutputModule(DescribeCall &c, const QString &)
{
    const Configuration config = readConfiguration(c);
    PlainChecksumStep(c);
    if (config.typeCode) {
        storeTypeCode(c, config, codeRun(0x30, 0x32));
        appendRange(c);
    }
    if (config.configByte)
        storeOutputConfiguration(c, *config.configByte, true);
    c.record.OutputValue = 0;
}

// Two analog outputs: "$AA9" and the channel gives the range digit (character 4) and the
// slew-rate code (character 5).
struct ChannelTexts {
    const char *mapText;
    const char *listText;
};
// By channel, then by range digit 0, 1, 2; the letter O in place of the digit zero is the
// modules' own spelling.
constexpr std::array<std::array<ChannelTexts, 3>, 2> kChannelTexts{{
    {{{"CH:0 O-20mA  ", "CH:0 O-20mA"}, {"CH:0 4-20mA  ", "CH:0 4-20mA"}, {"CH:0 0-10V  ", "CH:0 O-10V"}}},
    {{{"CH:1 O-20mA", "  CH:1 O-20mA"}, {"CH:1 4-20mA", "  CH:1 4-20mA"}, {"CH:1 0-10V", "    CH:1 O-10V"}}},
}};

struct ChannelRead {
    int16_t typeCode = -1;   // -1: the reply named no range
    QString mapText;
    QString listText;
};

ChannelRead readOutputChannel(DescribeCall &c, int channel, uint8_t &slewRate)
{
    ChannelRead read;
    if (!VelkReplyIs(DescribeExchange(c, '$', "9" + DecimalText(channel), true, "HexByte")))
        return read;
    if (const auto slew = VelkReplyHex(5, 1))
        slewRate = static_cast<uint8_t>(*slew);
    const QByteArray range = VelkReplyField(4, 1);
    if (range.size() != 1 || range.at(0) < '0' || range.at(0) > '2')
        return read;
    read.typeCode = static_cast<int16_t>(range.at(0) - '0');
    const ChannelTexts &texts = kChannelTexts[static_cast<size_t>(channel)][static_cast<size_t>(read.typeCode)];
    read.mapText = QString::fromLatin1(texts.mapText);
    read.listText = QString::fromLatin1(texts.listText);
    return read;
}

void dualOutputModule(DescribeCall &c, const QString &)
{
    const Configuration config = readConfiguration(c);
    PlainChecksumStep(c);
    if (config.configByte)
        storeOutputConfiguration(c, *config.configByte, false);

    const ChannelRead first = readOutputChannel(c, 0, c.record.SlewRate);
    c.record.OutputValue = 0;
    if (first.typeCode >= 0) {
        c.description += Blanks(kChannelTextGap) + first.mapText;
        c.record.TypeCode = static_cast<uint8_t>(first.typeCode);
    }
    const ChannelRead second = readOutputChannel(c, 1, c.record.SlewRate2);
    c.record.OutputValue2 = 0;
    if (second.typeCode >= 0) {
        c.description += second.mapText;
        c.record.TypeCode2 = static_cast<uint8_t>(second.typeCode);
    }
    SetSearchListText(DescriptionColumn, first.listText + second.listText);
}

// Four analog outputs.
void quadOutputModule(DescribeCall &c, const QString &)
{
    const Configuration config = readConfiguration(c);
    PlainChecksumStep(c);
    storeTypeCode(c, config, codeRun(0x30, 0x35));
    appendRange(c, QStringLiteral("(VELK Protocol)"));
    if (config.configByte)
        storeOutputConfiguration(c, *config.configByte, true);
    c.record.OutputValue = 0;
}

// RTD modules with an LED display: "$AA8" gives the display setting.
void displayRtdModule(DescribeCall &c, const QString &)
{
    RangeList ranges = codeRun(0x20, 0x28);
    const Configuration config = readConfiguration(c);
    PlainChecksumStep(c);
    storeTypeCode(c, config, ranges);
    if (config.typePair == "29" || config.typePair == "2A")
        c.record.TypeCode = 9;
    appendRange(c);
    storeDataFormat(c, config);
    readDigitSetting(c, "8", c.record.ModeSetting);
}

// Modules described by fixed texts; the configuration is asked for and its reply not used.
struct FixedText {
    QStringList models;
    const char *mapText;
    const char *listText;
    bool configurationFirst;
};

const std::array<FixedText, 13> kFixedTexts{{
    {{"QL79"}, "Universal 8* thermistor with 6* DO output",
     "Universal 8* thermistor with 6* DO output (VELK Protocol)", true},
    {{"QL97"}, "14*DI", "14*DI (VELK Protocol)", false},
    {{"QL25"}, "13*DO (VELK Protocol)", "13*DO", false},
    {{"QL76", "QL34"}, "16*DO", "16*DO (VELK Protocol)", false},
    {{"QL99"}, "4*DI+8*DO", "4*DI+8*DO (VELK Protocol)", false},
    {{"DX01", "QL01"}, "7*DI+8*DO", "7*DI+8*DO (VELK Protocol)", false},
    {{"DX29", "QL29", "QL07"}, "8*DI", "8*DI (VELK Protocol)", false},
    {{"DX98", "QL98", "QL94"}, "16*DI", "16*DI (VELK Protocol)", false},
    {{"DX03", "QL03", "NQL03"}, "4*DI+4*DO", "4*DI+4*DO (VELK Protocol)", false},
    {{"DX06", "QL06"}, "8*DI+3*DO", "8*DI+3*DO (VELK Protocol)", false},
    {{"QL47"}, "4*DI+5*DO", "4*DI+5*DO (VELK Protocol)", false},
    {{"QL81"}, "8*DI+8*DO", "8*DI+8*DO (VELK Protocol)", false},
    {{"DX09", "QL09", "DX75", "QL75"}, "7*DO", "7*DO(VELK Protocol)", false},
}};

void fixedTextModule(DescribeCall &c, const FixedText &fixed)
{
    if (fixed.configurationFirst)
        readConfiguration(c);
    PlainChecksumStep(c);
    appendText(c, QString::fromLatin1(fixed.mapText));
    SetSearchListText(DescriptionColumn, QString::fromLatin1(fixed.listText));
    if (!fixed.configurationFirst)
        readConfiguration(c);
}

// PV-family serial modules with fixed texts: their data format from the configuration byte.
struct PvText {
    QStringList models;
    const char *mapText;
    const char *listText;   // nullptr: the map text
};

const std::array<PvText, 15> kPvTexts{{
    {{"PV090", "PV071"}, "2-CH Analog Output (Channel Isolation)", nullptr},
    {{"PV006"}, "4*isolated D/I+4*relay(4C),220V", nullptr},
    {{"PV074"}, "8*relay(8A),120V", nullptr},
    {{"PV087"}, "8*Phto_Mos relay DO", nullptr},
    {{"PV089"}, "32* DI", nullptr},
    {{"PV097"}, "32* DO", nullptr},
    {{"PV086"}, "8*D/I+8*D/O", "8*isolated D/I+8*isolated D/O"},
    {{"PV081"}, "8*D/I+8*D/O", nullptr},
    {{"PV095"}, "8*Power Relay", nullptr},
    {{"PV047"}, "8*SSR AC", nullptr},
    {{"PV009"}, "8*SSR DC", nullptr},
    {{"PV094"}, "16*D/I", nullptr},
    {{"PV029", "PV007"}, "8*isolated D/I", nullptr},
    {{"PV098"}, "16*isolated D/I", nullptr},
    {{"PV049"}, "16*isolated D/O", nullptr},
}};

void pvTextModule(DescribeCall &c, const PvText &pv)
{
    PlainChecksumStep(c);
    appendText(c, QString::fromLatin1(pv.mapText));
    SetSearchListText(DescriptionColumn, QString::fromLatin1(pv.listText ? pv.listText : pv.mapText));
    storeDataFormat(c, readConfiguration(c));
}

void fieldbusController(DescribeCall &c, const QString &)
{
    PlainChecksumStep(c);
    appendText(c, QStringLiteral("16 Group Kivol"));
    SetSearchListText(DescriptionColumn, QStringLiteral("16 Group Kivol"));
}

void counterModule(DescribeCall &c, const QString &)
{
    PlainChecksumStep(c);
    SetSearchListText(DescriptionColumn, QStringLiteral("2* Counter/Frequency Module (VELK Protocol)"));
}

struct Branch {
    QStringList models;
    void (*describe)(DescribeCall &, const QString &name);
};

// The branches in the order of dispatch; the fixed-text groups and the controller units follow.
const std::array<Branch, 10> kBranches{{
    {{"QR39EF-016"}, fieldbusController},
    {{"DX59", "QL59"}, thermocoupleAlarmModule},
    {{"DX48", "QL48", "DX78", "QL78"}, inputAlarmModule},
    {{"DX61", "QL61", "PV061"}, rtdModule},
    {{"DX23", "QL23", "PV023"}, strainGaugeModule},
    {{"DX73", "DX93", "QL73", "QL93", "PV073", "PV093", "QL70", "QL72", "PV070", "PV072"}, analogInputModule},
    {{"DX84", "QL84"}, singleOutputModule},
    {{"DX90", "QL90"}, dualOutputModule},
    {{"DX02", "QL02", "PV002"}, quadOutputModule},
    {{"DX62", "QL62"}, displayRtdModule},
}};
const Branch kCounterModules{{"DX96", "QL96", "PV027"}, counterModule};

// The name by which the reader chooses its branch, from the record's 10-character Model; the
// blanks that fill the field are not part of it.
QString normalisedName(const QString &model)
{
    QString name;
    const QString six = model.left(6);
    if (model.startsWith(QLatin1String("PV")) || model.startsWith(QLatin1Char('N')))
        name = model.left(5);
    else if (six == QLatin1String("Tavrel") || six == QLatin1String("Dravik") || model.startsWith(QLatin1String("HVM5")))
        name = six;
    else if (model.startsWith(QLatin1String("QR39EF")))
        name = model.left(10);
    else
        name = model.left(4);
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == QLatin1Char(' '))
        --end;
    return name.left(end);
}

struct ControllerFamily {
    QString family;      // empty: not a controller unit
    int lastSlot = 0;
};

ControllerFamily controllerFamily(const QString &name)
{
    if (name.startsWith(QLatin1String("PY")) || name.mid(2, 2) == QLatin1String("E4"))
        return {QStringLiteral("PY00"), 3};
    if (name.left(6) == QLatin1String("Tavrel"))
        return {QStringLiteral("Tavrel"), 7};
    if (name.startsWith(QLatin1String("PZ")) || name.mid(2, 2) == QLatin1String("E8"))
        return {QStringLiteral("PZ00"), 7};
    static const QStringList oneSlotUnits = {"FX00", "PW00", "PV00"};
    if (oneSlotUnits.contains(name))
        return {name, 0};
    return {};
}

} // namespace

QString Blanks(int n) { return QString(std::max(0, n), QLatin1Char(' ')); }

QString ChecksumWord(uint8_t checksum)
{
    return checksum != 0 ? QStringLiteral("Enable") : QStringLiteral("Disable");
}

int16_t DescribeExchange(const DescribeCall &call, char lead, const QByteArray &letters, bool errorBox,
                         std::string_view replyForm)
{
    const int16_t result = VelkExchange(lead + call.aa + letters, call.checksum, replyForm);
    if (errorBox && result > 0)
        messageBoxes().show(call.record.Model, QStringLiteral("Error code:") + StrNumber(result), BoxIcon::Critical,
                            BoxButtons::Ok);
    return result;
}

void PlainChecksumStep(DescribeCall &call)
{
    constexpr int kPlainLayoutBaudField = 19;
    call.description = Blanks(kPlainLayoutBaudField - call.baudLength) +
        (call.checksum != 0 ? QStringLiteral("Enable ") : QStringLiteral("Disable"));
    SetSearchListText(ChecksumColumn, ChecksumWord(call.checksum));
}

void DoOtherThing(int16_t address, int16_t recordIndex, QString &description)
{
    if (recordIndex < 0 || recordIndex >= kMaxModules || address < 0 || address > 0xFF)
        return;
    ModuleRecord &record = FoundModules[static_cast<size_t>(recordIndex)];
    DescribeCall call{address,      recordIndex, record, description, TwoHexDigits(address),
                      static_cast<int>(StrNumber(record.Baud).size()), record.Checksum};
    const QString name = normalisedName(record.Model);

    for (const Branch &branch : kBranches) {
        if (branch.models.contains(name)) {
            branch.describe(call, name);
            return;
        }
    }
    for (const FixedText &fixed : kFixedTexts) {
        if (fixed.models.contains(name)) {
            fixedTextModule(call, fixed);
            return;
        }
    }
    if (kCounterModules.models.contains(name)) {
        kCounterModules.describe(call, name);
        return;
    }
    if (const ControllerFamily unit = controllerFamily(name); !unit.family.isEmpty()) {
        DescribeControllerUnit(call, unit.family, name, unit.lastSlot);
        return;
    }
    for (const PvText &pv : kPvTexts) {
        if (pv.models.contains(name)) {
            pvTextModule(call, pv);
            return;
        }
    }
}
