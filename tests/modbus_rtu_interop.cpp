// Modbus RTU framing checked against a third-party implementation: a libmodbus server on one
// end of a socat pseudo-terminal pair answers the serial library on the other end.
#include "platform/pord.h"
#include "support/sim_bench.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <modbus/modbus.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace {

constexpr int16_t kPort = 9;
constexpr int16_t kTimeout = 1000;
constexpr int kServerAddress = 0x11;

// A libmodbus RTU server with ten holding registers, serving from its own thread.
class Server {
public:
    bool start(const QString &device)
    {
        ctx_ = modbus_new_rtu(device.toLocal8Bit().constData(), 9600, 'N', 8, 1);
        mapping_ = modbus_mapping_new(0, 0, 10, 0);
        if (!ctx_ || !mapping_ || modbus_set_slave(ctx_, kServerAddress) != 0 || modbus_connect(ctx_) != 0)
            return false;
        modbus_set_indication_timeout(ctx_, 0, 50000);
        const uint16_t values[] = {0x1234, 0x0001, 0xABCD, 0x0000};
        std::copy(std::begin(values), std::end(values), mapping_->tab_registers);
        thread_ = std::thread([this] { serve(); });
        return true;
    }

    ~Server()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (ctx_) {
            modbus_close(ctx_);
            modbus_free(ctx_);
        }
        if (mapping_)
            modbus_mapping_free(mapping_);
    }

private:
    void serve()
    {
        uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
        while (!stop_) {
            const int length = modbus_receive(ctx_, query);
            if (length > 0)
                modbus_reply(ctx_, query, length, mapping_);
        }
    }

    modbus_t *ctx_ = nullptr;
    modbus_mapping_t *mapping_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

} // namespace

class ModbusRtuInterop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void readHoldingRegisters();
    void writeThenReadBack();
    void exceptionReplyComesBackWithZero();

private:
    QTemporaryDir dir_;
    QProcess socat_;
    std::unique_ptr<Server> server_;
};

void ModbusRtuInterop::initTestCase()
{
    const QString socat = QStandardPaths::findExecutable("socat");
    if (socat.isEmpty())
        QSKIP("socat is not installed");
    const QString ours = dir_.filePath("ours");
    const QString theirs = dir_.filePath("theirs");
    socat_.setProgram(socat);
    socat_.setArguments({"-d", "-d", "pty,raw,echo=0,link=" + ours, "pty,raw,echo=0,link=" + theirs});
    socat_.setProcessChannelMode(QProcess::MergedChannels);
    socat_.start();
    QVERIFY(socat_.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ours) && QFileInfo::exists(theirs), 5000);

    server_ = std::make_unique<Server>();
    QVERIFY(server_->start(theirs));
    qputenv("VELK_COM9", ours.toLocal8Bit());
    QCOMPARE(Open_Com(kPort, 9600, 8, 0, 0), ResultCode::Ok);
}

void ModbusRtuInterop::cleanupTestCase()
{
    Close_Com(kPort);
    server_.reset();
    if (socat_.state() != QProcess::NotRunning) {
        socat_.terminate();
        if (!socat_.waitForFinished(3000)) {
            socat_.kill();
            socat_.waitForFinished(3000);
        }
    }
}

void ModbusRtuInterop::readHoldingRegisters()
{
    QByteArray reply;
    QCOMPARE(Send_Receive_Binary(kPort, bytesOf({kServerAddress, 0x03, 0x00, 0x00, 0x00, 0x04}), 6, reply, 11, kTimeout),
             ResultCode::Ok);
    QCOMPARE(reply, bytesOf({kServerAddress, 0x03, 0x08, 0x12, 0x34, 0x00, 0x01, 0xAB, 0xCD, 0x00, 0x00}));
}

void ModbusRtuInterop::writeThenReadBack()
{
    QByteArray reply;
    const QByteArray write = bytesOf({kServerAddress, 0x06, 0x00, 0x05, 0xBE, 0xEF});
    QCOMPARE(Send_Receive_Binary(kPort, write, 6, reply, 6, kTimeout), ResultCode::Ok);
    QCOMPARE(reply, write);
    QCOMPARE(Send_Receive_Binary(kPort, bytesOf({kServerAddress, 0x03, 0x00, 0x05, 0x00, 0x01}), 6, reply, 5, kTimeout),
             ResultCode::Ok);
    QCOMPARE(reply.left(5), bytesOf({kServerAddress, 0x03, 0x02, 0xBE, 0xEF}));
}

void ModbusRtuInterop::exceptionReplyComesBackWithZero()
{
    QByteArray reply(5, '\0');
    // Register 100 lies past the server's ten: illegal data address (2).
    QCOMPARE(Send_Receive_Binary(kPort, bytesOf({kServerAddress, 0x03, 0x00, 0x64, 0x00, 0x01}), 6, reply, 5, kTimeout),
             ResultCode::Ok);
    QCOMPARE(reply.left(3), bytesOf({kServerAddress, 0x83, 0x02}));
}

QTEST_GUILESS_MAIN(ModbusRtuInterop)
#include "modbus_rtu_interop.moc"
