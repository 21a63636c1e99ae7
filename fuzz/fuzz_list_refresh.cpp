// The found-module list refresh: UpdateListRowComm and UpdateListRowConfig on an entry whose
// model, map line, alarm mode and new settings come from the fuzz input.
//
// Input: flags byte (bit 0 Comm or Config refresh, bit 1 checksum, bits 2-4 the baud rate,
// bit 5 controller mode, bits 6-7 found-by), address byte, alarm-mode byte, row byte, then
// chunks: the record's model, the map line, the range text.
// Invariants: a map line that was 80 characters stays 80 characters; the record and list of other
// entries are untouched; the clicked list row keeps its six columns.
#include "fuzz_support.h"

#include "core/globals.h"
#include "core/list_refresh.h"
#include "search/dispatch.h"
#include "search/search_window.h"

#include <QTreeWidget>
#include <memory>

namespace {
constexpr int kRows = 4;
const int32_t kBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::InputReader in(data, size);
    const uint8_t flags = in.byte();
    const int16_t address = in.byte();
    const int16_t alarmMode = static_cast<int16_t>(in.byte() % 5);
    const int row = in.byte() % (kRows + 1);   // kRows: a row past the list
    const QString model = QString::fromLatin1(in.chunk());
    const QString line = QString::fromLatin1(in.chunk()).leftJustified(kMapLineLength, QLatin1Char(' '), true);
    const QString range = QString::fromLatin1(in.chunk());
    const int32_t baud = kBauds[(flags >> 2) & 7];

    TestEnvironment env;
    auto window = std::make_unique<frmStartSearch>();
    for (int i = 0; i < kRows; ++i) {
        new QTreeWidgetItem(window->ListView1, {QStringLiteral("row"), QStringLiteral("a"), QStringLiteral("b"),
                                                QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")});
        ModuleRecord &r = FoundModules[static_cast<size_t>(i)];
        r.Model = model.leftJustified(10, QLatin1Char(' '));
        r.FoundBy = static_cast<uint8_t>(flags >> 6);
        r.Baud = 9600;
        r.Address = static_cast<int16_t>(i + 1);
        r.AlarmMode = alarmMode;
        MapLines[static_cast<size_t>(i)] = line;
    }
    ModuleCount = kRows - 1;
    ControllerMode = (flags & 0x20) ? 1 : 0;
    ListView1_ItemClick(*window, row + 1);
    const int16_t checksum = (flags & 2) ? 1 : 0;

    if (flags & 1)
        UpdateListRowConfig(static_cast<int16_t>(row), address, checksum, range, baud);
    else
        UpdateListRowComm(static_cast<int16_t>(row), address, checksum, baud);

    for (int i = 0; i < kRows; ++i) {
        FUZZ_CHECK(MapLines[static_cast<size_t>(i)].size() == kMapLineLength, "map lines stay 80 characters");
        if (i != row) {
            FUZZ_CHECK(MapLines[static_cast<size_t>(i)] == line, "other entries' map lines are untouched");
            FUZZ_CHECK(FoundModules[static_cast<size_t>(i)].Address == i + 1, "other entries' records are untouched");
        }
        FUZZ_CHECK(window->ListView1->topLevelItem(i)->columnCount() == 6, "list rows keep their six columns");
    }
    FUZZ_CHECK(window->ListView1->topLevelItemCount() == kRows, "the refresh adds no list row");
    window.reset();
    return 0;
}
