// The TCP client seam: one connection to a host and port, with its events as signals. The real
// client is a QTcpSocket; tests may install a factory for a client of their own.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TcpClient : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TcpClient() override = default;

    // Starts connecting; connected() or failed() tells the outcome. An earlier connection is
    // dropped first.
    virtual void connectToHost(const QString &host, quint16 port) = 0;
    virtual void send(const QByteArray &bytes) = 0;
    // Drops the connection (or the attempt) at once; no event follows.
    virtual void close() = 0;
    virtual bool isConnected() const = 0;

signals:
    void connected();
    // Everything that has arrived since the last signal.
    void dataArrived(const QByteArray &bytes);
    // The peer ended the connection.
    void closedByPeer();
    // No connection came about, or the connection broke.
    void failed(const QString &reason);
    // Bytes handed to send() have gone out.
    void sendComplete();
};

std::unique_ptr<TcpClient> CreateTcpClient();
// Replaces the QTcpSocket client; an empty factory restores it.
void setTcpClientFactory(std::function<std::unique_ptr<TcpClient>()> factory);
