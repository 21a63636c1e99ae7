#include "platform/tcp_socket.h"

#include <QTcpSocket>

namespace {

class SocketClient : public TcpClient {
public:
    SocketClient()
    {
        connect(&socket_, &QTcpSocket::connected, this, &TcpClient::connected);
        connect(&socket_, &QTcpSocket::readyRead, this, [this] {
            const QByteArray bytes = socket_.readAll();
            if (!bytes.isEmpty())
                emit dataArrived(bytes);
        });
        connect(&socket_, &QTcpSocket::bytesWritten, this, [this] { emit sendComplete(); });
        connect(&socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // The peer's close comes as this error, then as the disconnection.
            if (error == QAbstractSocket::RemoteHostClosedError || dropping_)
                return;
            emit failed(socket_.errorString());
        });
        connect(&socket_, &QTcpSocket::disconnected, this, [this] {
            if (!dropping_)
                emit closedByPeer();
        });
    }

    void connectToHost(const QString &host, quint16 port) override
    {
        close();
        socket_.connectToHost(host, port);
    }

    void send(const QByteArray &bytes) override
    {
        if (socket_.state() == QAbstractSocket::ConnectedState) {
            socket_.write(bytes);
            socket_.flush();
        }
    }

    void close() override
    {
        dropping_ = true;
        socket_.abort();
        dropping_ = false;
    }

    bool isConnected() const override { return socket_.state() == QAbstractSocket::ConnectedState; }

private:
    QTcpSocket socket_;
    bool dropping_ = false;
};

std::function<std::unique_ptr<TcpClient>()> &factory()
{
    static std::function<std::unique_ptr<TcpClient>()> make;
    return make;
}

} // namespace

std::unique_ptr<TcpClient> CreateTcpClient()
{
    if (factory())
        return factory()();
    return std::make_unique<SocketClient>();
}

void setTcpClientFactory(std::function<std::unique_ptr<TcpClient>()> make) { factory() = std::move(make); }
