// The search settings dialog: what it shows of the stored settings, what OK stores after the
// test-open of the chosen port, and what it refuses.
#include "core/globals.h"
#include "platform/serial_line.h"
#include "search/search_settings_dialog.h"
#include "platform/pord.h"
#include "search/search_window.h"
#include "search/main_window.h"
#include "support/fakes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QtTest>
#include <memory>
#include <set>

using BaudChoices = std::array<int16_t, 11>;
// Registers the eleven-flag array with Qt's meta-type system so a QTest data column can hold it
// and QFETCH can read it back in okStoresChoices.
Q_DECLARE_METATYPE(BaudChoices)

namespace {

// What the fake lines saw: opens with their port and rate, and closes.
struct LineLog {
    // Entries are kept in call order, such as "open 3", "baud 9600", "close 3", and the tests
    // compare the whole list at once.
    QStringList events;
    // open() refuses any port in this set and logs nothing for it.
    std::set<int> busyPorts;   // ports another program holds
};

// A serial line that never touches hardware: it writes every open, rate change and close into a
// LineLog held by reference, so that log must outlive every line the factory makes.
class FakeLine : public SerialLine {
public:
    FakeLine(LineLog &log, int port) : log_(log), port_(port) {}
    bool open() override
    {
        // The refusal returns before anything is logged, so a failed open leaves the event list
        // untouched, which okWithBusyPort relies on.
        if (log_.busyPorts.count(port_))
            return false;
        log_.events << QStringLiteral("open %1").arg(port_);
        // Stores true and returns it, so a successful open both marks the line open and reports
        // success.
        return open_ = true;
    }
    void close() override
    {
        // Only a line that was open logs a close, so closing after a refused open, or closing
        // twice, adds no "close" entry.
        if (open_)
            log_.events << QStringLiteral("close %1").arg(port_);
        open_ = false;
    }
    bool isOpen() const override { return open_; }
    bool setBaudRate(int32_t baud) override
    {
        // Every requested rate is recorded and always accepted, so the log shows which rate the
        // dialog tries.
        log_.events << QStringLiteral("baud %1").arg(baud);
        return true;
    }
    void discardInput() override {}
    bool write(const QByteArray &) override { return true; }
    bool read(QByteArray &, int) override { return true; }

private:
    LineLog &log_;
    int port_;
    bool open_ = false;
};

// Installs the fake line factory and the stored settings before building the dialog, then shows
// it. The dialog is constructed after the globals are set, so what it shows comes from these
// values.
struct Fixture {
    Fixture()
    {
        // The lambda captures this, so each line made while the fixture lives logs into this
        // fixture's log.
        setSerialLineFactory([this](int port) { return std::make_unique<FakeLine>(log, port); });
        ComPort = 3;
        // The flags follow the caption order checked in loadShowsStoredSettings: index 0 is 921600
        // and index 7 is 9600.
        BaudSelected = {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};   // 921600 and 9600
        SearchChecksum = 1;
        TimeoutMs = 400;
        dialog = std::make_unique<frmCOM>();
        dialog->show();
    }
    ~Fixture()
    {
        // The dialog is destroyed first, while the factory and the log it writes to are still in
        // place, and only then is the factory cleared.
        dialog.reset();
        setSerialLineFactory(nullptr);
    }

    // Looks the box up by object name with the index as suffix; index 11 also exists but is
    // hidden.
    QCheckBox *box(int i) const { return dialog->findChild<QCheckBox *>(QStringLiteral("baudrateCheck_%1").arg(i)); }
    QRadioButton *option(int i) const
    {
        return dialog->findChild<QRadioButton *>(QStringLiteral("Option1_%1").arg(i));
    }
    QComboBox *combo() const { return dialog->findChild<QComboBox *>("Combo1"); }
    QLineEdit *timeout() const { return dialog->findChild<QLineEdit *>("timeoutText"); }
    void click(const char *name) const { dialog->findChild<QPushButton *>(QString::fromLatin1(name))->click(); }
    // A widget counts as marked when its WindowText palette colour is exactly Qt::red, which the
    // dialog uses for ticked choices.
    static bool red(QWidget *w) { return w->palette().color(QPalette::WindowText) == QColor(Qt::red); }

    // Collects the message boxes and status-line texts that the tests read through env.boxes and
    // env.status.
    TestEnvironment env;
    LineLog log;
    std::unique_ptr<frmCOM> dialog;
};

} // namespace

class TestFrmCom : public QObject {
    Q_OBJECT
private slots:
    void loadShowsStoredSettings()
    {
        // With ComPort 3 the list selects index 2, because the entries run COM1 to COM256.
        Fixture f;
        QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Select the COM Port and Baud Rate..."));
        QCOMPARE(f.combo()->count(), 256);
        QCOMPARE(f.combo()->itemText(255), QStringLiteral("COM256"));
        QCOMPARE(f.combo()->currentIndex(), 2);
        QCOMPARE(f.combo()->currentText(), QStringLiteral("COM3"));
        // A positive stored timeout is shown with a leading blank: 400 becomes " 400".
        QCOMPARE(f.timeout()->text(), QStringLiteral(" 400"));
        const QStringList captions = {"921600", "460800", "230400", "115200", "57600", "38400",
                                      "19200",  "9600",   "4800",   "2400",   "1200",  "1200"};
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(f.box(i)->text(), captions[i]);
            // The three highest rates (921600, 460800 and 230400) are disabled, and every rate
            // below them can be changed.
            QCOMPARE(f.box(i)->isEnabled(), i >= 3);
            QCOMPARE(f.box(i)->isChecked(), i == 0 || i == 7);
            // Box 11 is a hidden second "1200" entry, so only the eleven visible boxes are checked
            // for colour.
            if (i < 11)
                QCOMPARE(Fixture::red(f.box(i)), i == 0 || i == 7);
        }
        QVERIFY(f.box(11)->isHidden());
        QVERIFY(f.option(1)->isChecked());
        QVERIFY(Fixture::red(f.option(1)));
        QVERIFY(!Fixture::red(f.option(0)));
        QCOMPARE(f.dialog->focusWidget(), f.dialog->findChild<QPushButton *>("okCmd"));
    }

    // A click on an enabled box ticks it and colours it red, and a click on a ticked box clears
    // the red. A disabled box ignores clicks, an option button takes the red from the other
    // option, and Clear removes the red from all eleven boxes.
    void clicksRecolour()
    {
        Fixture f;
        QTest::mouseClick(f.box(5), Qt::LeftButton);
        QVERIFY(f.box(5)->isChecked());
        QVERIFY(Fixture::red(f.box(5)));
        QTest::mouseClick(f.box(7), Qt::LeftButton);
        QVERIFY(!Fixture::red(f.box(7)));
        QTest::mouseClick(f.box(0), Qt::LeftButton);   // disabled: not changeable by a click
        QVERIFY(f.box(0)->isChecked());
        f.option(0)->click();
        QVERIFY(Fixture::red(f.option(0)));
        QVERIFY(!Fixture::red(f.option(1)));
        f.click("cmdClear");
        for (int i = 0; i < 11; ++i)
            QVERIFY(!Fixture::red(f.box(i)));
    }

    void okStoresChoices_data()
    {
        QTest::addColumn<QString>("action");   // a button to press first, or empty
        QTest::addColumn<QString>("portText");
        QTest::addColumn<QString>("timeoutText");
        QTest::addColumn<bool>("checksumYes");
        QTest::addColumn<int>("port");
        QTest::addColumn<BaudChoices>("bauds");
        QTest::addColumn<int>("timeout");
        using B = BaudChoices;
        QTest::newRow("as loaded") << "" << "COM3" << " 400" << true << 3 << B{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0} << 400;
        // Select All ticks indices 3 to 10, leaves the disabled 460800 and 230400 unticked, and
        // keeps 921600 as stored.
        QTest::newRow("select all keeps the top rates") << "cmdSelectAll" << "COM3" << " 400" << true << 3
                                                        << B{1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1} << 400;
        // Clear also unticks the disabled 921600, so every one of the eleven flags is stored as 0.
        QTest::newRow("clear unticks the top rates") << "cmdClear" << "COM3" << " 400" << false << 3
                                                     << B{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} << 400;
        QTest::newRow("unit after the number") << "" << "COM12" << "250ms" << false << 12
                                               << B{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0} << 250;
        // "12.6" is rounded to 13 before it is stored.
        QTest::newRow("rounded") << "" << "COM256" << "12.6" << true << 256 << B{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}
                                 << 13;
        // Blanks and lower case around the port number are accepted; 32767 is the largest timeout
        // that fits the 16-bit setting.
        QTest::newRow("typed port number") << "" << " com 7 " << "32767" << true << 7
                                           << B{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0} << 32767;
    }

    void okStoresChoices()
    {
        QFETCH(QString, action);
        QFETCH(QString, portText);
        QFETCH(QString, timeoutText);
        QFETCH(bool, checksumYes);
        QFETCH(int, port);
        QFETCH(BaudChoices, bauds);
        QFETCH(int, timeout);

        Fixture f;
        if (!action.isEmpty())
            f.click(action.toLatin1().constData());
        f.combo()->setEditText(portText);
        f.timeout()->setText(timeoutText);
        f.option(checksumYes ? 1 : 0)->click();
        // Cleared so that only the test-open done by OK is compared below.
        f.log.events.clear();

        f.click("okCmd");

        QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
        QVERIFY(!f.dialog->isVisible());
        // Every row expects the test-open at 9600, even the Clear row where 9600 is unticked, so
        // the rate tried does not follow the ticked boxes.
        QCOMPARE(f.log.events, (QStringList{QStringLiteral("open %1").arg(port), "baud 9600",
                                            QStringLiteral("close %1").arg(port)}));
        QCOMPARE(ComPort, int16_t(port));
        QCOMPARE(BaudSelected, bauds);
        QCOMPARE(SearchChecksum, int16_t(checksumYes ? 1 : 0));
        QCOMPARE(TimeoutMs, int16_t(timeout));
        // An accepted OK shows no message box.
        QVERIFY(f.env.boxes.boxes.isEmpty());
    }

    void okRefusesOutOfRange_data()
    {
        QTest::addColumn<QString>("portText");
        QTest::addColumn<QString>("timeoutText");
        QTest::newRow("letters only") << "COM3" << "abc";
        QTest::newRow("zero") << "COM3" << "0";
        QTest::newRow("rounds to zero") << "COM3" << "0.4";
        QTest::newRow("negative") << "COM3" << "-5";
        // 40000 is above 32767, the largest value a 16-bit timeout can hold.
        QTest::newRow("above 16 bits") << "COM3" << "40000";
        QTest::newRow("port 0") << "COM0" << "400";
        QTest::newRow("port 257") << "COM257" << "400";
        QTest::newRow("not a port") << "LPT1" << "400";
        QTest::newRow("empty port") << "" << "400";
    }

    // Nothing out of range reaches the settings: a clear box, the dialog stays open, no port is
    // touched.
    void okRefusesOutOfRange()
    {
        QFETCH(QString, portText);
        QFETCH(QString, timeoutText);
        Fixture f;
        // Ticking 921600 gives a visible change that must not reach BaudSelected[4] when OK is
        // refused.
        f.box(4)->click();
        f.combo()->setEditText(portText);
        f.timeout()->setText(timeoutText);
        f.log.events.clear();

        f.click("okCmd");

        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.env.boxes.boxes.size(), 1);
        QCOMPARE(f.env.boxes.boxes[0].icon, BoxIcon::Exclamation);
        // The refusal happens before any port is opened.
        QVERIFY(f.log.events.isEmpty());
        QCOMPARE(ComPort, int16_t(3));
        QCOMPARE(BaudSelected[4], int16_t(0));
        QCOMPARE(TimeoutMs, int16_t(400));
    }

    // A port another program holds: "Open COM5 error!", the list back at the stored port,
    // nothing stored, the dialog open.
    void okWithBusyPort()
    {
        Fixture f;
        f.log.busyPorts.insert(5);
        // Index 4 is COM5, which the fake line refuses because the port is busy.
        f.combo()->setCurrentIndex(4);
        f.timeout()->setText(QStringLiteral("900"));
        f.click("okCmd");
        QVERIFY(f.dialog->isVisible());
        QCOMPARE(f.env.boxes.boxes.size(), 1);
        QCOMPARE(f.env.boxes.boxes[0].prompt, QStringLiteral("Open COM5 error!"));
        QCOMPARE(f.env.boxes.boxes[0].title, AppTitle());
        // After the failed open the list returns to the stored port, COM3 at index 2.
        QCOMPARE(f.combo()->currentIndex(), 2);
        QCOMPARE(f.combo()->currentText(), QStringLiteral("COM3"));
        QCOMPARE(ComPort, int16_t(3));
        QCOMPARE(TimeoutMs, int16_t(400));
        // The status bar names the device and the reason.
        QCOMPARE(f.env.status.current, ComPortFailureText(5));
        QVERIFY(f.env.status.current.startsWith(QStringLiteral("COM5 = ")));
    }

    // The dialog stands at the centre of the screen with its final size.
    void centredOnScreen()
    {
        Fixture f;
        // Waits until the window is exposed so that frameGeometry includes the window frame and
        // its final size.
        QVERIFY(QTest::qWaitForWindowExposed(f.dialog.get()));
        const QRect screen = f.dialog->screen()->geometry();
        const QRect frame = f.dialog->frameGeometry();
        QVERIFY(frame.width() > 100);
        // A tolerance of one pixel allows for halving odd sizes when the centres are compared.
        QVERIFY2(std::abs(frame.center().x() - screen.center().x()) <= 1, qPrintable(QString::number(frame.x())));
        QVERIFY2(std::abs(frame.center().y() - screen.center().y()) <= 1, qPrintable(QString::number(frame.y())));
    }

    void cancelStoresNothing()
    {
        Fixture f;
        f.click("cmdClear");
        // Index 9 is COM10; neither this choice, the cleared rates nor the checksum option may
        // survive Cancel.
        f.combo()->setCurrentIndex(9);
        f.option(0)->click();
        f.click("cancelCmd");
        QVERIFY(!f.dialog->isVisible());
        QCOMPARE(ComPort, int16_t(3));
        QCOMPARE(BaudSelected, (std::array<int16_t, 11>{1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
        QCOMPARE(SearchChecksum, int16_t(1));
        // Cancel does not open any port for a test.
        QVERIFY(f.log.events.isEmpty());
    }

    // Beside the list, whose entries stay "COM1".."COM256", a label names the device the chosen
    // COM n stands for: VELK_COMn when set, else /dev/ttyS<n-1>; a long path is shortened to fit.
    void comListNamesItsDevice()
    {
        // With no variable set for COM3, the label falls back to /dev/ttyS2, the number minus one.
        qunsetenv("VELK_COM3");
        // A path of more than two hundred characters, too wide for the label, so it must be
        // shortened.
        const QByteArray longPath = "/tmp/" + QByteArray(200, 'd') + "/pty";
        qputenv("VELK_COM7", "/dev/pts/9");
        qputenv("VELK_COM8", longPath);
        Fixture f;
        auto *device = f.dialog->findChild<QLabel *>("comDevice");
        QVERIFY(device);
        QCOMPARE(device->text(), QStringLiteral("/dev/ttyS2"));
        f.combo()->setCurrentIndex(6);
        QCOMPARE(f.combo()->currentText(), QStringLiteral("COM7"));
        QCOMPARE(device->text(), QStringLiteral("/dev/pts/9"));
        f.combo()->setCurrentIndex(7);
        // The shortened label still carries the full path in its tooltip.
        QCOMPARE(device->toolTip(), QString::fromLocal8Bit(longPath));
        QVERIFY(device->text().size() < longPath.size());
        QVERIFY(device->fontMetrics().horizontalAdvance(device->text()) <= device->contentsRect().width());
        f.combo()->setEditText(QStringLiteral("COM300"));
        // A port outside 1..256 names no device, so the label is empty.
        QCOMPARE(device->text(), QString());
        // Removed here so later tests do not see these device mappings.
        qunsetenv("VELK_COM7");
        qunsetenv("VELK_COM8");
    }

    // A stored port outside 1..256 (from the settings file) is shown but not taken by OK.
    void storedPortOutsideList()
    {
        TestEnvironment env;
        // Values the dialog cannot offer: a port beyond the list and a negative timeout, set
        // without the Fixture's defaults.
        ComPort = 300;
        TimeoutMs = -1;
        frmCOM dialog;
        auto *combo = dialog.findChild<QComboBox *>("Combo1");
        // No entry matches COM300, so nothing is selected, yet the edit text still shows the
        // stored port.
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->currentText(), QStringLiteral("COM300"));
        // A negative timeout is shown without the leading blank that " 400" has.
        QCOMPARE(dialog.findChild<QLineEdit *>("timeoutText")->text(), QStringLiteral("-1"));
        dialog.findChild<QPushButton *>("okCmd")->click();
        QCOMPARE(env.boxes.boxes.size(), 1);
        // OK shows one box and leaves the out-of-range port stored as it was.
        QCOMPARE(ComPort, int16_t(300));
    }

    // LeadingNumber reads only the number at the start of the text. It skips leading blanks, takes
    // a sign, a decimal part and a complete exponent, and stops at the first character that cannot
    // continue the number. Text that does not start with a number gives 0.
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("blank first") << " 400" << 400.0;
        QTest::newRow("unit") << "250ms" << 250.0;
        QTest::newRow("letters") << "ms" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("decimal") << "12.5x" << 12.5;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // "5e" has no exponent digits, so the parse stops before the 'e' and gives 5.
        QTest::newRow("dangling exponent") << "5e" << 5.0;
        QTest::newRow("sign") << "-7" << -7.0;
        QTest::newRow("blank inside stops") << "1 2" << 1.0;
    }

    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(LeadingNumber(text), value);
    }
};

// QTEST_MAIN supplies main and the application object; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrmCom)
#include "test_search_settings_dialog.moc"
