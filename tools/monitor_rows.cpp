// Compiled with QT_USE_QSTRINGBUILDER (CMakeLists.txt): a chain of + becomes one QString only
// when it is stored in one, so never keep such a chain in an `auto`.
#include "tools/monitor_rows.h"

#include "core/globals.h"
#include "tools/monitor_table.h"

namespace {

// Indent that puts every family row under its module's header row.
const QString kPad(22, QLatin1Char(' '));
const QString kError = QStringLiteral("Error !!!");

QString num(int n) { return QString::number(n); }

// A code past the end of TypeCodeTexts gives an empty text instead of reading outside the table.
QString typeText(uint8_t code) { return code < TypeCodeTexts.size() ? TypeCodeTexts[code] : QString(); }

// Only a positive result counts as a failure; zero and negative codes do not.
bool failed(int16_t result) { return result > 0; }

bool isSlotCounter(const MonitorEntry &e) { return e.name == QLatin1String("PW96"); }

} // namespace

// Always writes a sign column: 9600 gives " 9600", -5 gives "-5".
QString BlankSigned(int64_t value)
{
    return value < 0 ? QStringLiteral("-") + QString::number(-value) : QStringLiteral(" ") + QString::number(value);
}

// Upper-case hex padded with zeros and cut to its last `digits` digits, negatives in two's
// complement: 10 with 2 gives "0A", 0x1ABCD with 4 gives "ABCD", -1 with 4 gives "FFFF".
QString HexDigits(int64_t value, int digits)
{
    return QString::number(static_cast<quint64>(value), 16).toUpper().rightJustified(digits, QLatin1Char('0')).right(digits);
}

// Pads to ten digits with the sign before them, so -42 gives "-0000000042"; a longer number is not
// cut.
QString TenDigits(int64_t value)
{
    if (value < 0)
        return QStringLiteral("-") + QString::number(-value).rightJustified(10, QLatin1Char('0'));
    return QString::number(value).rightJustified(10, QLatin1Char('0'));
}

namespace {
// Modules whose name starts with PW or FX are named by slot in headers, the others by address.
bool slotHeader(const MonitorEntry &e)
{
    return e.name.startsWith(QLatin1String("PW")) || e.name.startsWith(QLatin1String("FX"));
}
} // namespace

// The address goes in as its text, the slot as two hex digits; baud 9600 makes the tail "  9600"
// followed by 13 blanks.
QString MonitorHeaderRow(const MonitorEntry &e)
{
    const QString tail = QStringLiteral(" ") + BlankSigned(e.baud) + QString(13, QLatin1Char(' '));
    if (slotHeader(e))
        return QStringLiteral(" ") + e.name + QStringLiteral("  S:0x") + HexDigits(e.slot, 2) + tail;
    return e.name + QStringLiteral("   A:0x") + e.address + tail;
}

// The log form of the header: blanks instead of colons and a single blank after the baud.
QString MonitorHeaderLog(const MonitorEntry &e)
{
    const QString tail = QStringLiteral(" ") + BlankSigned(e.baud) + QStringLiteral(" ");
    if (slotHeader(e))
        return e.name + QStringLiteral(" S 0x") + HexDigits(e.slot, 2) + tail;
    return e.name + QStringLiteral(" A 0x") + e.address + tail;
}

// Always 16 rows, eight DO groups then eight DI groups, in both forms; a DI group shows On_Line
// only when its online flag is exactly 1.
MonitorRows LkRows(const LkReading &r)
{
    MonitorRows out;
    // The group words count only when both reads succeeded.
    if (!failed(r.onlineResult) && !failed(r.ioResult)) {
        for (int g = 0; g < 8; ++g) {
            const QString hex = HexDigits(r.outputs[static_cast<size_t>(g)], 4);
            out.rows << kPad + QStringLiteral("DO:") + num(g) + QStringLiteral("  ") + hex;
            out.log += QStringLiteral(" DO:") + num(g) + QLatin1Char(' ') + hex;
        }
        for (int g = 0; g < 8; ++g) {
            const QString hex = HexDigits(r.inputs[static_cast<size_t>(g)], 4);
            const bool on = r.online[static_cast<size_t>(g)] == 1;
            out.rows << kPad + QStringLiteral("DI:") + num(g) + QStringLiteral("  ") + hex + QStringLiteral("    ") +
                            (on ? QStringLiteral("On_Line") : QStringLiteral("Off_Line"));
            out.log += QStringLiteral(" DI:") + num(g) + QLatin1Char(' ') + hex + QLatin1Char(' ') +
                       (on ? QStringLiteral("On") : QStringLiteral("Off"));
        }
        return out;
    }
    // The failure form keeps the same 16 rows, DO then DI, each carrying the error text.
    for (const char *kind : {"DO:", "DI:"}) {
        for (int g = 0; g < 8; ++g) {
            out.rows << kPad + QLatin1String(kind) + num(g) + QStringLiteral("  ") + kError;
            out.log += QStringLiteral(" ") + QLatin1String(kind) + num(g) + QStringLiteral(" Error");
        }
    }
    return out;
}

// For the slot counter the low two bits of each mode pick the text and only 2 (frequency) is not
// counting: mode 7 has low bits 3, Up Counter. Other models go by outputType, 0x50 counting, 0x51
// frequency; any other type leaves the channel's defaults.
CfModes CounterModes(const MonitorEntry &e, bool logging)
{
    CfModes m;
    for (int n = 0; n < e.counterChannels && n < 8; ++n) {
        const auto i = static_cast<size_t>(n);
        if (isSlotCounter(e)) {
            switch (e.counterModes[i] & 3) {
            case 0: m.texts[i] = QStringLiteral("Dir/Pulse Counter"); break;
            case 1: m.texts[i] = QStringLiteral("Up/Down Counter"); break;
            case 2: m.texts[i] = logging ? QStringLiteral("Frequency Mode") : QStringLiteral("Frequency"); break;
            default: m.texts[i] = QStringLiteral("Up Counter"); break;
            }
            m.counting[i] = (e.counterModes[i] & 3) != 2;
        } else if (e.outputType == 0x50) {
            m.texts[i] = QStringLiteral("Counter Mode");
            m.counting[i] = true;
        } else if (e.outputType == 0x51) {
            m.texts[i] = QStringLiteral("Frequency Mode");
        }
    }
    return m;
}

// One row and log part per channel up to r.channels (at most 8). A failed channel gives an error
// row and an Error status and skips the rest; otherwise value, overflow and mode pick one of three
// row shapes.
MonitorRows CfRows(const MonitorEntry &e, const CfModes &modes, const CfReading &r, bool logging)
{
    MonitorRows out;
    out.log = QStringLiteral("CF");
    const bool slotModule = isSlotCounter(e);
    for (int n = 0; n < r.channels && n < 8; ++n) {
        const auto i = static_cast<size_t>(n);
        const QString ch = QStringLiteral("CH:") + num(n);
        if (failed(r.results[i])) {
            out.rows << kPad + ch + QStringLiteral("  ") + kError + QStringLiteral("   ") + modes.texts[i];
            out.log += QStringLiteral(" ") + ch + QStringLiteral(" Error");
            out.status.push_back({MonitorStatus::Error, e.name, r.results[i],
                                  QStringLiteral("   Get Counter/Frequency Data"), 0});
            continue;
        }
        // The 2-counter models count unsigned 32-bit; the slot module's counts keep their sign.
        const int64_t value = slotModule ? int64_t{r.values[i]} : int64_t{static_cast<uint32_t>(r.values[i])};
        const bool counting = modes.counting[i];
        const int16_t overflow = r.overflows[i];
        // Only the 2-counter models report an overflow as a warning, and only for counting
        // channels.
        if (!slotModule && counting && overflow != 0)
            out.status.push_back({MonitorStatus::Warning, e.name + QStringLiteral(" CH:") + BlankSigned(n) +
                                                              QStringLiteral(" Overflow"),
                                  r.results[i], QString(), 0});
        QString x;
        // The slot module shows the overflow in five digits (3 gives "00003"), the others as a
        // plain number; a frequency channel shows zeros.
        if (slotModule)
            x = counting ? QString::number(overflow).rightJustified(5, QLatin1Char('0')) : QStringLiteral("00000");
        else
            x = counting ? QString::number(overflow) : QStringLiteral("0");
        const QString digits = TenDigits(value);
        // Display rows carry overflow, value and mode text; logging rows carry overflow and
        // counter for a counting channel, or only the frequency.
        if (!logging)
            out.rows << kPad + ch + QStringLiteral(" overflow ") + x + QStringLiteral(" value ") + digits +
                            QStringLiteral("   ") + modes.texts[i];
        else if (counting)
            out.rows << kPad + ch + QStringLiteral(" overflow ") + x + QStringLiteral(" counter ") + digits;
        else
            out.rows << kPad + ch + QStringLiteral(" frequency ") + digits;
        // A frequency channel of the 2-counter models logs a single 0 in place of the overflow.
        if (!slotModule && !counting)
            out.log += QStringLiteral(" ") + ch + QStringLiteral(" 0 ") + digits;
        else
            out.log += QStringLiteral(" ") + ch + QLatin1Char(' ') + x + QStringLiteral("  ") + digits;
    }
    return out;
}

// Three rows in both forms, so a failure takes the same rows as a reading; the directions shown
// come from the entry, not the read.
MonitorRows UioRows(const MonitorEntry &e, const UioReading &r)
{
    MonitorRows out;
    if (failed(r.result)) {
        out.rows << kPad + QStringLiteral("UIOConfig:  ") + kError << kPad + QStringLiteral("DI:  ") + kError
                 << kPad + QStringLiteral("DO:  ") + kError;
        out.log = QStringLiteral(" UIOConfig Error DI Error DO Error");
        out.status.push_back({MonitorStatus::Error, e.name, r.result, QStringLiteral("   Get  UIO Data"), 0});
        return out;
    }
    const QString dir = HexDigits(e.uioDirections, 4), in = HexDigits(r.inputs, 4), o = HexDigits(r.outputs, 4);
    out.rows << kPad + QStringLiteral("UIOConfig:0x") + dir << kPad + QStringLiteral("DI:0x") + in
             << kPad + QStringLiteral("DO:0x") + o;
    out.log = QStringLiteral(" UIOConfig 0x") + dir + QStringLiteral(" DI 0x") + in + QStringLiteral(" DO 0x") + o;
    return out;
}

// Only per-channel modules (perChannelRanges == -1) may skip the current-value read: when logging
// all but PW modules read it, on display all but PW02.
bool AoReadsPresentValue(const MonitorEntry &e, bool logging)
{
    if (e.perChannelRanges != -1)
        return true;
    if (logging)
        return !e.name.startsWith(QLatin1String("PW"));
    return e.name != QLatin1String("PW02");
}

// Range and slew come per channel when perChannelRanges is -1, else from outputType and slewCode;
// the slew's low four bits index the slew tables. Each channel gets a last-value row, plus a
// current-value row when present.
MonitorRows AoRows(const MonitorEntry &e, const std::array<AoChannelReading, 8> &r)
{
    MonitorRows out;
    const bool perChannel = e.perChannelRanges == -1;
    out.log = perChannel ? QStringLiteral("AO") : QStringLiteral("AO ");
    for (int n = 0; n < e.aoChannels && n < 8; ++n) {
        const auto i = static_cast<size_t>(n);
        const uint8_t range = perChannel ? e.channelRanges[i] : e.outputType;
        const uint8_t slew = (perChannel ? e.channelSlews[i] : e.slewCode) & 0x0F;
        const QString ch = QStringLiteral("CH:") + num(n);
        const AoChannelReading &c = r[i];
        const bool lastOk = !failed(c.lastResult);
        out.rows << kPad + QStringLiteral("AO: ") + ch + QLatin1Char(' ') + (lastOk ? c.last : kError) +
                        QStringLiteral("  ") + typeText(range) + QStringLiteral(" (Last Value ReadBack)");
        out.log += QStringLiteral(" CH") + num(n) + QLatin1Char(' ') + (lastOk ? c.last : QStringLiteral("Error")) +
                   QStringLiteral(" Last Value ReadBack");
        // A failed last-value read still lets the current-value row follow when present.
        if (!lastOk)
            out.status.push_back({MonitorStatus::Error, e.name, c.lastResult,
                                  QStringLiteral("   Get  AO Last Output Data"), 0});
        if (!c.present)
            continue;
        const bool curOk = !failed(c.currentResult);
        const QString v = curOk ? c.current : QStringLiteral("Error");
        // The slew text comes from the volt table when the range text contains a V in either case,
        // else from the current table.
        const QString slewText = typeText(range).contains(QLatin1Char('V'), Qt::CaseInsensitive)
                                     ? SlewRateVoltTexts[slew]
                                     : SlewRateCurrentTexts[slew];
        out.rows << kPad + QStringLiteral("AO: ") + ch + QLatin1Char(' ') + v + QStringLiteral("  ") + slewText +
                        QStringLiteral(" (Current Value ReadBack)");
        out.log += QStringLiteral(" CH") + num(n) + QLatin1Char(' ') + v + QStringLiteral(" Current Value ReadBack");
        if (!curOk)
            out.status.push_back({MonitorStatus::Error, e.name, c.currentResult,
                                  QStringLiteral("   Get  AO Current ReadBack Data"), 0});
    }
    return out;
}

// The layout follows which sides exist: inputs only, outputs only, or both; with no channels at
// all the result has no rows and an empty log.
MonitorRows DioRows(const MonitorEntry &e, const DioReading &r, bool logging)
{
    MonitorRows out;
    const bool in = e.diChannels != 0, o = e.doChannels != 0;
    const bool inOk = !failed(r.inResult), outOk = !failed(r.outResult);
    const QString inRow = kPad + QStringLiteral("DI:0x") + HexDigits(r.inputs, 8);
    const QString outRow = kPad + QStringLiteral("DO:0x") + HexDigits(r.outputs, 8);
    const QString inLog = QStringLiteral(" DI 0x") + HexDigits(r.inputs, 8);
    const QString outLog = QStringLiteral(" DO 0x") + HexDigits(r.outputs, 8);
    if (in && !o) {
        if (inOk) {
            out.rows << inRow;
            out.log = inLog;
        } else {
            // On display the error follows "DI:" after one blank, when logging after two.
            out.rows << kPad + QStringLiteral("DI:") + (logging ? QStringLiteral("  ") : QStringLiteral(" ")) + kError;
            out.log = QStringLiteral(" DI Error");
            out.status.push_back({MonitorStatus::Error, e.name, r.inResult, QStringLiteral("   Get  DigitalIn Data"), 0});
        }
    } else if (o && !in) {
        if (outOk) {
            out.rows << outRow;
            out.log = outLog;
        } else {
            out.rows << kPad + QStringLiteral("DO:  ") + kError;
            out.log = QStringLiteral(" DO Error");
            out.status.push_back({MonitorStatus::Error, e.name, r.outResult, QStringLiteral("   Get  DOReadBack Data"), 0});
        }
    } else if (in && o) {
        // With both sides, either failure turns both rows into errors. The status carries the
        // output code unless the outputs succeeded: inputs failing with 5 and outputs fine reports
        // 5.
        if (inOk && outOk) {
            out.rows << inRow << outRow;
            out.log = inLog + outLog;
        } else {
            out.rows << kPad + QStringLiteral("DI:  ") + kError << kPad + QStringLiteral("DO:  ") + kError;
            out.log = QStringLiteral(" DI Error DO Error");
            out.status.push_back({MonitorStatus::Error, e.name, outOk ? r.inResult : r.outResult,
                                  QStringLiteral("   Get  DigitalIn Data"), 0});
        }
    }
    return out;
}

// QL23 without P in its suffix reads the channels set in channelStatus + 1: status 0 gives mask 1
// (channel 0), status 2 gives mask 3 (channels 0 and 1). Every other module's mask is 1.
uint8_t AiChannelMask(const MonitorEntry &e)
{
    if (e.name == QLatin1String("QL23") && !e.suffix.contains(QLatin1Char('P'), Qt::CaseInsensitive))
        return static_cast<uint8_t>(e.channelStatus + 1);
    return 1;
}

// Three or more channels are read with one all-channel read.
bool AiReadsAllChannels(const MonitorEntry &e) { return e.aiChannels >= 3; }

// One row and log part per channel, up to 8. All-channel mode shares results[0] and widths[0];
// masked-out channels get a blank value 4 wide when configByte is set, else 6. Codes 19 and 20
// still show the value and add a Range status.
MonitorRows AiRows(const MonitorEntry &e, const AiReading &r, bool logging)
{
    MonitorRows out;
    const bool all = AiReadsAllChannels(e);
    if (all)
        out.log = QStringLiteral("AI");
    uint8_t mask = AiChannelMask(e);
    for (int n = 0; n < e.aiChannels && n < 8; ++n, mask >>= 1) {
        const auto i = static_cast<size_t>(n);
        // Range text from the channel's own range when perChannelRanges is -1, else from the
        // module's configType.
        const QString range = typeText(e.perChannelRanges == -1 ? e.channelRanges[i] : e.configType);
        const QString ch = QStringLiteral("CH:") + num(n);
        const QString logCh = QStringLiteral(" CH") + num(n);
        const int16_t result = all ? r.results[0] : r.results[i];
        const int16_t width = all ? r.widths[0] : r.widths[i];
        if (!all && (mask & 1) == 0) {
            const int w = e.configByte != 0 ? 4 : 6;
            out.rows << kPad + ch + QStringLiteral("  ") + QString(w, QLatin1Char(' ')) + QStringLiteral("   ") + range;
            out.log += logCh + QString(w, QLatin1Char(' '));
            continue;
        }
        const bool rangeWarning = result == 19 || result == 20;
        if (failed(result) && !rangeWarning) {
            out.rows << kPad + ch + QStringLiteral("  ") + kError + QStringLiteral("   ") + range;
            out.log += logCh + QStringLiteral(" Error");
            out.status.push_back({MonitorStatus::Error, e.name, result, QStringLiteral("   Get Analog In Data"), 0});
            continue;
        }
        const QString value = r.values[i];
        // An empty value in all-channel mode leaves a blank as wide as the read reported, a
        // negative width counting as 0.
        if (all && value.trimmed().isEmpty()) {
            const int w = std::max<int>(width, 0);
            out.rows << kPad + ch + QStringLiteral("  ") + QString(w, QLatin1Char(' ')) + QStringLiteral("   ") + range;
            out.log += logCh + QString(w, QLatin1Char(' ')) + QLatin1Char(' ');
        } else {
            QString row = kPad + ch + QStringLiteral("  ") + value;
            // A range-warning row loses its range text only when logging a per-channel read.
            if (!(rangeWarning && logging && !all))
                row += QStringLiteral("   ") + range;
            out.rows << row;
            out.log += logCh + QLatin1Char(' ') + value;
        }
        if (rangeWarning)
            out.status.push_back({MonitorStatus::Range, e.name, result, QString(), static_cast<int16_t>(n)});
    }
    return out;
}

// Builds the rows of a module whose reads all failed with `code`, through the same builders as a
// pass so the layout matches; a code of 19 or 20 comes out as analog-in range-warning rows rather
// than errors.
MonitorRows MonitorFailedRows(const MonitorEntry &e, bool logging, int16_t code)
{
    if (e.family == MonitorFamily::Fieldbus)
        return LkRows({.onlineResult = code, .ioResult = code});
    if (e.family == MonitorFamily::Counter) {
        CfReading r;
        r.channels = std::min<int>(e.counterChannels, 8);
        r.results.fill(code);
        return CfRows(e, CounterModes(e, logging), r, logging);
    }
    if (e.family == MonitorFamily::Universal)
        return UioRows(e, {.result = code});
    if (e.family == MonitorFamily::AnalogOut) {
        std::array<AoChannelReading, 8> r;
        for (AoChannelReading &c : r) {
            c.lastResult = code;
            // The present flag follows the same rule as a real pass, so current-value rows appear
            // where the pass put them.
            c.present = AoReadsPresentValue(e, logging);
            c.currentResult = code;
        }
        return AoRows(e, r);
    }
    if (e.family == MonitorFamily::Digital)
        return DioRows(e, {.inResult = code, .outResult = code}, logging);
    if (e.family == MonitorFamily::AnalogIn) {
        AiReading r;
        r.results.fill(code);
        return AiRows(e, r, logging);
    }
    return {};
}
