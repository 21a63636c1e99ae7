/*
 * Runs a Telnet session with the controller. It asks for an IP address and connects with a time
 * limit. It then answers the controller's echo and suppress-go-ahead offers and follows its
 * prompts: "dir" at the greeting, "cd" into the memory card's Tools folder, "dir" there, and it
 * starts the server program when that program is listed. Incoming bytes are queued and parsed in
 * passes with a byte budget, by a Telnet state machine (handleByte) that passes text bytes to a
 * phase machine (textByte); listings are split into words on blanks and returns. The server is
 * stopped over the COM port (exitTavrel), after which the connection closes and the toolbar keys
 * are reset.
 */
#include "search/telnet_link.h"

#include "core/ai_settings.h"
#include "core/globals.h"
#include "core/startup.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "platform/pord.h"
#include "platform/tcp_socket.h"
#include "search/controller_connect.h"
#include "search/search_window.h"
#include "search/main_window.h"

#include <QAction>
#include <QHostAddress>
#include <QToolBar>

#include <limits>

namespace {

// Telnet protocol bytes: IAC starts a command, WILL to DONT take one option byte, and SB ... IAC
// SE encloses a subnegotiation.
constexpr uint8_t kIac = 255;
constexpr uint8_t kWill = 251;
constexpr uint8_t kDont = 254;
constexpr uint8_t kDo = 253;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;
constexpr uint8_t kEcho = 1;
constexpr uint8_t kSuppressGoAhead = 3;

constexpr int32_t kStopBaud = 115200;
constexpr int kStopPauseMs = 100;
constexpr int kFailPauseMs = 1000;
// Bounds of the texts kept from a peer that never prompts.
constexpr int kMaxCurrentText = 4096;
constexpr int kMaxReceivedText = 65536;

// These are the same names the search window gives its toolbar actions, so setKey can find the
// actions by object name.
constexpr const char *kConnectKey = frmStartSearch::kConnectKey;
constexpr const char *kStopKey = frmStartSearch::kStopKey;
const QString kConnectTitle = QStringLiteral("Connect to Tavrel");

// For example, optionBytes(kDo, kEcho) gives the three bytes 255 253 1.
QByteArray optionBytes(uint8_t verb, uint8_t option)
{
    QByteArray bytes;
    bytes += static_cast<char>(kIac);
    bytes += static_cast<char>(verb);
    bytes += static_cast<char>(option);
    return bytes;
}

// "255 251 1" as the trace writes it: each byte in decimal after one blank, one more blank between.
QString traceBytes(const QByteArray &bytes)
{
    // Trace: the bytes 255 251 1 become " 255", " 251" and " 1", joined as " 255  251  1".
    QStringList parts;
    for (const char b : bytes)
        parts << QLatin1Char(' ') + QString::number(static_cast<uint8_t>(b));
    return parts.join(QLatin1Char(' '));
}

} // namespace

TelnetLink::TelnetLink(frmStartSearch *search) : QObject(search), search_(search), client_(CreateTcpClient())
{
    // The time limit is single-shot. When it runs out, the attempt is closed and reported exactly
    // like a connection failure.
    connectTimer_.setSingleShot(true);
    connect(&connectTimer_, &QTimer::timeout, this, [this] {
        client_->close();
        onFailed();
    });
    connect(client_.get(), &TcpClient::connected, this, &TelnetLink::onConnected);
    connect(client_.get(), &TcpClient::failed, this, &TelnetLink::onFailed);
    connect(client_.get(), &TcpClient::closedByPeer, this, &TelnetLink::onClosedByPeer);
    connect(client_.get(), &TcpClient::dataArrived, this, &TelnetLink::onData);
    connect(client_.get(), &TcpClient::sendComplete, this,
            [] { AppendSearchDebugLog(QStringLiteral("6. SendComplete")); });
}

TelnetLink::~TelnetLink()
{
    // Disconnecting first means no client signal reaches this link while, or after, the client
    // closes.
    client_->disconnect(this);
    client_->close();
}

bool TelnetLink::isConnected() const { return client_->isConnected(); }

QWidget *TelnetLink::dialogOwner() const { return search_ ? search_->window() : nullptr; }

void TelnetLink::setKey(const char *name, bool enabled)
{
    if (!search_)
        return;
    // An action that is not found is skipped without any message.
    if (QAction *key = search_->Toolbar1->findChild<QAction *>(QString::fromLatin1(name)))
        key->setEnabled(enabled);
}

void TelnetLink::connectKey()
{
    TextRequest request;
    request.parent = dialogOwner();
    request.title = QStringLiteral("Tavrel IP Address");
    request.prompt = QStringLiteral("Please input the Tavrel IP Address ");
    request.defaultText = ControllerIP.isEmpty() ? QString::fromLatin1(kDefaultControllerAddress) : ControllerIP;
    // Whatever the box returns is stored. An empty answer therefore clears ControllerIP, and the
    // next attempt offers kDefaultControllerAddress.
    ControllerIP = InputBox(request);
    if (ControllerIP.isEmpty())
        return;
    // The trimmed text must be a literal address, because QHostAddress is null for host names. The
    // message quotes the text as it was typed.
    const QHostAddress address(ControllerIP.trimmed());
    if (address.isNull()) {
        messageBoxes().beep();
        messageBoxes().show(request.title, QStringLiteral("\"") + ControllerIP + QStringLiteral("\" is not an IP address !"),
                            BoxIcon::Exclamation, BoxButtons::Ok);
        return;
    }

    // Resetting before connecting keeps parse state, queued bytes and answered options from a
    // previous session out of this one.
    resetDialogue();
    client_->connectToHost(address.toString(), port_);
    connectTimer_.start(timeLimitMs_);
    statusPanel().setText(QStringLiteral("Connecting ...... "));
    setKey(kConnectKey, false);

    // The window stays on the stack while it is shown. connecting_ lets onConnected and onFailed
    // close it, and a close by the user calls abandonAttempt.
    frmconnect window(dialogOwner());
    connecting_ = &window;
    connect(&window, &frmconnect::closedByUser, this, &TelnetLink::abandonAttempt);
    // The outcome may be known already; then there is nothing to wait for.
    if (connectTimer_.isActive())
        ShowModal(window);
}

void TelnetLink::exitConnectingWindow()
{
    if (connecting_)
        connecting_->ExitForm();
}

void TelnetLink::abandonAttempt()
{
    // The timer stops first, so its timeout cannot report a failure after the user has given up.
    connectTimer_.stop();
    client_->close();
    setKey(kConnectKey, true);
}

void TelnetLink::onConnected()
{
    connectTimer_.stop();
    exitConnectingWindow();
    // This stays -1 until exitTavrel stops the server and sets it back to 0.
    ControllerLinkUp = -1;
    setKey(kConnectKey, false);
    statusPanel().setText(QStringLiteral("Connection to the Tavrel is successful"));
    AppendSearchDebugLog(QStringLiteral("4. connect successful"));
}

void TelnetLink::onFailed()
{
    // Reached on a client failure or on the time limit. The box appears, then a 1000 ms pause,
    // then a beep. The connect key comes back on and the dialogue restarts at Greeting.
    connectTimer_.stop();
    exitConnectingWindow();
    messageBoxes().show(kConnectTitle, QStringLiteral("Connection to the Tavrel is fail !!"), BoxIcon::Information,
                        BoxButtons::Ok);
    statusPanel().setText(QStringLiteral("Connection to the Tavrel is fail !! "));
    SleepMs(kFailPauseMs);
    messageBoxes().beep();
    client_->close();
    setKey(kConnectKey, true);
    setKey(kStopKey, false);
    phase_ = LinkPhase::Greeting;
    AppendSearchDebugLog(QStringLiteral("5. connect error"));
}

void TelnetLink::onClosedByPeer()
{
    // Only traced. The controller dropping its Telnet session does not stop the server program
    // it started: the link counts as up (so the exit still offers to stop the program) and the
    // connect key stays off (so the program is not started twice) until the program is stopped.
    AppendSearchDebugLog(QStringLiteral("8. Winsock1_ConnectionRequest"));
}

void TelnetLink::closeConnection()
{
    // What the closed connection still had queued is not looked at.
    arrivals_.clear();
    // A pass that is running sees the empty queue after its current byte and stops.
    arrivalOffset_ = 0;
    client_->close();
}

bool TelnetLink::closeAndAskStop()
{
    // The result is true whenever the user answered Yes, whatever the COM stop that follows
    // returns.
    closeConnection();
    BoxAnswer answer = BoxAnswer::No;
    exitTavrel(answer);
    return answer == BoxAnswer::Yes;
}

void TelnetLink::exitTavrel(BoxAnswer &answer)
{
    // The answer is forced to No here, so callers see the request as refused.
    if (frmStartSearch::searchRunning()) {
        // The search holds the COM port; it must end before the server can be stopped.
        answer = BoxAnswer::No;
        messageBoxes().beep();
        messageBoxes().show(ProgramFileName(), QStringLiteral("Now is on searching !"), BoxIcon::Exclamation,
                            BoxButtons::Ok);
        return;
    }
    answer = messageBoxes().show(ProgramFileName(), QStringLiteral("Sure To Exit And To Terminate VELK_CE.EXE ?"),
                                 BoxIcon::Exclamation, BoxButtons::YesNo);
    if (answer != BoxAnswer::Yes)
        return;

    // The stop goes over the COM port at 115200 baud with 8 data bits, not over the Telnet link.
    const int16_t port = ComPort;
    const int16_t opened = Open_Com(port, kStopBaud, 8, 0, 0);
    if (opened != ResultCode::Ok) {
        messageBoxes().show(AppTitle(),
                            QStringLiteral("Open COM") + StrNumber(port) + QStringLiteral(" error!\r\nCode:")
                                + StrNumber(opened),
                            BoxIcon::Exclamation, BoxButtons::Ok);
        Close_Com(port);
        return;
    }
    int16_t result = 0;
    TerminateControllerServer(QStringLiteral("01"), 0, result);
    // On a nonzero result, the stop key goes back on, the idle timer restarts and the connection
    // stays open.
    if (result != 0) {
        setKey(kStopKey, true);
        if (search_)
            search_->Timer1->start();
        Close_Com(port);
        return;
    }
    // On success, the link is marked down, the run menu is enabled again, and the Telnet
    // connection closes 100 ms after the port.
    ControllerLinkUp = 0;
    setKey(kStopKey, false);
    if (search_)
        search_->Timer1->stop();
    if (MDIForm1 *main = mainWindow())
        main->setRunMenuEnabled(true);
    Close_Com(port);
    SleepMs(kStopPauseMs);
    closeConnection();
    setKey(kConnectKey, true);
    statusPanel().setText(QStringLiteral("Disconnected from Tavrel !"));
    phase_ = LinkPhase::Greeting;
}

// ---- The dialogue --------------------------------------------------------------------------

void TelnetLink::resetDialogue()
{
    // Clearing answeredOptions_ lets a new connection get answers to its offers again.
    telnet_ = TelnetState::Data;
    wordCounter_ = 0;
    answeredOptions_.reset();
    arrivals_.clear();
    arrivalOffset_ = 0;
    startPhase(LinkPhase::Greeting);
}

void TelnetLink::startPhase(LinkPhase phase)
{
    // returnMark_ starts true, so a return right after a prompt does not end an empty word.
    phase_ = phase;
    current_.clear();
    phaseWords_ = 0;
    blankMark_ = false;
    returnMark_ = true;
    folderWord_ = FolderWord::None;
    serverFound_ = false;
}

void TelnetLink::onData(const QByteArray &bytes)
{
    // While a pass is queued, new bytes wait in the queue for it, which keeps them in arrival
    // order.
    if (bytes.isEmpty())
        return;
    arrivals_.push_back(bytes);
    if (!passQueued_)
        handleQueued();
}

qsizetype TelnetLink::unhandledBytes() const
{
    // For example, arrivals of 10 and 5 bytes with offset 4 give -4 + 10 + 5 = 11 unhandled bytes.
    qsizetype total = -arrivalOffset_;
    for (const QByteArray &a : arrivals_)
        total += a.size();
    return total;
}

void TelnetLink::handleQueued()
{
    // Each pass handles at most kTelnetBytesPerPass bytes and queues itself again for the rest, so
    // the event loop keeps running between passes. self detects that the link was destroyed during
    // a box.
    QPointer<TelnetLink> self(this);
    passQueued_ = false;
    int budget = kTelnetBytesPerPass;
    while (!arrivals_.empty() && budget > 0) {
        if (arrivalOffset_ == 0) {
            // A new arrival: text skipping and dropping apply within one arrival only.
            skipText_ = false;
            dropArrival_ = false;
        }
        // The arrival is held by value, so it stays readable if handleByte changes the queue.
        const QByteArray arrival = arrivals_.front();
        while (arrivalOffset_ < arrival.size() && budget > 0) {
            const auto b = static_cast<uint8_t>(arrival.at(arrivalOffset_++));
            --budget;
            handleByte(b);
            // A box of the dialogue lets events run: the link may have closed or gone meanwhile.
            if (!self || arrivals_.empty())
                return;
            // serverMissing sets dropArrival_, which skips the rest of this arrival.
            if (dropArrival_)
                arrivalOffset_ = arrival.size();
        }
        if (arrivalOffset_ >= arrivals_.front().size()) {
            arrivals_.pop_front();
            arrivalOffset_ = 0;
        }
    }
    if (!arrivals_.empty() && !passQueued_) {
        passQueued_ = true;
        QMetaObject::invokeMethod(this, &TelnetLink::handleQueued, Qt::QueuedConnection);
    }
}

void TelnetLink::handleByte(uint8_t b)
{
    switch (telnet_) {
    case TelnetState::Data:
        if (b == kIac)
            telnet_ = TelnetState::Command;
        else
            textByte(b);
        break;
    case TelnetState::Command:
        // The range 251 to 254 covers WILL, WONT, DO and DONT. Each of them waits for an option
        // byte.
        if (b >= kWill && b <= kDont) {
            verb_ = b;
            telnet_ = TelnetState::Option;
        } else if (b == kSb) {
            telnet_ = TelnetState::Subnegotiation;
        } else {
            // Any other command byte after IAC is dropped. For example, 255 241 yields no text.
            telnet_ = TelnetState::Data;
            if (b == kIac)   // a doubled IAC is the data byte 255
                textByte(b);
        }
        break;
    case TelnetState::Option:
        telnet_ = TelnetState::Data;
        optionOffer(verb_, b);
        break;
    case TelnetState::Subnegotiation:
        if (b == kIac)
            telnet_ = TelnetState::SubnegotiationCommand;
        break;
    case TelnetState::SubnegotiationCommand:
        // Inside a subnegotiation, only IAC SE ends it. IAC followed by any other byte keeps the
        // bytes skipped.
        telnet_ = b == kSe ? TelnetState::Data : TelnetState::Subnegotiation;
        break;
    }
}

void TelnetLink::optionOffer(uint8_t verb, uint8_t option)
{
    // Only the two offers of the controller are answered; any other option stays off.
    if (verb != kWill || (option != kEcho && option != kSuppressGoAhead))
        return;
    // Each offer is answered once a connection: a peer repeating it gets no more answers.
    if (answeredOptions_.test(option))
        return;
    // The trace numbers 0 and 1 belong to echo and 2 and 3 to suppress-go-ahead. The received
    // offer is rebuilt from verb and option for the trace.
    answeredOptions_.set(option);
    const bool echo = option == kEcho;
    const QByteArray answer = optionBytes(kDo, option);
    AppendSearchDebugLog(QLatin1String(echo ? "0. " : "2. ") + QStringLiteral("recbuf = ")
                         + traceBytes(optionBytes(verb, option)));
    client_->send(answer);
    AppendSearchDebugLog(QLatin1String(echo ? "1. " : "3. ") + QStringLiteral("send cmd = ") + traceBytes(answer));
}

void TelnetLink::textByte(uint8_t byte)
{
    // sendCommand sets skipText_ and the next arrival clears it. The rest of the arrival that held
    // the prompt is therefore ignored.
    if (skipText_)
        return;
    switch (phase_) {
    case LinkPhase::Greeting:
    case LinkPhase::ToolsDir:
        // Text collects until the '>' of a prompt. Then "dir" is sent, leading to RootListing from
        // Greeting and to ToolsListing from ToolsDir.
        appendCurrent(byte);
        if (byte == '>') {
            appendReceived(current_ + QStringLiteral("\r\n"));
            sendCommand(QStringLiteral("dir"),
                        phase_ == LinkPhase::Greeting ? LinkPhase::RootListing : LinkPhase::ToolsListing);
        }
        break;
    case LinkPhase::RootListing:
    case LinkPhase::ToolsListing:
        splitWord(byte);
        // The '>' has already gone into current_ through splitWord when listingPrompt runs.
        if (byte == '>')
            listingPrompt();
        break;
    case LinkPhase::ServerStarted:
        break;
    }
}

void TelnetLink::splitWord(uint8_t byte)
{
    // A blank or a return is kept at the end of the word it closes. Repeats are ignored until the
    // next printable byte, and other control bytes are dropped. For example, "ab  c\r\n" gives "ab
    // " and "c\r".
    if (byte > ' ') {
        appendCurrent(byte);
        blankMark_ = false;
        returnMark_ = false;
    } else if (byte == ' ' && !blankMark_) {
        appendCurrent(byte);
        endWord();
        blankMark_ = true;
    } else if (byte == '\r' && !returnMark_) {
        appendCurrent(byte);
        endWord();
        returnMark_ = true;
    }
}

void TelnetLink::endWord()
{
    const QString word = current_;
    current_.clear();
    // For example, the word "abc " with counter 3 is recorded as " 3     abc ". Both counters stop
    // at the int maximum.
    appendReceived(QLatin1Char(' ') + QString::number(wordCounter_) + QStringLiteral("     ") + word);
    if (wordCounter_ < std::numeric_limits<int>::max())
        ++wordCounter_;
    if (phaseWords_ < std::numeric_limits<int>::max())
        ++phaseWords_;
    if (phase_ == LinkPhase::RootListing && folderWord_ == FolderWord::None) {
        // The memory card's folder: "CompactFlash", or "Compact" followed by another word.
        if (word.startsWith(QLatin1String("CompactFlash")))
            folderWord_ = FolderWord::CompactFlash;
        else if (word.startsWith(QLatin1String("Compact")) && word.size() < 10)
            folderWord_ = FolderWord::CompactBlank;
    } else if (phase_ == LinkPhase::ToolsListing && word.startsWith(QLatin1String("VELK_CE_V"))) {
        serverFound_ = true;
    }
}

void TelnetLink::listingPrompt()
{
    // In the Tools listing, a prompt with no words since the phase began makes the link wait. A
    // prompt after words that do not include the server reports the server missing.
    if (phase_ == LinkPhase::RootListing) {
        if (folderWord_ == FolderWord::None)
            return;   // no memory card listed yet: wait for a later prompt
        appendReceived(current_);
        sendCommand(folderWord_ == FolderWord::CompactFlash ? QStringLiteral("cd CompactFlash\\ORMANT\\Tools\\")
                                                            : QStringLiteral("cd Compact Flash\\ORMANT\\Tools\\"),
                    LinkPhase::ToolsDir);
        setKey(kStopKey, true);
        return;
    }
    if (serverFound_) {
        appendReceived(current_);
        sendCommand(QStringLiteral("VELK_CE_V200"), LinkPhase::ServerStarted);
        setKey(kStopKey, true);
    } else if (phaseWords_ > 0) {
        serverMissing();
    }
}

void TelnetLink::serverMissing()
{
    // The box lets events run. closeConnection then empties the queue, which ends the running
    // pass.
    dropArrival_ = true;
    messageBoxes().show(QStringLiteral("Notice !!"), QStringLiteral("No VELK_CE_Vxxx.exe at Compact Flash\\ORMANT\\Tools\\"),
                        BoxIcon::Information, BoxButtons::Ok);
    startPhase(LinkPhase::Greeting);
    setKey(kConnectKey, true);
    setKey(kStopKey, false);
    closeConnection();
}

void TelnetLink::sendCommand(const QString &command, LinkPhase next)
{
    // The command goes out in Latin-1 followed by CR LF.
    client_->send(command.toLatin1() + "\r\n");
    startPhase(next);
    // Set after startPhase, so the rest of this arrival is skipped in the new phase too.
    skipText_ = true;
}

void TelnetLink::appendCurrent(uint8_t byte)
{
    // Bytes beyond 4096 are dropped. Each byte becomes the Latin-1 character with the same code.
    if (current_.size() < kMaxCurrentText)
        current_ += QChar(byte);
}

void TelnetLink::appendReceived(const QString &text)
{
    received_ += text;
    // Only the last 65536 characters are kept. For example, at 65540 characters the first 4 are
    // removed.
    if (received_.size() > kMaxReceivedText)
        received_.remove(0, received_.size() - kMaxReceivedText);
}
