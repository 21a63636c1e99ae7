// The panels' own exchanges: each panel that reads its module through PanelExchange (the slot
// analog-input, RTD, channel-range, slot output and slot counter panels, the controller-unit
// front panel, the universal DI/DO panel, the watchdog board and the fieldbus controller) opened
// from the list as the program does, with every answer taken from the fuzz input.
//
// Input: model byte, flags byte (bit 0 checksum, bits 1-3 how many event passes the panel runs
// before it is closed, bits 4-6 the slot), pieces byte, then the replies as chunks, one per frame
// the panel writes (none left: silence).
// Invariants: no crash, no sanitizer report; the panel opens, runs its passes and closes when it
// is asked to, however its module answers; the search list keeps its one row.
#include "fuzz_support.h"

#include "core/globals.h"
#include "panels/install.h"
#include "platform/serial_line.h"
#include "support/panel_harness.h"

#include <QTreeWidget>
#include <iterator>
#include <memory>

namespace {

constexpr int kPort = 4;
constexpr int kStepMs = 1;
const char *const kModels[] = {"PW73", "PW93", "PW73H", "PW73MP", "PW61", "PW62", "PW02", "PW90",
                               "PW96", "PW01", "PY20", "HVM58", "QR39EF-016"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::InputReader in(data, size);
    const QString model = QString::fromLatin1(kModels[in.byte() % std::size(kModels)]);
    const uint8_t flags = in.byte();
    const int pieces = 1 + in.byte() % 32;
    const QList<QByteArray> replies = in.chunks();

    PanelHarness h(kPort);
    InstallPanelsAndTools();
    TimeoutMs = 40;
    h.addSlotRow(0x01, model, (flags >> 4) & 7, 9600, flags & 1);
    fuzz::scriptAllPorts(h.env.clock, replies, pieces, kStepMs);
    h.closeAfterPasses(2 + ((flags >> 1) & 7));
    h.open(0);
    FUZZ_CHECK(h.panel() == nullptr, "the panel has closed when the click returns");
    FUZZ_CHECK(h.search->ListView1->topLevelItemCount() == 1, "the search list keeps its row");
    setSerialLineFactory(nullptr);
    return 0;
}
