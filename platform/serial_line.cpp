#include "platform/serial_line.h"

#include "platform/accessibility/waits.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>
#endif

namespace {

// COM n as a QSerialPort, 8 data bits, no parity, one stop bit, no flow control.
class RealSerialLine : public SerialLine {
public:
    explicit RealSerialLine(int port) : device_(comDeviceName(port))
    {
        port_.setPortName(device_);
        // Input nobody waits for (a peer that never stops sending) stays in the device beyond this.
        port_.setReadBufferSize(kSerialInputBound);
    }

    bool open() override
    {
        if (port_.isOpen())
            return true;
        gone_ = false;
        reason_.clear();
        if (!port_.open(QIODevice::ReadWrite)) {
            noteOpenFailure();
            return false;
        }
        const bool framed = port_.setDataBits(QSerialPort::Data8) && port_.setParity(QSerialPort::NoParity)
            && port_.setStopBits(QSerialPort::OneStop) && port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!framed) {
            noteOpenFailure();
            port_.close();
            return false;
        }
        return true;
    }

    void close() override
    {
        if (port_.isOpen())
            port_.close();
        port_.clearError();
        gone_ = false;
    }

    // A line whose device failed stays open for the library (every exchange fails at once with
    // the same reason) until it is closed, though its descriptor is already let go.
    bool isOpen() const override { return port_.isOpen() || gone_; }

    bool setBaudRate(int32_t baud) override
    {
        if (gone_ || !port_.isOpen())
            return false;
        // The port keeps the rate it was last set to; setting it again (the monitor sets each
        // module's rate at every pass) would only repeat the terminal's settings calls.
        if (port_.baudRate() == baud)
            return true;
        if (port_.setBaudRate(baud))
            return true;
        noteFailure();
        return false;
    }

    QString errorString() const override { return reason_; }

    qint64 heldInput() const override { return port_.isOpen() ? port_.bytesAvailable() : 0; }

    void discardInput() override
    {
        if (!port_.isOpen())
            return;
        port_.clear(QSerialPort::Input);
        if (port_.bytesAvailable() > 0)   // anything the clear left behind
            port_.readAll();
    }

    bool write(const QByteArray &bytes) override { return gone_ ? false : letGoUnless(writeFrame(bytes)); }

    bool read(QByteArray &into, int timeoutMs) override
    {
        return gone_ ? false : letGoUnless(readInput(into, timeoutMs));
    }

private:
    static constexpr int kWriteStallMs = 1000;

    // A device that failed or went away is let go at once: a hung-up terminal polls readable for
    // ever and reads nothing, so the port's own read watch would wake the event loop without end
    // (while a box is up, and after). The reason of the failure stays.
    bool letGoUnless(bool ok)
    {
        if (!ok && port_.isOpen()) {
            gone_ = true;
            port_.close();
            port_.clearError();
        }
        return ok;
    }

    bool writeFrame(const QByteArray &bytes)
    {
        if (!healthy())
            return failed();
#ifdef Q_OS_UNIX
        // Straight to the device: through the port's own buffer, every frame would start and stop
        // the event loop's watch for room to write, a wake-up of the loop each time, between the
        // last reply and the next request.
        return writeToDevice(bytes);
#else
        if (port_.write(bytes) != bytes.size())
            return failed();
        // A frame goes out at once; the wait only serves a line whose output buffer is full.
        port_.flush();
        while (port_.bytesToWrite() > 0) {
            if (!port_.waitForBytesWritten(kWriteStallMs))
                return failed();
        }
        return healthy() || failed();
#endif
    }

    bool readInput(QByteArray &into, int timeoutMs)
    {
        if (!healthy())
            return failed();
        // What the port took in during an event pass comes first.
        if (port_.bytesAvailable() > 0) {
            into.append(port_.readAll());
            return true;
        }
#ifdef Q_OS_UNIX
        // A reply is read as it arrives, without passing through the port's buffer first.
        return readFromDevice(into, timeoutMs);
#else
        if (port_.waitForReadyRead(timeoutMs)) {
            into.append(port_.readAll());
            return true;
        }
        if (port_.error() == QSerialPort::TimeoutError) {
            port_.clearError();
            return true;
        }
        return failed();
#endif
    }

#ifdef Q_OS_UNIX
    // poll() on `fd` for `events` until `limitMs` after `since` started, resumed after a signal;
    // its result (0 when the time ran out). Assistive tools are answered while it waits.
    static int waitFor(int fd, short events, const QElapsedTimer &since, int limitMs)
    {
        for (;;) {
            const qint64 left = std::max<qint64>(0, limitMs - since.elapsed());
            const int ready = PollAnsweringAssistiveTools(fd, events, static_cast<int>(left));
            if (ready >= 0 || errno != EINTR)
                return ready;
        }
    }

    // Writes the whole frame to the port's descriptor (non-blocking); a full output buffer is
    // waited on for room, at most kWriteStallMs without progress.
    bool writeToDevice(const QByteArray &bytes)
    {
        const int fd = static_cast<int>(port_.handle());
        qsizetype done = 0;
        QElapsedTimer stalled;
        stalled.start();
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n > 0) {
                done += n;
                stalled.restart();
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                reason_ = qt_error_string(errno);
                return false;
            }
            if (waitFor(fd, POLLOUT, stalled, kWriteStallMs) <= 0)
                return failed();
        }
        return true;
    }

    // Waits at most timeoutMs for input on the port's descriptor and appends what is there.
    bool readFromDevice(QByteArray &into, int timeoutMs)
    {
        const int fd = static_cast<int>(port_.handle());
        QElapsedTimer waited;
        waited.start();
        const int ready = waitFor(fd, POLLIN, waited, timeoutMs);
        if (ready == 0)
            return true;   // nothing within the time-out
        if (ready < 0) {
            reason_ = qt_error_string(errno);
            return false;
        }
        char buffer[kSerialInputBound];
        ssize_t n = 0;
        do
            n = ::read(fd, buffer, sizeof buffer);
        while (n < 0 && errno == EINTR);
        if (n > 0) {
            into.append(buffer, n);
            return true;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // The end of input on a terminal: its other side is gone.
        reason_ = n < 0 ? qt_error_string(errno) : qt_error_string(EIO);
        return false;
    }
#endif

    // Keeps the system's reason for the failure and reports it (always false).
    bool failed()
    {
        noteFailure();
        return false;
    }

    void noteFailure()
    {
        if (port_.error() != QSerialPort::NoError && port_.error() != QSerialPort::TimeoutError)
            reason_ = port_.errorString();
        else if (!port_.isOpen())
            reason_ = QStringLiteral("Not open");
        else if (reason_.isEmpty())
            reason_ = QStringLiteral("Input/output error");
    }

    // An open that failed: the system's reason, said plainly for a path that is no serial device.
    void noteOpenFailure()
    {
        const QFileInfo device(device_);
        const bool path = device.isAbsolute();   // not a bare port name such as COM3
        if (path && !device.exists() && !device.isSymLink()) {
            reason_ = QStringLiteral("No such file or directory");
            return;
        }
        noteFailure();
        if (port_.error() == QSerialPort::UnsupportedOperationError || reason_.contains(QLatin1String("ioctl"))
            || (path && device.isFile() && !reason_.contains(QLatin1String("ermission"))))
            reason_ = QStringLiteral("Not a terminal");
    }

    bool healthy() const
    {
        return port_.isOpen()
            && (port_.error() == QSerialPort::NoError || port_.error() == QSerialPort::TimeoutError);
    }

    const QString device_;
    QSerialPort port_;
    QString reason_;   // the last failure's reason
    bool gone_ = false;  // the device failed: its descriptor is let go until the line is closed
};

SerialLineFactory &installedFactory()
{
    static SerialLineFactory factory;
    return factory;
}

} // namespace

void setSerialLineFactory(SerialLineFactory factory) { installedFactory() = std::move(factory); }

std::unique_ptr<SerialLine> createSerialLine(int port)
{
    if (installedFactory())
        return installedFactory()(port);
    return createDeviceSerialLine(port);
}

std::unique_ptr<SerialLine> createDeviceSerialLine(int port) { return std::make_unique<RealSerialLine>(port); }

QString comDeviceName(int port)
{
    const QByteArray fromEnv = qgetenv("VELK_COM" + QByteArray::number(port));
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(port);
#else
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
}
