// The multi-module monitor: its load reads, its pass reads and the rows and log lines it builds,
// with every module answer taken from the fuzz input; and the row builders on readings that
// failed.
//
// Input: model byte (one model of each family), flags byte (bit 0 checksum, bit 1 found by
// Modbus, bits 2-3 the results of the failed readings), pieces byte, then the replies as chunks,
// one per frame the monitor writes.
// Invariants: the monitor window loads, polls a display pass and a logging pass and closes; no
// running-list row holds CR or LF; the log file holds whole lines only, each beginning with the
// pass counter; the row builders never show the value of a failed reading, in the rows or the log.
#include "fuzz_support.h"

#include "core/globals.h"
#include "platform/pord.h"
#include "platform/serial_line.h"
#include "tools/monitor_rows.h"
#include "tools/monitor_table.h"
#include "tools/monitor_window.h"

#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <iterator>
#include <memory>

namespace {

constexpr int16_t kPort = 3;
constexpr int kStepMs = 1;
const char *const kModels[] = {"QL73", "QL62", "QL23", "QL59", "PW73H", "PW61", "QL90", "QL84", "PW02", "QL94",
                               "QL81", "PW01", "QL96", "PW96", "QR39EF-016", "PY28", "PV073", "PV089"};
const QString kMarker = QStringLiteral("ZZ9.99ZZ");

bool oneLine(const QString &text) { return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')); }

void checkNoMarker(const MonitorRows &rows)
{
    for (const QString &row : rows.rows)
        FUZZ_CHECK(!row.contains(kMarker), "a failed reading's value is never shown in a row");
    FUZZ_CHECK(!rows.log.contains(kMarker), "a failed reading's value is never logged");
}

// The row builders with every reading failed and a value that must not show.
void failedReadings(const QString &model, int16_t failure)
{
    ModuleRecord record;
    record.Model = model.leftJustified(10, QLatin1Char(' '));
    record.Address = 1;
    record.Baud = 9600;
    MonitorEntry e = MonitorEntryFromRecord(record);
    if (e.family == MonitorFamily::AnalogIn) {
        e.channelStatus = 0xFF;
        AiReading r;
        r.results.fill(failure);
        r.values.fill(kMarker);
        r.widths.fill(8);
        checkNoMarker(AiRows(e, r, false));
        checkNoMarker(AiRows(e, r, true));
    } else if (e.family == MonitorFamily::AnalogOut) {
        std::array<AoChannelReading, 8> r;
        for (AoChannelReading &c : r) {
            c = {kMarker, failure, true, kMarker, failure};
        }
        checkNoMarker(AoRows(e, r));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::InputReader in(data, size);
    const QString model = QString::fromLatin1(kModels[in.byte() % std::size(kModels)]);
    const uint8_t flags = in.byte();
    const int pieces = 1 + in.byte() % 32;
    const QList<QByteArray> replies = in.chunks();

    // Results of failed readings: a time-out, a refusal, a checksum error, a garbled reply.
    static const int16_t kFailures[] = {15, 12, 7, 3};
    failedReadings(model, kFailures[(flags >> 2) & 3]);

    TestEnvironment env;
    ComPort = kPort;
    TimeoutMs = 40;
    ModuleRecord &r = FoundModules[0];
    r.Model = model.leftJustified(10, QLatin1Char(' '));
    r.Address = 1;
    r.Baud = 9600;
    r.Checksum = flags & 1;
    r.FoundBy = static_cast<int16_t>((flags >> 1) & 1);
    ModuleCount = 1;
    fuzz::scriptAllPorts(env.clock, replies, pieces, kStepMs);

    {
        frmLogicMonitor w;
        auto *modules = w.findChild<QListWidget *>(QStringLiteral("lstModule"));
        auto *running = w.findChild<QListWidget *>(QStringLiteral("runningList"));
        FUZZ_CHECK(modules && running, "the monitor has its lists");
        env.pump.onPass = [&](int n) {
            for (int i = 0; i < running->count(); ++i)
                FUZZ_CHECK(oneLine(running->item(i)->text()), "a running-list row is one line");
            if (n == 1 && modules->count() > 0) {
                modules->setEnabled(true);
                modules->item(0)->setCheckState(Qt::Checked);   // the next pass logs
            }
            if (n >= 3)
                w.cmdExit_Click();
        };
        w.Form_Activate();
    }

    QFile log(env.filePath(QStringLiteral("Monitor_Log.txt")));
    if (log.open(QIODevice::ReadOnly)) {
        const QByteArray text = log.readAll();
        FUZZ_CHECK(text.endsWith("\r\n"), "the log ends with a whole line");
        static const QRegularExpression counter(QStringLiteral("^\\d{10} "));
        for (const QByteArray &line : text.left(text.size() - 2).split('\n')) {
            const QByteArray body = line.endsWith('\r') ? line.left(line.size() - 1) : line;
            FUZZ_CHECK(!body.contains('\r'), "a log line holds no CR");
            FUZZ_CHECK(counter.match(QString::fromLatin1(body)).hasMatch(), "each log line begins with its counter");
        }
    }
    setSerialLineFactory(nullptr);
    Close_Com(kPort);
    return 0;
}
