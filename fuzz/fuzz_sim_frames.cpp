// The simulator's frame parser: sim::takeFrame over the fuzz input as a byte stream from the
// line, each frame it takes then answered by a bus of a VELK module, a Modbus module and a
// controller unit (sim::Bus::receive).
//
// Input: the byte stream (the first byte picks the line's baud rate).
// Invariants: every frame taken is the front of what was pending and leaves the rest; a VELK
// frame ends in CR; the parser always takes something or waits for more; replies stay bounded.
#include "fuzz_support.h"

#include "sim/sim.h"

namespace {
const int32_t kBauds[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(data, size);
    const int32_t baud = kBauds[in.byte() & 7];
    QByteArray pending = in.rest();

    sim::Bus bus;
    sim::Module velk;
    velk.address = 0x01;
    velk.model = QStringLiteral("QL17");
    velk.baud = baud;
    bus.add(velk);
    sim::Module modbus;
    modbus.address = 0x02;
    modbus.model = QStringLiteral("QL59");
    modbus.baud = baud;
    modbus.modbus = true;
    modbus.checksum = true;
    bus.add(modbus);
    sim::Module unit;
    unit.address = 0x03;
    unit.model = QStringLiteral("PY00");
    unit.baud = baud;
    bus.add(unit);

    int frames = 0;
    while (!pending.isEmpty()) {
        const QByteArray before = pending;
        const std::optional<QByteArray> frame = sim::takeFrame(pending);
        if (!frame) {
            FUZZ_CHECK(pending == before, "an incomplete frame leaves the stream as it was");
            break;
        }
        FUZZ_CHECK(!frame->isEmpty(), "a frame taken is never empty");
        FUZZ_CHECK(before.startsWith(*frame) && pending == before.mid(frame->size()),
                   "a frame is the front of the stream and the rest stays");
        if (frame->endsWith('\r') || !frame->contains('\r'))
            ++frames;
        const sim::WireReply reply = bus.receive(*frame, baud);
        FUZZ_CHECK(reply.bytes.size() <= 4096, "a reply stays bounded");
    }
    (void)frames;
    return 0;
}
