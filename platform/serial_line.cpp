#include "platform/serial_line.h"

#include <QSerialPort>

namespace {

// COM n as a QSerialPort, 8 data bits, no parity, one stop bit, no flow control.
class RealSerialLine : public SerialLine {
public:
    explicit RealSerialLine(int port) { port_.setPortName(comDeviceName(port)); }

    bool open() override
    {
        if (port_.isOpen())
            return true;
        if (!port_.open(QIODevice::ReadWrite))
            return false;
        const bool framed = port_.setDataBits(QSerialPort::Data8) && port_.setParity(QSerialPort::NoParity)
            && port_.setStopBits(QSerialPort::OneStop) && port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!framed) {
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
    }

    bool isOpen() const override { return port_.isOpen(); }

    bool setBaudRate(int32_t baud) override { return port_.isOpen() && port_.setBaudRate(baud); }

    void discardInput() override
    {
        if (!port_.isOpen())
            return;
        port_.clear(QSerialPort::Input);
        port_.readAll();
    }

    bool write(const QByteArray &bytes) override
    {
        if (!healthy())
            return false;
        if (port_.write(bytes) != bytes.size())
            return false;
        // A frame goes out at once; the wait only serves a line whose output buffer is full.
        port_.flush();
        while (port_.bytesToWrite() > 0) {
            if (!port_.waitForBytesWritten(kWriteStallMs))
                return false;
        }
        return healthy();
    }

    bool read(QByteArray &into, int timeoutMs) override
    {
        if (!healthy())
            return false;
        if (port_.bytesAvailable() > 0) {
            into.append(port_.readAll());
            return true;
        }
        if (port_.waitForReadyRead(timeoutMs)) {
            into.append(port_.readAll());
            return true;
        }
        if (port_.error() == QSerialPort::TimeoutError) {
            port_.clearError();
            return true;
        }
        return false;
    }

private:
    static constexpr int kWriteStallMs = 1000;

    bool healthy() const
    {
        return port_.isOpen()
            && (port_.error() == QSerialPort::NoError || port_.error() == QSerialPort::TimeoutError);
    }

    QSerialPort port_;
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
    return std::make_unique<RealSerialLine>(port);
}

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
