/*
 * Answers the configuration commands of a simulated module, in the ASCII protocol and in Modbus
 * RTU: address, type code, baud code, configuration byte, protocol, firmware, per-channel ranges,
 * slew and the counters' gate time. Both paths read and change one ConfigState per module, which
 * configState() fills from the module's bench settings and model the first time it is asked for. A
 * change to a power-up setting, such as the baud code, protocol or checksum bit, goes through only
 * while the module's INIT* switch is on. registerConfigurationArea() hands the handlers to the
 * dispatcher, which presumably runs them in order of priority.
 */
#include "sim/sim_config.h"

#include "sim/areas.h"
#include "sim/catalogue.h"
#include "sim/sim_analog.h"
#include <QRegularExpression>

#include <algorithm>

namespace sim {

namespace {

// Baud rates in code order: the code is the index plus kFirstBaudCode, so 1200 is code 3, 9600 is
// code 6 and 921600 is code 13.
constexpr std::array<int32_t, 11> kCodeRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800,
                                             921600};
constexpr uint8_t kFirstBaudCode = 3;
constexpr uint8_t kLastBaudCode = 13;
// The checksum bit is a power-up setting; the slew bits hold a 0 to 15 code in bits 2 to 5.
constexpr uint8_t kChecksumBit = 0x40;
constexpr uint8_t kSlewBits = 0x3C;
constexpr uint8_t kGateTimeBit = 0x04;
constexpr uint8_t kCounterModeType = 0x50;   // counter mode; 0x51 frequency mode
constexpr uint8_t kGateTimeCoil = 0x8D;

constexpr uint8_t kFunction46 = 0x46;
constexpr uint8_t kIllegalDataAddress = 0x02;
constexpr uint8_t kIllegalDataValue = 0x03;
constexpr uint8_t kDeviceRefuses = 0x04;   // a power-up setting changed without INIT*

// Models whose ranges are set channel by channel, with their channel count; every other model
// keeps one type code for channel 0.
struct RangeModel {
    const char *model;
    int channels;
};
constexpr std::array<RangeModel, 12> kRangeModels{{
    {"QL70", 8}, {"DX70", 8}, {"PV070", 8}, {"QL72", 6}, {"DX72", 6}, {"PV072", 7},
    {"QL79", 8}, {"DX79", 8}, {"PW73H", 8}, {"FX73H", 8}, {"PW73MP", 8}, {"PW73LP", 8},
}};

// The input range an analog-input model starts in, where the +/- 10 V of the others (0x08) is
// not one of its ranges: thermocouple K, the first RTD range, the first thermistor curve.
struct StartRange {
    const char *model;   // catalogue form (QL, PV, PW)
    uint8_t typeCode;
};
constexpr std::array<StartRange, 13> kStartRanges{{
    {"QL59", 0x0F}, {"QL93", 0x0F}, {"PV093", 0x0F}, {"PW93", 0x0F}, {"QL23", 0x05}, {"PV023", 0x05},
    {"QL61", 0x20}, {"PV061", 0x20}, {"QL62", 0x20}, {"QL72", 0x20}, {"PV072", 0x20}, {"QL79", 0x60},
    {"PV079", 0x60},
}};

// The model name without the version letter of a Modbus name answer.
QString baseModel(const QString &model)
{
    // Strips a trailing C, F or R that follows a digit: "QL96C" gives "QL96", while "PW73H" stays
    // as it is because H is not one of those letters.
    static const QRegularExpression letter(QStringLiteral("^(.*\\d)[CFR]$"));
    const auto match = letter.match(model);
    return match.hasMatch() ? match.captured(1) : model;
}

// Slot modules answer the slot forms of commands and refuse "$AA2" and "$AA7C"/"$AA8C".
bool isSlotModel(const Module &m)
{
    return m.model.startsWith(QLatin1String("PW")) || m.model.startsWith(QLatin1String("FX"));
}

// The acknowledgement prefix: "!" and the module's address as two hex digits, so address 1 gives
// "!01"; refused() builds "?01" the same way.
QByteArray ok(const Module &m)
{
    return "!" + hex2(m.address);
}

QByteArray refused(const Module &m)
{
    return "?" + hex2(m.address);
}

bool validBaudCode(int code)
{
    return code >= kFirstBaudCode && code <= kLastBaudCode;
}

// A change of a power-up setting: allowed only while INIT* is connected.
bool mayChange(const Module &m, bool changes)
{
    return !changes || m.initSwitch;
}

// The type code of channel `channel`: a per-channel range, or the module's one type code for
// channel 0. Nothing for a channel the model does not have.
uint8_t *rangeOf(ConfigState &c, int channel)
{
    // A module with per-channel ranges takes only 0 to channelCount-1; on a single-range module
    // only channel 0 resolves, to the module's type code, and any other channel returns null,
    // which the callers turn into a refusal.
    if (c.channelCount > 0)
        return channel >= 0 && channel < c.channelCount ? &c.channelRanges[static_cast<std::size_t>(channel)] : nullptr;
    return channel == 0 ? &c.typeCode : nullptr;
}

// ---- VELK ------------------------------------------------------------------------------------

std::optional<QByteArray> configurationCommand(Module &m, const QByteArray &command)
{
    // "%" + current address + new address, type code, baud code and configuration byte, each as
    // two hex digits; the address being answered is not compared here.
    static const QRegularExpression setConfig(QStringLiteral("^%[0-9A-F]{2}([0-9A-F]{2})([0-9A-F]{2})([0-9A-F]{2})"
                                                             "([0-9A-F]{2})$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // "$AASs" + "B" reads a slot's type code; with "Cn" added it reads channel n.
    static const QRegularExpression slotRange(QStringLiteral("^\\$[0-9A-F]{2}S(\\d+)(?:C(\\d))?B$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // "$AA8Cn" reads channel n's range; "$AA7Cn" + "R" + hh writes it.
    static const QRegularExpression channelRange(QStringLiteral("^\\$[0-9A-F]{2}(?:8C(\\d)|7C(\\d)R([0-9A-F]{2}))$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromLatin1(command);
    ConfigState &c = configState(m);

    if (command.startsWith('%')) {
        const auto match = setConfig.match(text);
        if (!match.hasMatch())
            return refused(m);
        const int newAddress = match.captured(1).toInt(nullptr, 16);
        const int typeCode = match.captured(2).toInt(nullptr, 16);
        const int baudCode = match.captured(3).toInt(nullptr, 16);
        const int configByte = match.captured(4).toInt(nullptr, 16);
        // Only a new baud code or a flipped checksum bit needs INIT*; a new address or type code
        // is taken at once. For example, "%0102080600" sent to a module already at baud code 6
        // with the checksum bit clear moves it to address 2 with type code 08 without INIT*.
        const bool changes = baudCode != c.baudCode || ((configByte ^ c.configByte) & kChecksumBit) != 0;
        if (!validBaudCode(baudCode) || !mayChange(m, changes))
            return refused(m);
        m.address = newAddress;
        c.typeCode = static_cast<uint8_t>(typeCode);
        c.baudCode = static_cast<uint8_t>(baudCode);
        c.configByte = static_cast<uint8_t>(configByte);
        return ok(m);
    }
    if (!command.startsWith('$'))
        return std::nullopt;
    // Skips "$" and the two address characters, so "$012" gives the body "2".
    const QByteArray body = command.mid(3);
    if (body == "2" && !isSlotModel(m))
        return ok(m) + hex2(c.typeCode) + hex2(c.baudCode) + hex2(c.configByte);
    if (body == "F")
        return ok(m) + hex2(c.firmwareMajor) + "." + hex2(c.firmwareMinor);
    if (body == "P")
        return ok(m) + (c.protocolChoice ? "1" : "0") + QByteArray::number(c.protocol);
    if (body == "P0" || body == "P1") {
        // The protocol digit becomes 0 or 1; a module without protocolChoice refuses the switch
        // even when the value is unchanged.
        const uint8_t protocol = static_cast<uint8_t>(body.at(1) - '0');
        if (!c.protocolChoice || !mayChange(m, protocol != c.protocol))
            return refused(m);
        c.protocol = protocol;
        return ok(m);
    }
    if (const auto match = slotRange.match(text); match.hasMatch() && isSlotModel(m)) {
        // A channel's answer is its type code followed by a fixed "00".
        if (match.captured(2).isEmpty())
            return ok(m) + hex2(c.typeCode);
        // A channel's range: its type code and a second byte, as the command's answer carries
        // two bytes for every slot module (range and slew, mode and format); the readers of an
        // analog-input channel take the type code alone.
        const uint8_t *code = c.channelCount > 0 ? rangeOf(c, match.captured(2).toInt()) : nullptr;
        return code ? ok(m) + hex2(*code) + "00" : refused(m);
    }
    if (const auto match = channelRange.match(text); match.hasMatch() && !isSlotModel(m)) {
        // Unlike Modbus sub-function 0x07, the ASCII form refuses a single-range module even for
        // channel 0.
        if (c.channelCount == 0)
            return refused(m);
        // Only the write form fills groups 2 and 3, so an empty group 1 marks a write.
        const bool write = match.captured(1).isEmpty();
        const int channel = (write ? match.captured(2) : match.captured(1)).toInt();
        uint8_t *code = rangeOf(c, channel);
        if (!code)
            return refused(m);
        if (!write)
            return ok(m) + "C" + QByteArray::number(channel) + "R" + hex2(*code);
        *code = static_cast<uint8_t>(match.captured(3).toInt(nullptr, 16));
        return ok(m);
    }
    return std::nullopt;
}

// ---- Modbus RTU ------------------------------------------------------------------------------

uint8_t byteAt(const QByteArray &request, int index)
{
    return static_cast<uint8_t>(request.at(index));
}

std::optional<QByteArray> function46(Module &m, const QByteArray &request)
{
    ConfigState &c = configState(m);
    // The sub-function is the third byte. Each case checks the exact request length, and a length
    // that does not match gives no answer, as does any sub-function not listed here.
    const uint8_t sub = byteAt(request, 2);
    const int size = static_cast<int>(request.size());
    switch (sub) {
    case 0x04: {
        if (size != 7)
            return std::nullopt;
        const uint8_t address = byteAt(request, 3);
        // Modbus slave addresses run from 1 to 247, so 0 and 248 to 255 get illegal-data-value;
        // the echoed request is the answer.
        if (address == 0 || address > 247)
            return modbusException(request, kIllegalDataValue);
        m.address = address;
        return request;
    }
    case 0x05:
        if (size != 4)
            return std::nullopt;
        // The baud code and the protocol sit in the second and sixth of the eight answer bytes.
        return reply46(request, {0, c.baudCode, 0, 0, 0, c.protocol, 0, 0});
    case 0x06: {
        if (size != 11)
            return std::nullopt;
        // The baud code is byte 4 and the protocol byte 8. Out-of-range values give exception 3; a
        // legal change made without INIT*, or any write to a module without protocolChoice, gives
        // exception 4.
        const uint8_t baudCode = byteAt(request, 4);
        const uint8_t protocol = byteAt(request, 8);
        if (!validBaudCode(baudCode) || protocol > 1)
            return modbusException(request, kIllegalDataValue);
        if (!c.protocolChoice || !mayChange(m, baudCode != c.baudCode || protocol != c.protocol))
            return modbusException(request, kDeviceRefuses);
        c.baudCode = baudCode;
        c.protocol = protocol;
        return request;
    }
    case 0x07: {
        if (size != 5)
            return std::nullopt;
        // Byte 4 is the channel; a channel the model lacks gives illegal-data-address.
        const uint8_t *code = rangeOf(c, byteAt(request, 4));
        if (!code)
            return modbusException(request, kIllegalDataAddress);
        return reply46(request, {*code});
    }
    case 0x08: {
        if (size != 6)
            return std::nullopt;
        uint8_t *code = rangeOf(c, byteAt(request, 4));
        if (!code)
            return modbusException(request, kIllegalDataAddress);
        *code = byteAt(request, 5);
        return reply46(request, {0});
    }
    case 0x20:
        if (size != 3)
            return std::nullopt;
        return reply46(request, {c.firmwareMajor, c.firmwareMinor, 0});
    case 0x29:
        if (size != 3)
            return std::nullopt;
        return reply46(request, {c.configByte});
    case 0x2A:
        if (size != 4)
            return std::nullopt;
        // The checksum bit keeps its current value whatever the request carries, so it can only
        // change through "%" with INIT* on.
        c.configByte = static_cast<uint8_t>((byteAt(request, 3) & ~kChecksumBit) | (c.configByte & kChecksumBit));
        return reply46(request, {0});
    case 0x33:
        if (size != 3)
            return std::nullopt;
        // Example: a configuration byte of 0x1C gives slew code 7.
        return reply46(request, {(c.configByte & kSlewBits) >> 2});
    case 0x34: {
        if (size != 4)
            return std::nullopt;
        const uint8_t code = byteAt(request, 3);
        if (code > 15)
            return modbusException(request, kIllegalDataValue);
        // Replaces bits 2 to 5 only; codes above 15 would not fit there and are refused before
        // this step.
        c.configByte = static_cast<uint8_t>((c.configByte & ~kSlewBits) | (code << 2));
        return reply46(request, {0});
    }
    default:
        return std::nullopt;
    }
}

bool isCounterModel(const Module &m)
{
    const QString model = baseModel(m.model);
    return model == QLatin1String("QL96") || model == QLatin1String("DX96") || model == QLatin1String("PV027") ||
           model == QLatin1String("PV096");
}

// The gate-time coil of the counter models: read by function 1, written by function 5.
std::optional<QByteArray> gateTimeCoil(Module &m, const QByteArray &request)
{
    // Only coil 0x008D of the counter models is taken here; any other request returns nothing.
    if (!isCounterModel(m) || request.size() != 6 || byteAt(request, 2) != 0x00 ||
        byteAt(request, 3) != kGateTimeCoil)
        return std::nullopt;
    const uint8_t function = byteAt(request, 1);
    if (function != 0x01 && function != 0x05)
        return std::nullopt;
    ConfigState &c = configState(m);
    if (function == 0x01) {
        if (byteAt(request, 4) != 0x00 || byteAt(request, 5) != 0x01)
            return std::nullopt;
        // Read answer: address, function, byte count 1, then the gate-time bit as 0 or 1.
        QByteArray reply = request.left(2);
        reply += '\x01';
        reply += static_cast<char>((c.configByte & kGateTimeBit) ? 1 : 0);
        return reply;
    }
    // Function 5 accepts only the standard coil values 0xFF00 (on) and 0x0000 (off), and the
    // answer is the echoed request.
    const uint16_t value = static_cast<uint16_t>(byteAt(request, 4) << 8 | byteAt(request, 5));
    if (value != 0xFF00 && value != 0x0000)
        return modbusException(request, kIllegalDataValue);
    c.configByte = static_cast<uint8_t>(value ? (c.configByte | kGateTimeBit) : (c.configByte & ~kGateTimeBit));
    return request;
}

std::optional<QByteArray> configurationRequest(Module &m, const QByteArray &request)
{
    // Requests too short to hold a sub-function, or with a function other than 0x46, return
    // nothing.
    if (request.size() < 3 || byteAt(request, 1) != kFunction46)
        return std::nullopt;
    return function46(m, request);
}

// The gate-time coil is asked for before the digital coils, which would refuse its address.
constexpr int kGateTimePriority = 40;

} // namespace

void registerConfigurationArea()
{
    registerVelkHandler(AreaConfiguration, configurationCommand);
    registerModbusHandler(AreaConfiguration, configurationRequest);
    registerModbusHandler(AreaConfiguration, gateTimeCoil, kGateTimePriority);
}

uint8_t simBaudCode(int32_t baud)
{
    // An unknown rate gives 0, which configState() reads as leaving the baud code as it was.
    const auto it = std::find(kCodeRates.begin(), kCodeRates.end(), baud);
    return it == kCodeRates.end() ? 0 : static_cast<uint8_t>(kFirstBaudCode + (it - kCodeRates.begin()));
}

ConfigState &configState(Module &module)
{
    ConfigState &c = module.state<ConfigState>();
    if (c.filled)
        return c;
    c.filled = true;
    // The steps below run in order and later ones win. A counter model starts in counter mode, an
    // RTD slot model at 0x20, then a catalogued start range and finally the serial analog-output
    // 0x32 override the type code.
    if (const uint8_t code = simBaudCode(module.baud))
        c.baudCode = code;
    c.configByte = module.checksum ? kChecksumBit : 0;
    const QString model = baseModel(module.model);
    if (isCounterModel(module))
        c.typeCode = kCounterModeType;
    for (const RangeModel &r : kRangeModels) {
        if (model == QLatin1String(r.model))
            c.channelCount = r.channels;
    }
    if (isRtdSlotModel(module.model))
        c.typeCode = 0x20;   // the first RTD range
    if (const CatalogueEntry *entry = catalogueEntry(module.model)) {
        for (const StartRange &r : kStartRanges) {
            if (QLatin1String(entry->model) == QLatin1String(r.model))
                c.typeCode = r.typeCode;
        }
    }
    // The serial output models start in their 0 to +10 V range.
    if (!isSlotModel(module) && isAnalogOutputModel(module.model))
        c.typeCode = 0x32;
    // Every channel range starts at the final module type code; a later "%" changes only typeCode.
    c.channelRanges.fill(c.typeCode);
    const QString family = module.model.left(2);
    // Modbus modules and the QL, DX and PV families may switch protocol.
    c.protocolChoice = module.modbus || family == QLatin1String("QL") || family == QLatin1String("DX") ||
                       family == QLatin1String("PV");
    // Protocol 1 (Modbus) only when the module speaks Modbus and not the ASCII protocol; otherwise
    // 0.
    c.protocol = module.modbus && !module.velk ? 1 : 0;
    return c;
}

} // namespace sim
