// The configuration setting of the serial analog-output windows (VELK and Modbus RTU paths, the
// refusals of entries that cannot be sent) and frmQL90's range and slew rate per channel.
#include "core/globals.h"
#include "core/tables.h"
#include "panels/analog_output_counter/serial_ao_panel.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "support/panel_harness.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Drives the serial analog-output setting windows through a panel harness against a simulated
// module, then checks the frames sent, the message boxes raised and the stored module records.
// Bench prepares the text tables and panels and adds one module at address 0x01 and 9600 baud,
// with a chosen foundBy value and type code. Its helpers filter the harness's captured frames by
// lead character or by Modbus sub-function. Each test schedules work at numbered event passes,
// sets how many passes run before the window closes, and then opens it; a pass count below that
// limit shows the window closed itself.
struct Bench {
    Bench(const QString &model, int16_t foundBy, uint8_t typeCode)
    {
        InitTypeCodeTexts();
        InitSlewRateTexts();
        InstallSerialAoPanels();
        module = &h.addModule(0x01, model, 9600, false, foundBy);
        // Sets the type code the simulated module reports in its configuration state; the VELK
        // rows pass 0x3F for QL90 and 0x30 for the others.
        sim::configState(*module).typeCode = typeCode;
    }
    QComboBox *list(const QString &name) { return h.control<QComboBox>(name); }
    void click(const QString &name) { h.control<QPushButton>(name)->click(); }
    // Keeps only captured frames whose first byte is lead, as Latin-1 text, so '%' picks out the
    // setting command and '$' the other VELK commands.
    QStringList velkFrames(char lead)
    {
        QStringList out;
        for (const QByteArray &f : h.frames())
            if (f.startsWith(lead))
                out << QString::fromLatin1(f);
        return out;
    }
    // Modbus 0x46 requests by sub-function, with their data bytes.
    QList<QByteArray> requests46()
    {
        QList<QByteArray> out;
        // A frame is kept only if it is longer than four bytes, has 0x46 at index 1, and has a
        // sub-function at index 2 other than 0x07, 0x05, 0x20 or 0x33. mid(2, size - 4) drops the
        // two leading bytes and the two trailing bytes, so a 9-byte frame yields its bytes 2..6
        // with the sub-function first.
        for (const QByteArray &f : h.frames())
            if (f.size() > 4 && f.at(1) == 0x46 && f.at(2) != 0x07 && f.at(2) != 0x05 && f.at(2) != 0x20 && f.at(2) != 0x33)
                out << f.mid(2, f.size() - 4);
        return out;
    }
    // Owns the captured frames, the boxes and the module records that every helper and test reads.
    PanelHarness h;
    sim::Module *module = nullptr;
};

} // namespace

class TestSerialAoSetting : public QObject {
    Q_OBJECT

private slots:
    // VELK: what "%" carries, whether the window stays open, and what it shows after.
    void velkSetting_data()
    {
        // change names the one control altered before the click; command is the single '%' frame
        // expected; staysOpen says whether the window survives to the later passes.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("QL84 slew entry 3: FF 0C, kind-3 box") << "QL84" << "slew" << "%010130060C\r" << true;
        QTest::newRow("QL84 baud change closes") << "QL84" << "baud" << "%0101300700\r" << false;
        QTest::newRow("QL84 address 1 to 2") << "QL84" << "address" << "%0102300600\r" << true;
        QTest::newRow("QL90 always 3F, slew bits 0") << "QL90" << "format" << "%01013F0602\r" << true;
    }
    void velkSetting()
    {
        QFETCH(QString, model);
        QFETCH(QString, change);
        QFETCH(QString, command);
        QFETCH(bool, staysOpen);
        // The same type-code choice as the row names: 0x3F for QL90, 0x30 otherwise.
        Bench b(model, 0, model == QLatin1String("QL90") ? 0x3F : 0x30);
        // Frames and boxes are cleared first so that only the click's traffic is compared. Exactly
        // one '%' frame and exactly one box must follow; a window that stays open titles its box
        // "Setting ...".
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            b.h.boxes().clear();
            if (change == QLatin1String("slew"))
                b.list(QStringLiteral("cboSlew"))->setCurrentIndex(3);
            if (change == QLatin1String("baud"))
                b.list(QStringLiteral("cboBaudrate"))->setCurrentIndex(3);
            if (change == QLatin1String("address"))
                b.h.control<QLineEdit>(QStringLiteral("txtAddress"))->setText(QStringLiteral("2"));
            if (change == QLatin1String("format"))
                b.list(QStringLiteral("cboDataformat"))->setCurrentIndex(2);
            b.click(QStringLiteral("CmdConfigSetting"));
            QCOMPARE(b.velkFrames('%'), QStringList{command});
            QCOMPARE(b.h.boxes().size(), 1);
            if (staysOpen)
                QVERIFY(b.h.boxes()[0].title.startsWith(QLatin1String("Setting ")));
            // Clearing again leaves pass 2 with only the frames sent after the setting, which the
            // address check relies on.
            b.h.frames().clear();
        });
        b.h.atPass(2, [&] {
            if (change == QLatin1String("slew"))
                QCOMPARE(b.list(QStringLiteral("cboSlew"))->currentIndex(), 3);
            // After the address becomes 2, every later '$' frame must carry "02" in characters
            // 1..2, so the window talks to the new address; otherwise it must carry "01".
            const QString address = change == QLatin1String("address") ? QStringLiteral("02") : QStringLiteral("01");
            for (const QString &f : b.velkFrames('$'))
                QVERIFY2(f.mid(1, 2) == address, qPrintable(f));
        });
        // Three passes let a window that stays open reach pass 2; a baud change closes the window
        // after pass 1, so eventPasses reads 1.
        b.h.closeAfterPasses(3);
        b.h.open(0);
        QCOMPARE(b.h.eventPasses(), staysOpen ? 3 : 1);
        // The found-module record must hold the new address or data format once the window has
        // closed.
        if (change == QLatin1String("address"))
            QCOMPARE(FoundModules[0].Address, int16_t{2});
        if (change == QLatin1String("format"))
            QCOMPARE(FoundModules[0].DataFormat, uint8_t{2});
    }

    // Entries that cannot be sent are refused with a box; nothing goes out.
    void refusals_data()
    {
        // foundBy 0 or 1 picks the path; the rows named Modbus use 1. A baudIndex of -1 leaves no
        // baud rate selected.
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("baudIndex");
        QTest::newRow("no number") << 0 << "abc" << 4;
        // 300 is refused on the foundBy 0 path, while 0 and 248 are refused on the Modbus path.
        QTest::newRow("300 is no address") << 0 << "300" << 4;
        QTest::newRow("Modbus 0") << 1 << "0" << 4;
        QTest::newRow("Modbus 248") << 1 << "248" << 4;
        QTest::newRow("no baud rate chosen") << 0 << "1" << -1;
    }
    void refusals()
    {
        QFETCH(int, foundBy);
        QFETCH(QString, address);
        QFETCH(int, baudIndex);
        Bench b(QStringLiteral("QL84"), static_cast<int16_t>(foundBy), 0x30);
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            b.h.boxes().clear();
            b.h.control<QLineEdit>(QStringLiteral("txtAddress"))->setText(address);
            b.list(QStringLiteral("cboBaudrate"))->setCurrentIndex(baudIndex);
            b.click(QStringLiteral("CmdConfigSetting"));
            // Nothing may go out and exactly one box must appear. The window stays open, so both
            // passes run.
            QVERIFY(b.h.frames().empty());
            QCOMPARE(b.h.boxes().size(), 1);
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(b.h.eventPasses(), 2);
    }

    // Modbus RTU: frmQL84 and frmQL02 send address, type code and slew rate (and first the
    // protocol setting with the baud code when the baud rate changes, then close); frmQL90 sends
    // nothing. A module without protocol choice has no baud code read over Modbus RTU: a range
    // change alone is no baud change, whatever code another window left behind.
    void modbusSetting_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("change");
        // asciiOnly is written into the module record's AsciiOnly; the rows with -1 are those
        // named "without protocol choice".
        QTest::addColumn<int>("asciiOnly");
        QTest::addColumn<QList<QByteArray>>("requests");
        QTest::addColumn<bool>("staysOpen");
        // Each expected entry is a prefix, compared with startsWith, of a kept request. The
        // address and slew prefixes are shared by the rows.
        const QByteArray address("\x04\x01\x00\x00", 4), slew("\x34\x00", 2);
        QTest::newRow("QL02 range +/- 10 V")
            << "QL02" << "range" << 0 << QList<QByteArray>{address, QByteArray("\x08\x00\x00\x33", 4), slew} << true;
        QTest::newRow("QL02 without protocol choice, range only")
            << "QL02" << "range" << -1 << QList<QByteArray>{address, QByteArray("\x08\x00\x00\x33", 4), slew} << true;
        QTest::newRow("QL84 without protocol choice, range only")
            << "QL84" << "range" << -1 << QList<QByteArray>{address, QByteArray("\x08\x00\x00\x31", 4), slew} << true;
        QTest::newRow("QL02 baud 115200: code 0A, then closes")
            << "QL02" << "baud" << 0
            << QList<QByteArray>{QByteArray("\x06\x00\x0A\x00\x00\x00\x00\x00\x00", 9).left(1), QByteArray("\x04", 1),
                                 QByteArray("\x08", 1), QByteArray("\x34", 1)}
            << false;
        QTest::newRow("QL84 without protocol choice, baud 115200: closes")
            << "QL84" << "baud" << -1
            << QList<QByteArray>{QByteArray("\x06", 1), QByteArray("\x04", 1), QByteArray("\x08", 1), QByteArray("\x34", 1)}
            << false;
        QTest::newRow("QL90 sends nothing") << "QL90" << "range" << 0 << QList<QByteArray>{} << true;
    }
    void modbusSetting()
    {
        QFETCH(QString, model);
        QFETCH(QString, change);
        QFETCH(int, asciiOnly);
        QFETCH(QList<QByteArray>, requests);
        QFETCH(bool, staysOpen);
        Bench b(model, 1, 0x30);
        b.h.record(0).AsciiOnly = static_cast<int16_t>(asciiOnly);
        // The range-only rows with asciiOnly -1 must still send no 0x06 request even though this
        // code is set.
        ConfigBaudCode = 0x0A;   // left by another window
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            // cboRange may be absent, so it is looked up before use. QL84 picks index 1 and the
            // other models index 3.
            if (b.list(QStringLiteral("cboRange")) && change == QLatin1String("range"))
                b.list(QStringLiteral("cboRange"))->setCurrentIndex(model == QLatin1String("QL84") ? 1 : 3);
            if (change == QLatin1String("baud"))
                b.list(QStringLiteral("cboBaudrate"))->setCurrentIndex(0);
            b.click(QStringLiteral("CmdConfigSetting"));
            // QL90's channel-0 setting is clicked too, and it must still produce no kept 0x46
            // request.
            if (model == QLatin1String("QL90"))
                b.click(QStringLiteral("cmdChSetting_0"));
            const QList<QByteArray> sent = b.requests46();
            QCOMPARE(sent.size(), requests.size());
            for (int i = 0; i < requests.size(); ++i)
                QVERIFY2(sent[i].startsWith(requests[i]), sent[i].toHex().constData());
            // In the first kept request, offset 2 holds the baud code; it must be 0x0A for baud
            // index 0, which the row names call 115200.
            if (change == QLatin1String("baud"))
                QCOMPARE(static_cast<int>(sent[0].at(2)), 0x0A);
        });
        b.h.atPass(2, [&] {
            // After range index 3 on QL02, the row's "+/- 10 V" range, the window shows "-10" as
            // the lower end.
            if (model == QLatin1String("QL02"))
                QCOMPARE(b.h.control<QLabel>(QStringLiteral("Label9_0"))->text(), QStringLiteral("-10"));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(b.h.eventPasses(), staysOpen ? 2 : 1);
    }

    // frmQL90: each channel's range and slew rate read, shown and applied on its own; the channel
    // setting sends "$AA9" c R S and shows what the module then reports.
    void channelRanges()
    {
        Bench b(QStringLiteral("QL90"), 0, 0x3F);
        // The analog state is seeded before the window opens, so the window's first read sees it.
        // Channel 0 gets range 1 and slew 10, and channel 1 gets range 2.
        sim::AnalogState &s = sim::analogState(*b.module);
        s.outputRanges[0] = 1;
        s.outputSlews[0] = 10;
        s.outputRanges[1] = 2;
        s.outputs = {12.0, 5.0, 0.0, 0.0};
        b.h.atPass(1, [&] {
            QCOMPARE(b.list(QStringLiteral("cboRange_0"))->currentText(), QStringLiteral("4-20 mA"));
            QCOMPARE(b.list(QStringLiteral("cboSlew_0"))->currentText(), SlewRateCurrentTexts[10]);
            // Pins the slew table entry itself, so that the index-to-text mapping of the current
            // table is fixed as well.
            QCOMPARE(SlewRateCurrentTexts[10], QStringLiteral("64.000 mA/sec"));
            QCOMPARE(b.h.control<QLabel>(QStringLiteral("Label11_0"))->text(), QStringLiteral("12"));
            QCOMPARE(b.h.control<QLabel>(QStringLiteral("Label12_1"))->text(), QStringLiteral("V"));
            QCOMPARE(b.h.control<QSlider>(QStringLiteral("Slider1_0"))->value(), 50);   // 12 mA of 4..20
            QCOMPARE(b.h.control<QSlider>(QStringLiteral("Slider1_1"))->value(), 50);   // 5 V of 0..10
            // Worked frame: "$01" + "9" + channel 1 + range 2 + slew 5 gives "$019125" and the
            // carriage return. Only channel 1's slew was changed, and its range came from the
            // module.
            b.list(QStringLiteral("cboSlew_1"))->setCurrentIndex(5);
            b.h.frames().clear();
            b.click(QStringLiteral("cmdChSetting_1"));
            QCOMPARE(QString::fromLatin1(b.h.frames().front()), QStringLiteral("$019125\r"));
            // The combo is filled from the volt table because channel 1's range 2 shows the unit
            // "V".
            QCOMPARE(b.list(QStringLiteral("cboSlew_1"))->currentText(), SlewRateVoltTexts[5]);
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }
};

QTEST_MAIN(TestSerialAoSetting)
#include "test_serial_ao_setting.moc"
