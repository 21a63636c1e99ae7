// The Telnet stream: a TelnetLink connected through its socket seam to a client that hands it
// the fuzz input as TCP data, in arrivals whose sizes come from the input.
//
// Input: arrival pieces, each a length byte and its bytes (a length byte 0 ends the connection
// from the peer's side and the rest arrives after a new connection).
// Invariants: the link takes every arrival and returns; what it sends is whole Telnet answers
// and the dialogue's commands (a sent IAC is always a complete DO/DONT/WILL/WONT triple).
#include "fuzz_support.h"

#include "core/globals.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "platform/tcp_socket.h"
#include "search/search_window.h"
#include "search/telnet_link.h"

#include <QCoreApplication>
#include <QDialog>
#include <memory>

namespace {

class FuzzClient : public TcpClient {
public:
    void connectToHost(const QString &, quint16) override {}
    void send(const QByteArray &bytes) override { sent += bytes; }
    void close() override { up = false; }
    bool isConnected() const override { return up; }
    void accept()
    {
        up = true;
        emit connected();
    }
    void arrive(const QByteArray &bytes) { emit dataArrived(bytes); }
    void dropByPeer()
    {
        up = false;
        emit closedByPeer();
    }
    bool up = false;
    QByteArray sent;
};

// True when every IAC in what the link sent starts a whole option answer.
bool wholeTelnetAnswers(const QByteArray &sent)
{
    for (qsizetype i = 0; i < sent.size(); ++i) {
        if (static_cast<uint8_t>(sent.at(i)) != 0xFF)
            continue;
        if (i + 2 >= sent.size())
            return false;
        const uint8_t verb = static_cast<uint8_t>(sent.at(i + 1));
        if (verb < 0xFB || verb > 0xFE)
            return false;
        i += 2;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    fuzz::InputReader in(data, size);
    TestEnvironment env;
    TimeoutMs = 100;

    FuzzClient *client = nullptr;
    setTcpClientFactory([&client] {
        auto made = std::make_unique<FuzzClient>();
        client = made.get();
        return made;
    });
    setTextInput([](const TextRequest &) { return QStringLiteral("127.0.0.1"); });
    setModalRunner([&client](QDialog &dialog) {
        if (client)
            client->accept();
        return dialog.result();
    });
    auto search = std::make_unique<frmStartSearch>();
    auto *link = new TelnetLink(search.get());
    setTcpClientFactory(nullptr);

    link->connectKey();
    int connections = 0;
    while (client && !in.atEnd() && connections < 4) {
        const QByteArray piece = in.chunk();
        if (piece.isEmpty()) {
            if (client->up)
                client->dropByPeer();
            ++connections;
            link->connectKey();
            continue;
        }
        if (!client->up)
            break;
        client->arrive(piece);
        QCoreApplication::processEvents();
    }
    if (client)
        FUZZ_CHECK(wholeTelnetAnswers(client->sent), "the link sends whole option answers");
    link->closeConnection();
    search.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    setModalRunner(nullptr);
    setTextInput(nullptr);
    return 0;
}
