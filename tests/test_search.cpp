// The search window and its search loop against simulated modules in-process: what each kind of
// module found gives in the list, the records and the map lines; the order of rates and
// attempts on the line; the end rules; stop requests inside the event passes; failures; the
// controller mode with its idle counter; the Modbus module description.
#include "core/globals.h"
#include "platform/pord.h"
#include "platform/serial_line.h"
#include "search/describe_modbus.h"
#include "search/search_window.h"
#include "search/main_window.h"
#include "sim/sim_config.h"
#include "support/fakes.h"
#include "support/sim_bench.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QHeaderView>
#include <QtTest>
#include <memory>
#include <map>
#include <set>
#include <utility>

namespace {

// The only COM port the fixture's line factory serves; the factory returns nullptr for any other
// number, which is why the test with port 9 in searchFailures cannot open its port.
constexpr int kPort = 3;

// Sub-functions of the maker's Modbus function that the modules of a test refuse (exception 4).
std::set<int> &refusedSubFunctions()
{
    // A single set shared by every simulated module and every test in this program. ~SearchFixture
    // clears it, so a refusal set up by one test row does not carry over to the next.
    static std::set<int> refused;
    return refused;
}

// Registers a Modbus handler with the simulator for the whole program. It answers a request only
// when the function byte is 0x46 and the sub-function is in refusedSubFunctions(). For every other
// request it returns std::nullopt and leaves the request alone.
SIM_REGISTER
{
    sim::registerModbusHandler(
        [](sim::Module &, const QByteArray &request) -> std::optional<QByteArray> {
            // The size check comes first so that the at(1) and at(2) reads never run past a short
            // request.
            if (request.size() < 3 || static_cast<uint8_t>(request.at(1)) != 0x46
                || !refusedSubFunctions().count(static_cast<uint8_t>(request.at(2))))
                return std::nullopt;
            // A Modbus exception reply: the request's address byte, then the function code with
            // its high bit set (0x46 | 0x80 = 0xC6), then exception code 4.
            return request.left(1) + char(0xC6) + char(0x04);
        },
        0);
    return true;
}();

// A frame as the log shows it: a VELK command without its CR, a Modbus request as "#" and its
// bytes in hexadecimal without the CRC.
QString frameText(const QByteArray &frame)
{
    // A VELK frame ends in CR and loses only that, so "$01M\r" becomes "$01M". Otherwise the last
    // two bytes, the CRC, are cut. For example, bytes 01 46 00 plus a CRC become "#014600", as in
    // the logs checked by rateOrderAndChanges.
    if (frame.endsWith('\r'))
        return QString::fromLatin1(frame.chopped(1));
    return QLatin1Char('#') + QString::fromLatin1(frame.chopped(2).toHex().toUpper());
}

// The bench's line behind a recorder of rate changes ("@9600") and frames, which can refuse
// chosen rates.
class RecordingLine : public ForwardingLine {
public:
    // What the device does once it has gone away: its reads fail, or its writes fail.
    enum class Gone { No, Reads, Writes };

    // All three references point into the SearchFixture that builds the line, so the fixture must
    // outlive every line it hands out. Because gone_ is a reference, a test that changes f.gone
    // during a search changes the line already in use.
    RecordingLine(std::shared_ptr<SerialLine> inner, QStringList &log, const std::set<int32_t> &refused,
                  const Gone &gone)
        : ForwardingLine(std::move(inner)), log_(log), refused_(refused), gone_(gone)
    {
    }
    // The rate is logged before the refusal check, so a refused rate still shows as "@921600" in
    // the log. Thanks to the short-circuit, a refused rate never reaches the inner line.
    bool setBaudRate(int32_t baud) override
    {
        log_ << QLatin1Char('@') + QString::number(baud);
        return !refused_.count(baud) && ForwardingLine::setBaudRate(baud);
    }
    // Logging comes first, so a write that fails under Gone::Writes still adds one frame to the
    // log; deviceVanishes counts on exactly that. The stale lookup uses the exact bytes written,
    // CR included.
    bool write(const QByteArray &bytes) override
    {
        log_ << frameText(bytes);
        if (const auto it = stale.find(bytes); it != stale.end())
            pendingStale_ = it->second;
        return gone_ != Gone::Writes && ForwardingLine::write(bytes);
    }
    // Under Gone::Reads every read fails at once, before any pending stale bytes are looked at.
    bool read(QByteArray &into, int timeoutMs) override
    {
        if (gone_ == Gone::Reads)
            return false;
        if (!pendingStale_.isEmpty()) {
            // std::exchange empties the pending bytes, so the late answer is handed out only once.
            // The module's real answer stays in the inner line and comes out on a later read.
            into += std::exchange(pendingStale_, QByteArray());
            return true;
        }
        return ForwardingLine::read(into, timeoutMs);
    }

    // A late answer still on its way: after the frame (key) is written, the value arrives first,
    // as a module's answer to an earlier request would.
    std::map<QByteArray, QByteArray> stale;

private:
    // The late answer set by the last write whose bytes matched a key of stale; it stays empty
    // until such a write.
    QByteArray pendingStale_;
    QStringList &log_;
    const std::set<int32_t> &refused_;
    const Gone &gone_;
};

// Gives the index of `rate` in frmStartSearch::kSearchBaudRates, which is also the index used for
// BaudSelected.
int baudIndex(int32_t rate)
{
    const auto &rates = frmStartSearch::kSearchBaudRates;
    return static_cast<int>(std::find(rates.begin(), rates.end(), rate) - rates.begin());
}

// A search window on COM 3 with simulated modules behind a recording line; standalone, or inside
// the main window.
struct SearchFixture {
    // With inMainWindow the search window is the one MDIForm1 shows and owns; otherwise the
    // fixture owns its own window. The body sets the globals the search reads (port, a 30 ms
    // time-out, whether the checksum attempt is made) and marks each rate given in BaudSelected.
    // The rates are marked in the order of the list given, but the search tries them in its own
    // order.
    explicit SearchFixture(std::initializer_list<int32_t> rates, int16_t checksumSearch = 0, bool inMainWindow = false)
    {
        if (inMainWindow) {
            main = std::make_unique<MDIForm1>();
            main->show();
            window = main->showSearchWindow();
        } else {
            own = std::make_unique<frmStartSearch>();
            window = own.get();
        }
        ComPort = kPort;
        TimeoutMs = 30;
        SearchChecksum = checksumSearch;
        for (const int32_t rate : rates)
            BaudSelected[static_cast<size_t>(baudIndex(rate))] = 1;
        // One inner line is created here and shared. Every RecordingLine the factory makes wraps
        // this same line, so closing and reopening the port during a search keeps the same
        // simulated bus.
        inner = std::shared_ptr<SerialLine>(createSerialLine(kPort));
        // Each opening of port kPort gets a new RecordingLine. The lambda captures `this`, so the
        // factory must be removed before the fixture dies, which the destructor does.
        setSerialLineFactory([this](int port) -> std::unique_ptr<SerialLine> {
            if (port != kPort)
                return nullptr;
            auto line = std::make_unique<RecordingLine>(inner, log, refusedRates, gone);
            // `stale` is copied when the port is opened, so a test must fill f.stale before
            // calling search(). Changes made after the port opens never reach the line in use.
            line->stale = stale;
            return line;
        });
    }
    // The windows go first, while the factory still serves the port, so nothing they do on closing
    // meets a missing line. Then the port is closed, the factory removed and the refused
    // sub-functions cleared for the next test.
    ~SearchFixture()
    {
        main.reset();
        own.reset();
        Close_Com(kPort);
        setSerialLineFactory(nullptr);
        refusedSubFunctions().clear();
    }
    SearchFixture(const SearchFixture &) = delete;
    SearchFixture &operator=(const SearchFixture &) = delete;

    // Forwards to the bench. The arguments after the rate say whether the module needs the
    // checksum, answers VELK and answers Modbus. A module added as QL73 with velk false and modbus
    // true answers only the Modbus attempt.
    sim::Module &add(int address, const QString &model, int32_t baud = 9600, bool checksum = false, bool velk = true,
                     bool modbus = false)
    {
        return bench.add(address, model, baud, checksum, velk, modbus);
    }
    // Finds the toolbar action whose objectName is `name`; it returns null when no action has that
    // name.
    QAction *key(const QString &name) const { return window->Toolbar1->findChild<QAction *>(name); }
    // Starts a search through the StartSearch key. The tests read the results right after this
    // call, so the search loop runs to its end inside trigger().
    void search() const { key(QStringLiteral("StartSearch"))->trigger(); }
    QTreeWidgetItem *row(int i) const { return window->ListView1->topLevelItem(i); }
    QStringList columns(int i) const
    {
        QStringList texts;
        for (int c = 0; c < 6; ++c)
            texts << row(i)->text(c);
        return texts;
    }
    // Probes the port with a rate change. Any result other than PortNotOpen counts as open.
    bool portOpen() const { return Change_Baudrate(kPort, 9600) != ResultCode::PortNotOpen; }
    // The prefix is escaped and anchored. The "$" of "$03M" is therefore taken literally, and
    // "#02462" matches both "#024629" and "#02462A20".
    QStringList framesFor(const QString &prefix) const { return log.filter(QRegularExpression('^' + QRegularExpression::escape(prefix))); }
    const QList<RecordedBox> &boxes() const { return env.boxes.boxes; }

    // Members are built in the order declared, so the test environment exists before the bench and
    // the windows and is destroyed after them.
    TestEnvironment env;
    SimBench bench{kPort};
    std::shared_ptr<SerialLine> inner;
    QStringList log;
    std::set<int32_t> refusedRates;
    RecordingLine::Gone gone = RecordingLine::Gone::No;
    std::map<QByteArray, QByteArray> stale;
    std::unique_ptr<MDIForm1> main;
    std::unique_ptr<frmStartSearch> own;
    frmStartSearch *window = nullptr;
};

// A string of n spaces, used to spell out the padding of the list texts.
QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// A map line: the head, then the description field of 56 characters, in 80 characters.
QString mapLine(const QString &head, const QString &description = QString())
{
    // The description is cut or padded to 56 characters and the whole line to 80. For example, the
    // head "QL17   1[1]     9600" (20 characters) plus 56 blanks makes 76, and four more blanks
    // make 80.
    return (head + description.leftJustified(56, QLatin1Char(' '), true)).leftJustified(80, QLatin1Char(' '), true);
}

// The colour of the label's text; tests compare it with red, black or the window's own text
// colour.
QColor textColour(const QLabel *label) { return label->palette().color(QPalette::WindowText); }

} // namespace

// Exercises the search window and its search loop against simulated modules served in-process.
class TestSearch : public QObject {
    Q_OBJECT
private slots:
    // Builds a window with no search running and checks the fixed layout, the toolbar keys and
    // their tips, and that building the window sets SearchIdle to 1.
    void windowLayout()
    {
        TestEnvironment env;
        SearchIdle = 0;
        frmStartSearch w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Search for Modules..."));
        QCOMPARE(SearchIdle, int16_t(1));
        QStringList keys;
        for (QAction *a : w.Toolbar1->actions())
            keys << (a->isSeparator() ? QStringLiteral("|") : a->objectName() + '=' + a->toolTip());
        QCOMPARE(keys, (QStringList{"OpenMap=Open .Map file (Ctrl+O)", "SaveMap=Save to .Map File (Ctrl+S)",
                                    "PrintMap=Print all the found out information (Ctrl+P)", "|",
                                    "StartSearch=Start Search (F5)", "StopSearch=Stop Search (Shift+F5)",
                                    "ExitSearch=Exit Search (Ctrl+W)", "|",
                                    "VELK_CE=Connect to Tavrel and Execute VELK_CE.EXE (Ctrl+T)",
                                    "ExitTavrel=Exit and Terminate Tavrel firmware VELK_CE.EXE (Ctrl+Shift+T)"}));
        QTreeWidgetItem *header = w.ListView1->headerItem();
        QStringList titles;
        for (int c = 0; c < header->columnCount(); ++c)
            titles << header->text(c);
        QCOMPARE(titles, (QStringList{"Module", "Address", "Baudrate", "Alarm", "Checksum", "Description"}));
        QCOMPARE(w.ProgressBar1->maximum(), 255);
        QCOMPARE(w.Timer1->interval(), 1000);
        QVERIFY(!w.Timer1->isActive());
        for (const char *name : {"comLabel", "decaddressLabel", "hexaddressLabel", "baudrateLabel"})
            QVERIFY(w.findChild<QLabel *>(QString::fromLatin1(name)));
        QStringList captions;
        for (QLabel *l : w.findChildren<QLabel *>())
            if (l->objectName().isEmpty())
                captions << l->text();
        QCOMPARE(captions, (QStringList{"COM Port:", "Address:", "Baud Rate:"}));

        w.show();
        const int width = w.ListView1->width();
        // Each column gets the list's width divided by its divisor, unless its heading needs more.
        // A list 600 pixels wide gives column 0 a width of 60 and column 5 a width of 300.
        const int divisors[] = {10, 15, 13, 15, 10, 2};
        for (int c = 0; c < 6; ++c) {
            QCOMPARE(w.ListView1->columnWidth(c),
                     std::max(width / divisors[c], w.ListView1->header()->sectionSizeHint(c)));
        }
    }

    // Every column is at least as wide as its heading and as the texts the search, the
    // description readers and later changes put into it: nothing is cut ("115...", "Baudra").
    void listColumnsFitTheirTexts()
    {
        // The main window is shrunk to 500 x 400 so the divided widths come out narrow. The
        // modules found at 115200 and the Modbus description put long texts into the columns.
        SearchFixture f({115200, 9600}, 1, true);
        f.main->resize(500, 400);
        f.add(0x01, "QL17", 9600);
        f.add(0x0A, "QL90", 115200, false, true, true);
        f.add(0x0B, "PY20", 115200);
        f.add(0x0C, "QL60", 9600, true);
        f.search();
        QTreeWidget *list = f.window->ListView1;
        QVERIFY(list->topLevelItemCount() >= 4);
        // A text set after the search must widen column 5 too, not only the texts the search
        // itself wrote.
        list->topLevelItem(0)->setText(5, QStringLiteral("A description written later, far longer than before"));
        auto *view = static_cast<QAbstractItemView *>(list);
        for (int c = 0; c < 6; ++c) {
            QVERIFY2(list->columnWidth(c) >= list->header()->sectionSizeHint(c), qPrintable(QString::number(c)));
            QVERIFY2(list->columnWidth(c) >= view->sizeHintForColumn(c), qPrintable(QString::number(c)));
        }
    }

    // Enter on a row of the list does what a click on it does: the dispatch gets the row, once.
    void enterOnRowIsAClick()
    {
        // Rows reach the click callback one-based: item 1 gives 2, item 2 gives 3 and the mouse
        // click on item 0 gives 1. This is the numbering ListView1_ItemClick uses elsewhere as row
        // + 1.
        TestEnvironment env;
        frmStartSearch w;
        w.show();
        for (int i = 0; i < 3; ++i)
            AddSearchListRow(QStringLiteral("QL17"));
        QList<int> rows;
        setSearchListClick([&](int row) { rows << row; });
        w.ListView1->setFocus();
        w.ListView1->setCurrentItem(w.ListView1->topLevelItem(1));
        QTest::keyClick(w.ListView1, Qt::Key_Return);
        w.ListView1->setCurrentItem(w.ListView1->topLevelItem(2));
        QTest::keyClick(w.ListView1, Qt::Key_Enter);
        QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {},
                          w.ListView1->visualItemRect(w.ListView1->topLevelItem(0)).center());
        setSearchListClick(nullptr);
        QCOMPARE(rows, (QList<int>{2, 3, 1}));
    }

    // Activation happens when the window shows and when one of the program's modal windows
    // closes; a closing message box is not one of them.
    void activation()
    {
        TestEnvironment env;
        ComPort = 7;
        frmStartSearch w;
        w.show();
        // QTRY_COMPARE waits because the labels are filled on activation, which arrives through
        // the event loop after show().
        QTRY_COMPARE(w.comLabel->text(), QStringLiteral("COM 7"));
        QCOMPARE(textColour(w.comLabel), QColor(Qt::red));
        QCOMPARE(w.decaddressLabel->text(), QStringLiteral("00[dec]"));
        QCOMPARE(w.hexaddressLabel->text(), QStringLiteral("0[hex]"));
        QCOMPARE(w.baudrateLabel->text(), QStringLiteral("9600"));
        QAction *stopKey = w.Toolbar1->findChild<QAction *>("ExitTavrel");
        QVERIFY(!stopKey->isEnabled());
        QVERIFY(!w.Timer1->isActive());

        // These controller-mode values let the test see the reset that activation makes: a
        // disabled ExitTavrel key, a running timer and the idle counter back at 0.
        ControllerMode = 1;
        LinkIdleSeconds = 700;
        stopKey->setEnabled(true);
        w.baudrateLabel->setText("x");
        // A modal message box that opens and closes must not count as an activation, so the "x"
        // written into the label must survive it.
        QMessageBox box;
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        box.hide();
        QCOMPARE(w.baudrateLabel->text(), QStringLiteral("x"));

        // Closing a modal QDialog does count: the label is rewritten and the controller-mode state
        // is reset.
        QDialog panel;
        panel.setWindowModality(Qt::ApplicationModal);
        panel.show();
        panel.hide();
        QCOMPARE(w.baudrateLabel->text(), QStringLiteral("9600"));
        QVERIFY(!stopKey->isEnabled());
        QVERIFY(w.Timer1->isActive());
        QCOMPARE(LinkIdleSeconds, 0);
        w.Timer1->stop();
    }

    void toolbarKeys()
    {
        TestEnvironment env;
        frmStartSearch w;
        QStringList called;
        // Each hook records its key's name. The hooks are removed afterwards, so the window's
        // later actions and later tests do not call the lambdas, which hold references into this
        // frame.
        const std::pair<SearchKey, const char *> hooks[] = {{SearchKey::OpenMap, "OpenMap"},
                                                            {SearchKey::SaveMap, "SaveMap"},
                                                            {SearchKey::PrintMap, "PrintMap"},
                                                            {SearchKey::Connect, "VELK_CE"},
                                                            {SearchKey::ExitTavrel, "ExitTavrel"}};
        for (const auto &[key, name] : hooks)
            setSearchKeyAction(key, [&called, name = QString::fromLatin1(name)] { called << name; });
        for (const auto &[key, name] : hooks)
            w.Toolbar1->findChild<QAction *>(QString::fromLatin1(name))->trigger();
        QCOMPARE(called, (QStringList{"OpenMap", "SaveMap", "PrintMap", "VELK_CE", "ExitTavrel"}));
        for (const auto &[key, name] : hooks)
            setSearchKeyAction(key, nullptr);

        // StopSearch with no search running still sets the stopped caption and SearchIdle 1, hides
        // the progress bar and shows no box.
        SearchIdle = 0;
        w.Toolbar1->findChild<QAction *>("StopSearch")->trigger();
        QCOMPARE(w.windowTitle(), QStringLiteral("Search Stoped !"));
        QCOMPARE(SearchIdle, int16_t(1));
        QVERIFY(w.ProgressBar1->isHidden());
        QVERIFY(env.boxes.boxes.isEmpty());
    }

    void closeRequests_data()
    {
        // Per row: how the window is closed, whether a search is taken to be running, the answer
        // given, and the beeps and icon the question must have. Closing the window asks with the
        // question icon and no beep. The exit key asks with the exclamation icon and one beep, or
        // two while searching.
        QTest::addColumn<QString>("how");          // "close" (the window's own close) or "ExitSearch"
        QTest::addColumn<bool>("searching");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("icon");
        QTest::newRow("close, yes") << "close" << false << true << 0 << int(BoxIcon::Question);
        QTest::newRow("close, no") << "close" << false << false << 0 << int(BoxIcon::Question);
        QTest::newRow("close while searching") << "close" << true << true << 0 << int(BoxIcon::Question);
        QTest::newRow("exit key, idle") << "ExitSearch" << false << true << 1 << int(BoxIcon::Exclamation);
        QTest::newRow("exit key, idle, no") << "ExitSearch" << false << false << 1 << int(BoxIcon::Exclamation);
        QTest::newRow("exit key while searching") << "ExitSearch" << true << true << 2 << int(BoxIcon::Exclamation);
        QTest::newRow("exit key while searching, no") << "ExitSearch" << true << false << 2
                                                       << int(BoxIcon::Exclamation);
    }

    void closeRequests()
    {
        QFETCH(QString, how);
        QFETCH(bool, searching);
        QFETCH(bool, yes);
        QFETCH(int, beeps);
        QFETCH(int, icon);
        TestEnvironment env;
        frmStartSearch w;
        w.show();
        // Setting SearchIdle to 0 makes the window behave as if a search were running, without
        // starting one.
        SearchIdle = searching ? 0 : 1;
        env.boxes.answers = {yes ? BoxAnswer::Yes : BoxAnswer::No};
        if (how == QLatin1String("close"))
            w.close();
        else
            w.Toolbar1->findChild<QAction *>(how)->trigger();
        QCOMPARE(env.boxes.boxes.size(), 1);
        QCOMPARE(env.boxes.boxes[0].prompt, QStringLiteral("Sure To Exit Searching ?"));
        QCOMPARE(env.boxes.boxes[0].title, ProgramFileName());
        QCOMPARE(int(env.boxes.boxes[0].icon), icon);
        QCOMPARE(env.boxes.beeps, beeps);
        QCOMPARE(w.isVisible(), !yes);
        // SearchIdle stays 0 only when a search was running and the answer was No; in every other
        // case it ends at 1.
        QCOMPARE(SearchIdle, int16_t(searching && !yes ? 0 : 1));

        // A close by the program is not asked about.
        env.boxes.clear();
        w.show();
        // With programClose set, the close is not asked about, so the test expects no box.
        w.programClose = true;
        QVERIFY(w.close());
        QVERIFY(env.boxes.boxes.isEmpty());
    }

    // Two rates at each address, 115200 first; the rate is changed only when it differs from the
    // last one. A PY2 unit ends its address at once.
    void rateOrderAndChanges()
    {
        // Address 3 holds a PY20 unit at 115200, which ends that address at once. The QL11 at the
        // same address is there to show that it is never asked.
        SearchFixture f({115200, 9600});
        f.add(0x01, "QL17", 9600);
        f.add(0x03, "PY20", 115200);
        f.add(0x03, "QL11", 9600);   // never asked: the unit ended address 3
        f.search();

        // Each rate tries "$nnM" and then the Modbus frame. Where a VELK module answers "$01M" at
        // 9600, the search follows with "$01P" instead of the Modbus frame.
        QCOMPARE(f.log.mid(0, 12), (QStringList{"@115200", "$00M", "#004600", "@9600", "$00M", "#004600", "@115200",
                                                "$01M", "#014600", "@9600", "$01M", "$01P"}));
        const int unit = f.log.indexOf("$03M");
        const int next = f.log.indexOf("$04M");
        // Address 3 starts with a change to 115200 and makes no change after it. Address 4 then
        // starts at 115200 without "@115200", because the rate already matches.
        QCOMPARE(f.log.at(unit - 1), QStringLiteral("@115200"));
        QVERIFY(f.log.mid(unit, next - unit).filter(QRegularExpression("^@")).isEmpty());
        QCOMPARE(f.log.mid(next, 3), (QStringList{"$04M", "#044600", "@9600"}));
        // Two changes per address (256 addresses) less two: the missing 9600 change at address 3
        // and the skipped 115200 change at address 4, giving 510.
        QCOMPARE(f.log.filter(QRegularExpression("^@")).size(), 2 * 256 - 2);
        // The unit's row pads its name to 19 characters and gives the address in decimal, then in
        // hexadecimal in brackets.
        QCOMPARE(f.columns(1).mid(0, 3), (QStringList{"PY20" + blanks(15), " 3[3]", " 115200"}));
        QCOMPARE(MapLines[0], mapLine("QL17   1[1]     9600"));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Search Finished !"));
        QCOMPARE(f.window->ProgressBar1->value(), 255);
        QCOMPARE(textColour(f.window->baudrateLabel), QColor(Qt::black));
        QVERIFY(!f.portOpen());
        QCOMPARE(SearchIdle, int16_t(1));
    }

    // Every rate tried gets two event passes; a rate that ends its address early gets one.
    void eventPasses()
    {
        // 256 addresses at two rates make 512 rates. The QR39EF-016 at address 5 ends its address
        // at 115200, which leaves 511 rates at two passes each, 1022. The rate that ended early
        // has only one pass, so the total is 1021.
        SearchFixture f({115200, 9600});
        f.add(0x05, "QR39EF-016", 115200);
        f.search();
        QCOMPARE(f.env.pump.passes, 2 * (2 * 256 - 1) - 1);
        QCOMPARE(f.env.boxes.beeps, 1);
        QVERIFY(f.boxes().isEmpty());
    }

    // One search over modules of every name rule, found by each of the three attempts; the
    // records, rows and map lines of an earlier search do not leak into it.
    void searchFindsEveryKind()
    {
        // Checksum search is on, so a third attempt with a checksum is made. QL73 answers Modbus
        // only and QL60 needs the checksum, so between them and the VELK modules all three
        // attempts find something.
        SearchFixture f({115200, 9600}, 1);
        f.add(0x01, "QL17F", 115200);
        f.add(0x01, "QL11", 9600);
        sim::Module &ql73 = f.add(0x02, "QL73", 9600, false, false, true);
        f.add(0x03, "QL60", 9600, true);
        f.add(0x04, "PV073F", 9600);
        f.add(0x05, "HVM58", 9600);
        f.add(0x06, "N7017R", 9600);
        f.add(0x07, "QL17D", 9600);   // "D" at character 5 is no controller
        f.add(0x0A, "QM43", 9600);    // the search goes on at 0x0D
        f.add(0x0B, "QL17", 9600);
        f.add(0x0C, "QL17", 9600);
        f.add(0x20, "QR39EF-016", 115200);
        f.add(0x20, "QL11", 9600);    // never asked: the fieldbus controller ended its address
        // A configuration byte of 0 has fast mode off, so the search must probe it and then put
        // the 0 back, as checked at the end.
        sim::configState(ql73).configByte = 0x00;

        // What an earlier search left behind.
        ModuleCount = 12;
        FoundModules[0].AlarmMode = 2;
        FoundModules[0].Filter = 9;
        FoundModules[5].Suffix = "JUNK ";
        MapLines[11] = "old line";
        MapLines[200] = "older line";

        f.search();

        // Ten entries: two at address 1 (one per rate) and one each at 2 to 7, 0x0A and 0x20. 0x0B
        // and 0x0C are skipped after QM43.
        QCOMPARE(ModuleCount, int16_t(10));
        const QList<QStringList> rows = {
            {"QL17F" + blanks(14), " 1[1]", " 115200"},
            {"QL11" + blanks(15), " 1[1]", " 9600"},
            {"QL73", " 2[2]", " 9600"},
            {"QL60" + blanks(15), " 3[3]", " 9600"},
            {"PV073F" + blanks(14), " 4[4]", " 9600"},
            {"HVM58" + blanks(16), " 5[5]", " 9600"},
            {"N7017R" + blanks(14), " 6[6]", " 9600"},
            {"QL17D" + blanks(14), " 7[7]", " 9600"},
            {"QM43" + blanks(15), " 10[A]", " 9600"},
            {"QR39EF-016", " 32[20]", " 115200"},
        };
        QCOMPARE(f.window->ListView1->topLevelItemCount(), rows.size());
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(f.columns(i).mid(0, 3), rows[i]);
        // Columns 3 to 5 of the QL73 row: no alarm text, checksum Disable, and the Modbus
        // description with the fast-mode note the probe added.
        QCOMPARE(f.columns(2).mid(3), (QStringList{"", "Disable", "8* Analog Input Module (Modbus Protocol)  (Fast-mode version)"}));

        // In the map the model loses its suffix: "QL17F" is written as "QL17" and "PV073F" as
        // "PV073". The record keeps the suffix separately.
        const QStringList maps = {
            mapLine("QL17   1[1]     115200"),
            mapLine("QL11   1[1]     9600"),
            mapLine("QL73   2[2]     9600", "   Disable       8* Analog Input Module (Modbus Protocol)"),
            mapLine("QL60   3[3]     9600"),
            mapLine("PV073  4[4]     9600", "              Disable         (Fast-mode version)"),
            mapLine("HVM58   5[5]     9600"),
            mapLine("N7017   6[6]     9600"),
            mapLine("QL17   7[7]     9600"),
            mapLine("QM43   10[A]    9600"),
            mapLine("QR39EF-016  32[20]   115200", "            Disable       16 Group Kivol"),
        };
        for (int i = 0; i < maps.size(); ++i)
            QCOMPARE(MapLines[static_cast<size_t>(i)], maps[i]);
        // Lines from index 10 on are all blanks, including the "older line" left at 200.
        for (size_t i = 10; i < MapLines.size(); ++i)
            QCOMPARE(MapLines[i], blanks(80));

        // What each record must hold, in search order. The model is padded to 10 characters and
        // the suffix to 5. foundBy 1 marks the Modbus attempt; checksum 1 marks QL60.
        const struct {
            const char *model;
            const char *suffix;
            int foundBy;
            int checksum;
            int baud;
            int address;
        } records[] = {
            {"QL17      ", "F    ", 0, 0, 115200, 1}, {"QL11      ", "     ", 0, 0, 9600, 1},
            {"QL73      ", "F    ", 1, 0, 9600, 2},   {"QL60      ", "     ", 0, 1, 9600, 3},
            {"PV073     ", "F    ", 0, 0, 9600, 4},   {"HVM58     ", "", 0, 0, 9600, 5},
            {"N7017     ", "R    ", 0, 0, 9600, 6},   {"QL17      ", "D    ", 0, 0, 9600, 7},
            {"QM43      ", "     ", 0, 0, 9600, 10},  {"QR39EF-016", "016  ", 0, 0, 115200, 32},
        };
        for (size_t i = 0; i < std::size(records); ++i) {
            const ModuleRecord &r = FoundModules[i];
            QCOMPARE(r.Model, QString::fromLatin1(records[i].model));
            QCOMPARE(r.Suffix, QString::fromLatin1(records[i].suffix));
            QCOMPARE(int(r.FoundBy), records[i].foundBy);
            QCOMPARE(int(r.Checksum), records[i].checksum);
            QCOMPARE(r.Baud, records[i].baud);
            QCOMPARE(int(r.Address), records[i].address);
            QCOMPARE(r.ParentUnit, QStringLiteral("MainUnit  "));
        }
        QCOMPARE(FoundModules[0].AlarmMode, int16_t(0));
        QCOMPARE(FoundModules[0].Filter, uint8_t(0));
        QVERIFY(FoundModules[11].Model.isEmpty());
        QCOMPARE(PVKSlotFlags[255], int16_t(-1));
        QCOMPARE(ControllerMode, int16_t(0));

        // The checksum module answered only the third attempt; the jump after QM43 and the
        // fieldbus controller's early end.
        QCOMPARE(f.framesFor("$03M"), (QStringList{"$03M", "$03MD4", "$03M", "$03MD4"}));
        QVERIFY(f.framesFor("$0BM").isEmpty());
        QVERIFY(f.framesFor("$0CM").isEmpty());
        // No module sits at 0x0D, so both attempts are made at both rates: four frames.
        QCOMPARE(f.framesFor("$0DM").size(), 4);
        const int fieldbus = f.log.indexOf("$20M");
        QVERIFY(f.log.mid(fieldbus, f.log.indexOf("$21M") - fieldbus).filter(QRegularExpression("^@")).isEmpty());
        // The probe reads the configuration with sub-function 0x29, writes 0x20 to switch fast
        // mode on, and writes back the 0x00 it read.
        QCOMPARE(f.framesFor("#02462"), (QStringList{"#024629", "#02462A20", "#02462A00"}));
        QCOMPARE(sim::configState(ql73).configByte, uint8_t(0x00));
        QVERIFY(f.boxes().isEmpty());
    }

    // The QL73 probe writes only after a good read, and puts back exactly what it read.
    void fastModeProbe_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QList<int>>("refused");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<bool>("fast");
        QTest::addColumn<int>("boxes");
        // For 0x41 the probe writes 0x61 (0x41 with the 0x20 bit set) and then restores 0x41. A
        // setting that already has the 0x20 bit on is only read. A refused read gives one box. A
        // refused write leaves no restore and no box, and the module is not fast.
        QTest::newRow("normal module") << 0x41 << QList<int>{} << QStringList{"#024629", "#02462A61", "#02462A41"}
                                       << true << 0;
        QTest::newRow("fast mode already on") << 0x20 << QList<int>{} << QStringList{"#024629"} << true << 0;
        QTest::newRow("read refused") << 0x41 << QList<int>{0x29} << QStringList{"#024629"} << false << 1;
        QTest::newRow("write refused") << 0x00 << QList<int>{0x2A} << QStringList{"#024629", "#02462A20"} << false
                                       << 0;
    }

    void fastModeProbe()
    {
        QFETCH(int, setting);
        QFETCH(QList<int>, refused);
        QFETCH(QStringList, frames);
        QFETCH(bool, fast);
        QFETCH(int, boxes);
        SearchFixture f({9600});
        sim::Module &ql73 = f.add(0x02, "QL73", 9600, false, false, true);
        sim::configState(ql73).configByte = static_cast<uint8_t>(setting);
        // These sub-functions are refused for this row only; ~SearchFixture clears the set again.
        refusedSubFunctions().insert(refused.begin(), refused.end());
        f.search();
        QCOMPARE(f.framesFor("#02462"), frames);
        QCOMPARE(int(sim::configState(ql73).configByte), setting);
        // A fast module's row carries the bare "QL73"; otherwise the name is padded to 19
        // characters.
        QCOMPARE(f.row(0)->text(0), fast ? QStringLiteral("QL73") : "QL73" + blanks(15));
        QCOMPARE(FoundModules[0].Suffix, fast ? QStringLiteral("F    ") : blanks(5));
        QCOMPARE(FoundModules[0].FoundBy, int16_t(1));
        QCOMPARE(f.boxes().size(), boxes);
    }

    // A controller unit switches the search into controller mode; the idle counter then warns at
    // 1500 seconds and ends the mode's hold on the Run menu.
    void controllerUnit()
    {
        // The controller answers at 0x10 at 115200 and turns controller mode on. At 0x11 only the
        // first module is asked, so the QL11 behind it never is.
        SearchFixture f({115200, 9600}, 0, true);
        f.add(0x10, "8410Tavrel", 115200);
        f.add(0x11, "QL17", 115200);
        f.add(0x11, "QL11", 9600);   // never asked: in controller mode an address ends at its first module
        f.search();

        QCOMPARE(ControllerMode, int16_t(1));
        QCOMPARE(ModuleCount, int16_t(2));
        QCOMPARE(f.columns(0).mid(0, 3), (QStringList{"Tavrel PW00", " 16[10]", " 115200"}));
        QCOMPARE(FoundModules[0].Model, QStringLiteral("Tavrel    "));
        QCOMPARE(MapLines[0], mapLine("Tavrel  16[10]   115200", "            Disable       Tavrel  Firmware Version: A3.0"));
        QVERIFY(f.framesFor("$11M").size() == 1);
        QMenu *run = f.main->findChild<QMenu *>("run");
        QVERIFY(!run->menuAction()->isEnabled());
        QVERIFY(f.key("ExitTavrel")->isEnabled());
        QVERIFY(!f.key("VELK_CE")->isEnabled());
        QVERIFY(f.window->Timer1->isActive());
        QCOMPARE(LinkIdleSeconds, 0);

        // The timer slot is called directly, one call per second of idling. Up to 1499 nothing
        // happens. The 1500th call stops the timer, disables ExitTavrel, gives the Run menu back
        // and shows one box.
        for (int i = 0; i < 1499; ++i)
            f.window->Timer1_Timer();
        QCOMPARE(LinkIdleSeconds, 1499);
        QVERIFY(f.window->Timer1->isActive());
        QVERIFY(f.boxes().isEmpty());
        f.window->Timer1_Timer();
        QCOMPARE(LinkIdleSeconds, 1500);
        QVERIFY(!f.window->Timer1->isActive());
        QVERIFY(!f.key("ExitTavrel")->isEnabled());
        QVERIFY(run->menuAction()->isEnabled());
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, QStringLiteral("It is timeout to connect to VELK_CE.exe Please re-start the "
                                                      "VELK_CE.exe and run search again !"));
        QCOMPARE(f.boxes()[0].title, ProgramFileName());
        QCOMPARE(f.boxes()[0].icon, BoxIcon::Exclamation);

        // A new search leaves controller mode and gives the Run menu back.
        f.bench.bus.modules().clear();
        f.search();
        QCOMPARE(ControllerMode, int16_t(0));
        QVERIFY(run->menuAction()->isEnabled());
        QCOMPARE(ModuleCount, int16_t(0));
    }

    // After the 256th entry the search ends with the limit box and the port closed; the start key
    // works again.
    void moduleLimit()
    {
        // Addresses 0 to 9 give two entries each (QL11 at 115200, then QL17 at 9600), which makes
        // 20. After that each address gives one, so entry 256 is found at address 245 (0xF5). Its
        // "$F5P" is the last frame sent.
        SearchFixture f({115200, 9600});
        for (int a = 0; a < 256; ++a)
            f.add(a, "QL17", 9600);
        for (int a = 0; a < 10; ++a)
            f.add(a, "QL11", 115200);
        f.search();
        QCOMPARE(ModuleCount, int16_t(256));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, QStringLiteral("The Largest Found Module Count is 255 !"));
        QCOMPARE(f.boxes()[0].icon, BoxIcon::Information);
        QCOMPARE(f.boxes()[0].title, AppTitle());
        QCOMPARE(f.log.last(), QStringLiteral("$F5P"));
        QCOMPARE(MapLines[255], mapLine("QL17   245[F5]  9600"));
        QVERIFY(!f.portOpen());
        QCOMPARE(SearchIdle, int16_t(1));
        // A search ended by the limit keeps the "Now Searching ..." caption, not "Search Finished
        // !".
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Now Searching ..."));

        // A second search hits the same limit and shows the same box, and the list still holds 256
        // rows, not more.
        f.search();
        QCOMPARE(f.boxes().size(), 2);
        QCOMPARE(f.boxes()[1].prompt, f.boxes()[0].prompt);
        QCOMPARE(f.window->ListView1->topLevelItemCount(), 256);
    }

    // A stop request made in either event pass ends the search at the poll after the rate: the
    // remaining rates of the address are not tried and the port is closed.
    void stopRequest_data()
    {
        // Passes are counted from 1 over the whole search, two per rate. Passes 1 and 2 belong to
        // 115200 at address 0, passes 3 and 4 to 9600, where QL17 is found.
        QTest::addColumn<int>("pass");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<int>("found");
        const QStringList firstRate{"@115200", "$00M", "#004600"};
        QTest::newRow("after attempt A") << 1 << firstRate << 0;
        QTest::newRow("end of the rate") << 2 << firstRate << 0;
        QTest::newRow("after attempt A, next rate") << 3 << firstRate + QStringList{"@9600", "$00M", "$00P"} << 1;
        QTest::newRow("end of the next rate") << 4 << firstRate + QStringList{"@9600", "$00M", "$00P"} << 1;
    }

    void stopRequest()
    {
        QFETCH(int, pass);
        QFETCH(QStringList, frames);
        QFETCH(int, found);
        SearchFixture f({115200, 9600});
        f.add(0x00, "QL17", 9600);
        // Setting SearchIdle to 1 inside a pass is the stop request; the loop sees it only at the
        // poll after the rate.
        f.env.pump.onPass = [pass](int n) {
            if (n == pass)
                SearchIdle = 1;
        };
        f.search();
        QCOMPARE(f.log, frames);
        QCOMPARE(int(ModuleCount), found);
        // The search always finishes the rate it is on, so an odd pass number is rounded up to the
        // next even one: a stop in pass 3 gives 4 passes.
        QCOMPARE(f.env.pump.passes, pass % 2 == 0 ? pass : pass + 1);
        QVERIFY(!f.portOpen());
        QCOMPARE(f.env.boxes.beeps, 1);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Now Searching ..."));
        QVERIFY(!frmStartSearch::searchRunning());
    }

    // After a stop request the start key is refused until the stopped loop has unwound.
    void restartRefusedUntilUnwound()
    {
        // On the first pass the test stops the search and presses start at once. That start must
        // be refused with a box while the stopped loop is still running.
        SearchFixture f({9600});
        f.add(0x00, "QL17", 9600);
        f.env.pump.onPass = [&f](int n) {
            if (n != 1)
                return;
            f.key("StopSearch")->trigger();
            f.search();
        };
        f.search();
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, QStringLiteral("Now is on searching !"));
        QCOMPARE(f.boxes()[0].title, ProgramFileName());
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Search Stoped !"));
        QCOMPARE(ModuleCount, int16_t(1));
        // Three frames: "@9600", "$00M" and "$00P". The stopped loop ends after address 0 and its
        // QL17.
        QCOMPARE(f.log.size(), 3);

        f.env.pump.onPass = nullptr;
        f.search();
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Search Finished !"));
    }

    // Closed during a search, the window is out of sight at once and stays alive under the loop,
    // which ends at its next poll.
    void closedDuringSearch()
    {
        // A QPointer notices if the window is deleted; the window must survive its own close
        // during the loop.
        SearchFixture f({9600}, 0, true);
        QPointer<frmStartSearch> search = f.window;
        bool hiddenInPass = false;
        f.env.pump.onPass = [&](int n) {
            if (n != 1)
                return;
            f.key("ExitSearch")->trigger();
            // The close must hide the window at once and take it out of the main window's
            // reference while the loop is still running.
            hiddenInPass = !search->isVisible() && !f.main->searchWindow();
        };
        f.search();
        QVERIFY(hiddenInPass);
        QVERIFY(search);
        QCOMPARE(f.env.pump.passes, 2);
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.env.boxes.beeps, 3);   // two for the question while searching, one at the stop
        QVERIFY(!f.portOpen());

        // Shown again, it is loaded afresh.
        QCOMPARE(f.main->showSearchWindow(), search.data());
        QCOMPARE(search->windowTitle(), QStringLiteral("Search for Modules..."));
    }

    void searchFailures_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<QList<int>>("rates");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("beeps");
        // A port that cannot be opened leaves the window idle, with the device and the reason in
        // the status bar.
        QTest::newRow("port cannot be opened") << 9 << QList<int>{9600} << QStringList{}
                                               << "Open COM9 error!\r\nCode:2" << "Search for Modules..." << 0;
        // 921600 is refused by the line, which gives a box. The search stays on its "Now Searching
        // ..." caption and sends no frame.
        QTest::newRow("rate cannot be set") << kPort << QList<int>{921600, 9600} << QStringList{"@921600"}
                                            << "Change Baudrate to 921600 error!" << "Now Searching ..." << 0;
        // With no rate chosen nothing is sent, yet the search finishes with one beep and no box.
        QTest::newRow("no rate chosen") << kPort << QList<int>{} << QStringList{} << QString() << "Search Finished !"
                                        << 1;
    }

    void searchFailures()
    {
        QFETCH(int, port);
        QFETCH(QList<int>, rates);
        QFETCH(QStringList, frames);
        QFETCH(QString, prompt);
        QFETCH(QString, caption);
        QFETCH(int, beeps);
        // The fixture marks no rate itself; the row's rates are marked just after, and 921600 is
        // refused for every row.
        SearchFixture f({});
        for (const int rate : rates)
            BaudSelected[static_cast<size_t>(baudIndex(rate))] = 1;
        f.refusedRates = {921600};
        f.add(0x01, "QL17", 9600);
        ComPort = static_cast<int16_t>(port);
        // A second run checks that a failed search leaves the start key working and the state the
        // same.
        for (int attempt = 1; attempt <= 2; ++attempt) {   // the start key works again
            f.log.clear();
            f.env.boxes.clear();
            f.search();
            QCOMPARE(f.log, frames);
            QCOMPARE(f.boxes().size(), prompt.isEmpty() ? 0 : 1);
            if (!prompt.isEmpty()) {
                QCOMPARE(f.boxes()[0].prompt, prompt);
                QCOMPARE(f.boxes()[0].title, AppTitle());
                QCOMPARE(f.boxes()[0].icon, BoxIcon::Exclamation);
            }
            QCOMPARE(f.env.boxes.beeps, beeps);
            QCOMPARE(f.window->windowTitle(), caption);
            if (port != kPort) {
                QCOMPARE(f.env.status.current, ComPortFailureText(static_cast<int16_t>(port)));
                QVERIFY(f.env.status.current.startsWith(QStringLiteral("COM9 = ")));
                QCOMPARE(f.window->decaddressLabel->text(), QStringLiteral("00[dec]"));
                QCOMPARE(textColour(f.window->decaddressLabel), f.window->palette().color(QPalette::WindowText));
            }
            QCOMPARE(SearchIdle, int16_t(1));
            QCOMPARE(ModuleCount, int16_t(0));
            QVERIFY(!f.portOpen());
        }
    }

    // The device goes away after two modules answered: the search stops at the first failed read
    // or write with the device and the reason, and the modules found stay listed.
    void deviceVanishes_data()
    {
        QTest::addColumn<int>("gone");
        QTest::addColumn<int>("code");
        QTest::newRow("reads fail") << int(RecordingLine::Gone::Reads) << int(ResultCode::ReadError);
        QTest::newRow("writes fail") << int(RecordingLine::Gone::Writes) << int(ResultCode::SendError);
    }
    void deviceVanishes()
    {
        QFETCH(int, gone);
        QFETCH(int, code);
        SearchFixture f({9600});
        f.add(0x01, "QL17", 9600);
        f.add(0x02, "QL60", 9600);
        f.add(0x05, "DX59", 9600);
        qsizetype framesBeforeGone = -1;
        // The switch happens in the first pass after the second module is found. Since gone is
        // held by reference, the open line starts failing at once.
        f.env.pump.onPass = [&](int) {
            if (ModuleCount == 2 && framesBeforeGone < 0) {
                framesBeforeGone = f.log.size();
                f.gone = static_cast<RecordingLine::Gone>(gone);
            }
        };
        f.search();

        QVERIFY(framesBeforeGone >= 0);
        // Exactly one more frame is logged: a failing write is logged before it fails, and a
        // failing read follows the one write before it.
        QCOMPARE(f.log.size() - framesBeforeGone, qsizetype(1));   // one failed exchange, no more
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, ComPortFailureText(kPort) + QStringLiteral("\r\nCode:") + QString::number(code));
        QVERIFY(f.boxes()[0].prompt.startsWith(QStringLiteral("COM3 = ")));
        QCOMPARE(f.boxes()[0].title, AppTitle());
        QCOMPARE(f.env.status.current, ComPortFailureText(kPort));
        QCOMPARE(ModuleCount, int16_t(2));
        QCOMPARE(f.window->ListView1->topLevelItemCount(), 2);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Search Stoped !"));
        QCOMPARE(SearchIdle, int16_t(1));
        QVERIFY(!f.portOpen());
        QVERIFY(!frmStartSearch::searchRunning());
    }

    // A module answering after its time-out: its name reaches the line while the next address is
    // asked. The reply names the module that sent it, so it is no answer for the address asked,
    // and nothing is listed there.
    void lateReplyIsNotListed()
    {
        // "$61M" is answered first by a stale reply naming address 60, and it must not be listed
        // for 0x61. Only QL17 at 0x62 is listed.
        SearchFixture f({9600});
        f.add(0x62, "QL17", 9600);
        f.stale[QByteArray("$61M\r")] = QByteArray("!60QL34\r");
        f.search();

        QCOMPARE(ModuleCount, int16_t(1));
        QCOMPARE(f.row(0)->text(0).trimmed(), QStringLiteral("QL17"));
        for (int i = 0; i < f.window->ListView1->topLevelItemCount(); ++i)
            QVERIFY(!f.columns(i).join(QLatin1Char('|')).contains(QStringLiteral("QL34")));
        QVERIFY(!f.framesFor(QStringLiteral("$61")).isEmpty());
    }

    // The columns and description expected for each model, suffix, rate and checksum. A model with
    // no entry still gets the checksum text and an empty description column.
    void describeModbusModule_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("checksum");
        QTest::addColumn<QString>("column4");
        QTest::addColumn<QString>("column5");
        QTest::addColumn<QString>("description");
        QTest::newRow("QL73") << "QL73" << "" << 9600 << 0 << "Disable" << "8* Analog Input Module (Modbus Protocol)"
                              << "   Disable       8* Analog Input Module (Modbus Protocol)";
        QTest::newRow("QL70 FC") << "QL70" << "FC" << 9600 << 0 << "Disable"
                                 << "8* Universal AI Module (Modbus Protocol)  (Fast-mode and current-input version)"
                                 << "   Disable       8* Universal AI Module  (Fast-mode and current-input version)";
        QTest::newRow("QL72 checksum") << "QL72" << "" << 9600 << 1 << "Enable" << "6* Universal RTD Module"
                                       << "   Enable       6* Universal RTD Module (Modbus Protocol)";
        QTest::newRow("PV093 FRC 115200") << "PV093" << "FRC" << 115200 << 0 << "Disable"
                                          << "8* Analog Input Module (Modbus Protocol)  (Fast-mode, robust and "
                                             "current-input version)"
                                          << " Disable       8* Analog Input Module (Modbus Protocol)  (Fast-mode, "
                                             "robust and current-input version)";
        QTest::newRow("DX93 BL") << "DX93" << "BL" << 1200 << 0 << "Disable"
                                 << "8* Analog Input Module (Modbus Protocol)  (Break-line detection version)"
                                 << "   Disable       8* Analog Input Module (Modbus Protocol)  (Break-line detection "
                                    "version)";
        QTest::newRow("QL62") << "QL62" << "F" << 9600 << 0 << "Disable" << "3*RTD (Modbus Protocol)" << "   Disable";
        QTest::newRow("QL01") << "QL01" << "" << 19200 << 1 << "Enable" << "7*DI +8*DO (Modbus Protocol)"
                              << "  Enable";
        QTest::newRow("PV098") << "PV098" << "" << 9600 << 0 << "Disable" << "16*DI (Modbus Protocol)" << "   Disable";
        QTest::newRow("QL96") << "QL96" << "" << 9600 << 0 << "Disable"
                              << "2* Counter/Frequency Module (Modbus Protocol)" << "   Disable";
        QTest::newRow("not listed") << "QL59" << "" << 9600 << 0 << "Disable" << "" << "   Disable";
    }

    void describeModbusModule()
    {
        QFETCH(QString, model);
        QFETCH(QString, suffix);
        QFETCH(int, baud);
        QFETCH(int, checksum);
        QFETCH(QString, column4);
        QFETCH(QString, column5);
        QFETCH(QString, description);
        TestEnvironment env;
        frmStartSearch w;
        AddSearchListRow(QStringLiteral("row"));
        // Model and suffix are padded to 10 and 5 characters, as the search stores them. The
        // Filter of 7 is there to show that the description does not change the record.
        ModuleRecord &record = FoundModules[3];
        record.Model = model.leftJustified(10);
        record.Suffix = suffix.leftJustified(5);
        record.Baud = baud;
        record.Filter = 7;
        const ModuleRecord before = record;
        QString text(56, QLatin1Char(' '));
        DescribeModbusModule(3, 3, text, static_cast<int16_t>(checksum));
        QCOMPARE(text, description);
        // SearchListText reads a column of the row last added, here the single "row". Column 3
        // stays empty.
        QCOMPARE(SearchListText(3), QString());
        QCOMPARE(SearchListText(4), column4);
        QCOMPARE(SearchListText(5), column5);
        QCOMPARE(record.Filter, before.Filter);
        QCOMPARE(record.Model, before.Model);
    }

    // The list as the description readers see it: rows added at the end become the current row,
    // and control characters never reach a row text.
    void listAccess()
    {
        TestEnvironment env;
        // Written before any search window exists, this text goes nowhere and must not fail; the
        // new window's list starts with no text.
        SetSearchListText(1, "nothing to write to");
        frmStartSearch w;
        QCOMPARE(SearchListText(0), QString());
        AddSearchListRow(QStringLiteral("QL17"));
        AddSearchListRow(QStringLiteral("    PW73"));
        SetSearchListText(1, QStringLiteral("   S2"));
        // The NUL and the tab become spaces, so five characters "a\0b\tc" are read back as "a b
        // c".
        SetSearchListText(5, QString::fromLatin1("a\0b\tc", 5));
        QCOMPARE(w.ListView1->topLevelItem(1)->text(1), QStringLiteral("   S2"));
        QCOMPARE(w.ListView1->topLevelItem(0)->text(1), QString());
        QCOMPARE(SearchListText(5), QStringLiteral("a b c"));
        QCOMPARE(AddressColumnText(255), QStringLiteral(" 255[FF]"));
        QCOMPARE(StrNumber(-1), QStringLiteral("-1"));
    }
};

// QTEST_MAIN builds the application object and runs every private slot of TestSearch in turn.
QTEST_MAIN(TestSearch)
#include "test_search.moc"
