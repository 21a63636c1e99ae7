// The Telnet link: the whole dialogue against the scripted peer on 127.0.0.1 (also when the peer
// segments badly, sends several prompts or lacks the server program), the controller closing the
// connection, the failed and abandoned connections and the address check, the dialogue's stream
// reading fed arrival by arrival, and the stop through the simulated controller on the COM port,
// from the stop key and from the main window's exit, and a new connection after it.
#include "core/globals.h"
#include "core/startup.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "platform/pord.h"
#include "platform/tcp_socket.h"
#include "search/controller_connect.h"
#include "search/search_window.h"
#include "search/main_window.h"
#include "search/telnet_link.h"
#include "sim/sim_ai_settings.h"
#include "support/fakes.h"
#include "support/installed_commands.h"
#include "support/sim_bench.h"
#include "support/telnet_peer.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <memory>

namespace {

// Telnet negotiation triples as they appear on the wire. The link answers each of the two offers
// with the matching request, as kLinkSends shows.
const QByteArray kDoEcho("\xFF\xFD\x01", 3);
const QByteArray kDoSuppressGoAhead("\xFF\xFD\x03", 3);
const QByteArray kWillEcho("\xFF\xFB\x01", 3);
const QByteArray kWillSuppressGoAhead("\xFF\xFB\x03", 3);
// The change-directory commands for the two spellings of the memory-card folder that a root
// listing may show.
const QByteArray kCdCompactFlash = "cd CompactFlash\\ORMANT\\Tools\\";
const QByteArray kCdCompactBlank = "cd Compact Flash\\ORMANT\\Tools\\";
// The commands a peer sees over one full dialogue: list the root, change to the tools folder, list
// it, then start the server program.
const QList<QByteArray> kWholeDialogue = {"dir", kCdCompactFlash, "dir", "VELK_CE_V200"};

// A client that connects only when told and records what the link sends.
class FakeClient : public TcpClient {
public:
    // Only records the target. The connection comes up only when the test calls accept().
    void connectToHost(const QString &h, quint16 p) override
    {
        host = h;
        port = p;
        ++attempts;
    }
    void send(const QByteArray &bytes) override { sent += bytes; }
    // Closes are counted so tests can check that the link dropped a failed or abandoned
    // connection.
    void close() override
    {
        up = false;
        ++closes;
    }
    bool isConnected() const override { return up; }

    // Marks the client as up before emitting connected(), so the link sees isConnected() as true
    // inside its handler.
    void accept()
    {
        up = true;
        emit connected();
    }
    // Hands bytes to the link as one arrival, which lets tests split an answer at any byte.
    void arrive(const QByteArray &bytes) { emit dataArrived(bytes); }
    // What the link sent since the last call.
    QByteArray takeSent() { return std::exchange(sent, QByteArray()); }

    QString host;
    quint16 port = 0;
    // Counted so tests can show that no connection was tried when the address was rejected.
    int attempts = 0;
    int closes = 0;
    bool up = false;
    QByteArray sent;
};

// The controller's answers to the dialogue, one per command (the first is the greeting), each
// ending in `prompts` prompts.
QList<QByteArray> controllerAnswers(int prompts = 1)
{
    // Repeats the prompt so one answer can end in several prompts, as a peer sending more than one
    // would.
    const auto times = [prompts](const QByteArray &prompt) { return prompt.repeated(prompts); };
    const QByteArray tools = "\\CompactFlash\\ORMANT\\Tools> ";
    // Five answers in order: the greeting carrying both offers, the root listing, the echoed cd
    // with the tools prompt, the tools listing, and the echoed start command.
    return {
        kWillEcho + kWillSuppressGoAhead + "\r\nWelcome to the Telnet Service\r\n\r\n" + times("\\> "),
        "dir\r\n Directory of \\\r\n\r\n01/05/06  10:00a   [DIR]   CompactFlash\r\n"
        "01/05/06  10:00a   [DIR]   Windows\r\n\r\n" + times("\\> "),
        kCdCompactFlash + "\r\n" + times(tools),
        "dir\r\n Directory of \\CompactFlash\\ORMANT\\Tools\r\n\r\n"
        "01/05/06  10:00a     81,920 VELK_CE_V210.exe\r\n\r\n" + times(tools),
        "VELK_CE_V200\r\n" + times(tools),
    };
}
// What the link sends after each of those answers.
const QList<QByteArray> kLinkSends = {kDoEcho + kDoSuppressGoAhead + "dir\r\n", kCdCompactFlash + "\r\n", "dir\r\n",
                                      "VELK_CE_V200\r\n", ""};

// Installs fake text-input and modal-runner hooks, builds a search window with a Telnet link in
// it, and removes the hooks again on destruction.
struct Fixture {
    explicit Fixture(bool fakeClient = false)
    {
        // The factory is installed only while the window and link are built. So fake points at the
        // last client made during construction, and later clients come from the default factory.
        if (fakeClient)
            setTcpClientFactory([this] {
                auto client = std::make_unique<FakeClient>();
                fake = client.get();
                return client;
            });
        // Every address prompt is recorded and answered with typed, without showing a dialog.
        setTextInput([this](const TextRequest &request) {
            inputs << request;
            return typed;
        });
        // Runs modal dialogs without blocking. It shows the dialog, lets onModal act on it, waits
        // up to 5 s for it to close, rejects it otherwise, and returns its result.
        setModalRunner([this](QDialog &dialog) {
            modalShown << dialog.objectName();
            dialog.show();
            if (onModal)
                onModal(dialog);
            if (!QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000))
                dialog.reject();
            return dialog.result();
        });
        // Shortens the global reply timeout for the duration of these tests.
        TimeoutMs = 400;
        search = std::make_unique<frmStartSearch>();
        // Parented to the search window, which deletes it. The raw pointer does not own the link.
        link = new TelnetLink(search.get());
        setTcpClientFactory(nullptr);
    }
    ~Fixture()
    {
        // The window goes first, while the hooks are still installed for anything its teardown
        // shows.
        search.reset();
        setModalRunner(nullptr);
        setTextInput(nullptr);
    }

    QAction *key(const char *name) const
    {
        return search->Toolbar1->findChild<QAction *>(QString::fromLatin1(name));
    }
    QStringList log() const
    {
        // Reads the debug log from the test environment's folder. A missing file gives an empty
        // list.
        QFile file(env.filePath(QStringLiteral("Search_Debug_Log.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    QList<RecordedBox> &boxes() { return env.boxes.boxes; }
    // Connects the fake client through the connect key.
    void connectFake()
    {
        // Accepts the fake connection from inside the connecting dialog, which is where the link
        // waits for it.
        onModal = [this](QDialog &) { fake->accept(); };
        link->connectKey();
        onModal = nullptr;
    }
    // Connects to the peer through the connect key.
    void connectPeer(TelnetPeer &peer)
    {
        // The peer listens on a free port, and the address comes from typed.
        link->setPort(peer.port());
        link->connectKey();
    }

    TestEnvironment env;
    std::unique_ptr<frmStartSearch> search;
    TelnetLink *link = nullptr;
    FakeClient *fake = nullptr;
    QString typed = QStringLiteral("127.0.0.1");
    QList<TextRequest> inputs;
    QStringList modalShown;
    std::function<void(QDialog &)> onModal;
};

// The main window with its search window and the program's commands installed, the search
// window's Telnet link pointed at `peer`.
struct LinkedMainWindow {
    // Opens the search window through the main window and takes that window's own Telnet link. The
    // tests therefore drive the same link that the main window's exit consults.
    explicit LinkedMainWindow(const TelnetPeer &peer)
        : main(std::make_unique<MDIForm1>()), search(main->showSearchWindow()), commands(*main),
          link(search->findChild<TelnetLink *>())
    {
        // A missing link is left null for the test's QVERIFY to report.
        if (link)
            link->setPort(peer.port());
    }
    std::unique_ptr<MDIForm1> main;
    frmStartSearch *search;
    InstalledCommands commands;
    TelnetLink *link;
};

} // namespace

class TestTelnetLink : public QObject {
    Q_OBJECT
private slots:
    void dialogueOverLoopback_data()
    {
        QTest::addColumn<QByteArray>("cardFolder");
        QTest::addColumn<bool>("offersWithGreeting");
        QTest::addColumn<bool>("promptApart");
        QTest::addColumn<int>("extraPrompts");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<QByteArray>("cd");
        // Each row changes how the peer frames its answers. The last column is the cd command that
        // the listed folder spelling must lead to.
        QTest::newRow("one segment per answer") << QByteArray("CompactFlash") << false << false << 0 << 0 << kCdCompactFlash;
        QTest::newRow("Compact Flash folder") << QByteArray("Compact Flash") << false << false << 0 << 0 << kCdCompactBlank;
        QTest::newRow("offers with the greeting") << QByteArray("CompactFlash") << true << false << 0 << 0 << kCdCompactFlash;
        QTest::newRow("prompt in a segment of its own") << QByteArray("CompactFlash") << false << true << 0 << 0
                                                        << kCdCompactFlash;
        QTest::newRow("several prompts in one segment") << QByteArray("CompactFlash") << true << false << 2 << 0
                                                        << kCdCompactFlash;
        QTest::newRow("pieces of 3 bytes") << QByteArray("Compact Flash") << false << false << 0 << 3 << kCdCompactBlank;
    }
    void dialogueOverLoopback()
    {
        QFETCH(QByteArray, cardFolder);
        QFETCH(bool, offersWithGreeting);
        QFETCH(bool, promptApart);
        QFETCH(int, extraPrompts);
        QFETCH(int, pieceSize);
        QFETCH(QByteArray, cd);
        Fixture f;
        TelnetPeer peer;
        QVERIFY(peer.listen());
        peer.cardFolder = cardFolder;
        peer.offersWithGreeting = offersWithGreeting;
        peer.promptApart = promptApart;
        peer.extraPrompts = extraPrompts;
        peer.pieceSize = pieceSize;

        // connectKey returns once the connection is up. The dialogue then runs from the event
        // loop, hence the QTRY waits below.
        f.connectPeer(peer);

        QCOMPARE(f.inputs.size(), 1);
        QCOMPARE(f.inputs.at(0).title, QStringLiteral("Tavrel IP Address"));
        QCOMPARE(f.inputs.at(0).prompt, QStringLiteral("Please input the Tavrel IP Address "));
        QCOMPARE(f.inputs.at(0).defaultText, QString::fromLatin1(kDefaultControllerAddress));
        QCOMPARE(ControllerIP, QStringLiteral("127.0.0.1"));
        QCOMPARE(f.modalShown, QStringList{QStringLiteral("frmconnect")});
        // The link-up flag reads -1 while connected. Later tests show it at 0 after a failure or a
        // stop.
        QCOMPARE(ControllerLinkUp, int16_t(-1));
        QCOMPARE(f.env.status.history.constFirst(), QStringLiteral("Connecting ...... "));
        QCOMPARE(f.env.status.current, QStringLiteral("Connection to the Tavrel is successful"));
        // While connected the connect key is off, and once the program has started the stop key is
        // on.
        QVERIFY(!f.key("VELK_CE")->isEnabled());

        QTRY_VERIFY(peer.serverStarted);
        QCOMPARE(peer.commands, (QList<QByteArray>{"dir", cd, "dir", "VELK_CE_V200"}));
        QCOMPARE(peer.optionAnswers, (QList<QByteArray>{kDoEcho, kDoSuppressGoAhead}));
        QCOMPARE(f.link->phase(), LinkPhase::ServerStarted);
        QVERIFY(f.key("ExitTavrel")->isEnabled());
        QVERIFY(f.boxes().isEmpty());
        const QStringList log = f.log();
        // The log writes each offer and its answer as decimal bytes. The leading numbers mark the
        // kind of entry, not the order.
        for (const char *line : {"0. recbuf =  255  251  1", "1. send cmd =  255  253  1", "2. recbuf =  255  251  3",
                                 "3. send cmd =  255  253  3", "4. connect successful", "6. SendComplete"})
            QVERIFY2(log.contains(QString::fromLatin1(line)), line);
    }

    void serverProgramMissingClosesLink()
    {
        Fixture f;
        TelnetPeer peer;
        QVERIFY(peer.listen());
        // The peer's tools listing then lacks the program file.
        peer.serverProgram = false;

        f.connectPeer(peer);
        QTRY_COMPARE(f.boxes().size(), 1);

        QCOMPARE(f.boxes().at(0).title, QStringLiteral("Notice !!"));
        QCOMPARE(f.boxes().at(0).prompt, QStringLiteral("No VELK_CE_Vxxx.exe at Compact Flash\\ORMANT\\Tools\\"));
        QCOMPARE(f.boxes().at(0).icon, BoxIcon::Information);
        QTRY_VERIFY(!peer.clientConnected());
        // The dialogue stops after the tools listing, and no start command is sent.
        QCOMPARE(peer.commands, (QList<QByteArray>{"dir", kCdCompactFlash, "dir"}));
        QCOMPARE(f.link->phase(), LinkPhase::Greeting);
        QVERIFY(f.key("VELK_CE")->isEnabled());
        QVERIFY(!f.key("ExitTavrel")->isEnabled());
        // The notice closes the connection and re-enables the connect key, yet the link-up flag
        // keeps -1.
        QCOMPARE(ControllerLinkUp, int16_t(-1));
    }

    // The controller ending the Telnet session leaves its server program running: only the log
    // line, the link still counts as up, the connect key stays off and the stop key on, and the
    // main window's close asks whether to stop the program before anything else.
    void remoteCloseChangesOnlyTheLog()
    {
        Fixture f;
        int endCalls = 0;
        // Counts requests to end the program, so the cancelled exit can be shown not to reach it.
        setEndProgramHook([&] { ++endCalls; });
        TelnetPeer peer;
        QVERIFY(peer.listen());
        LinkedMainWindow w(peer);
        QVERIFY(w.link);
        auto &main = w.main;
        frmStartSearch *search = w.search;
        TelnetLink *link = w.link;
        QAction *connectKey = search->Toolbar1->findChild<QAction *>(QStringLiteral("VELK_CE"));
        QAction *stopKey = search->Toolbar1->findChild<QAction *>(QStringLiteral("ExitTavrel"));
        connectKey->trigger();
        QTRY_VERIFY(peer.serverStarted);
        QVERIFY(!connectKey->isEnabled());
        QVERIFY(stopKey->isEnabled());
        const QString status = f.env.status.current;

        peer.closeClient();
        // The only visible trace of the remote close is this log line.
        QTRY_VERIFY(f.log().contains(QStringLiteral("8. Winsock1_ConnectionRequest")));

        QCOMPARE(ControllerLinkUp, int16_t(-1));
        QVERIFY(!connectKey->isEnabled());
        QVERIFY(stopKey->isEnabled());
        QCOMPARE(link->phase(), LinkPhase::ServerStarted);
        QCOMPARE(f.env.status.current, status);
        QVERIFY(f.boxes().isEmpty());

        f.env.boxes.answers = {BoxAnswer::No};
        // Answering No to the stop question makes close() return false, with exactly one box
        // shown.
        QVERIFY(!main->close());
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes().at(0).prompt, QStringLiteral("Sure To Exit And To Terminate VELK_CE.EXE ?"));
        QCOMPARE(endCalls, 0);

        // The window goes before the hook, whose lambda refers to the local count.
        main.reset();
        setEndProgramHook(nullptr);
    }

    void connectionRefused()
    {
        Fixture f;
        quint16 port = 0;
        {
            // A peer that listened and was then destroyed leaves a port with nothing behind it, so
            // the connection is refused.
            TelnetPeer closed;
            QVERIFY(closed.listen());
            port = closed.port();
        }
        f.link->setPort(port);
        // Switched on first, so the check below shows that the failure turns it off.
        f.key("ExitTavrel")->setEnabled(true);

        f.link->connectKey();

        QCOMPARE(f.modalShown, QStringList{QStringLiteral("frmconnect")});
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes().at(0).title, QStringLiteral("Connect to Tavrel"));
        QCOMPARE(f.boxes().at(0).prompt, QStringLiteral("Connection to the Tavrel is fail !!"));
        QCOMPARE(f.boxes().at(0).icon, BoxIcon::Information);
        QCOMPARE(f.env.status.current, QStringLiteral("Connection to the Tavrel is fail !! "));
        // The failure pauses one second on the fake clock and beeps once. The status text differs
        // from the box text by a trailing space.
        QCOMPARE(f.env.clock.slept, int64_t(1000));
        QCOMPARE(f.env.boxes.beeps, 1);
        QVERIFY(f.key("VELK_CE")->isEnabled());
        QVERIFY(!f.key("ExitTavrel")->isEnabled());
        QCOMPARE(ControllerLinkUp, int16_t(0));
        QCOMPARE(f.log(), QStringList{QStringLiteral("5. connect error")});
    }

    void connectionThatNeverComesIsReported()
    {
        Fixture f(true);
        // The fake never accepts, so this 50 ms limit decides the outcome.
        f.link->setConnectTimeLimitMs(50);

        f.link->connectKey();

        QCOMPARE(f.fake->host, QStringLiteral("127.0.0.1"));
        // Only an address is asked for, so the port is the link's default Telnet port.
        QCOMPARE(f.fake->port, kTelnetPort);
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes().at(0).prompt, QStringLiteral("Connection to the Tavrel is fail !!"));
        QVERIFY(f.fake->closes > 0);
        QVERIFY(f.key("VELK_CE")->isEnabled());
    }

    void connectingWindowRunsUntilUserCloses()
    {
        Fixture f(true);
        QString caption;
        QString path;
        bool ticking = false;
        // The connecting window advances its progress bar on a timer. Waiting for two ticks shows
        // it runs on its own before the close box rejects it.
        f.onModal = [&](QDialog &dialog) {
            auto *window = qobject_cast<frmconnect *>(&dialog);
            ticking = QTest::qWaitFor([&] { return window->ProgressBar1->value() >= 2; }, 30000);
            caption = window->windowTitle();
            path = window->lbPath->text();
            dialog.reject();   // the close box
            // Rejecting the window must also stop its tick timer.
            ticking = ticking && !window->Timer1->isActive();
        };

        f.link->connectKey();

        QVERIFY(ticking);
        QCOMPARE(caption, QStringLiteral("Connect to Target IP: 127.0.0.1"));
        QCOMPARE(path, QStringLiteral(" Execute : Compact Flash\\ORMANT\\Tools\\VELK_CE_Vxxx.exe"));

        QVERIFY(f.fake->closes > 0);
        QVERIFY(f.key("VELK_CE")->isEnabled());
        // Closing the window gives up quietly: the client is closed, no box appears and the flag
        // is 0.
        QVERIFY(f.boxes().isEmpty());
        QCOMPARE(ControllerLinkUp, int16_t(0));
    }

    void addressIsCheckedBeforeConnecting_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("complains");
        // A cancelled prompt returns an empty string, which is dropped without complaint.
        QTest::newRow("empty or cancelled") << QString() << false;
        QTest::newRow("a name") << QStringLiteral("tavrel") << true;
        QTest::newRow("number out of range") << QStringLiteral("300.1.1.1") << true;
        QTest::newRow("trailing text") << QStringLiteral("127.0.0.1 x") << true;
    }
    void addressIsCheckedBeforeConnecting()
    {
        QFETCH(QString, typed);
        QFETCH(bool, complains);
        Fixture f(true);
        ControllerIP = QStringLiteral("10.0.0.7");
        f.typed = typed;

        f.link->connectKey();

        // The prompt offers the last address as its default. Whatever was typed replaces it, even
        // when the check then rejects it.
        QCOMPARE(f.inputs.at(0).defaultText, QStringLiteral("10.0.0.7"));
        QCOMPARE(ControllerIP, typed);
        // No row reaches a connection attempt or the connecting window.
        QCOMPARE(f.fake->attempts, 0);
        QVERIFY(f.modalShown.isEmpty());
        QVERIFY(f.key("VELK_CE")->isEnabled());
        QCOMPARE(f.boxes().size(), complains ? 1 : 0);
        if (complains)
            QCOMPARE(f.boxes().at(0).title, QStringLiteral("Tavrel IP Address"));
    }

    void dialogueReadsTheStream_data()
    {
        QTest::addColumn<int>("pieceSize");
        // Size 0 sends each answer whole. The other sizes cut prompts and negotiation triples
        // across arrivals.
        for (int size : {1, 2, 5, 13, 0})
            QTest::newRow(size ? qPrintable(QStringLiteral("pieces of %1").arg(size)) : "whole answers") << size;
    }
    void dialogueReadsTheStream()
    {
        QFETCH(int, pieceSize);
        Fixture f(true);
        f.connectFake();
        const QList<QByteArray> answers = controllerAnswers();
        for (qsizetype i = 0; i < answers.size(); ++i) {
            const QByteArray &answer = answers.at(i);
            // The greeting is 44 bytes, so with pieces of 5 it arrives as nine pieces, the last
            // one 4 bytes long.
            const qsizetype step = pieceSize > 0 ? pieceSize : answer.size();
            for (qsizetype at = 0; at < answer.size(); at += step)
                f.fake->arrive(answer.mid(at, step));
            // Nothing is sent until an answer's prompt is complete, so after each answer the bytes
            // sent are exactly the reply to it.
            QCOMPARE(f.fake->takeSent(), kLinkSends.at(i));
        }
        QCOMPARE(f.link->phase(), LinkPhase::ServerStarted);
        QVERIFY(f.boxes().isEmpty());
        // The received text keeps the root listing, its lines still ending in carriage returns.
        QVERIFY(f.link->receivedText().contains(QStringLiteral("     CompactFlash\r")));
    }

    void severalPromptsInOneArrival()
    {
        Fixture f(true);
        f.connectFake();
        // Each answer ends in three prompts. The link still sends one reply per answer and nothing
        // for the spare prompts.
        const QList<QByteArray> answers = controllerAnswers(3);
        for (qsizetype i = 0; i < answers.size(); ++i) {
            f.fake->arrive(answers.at(i));
            QCOMPARE(f.fake->takeSent(), kLinkSends.at(i));
        }
    }

    void memoryCardFolderWord_data()
    {
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<QByteArray>("cd");
        QTest::newRow("CompactFlash") << QByteArray("[DIR] CompactFlash\r\n") << kCdCompactFlash;
        QTest::newRow("Compact Flash") << QByteArray("[DIR] Compact Flash\r\n") << kCdCompactBlank;
        // When both spellings appear, the one earlier in the listing picks the cd command.
        QTest::newRow("first word decides") << QByteArray("Compact Flash\r\nCompactFlash\r\n") << kCdCompactBlank;
        // A folder name that merely starts like the card folder does not count.
        QTest::newRow("CompactDrive is none") << QByteArray("[DIR] CompactDrive\r\n") << QByteArray();
        QTest::newRow("no card") << QByteArray("[DIR] Windows\r\n") << QByteArray();
    }
    void memoryCardFolderWord()
    {
        QFETCH(QByteArray, listing);
        QFETCH(QByteArray, cd);
        Fixture f(true);
        f.connectFake();
        f.fake->arrive(controllerAnswers().at(0));
        // With the greeting answered and its reply discarded, the link now waits for the root
        // listing.
        f.fake->takeSent();

        // The listing arrives in one piece, framed as the controller would: the echoed dir first
        // and the root prompt last.
        f.fake->arrive("dir\r\n" + listing + "\\> ");

        if (!cd.isEmpty()) {
            QCOMPARE(f.fake->takeSent(), cd + "\r\n");
            QCOMPARE(f.link->phase(), LinkPhase::ToolsDir);
            QVERIFY(f.key("ExitTavrel")->isEnabled());
            return;
        }
        // No card listed: nothing is sent and the dialogue waits for a listing that has one.
        QCOMPARE(f.fake->takeSent(), QByteArray());
        QCOMPARE(f.link->phase(), LinkPhase::RootListing);
        // A later listing that names the folder resumes the dialogue where it stopped.
        f.fake->arrive("dir\r\n[DIR] CompactFlash\r\n\\> ");
        QCOMPARE(f.fake->takeSent(), kCdCompactFlash + "\r\n");
    }

    void toolsListing_data()
    {
        QTest::addColumn<QByteArray>("listing");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<LinkPhase>("phase");
        QTest::newRow("server program listed") << QByteArray("dir\r\n81,920 VELK_CE_V210.exe\r\n") << QByteArray("VELK_CE_V200\r\n")
                                               << LinkPhase::ServerStarted;
        // The name match is case sensitive. The lower-case file counts as missing, which ends in
        // the notice and a closed client.
        QTest::newRow("server program missing") << QByteArray("dir\r\n81,920 velk_ce_v210.exe\r\n") << QByteArray()
                                                << LinkPhase::Greeting;
        // A prompt with nothing before it is not taken as a listing, so the phase stays and
        // nothing is sent.
        QTest::newRow("a bare prompt") << QByteArray() << QByteArray() << LinkPhase::ToolsListing;
    }
    void toolsListing()
    {
        QFETCH(QByteArray, listing);
        QFETCH(QByteArray, sent);
        QFETCH(LinkPhase, phase);
        Fixture f(true);
        f.connectFake();
        const QList<QByteArray> answers = controllerAnswers();
        // The first three answers bring the link to the point of waiting for the tools listing.
        for (int i = 0; i < 3; ++i)
            f.fake->arrive(answers.at(i));
        f.fake->takeSent();

        f.fake->arrive(listing + "\\CompactFlash\\ORMANT\\Tools> ");

        QCOMPARE(f.fake->takeSent(), sent);
        QCOMPARE(f.link->phase(), phase);
        const bool missing = phase == LinkPhase::Greeting;
        QCOMPARE(f.boxes().size(), missing ? 1 : 0);
        // Only the missing program drops the connection.
        QCOMPARE(f.fake->up, !missing);
    }

    void telnetCommandsAreTakenOutOfTheText()
    {
        Fixture f(true);
        f.connectFake();
        // An offer split across arrivals, an offer of another option, a subnegotiation and a
        // doubled IAC inside the greeting text.
        f.fake->arrive("Wel\xFF");
        // The three bytes of one offer arrive in three separate calls, and the link has to join
        // them.
        f.fake->arrive(QByteArray("\xFB", 1));
        f.fake->arrive(QByteArray("\x01", 1) + "co\xFF\xFB\x05me\xFF\xFA\x18\x01\xFF\xF0 \xFF\xFF");
        f.fake->arrive("\\> ");

        // Only the echo offer is answered. The offer of the other option gets no reply, and dir
        // follows once the prompt arrives.
        QCOMPARE(f.fake->takeSent(), kDoEcho + "dir\r\n");
        // The subnegotiation is removed from the text, and the doubled 0xFF stays as a single
        // character read as Latin-1.
        QVERIFY(f.link->receivedText().startsWith(QStringLiteral("Welcome \u00FF\\>\r\n")));
        QCOMPARE(f.log(), (QStringList{QStringLiteral("4. connect successful"), QStringLiteral("0. recbuf =  255  251  1"),
                                       QStringLiteral("1. send cmd =  255  253  1")}));
    }

    void stopThroughSimulatedController()
    {
        Fixture f;
        // Simulates COM 5 with one module on it, so the stop's serial frame can be seen and
        // answered.
        SimBench bench(5);
        sim::Module &controller = bench.add(0x01, QStringLiteral("1234Tavrel"), 115200);
        ComPort = 5;
        TelnetPeer peer;
        QVERIFY(peer.listen());
        f.connectPeer(peer);
        QTRY_VERIFY(peer.serverStarted);
        // Started so the check below can show that the stop halts it.
        f.search->Timer1->start();

        BoxAnswer answer = BoxAnswer::No;
        // With no answer scripted, the question comes back Yes and the stop goes ahead.
        f.link->exitTavrel(answer);

        QCOMPARE(answer, BoxAnswer::Yes);
        QCOMPARE(f.boxes().at(0).title, ProgramFileName());
        QCOMPARE(f.boxes().at(0).prompt, QStringLiteral("Sure To Exit And To Terminate VELK_CE.EXE ?"));
        QCOMPARE(f.boxes().at(0).icon, BoxIcon::Exclamation);
        // The stop travels as one frame on the COM port rather than over Telnet. Afterwards the
        // simulated module's server program is no longer running.
        QCOMPARE(bench.bus.sent(), (std::vector<QByteArray>{"$01EX1\r"}));
        QVERIFY(!controller.state<sim::AiSettingsState>().serverRunning);
        QCOMPARE(ControllerLinkUp, int16_t(0));
        QVERIFY(!f.key("ExitTavrel")->isEnabled());
        QVERIFY(f.key("VELK_CE")->isEnabled());
        QVERIFY(!f.search->Timer1->isActive());
        QCOMPARE(f.env.status.current, QStringLiteral("Disconnected from Tavrel !"));
        QCOMPARE(f.link->phase(), LinkPhase::Greeting);
        // The stop pauses 100 ms on the fake clock.
        QCOMPARE(f.env.clock.slept, int64_t(100));
        QTRY_VERIFY(!peer.clientConnected());
        QVERIFY(!f.link->isConnected());
        QCOMPARE(Close_Com(5), ResultCode::PortNotOpen);   // the stop closed its port

        // A new connection goes through the whole dialogue again, its offers answered anew.
        peer.commands.clear();
        // Clears the peer's records so the second dialogue is checked on its own.
        peer.optionAnswers.clear();
        peer.serverStarted = false;
        f.link->connectKey();
        // The second address prompt defaults to the address typed for the first.
        QCOMPARE(f.inputs.at(1).defaultText, QStringLiteral("127.0.0.1"));
        QTRY_VERIFY(peer.serverStarted);
        // Two connections on the peer show that the link made a fresh one rather than reusing the
        // old one.
        QCOMPARE(peer.connections, 2);
        QCOMPARE(peer.commands, kWholeDialogue);
        QCOMPARE(peer.optionAnswers, (QList<QByteArray>{kDoEcho, kDoSuppressGoAhead}));
        QCOMPARE(ControllerLinkUp, int16_t(-1));
    }

    void stopThatDoesNotHappen_data()
    {
        QTest::addColumn<BoxAnswer>("answer");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("timerRuns");
        // Three ways the stop falls short: the answer is No, the COM port cannot be opened, or the
        // module's model makes it refuse the command.
        QTest::newRow("answered No") << BoxAnswer::No << 5 << QStringLiteral("1234Tavrel") << QString() << false;
        QTest::newRow("COM port missing") << BoxAnswer::Yes << 9 << QStringLiteral("1234Tavrel")
                                          << QStringLiteral("Open COM 9 error!\r\nCode: 2") << false;
        QTest::newRow("controller refuses") << BoxAnswer::Yes << 5 << QStringLiteral("QL17") << QStringLiteral("Error Code:")
                                            << true;
    }
    void stopThatDoesNotHappen()
    {
        QFETCH(BoxAnswer, answer);
        QFETCH(int, port);
        QFETCH(QString, model);
        QFETCH(QString, box);
        QFETCH(bool, timerRuns);
        Fixture f(true);
        f.connectFake();
        SimBench bench(5);
        bench.add(0x01, model, 115200);
        ComPort = static_cast<int16_t>(port);
        // The stop key starts on except in the refusal row, so the check below shows the refusal
        // path switches it back on.
        f.key("ExitTavrel")->setEnabled(!timerRuns);
        f.env.boxes.answers = {answer};

        // Ok matches none of the row answers, so the check shows that exitTavrel wrote the answer
        // back.
        BoxAnswer given = BoxAnswer::Ok;
        f.link->exitTavrel(given);

        QCOMPARE(given, answer);
        // One box for the question, plus one more when the stop fails.
        QCOMPARE(f.boxes().size(), box.isEmpty() ? 1 : 2);
        if (!box.isEmpty())
            QVERIFY2(f.boxes().constLast().prompt.startsWith(box), qPrintable(f.boxes().constLast().prompt));
        // Only the refusing module received a frame. The No answer and the port error both stop
        // before anything is sent.
        QCOMPARE(bench.bus.sent().size(), size_t(model == QLatin1String("QL17") ? 1 : 0));
        QCOMPARE(ControllerLinkUp, int16_t(-1));
        // In every row the Telnet connection stays up and the flag keeps -1. Only the refusal
        // leaves the search timer running.
        QVERIFY(f.fake->up);
        QVERIFY(f.key("ExitTavrel")->isEnabled());
        QCOMPARE(f.search->Timer1->isActive(), timerRuns);
        // The port is closed again in every row, including the one whose open failed.
        QCOMPARE(Close_Com(static_cast<int16_t>(port)), ResultCode::PortNotOpen);
    }

    void stopRefusedWhileSearchHoldsPort()
    {
        Fixture f;
        SimBench bench(5);
        bench.add(0x01, QStringLiteral("1234Tavrel"), 115200);
        ComPort = 5;
        // Selects baud code 3 for the search. With 100 ms replies, the search is still running
        // when the event pass below fires.
        BaudSelected[3] = 1;
        TimeoutMs = 100;
        BoxAnswer answer = BoxAnswer::Yes;
        // On the first event pass inside the search loop the stop is requested. SearchIdle is then
        // set to 1, and StartSearch returns before the checks.
        f.env.pump.onPass = [&](int pass) {
            if (pass == 1) {
                f.link->exitTavrel(answer);
                SearchIdle = 1;
            }
        };

        f.search->StartSearch();

        // The stop is refused outright with a notice, and no stop frame reaches the bus.
        QCOMPARE(answer, BoxAnswer::No);
        QCOMPARE(f.boxes().at(0).prompt, QStringLiteral("Now is on searching !"));
        for (const QByteArray &frame : bench.bus.sent())
            QVERIFY(!frame.contains("EX1"));
    }

    void mainWindowExitAsksToStopServer()
    {
        Fixture f;
        int endCalls = 0;
        setEndProgramHook([&] { ++endCalls; });
        SimBench bench(5);
        bench.add(0x01, QStringLiteral("1234Tavrel"), 115200);
        ComPort = 5;
        TelnetPeer peer;
        QVERIFY(peer.listen());
        LinkedMainWindow w(peer);
        QVERIFY(w.link);
        auto &main = w.main;
        frmStartSearch *search = w.search;

        search->Toolbar1->findChild<QAction *>(QStringLiteral("VELK_CE"))->trigger();
        QTRY_VERIFY(peer.serverStarted);
        QCOMPARE(ControllerLinkUp, int16_t(-1));
        main->setRunMenuEnabled(false);   // as in controller mode

        // No to the stop question: the exit is cancelled, the connection is closed all the same.
        f.env.boxes.answers = {BoxAnswer::No};
        // close() returns false because the answer was No. The connection is dropped all the same,
        // but no frame is sent and the program does not end.
        QVERIFY(!main->close());
        QCOMPARE(f.boxes().constLast().prompt, QStringLiteral("Sure To Exit And To Terminate VELK_CE.EXE ?"));
        QTRY_VERIFY(!peer.clientConnected());
        QVERIFY(bench.bus.sent().empty());
        QCOMPARE(endCalls, 0);

        // Yes: the server program is stopped, then the exit question, then the end.
        f.env.boxes.clear();
        // With the boxes cleared no answers are scripted, and the stop and the exit both go ahead.
        QVERIFY(main->close());
        QCOMPARE(bench.bus.sent(), (std::vector<QByteArray>{"$01EX1\r"}));
        QCOMPARE(ControllerLinkUp, int16_t(0));
        // The stop re-enables the run menu that was switched off above.
        QVERIFY(main->findChild<QMenu *>(QStringLiteral("run"))->menuAction()->isEnabled());
        QCOMPARE(f.boxes().constLast().prompt, QStringLiteral("Exit  VELK  Utility ?"));
        QCOMPARE(endCalls, 1);

        main.reset();
        setEndProgramHook(nullptr);
    }

    // A peer repeating option offers without end (2 MB here) gets each option answered once;
    // the debug log stops at its cap with one line saying so, and event passes go on meanwhile.
    void floodingPeerIsBounded()
    {
        // A small cap that the flood's log lines reach quickly.
        constexpr qint64 kCap = 16 * 1024;
        SetSearchDebugLogCap(kCap);
        Fixture f;
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress(QStringLiteral("127.0.0.1"))));
        QPointer<QTcpSocket> peer;
        QByteArray fromLink;
        // Three triples of 3 bytes, repeated 1024 times, make 9216 bytes per write. Writing until
        // 2 MiB is used up takes 228 writes, 2,101,248 bytes in all.
        const QByteArray offers = (kWillEcho + kWillSuppressGoAhead + QByteArray("\xFF\xFB\x18", 3)).repeated(1024);
        qint64 toSend = 2 * 1024 * 1024;
        // The peer queues everything as soon as the link connects. The bytes go out as the event
        // loop runs.
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [&] { fromLink += peer->readAll(); });
            while (toSend > 0) {
                peer->write(offers);
                toSend -= offers.size();
            }
        });
        int ticks = 0;
        QTimer ticker;
        // A 1 ms ticker counts event passes. More than five shows that the flood never holds the
        // event loop for its whole length.
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(1);
        f.link->setPort(server.serverPort());
        f.link->connectKey();
        QVERIFY(peer);
        // Waits until the peer has flushed and the link holds no unhandled input, then checks
        // again after 100 ms that nothing more is left.
        QVERIFY(QTest::qWaitFor([&] { return peer->bytesToWrite() == 0 && f.link->unhandledBytes() == 0; }, 60000));
        QTest::qWait(100);
        QCOMPARE(f.link->unhandledBytes(), qsizetype(0));
        QVERIFY2(ticks > 5, qPrintable(QString::number(ticks)));
        // Across every repeat, the link answers echo and suppress-go-ahead once each and never
        // answers the third option.
        QCOMPARE(fromLink, kDoEcho + kDoSuppressGoAhead);

        // The log under its cap, its last line saying it is full; further lines are dropped.
        QFile file(f.env.filePath(QStringLiteral("Search_Debug_Log.txt")));
        QVERIFY(file.size() <= kCap);
        // 2000 more lines would overrun 16 KiB. The file still ends under the cap and above half
        // of it, with a single closing notice.
        for (int i = 0; i < 2000; ++i)
            AppendSearchDebugLog(QStringLiteral("line %1 of a long trace").arg(i));
        QVERIFY(file.size() <= kCap);
        QVERIFY(file.size() > kCap / 2);
        const QStringList lines = f.log();
        QVERIFY(lines.last().contains(QStringLiteral("size limit")));
        QCOMPARE(lines.filter(QStringLiteral("size limit")).size(), 1);
        f.link->closeConnection();
        // Restores the default cap for the tests that follow.
        SetSearchDebugLogCap(kSearchDebugLogCap);
    }

    // "E&xit" during a search with the link up: the stop request first; once the loop has
    // unwound, the link's stop question, the server program's stop, the exit question and the end.
    void exitDuringSearchEndsProgram()
    {
        Fixture f;
        int endCalls = 0;
        setEndProgramHook([&] { ++endCalls; });
        SimBench bench(5);
        bench.add(0x01, QStringLiteral("1234Tavrel"), 115200);
        ComPort = 5;
        TimeoutMs = 30;
        TelnetPeer peer;
        QVERIFY(peer.listen());
        LinkedMainWindow w(peer);
        QVERIFY(w.link);
        auto &main = w.main;
        frmStartSearch *search = w.search;
        search->Toolbar1->findChild<QAction *>(QStringLiteral("VELK_CE"))->trigger();
        QTRY_VERIFY(peer.serverStarted);
        QCOMPARE(ControllerLinkUp, int16_t(-1));

        f.env.boxes.clear();
        BaudSelected[7] = 1;   // 9600: the unit does not answer, the search goes on
        bool exitChosen = false;
        // The exit is chosen on the first event pass inside the search loop. Later passes do
        // nothing.
        f.env.pump.onPass = [&](int) {
            if (!exitChosen) {
                exitChosen = true;
                main->findChild<QAction *>(QStringLiteral("mnuExit"))->trigger();
            }
        };
        search->StartSearch();
        f.env.pump.onPass = nullptr;

        QVERIFY(exitChosen);
        QVERIFY(!frmStartSearch::searchRunning());
        QCOMPARE(SearchIdle, int16_t(1));
        QCOMPARE(endCalls, 0);   // nothing of the exit ran inside the loop
        // The exit then runs from the event loop and ends the program exactly once.
        QTRY_COMPARE(endCalls, 1);
        QStringList prompts;
        for (const RecordedBox &box : f.boxes())
            prompts << box.prompt;
        // The link's stop question, the confirmation of the stop, and the exit question, in that
        // order.
        QCOMPARE(prompts, (QStringList{QStringLiteral("Sure To Exit And To Terminate VELK_CE.EXE ?"),
                                       QStringLiteral("Terminal Tavrel firmware VELK_CE.EXE OK!"),
                                       QStringLiteral("Exit  VELK  Utility ?")}));
        QCOMPARE(ControllerLinkUp, int16_t(0));
        bool stopSent = false;
        // The stop frame is looked for among the search's own frames on the bus.
        for (const QByteArray &frame : bench.bus.sent())
            stopSent = stopSent || frame == "$01EX1\r";
        QVERIFY(stopSent);

        main.reset();
        setEndProgramHook(nullptr);
    }
};

// QTEST_MAIN creates a full application object, which the windows and toolbars of these tests
// need.
QTEST_MAIN(TestTelnetLink)
#include "test_telnet_link.moc"
