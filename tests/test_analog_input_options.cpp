// frmAI's LED display, QL23 channel selection, linear mapping, excitation output, frame buttons
// and guide window, on simulated modules.
#include "panels/analog_input/analog_input_panel.h"
#include "sim/sim_ai_settings.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "support/panel_harness.h"
#include "support/slider_mouse.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTextEdit>
#include <QtTest>

namespace {

// One module at address 01. `name` is the name the simulated module reports, version letters
// included ("QL23D"); the found-module row holds the model and the letters apart.
struct Bench {
    explicit Bench(const QString &name, uint16_t firmware = 0xB103, int16_t foundBy = 0)
    {
        InstallAnalogInputPanel();
        qsizetype digitsEnd = 0;
        while (digitsEnd < name.size() && !name.at(digitsEnd).isDigit())
            ++digitsEnd;
        while (digitsEnd < name.size() && name.at(digitsEnd).isDigit())
            ++digitsEnd;
        module = &h.addModule(0x01, name, 9600, false, foundBy);
        h.record(0).Model = name.left(digitsEnd);
        h.record(0).Suffix = name.mid(digitsEnd);
        sim::configState(*module).firmwareMajor = static_cast<uint8_t>(firmware >> 8);
        sim::configState(*module).firmwareMinor = static_cast<uint8_t>(firmware & 0xFF);
    }
    sim::AiSettingsState &settings() { return module->state<sim::AiSettingsState>(); }
    const frmAI &panel() { return *dynamic_cast<frmAI *>(h.panel()); }
    QRadioButton *option(const char *name, int i) { return h.control<QRadioButton>(QLatin1String(name), i); }
    // Which element of an option array is checked (-1 for none).
    int checked(const char *name, int count)
    {
        for (int i = 0; i < count; ++i)
            if (option(name, i)->isChecked())
                return i;
        return -1;
    }
    void click(const char *name) { h.control<QPushButton>(QLatin1String(name))->click(); }
    QStringList sent()
    {
        QStringList out;
        for (const QByteArray &f : h.frames())
            out << QString::fromLatin1(f);
        return out;
    }
    // Runs `step` in the first event pass (the panel is live), then closes the panel.
    void run(const std::function<void()> &step)
    {
        bool ran = false;
        h.atPass(1, [&] {
            step();
            ran = true;
        });
        h.closeAfterPasses(1);
        h.open(0);
        QVERIFY(ran);
    }
    PanelHarness h;
    sim::Module *module = nullptr;
};

const QString kWarning = QStringLiteral(
    "The QL23 version is less then B1.3.\r\n"
    "   Note1: If sampling rate is 2Hz, it will write channel selected value to EEPROM each time,\r\n"
    "              when read Analog Value.And it will cause EEPROM damage for channel selected setting !\r\n"
    "   Note2: If the QL23 has LED, the LED display will be changed every scan loop !\r\n"
    "\r\n"
    "Are you sure to use 2Hz mode for QL23 ?");

} // namespace

class TestAnalogInputOptions : public QObject {
    Q_OBJECT

private slots:
    // What Load shows of the display: the mode's option, and the host-data Setting only in host
    // control on the two models that have a data command. A mode outside the options selects
    // nothing.
    void ledState_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("send");
        QTest::newRow("QL62 host control") << "QL62D" << 3 << 3 << true;
        QTest::newRow("QL62 channel 0") << "QL62D" << 0 << 0 << false;
        QTest::newRow("DX62 as QL62") << "DX62D" << 3 << 3 << true;
        QTest::newRow("QL59 host control") << "QL59D" << 2 << 2 << true;
        QTest::newRow("QL59 module control") << "QL59D" << 1 << 1 << false;
        QTest::newRow("QL23 host control, no data command") << "QL23D" << 2 << 2 << false;
        QTest::newRow("QL23 mode outside the options") << "QL23D" << 3 << -1 << false;
    }
    void ledState()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(int, option);
        QFETCH(bool, send);
        Bench b(name);
        b.settings().ledFirst = static_cast<uint8_t>(mode);
        b.run([&] {
            QCOMPARE(b.checked("optLED", 4), option);
            QCOMPARE(b.h.control<QWidget>("cmdSendToLed")->isEnabled(), send);
            QCOMPARE(int(b.panel().state().LEDMode), mode);
            if (send) {
                b.h.frames().clear();
                b.h.control<QLineEdit>("txtleddata")->setText(QStringLiteral("-0.5"));
                b.click("cmdSendToLed");
                QCOMPARE(b.settings().ledData, QByteArray("-0.5"));
            }
        });
        QCOMPARE(b.h.boxes().size(), send ? 1 : 0);   // the data's OK box
    }

    // Without "D" among the letters the LED controls are disabled and nothing is asked.
    void noDisplay()
    {
        Bench b(QStringLiteral("QL62"));
        b.run([&] {
            for (const char *name : {"optLED_0", "optLED_3", "optMLED_1", "txtleddata", "cmdSendToLed"})
                QVERIFY2(!b.h.control<QWidget>(QLatin1String(name))->isEnabled(), name);
        });
        QVERIFY(!b.sent().contains(QStringLiteral("$018\r")));
    }

    // A format click: over VELK only the mode travels and the read-back leaves the format, so the
    // options return to their previous selection; over Modbus both bytes travel and are read back.
    // A mode click carries the present format.
    void ledClicks_data()
    {
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("sentMode");
        QTest::addColumn<int>("sentFormat");   // -1: not sent
        QTest::addColumn<int>("format");       // checked format option afterwards
        QTest::newRow("VELK format") << 0 << "optMLED_2" << 3 << -1 << -1;
        QTest::newRow("VELK mode") << 0 << "optLED_1" << 1 << -1 << -1;
        QTest::newRow("Modbus format") << 1 << "optMLED_2" << 1 << 2 << 2;
        QTest::newRow("Modbus mode") << 1 << "optLED_2" << 2 << 1 << 1;
    }
    void ledClicks()
    {
        QFETCH(int, foundBy);
        QFETCH(QString, control);
        QFETCH(int, sentMode);
        QFETCH(int, sentFormat);
        QFETCH(int, format);
        Bench b(QStringLiteral("QL62D"), 0xB103, static_cast<int16_t>(foundBy));
        b.settings().ledFirst = foundBy == 0 ? 3 : 1;
        b.settings().ledSecond = 1;
        b.run([&] {
            b.h.frames().clear();
            b.h.control<QRadioButton>(control)->click();
            if (foundBy == 0) {
                QCOMPARE(b.sent(), (QStringList{QStringLiteral("$018%1\r").arg(sentMode), QStringLiteral("$018\r")}));
            } else {
                QCOMPARE(int(b.settings().ledSecond), sentFormat);
                QCOMPARE(b.h.frames().size(), size_t(2));
            }
            QCOMPARE(int(b.settings().ledFirst), sentMode);
            QCOMPARE(b.checked("optLED", 4), sentMode);
            QCOMPARE(b.checked("optMLED", 4), format);
        });
    }

    // QL23 below B103: "2-Channel (By  Switch)" warns; No sends nothing and leaves Single Channel;
    // Yes, without a command, hides the channel options, shows both labels and reads both
    // channels by switching (select the channel, 300 ms, then "#AA"); closing the panel selects
    // channel 0.
    void twoChannelBySwitch_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void twoChannelBySwitch()
    {
        QFETCH(bool, yes);
        Bench b(QStringLiteral("QL23"), 0xB102);
        sim::analogState(*b.module).inputs[0] = 1.25;
        sim::analogState(*b.module).inputs[1] = -3.5;
        int64_t sleptBefore = 0;
        b.h.atPass(1, [&] {
            QCOMPARE(b.checked("optSample", 2), 0);
            b.h.frames().clear();
            b.h.boxes().clear();
            b.h.env.boxes.answers.push_back(yes ? BoxAnswer::Yes : BoxAnswer::No);
            b.option("optSample", 1)->click();
            QCOMPARE(b.h.boxes().size(), 1);
            const RecordedBox &box = b.h.boxes()[0];
            QCOMPARE(box.title, QStringLiteral("Warning QL23"));
            QCOMPARE(box.prompt, kWarning);
            QCOMPARE(box.icon, BoxIcon::Exclamation);
            QCOMPARE(box.buttons, BoxButtons::YesNo);
            QCOMPARE(b.h.env.boxes.beeps, 1);
            QVERIFY(b.h.frames().empty());
            QCOMPARE(b.checked("optSample", 2), yes ? 1 : 0);
            QCOMPARE(b.h.control<QWidget>("optAI", 0)->isVisible(), !yes);
            QCOMPARE(b.h.control<QWidget>("lbAI", 1)->isVisible(), yes);
            QCOMPARE(int(b.panel().state().ChannelEnableMask), yes ? 3 : 1);
            QCOMPARE(int(b.panel().state().ChannelSwitchFlag), yes ? 1 : 0);
            sleptBefore = b.h.env.clock.slept;
        });
        b.h.atPass(2, [&] {
            const QStringList reads = b.sent().filter(QRegularExpression(QStringLiteral("^(#01|\\$013)")));
            QCOMPARE(reads, yes ? (QStringList{QStringLiteral("$0130\r"), QStringLiteral("#01\r"),
                                               QStringLiteral("$0131\r"), QStringLiteral("#01\r")})
                                : QStringList{QStringLiteral("#010\r")});
            if (yes)
                QVERIFY(b.h.env.clock.slept - sleptBefore >= 600);
            QCOMPARE(b.h.control<QLineEdit>("txtAI", 0)->text(), QStringLiteral("01.2500"));
            if (yes)
                QCOMPARE(b.h.control<QLineEdit>("txtAI", 1)->text(), QStringLiteral("-03.5000"));
            b.h.frames().clear();
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(b.sent().filter(QStringLiteral("$013")), yes ? QStringList{QStringLiteral("$0130\r")} : QStringList{});
    }

    // QL23 from B103 and PV023 with any firmware: the two-channel option sends "$AA332" without a
    // warning and shows the state the module then reports.
    void twoChannelMode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("firmware");
        QTest::newRow("QL23 B103") << "QL23" << 0xB103;
        QTest::newRow("PV023 A100") << "PV023" << 0xA100;
    }
    void twoChannelMode()
    {
        QFETCH(QString, name);
        QFETCH(int, firmware);
        Bench b(name, static_cast<uint16_t>(firmware));
        b.run([&] {
            b.h.frames().clear();
            b.h.boxes().clear();
            b.option("optSample", 1)->click();
            QCOMPARE(b.sent(), (QStringList{QStringLiteral("$01332\r"), QStringLiteral("$013\r")}));
            QCOMPARE(b.h.boxes().size(), 1);   // the setting's OK box, no warning
            QVERIFY(!b.h.boxes()[0].title.startsWith(QStringLiteral("Warning")));
            QCOMPARE(int(b.panel().state().SelectedChannelState), 2);
            QVERIFY(b.h.control<QWidget>("lbAI", 0)->isVisible());
            QVERIFY(!b.h.control<QWidget>("optAI", 1)->isVisible());
            QCOMPARE(int(b.panel().state().ChannelEnableMask), 3);
        });
    }

    // A channel option selects that channel on the module and shows what it then reports (a
    // refused selection and read-back: the state before, shown again); Single Channel selects
    // channel 0, pauses 30 ms and reads the state back.
    void singleChannel_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("pause");
        QTest::addColumn<bool>("fromTwoChannels");
        QTest::addColumn<bool>("refused");
        QTest::newRow("CH:1") << "optAI_1" << "$0131\r" << 1 << 0 << false << false;
        QTest::newRow("CH:1 refused") << "optAI_1" << "$0131\r" << 0 << 0 << false << true;
        QTest::newRow("Single Channel") << "optSample_0" << "$0130\r" << 0 << 30 << true << false;
    }
    void singleChannel()
    {
        QFETCH(QString, control);
        QFETCH(QString, command);
        QFETCH(int, state);
        QFETCH(int, pause);
        QFETCH(bool, fromTwoChannels);
        QFETCH(bool, refused);
        Bench b(QStringLiteral("QL23"));
        b.settings().twoChannelMode = fromTwoChannels;
        b.run([&] {
            QCOMPARE(int(b.panel().state().SelectedChannelState), fromTwoChannels ? 2 : 0);
            b.h.frames().clear();
            if (refused) {
                b.module->fault = sim::Fault::Refuse;
                b.module->faultCount = 2;
            }
            const int64_t slept = b.h.env.clock.slept;
            b.h.control<QRadioButton>(control)->click();
            QCOMPARE(b.sent(), (QStringList{command, QStringLiteral("$013\r")}));
            QCOMPARE(b.h.env.clock.slept - slept, int64_t(pause));
            QCOMPARE(int(b.panel().state().SelectedChannelState), state);
            QCOMPARE(b.checked("optAI", 2), state);
            QCOMPARE(b.checked("optSample", 2), 0);
            QCOMPARE(int(b.panel().state().ChannelEnableMask), 1 << state);
            QVERIFY(b.h.control<QWidget>("optAI", 1)->isVisible());
        });
    }

    // The mapping hint by the module's type code; codes without a hint keep the label's text.
    void linearHint_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("hint");
        QTest::newRow("0x00") << 0x00 << "[a,b] must between [-15.0, 15.0] mV";
        QTest::newRow("0x05") << 0x05 << "[a,b] must between [-2.5, 2.5] V";
        QTest::newRow("0x06") << 0x06 << "[a,b] must between [-20.0, 20.0] mA";
        QTest::newRow("0x07 keeps the text") << 0x07 << "";
        QTest::newRow("0x08") << 0x08 << "[a,b] must between [-10.0, +10.0] mV";
        QTest::newRow("0x0C") << 0x0C << "[a,b] must between [-150, +150] mV";
        QTest::newRow("0x0D") << 0x0D << "[a,b] must between [-20, +20] mA";
        QTest::newRow("0x0E keeps the text") << 0x0E << "";
    }
    void linearHint()
    {
        QFETCH(int, code);
        QFETCH(QString, hint);
        Bench b(QStringLiteral("QL23"));
        sim::configState(*b.module).typeCode = static_cast<uint8_t>(code);
        b.run([&] { QCOMPARE(b.h.control<QLabel>("Label15")->text(), hint); });
    }

    // The mapping read at Load: mode option, boxes enabled with the mode, values as 000.000. The
    // mode click writes and reads back; Setting sends the four values with the type code, or,
    // when a box is not a number in full, names the field and sends nothing.
    void linearMapping()
    {
        Bench b(QStringLiteral("QL78"));
        sim::configState(*b.module).typeCode = 0x05;
        auto &a = sim::analogState(*b.module);
        a.sourceLow = 1.5;
        a.sourceHigh = -2.25;
        a.targetLow = 0;
        a.targetHigh = 20;
        b.run([&] {
            QCOMPARE(b.checked("optLinear", 2), 0);
            QVERIFY(!b.h.control<QWidget>("txtSourceLow")->isEnabled());
            QVERIFY(!b.h.control<QWidget>("cmdLinearSetting")->isEnabled());
            QStringList shown;
            for (const char *box : {"txtSourceLow", "txtSourceHigh", "txtTargetLow", "txtTargetHigh"})
                shown << b.h.control<QLineEdit>(QLatin1String(box))->text();
            QCOMPARE(shown, (QStringList{"001.500", "-002.250", "000.000", "020.000"}));

            b.h.frames().clear();
            b.option("optLinear", 1)->click();
            QCOMPARE(b.sent().first(), QStringLiteral("$01A1\r"));
            QCOMPARE(int(b.settings().linearMode), 1);
            QCOMPARE(b.checked("optLinear", 2), 1);
            QVERIFY(b.h.control<QWidget>("txtTargetHigh")->isEnabled());
            QVERIFY(b.h.control<QWidget>("cmdLinearSetting")->isEnabled());

            b.h.frames().clear();
            b.h.boxes().clear();
            b.h.control<QLineEdit>("txtTargetLow")->setText(QStringLiteral("4x"));
            b.click("cmdLinearSetting");
            QVERIFY(b.h.frames().empty());
            QCOMPARE(b.h.boxes().size(), 1);
            QVERIFY2(b.h.boxes()[0].prompt.contains(QStringLiteral("Target Low Value (c)")),
                     qPrintable(b.h.boxes()[0].prompt));

            b.h.boxes().clear();
            b.h.control<QLineEdit>("txtTargetLow")->setText(QStringLiteral(" 4 "));
            b.click("cmdLinearSetting");
            QCOMPARE(b.h.frames().size(), size_t(1));
            QCOMPARE(int(a.mappingChannel), 0x05);
            QCOMPARE(a.sourceHigh, -2.25);
            QCOMPARE(a.targetLow, 4.0);
            QCOMPARE(a.targetHigh, 20.0);
        });
    }

    // The slider writes the position in tenths of a volt only when the user moves it, then shows
    // the read-back; a read-back outside 0 to 10 V puts the slider at its nearer end.
    void excitation_data()
    {
        QTest::addColumn<double>("present");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::newRow("5 V") << 5.0 << 50 << "05.00";
        QTest::newRow("above 10 V") << 12.5 << 100 << "12.50";
        QTest::newRow("below 0 V") << -1.0 << 0 << "-01.00";
    }
    void excitation()
    {
        QFETCH(double, present);
        QFETCH(int, position);
        QFETCH(QString, text);
        Bench b(QStringLiteral("QL23"));
        auto &a = sim::analogState(*b.module);
        a.outputs[0] = present;
        b.run([&] {
            auto *slider = b.h.control<QSlider>("Slider1");
            auto *box = b.h.control<QLineEdit>("txtExcitation");
            QCOMPARE(slider->value(), position);
            QCOMPARE(box->text(), text);

            b.h.frames().clear();
            slider->setValue(20);   // the program's own change
            QVERIFY(b.h.frames().empty());

            slider->setSliderPosition(37);   // a user move
            QCOMPARE(b.h.frames().size(), size_t(2));
            QCOMPARE(a.outputs[0], 3.7);
            QCOMPARE(slider->value(), 37);
            QCOMPARE(box->text(), QStringLiteral("03.70"));

            // A click on the groove is a user move as well.
            b.h.frames().clear();
            ClickSliderGroove(slider);
            QVERIFY(slider->value() > 37);
            QCOMPARE(b.h.frames().size(), size_t(2));
            QCOMPARE(a.outputs[0], slider->value() / 10.0);

            b.h.frames().clear();
            b.click("cmdSetStartUpVoltageOutput");
            QCOMPARE(b.sent(), QStringList{QStringLiteral("$01S\r")});
            QVERIFY(b.settings().startupOutput);
        });
    }

    // "Excitation" brings its frame to the configuration frame's left edge at the alarm frame's
    // top and puts the alarm frame out of view; "Alarm Setting" does the reverse.
    void frameButtons()
    {
        Bench b(QStringLiteral("QL23"));
        b.run([&] {
            QWidget *alarm = b.h.control<QWidget>("fmeAlarm");
            QWidget *excitation = b.h.control<QWidget>("fmeExcitation");
            const int left = b.h.control<QWidget>("fmeConfig")->x();
            const int top = alarm->y();
            const int away = TwipsToPixels(13000);
            b.click("cmdExcitation");
            QCOMPARE(excitation->pos(), QPoint(left, top));
            QCOMPARE(alarm->x(), away);
            b.click("cmdAlarm");
            QCOMPARE(alarm->pos(), QPoint(left, top));
            QCOMPARE(excitation->x(), away);
        });
    }

    // "Help" shows the guide modally.
    void guide()
    {
        Bench b(QStringLiteral("QL23"), 0xB102);
        QString title, guide;
        bool toolWindow = false;
        b.h.onChild = [&](QDialog &d) {
            title = d.windowTitle();
            toolWindow = (d.windowFlags() & Qt::Tool) == Qt::Tool && !(d.windowFlags() & Qt::WindowMaximizeButtonHint);
            guide = d.findChild<QTextEdit *>(QStringLiteral("RichTextBox1"))->toPlainText();
            return 0;
        };
        b.run([&] { b.click("cmdQL23Help"); });
        QCOMPARE(title, QStringLiteral("QL23 Program Guide"));
        QVERIFY(toolWindow);
        for (const char *part : {"2-Channel (By Switch):", "2-Channel Mode:", "Single Channel:", "Note1:", "Note2:",
                                 "Note3:", "$AA332"})
            QVERIFY2(guide.contains(QLatin1String(part)), part);
    }
};

QTEST_MAIN(TestAnalogInputOptions)
#include "test_analog_input_options.moc"
