#include "support/direct_module_line.h"

#include "platform/seams.h"
#include "platform/serial_line.h"
#include "sim/sim.h"

#include <memory>

namespace {

class DirectLine : public SerialLine {
public:
    explicit DirectLine(DirectModules &modules) : modules_(modules) {}
    bool open() override
    {
        ++modules_.opens;
        open_ = true;
        return true;
    }
    void close() override
    {
        open_ = false;
        pending_.clear();
    }
    bool isOpen() const override { return open_; }
    bool setBaudRate(int32_t baud) override { return open_ && baud > 0; }
    void discardInput() override { pending_.clear(); }
    bool write(const QByteArray &bytes) override
    {
        if (!open_)
            return false;
        pending_ += modules_.answer(bytes);
        return true;
    }
    bool read(QByteArray &into, int timeoutMs) override
    {
        if (!open_)
            return false;
        if (pending_.isEmpty()) {
            SleepMs(timeoutMs);
            return true;
        }
        into += pending_;
        pending_.clear();
        return true;
    }

private:
    DirectModules &modules_;
    bool open_ = false;
    QByteArray pending_;
};

bool isVelkFrame(const QByteArray &frame)
{
    return frame.endsWith('\r');
}

} // namespace

DirectModules::~DirectModules()
{
    detach();
}

void DirectModules::attach()
{
    attached_ = true;
    setSerialLineFactory([this](int) { return std::make_unique<DirectLine>(*this); });
}

void DirectModules::detach()
{
    if (attached_)
        setSerialLineFactory({});
    attached_ = false;
}

QByteArray DirectModules::lastCommand() const
{
    if (frames.empty() || !isVelkFrame(frames.back()))
        return {};
    QByteArray text = frames.back().chopped(1);
    if (checksum)
        text.chop(2);
    return text;
}

QByteArray DirectModules::lastRequest() const
{
    if (frames.empty() || isVelkFrame(frames.back()) || frames.back().size() < 2)
        return {};
    return frames.back().chopped(2);
}

QByteArray DirectModules::answer(const QByteArray &frame)
{
    frames.push_back(frame);
    if (isVelkFrame(frame)) {
        QByteArray text = frame.chopped(1);
        if (checksum) {
            if (text.size() < 2 || text.right(2).toUpper() != sim::velkChecksum(text.chopped(2)))
                return {};
            text.chop(2);
        }
        const auto reply = velk ? velk(text) : std::nullopt;
        if (!reply)
            return {};
        return *reply + (checksum ? sim::velkChecksum(*reply) : QByteArray()) + '\r';
    }
    if (frame.size() < 4 || sim::withCrc(frame.chopped(2)) != frame)
        return {};
    const auto reply = modbus ? modbus(frame.chopped(2)) : std::nullopt;
    if (!reply)
        return {};
    return sim::withCrc(*reply);
}
