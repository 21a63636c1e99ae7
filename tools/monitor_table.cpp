/*
 * Sorts a found module into a monitor family by its exact trimmed model name, builds its table
 * entry and performs the reads the monitor needs once at load. ClassifyMonitorModule runs fixed
 * name tests in order (fieldbus, counters, universal I/O, controllers, the digital list, analog
 * inputs, then analog outputs) and returns an empty family when none matches.
 * MonitorEntryFromRecord copies the record's identity and applies the classification without any
 * exchange. ReadMonitorEntryAtLoad classifies the entry again from its own name and suffix and
 * fills its configuration fields through the service routines, so the entry's name and suffix must
 * already be set.
 */
#include "tools/monitor_table.h"

#include "core/ai_settings.h"
#include "core/analog_input_services.h"
#include "core/analog_output_services.h"
#include "core/channel_counts.h"
#include "core/config_services.h"
#include "core/counter_services.h"
#include "core/exchange.h"
#include "core/digital_services.h"
#include "platform/pord.h"

#include <QStringList>
#include <span>

namespace {

// Exact, case-sensitive comparison against each listed name in turn; an empty list gives false.
bool oneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// The list is built on the first call and kept for the program's life; ClassifyMonitorModule tests
// membership by exact string comparison.
const QStringList &digitalNames()
{
    static const QStringList names = QStringLiteral(
        "PW08 PW89 PW97 PW25 PW94 PW29 PW98 PW86 PW81 PW32 PW49 PW07 PW03 PW06 PW95 PW47 PW09 PW74 PW87 PW35 "
        "PV094 PV029 PV098 PV086 PV081 PV049 PV007 PV006 PV095 PV047 PV009 PV074 PV089 PV097 PV087 "
        "QL97 QL25 QL76 QL99 QL34 DX01 QL01 QL94 DX29 QL29 QL07 DX98 QL98 QL81 DX03 QL03 NQL03 DX06 QL06 "
        "DX47 QL47 DX09 QL09 DX75 QL75 "
        "FX08 FX89 FX97 FX25 FX94 FX29 FX98 FX86 FX81 FX32 FX49 FX07 FX03 FX06 FX95 FX47 FX09 FX74 FX87")
                                        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return names;
}

// Every analog-input class asks for a configuration read at load. A name outside these lists
// returns a default MonitorClass with an empty family, which lets the caller fall through to
// analogOutput.
MonitorClass analogInput(const QString &name, const QString &suffix)
{
    MonitorClass c;
    c.family = MonitorFamily::AnalogIn;
    c.configRead = true;
    if (oneOf(name, {"QL59", "QL48", "QL61", "QL78"})) {
        c.aiChannels = 1;
    } else if (name == QLatin1String("QL23")) {
        // For QL23 the suffix decides the count: a 'P' in either case gives one channel, anything
        // else gives two channels plus a selected-channel read. For example, suffix "p" gives
        // aiChannels 1 and selectedChannel false.
        const bool single = suffix.contains(QLatin1Char('P'), Qt::CaseInsensitive);
        c.aiChannels = single ? 1 : 2;
        c.selectedChannel = !single;
    } else if (name == QLatin1String("QL62")) {
        c.aiChannels = 3;
    } else if (oneOf(name, {"PV061", "PW61"})) {
        c.aiChannels = 4;
        c.moduleStatus = true;
    } else if (name == QLatin1String("QL72")) {
        c.aiChannels = 6;
        // The chained assignment sets both moduleStatus and inputRanges to true.
        c.moduleStatus = c.inputRanges = true;
    } else if (oneOf(name, {"QL79", "QL70", "PW73H"})) {
        c.aiChannels = 8;
        c.moduleStatus = c.inputRanges = true;
    } else if (oneOf(name, {"QL73", "QL93", "PV073", "PV093", "PW73", "PW93"})) {
        c.aiChannels = 8;
        c.moduleStatus = true;
    } else {
        return {};
    }
    return c;
}

// Unlike analogInput, configRead is decided after the name match: a matched name that doesn't
// begin with PW reads its configuration at load. PW90, PW71 and PW02 skip that read and get their
// per-channel ranges instead.
MonitorClass analogOutput(const QString &name)
{
    MonitorClass c;
    c.family = MonitorFamily::AnalogOut;
    if (name == QLatin1String("QL84")) {
        c.aoChannels = 1;
    } else if (oneOf(name, {"QL90", "PV090", "PV071"})) {
        c.aoChannels = 2;
        c.outputRanges = c.outputRangeOffset = true;
    } else if (oneOf(name, {"PW90", "PW71"})) {
        c.aoChannels = 2;
        c.outputRanges = true;
    } else if (oneOf(name, {"QL02", "PV002"})) {
        c.aoChannels = 4;
    } else if (name == QLatin1String("PW02")) {
        c.aoChannels = 4;
        c.outputRanges = true;
    } else {
        // An unknown name leaves the family empty, and ClassifyMonitorModule returns that result
        // as it is.
        return {};
    }
    c.configRead = !name.startsWith(QLatin1String("PW"));
    return c;
}

} // namespace

// The first test that matches returns at once. A name no earlier test matches falls through to
// analogOutput, whose result, possibly empty, is the final answer.
MonitorClass ClassifyMonitorModule(const QString &name, const QString &suffix)
{
    MonitorClass c;
    if (name == QLatin1String("QR39EF-016")) {
        c.family = MonitorFamily::Fieldbus;
        return c;
    }
    if (oneOf(name, {"QL96", "PV027"})) {
        c.family = MonitorFamily::Counter;
        c.counterChannels = 2;
        c.configRead = c.twoCounterConfig = true;
        return c;
    }
    if (name == QLatin1String("PW96")) {
        c.family = MonitorFamily::Counter;
        c.counterChannels = 8;
        c.counterModes = true;
        return c;
    }
    if (name == QLatin1String("PW01")) {
        c.family = MonitorFamily::Universal;
        c.uioConfig = true;
        return c;
    }
    if (oneOf(name, {"PZ91", "PY91", "PZ59", "PY59", "PY28", "PZ28", "PZ20", "PY20", "PKE4", "PKE8"})) {
        c.family = MonitorFamily::Controller;
        return c;
    }
    if (digitalNames().contains(name)) {
        c.family = MonitorFamily::Digital;
        c.digitalCounts = true;
        return c;
    }
    // The if-initializer keeps ai only for this test; a non-empty family means analogInput
    // matched.
    if (MonitorClass ai = analogInput(name, suffix); !ai.family.isEmpty())
        return ai;
    return analogOutput(name);
}

MonitorEntry MonitorEntryFromRecord(const ModuleRecord &record)
{
    MonitorEntry e;
    e.name = record.Model.trimmed();
    e.suffix = record.Suffix.trimmed();
    e.address = QString::fromLatin1(TwoHexDigits(record.Address));
    e.protocol = static_cast<uint8_t>(record.FoundBy);
    e.checksum = record.Checksum;
    e.baud = record.Baud;
    // slot and counterSlot start equal; only the two-counter models change counterSlot below.
    e.slot = record.Slot;
    e.counterSlot = record.Slot;
    const MonitorClass c = ClassifyMonitorModule(e.name, e.suffix);
    e.family = c.family;
    e.aiChannels = c.aiChannels;
    e.aoChannels = c.aoChannels;
    e.counterChannels = c.counterChannels;
    // SetChannelCounts leaves its result in DICount and DOCount, so they are copied right after
    // the call for this name.
    if (c.digitalCounts) {
        // A table look-up, made with or without the port.
        SetChannelCounts(e.name);
        e.diChannels = DICount;
        e.doChannels = DOCount;
    }
    if (c.twoCounterConfig) {
        // The 2-counter models take slot -1 in the counter library; the found-module record
        // keeps its own slot so the panels can still select it in controller mode.
        e.counterSlot = -1;
        // Only channels 0 and 1 get the fixed read kind, matching the two channels of these
        // models.
        e.readKinds[0] = e.readKinds[1] = 2;
    }
    return e;
}

// Every read writes its code into the one local result, which the next read overwrites and which
// is not examined here. The entry's checksum is reduced to a 0/1 flag; for example, 0x1A gives 1.
void ReadMonitorEntryAtLoad(MonitorEntry &e)
{
    const MonitorClass c = ClassifyMonitorModule(e.name, e.suffix);
    const uint8_t checksum = e.checksum != 0 ? 1 : 0;
    int16_t result = 0;
    uint8_t addressOut = 0, baudCode = 0, unused = 0;
    if (c.twoCounterConfig) {
        uint8_t configByte = 0;
        // The two-counter configuration read stores the type code in outputType; the address, baud
        // and byte outputs are discarded.
        ReadModuleConfig(e.protocol, QStringLiteral("CF"), e.name, checksum, e.address, e.slot, addressOut,
                         e.outputType, baudCode, configByte, unused, result);
    }
    if (c.counterModes) {
        // Only PW96 sets counterModes, and its eight channels match the fixed loop of eight.
        for (int n = 0; n < 8; ++n)
            GetCounterFreqMode(e.protocol, e.name, e.address, checksum, static_cast<int16_t>(n), e.slot,
                               e.counterModes[static_cast<size_t>(n)], e.readKinds[static_cast<size_t>(n)], result);
    }
    if (c.uioConfig)
        GetUniversalDIOConfig(e.protocol, e.name, e.address, checksum, e.slot, e.uioDirections, result);
    if (c.family == MonitorFamily::AnalogIn) {
        // Only QL23's two-channel form reaches this read, which fills channelStatus the way
        // GetModuleStatus does for the other models.
        if (c.selectedChannel)
            GetSelectedChannel(e.name, e.address, checksum, e.channelStatus);
        ReadModuleConfig(e.protocol, QStringLiteral("AI"), e.name, checksum, e.address, e.slot, addressOut,
                         e.configType, baudCode, e.configByte, unused, result);
        if (c.moduleStatus)
            GetModuleStatus(e.protocol, e.name, e.address, checksum, e.slot, e.channelStatus);
        if (c.inputRanges) {
            GetChannelInputRanges(e.protocol, e.name, e.address, checksum, e.slot, e.aiChannels,
                                  std::span<uint8_t>(e.channelRanges));
            e.perChannelRanges = -1;
        }
    }
    if (c.family == MonitorFamily::AnalogOut) {
        if (c.configRead) {
            // Kind "AO": the slew-rate code sits in bits 2-5 in both protocols.
            uint8_t type = e.outputType;
            // The current slew code is packed into bits 2 to 5 before the read, and SlewCodeOf
            // unpacks the value afterwards. For example, code 5 packs to 0x14 and 0x14 unpacks to
            // 5. The type goes through a local and is written back.
            uint8_t configByte = static_cast<uint8_t>(e.slewCode << 2);
            ReadModuleConfig(e.protocol, QStringLiteral("AO"), e.name, checksum, e.address, e.slot, addressOut, type,
                             baudCode, configByte, unused, result);
            e.outputType = type;
            e.slewCode = SlewCodeOf(configByte);
        }
        if (c.outputRanges) {
            GetAOChannelRanges(e.protocol, e.name, e.address, checksum, e.slot, e.aoChannels,
                               std::span<uint8_t>(e.channelRanges), std::span<uint8_t>(e.channelSlews));
            if (c.outputRangeOffset) {
                // Only the first two codes are shifted, as the offset models have two channels.
                // The uint8_t cast wraps on overflow; a code of 3 becomes 51.
                e.channelRanges[0] = static_cast<uint8_t>(e.channelRanges[0] + 48);
                e.channelRanges[1] = static_cast<uint8_t>(e.channelRanges[1] + 48);
            }
            e.perChannelRanges = -1;
        }
    }
}
