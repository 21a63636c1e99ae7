// A scripted Telnet service of an embedded controller for the link's tests, listening on the
// loopback address only (127.0.0.1, a free port). For each connection it offers WILL ECHO and
// WILL SUPPRESS-GO-AHEAD, greets with the root prompt, echoes each command line and answers:
//   dir            the listing of the current folder (the root lists the memory card's folder,
//                  the tools folder lists the server program VELK_CE_V210.exe when present)
//   cd <folder>\   the memory card's tools folder becomes the current folder
//   VELK_CE_V200   the server program is started (recorded)
// each answer ending in the current folder's prompt. It can misbehave: send the prompt in a
// segment of its own, several prompts at once, everything in small pieces, or close the
// connection itself.
//
//   TelnetPeer peer;
//   QVERIFY(peer.listen());
//   link->setPort(peer.port());
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpServer;
class QTcpSocket;

class TelnetPeer : public QObject {
    Q_OBJECT
public:
    TelnetPeer();
    ~TelnetPeer() override;

    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool listen();
    quint16 port() const;

    // ---- Script ------------------------------------------------------------------------------
    QByteArray cardFolder = "CompactFlash";   // the memory card's folder ("Compact Flash" too)
    bool serverProgram = true;                 // the tools folder holds VELK_CE_V210.exe
    bool offersWithGreeting = false;           // offers and greeting in one segment (else each apart)
    bool promptApart = false;                  // each prompt in a segment of its own, after the text
    int extraPrompts = 0;                      // further prompts sent together with each prompt
    int pieceSize = 0;                         // above 0: everything goes out in pieces of this size

    // ---- What happened -----------------------------------------------------------------------
    QByteArray received;              // every byte from the link, option answers included
    QList<QByteArray> optionAnswers;  // the three-byte Telnet answers
    QList<QByteArray> commands;       // the command lines, without CR LF
    int connections = 0;
    bool serverStarted = false;

    bool clientConnected() const;
    // True once every queued piece has gone out.
    bool allSent() const { return pending_.isEmpty(); }
    // Closes the connection from the controller's side.
    void closeClient();

private:
    void accept();
    void readClient();
    void answer(const QByteArray &command);
    // Queues an answer and its prompt as the misbehaviour settings shape them.
    void reply(const QByteArray &text);
    void queue(const QByteArray &piece);
    void sendNext();
    QByteArray prompt() const;

    QTcpServer *server_ = nullptr;
    QPointer<QTcpSocket> client_;
    QByteArray input_;
    QList<QByteArray> pending_;
    QTimer pacer_;
    bool inTools_ = false;
};
