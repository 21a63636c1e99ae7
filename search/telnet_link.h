// The Telnet link of the search window to an embedded controller: the connect key connects to
// the controller's Telnet service and talks it through a fixed dialogue (list the root folder,
// change into the tools folder of the memory card, list it, start the protocol-server program);
// the stop key (exitTavrel) stops that program with the server-exit command through the COM
// port and closes the connection. Every event is traced in "Search_Debug_Log.txt".
//
// The received bytes are read as one stream, whatever their segmentation: Telnet commands are
// taken out (WILL ECHO and WILL SUPPRESS-GO-AHEAD answered with DO, each once a connection), and
// the text of each phase accumulates until its prompt ">". Each phase sends its command once.
// Nothing received is used as anything but text to look at. A peer that floods the link cannot
// hold the GUI thread: at most kTelnetBytesPerPass received bytes are handled in one event pass,
// the rest in the passes after it.
#pragma once

#include "platform/seams.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>

class TcpClient;
class frmStartSearch;
class frmconnect;

enum class LinkPhase { Greeting, RootListing, ToolsDir, ToolsListing, ServerStarted };

inline constexpr quint16 kTelnetPort = 23;
// The address offered while ControllerIP is empty: the controller's factory address.
inline constexpr const char *kDefaultControllerAddress = "192.168.255.1";
inline constexpr int kConnectTimeLimitMs = 15000;
// Received bytes handled in one event pass.
inline constexpr int kTelnetBytesPerPass = 4096;

class TelnetLink : public QObject {
    Q_OBJECT
public:
    // The link of `search`, whose connect ("VELK_CE") and stop ("ExitTavrel") keys and idle
    // timer it drives; the window owns the link.
    explicit TelnetLink(frmStartSearch *search);
    ~TelnetLink() override;

    // The connect key: asks for the address, connects and shows the connecting window modally.
    void connectKey();
    // The stop key: asks, then stops the server program through the COM port (115200 baud) and
    // closes the connection. `answer` is the user's answer (No when the stop is refused because
    // a search holds the COM port).
    void exitTavrel(BoxAnswer &answer);
    // The main window's exit while the link is up: closes the connection, then exitTavrel;
    // true only for a Yes.
    bool closeAndAskStop();
    // Closes the connection (nothing when there is none).
    void closeConnection();

    LinkPhase phase() const { return phase_; }
    bool isConnected() const;
    // The dialogue's received text and words, as traced for the developer.
    QString receivedText() const { return received_; }
    // Received bytes not handled yet (they are, in the next event passes).
    qsizetype unhandledBytes() const;

    // The TCP port (23) and the time a connection may take; tests point the link at a peer on
    // the loopback address.
    void setPort(quint16 port) { port_ = port; }
    void setConnectTimeLimitMs(int ms) { timeLimitMs_ = ms; }

private:
    enum class TelnetState { Data, Command, Option, Subnegotiation, SubnegotiationCommand };
    enum class FolderWord { None, CompactFlash, CompactBlank };

    void onConnected();
    void onFailed();
    void onClosedByPeer();
    void onData(const QByteArray &bytes);
    // Handles up to kTelnetBytesPerPass queued bytes; queues another pass for the rest.
    void handleQueued();
    // One received byte; false when the rest of its arrival is dropped or the link is gone.
    void handleByte(uint8_t b);
    void abandonAttempt();

    void optionOffer(uint8_t verb, uint8_t option);
    void textByte(uint8_t byte);
    void splitWord(uint8_t byte);
    void endWord();
    void listingPrompt();
    void serverMissing();
    // Sends the command and CR LF, takes the phase on and drops the rest of the arrival (it was
    // sent before the peer saw the command).
    void sendCommand(const QString &command, LinkPhase next);
    void startPhase(LinkPhase phase);
    void resetDialogue();
    void appendCurrent(uint8_t byte);
    void appendReceived(const QString &text);

    void setKey(const char *name, bool enabled);
    void exitConnectingWindow();
    QWidget *dialogOwner() const;

    QPointer<frmStartSearch> search_;
    std::unique_ptr<TcpClient> client_;
    QPointer<frmconnect> connecting_;
    QTimer connectTimer_;
    quint16 port_ = kTelnetPort;
    int timeLimitMs_ = kConnectTimeLimitMs;

    LinkPhase phase_ = LinkPhase::Greeting;
    TelnetState telnet_ = TelnetState::Data;
    uint8_t verb_ = 0;
    QString current_;
    QString received_;
    int wordCounter_ = 0;   // stops at its largest value
    int phaseWords_ = 0;
    std::bitset<256> answeredOptions_;   // options answered on this connection
    std::deque<QByteArray> arrivals_;    // received, not handled yet; the first one partly
    qsizetype arrivalOffset_ = 0;        // bytes of the first arrival already handled
    bool passQueued_ = false;
    bool blankMark_ = false;
    bool returnMark_ = true;
    FolderWord folderWord_ = FolderWord::None;
    bool serverFound_ = false;
    bool skipText_ = false;
    bool dropArrival_ = false;
};
