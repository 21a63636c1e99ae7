/*
 * Serves a COM port from a ScriptedDevice. ScriptedPort installs a line factory that builds a
 * ScriptedLine only for its own port number, and every such line shares the one device, so a test
 * sets answers and inspects frames and discards through port.device while the program talks to the
 * line. A write records the frame and queues its answer as input, and a read drains that input.
 */
#include "support/scripted_line.h"

#include "platform/pord.h"
#include "platform/seams.h"

namespace {

class ScriptedLine : public SerialLine {
public:
    explicit ScriptedLine(std::shared_ptr<ScriptedDevice> device) : device_(std::move(device)) {}

    bool open() override
    {
        open_ = !device_->vanished;
        return open_;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool setBaudRate(int32_t) override { return open_ && !device_->vanished; }
    void discardInput() override
    {
        device_->input.clear();
        ++device_->discards;
    }
    bool write(const QByteArray &bytes) override
    {
        if (!open_ || device_->vanished)
            return false;
        device_->frames << bytes;
        const QByteArray answer = device_->answer ? device_->answer(bytes) : QByteArray();
        // With lateByOne, the answer held from the previous frame goes out now and this frame's
        // answer waits. For frames A then B, input stays empty after A and holds A's answer after
        // B.
        if (device_->lateByOne) {
            device_->input += device_->held;
            device_->held = answer;
        } else {
            device_->input += answer;
        }
        return true;
    }
    bool read(QByteArray &into, int timeoutMs) override
    {
        if (!open_ || device_->vanished)
            return false;
        // Empty input costs the whole time-out through SleepMs and still succeeds, so the caller
        // sees a silent read rather than a failed one.
        if (device_->input.isEmpty()) {
            SleepMs(timeoutMs);
            return true;
        }
        if (device_->trickleMs > 0) {
            SleepMs(device_->trickleMs);
            into += device_->input.left(1);
            device_->input.remove(0, 1);
            return true;
        }
        into += device_->input;
        device_->input.clear();
        return true;
    }
    QString errorString() const override
    {
        return device_->vanished ? QStringLiteral("Input/output error") : QString();
    }

private:
    std::shared_ptr<ScriptedDevice> device_;
    bool open_ = false;
};

} // namespace

ScriptedPort::ScriptedPort(int port) : port(port)
{
    // The factory captures its own copy of the shared pointer, so the device stays alive for as
    // long as the factory holds it.
    std::shared_ptr<ScriptedDevice> shared = device;
    setSerialLineFactory([shared, port](int asked) -> std::unique_ptr<SerialLine> {
        if (asked != port)
            return nullptr;
        return std::make_unique<ScriptedLine>(shared);
    });
}

ScriptedPort::~ScriptedPort()
{
    // The port is closed while the scripted factory is still installed, and then the factory is
    // emptied.
    Close_Com(static_cast<int16_t>(port));
    setSerialLineFactory({});
}
