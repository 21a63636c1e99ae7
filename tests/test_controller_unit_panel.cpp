// The controller-unit front panel on a simulated unit: addresses on the wire, key and lamp
// pictures, the DI-reverse options by firmware and by the unit's own flag, the display from the
// scroll bar, key and lamp clicks, the name in the caption, the Setting, the port failure; and
// the DI-reverse help window's texts.
#include "core/di_reverse_table.h"
#include "core/globals.h"
#include "panels/digital_io/controller_unit_panel.h"
#include "panels/digital_io/di_reverse_help.h"
#include "sim/inprocess_line.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "sim/sim_unit_front.h"
#include "sim/sim_units.h"
#include "support/panel_harness.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Joins the lines of the expected box prompts, which must match character for character.
const QString kCrLf = QStringLiteral("\r\n");

// Wraps a PanelHarness with the controller-unit panel registered; a test may register its own
// factory to act on the panel before it is shown.
struct Bench {
    // The factory builds the panel and shows it modally, so the harness's pass callbacks run while
    // the panel is up.
    Bench() { h.registerPanel(QStringLiteral("frmPW00"), [] { frmPW00 panel; ShowModal(panel); }); }
    // A unit at `address`; its firmware "A3.05" unless told.
    sim::Module &addUnit(int address, int32_t baud = 9600, bool checksum = false, int firmwareMinor = 0x05)
    {
        // Every unit is a PY20 at the given address, rate and checksum setting.
        sim::Module &unit = h.addModule(address, QStringLiteral("PY20"), baud, checksum);
        sim::setUnitSlots(unit, {QStringLiteral("94")});
        // The minor firmware number is stored in the simulated unit's configuration; 0x05 reads
        // back as "A3.05", and 0x04 hides the DI-reverse options.
        sim::configState(unit).firmwareMinor = static_cast<uint8_t>(firmwareMinor);
        return unit;
    }
    // Valid only while the harness shows a panel, that is, inside pass callbacks.
    frmPW00 &panel() const { return *static_cast<frmPW00 *>(h.panel()); }
    template <class T>
    T *c(const QString &name) const
    {
        return h.control<T>(name);
    }
    // Reads the "Picture" property of the i-th button in an indexed control array, the icon file
    // name the panel chose.
    QString picture(const char *name, int i) const
    {
        return h.control<QToolButton>(QString::fromLatin1(name), i)->property("Picture").toString();
    }
    // Frames are read as Latin-1 and trimmed, so trailing line endings drop out of the comparison;
    // from skips the frames before a mark.
    QStringList sent(size_t from = 0) const
    {
        QStringList out;
        for (size_t i = from; i < h.frames().size(); ++i)
            out << QString::fromLatin1(h.frames()[i]).trimmed();
        return out;
    }
    // The number of frames so far; passed to sent() it keeps only the frames sent after this
    // point.
    size_t mark() const { return h.frames().size(); }
    // Mutable so the const helpers can call the harness's non-const accessors.
    mutable PanelHarness h;
};

} // namespace

class TestControllerUnitPanel : public QObject {
    Q_OBJECT

private slots:
    // Every command carries the unit's address as two uppercase hexadecimal digits.
    void addressOnTheWire_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("aa");
        QTest::addColumn<QString>("addressText");
        // Address 5 goes on the wire as "05" and is shown with a leading space as " 5".
        QTest::newRow("5") << 5 << "05" << " 5";
        // 26 is 1A in hexadecimal, so its commands carry "1A".
        QTest::newRow("26") << 26 << "1A" << " 26";
    }
    void addressOnTheWire()
    {
        QFETCH(int, address);
        QFETCH(QString, aa);
        QFETCH(QString, addressText);
        Bench b;
        b.addUnit(address);
        QString caption;
        // Runs during the panel's first event pass, after it has loaded and queried the unit.
        b.h.atPass(1, [&] {
            caption = b.panel().windowTitle();
            QCOMPARE(b.c<QLineEdit>(QStringLiteral("addressText"))->text(), addressText);
            QVERIFY(!b.c<QLineEdit>(QStringLiteral("addressText"))->isEnabled());
            QCOMPARE(b.c<QLineEdit>(QStringLiteral("txtFirmware"))->text(), QStringLiteral("A3.05"));
            QVERIFY(b.c<QLineEdit>(QStringLiteral("txtFirmware"))->isReadOnly());
            QCOMPARE(b.c<QComboBox>(QStringLiteral("baudrateCombo"))->currentText(), QStringLiteral("9600"));
            QCOMPARE(b.c<QComboBox>(QStringLiteral("checksumCombo"))->currentText(), QStringLiteral("Disable"));
        });
        // The harness closes the panel after one pass, so open() returns and the captured caption
        // can be checked.
        b.h.closeAfterPasses(1);
        // Opens the panel for the first row of the search list.
        b.h.open(0);
        QCOMPARE(caption, QStringLiteral("Setting Configuration for PY20"));
        const QStringList sent = b.sent();
        // The first three frames must come in this order: key query, then $..F, then the
        // DI-reverse query; $..M only has to appear somewhere.
        QCOMPARE(sent.mid(0, 3), (QStringList{"~" + aa + "K", "$" + aa + "F", "~" + aa + "D"}));
        QVERIFY(sent.contains("$" + aa + "M"));
        QVERIFY(b.h.boxes().isEmpty());
    }

    // Key states "1010" light MODE and DOWN; the lamps show lit whatever the unit says. A tick
    // repaints from a changed answer only; a refused query changes nothing.
    void keyAndLampPictures()
    {
        Bench b;
        sim::Module &unit = b.addUnit(1);
        // The simulated unit reports MODE and DOWN pressed before the panel opens.
        sim::unitFrontState(unit).keys = "1010";
        const auto keys = [&] {
            QString lit;
            for (int i = 0; i < 4; ++i)
                lit += b.picture("buttonImage", i) == QLatin1String("on2.ico") ? '1' : '0';
            return lit;
        };
        b.h.atPass(1, [&] {
            QCOMPARE(keys(), QStringLiteral("1010"));
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(b.picture("LEDImage", i), QStringLiteral("on2.ico"));
                // No icon files in this program folder: the drawn lamp.
                QVERIFY(!b.h.control<QToolButton>(QStringLiteral("LEDImage"), i)->icon().isNull());
            }
            QCOMPARE(b.panel().KeyStates, QStringLiteral("1010"));
            sim::unitFrontState(unit).keys = "0110";
            // One refused exchange: the next tick's key query fails, so the pictures must keep the
            // old "1010" instead of showing "0110".
            unit.fault = sim::Fault::Refuse;
            unit.faultCount = 1;
            b.panel().Timer1_Timer();
            QCOMPARE(keys(), QStringLiteral("1010"));
            // The fault is spent, so this tick gets "0110" and repaints.
            b.panel().Timer1_Timer();
            QCOMPARE(keys(), QStringLiteral("0110"));
            // A tick sends only the key-state query, so it is the last frame.
            QCOMPARE(b.sent().last(), QStringLiteral("~01K"));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // Key and lamp clicks send their commands; the pictures follow only the key-state query.
    void keyAndLampClicks()
    {
        Bench b;
        sim::Module &unit = b.addUnit(1);
        b.h.atPass(1, [&] {
            const size_t mark = b.mark();
            // Key 1 sends ~01KC2 and lamp 3 sends ~01L41, in click order; the simulated unit then
            // holds key 1 pressed and lamp 3 commanded to 1.
            b.h.control<QToolButton>(QStringLiteral("buttonImage"), 1)->click();
            b.h.control<QToolButton>(QStringLiteral("LEDImage"), 3)->click();
            QCOMPARE(b.sent(mark), (QStringList{QStringLiteral("~01KC2"), QStringLiteral("~01L41")}));
            // The click alone leaves the picture off; only the tick's key-state query below lights
            // it.
            QCOMPARE(b.picture("buttonImage", 1), QStringLiteral("off2.ico"));
            QCOMPARE(sim::unitFrontState(unit).keys, QByteArray("0100"));
            QCOMPARE(sim::unitFrontState(unit).lampCommands[3], 1);
            b.panel().Timer1_Timer();
            QCOMPARE(b.picture("buttonImage", 1), QStringLiteral("on2.ico"));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // The option exists from firmware A3.05 on; it shows the flag recorded for this unit, and
    // showing it sends nothing. Other flags select neither option.
    void diReverseOptions_data()
    {
        QTest::addColumn<int>("firmwareMinor");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("normal");
        QTest::addColumn<bool>("reversed");
        QTest::newRow("A3.04 hides") << 0x04 << 1 << false << false << false;
        QTest::newRow("A3.05 normal") << 0x05 << 0 << true << true << false;
        QTest::newRow("A3.05 reversed") << 0x05 << 1 << true << false << true;
        QTest::newRow("A3.05 flag 2") << 0x05 << 2 << true << false << false;
    }
    void diReverseOptions()
    {
        QFETCH(int, firmwareMinor);
        QFETCH(int, flag);
        QFETCH(bool, shown);
        QFETCH(bool, normal);
        QFETCH(bool, reversed);
        Bench b;
        b.addUnit(1, 9600, false, firmwareMinor);
        // The flag is recorded for unit 1 so the panel takes it from the record and sends no
        // DI-reverse query.
        RecordDIReverseFlag(1, static_cast<int16_t>(flag));
        // The global is set to the opposite value; a panel reading it instead of unit 1's record
        // would check the wrong option.
        DIReverseFlag = static_cast<int16_t>(1 - flag);   // another unit's flag, read last
        b.h.atPass(1, [&] {
            auto *o0 = b.h.control<QRadioButton>(QStringLiteral("optDIActive"), 0);
            auto *o1 = b.h.control<QRadioButton>(QStringLiteral("optDIActive"), 1);
            QCOMPARE(o0->text(), QStringLiteral("DI:Normal 0;  Active 1 (Default)"));
            QCOMPARE(o1->text(), QStringLiteral("DI:Normal 1;  Active 0"));
            QCOMPARE(o0->isVisible(), shown);
            QCOMPARE(o1->isVisible(), shown);
            QCOMPARE(b.c<QPushButton>(QStringLiteral("cmdDIReverseHelp"))->isVisible(), shown);
            QCOMPARE(o0->isChecked(), normal);
            QCOMPARE(o1->isChecked(), reversed);
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        // Showing the options never queries or sets the flag, whatever the firmware.
        QVERIFY(b.sent().filter(QRegularExpression(QStringLiteral("^~01D"))).isEmpty());
    }

    // Two units with different flags, neither read yet: each panel reads its own unit's flag
    // once and shows it; a later opening uses the recorded flag.
    void twoUnitsWithTheirOwnFlags()
    {
        Bench b;
        // Unit 1 holds flag 0 and unit 2 flag 1; nothing is recorded, so each panel must query its
        // own unit.
        sim::analogState(b.addUnit(1)).diReverse = 0;
        sim::analogState(b.addUnit(2)).diReverse = 1;
        std::array<QString, 3> checked;
        int opening = 0;
        // Replaces the pass callbacks: after pending events run, it notes which options are
        // checked for this opening, then closes the dialog.
        b.h.drive = [&](QDialog &dialog) {
            QCoreApplication::processEvents();
            for (int i = 0; i < 2; ++i)
                if (dialog.findChild<QRadioButton *>(ControlName(QStringLiteral("optDIActive"), i))->isChecked())
                    checked[static_cast<size_t>(opening)] += QString::number(i);
            ++opening;
            dialog.close();
        };
        b.h.closeAfterPasses(1);
        // Row 1 is unit 2, row 0 unit 1; the third opening reuses unit 2's flag recorded by the
        // first, so "~02D" is sent only once.
        b.h.open(1);
        b.h.open(0);
        b.h.open(1);
        QCOMPARE(checked, (std::array<QString, 3>{"1", "0", "1"}));
        QCOMPARE(b.sent().count(QStringLiteral("~02D")), 1);
        QCOMPARE(b.sent().count(QStringLiteral("~01D")), 1);
        QVERIFY(b.h.boxes().isEmpty());
    }

    // A click while the window loads sends nothing; once active, a click sets the flag, reads it
    // back and shows what the unit holds; a refused setting puts the old option back.
    void diReverseClick()
    {
        Bench b;
        sim::Module &unit = b.addUnit(1);
        RecordDIReverseFlag(1, 0);
        // Clicks option 1 before the panel is shown, while it is still loading; that click must
        // send nothing.
        b.h.registerPanel(QStringLiteral("frmPW00"), [] {
            frmPW00 panel;
            panel.findChild<QRadioButton *>(QStringLiteral("optDIActive_1"))->click();
            ShowModal(panel);
        });
        b.h.atPass(1, [&] {
            QVERIFY(b.sent().filter(QRegularExpression(QStringLiteral("^~01D"))).isEmpty());
            auto *o0 = b.h.control<QRadioButton>(QStringLiteral("optDIActive"), 0);
            auto *o1 = b.h.control<QRadioButton>(QStringLiteral("optDIActive"), 1);
            o0->click();   // the click while loading left option 1 shown; this one acts
            size_t mark = b.mark();
            o1->click();
            // A setting sends the new flag, then reads it back, and the read value decides the
            // checked option and the recorded flag.
            QCOMPARE(b.sent(mark), (QStringList{QStringLiteral("~01D01"), QStringLiteral("~01D")}));
            QCOMPARE(b.h.boxes().last().prompt, QStringLiteral("Setting DI Reverse Flag OK!!"));
            QCOMPARE(DIReverseFlagAt(1), int16_t(1));
            QVERIFY(o1->isChecked() && !o0->isChecked());
            // The next exchange is refused, so the setting fails and no read-back follows.
            unit.fault = sim::Fault::Refuse;
            unit.faultCount = 1;
            mark = b.mark();
            o0->click();
            QCOMPARE(b.sent(mark), QStringList{QStringLiteral("~01D00")});
            // The failure box's title carries the model name padded with spaces.
            QCOMPARE(b.h.boxes().last().title, QStringLiteral("Set DI Reverse Flag failed ! PY20      "));
            // After the refused setting option 1 is checked again, as before the click.
            QVERIFY(o1->isChecked() && !o0->isChecked());
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // The scroll bar's position, times 3.05182 and rounded, goes to the display and the unit.
    void displayFromScrollBar_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("value");
        // Position 0 sends the value 0 with five digits after the command prefix.
        QTest::newRow("0") << 0 << "~01DV100000" << 0;
        QTest::newRow("1") << 1 << "~01DV100003" << 3;
        // 4046 times 3.05182 is 12347.66, rounded to 12348.
        QTest::newRow("4046") << 4046 << "~01DV112348" << 12348;
        QTest::newRow("16384") << 16384 << "~01DV150001" << 50001;
        // 32767 times 3.05182 is 99998.98, rounded to 99999, the largest five-digit value.
        QTest::newRow("32767") << 32767 << "~01DV199999" << 99999;
    }
    void displayFromScrollBar()
    {
        QFETCH(int, position);
        QFETCH(QString, command);
        QFETCH(int, value);
        Bench b;
        sim::Module &unit = b.addUnit(1);
        b.h.atPass(1, [&] {
            auto *bar = b.c<QScrollBar>(QStringLiteral("HScroll1"));
            // The scroll bar's range tops out at 32767, so the display value never exceeds 99999.
            QCOMPARE(bar->maximum(), 32767);
            // A scroll bar signals only on a change, so position 0 needs another value first.
            if (position == 0)
                bar->setValue(5);   // a change back to 0
            const size_t mark = b.mark();
            bar->setValue(position);
            QCOMPARE(b.sent(mark), QStringList{command});
            QCOMPARE(b.c<NumericLedDisplay>(QStringLiteral("NumLED1"))->text().trimmed(), QString::number(value));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        // After the panel closes, the simulated unit still holds the last value sent.
        QCOMPARE(sim::unitFrontState(unit).display, value);
    }

    // A unit that stops answering: the caption says so, one beep for the outage, and the name
    // comes back as soon as the unit answers.
    void nameQueryOutage()
    {
        Bench b;
        sim::Module &unit = b.addUnit(1);
        QStringList captions;
        int beepsBefore = 0;
        b.h.atPass(1, [&] {
            // Beeps are counted from here, so beeps from loading are not counted.
            beepsBefore = b.h.env.boxes.beeps;
            // The next three exchanges get no answer, covering the ticks of passes 2 to 4; pass
            // 5's query is answered.
            unit.fault = sim::Fault::Silence;
            unit.faultCount = 3;
        });
        for (int pass = 2; pass <= 5; ++pass)
            b.h.atPass(pass, [&] { captions << b.panel().windowTitle(); });
        b.h.closeAfterPasses(5);
        b.h.open(0);
        const QString bad = QStringLiteral("Error cause by BAD Communication !");
        QCOMPARE(captions, (QStringList{bad, bad, bad, QStringLiteral("Setting Configuration for PY20")}));
        // Three failed ticks in a row give one beep, not one per failure.
        QCOMPARE(b.h.env.boxes.beeps - beepsBefore, 1);
        QVERIFY(b.h.boxes().isEmpty());
    }

    // The Setting: the nine-character command at the unit's present setting, its boxes, and the
    // record and list row changed only after the unit took it.
    void setting_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<int>("dataFormat");
        QTest::addColumn<QString>("newBaud");
        QTest::addColumn<int>("newChecksum");
        QTest::addColumn<bool>("init");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("tries");
        QTest::addColumn<QStringList>("boxes");
        // The prompt must match character for character, spelling included.
        const QString ok = "Setting Configguration OK !!!" + kCrLf + "Please Turn off the power of QL00 module," + kCrLf +
                           "then Turn On again to take effect the setting !!!";
        const QString init = "Please connect Init* to GND," + kCrLf + "Then Click \"Setting\" button again !!!";
        // 9600 to 38400 takes the baud code 08, which the simulated unit holds afterwards.
        QTest::newRow("9600 to 38400") << 9600 << false << 2 << "38400" << 0 << true << "%01000802" << 1 << QStringList{ok};
        QTest::newRow("checksum on, format 0") << 9600 << false << 0 << "9600" << 1 << true << "%01000640" << 1
                                               << QStringList{ok};
        QTest::newRow("checksum off at 19200") << 19200 << true << 0 << "19200" << 0 << true << "%01000700" << 1
                                               << QStringList{ok};
        // With no change no command is sent and no box shows; the record and row keep their
        // values, which equal the new ones.
        QTest::newRow("nothing changed") << 9600 << false << 0 << "9600" << 0 << false << "" << 0 << QStringList{};
        // With the INIT* switch off the unit refuses every try; after seven the INIT* box shows
        // and nothing is recorded.
        QTest::newRow("seven refusals") << 9600 << false << 0 << "38400" << 0 << false << "%01000800" << 7
                                        << QStringList{init};
    }
    void setting()
    {
        QFETCH(int, baud);
        QFETCH(bool, checksum);
        QFETCH(int, dataFormat);
        QFETCH(QString, newBaud);
        QFETCH(int, newChecksum);
        QFETCH(bool, init);
        QFETCH(QString, command);
        QFETCH(int, tries);
        QFETCH(QStringList, boxes);
        Bench b;
        sim::Module &unit = b.addUnit(1, baud, checksum);
        // Whether the unit accepts the setting command depends on this switch.
        unit.initSwitch = init;
        // The record's data format enters the command, so rows with different formats send
        // different commands.
        b.h.record(0).DataFormat = static_cast<uint8_t>(dataFormat);
        QTreeWidgetItem *row = b.h.search->ListView1->topLevelItem(0);
        // A marker in the rate column that stays only if the Setting did not write the new rate.
        row->setText(2, QStringLiteral(" old"));
        size_t mark = 0;
        b.h.atPass(1, [&] {
            b.c<QComboBox>(QStringLiteral("baudrateCombo"))->setCurrentText(newBaud);
            b.c<QComboBox>(QStringLiteral("checksumCombo"))->setCurrentIndex(newChecksum);
            mark = b.mark();
            b.c<QPushButton>(QStringLiteral("Command3"))->click();
        });
        // Allows three passes, but the check below expects one, because the Setting closes the
        // window itself on every outcome.
        b.h.closeAfterPasses(3);
        b.h.open(0);
        QCOMPARE(b.h.eventPasses(), 1);   // every way out of the Setting closes the window
        // Only frames starting with % are setting commands; polling frames are left out.
        const QStringList settings = b.sent(mark).filter(QRegularExpression(QStringLiteral("^%")));
        QCOMPARE(settings.size(), tries);
        if (tries > 0) {
            QCOMPARE(settings.first().left(command.size()), command);
            // With the checksum on, each frame carries two checksum characters after the command.
            QCOMPARE(settings.first().size(), command.size() + (checksum ? 2 : 0));   // checksum characters
        }
        QStringList prompts;
        for (const RecordedBox &box : b.h.boxes()) {
            prompts << box.prompt;
            QCOMPARE(box.title, QStringLiteral("PY20      "));
        }
        QCOMPARE(prompts, boxes);
        // Zero tries means nothing needed sending; one try means the first send was accepted;
        // seven tries means none was.
        const bool taken = tries == 0 || tries == 1;
        const ModuleRecord &r = b.h.record(0);
        QCOMPARE(int(r.Baud), taken ? newBaud.toInt() : baud);
        QCOMPARE(int(r.Checksum), taken ? newChecksum : int(checksum));
        QCOMPARE(row->text(2), taken ? " " + newBaud : QStringLiteral(" old"));
        if (taken)
            QCOMPARE(row->text(4), newChecksum ? QStringLiteral("Enable") : QStringLiteral("Disable"));
        // Characters 5 and 6 of the command are the baud code in hexadecimal, e.g. "08" in
        // "%01000802" gives 8; otherwise the unit keeps the code of its first rate.
        QCOMPARE(sim::configState(unit).baudCode, uint8_t(tries == 1 ? command.mid(5, 2).toInt(nullptr, 16)
                                                                     : sim::simBaudCode(baud)));
    }

    // Failed exchanges of the setting command each show their box, then the INIT* box.
    void settingWithoutAnswers()
    {
        Bench b;
        sim::Module &unit = b.addUnit(1);
        b.h.atPass(1, [&] {
            b.c<QComboBox>(QStringLiteral("baudrateCombo"))->setCurrentText(QStringLiteral("19200"));
            // Silence with no fault count keeps every later exchange unanswered.
            unit.fault = sim::Fault::Silence;
            b.c<QPushButton>(QStringLiteral("Command3"))->click();
        });
        b.h.closeAfterPasses(3);
        b.h.open(0);
        // Seven error boxes, one per failed send, then the INIT* box.
        QCOMPARE(b.h.boxes().size(), 8);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(b.h.boxes()[i].title, QStringLiteral("Send_receive_Cmd()"));
            QVERIFY(b.h.boxes()[i].prompt.startsWith(QStringLiteral("Error code: ")));
            QCOMPARE(b.h.boxes()[i].icon, BoxIcon::Critical);
        }
        QVERIFY(b.h.boxes()[7].prompt.startsWith(QStringLiteral("Please connect Init* to GND,")));
        // No answer means no change, so the record keeps 9600.
        QCOMPARE(int(b.h.record(0).Baud), 9600);
    }

    // The port cannot be opened again for the Setting: its box, nothing sent, the timer stays
    // stopped and the window open, and the polling reports the lost unit in the caption.
    void settingPortFailure()
    {
        Bench b;
        b.addUnit(1);
        QTimer *timer = nullptr;
        size_t mark = 0;
        b.h.atPass(1, [&] {
            timer = b.panel().findChild<QTimer *>(QStringLiteral("Timer1"));
            // The panel polls every 250 ms while it is open.
            QCOMPARE(timer->interval(), 250);
            QVERIFY(timer->isActive());
            b.c<QComboBox>(QStringLiteral("baudrateCombo"))->setCurrentText(QStringLiteral("38400"));
            // The port is unplugged after loading, so the Setting cannot reopen it.
            sim::unplugPort(b.h.bench.port);
            mark = b.mark();
            b.c<QPushButton>(QStringLiteral("Command3"))->click();
            // The timer is stopped before the failed open and not restarted.
            QVERIFY(!timer->isActive());
        });
        QString caption;
        // A second pass happens only because the window stays open after the failure.
        b.h.atPass(2, [&] { caption = b.panel().windowTitle(); });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(b.h.eventPasses(), 2);
        QCOMPARE(b.sent(mark), QStringList());
        QCOMPARE(b.h.boxes().size(), 1);
        QCOMPARE(b.h.boxes()[0].title, QStringLiteral("PY20   Open_Com()"));
        QVERIFY(b.h.boxes()[0].prompt.startsWith(QStringLiteral("Error Code: ")));
        QCOMPARE(caption, QStringLiteral("Error cause by BAD Communication !"));
        QCOMPARE(int(b.h.record(0).Baud), 9600);
    }

    // A Setting without a baud rate sends nothing, says so, and polling goes on.
    void settingWithoutRate()
    {
        Bench b;
        b.addUnit(1, 9600);
        size_t mark = 0;
        b.h.atPass(1, [&] {
            // Index -1 leaves no rate selected.
            b.c<QComboBox>(QStringLiteral("baudrateCombo"))->setCurrentIndex(-1);
            mark = b.mark();
            b.c<QPushButton>(QStringLiteral("Command3"))->click();
        });
        b.h.closeAfterPasses(3);
        b.h.open(0);
        // The window stays open and polling goes on for all three passes.
        QCOMPARE(b.h.eventPasses(), 3);
        QVERIFY(b.sent(mark).filter(QRegularExpression(QStringLiteral("^%"))).isEmpty());
        QCOMPARE(b.h.boxes().size(), 1);
        QCOMPARE(b.h.boxes()[0].prompt, QStringLiteral("Select a Baud Rate, then Click \"Setting\" again !"));
    }

    // The port cannot be opened: the Yes/No box; No leaves the window without the port, with no
    // firmware and both options visible and unselected.
    void portFailure()
    {
        Bench b;
        b.addUnit(1);
        // Unplugged before the panel opens, so loading cannot open the port.
        sim::unplugPort(b.h.bench.port);
        // The answer taken by the Yes/No box that asks whether to quit.
        b.h.env.boxes.answers.push_back(BoxAnswer::No);
        bool visible = false;
        b.h.atPass(1, [&] {
            // After No the panel still shows, without a port.
            visible = b.panel().isVisible();
            QCOMPARE(b.c<QLineEdit>(QStringLiteral("txtFirmware"))->text(), QString());
            for (int i = 0; i < 2; ++i) {
                auto *option = b.h.control<QRadioButton>(QStringLiteral("optDIActive"), i);
                QVERIFY(option->isVisible());
                QVERIFY(!option->isChecked());
            }
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QVERIFY(visible);
        QVERIFY(!b.h.boxes().isEmpty());
        QVERIFY2(b.h.boxes()[0].title.startsWith(QStringLiteral("frmPW00 OPEN_COM Error Code: ")),
                 qPrintable(b.h.boxes()[0].title));
        QCOMPARE(b.h.boxes()[0].prompt, QStringLiteral("Quit this ") + ProgramFileName());
        QCOMPARE(b.h.boxes()[0].buttons, BoxButtons::YesNo);
        // No was chosen, so the program is not ended.
        QCOMPARE(b.h.env.endProgramCalls, 0);
    }

    // The Help button shows the help window over the panel; no tick is served while it is up.
    void helpWindowHoldsTheTicks()
    {
        Bench b;
        b.addUnit(1);
        int helps = 0;
        QStringList sentWhileUp;
        // Called when the help dialog is shown; runs a tick while it is up and keeps the frames
        // sent.
        b.h.onChild = [&](QDialog &child) {
            ++helps;
            // QCOMPARE returns from the function it sits in, so it runs in its own void lambda
            // inside this int-returning one.
            [&] { QCOMPARE(child.objectName(), QStringLiteral("frmDIReverseHelp")); }();
            const size_t mark = b.mark();
            b.panel().Timer1_Timer();
            sentWhileUp = b.sent(mark);
            return 0;
        };
        b.h.atPass(1, [&] { b.c<QPushButton>(QStringLiteral("cmdDIReverseHelp"))->click(); });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(helps, 1);
        QVERIFY(sentWhileUp.isEmpty());
    }

    // The help window's caption, tabs and description, character for character.
    void helpTexts()
    {
        // Built but never shown; the texts are checked as constructed.
        frmDIReverseHelp help;
        QCOMPARE(help.windowTitle(), QStringLiteral("Help"));
        auto *tabs = help.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Description"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("DI Active 1, Normal 0 (Default)"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("DI Active 0, Normal 1"));
        QCOMPARE(tabs->currentIndex(), 0);
        const QString expected = QStringLiteral(
            "This function only works when PK or PVK DI,DIO modules\n"
            "inserted into PK MCU unit.\n"
            "The VELK firmware must be A3.05 or above\n"
            "The VELK Utility must be 4.3.9 or above\n"
            "The supported modules are list below\n"
            "32*DI:                           PW89,PV089\n"
            "16*DI:                           PW94,PW98,PV094,PV098\n"
            "8*DI:                             PW29,PW07,PV029,PV007\n"
            "16*DI + 16*DO:          PW25\n"
            "8*DI + 8*DO:               PW86,PW81,PW35,PV086,PV081\n"
            "4*DI + 4*DO:               PW06,PV006 \n"
            "\n");
        QCOMPARE(help.findChild<QTextEdit *>(QStringLiteral("rt"))->toPlainText(), expected);
    }

    // The shipped lamp pictures load, lit and unlit told apart by their colour.
    void shippedLampPictures()
    {
        const QString resources = qEnvironmentVariable("VELK_SOURCE_DIR") + QStringLiteral("/resources/");
        // Without the source folder the lamp pictures cannot be found, so the test is skipped.
        if (!QFile::exists(resources + QStringLiteral("on2.ico")))
            QSKIP("VELK_SOURCE_DIR names the source folder");
        QImage on(resources + QStringLiteral("on2.ico"));
        QImage off(resources + QStringLiteral("off2.ico"));
        QCOMPARE(on.size(), QSize(32, 32));
        QCOMPARE(off.size(), QSize(32, 32));
        // The pixel at 22,22 tells the pictures apart: lit has green more than twice the red,
        // unlit is dim with green and red close.
        const QColor lit = on.pixelColor(22, 22), dark = off.pixelColor(22, 22);
        QVERIFY(lit.green() > 2 * lit.red());
        QVERIFY(dark.green() < 160 && qAbs(dark.green() - dark.red()) < 10);
        // The corner pixel is fully transparent.
        QCOMPARE(on.pixelColor(0, 0).alpha(), 0);
    }
};

QTEST_MAIN(TestControllerUnitPanel)
#include "test_controller_unit_panel.moc"
