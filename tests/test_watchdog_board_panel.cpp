// The watchdog board panel on the simulated board: number texts, start-up and polling pass
// (voltages, temperatures, fans, pictures, host-OK), the requests served after the event pass
// (outputs, EEPROM, PWM), the host watchdog time-out, and the Setting.
#include "panels/digital_io/board_panels.h"
#include "panels/digital_io/watchdog_board_panel.h"
#include "panels/install.h"
#include "panels/kit/typed_number.h"
#include "platform/controls/instrument_controls.h"
#include "sim/sim_watchdog_board.h"
#include "support/module_fixture.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// One simulated HVM58 at address 1 behind a PanelHarness, with shortcuts to its controls, its
// recorded frames and its board state. Each test builds its own, so no state carries over.
struct Board {
    Board()
    {
        // Registers the panels before the module is added and any panel is opened.
        InstallPanelsAndTools();
        module = &h.addModule(0x01, QStringLiteral("HVM58"));
        // Points into the module's board state; tests set values here before open, so the first
        // pass reads them.
        state = &sim::watchdogBoardState(*module);
    }
    template <class T>
    T *c(const QString &name) const
    {
        return h.control<T>(name);
    }
    QString text(const QString &name) const { return c<QLineEdit>(name)->text(); }
    // Several controls share one name (inImage, outImage): i picks among them, and the Picture
    // property names the icon shown.
    QString picture(const char *name, int i) const
    {
        return h.control<QWidget>(QLatin1String(name), i)->property("Picture").toString();
    }
    void toggle(const QString &name) const
    {
        // Clicks at the centre the way a user flips the switch, so the switch's own click handling
        // runs.
        auto *t = c<ToggleSwitch>(name);
        QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
    }
    // The frames sent since `from`, without their CR.
    QStringList framesFrom(size_t from)
    {
        // from is a value taken earlier from mark(), so only the frames sent after that point are
        // listed.
        QStringList list;
        for (size_t i = from; i < h.frames().size(); ++i)
            list << QString::fromLatin1(h.frames()[i]).chopped(1);
        return list;
    }
    QStringList frames() { return framesFrom(0); }
    // Marks the frames sent so far.
    size_t mark() { return h.frames().size(); }

    PanelHarness h;
    sim::Module *module = nullptr;
    sim::WatchdogBoardState *state = nullptr;
};

} // namespace

class TestWatchdogBoardPanel : public QObject {
    Q_OBJECT

private slots:
    void numberTexts_data()
    {
        // Fan texts: 0xFF and 0x00 both show 0, and any other byte gives 675000 divided by it, so
        // 0x4D (77) gives 8766. PWM labels show the share of 255 in percent held to three
        // characters: 128 gives " 50. %" and 1 gives " .39 %".
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("3.3V CE") << "v0" << 0xCE << "3.3";
        QTest::newRow("5V BB") << "v1" << 0xBB << "4.99";
        QTest::newRow("12V A8") << "v2" << 0xA8 << "12.04";
        QTest::newRow("-12V 00") << "v3" << 0x00 << "-23.27";
        QTest::newRow("-5V 23") << "v4" << 0x23 << "-5.23";
        QTest::newRow("fan FF") << "fan" << 0xFF << "0";
        QTest::newRow("fan 00") << "fan" << 0x00 << "0";
        QTest::newRow("fan 01") << "fan" << 0x01 << "675000";
        QTest::newRow("fan 64") << "fan" << 0x64 << "6750";
        QTest::newRow("fan 4D") << "fan" << 0x4D << "8766";
        QTest::newRow("pwm 255") << "pwm" << 255 << " 100 %";
        QTest::newRow("pwm 128") << "pwm" << 128 << " 50. %";
        QTest::newRow("pwm 10") << "pwm" << 10 << " 3.9 %";
        QTest::newRow("pwm 1") << "pwm" << 1 << " .39 %";
        QTest::newRow("pwm 0") << "pwm" << 0 << " 0 %";
    }
    void numberTexts()
    {
        QFETCH(QString, kind);
        QFETCH(int, value);
        QFETCH(QString, text);
        // For voltages, the digit after "v" selects which of v0 to v4 is converted.
        if (kind == QLatin1String("fan"))
            QCOMPARE(BoardFanText(static_cast<uint8_t>(value)), text);
        else if (kind == QLatin1String("pwm"))
            QCOMPARE(BoardPwmLabel(value), text);
        else
            QCOMPARE(BoardVoltageText(kind.mid(1).toInt(), static_cast<uint8_t>(value)), text);
    }

    // Start-up and the first pass: caption, settings, EEPROM table, PWM bars, watchdog time-out,
    // the eleven boxes, the pictures and one host-OK; the read PWM values are not written back.
    void startUpAndPass()
    {
        // Each value set here has a known text: temperatures 0x1E, 0x90 and 0x05 show as 30, 144
        // and 5, and the time-out 0x0123 shows as " 291".
        Board b;
        b.state->voltages = {0xCE, 0xBB, 0xA8, 0x00, 0x23};
        b.state->temperatures = {0x1E, 0x90, 0x05};
        b.state->fans = {0xFF, 0x01, 0x4D};
        b.state->inputs = 0x05;
        b.state->outputs = 0x02;
        // Byte 9 shows second in the row "08H", which holds addresses 8 to 15.
        b.state->eeprom[9] = 0xA5;
        b.state->watchdogTimeout = 0x0123;
        // atPass runs its callback during the given polling pass, so these checks see the state
        // after start-up and the first pass.
        b.h.atPass(1, [&] {
            QCOMPARE(b.h.panel()->windowTitle(), QStringLiteral("Setting Configuration for HVM58     "));
            QCOMPARE(b.text(QStringLiteral("addressText")), QStringLiteral(" 1"));
            QCOMPARE(b.c<QComboBox>(QStringLiteral("baudrateCombo"))->currentText(), QStringLiteral("9600"));
            QCOMPARE(b.c<QComboBox>(QStringLiteral("checksumCombo"))->currentText(), QStringLiteral("Disable"));
            QCOMPARE(b.text(QStringLiteral("timeoutText")), QStringLiteral(" 291"));
            // Text1 to Text5 are the voltages, Text6 to Text8 the temperatures, and Text9 to
            // Text11 the fans.
            const QStringList want{"3.3", "4.99", "12.04", "-23.27", "-5.23", "30", "144", "5", "0", "675000", "8766"};
            for (int i = 0; i < want.size(); ++i)
                QCOMPARE(b.text(QStringLiteral("Text%1").arg(i + 1)), want[i]);
            // Inputs 0x05 light inputs 0 and 2; outputs 0x02 light output 1.
            QCOMPARE(b.picture("inImage", 0), QStringLiteral("on2.ico"));
            QCOMPARE(b.picture("inImage", 1), QStringLiteral("off2.ico"));
            QCOMPARE(b.picture("inImage", 2), QStringLiteral("on2.ico"));
            QCOMPARE(b.picture("outImage", 1), QStringLiteral("on2.ico"));
            QCOMPARE(b.picture("outImage", 0), QStringLiteral("off2.ico"));
            QCOMPARE(b.c<QLabel>(QStringLiteral("pwm2Label"))->text(), QStringLiteral(" 50. %"));
            QCOMPARE(b.c<QScrollBar>(QStringLiteral("pwm3HScroll"))->value(), 0x0A);
            auto *list = b.c<QListWidget>(QStringLiteral("eepromList"));
            // A blank first row and four rows of eight bytes cover the 32 EEPROM addresses.
            QCOMPARE(list->count(), 5);
            QCOMPARE(list->item(0)->text(), QStringLiteral(" "));
            QCOMPARE(list->item(2)->text(), QStringLiteral("08H  00 A5 00 00 00 00 00 00"));
            QCOMPARE(b.state->hostOkTotal, 1);
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        const QStringList frames = b.frames();
        // Start-up reads the EEPROM from address 0, one frame per address, so the frames that
        // follow start at index 32.
        QCOMPARE(frames.mid(0, 2), (QStringList{"~01E000", "~01E001"}));
        QCOMPARE(frames.mid(32, 6), (QStringList{"~017B", "~017C", "~017D", "~012", "~018", "~**"}));
        QCOMPARE(frames.at(38), QStringLiteral("$016"));
        // The PWM values read at start-up are shown but never written back.
        QVERIFY(frames.filter(QRegularExpression(QStringLiteral("^~01P"))).isEmpty());
        // The last frame is sent at unload and carries the time-out 0123.
        QCOMPARE(frames.last(), QStringLiteral("~01300123"));
        QVERIFY(b.h.boxes().isEmpty());
    }

    // The input pictures follow bits 0-2 of the input byte, repainted only when it changed from
    // the last one (8 at load).
    void inputPictures_data()
    {
        // Bit i of the input byte lights picture i. The load value 8 has bits 0 to 2 clear, so a
        // first read of 0x08 changes nothing.
        QTest::addColumn<int>("inputs");
        QTest::addColumn<QString>("lit");
        QTest::newRow("05 lights 0 and 2") << 0x05 << "101";
        QTest::newRow("first read 08 repaints nothing") << 0x08 << "000";
        QTest::newRow("0F: bits above 2 ignored") << 0x0F << "111";
    }
    void inputPictures()
    {
        QFETCH(int, inputs);
        QFETCH(QString, lit);
        Board b;
        b.state->inputs = static_cast<uint8_t>(inputs);
        b.h.atPass(1, [&] {
            // lit is written bit 2 first, so bit i is lit.at(2 - i).
            for (int i = 0; i < 3; ++i)
                QCOMPARE(b.picture("inImage", i), lit.at(2 - i) == QLatin1Char('1') ? "on2.ico" : "off2.ico");
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // A refused status read keeps the eleven boxes, shows in the status line and sends no
    // host-OK in that pass.
    void failedStatusSkipsHostOk()
    {
        Board b;
        // During pass 1 the test sets a new voltage and one refused request; the refusal falls on
        // the next status read.
        b.h.atPass(1, [&] {
            QCOMPARE(b.state->hostOkTotal, 1);
            b.state->voltages[0] = 0x10;
            b.module->fault = sim::Fault::Refuse;
            b.module->faultCount = 1;
        });
        // The refused pass keeps the old "3.3" and sends no host-OK; pass 3 reads 0x10, shows
        // "0.26", and sends the second host-OK.
        b.h.atPass(2, [&] {
            QCOMPARE(b.state->hostOkTotal, 1);
            QCOMPARE(b.text(QStringLiteral("Text1")), QStringLiteral("3.3"));
            QVERIFY(!b.h.statusHistory().filter(QStringLiteral("HVM58")).isEmpty());
        });
        b.h.atPass(3, [&] {
            QCOMPARE(b.state->hostOkTotal, 2);
            QCOMPARE(b.text(QStringLiteral("Text1")), QStringLiteral("0.26"));
        });
        b.h.closeAfterPasses(3);
        b.h.open(0);
        QVERIFY(b.h.boxes().isEmpty());
    }

    // EEPROM read and write from their switches, served after the event pass.
    void eeprom_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("sent");   // the frames other than the table refresh
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("dataAfter");
        // These box texts are compared exactly as the panel spells them.
        const QString readRange = QStringLiteral("Address must in the range 0 to 31 !!");
        const QString writeRange = QStringLiteral("Address must in the range 0 to 31 and Data must in rage 00 to FF !! ");
        // Reading address 5 sends "~01E005" and shows eeprom[5], 0xA7.
        QTest::newRow("read 5") << false << "5" << "00" << QStringList{"~01E005"} << "" << "A7";
        QTest::newRow("read 32") << false << "32" << "00" << QStringList{} << readRange << "00";
        QTest::newRow("read -1") << false << "-1" << "00" << QStringList{} << readRange << "00";
        // A one-digit byte goes out padded to "0A", while the text keeps what was typed,
        // uppercased. Every write is bracketed by "~01E2" and "~01E3", even when its value or
        // address is refused.
        QTest::newRow("write one digit as two") << true << "5" << "a" << QStringList{"~01E2", "~01E1050A", "~01E3"} << ""
                                                << "A";
        // 0x1FF does not fit in a byte, so it is refused between the bracketing frames.
        QTest::newRow("write 1ff refused") << true << "5" << "1ff" << QStringList{"~01E2", "~01E3"} << writeRange << "1FF";
        QTest::newRow("write address 32") << true << "32" << "0A" << QStringList{"~01E2", "~01E3"} << writeRange << "0A";
        QTest::newRow("write address -1") << true << "-1" << "0A" << QStringList{"~01E2", "~01E3"} << writeRange << "0A";
        QTest::newRow("write not hexadecimal") << true << "5" << "zz" << QStringList{"~01E2", "~01E3"} << HexNumberNeededText()
                                               << "ZZ";
        QTest::newRow("write empty byte") << true << "5" << "" << QStringList{"~01E2", "~01E3"} << HexNumberNeededText() << "";
        // Three digits pass as long as the value fits in a byte: "00a" sends 0A.
        QTest::newRow("write three digits within range") << true << "5" << "00a" << QStringList{"~01E2", "~01E1050A", "~01E3"}
                                                         << "" << "00A";
        // The address 2.6 rounds to 3.
        QTest::newRow("write at address 2.6 goes to 3") << true << "2.6" << "0a" << QStringList{"~01E2", "~01E1030A", "~01E3"}
                                                        << "" << "0A";
        // An address that is not a number, or an empty one, gets the number-needed box; a read
        // then sends nothing.
        QTest::newRow("write address x7 refused") << true << "x7" << "0A" << QStringList{"~01E2", "~01E3"} << NumberNeededText()
                                                  << "0A";
        QTest::newRow("read address x7 refused") << false << "x7" << "00" << QStringList{} << NumberNeededText() << "00";
        QTest::newRow("read empty address refused") << false << "" << "00" << QStringList{} << NumberNeededText() << "00";
    }
    void eeprom()
    {
        QFETCH(bool, write);
        QFETCH(QString, address);
        QFETCH(QString, data);
        QFETCH(QStringList, sent);
        QFETCH(QString, box);
        QFETCH(QString, dataAfter);
        Board b;
        b.state->eeprom[5] = 0xA7;
        size_t mark = 0;
        // Pass 1 types both texts, marks the frames, then flips Write (Toggle5) or Read (Toggle6).
        // The request is served after the event pass, so its frames are all in by pass 2.
        b.h.atPass(1, [&] {
            b.c<QLineEdit>(QStringLiteral("eppaddrText"))->setText(address);
            b.c<QLineEdit>(QStringLiteral("eppdataText"))->setText(data);
            mark = b.mark();
            b.toggle(write ? QStringLiteral("Toggle5") : QStringLiteral("Toggle6"));
        });
        b.h.atPass(2, [&] {
            const QStringList frames = b.framesFrom(mark);
            QStringList own;
            int refresh = 0;
            // After a write the whole table is re-read, so every "~01E0" frame counts toward the
            // refresh. For a read, its single "~01E0" frame is the request itself.
            for (const QString &f : frames) {
                if (f.startsWith(QLatin1String("~01E0")) && write)
                    ++refresh;
                else if (f.startsWith(QLatin1String("~01E")))
                    own << f;
            }
            QCOMPARE(own, sent);
            // 32 EEPROM addresses, one read frame each.
            QCOMPARE(refresh, write ? 32 : 0);   // the table is refreshed after every write
            QCOMPARE(b.text(QStringLiteral("eppdataText")), dataAfter);
            if (box.isEmpty()) {
                QVERIFY(b.h.boxes().isEmpty());
            } else {
                QCOMPARE(b.h.boxes().size(), 1);
                QCOMPARE(b.h.boxes()[0].prompt, box);
            }
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        // Only a write that reached the board changes byte 5, and the closing "~01E3" leaves the
        // board's EEPROM no longer open.
        if (sent.contains(QStringLiteral("~01E1050A"))) {
            QCOMPARE(b.state->eeprom[5], uint8_t(0x0A));
            QVERIFY(!b.state->eepromOpen);
        }
    }

    // The table row after a write, character for character.
    void eepromTableRow()
    {
        Board b;
        // Row "00H" shows addresses 0 to 7: the 3C set at 3 and the F0 written at 5.
        b.state->eeprom[3] = 0x3C;
        b.h.atPass(1, [&] {
            b.c<QLineEdit>(QStringLiteral("eppaddrText"))->setText(QStringLiteral("5"));
            b.c<QLineEdit>(QStringLiteral("eppdataText"))->setText(QStringLiteral("f0"));
            b.toggle(QStringLiteral("Toggle5"));
        });
        b.h.atPass(2, [&] {
            QCOMPARE(b.c<QListWidget>(QStringLiteral("eepromList"))->item(1)->text(),
                     QStringLiteral("00H  00 00 00 3C 00 F0 00 00"));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // A PWM value the start-up could not read is never written; the others are, once a bar moves.
    void pwmWriteSkipsUnknownBar()
    {
        Board b;
        // Bar 2's start-up read is refused, so its value is unknown; its label shows "100 %".
        b.state->pwmReadRefused[1] = true;
        size_t mark = 0;
        b.h.atPass(1, [&] {
            QCOMPARE(b.c<QLabel>(QStringLiteral("pwm2Label"))->text(), QStringLiteral("100 %"));
            mark = b.mark();
            // 200 of 255 is 78.4 %, shown as " 78. %".
            b.c<QScrollBar>(QStringLiteral("pwm1HScroll"))->setValue(200);
            QCOMPARE(b.c<QLabel>(QStringLiteral("pwm1Label"))->text(), QStringLiteral(" 78. %"));
        });
        b.h.atPass(2, [&] {
            // Bar 1 sends 200 (C8) and bar 3 sends its read value 0x0A again; bar 2 sends nothing.
            QCOMPARE(b.framesFrom(mark).filter(QRegularExpression(QStringLiteral("^~01P"))),
                     (QStringList{"~01P1C8", "~01P30A"}));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(b.state->pwm[0], uint8_t(200));
        // Bar 2 keeps the board's own 0x80.
        QCOMPARE(b.state->pwm[1], uint8_t(0x80));
    }

    // Output clicks within one pass: one command per clicked channel, in click order, each the
    // channel's last state.
    void outputClicks_data()
    {
        // Clicks within one pass collapse to one command per channel, in the order of each
        // channel's first click and carrying its last state. From all off, clicks 1, 0, 1 send
        // channel 1 off, then channel 0 on, leaving 0x01.
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("outputs");
        QTest::newRow("channel 2 on") << QList<int>{2} << QStringList{"#011201"} << 0x04;
        QTest::newRow("two channels") << QList<int>{0, 2} << QStringList{"#011001", "#011201"} << 0x05;
        QTest::newRow("same channel twice") << QList<int>{1, 1} << QStringList{"#011100"} << 0x00;
        QTest::newRow("1, 0, 1") << QList<int>{1, 0, 1} << QStringList{"#011100", "#011001"} << 0x01;
    }
    void outputClicks()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QStringList, sent);
        QFETCH(int, outputs);
        Board b;
        size_t mark = 0;
        b.h.atPass(1, [&] {
            mark = b.mark();
            for (int i : clicks)
                b.h.control<QToolButton>(QStringLiteral("outImage"), i)->click();
        });
        b.h.atPass(2, [&] {
            QCOMPARE(b.framesFrom(mark).filter(QRegularExpression(QStringLiteral("^#"))), sent);
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(int(b.state->outputs), outputs);
    }

    // The stored output values: sent at once; a refusal beeps and shows its box.
    void storedOutputs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("box");
        QTest::newRow("power-on") << "Command1" << false << "~015P" << "";
        QTest::newRow("safe") << "Command2" << false << "~015S" << "";
        QTest::newRow("power-on refused") << "Command1" << true << "~015P" << "Set Power ON value failure";
        QTest::newRow("safe refused") << "Command2" << true << "~015S" << "Set safe value failure";
    }
    void storedOutputs()
    {
        QFETCH(QString, button);
        QFETCH(bool, refused);
        QFETCH(QString, command);
        QFETCH(QString, box);
        Board b;
        b.state->outputs = 0x06;
        b.h.atPass(1, [&] {
            // The mark is taken inside the pass, so only the button's frame is compared; that
            // frame has gone out before click returns.
            const size_t mark = b.mark();
            // A one-time refusal falls on the button's command.
            if (refused) {
                b.module->fault = sim::Fault::Refuse;
                b.module->faultCount = 1;
            }
            b.c<QPushButton>(button)->click();
            QCOMPARE(b.framesFrom(mark), QStringList{command});
            QCOMPARE(b.h.env.boxes.beeps, refused ? 1 : 0);
            QCOMPARE(b.h.boxes().size(), refused ? 1 : 0);
            if (refused)
                QCOMPARE(b.h.boxes()[0].prompt, box);
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        if (!refused) {
            // On success the board stores the outputs 0x06 that were current at the click.
            const uint8_t stored = button == QLatin1String("Command1") ? b.state->powerOn : b.state->safe;
            QCOMPARE(int(stored), 0x06);
        }
    }

    // Test stops polling and the host-OK after the pass; a second press polls again.
    void testButton()
    {
        Board b;
        // Test, pressed during pass 1, stops polling at the end of that pass.
        b.h.atPass(1, [&] { b.c<QPushButton>(QStringLiteral("Command4"))->click(); });
        // drive gets the open dialog. It lets the stopped loop settle, checks one pass and one
        // host-OK, then presses Test again to resume.
        b.h.drive = [&](QDialog &) {
            QCoreApplication::processEvents();   // the loop, stopped in its first event pass
            QCOMPARE(b.h.eventPasses(), 1);
            QCOMPARE(b.state->hostOkTotal, 1);
            b.c<QPushButton>(QStringLiteral("Command4"))->click();
        };
        b.h.closeAfterPasses(3);
        b.h.open(0);
        // Polling, once resumed, runs to the three passes that closeAfterPasses asks for, each
        // sending a host-OK.
        QCOMPARE(b.h.eventPasses(), 3);
        QCOMPARE(b.state->hostOkTotal, 3);
    }

    // The watchdog state read at start-up: the time-out from characters 5-8; character 4 is not
    // read, and what follows the time-out neither.
    void watchdogStateReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("box");
        QTest::newRow("armed") << QByteArray("!0110123") << " 291" << false;
        // The character before the time-out digits is never checked, and neither is anything after
        // them.
        QTest::newRow("blank at 4") << QByteArray("!01 0123") << " 291" << false;
        QTest::newRow("letter at 4") << QByteArray("!01X0123") << " 291" << false;
        QTest::newRow("more after the time-out") << QByteArray("!01101230000") << " 291" << false;
        // Bad time-out digits, a cut reply, or a refusal leave "100" in the text and show one box.
        QTest::newRow("time-out not hexadecimal") << QByteArray("!0110G23") << "100" << true;
        QTest::newRow("time-out cut") << QByteArray("!011012") << "100" << true;
        QTest::newRow("refused") << QByteArray("?01") << "100" << true;
    }
    void watchdogStateReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        QFETCH(bool, box);
        Board b;
        // The board holds a different time-out, so " 291" can only come from the overridden reply.
        b.state->watchdogTimeout = 0x0456;
        // Replaces the board's answer to "~012". It is cleared after open so that later tests get
        // the board's own answers.
        velkOverrides()["~012"] = reply;
        b.h.atPass(1, [&] { QCOMPARE(b.text(QStringLiteral("timeoutText")), shown); });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        velkOverrides().clear();
        QCOMPARE(b.h.boxes().size(), box ? 1 : 0);
        if (box)
            QCOMPARE(b.h.boxes().at(0).prompt, QStringLiteral("Read watch dog timer error"));
    }

    // The watchdog time-out on "&Set" and at unload: clamped to 65535 (shown), refused below 1 on
    // "&Set".
    void watchdogTimeout_data()
    {
        QTest::addColumn<bool>("atUnload");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("box");
        // 65536 is clamped to 65535 (FFFF), and the text shows the clamped value; Set sends
        // "~0131" and unload sends "~0130".
        QTest::newRow("set 65536") << false << "65536" << "~0131FFFF" << "65535" << false;
        QTest::newRow("set 100") << false << "100" << "~01310064" << "100" << false;
        // Below 1, or not a number: Set sends nothing and shows a box, leaving the text as typed.
        QTest::newRow("set 0 refused") << false << "0" << "" << "0" << true;
        QTest::newRow("set text refused") << false << "abc" << "" << "abc" << true;
        QTest::newRow("unload 65536") << true << "65536" << "~0130FFFF" << "65535" << false;
        QTest::newRow("unload 100") << true << "100" << "~01300064" << "100" << false;
        // A box that holds no number still releases the watchdog at unload, with no time-out.
        QTest::newRow("unload 1e1 releases with 0000") << true << "1e1" << "~01300000" << "1e1" << false;
        QTest::newRow("set 1e1 refused") << false << "1e1" << "" << "1e1" << true;
    }
    void watchdogTimeout()
    {
        QFETCH(bool, atUnload);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, shown);
        QFETCH(bool, box);
        Board b;
        size_t mark = 0;
        b.h.atPass(1, [&] {
            b.c<QLineEdit>(QStringLiteral("timeoutText"))->setText(typed);
            mark = b.mark();
            // Set applies at once, within the pass; the unload path is reached by closing the
            // panel.
            if (!atUnload) {
                b.toggle(QStringLiteral("Toggle3"));
                QCOMPARE(b.text(QStringLiteral("timeoutText")), shown);
                QCOMPARE(b.framesFrom(mark).filter(QStringLiteral("~0131")),
                         sent.isEmpty() ? QStringList{} : QStringList{sent});
                QCOMPARE(b.state->watchdogArmed, !sent.isEmpty());
                QCOMPARE(b.h.boxes().size(), box ? 1 : 0);
            } else {
                b.h.panel()->close();
                QCOMPARE(b.framesFrom(mark), QStringList{sent});
                QCOMPARE(b.text(QStringLiteral("timeoutText")), shown);
            }
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        // Every row ends disarmed: Set rows arm the watchdog, and closing the panel releases it.
        QVERIFY(!b.state->watchdogArmed);   // unload always disarms it
    }

    // The Setting: the command, the boxes, the record and the watchdog released before the port
    // closes; refused inputs send nothing and polling goes on.
    void setting_data()
    {
        QTest::addColumn<bool>("init");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("baudIndex");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("tries");
        QTest::addColumn<QString>("lastBox");
        QTest::addColumn<int>("recordAddress");
        QTest::addColumn<int>("recordBaud");
        const QString crlf = QStringLiteral("\r\n");
        // Baud index 3 records 19200 and index 4 records 9600. With the board's init switch on,
        // both address and baud change, and the box asks for a power cycle.
        QTest::newRow("new address and baud: power cycle")
            << true << "2" << 3 << "%0102400700" << 1
            << "Setting Configguration OK !!!" + crlf + "Please Turn off the power of PW00 module," + crlf +
                   "then Turn On again to take effect the setting !!!"
            << 2 << 19200;
        QTest::newRow("address only") << false << "2" << 4 << "%0102400600" << 1 << "Setting Configuration OK !!!" + crlf << 2
                                      << 9600;
        // Address 256 is refused before anything is sent, and the record keeps address 1.
        QTest::newRow("address 256") << false << "256" << 4 << "" << 0 << "The Module Address > 255, Enter again !" << 1
                                     << 9600;
        // Without the init switch the baud change is refused; the panel tries seven times, then
        // shows one box.
        QTest::newRow("seven refusals") << false << "2" << 3 << "%0102400700" << 7
                                        << "Please connect Init* to GND," + crlf + "Then Click \"Setting\" button again !!!"
                                        << 1 << 9600;
    }
    void setting()
    {
        QFETCH(bool, init);
        QFETCH(QString, address);
        QFETCH(int, baudIndex);
        QFETCH(QString, command);
        QFETCH(int, tries);
        QFETCH(QString, lastBox);
        QFETCH(int, recordAddress);
        QFETCH(int, recordBaud);
        Board b;
        b.module->initSwitch = init;
        // Armed, so that the release before the setting shows up in the frames.
        b.state->watchdogArmed = true;
        // A refused or failed setting leaves the record at address 1.
        const bool success = recordAddress != 1;
        size_t mark = 0;
        b.h.atPass(1, [&] {
            b.c<QLineEdit>(QStringLiteral("addressText"))->setText(address);
            b.c<QComboBox>(QStringLiteral("baudrateCombo"))->setCurrentIndex(baudIndex);
            mark = b.mark();
            b.c<QPushButton>(QStringLiteral("settingCmd"))->click();
        });
        b.h.closeAfterPasses(3);
        b.h.open(0);
        const QStringList frames = b.framesFrom(mark);
        QCOMPARE(frames.filter(QRegularExpression(QStringLiteral("^%"))).size(), tries);
        if (tries > 0) {
            QCOMPARE(frames.filter(QRegularExpression(QStringLiteral("^%"))).first(), command);
            // The watchdog is released before the port closes for the setting, and only once.
            QCOMPARE(frames.first(), QStringLiteral("~01300064"));
            // The pattern matches releases at address 01 or 02. On failure, the unload at close
            // releases a second time.
            QCOMPARE(frames.filter(QRegularExpression(QStringLiteral("^~0[12]30"))).size(), success ? 1 : 2);
        }
        QCOMPARE(b.h.boxes().last().prompt, lastBox);
        QCOMPARE(b.h.boxes().last().title, QStringLiteral("HVM58     "));
        // Refused tries open no box of their own.
        QCOMPARE(b.h.boxes().size(), 1);   // no box per refused try
        const ModuleRecord &r = b.h.record(0);
        QCOMPARE(int(r.Address), recordAddress);
        QCOMPARE(int(r.Baud), recordBaud);
        // A successful setting closes the window at once; otherwise polling goes on.
        QCOMPARE(b.h.eventPasses(), success ? 1 : 3);
        // "~**" frames after the click show that polling went on.
        if (!success)
            QVERIFY(frames.count(QStringLiteral("~**")) >= 1);
        // The simulated module now answers at the new address.
        if (success)
            QCOMPARE(b.module->address, 2);
    }

    // Each toggle switch's caption stands right under it (or right beside it), nearer to it than
    // to any other switch of the window: the host watchdog's "Set" and "Stop", the EEPROM's
    // "Read" and "Write". The window is opened as the program opens it.
    void switchCaptionsStandByTheirSwitches()
    {
        constexpr int kGap = 8;   // the most room between a switch and its caption's text
        const std::vector<std::pair<QString, QString>> captions{{QStringLiteral("Toggle3"), QStringLiteral("&Set")},
                                                                {QStringLiteral("Toggle4"), QStringLiteral("&Stop")},
                                                                {QStringLiteral("Toggle6"), QStringLiteral("&Read")},
                                                                {QStringLiteral("Toggle5"), QStringLiteral("&Write")}};
        PanelHarness h;
        QStringList faults;
        bool looked = false;
        // The board's window is opened the way the program opens it.
        const ProgramWindow board{QStringLiteral("monitor"), QStringLiteral("HVM58"), {}, {}};
        // The callback gets the open window; looked shows that it ran.
        const bool opened = LookAtProgramWindow(h, board, [&](QDialog &w) {
            looked = true;
            auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
            QVERIFY(tabs);
            for (const auto &[name, caption] : captions) {
                auto *toggle = w.findChild<ToggleSwitch *>(name);
                QVERIFY2(toggle, qPrintable(name));
                // Its page shown, as when the user picks the tab.
                for (int t = 0; t < tabs->count(); ++t)
                    if (tabs->widget(t)->isAncestorOf(toggle))
                        tabs->setCurrentIndex(t);
                // Processing events after picking the switch's page lets that page show, so the
                // switch and its neighbours are visible for the nearness check below.
                QCoreApplication::processEvents();
                const QList<QLabel *> labels = w.findChildren<QLabel *>();
                const auto label = std::find_if(labels.cbegin(), labels.cend(), [&](QLabel *l) { return l->text() == caption; });
                QVERIFY2(label != labels.cend(), qPrintable(caption));
                QLabel &l = **label;
                // Where the caption's text is drawn, in the window.
                const QRect room = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
                // Where the style draws the text within that area for the label's alignment, so a
                // wide label is measured by its text rather than by its box.
                const QRect drawn = l.style()->itemTextRect(l.fontMetrics(), room, int(l.alignment()) | Qt::TextShowMnemonic,
                                                            l.isEnabled(), l.text());
                const QRect text(l.mapTo(&w, drawn.topLeft()), drawn.size());
                const QRect own(toggle->mapTo(&w, QPoint(0, 0)), toggle->size());
                // QRect's bottom() and right() are the last pixel inside, so text starting on the
                // very next pixel has a gap of 0.
                const int below = text.top() - own.bottom() - 1;
                const int beside = text.left() - own.right() - 1;
                // Under means a gap of 0 to kGap below the switch, with the text's centre within
                // the switch's columns; beside is the same test to the right, with the centre
                // within its rows.
                const bool under = below >= 0 && below <= kGap && text.center().x() >= own.left() && text.center().x() <= own.right();
                const bool right = beside >= 0 && beside <= kGap && text.center().y() >= own.top() && text.center().y() <= own.bottom();
                const QString where = QStringLiteral("\"%1\" at %2,%3 %4x%5, %6 at %7,%8 %9x%10")
                                          .arg(caption)
                                          .arg(text.x())
                                          .arg(text.y())
                                          .arg(text.width())
                                          .arg(text.height())
                                          .arg(name)
                                          .arg(own.x())
                                          .arg(own.y())
                                          .arg(own.width())
                                          .arg(own.height());
                if (!under && !right)
                    faults << where + QStringLiteral(": not right under or beside it");
                // No other switch is as near.
                auto distance = [](const QRect &a, const QRect &b) {
                    // The squared gap between two rectangles, 0 when they touch or overlap; it is
                    // only compared, so no root is taken.
                    const int dx = std::max({0, a.left() - b.right(), b.left() - a.right()});
                    const int dy = std::max({0, a.top() - b.bottom(), b.top() - a.bottom()});
                    return dx * dx + dy * dy;
                };
                // Any visible other switch at the same distance or nearer is a fault too.
                for (ToggleSwitch *other : w.findChildren<ToggleSwitch *>())
                    if (other != toggle && other->isVisible()
                        && distance(text, QRect(other->mapTo(&w, QPoint(0, 0)), other->size())) <= distance(text, own))
                        faults << where + QStringLiteral(": %1 is as near").arg(other->objectName());
            }
        });
        QVERIFY2(opened && looked, "no window opened");
        // All faults are gathered first, so one run names every misplaced caption.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

// A full application, since the panels are widgets.
QTEST_MAIN(TestWatchdogBoardPanel)
#include "test_watchdog_board_panel.moc"
