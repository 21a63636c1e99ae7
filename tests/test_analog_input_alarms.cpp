// frmAI's alarm and output side on simulated modules: the lamps each pass paints by alarm mode
// and output word (the picture over each output lamp reading on while it is red), the power-on and safe values written from free outputs and the value read
// just before, the Read buttons' press and release, output clicks, the alarm Setting with its
// limit checks, and what Load shows (limits, event counter, DI).
#include "panels/analog_input/analog_input_alarm_controls.h"
#include "panels/analog_input/analog_input_panel.h"
#include "sim/sim_ai_settings.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "support/panel_harness.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Holds the harness and one simulated module at address 01; each test row builds its own Bench, so
// module state, recorded frames and boxes never carry over between rows.
struct Bench {
    explicit Bench(const QString &model)
    {
        InstallAnalogInputPanel();
        module = &h.addModule(0x01, model, 9600, false, 0);
        sim::configState(*module).firmwareMajor = 0xB1;
        sim::configState(*module).firmwareMinor = 0x03;
    }
    sim::AnalogState &analog() { return sim::analogState(*module); }
    sim::AiSettingsState &settings() { return module->state<sim::AiSettingsState>(); }
    // The dynamic_cast yields null unless the harness's current panel is a frmAI; it is only
    // called inside atPass callbacks here, while the panel is open.
    frmAI *panel() { return dynamic_cast<frmAI *>(h.panel()); }
    // The module answers its next request with a refusal.
    void refuseNext()
    {
        module->fault = sim::Fault::Refuse;
        // A count of 1 limits the refusal to exactly one request; in startupWrites that request is
        // the ~014 read, so the write that would follow it is never reached.
        module->faultCount = 1;
    }
    // Collects the recorded frames that start with head, in send order, as Latin-1 strings so they
    // compare directly with QStringList rows; frames with any other prefix are dropped.
    QStringList sent(const QByteArray &head)
    {
        QStringList out;
        for (const QByteArray &f : h.frames())
            if (f.startsWith(head))
                out << QString::fromLatin1(f);
        return out;
    }
    // The colours of lamps `name`_0.. as letters: R red, W white, G light grey, Y yellow.
    QString lamps(const QString &name, int count)
    {
        QString out;
        // Lamp k is the control called name with index k, so count must not exceed the lamps the
        // model shows.
        for (int k = 0; k < count; ++k) {
            const QColor c = ai_alarm::LampColour(h.control<QLabel>(name, k));
            // Any colour outside the four gives '?', so an unexpected colour shows up in the
            // failure text instead of matching a letter.
            out += c == ai_alarm::kRed      ? QLatin1Char('R')
                   : c == ai_alarm::kWhite  ? QLatin1Char('W')
                   : c == ai_alarm::kGrey   ? QLatin1Char('G')
                   : c == ai_alarm::kYellow ? QLatin1Char('Y')
                                            : QLatin1Char('?');
        }
        return out;
    }
    PanelHarness h;
    // Points at a module owned by h; h is declared first, so it is built before this pointer and
    // destroyed after it.
    sim::Module *module = nullptr;
};

// The single-pair alarm of the simulated module drives output 0 (below the low limit) and 1
// (above the high one); with the reading 0, limits 10 and -10 raise both.
void RaiseBothAlarms(sim::AnalogState &a)
{
    a.inputs[0] = 0.0;
    a.lowLimit = 10.0;
    a.highLimit = -10.0;
}

} // namespace

// Each slot builds a Bench, queues checks for chosen poll passes with atPass, then sets
// closeAfterPasses and calls open(0); state checked after open(0) reflects everything those passes
// did.
class TestAnalogInputAlarms : public QObject {
    Q_OBJECT

private slots:
    // Each pass paints the output and alarm lamps by mode and word; Write Power On takes only the
    // free outputs that are on, and carries the safe value the module reports just before.
    void lamps_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("mode");
        // outputs is the module's output word; bit k belongs to output lamp k.
        QTest::addColumn<uint>("outputs");
        QTest::addColumn<bool>("alarmsRaised");
        QTest::addColumn<QString>("outputLamps");
        QTest::addColumn<QString>("alarmLamps");
        // powerOnWrite holds the power-on byte in characters 4-5 and the safe byte in 6-7, the
        // same positions startupWrites reads back.
        QTest::addColumn<QString>("powerOnWrite");
        // The word is 0, yet both output lamps are red while the latched alarms are raised; no
        // output counts as free, so the power-on byte is 00 and the safe byte 5A follows.
        QTest::newRow("QL59 latch, word 3") << "QL59" << 2 << 0u << true << "RR" << "RR" << "~015005A\r";
        // Output 1 is on and, with alarms disabled, free, so Write Power On sends 02 followed by
        // the safe byte 5A.
        QTest::newRow("QL59 disabled, word 2") << "QL59" << 0 << 2u << false << "WR" << "GG" << "~015025A\r";
        QTest::newRow("QL48 momentary, idle") << "QL48" << 1 << 0u << false << "GG" << "WW" << "~015005A\r";
        // Word 12 lights outputs 2 and 3; outputs 0 and 1 stay grey while both alarm lamps are
        // red, and the power-on byte 0C holds only bits 2 and 3.
        QTest::newRow("QL23 momentary, word 15") << "QL23" << 1 << 12u << true << "GGRR" << "RR" << "~0150C5A\r";
        QTest::newRow("PV023 disabled, 2 and 3 on") << "PV023" << 0 << 12u << false << "WWRR" << "GG" << "~015005A\r";
        // Word 9 lights outputs 0 and 3, but only bit 0 reaches the power-on byte, giving 01.
        QTest::newRow("PV023 disabled, 0 and 3 on") << "PV023" << 0 << 9u << false << "RWGR" << "GG" << "~015015A\r";
    }
    void lamps()
    {
        QFETCH(QString, model);
        QFETCH(int, mode);
        QFETCH(uint, outputs);
        QFETCH(bool, alarmsRaised);
        QFETCH(QString, outputLamps);
        QFETCH(QString, alarmLamps);
        QFETCH(QString, powerOnWrite);
        Bench b(model);
        // Mode 0, 1 or 2 as in the row names (disabled, momentary, latch); the combo box must show
        // the same index.
        b.analog().alarmMode = static_cast<uint8_t>(mode);
        b.analog().digitalOutputs = outputs;
        if (alarmsRaised)
            RaiseBothAlarms(b.analog());
        else {
            // Limits -10 and 10 bracket the reading 0, so neither alarm trips.
            b.analog().lowLimit = -10.0;
            b.analog().highLimit = 10.0;
        }
        // 0x33 never appears on the wire: the power-on byte is built from the outputs, while the
        // safe value 0x5A, read with ~014, is sent back unchanged.
        b.settings().powerOn = 0x33;
        b.settings().safe = 0x5A;
        // Checks wait for the second pass so the first has already read outputs and alarms and
        // painted the lamps.
        b.h.atPass(2, [&] {
            QCOMPARE(b.lamps(QStringLiteral("shpDO"), int(outputLamps.size())), outputLamps);
            QCOMPARE(b.lamps(QStringLiteral("shpAlarmDO"), 2), alarmLamps);
            // The picture over each output lamp says the output's state: on exactly while red.
            for (int k = 0; k < outputLamps.size(); ++k) {
                // Each picture must expose a checkable accessible state, and checked must match a
                // red lamp at the same index.
                QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(b.h.control<QWidget>("imgOutAlarm", k));
                QVERIFY(picture && picture->state().checkable);
                QCOMPARE(bool(picture->state().checked), outputLamps.at(k) == QLatin1Char('R'));
            }
            QCOMPARE(b.h.control<QComboBox>("cboAlarmMode")->currentIndex(), mode);
            // Clear Latch is enabled for every mode except disabled (index 0).
            QCOMPARE(b.h.control<QWidget>("cmdClearLatchAlarm")->isEnabled(), mode != 0);
            // Clearing frames and boxes first leaves only what the click records.
            b.h.frames().clear();
            b.h.boxes().clear();
            b.h.control<QPushButton>("cmdWritePowerOnValue", 0)->click();
            // The write is preceded by exactly one ~014 read of the module's current values, and
            // nothing else with prefix ~01 is sent.
            QCOMPARE(b.sent("~01"), (QStringList{QStringLiteral("~014\r"), powerOnWrite}));
            QCOMPARE(b.h.boxes().size(), 1);
            QVERIFY(b.h.boxes()[0].prompt.contains(QStringLiteral("Module Power On Value and Safe Value")));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // Write Safe carries the power-on value read just before; a failed read writes nothing.
    void startupWrites_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("refuseRead");
        QTest::addColumn<QStringList>("frames");
        QTest::addColumn<QString>("box");
        // Write Safe: output word 1 becomes the safe byte 01 while the power-on value 03, read by
        // ~014, is sent back, giving ~0150301.
        QTest::newRow("Write Safe") << "cmdWriteSafeValue_0" << false << QStringList{"~014\r", "~0150301\r"}
                                    << "Module Power On Value and Safe Value";
        // Write Power On: the word 1 goes in the power-on position and the safe value 02 read just
        // before follows, giving ~0150102.
        QTest::newRow("Write Power On") << "cmdWritePowerOnValue_0" << false
                                        << QStringList{"~014\r", "~0150102\r"} << "Module Power On Value and Safe Value";
        // A refused ~014 ends the click before any write, and the single box reports the failed
        // read.
        QTest::newRow("Write Safe, read refused") << "cmdWriteSafeValue_0" << true << QStringList{"~014\r"}
                                                  << "Get module power on value or safe value failed!";
        QTest::newRow("Write Power On, read refused") << "cmdWritePowerOnValue_0" << true << QStringList{"~014\r"}
                                                      << "Get module power on value or safe value failed!";
    }
    void startupWrites()
    {
        QFETCH(QString, button);
        QFETCH(bool, refuseRead);
        QFETCH(QStringList, frames);
        QFETCH(QString, box);
        Bench b(QStringLiteral("QL59"));
        // Output 0 on gives the word 1 that becomes whichever value the button writes.
        b.analog().digitalOutputs = 1;
        b.settings().powerOn = 0x03;
        b.settings().safe = 0x02;
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            b.h.boxes().clear();
            // The refusal is armed after the clears and just before the click, so it hits the
            // click's read rather than a poll.
            if (refuseRead)
                b.refuseNext();
            b.h.control<QPushButton>(button)->click();
            QCOMPARE(b.sent("~01"), frames);
            QCOMPARE(b.h.boxes().size(), 1);
            // The expected text may sit in either the title or the prompt; a failure prints both.
            QVERIFY2(b.h.boxes()[0].prompt.contains(box) || b.h.boxes()[0].title.contains(box),
                     qPrintable(b.h.boxes()[0].title + " / " + b.h.boxes()[0].prompt));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        // After the run the simulator holds what the last frame carried: hex characters 4-5 as
        // power-on and 6-7 as safe; on refusal the starting 3 and 2 stay.
        QCOMPARE(int(b.settings().powerOn), refuseRead ? 3 : frames.last().mid(4, 2).toInt(nullptr, 16));
        QCOMPARE(int(b.settings().safe), refuseRead ? 2 : frames.last().mid(6, 2).toInt(nullptr, 16));
    }

    // Pressing a Read button (any mouse button) stops polling and shows the value in yellow and white (bits beyond
    // the outputs ignored); releasing it resumes. A failed read resumes as soon as its box closes.
    void startupReads_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("pressedLamps");
        QTest::addColumn<int>("flagWhilePressed");
        QTest::addColumn<Qt::MouseButton>("mouse");
        // Power-on 5 has bits 0 and 2; the QL59 shows two output lamps, so bit 2 is dropped and
        // lamp 0 turns yellow: YW.
        QTest::newRow("Read Power On 5") << "cmdReadPowerOnValue_0" << false << "YW" << 0 << Qt::LeftButton;
        QTest::newRow("Read Power On 5, right button") << "cmdReadPowerOnValue_0" << false << "YW" << 0 << Qt::RightButton;
        // Safe 0x0A has bits 1 and 3; bit 3 falls outside the two lamps, leaving WY.
        QTest::newRow("Read Safe 2") << "cmdReadSafeValue_0" << false << "WY" << 0 << Qt::LeftButton;
        QTest::newRow("Read Safe 2, middle button") << "cmdReadSafeValue_0" << false << "WY" << 0 << Qt::MiddleButton;
        // A refused read shows no value (WW), and its box has already closed during the press, so
        // polling is back on (flag 1) before the release.
        QTest::newRow("Read Power On refused") << "cmdReadPowerOnValue_0" << true << "WW" << 1 << Qt::LeftButton;
    }
    void startupReads()
    {
        QFETCH(QString, button);
        QFETCH(bool, refuse);
        QFETCH(QString, pressedLamps);
        QFETCH(int, flagWhilePressed);
        QFETCH(Qt::MouseButton, mouse);
        Bench b(QStringLiteral("QL59"));
        b.settings().powerOn = 0x05;
        b.settings().safe = 0x0A;
        b.h.atPass(1, [&] {
            auto *read = b.h.control<QPushButton>(button);
            b.h.boxes().clear();
            if (refuse)
                b.refuseNext();
            // A press without release, so lamps, flag and boxes can be checked while the button is
            // held.
            QTest::mousePress(read, mouse);
            QCOMPARE(b.lamps(QStringLiteral("shpDO"), 2), pressedLamps);
            // Flag 0 while held is the stopped polling; the refused row already reads 1 here.
            QCOMPARE(int(b.panel()->driver().flag()), flagWhilePressed);
            QCOMPARE(b.h.boxes().size(), refuse ? 1 : 0);
            QTest::mouseRelease(read, mouse);
            QCOMPARE(int(b.panel()->driver().flag()), 1);
        });
        // The next pass repaints from the module's outputs, all off, so the value shown while
        // pressed does not persist.
        b.h.atPass(2, [&] { QCOMPARE(b.lamps(QStringLiteral("shpDO"), 2), QStringLiteral("WW")); });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // A click on an output picture toggles it and writes its pair: outputs 2 and 3 of the two-pair
    // models with the pair selector 1.
    void outputClick_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<uint>("before");
        QTest::addColumn<int>("picture");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<uint>("after");
        // Output 3 lies in pair 1 (outputs 2 and 3); after the toggle the word is 8 and the pair's
        // bits are (8 >> 2) & 3 = 2, sent after DO1 as 02.
        QTest::newRow("QL23 output 3") << "QL23" << 0u << 3 << "@01DO102\r" << 8u;
        // With output 3 on, toggling 2 makes 12, whose pair bits are 3, so DO103.
        QTest::newRow("QL23 output 2, 3 on") << "QL23" << 8u << 2 << "@01DO103\r" << 12u;
        // Output 1 is in pair 0; 4 | 2 = 6, and 6 & 3 = 2 gives DO002 while output 2 stays on.
        QTest::newRow("QL23 output 1") << "QL23" << 4u << 1 << "@01DO002\r" << 6u;
        // The QL59 sends its whole word rather than a pair: 2 | 1 = 3 goes out as 00000003.
        QTest::newRow("QL59 output 0, 1 on") << "QL59" << 2u << 0 << "@0100000003\r" << 3u;
        // Clicking a lit output turns it off: word 2 with bit 1 toggled becomes 0.
        QTest::newRow("QL59 output 1 off") << "QL59" << 2u << 1 << "@0100000000\r" << 0u;
    }
    void outputClick()
    {
        QFETCH(QString, model);
        QFETCH(uint, before);
        QFETCH(int, picture);
        QFETCH(QString, frame);
        QFETCH(uint, after);
        Bench b(model);
        b.analog().digitalOutputs = before;
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            QTest::mouseClick(b.h.control<QWidget>("imgOutAlarm", picture), Qt::LeftButton);
            // Exactly one frame per click.
            QCOMPARE(b.h.frames().size(), size_t(1));
            QCOMPARE(QString::fromLatin1(b.h.frames()[0]), frame);
            QCOMPARE(b.analog().digitalOutputs, after);
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // The alarm Setting: a mode sends enable, low and high limits; Disable sends the disable; a
    // limit that is not a number in full, or no mode selected, sends nothing.
    void alarmSetting_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("moduleMode");
        // listIndex is the entry selected before Setting; -1 leaves nothing selected.
        QTest::addColumn<int>("listIndex");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<int>("modeAfter");
        // A mode that is sent shows these three boxes in this order.
        const QStringList set{"Alarm Mode", "Low Alarm Limit Value", "High Alarm Limit Value"};
        // Spaces around a limit are accepted: " 7 " is stored as 7, matching the trimmed
        // conversion in the check.
        QTest::newRow("momentary") << "QL59" << 0 << 1 << "-2.5" << " 7 " << set << true << 1;
        QTest::newRow("latch") << "QL59" << 0 << 2 << "10" << "20" << set << true << 2;
        QTest::newRow("low 1e1 is no number") << "QL59" << 0 << 2 << "1e1" << "20" << QStringList{"Low Alarm Value:"} << false << 0;
        QTest::newRow("high 2.75 not rounded") << "QL59" << 0 << 1 << "-1" << "2.75" << set << true << 1;
        // With index 0 the limit texts do not matter: x and y still let Disable go out.
        QTest::newRow("disable") << "QL59" << 2 << 0 << "x" << "y" << QStringList{"Alarm Disabled"} << true << 0;
        QTest::newRow("low not a number") << "QL59" << 0 << 2 << "1.5x" << "20" << QStringList{"Low Alarm Value:"} << false << 0;
        QTest::newRow("high empty") << "QL59" << 0 << 1 << "1.5" << "" << QStringList{"High Alarm Value:"} << false << 0;
        // Mode 5 is beyond the three entries, so the combo shows -1; Setting with nothing selected
        // sends no frame and no box, and the module keeps 5.
        QTest::newRow("mode outside the list") << "QL59" << 5 << -1 << "1" << "2" << QStringList{} << false << 5;
        QTest::newRow("PV023 latch") << "PV023" << 0 << 2 << "-1.25" << "3" << set << true << 2;
        QTest::newRow("PV023 disable") << "PV023" << 1 << 0 << "" << "" << QStringList{"Alarm Disabled"} << true << 0;
    }
    void alarmSetting()
    {
        QFETCH(QString, model);
        QFETCH(int, moduleMode);
        QFETCH(int, listIndex);
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(QStringList, boxes);
        QFETCH(bool, sends);
        QFETCH(int, modeAfter);
        Bench b(model);
        b.analog().alarmMode = static_cast<uint8_t>(moduleMode);
        // Starting limits -1 and 1 differ from every enabling row's typed values, so a matching
        // stored limit proves the write.
        b.analog().lowLimit = -1.0;
        b.analog().highLimit = 1.0;
        b.h.atPass(1, [&] {
            // The combo mirrors the module's mode only for 0 to 2; any other mode leaves it
            // unselected.
            QCOMPARE(b.h.control<QComboBox>("cboAlarmMode")->currentIndex(), moduleMode <= 2 ? moduleMode : -1);
            b.h.control<QComboBox>("cboAlarmMode")->setCurrentIndex(listIndex);
            b.h.control<QLineEdit>("txtLow")->setText(low);
            b.h.control<QLineEdit>("txtHigh")->setText(high);
            b.h.frames().clear();
            b.h.boxes().clear();
            b.h.control<QPushButton>("AlarmSetting")->click();
            QCOMPARE(b.h.boxes().size(), boxes.size());
            for (int i = 0; i < boxes.size(); ++i)
                QVERIFY2(b.h.boxes()[i].prompt.contains(boxes[i]), qPrintable(b.h.boxes()[i].prompt));
            QCOMPARE(b.h.frames().empty(), !sends);
            QCOMPARE(int(b.analog().alarmMode), modeAfter);
            // Limits are compared only when an enabling mode went out; for example 2.75 must
            // arrive exactly, not rounded.
            if (listIndex > 0 && sends) {
                QCOMPARE(b.analog().lowLimit, low.trimmed().toDouble());
                QCOMPARE(b.analog().highLimit, high.trimmed().toDouble());
                QCOMPARE(b.h.control<QComboBox>("cboAlarmMode")->currentIndex(), listIndex);
            }
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }

    // Load shows the limits in "00.000"; each pass shows DI and the event count with its sign
    // position.
    void loadAndCounter_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<double>("lowLimit");
        QTest::addColumn<double>("highLimit");
        QTest::addColumn<uint>("inputs");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("lowText");
        QTest::addColumn<QString>("highText");
        QTest::addColumn<QString>("countText");
        // -3.25 is shown with two integer digits and three decimals as -03.250; count 0 gets a
        // leading space where a minus sign would go.
        QTest::newRow("QL59 limit -3.25, count 0") << "QL59" << -3.25 << 5.5 << 0u << 0 << "-03.250" << "05.500" << " 0";
        // 123.4567 keeps its three integer digits and rounds to 123.457; input word 1 paints the
        // DI lamp green.
        QTest::newRow("QL48 count 12, DI on") << "QL48" << 0.0 << 123.4567 << 1u << 12 << "00.000" << "123.457" << " 12";
    }
    void loadAndCounter()
    {
        QFETCH(QString, model);
        QFETCH(double, lowLimit);
        QFETCH(double, highLimit);
        QFETCH(uint, inputs);
        QFETCH(int, count);
        QFETCH(QString, lowText);
        QFETCH(QString, highText);
        QFETCH(QString, countText);
        Bench b(model);
        b.analog().lowLimit = lowLimit;
        b.analog().highLimit = highLimit;
        b.analog().digitalInputs = inputs;
        b.analog().eventCount = static_cast<uint16_t>(count);
        b.h.atPass(1, [&] {
            QCOMPARE(b.h.control<QLineEdit>("txtLow")->text(), lowText);
            QCOMPARE(b.h.control<QLineEdit>("txtHigh")->text(), highText);
            QCOMPARE(b.h.control<QLineEdit>("txtEventCounter")->text(), countText);
            // The DI lamp is green for any nonzero input word and teal for zero.
            QCOMPARE(ai_alarm::LampColour(b.h.control<QLabel>("shpDI")), inputs ? ai_alarm::kGreen : ai_alarm::kTeal);
            b.h.frames().clear();
            b.h.control<QPushButton>("clrCounter")->click();
            QCOMPARE(b.sent("@01CE"), QStringList{"@01CE\r"});
        });
        // The next pass reads the cleared counter and shows " 0".
        b.h.atPass(2, [&] { QCOMPARE(b.h.control<QLineEdit>("txtEventCounter")->text(), QStringLiteral(" 0")); });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // A pass whose reads fail reports them in the status line and leaves the lamps alone.
    void failedPass()
    {
        Bench b(QStringLiteral("QL59"));
        // Word 2 lights output 1, so pass 1 paints WR.
        b.analog().digitalOutputs = 2;
        b.h.atPass(1, [&] {
            QCOMPARE(b.lamps(QStringLiteral("shpDO"), 2), QStringLiteral("WR"));
            // Silence without a fault count keeps the module mute from here on, so every read of
            // pass 2 fails.
            b.module->fault = sim::Fault::Silence;
            b.h.statusHistory().clear();
        });
        b.h.atPass(2, [&] {
            // The lamps keep pass 1's colours because a failed read leaves them unpainted.
            QCOMPARE(b.lamps(QStringLiteral("shpDO"), 2), QStringLiteral("WR"));
            const QString all = b.h.statusHistory().join(QLatin1Char('|'));
            QVERIFY2(all.contains(QStringLiteral("  Get DO ReadBack")), qPrintable(all));
            QVERIFY2(all.contains(QStringLiteral("  Get DI Value and DI Counter")), qPrintable(all));
            // Failures reach the status line only; no box is shown.
            QVERIFY(b.h.boxes().isEmpty());
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }
};

// QTEST_MAIN builds the application object the widgets need, then runs each private slot, feeding
// each one the rows of its _data slot.
QTEST_MAIN(TestAnalogInputAlarms)
#include "test_analog_input_alarms.moc"
