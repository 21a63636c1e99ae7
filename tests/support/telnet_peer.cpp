/*
 * Plays a controller's Telnet service on a loopback TCP server. Each new connection replaces the
 * last, receives the option offers and the greeting, and then a line reader passes each complete
 * command to answer(). All output goes through a queue that the pacer drains one piece per tick,
 * so pieces leave as separate, spaced writes; the script fields decide how each reply is cut up,
 * and the record fields gather what the link sent.
 */
#include "support/telnet_peer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Telnet's IAC and WILL command bytes; offer() builds the three-byte IAC WILL <option> sequence.
constexpr char kIac = char(255);
constexpr char kWill = char(251);
// Spacing between queued pieces, so each piece goes out in a write of its own.
constexpr int kPieceIntervalMs = 5;

QByteArray offer(char option) { return QByteArray() + kIac + kWill + option; }

const QByteArray kGreeting = "\r\nWelcome to the Windows CE Telnet Service on TAVREL\r\n\r\n";
const QByteArray kToolsPath = "\\ORMANT\\Tools";

} // namespace

TelnetPeer::TelnetPeer() : server_(new QTcpServer(this))
{
    connect(server_, &QTcpServer::newConnection, this, &TelnetPeer::accept);
    pacer_.setInterval(kPieceIntervalMs);
    connect(&pacer_, &QTimer::timeout, this, &TelnetPeer::sendNext);
}

TelnetPeer::~TelnetPeer()
{
    // abort() drops the connection at once, without a graceful close.
    if (client_)
        client_->abort();
}

bool TelnetPeer::listen() { return server_->listen(QHostAddress::LocalHost, 0); }

quint16 TelnetPeer::port() const { return server_->serverPort(); }

bool TelnetPeer::clientConnected() const { return client_ && client_->state() == QAbstractSocket::ConnectedState; }

void TelnetPeer::closeClient()
{
    if (client_)
        client_->disconnectFromHost();
}

void TelnetPeer::accept()
{
    // Drains every pending connection; a newer one aborts the previous client, and all
    // per-connection state starts afresh.
    while (QTcpSocket *socket = server_->nextPendingConnection()) {
        if (client_)
            client_->abort();
        client_ = socket;
        ++connections;
        input_.clear();
        pending_.clear();
        inTools_ = false;
        connect(socket, &QTcpSocket::readyRead, this, &TelnetPeer::readClient);
        // The socket deletes itself once disconnected; client_ is a QPointer, so it then reads
        // null and sendNext stops the pacer.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (offersWithGreeting) {
            // One queued piece here, against three separate pieces below.
            reply(offer(1) + offer(3) + kGreeting);
        } else {
            queue(offer(1));
            queue(offer(3));
            reply(kGreeting);
        }
    }
}

void TelnetPeer::readClient()
{
    const QByteArray bytes = client_->readAll();
    received += bytes;
    input_ += bytes;
    for (;;) {
        // A Telnet sequence is taken as exactly three bytes; with fewer buffered the rest is
        // awaited on the next read.
        if (input_.startsWith(kIac)) {
            if (input_.size() < 3)
                return;
            optionAnswers << input_.left(3);
            input_.remove(0, 3);
            continue;
        }
        const qsizetype end = input_.indexOf("\r\n");
        const qsizetype iac = input_.indexOf(kIac);
        // Nothing is taken as a command until a CR LF has arrived.
        if (end < 0 || (iac >= 0 && iac < end))
            return;
        const QByteArray line = input_.left(end);
        input_.remove(0, end + 2);
        commands << line;
        answer(line);
    }
}

void TelnetPeer::answer(const QByteArray &command)
{
    // Every answer begins with the command echoed back with CR LF, matching the echo offer.
    const QByteArray echo = command + "\r\n";
    if (command == "dir") {
        QByteArray listing;
        if (!inTools_) {
            listing = " Directory of \\\r\n\r\n"
                      "01/05/06  10:00a       [DIR]     Network\r\n"
                      "01/05/06  10:00a       [DIR]     " + cardFolder + "\r\n"
                      "01/05/06  10:00a       [DIR]     Windows\r\n"
                      "               0 File(s)          0 bytes\r\n\r\n";
        } else {
            listing = " Directory of \\" + cardFolder + kToolsPath + "\r\n\r\n";
            if (serverProgram)
                listing += "01/05/06  10:00a          81,920 VELK_CE_V210.exe\r\n";
            listing += "01/05/06  10:00a           2,048 readme.txt\r\n\r\n";
        }
        reply(echo + listing);
    } else if (command.startsWith("cd ")) {
        QByteArray folder = command.mid(3);
        if (folder.endsWith('\\'))
            folder.chop(1);
        // The trailing backslash is dropped, so the full path is accepted with or without it; any
        // other folder, including a partial path, gets the error.
        if (folder == cardFolder + kToolsPath) {
            inTools_ = true;
            reply(echo);
        } else {
            reply(echo + "The system cannot find the path specified.\r\n");
        }
    } else if (command == "VELK_CE_V200" && inTools_ && serverProgram) {
        serverStarted = true;
        reply(echo);
    } else {
        reply(echo + "Unknown command\r\n");
    }
}

QByteArray TelnetPeer::prompt() const { return inTools_ ? "\\" + cardFolder + kToolsPath + "> " : QByteArray("\\> "); }

void TelnetPeer::reply(const QByteArray &text)
{
    QByteArray prompts;
    // extraPrompts 0 gives one prompt; 2 gives three prompts back to back.
    for (int i = 0; i <= extraPrompts; ++i)
        prompts += prompt();
    // pieceSize takes precedence over promptApart: a 10-byte text with the 3-byte root prompt and
    // pieceSize 4 goes out as pieces of 4, 4, 4 and 1 bytes.
    if (pieceSize > 0) {
        const QByteArray all = text + prompts;
        for (qsizetype at = 0; at < all.size(); at += pieceSize)
            queue(all.mid(at, pieceSize));
    } else if (promptApart) {
        queue(text);
        queue(prompts);
    } else {
        queue(text + prompts);
    }
}

void TelnetPeer::queue(const QByteArray &piece)
{
    pending_ << piece;
    // Starts the timer only when idle, so the first piece leaves on the next tick rather than at
    // once.
    if (!pacer_.isActive())
        pacer_.start();
}

void TelnetPeer::sendNext()
{
    // With the client gone the timer stops and leftover pieces stay queued, so allSent() stays
    // false.
    if (pending_.isEmpty() || !client_) {
        pacer_.stop();
        return;
    }
    client_->write(pending_.takeFirst());
    client_->flush();
}
