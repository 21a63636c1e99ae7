// The serial line seam: one COM port as the serial library sees it. The real line is a
// QSerialPort on the device that the COM number names; tests plug in lines that reach
// simulated modules in-process.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class SerialLine {
public:
    virtual ~SerialLine() = default;
    virtual bool open() = 0;                       // false when the device cannot be opened
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool setBaudRate(int32_t baud) = 0;    // false for a rate the device refuses
    virtual void discardInput() = 0;               // drops stale input
    virtual bool write(const QByteArray &bytes) = 0;
    // Waits at most timeoutMs (as the clock seam measures time) for input and appends what
    // arrived to `into`. Returns false when the device failed or disappeared.
    virtual bool read(QByteArray &into, int timeoutMs) = 0;
    // Input the line holds that no read has taken yet (bytes). A line kept open between
    // exchanges holds at most kSerialInputBound of it: the rest waits in the device or is lost.
    virtual qint64 heldInput() const { return 0; }
    // The system's reason for the line's last failure ("No such file or directory",
    // "Permission denied", ...); empty when none is known.
    virtual QString errorString() const { return {}; }
};

// A line that passes every call on to another. A line that watches or changes another's traffic
// derives from it and overrides only what it watches, so every call it leaves alone (the held
// input, the failure's reason) still reaches the line beneath.
class ForwardingLine : public SerialLine {
public:
    explicit ForwardingLine(std::shared_ptr<SerialLine> inner) : inner_(std::move(inner)) {}
    bool open() override { return inner_->open(); }
    void close() override { inner_->close(); }
    bool isOpen() const override { return inner_->isOpen(); }
    bool setBaudRate(int32_t baud) override { return inner_->setBaudRate(baud); }
    void discardInput() override { inner_->discardInput(); }
    bool write(const QByteArray &bytes) override { return inner_->write(bytes); }
    bool read(QByteArray &into, int timeoutMs) override { return inner_->read(into, timeoutMs); }
    qint64 heldInput() const override { return inner_->heldInput(); }
    QString errorString() const override { return inner_->errorString(); }

protected:
    SerialLine &inner() const { return *inner_; }

private:
    std::shared_ptr<SerialLine> inner_;
};

// The most input a serial line holds while no exchange reads it: more than any reply.
constexpr qint64 kSerialInputBound = 4096;

using SerialLineFactory = std::function<std::unique_ptr<SerialLine>(int port)>;

// Replaces the way COM n becomes a line; an empty factory restores the real serial ports.
void setSerialLineFactory(SerialLineFactory factory);
std::unique_ptr<SerialLine> createSerialLine(int port);
// The line on COM n's device, whatever factory is installed (a factory that watches the real
// line builds it with this).
std::unique_ptr<SerialLine> createDeviceSerialLine(int port);

// The device of COM n: the environment variable VELK_COMn when set, else /dev/ttyS<n-1>
// (COMn on Windows).
QString comDeviceName(int port);
