// The monitor's polling loop: run start, passes (display-only or logging), module steps and the
// reads of each family.
#include "tools/monitor_window.h"

#include "core/analog_input_services.h"
#include "core/analog_output_services.h"
#include "core/counter_services.h"
#include "core/digital_services.h"
#include "core/globals.h"
#include "core/reporting.h"
#include "core/startup.h"
#include "platform/pord.h"
#include "platform/vennor.h"

#include <QListWidget>
#include <span>

namespace {

// How many blank rows a run starts with; setRow adds rows past these whenever a pass writes
// further down.
constexpr int kRunStartRows = 10;

// Maps a collected status to its report call: Warning passes name and code, Error adds the
// operation text, Range adds the channel number.
void showStatus(const MonitorStatus &s)
{
    switch (s.kind) {
    case MonitorStatus::Warning: ShowModuleWarning(s.name, s.code); break;
    case MonitorStatus::Error: ShowModuleErrorEx(s.name, s.code, s.operation); break;
    case MonitorStatus::Range: ShowRangeWarning(s.name, s.channel, s.code); break;
    }
}

} // namespace

// A run resets the row list and hands control to driver_; with no modules (ModuleCount not
// positive or modules_ empty) nothing is handed over.
void frmLogicMonitor::MonitorLoop()
{
    // Continue while a run is on only lets that run go on: runs never nest.
    if (driver_.running())
        return;
    runStart();
    if (ModuleCount <= 0 || modules_.empty())
        return;
    driver_.run();
}

// Clears the status panel, replaces the list with kRunStartRows blank rows and zeroes
// PreviousMsOfDay, so the first logged step of a run gets interval 0.
void frmLogicMonitor::runStart()
{
    if (ModuleCount <= 0)
        return;
    statusPanel().setText(QStringLiteral(" "));
    runningList->clear();
    rowTexts_.assign(kRunStartRows, QStringLiteral(" "));
    for (const QString &blank : rowTexts_)
        runningList->addItem(blank);
    PreviousMsOfDay = 0;
}

// A pass logs when at least one module is ticked; the item at index i of lstModule stands for
// modules_[i], as stepsModule also assumes.
bool frmLogicMonitor::anyTicked() const
{
    for (int i = 0; i < lstModule->count(); ++i)
        if (lstModule->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

void frmLogicMonitor::setRow(int row, const QString &text)
{
    const auto at = static_cast<size_t>(row);
    // Writing the text a row already shows is skipped, so an unchanged row never touches its list
    // item.
    if (at < rowTexts_.size() && rowTexts_[at] == text)
        return;
    // A row past the end grows the cache and the list together: with 10 rows, writing row 12 first
    // adds rows 10, 11 and 12.
    while (rowTexts_.size() <= at) {
        rowTexts_.emplace_back();
        runningList->addItem(QString());
    }
    rowTexts_[at] = text;
    runningList->item(row)->setText(text);
}

// Writes the rows at RowIndex onward and leaves RowIndex just past the last one, where the next
// module's header goes.
void frmLogicMonitor::writeRows(const QStringList &rows)
{
    for (const QString &r : rows)
        setRow(RowIndex++, r);
}

// The logging choice is made once per pass; RowIndex restarts at 0, each stepped module writes its
// header and rows in turn, then a port failure may overwrite them.
void frmLogicMonitor::pass()
{
    statusPanel().setText(QStringLiteral(" "));
    const bool logging = anyTicked();
    RowIndex = 0;
    for (size_t i = 0; i < modules_.size(); ++i)
        if (stepsModule(i, logging))
            moduleStep(i, logging);
    showPortLostInRows(logging);
    // LastRowCount is only taken from display passes. A logging pass with a different count blanks
    // rows RowIndex through LastRowCount: LastRowCount 14 and RowIndex 9 clears rows 9 to 14; a
    // larger RowIndex clears nothing.
    if (!logging) {
        LastRowCount = RowIndex;
    } else if (RowIndex != LastRowCount) {
        for (int r = RowIndex; r <= LastRowCount; ++r)
            setRow(r, QString());
    }
}

bool frmLogicMonitor::stepsModule(size_t i, bool logging) const
{
    // While logging, only the ticked modules are read.
    return !logging || lstModule->item(static_cast<int>(i))->checkState() == Qt::Checked;
}

void frmLogicMonitor::showPortLostInRows(bool logging)
{
    // The port's device went away in this pass: the modules read before it show the failure too,
    // not a reading the port can no longer confirm. Their rows lie where the pass wrote them.
    const ExchangeTally *tally = ExchangeTally::current();
    // With no tally, or a tally reporting no device failure, the rows of the pass stand.
    if (!tally || tally->deviceFailure() == 0)
        return;
    // The walk repeats the pass's layout, one header row then that module's rows per stepped
    // module, so each failure row lands on a row the pass used.
    int row = 0;
    for (size_t i = 0; i < modules_.size(); ++i) {
        if (!stepsModule(i, logging))
            continue;
        ++row;   // the header row stays
        // Only the rows are used; the log text and statuses built with them are dropped, so no
        // warning boxes appear here.
        for (const QString &text : MonitorFailedRows(modules_[i], logging, tally->deviceFailure()).rows)
            setRow(row++, text);
    }
}

// Counts the cycle, sets the port to the module's baud, selects its slot when needed, writes
// header and family rows, shows each status and, when logging, appends one log record.
void frmLogicMonitor::moduleStep(size_t i, bool logging)
{
    MonitorEntry &e = modules_[i];
    QString stamp;
    int32_t msOfDay = 0;
    // Time is read only when logging; display passes leave the stamp empty and msOfDay at 0.
    if (logging) {
        const QDateTime now = LocalNow();
        stamp = now.toString(QStringLiteral("yy/MM/dd HH:mm:ss:zzz"));
        msOfDay = now.time().msecsSinceStartOfDay();
    }
    ++CycleCount;
    Odometer1->setValue(CycleCount);
    // Each entry carries its own baud, so the port is switched before every module's reads.
    Change_Baudrate(ComPort, e.baud);
    // In controller mode a slot module's reads must reach its own slot: its unit is selected
    // again unless that unit's last select was for this slot.
    if (ControllerMode == 1 && e.name.startsWith(QLatin1String("PV"))) {
        // selectedSlots_ is keyed by unit address; an address missing from it counts as not
        // selected.
        const auto selected = selectedSlots_.find(e.address);
        if (selected == selectedSlots_.end() || selected->second != e.slot)
            selectSlotFor(e);
    }
    setRow(RowIndex++, MonitorHeaderRow(e));
    const MonitorRows rows = readFamily(e, logging);
    writeRows(rows.rows);
    for (const MonitorStatus &s : rows.status)
        showStatus(s);
    if (!logging)
        return;
    const QString text = MonitorHeaderLog(e) + rows.log;
    int32_t interval = 0;
    // The interval is the time since the previous logged step. Across midnight: previous
    // 86,399,500 ms and now 300 ms gives -86,399,200, plus a day, 800 ms.
    if (PreviousMsOfDay != 0) {
        interval = msOfDay - PreviousMsOfDay;
        if (interval < 0)
            interval += 86'400'000;   // across midnight
    }
    AppendMonitorLog(text, static_cast<int32_t>(CycleCount), LogFileName, stamp, interval);
    PreviousMsOfDay = msOfDay;
}

// Reads one module into its family's reading structure and hands that to the matching row builder;
// a family not listed gives no rows, no log text and no status.
MonitorRows frmLogicMonitor::readFamily(MonitorEntry &e, bool logging)
{
    const uint8_t checksum = e.checksum != 0 ? 1 : 0;
    if (e.family == MonitorFamily::Fieldbus) {
        LkReading r;
        ReadFieldbusOnline(e.protocol, e.name, e.address, checksum, e.slot, 0, 8, std::span<int16_t>(r.online),
                           r.onlineResult);
        ReadFieldbusIO(e.protocol, e.name, e.address, checksum, e.slot, 16, std::span<int32_t>(r.outputs),
                       std::span<int32_t>(r.inputs), r.ioResult);
        return LkRows(r);
    }
    if (e.family == MonitorFamily::Counter) {
        const CfModes modes = CounterModes(e, logging);
        CfReading r;
        // At most 8 channels are read, the most CfRows walks.
        r.channels = std::min<int>(e.counterChannels, 8);
        // The address is hex text: "1A" becomes 26; text that does not parse becomes 0.
        const uint8_t address = static_cast<uint8_t>(e.address.toInt(nullptr, 16));
        const QString model = QString::fromLatin1(e.name.toLatin1());
        for (int n = 0; n < r.channels; ++n) {
            const auto k = static_cast<size_t>(n);
            r.results[k] = GetCounter_Freq_CF(static_cast<uint8_t>(ComPort), e.protocol, model, address, e.counterSlot,
                                              checksum, TimeoutMs, e.counterChannels, static_cast<int16_t>(n),
                                              e.readKinds[k], r.values[k]);
            // Only counting channels read an overflow; a frequency channel keeps its default
            // overflow value.
            if (modes.counting[k])
                Get_CF_Overflow(static_cast<uint8_t>(ComPort), e.protocol, model, address, e.counterSlot, checksum,
                                TimeoutMs, e.counterChannels, static_cast<int16_t>(n), e.readKinds[k], r.overflows[k]);
        }
        return CfRows(e, modes, r, logging);
    }
    if (e.family == MonitorFamily::Universal) {
        UioReading r;
        ReadUniversalDIOStatus(e.protocol, e.name, e.address, checksum, e.slot, e.uioDirections, r.inputs, r.outputs,
                               r.result);
        return UioRows(e, r);
    }
    if (e.family == MonitorFamily::AnalogOut) {
        std::array<AoChannelReading, 8> r;
        const bool present = AoReadsPresentValue(e, logging);
        for (int n = 0; n < e.aoChannels && n < 8; ++n) {
            AoChannelReading &c = r[static_cast<size_t>(n)];
            ReadAOLastReadBack(e.protocol, e.name, e.address, checksum, static_cast<int16_t>(n), e.aoChannels, e.slot,
                               c.last, c.lastResult);
            c.present = present;
            if (present)
                ReadAOCurrentReadBack(e.protocol, e.name, e.address, checksum, static_cast<int16_t>(n), e.aoChannels,
                                      e.slot, c.current, c.currentResult);
        }
        return AoRows(e, r);
    }
    if (e.family == MonitorFamily::Digital) {
        DioReading r;
        // A zero channel count skips that read; DioRows then builds rows only for the side that
        // exists.
        if (e.diChannels != 0)
            ReadDI(e.protocol, e.name, e.address, checksum, e.diChannels, e.slot, r.inputs, r.inResult);
        if (e.doChannels != 0)
            ReadDOReadBack(e.protocol, e.name, e.address, checksum, e.doChannels, e.slot, r.outputs, r.outResult);
        return DioRows(e, r, logging);
    }
    if (e.family == MonitorFamily::AnalogIn) {
        AiReading r;
        uint8_t format = e.configByte;
        int16_t sum = static_cast<int16_t>(checksum);
        // With 3 or more channels one read fills all values, and only results[0] and widths[0] are
        // set; AiRows uses those for every channel.
        if (AiReadsAllChannels(e)) {
            int16_t width = 4;
            ReadAIAllChannels(e.protocol, e.name, format, sum, e.slot, static_cast<uint8_t>(std::min<int>(e.aiChannels, 8)),
                              e.address, e.channelStatus, std::span<QString>(r.values), width, r.results[0]);
            r.widths[0] = width;
        } else {
            const bool twoChannel = e.name == QLatin1String("QL23") && e.channelStatus == 2;
            uint8_t mask = AiChannelMask(e);
            // The mask walks channel bits lowest first; a clear bit skips the channel, as AiRows
            // does with the same mask. QL23 without P in its suffix and channelStatus 2 gives mask
            // 3: channels 0 and 1.
            for (int n = 0; n < e.aiChannels && n < 8; ++n, mask >>= 1) {
                if ((mask & 1) == 0)
                    continue;
                const auto k = static_cast<size_t>(n);
                QString value;
                int16_t width = 4;
                ReadAIChannel(e.protocol, e.name, format, sum, e.slot, static_cast<uint8_t>(n), e.address,
                              twoChannel ? 1 : 0, std::span<QString>(&value, 1), width, r.results[k]);
                r.values[k] = value;
                r.widths[k] = width;
            }
        }
        return AiRows(e, r, logging);
    }
    return {};
}
