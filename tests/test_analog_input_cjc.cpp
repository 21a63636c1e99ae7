// frmAI's cold-junction compensation on simulated modules: the on/off switch, the module and
// per-channel offsets as they go on the wire and come back, the up-down limits, typed offsets
// that cannot be sent, the firmware gate of the per-channel offsets, the thermocouple condition
// and the temperature display.
#include "core/globals.h"
#include "panels/analog_input/analog_input_panel.h"
#include "panels/kit/typed_number.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "support/panel_harness.h"
#include "support/up_down_mouse.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// A module found at address 01 with a thermocouple range (every channel, for the models with a
// range per channel), so the offset Setting is enabled.
struct Bench {
    explicit Bench(const QString &model, int16_t foundBy = 0, uint16_t firmware = 0xA305)
    {
        InstallAnalogInputPanel();
        module = &h.addModule(0x01, model, 9600, false, foundBy);
        auto &config = sim::configState(*module);
        config.firmwareMajor = static_cast<uint8_t>(firmware >> 8);
        config.firmwareMinor = static_cast<uint8_t>(firmware & 0xFF);
        config.typeCode = 0x0F;
        config.channelRanges.fill(0x0E);
    }
    sim::AnalogState &analog() { return sim::analogState(*module); }
    frmAI *panel() { return dynamic_cast<frmAI *>(h.panel()); }
    QLineEdit *box(const QString &name) { return h.control<QLineEdit>(name); }
    void click(const QString &name) { h.control<QPushButton>(name)->click(); }
    void choose(const QString &name, int index) { h.control<QRadioButton>(name, index)->click(); }
    // VELK frames starting with `head`.
    QList<QByteArray> velk(const QByteArray &head)
    {
        QList<QByteArray> out;
        for (const QByteArray &f : h.frames())
            if (f.startsWith(head))
                out << f;
        return out;
    }
    // Modbus 0x46 requests of sub-function `sub`: the sub-function and its data, without the
    // address and CRC.
    QList<QByteArray> modbus46(int sub)
    {
        QList<QByteArray> out;
        for (const QByteArray &f : h.frames())
            if (f.size() > 4 && f.at(0) == 0x01 && f.at(1) == 0x46 && static_cast<uint8_t>(f.at(2)) == sub)
                out << f.mid(2, f.size() - 4);
        return out;
    }
    // The offset writes: VELK "$019" with a value, Modbus 0x46/2C.
    QList<QByteArray> offsetWrites(int16_t foundBy)
    {
        if (foundBy != 0)
            return modbus46(0x2C);
        QList<QByteArray> out;
        for (const QByteArray &f : velk("$019"))
            if (f.size() > 5 && f.at(4) != 'C')
                out << f;
        return out;
    }
    bool outOfRangeBox(const QString &title)
    {
        for (const RecordedBox &b : h.boxes())
            if (b.prompt == QStringLiteral("Offset value is out of range!!") && b.title == title &&
                b.icon == BoxIcon::Critical)
                return true;
        return false;
    }
    PanelHarness h;
    sim::Module *module = nullptr;
};

} // namespace

class TestAnalogInputCJC : public QObject {
    Q_OBJECT

private slots:
    // The module offset typed and sent with its Setting: the text on the wire (hundredths, halves
    // to even) and the box showing what the module holds afterwards.
    void moduleOffset_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1.23 VELK") << "QL59" << 0 << "1.23" << QByteArray("$019+007B\r") << "+01.23";
        QTest::newRow("-5.3 VELK") << "QL59" << 0 << "-5.3" << QByteArray("$019-0212\r") << "-05.30";
        QTest::newRow("-5.3 Modbus") << "QL59" << 1 << "-5.3" << bytesOf({0x2C, 0x00, 0xFD, 0xEE}) << "-05.30";
        QTest::newRow("0 VELK is plus") << "QL93" << 0 << "0" << QByteArray("$019+0000\r") << "+00.00";
        QTest::newRow("0.125 halves to even, down") << "QL93" << 0 << "+0.125" << QByteArray("$019+000C\r") << "+00.12";
        QTest::newRow("-0.375 halves to even, up") << "PV093" << 1 << "-0.375" << bytesOf({0x2C, 0x00, 0xFF, 0xDA})
                                                   << "-00.38";
        QTest::newRow("limit 40") << "QL70" << 0 << "40" << QByteArray("$019+0FA0\r") << "+40.00";
        QTest::newRow("limit -40 Modbus") << "QL70" << 1 << "-40.00" << bytesOf({0x2C, 0x00, 0xF0, 0x60}) << "-40.00";
    }
    void moduleOffset()
    {
        QFETCH(QString, model);
        QFETCH(int, foundBy);
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        QFETCH(QString, shown);
        Bench b(model, static_cast<int16_t>(foundBy), 0xB202);
        b.analog().cjcOffset = 77;
        b.h.atPass(1, [&] {
            QCOMPARE(b.box("txtOffset")->text(), QStringLiteral("+00.77"));
            b.h.frames().clear();
            b.box("txtOffset")->setText(typed);
            b.click(QStringLiteral("cmdOffset"));
            QCOMPARE(b.offsetWrites(static_cast<int16_t>(foundBy)), QList<QByteArray>{sent});
            QCOMPARE(b.box("txtOffset")->text(), shown);
            QCOMPARE(b.panel()->state().ModuleCJCOffset, static_cast<float>(shown.toDouble()));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // The per-channel offsets, written by the range Setting: nothing while every box holds the
    // module's value; once one changed every channel goes out, then they are read back.
    void channelOffsets_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent");   // channel 0's write
        QTest::addColumn<QString>("shown");
        QTest::newRow("QL70 0 VELK is minus") << "QL70" << 0 << 0xA305 << "0" << QByteArray("$019-0000C0\r") << "+00.00";
        QTest::newRow("QL70 1.5 VELK") << "QL70" << 0 << 0xA305 << "1.5" << QByteArray("$019+0096C0\r") << "+01.50";
        QTest::newRow("QL70 -1.5 Modbus") << "QL70" << 1 << 0xA111 << "-1.5" << bytesOf({0x2C, 0x80, 0xFF, 0x6A})
                                          << "-01.50";
        QTest::newRow("QL93 -1.5 Modbus") << "QL93" << 1 << 0xB202 << "-1.5" << bytesOf({0x2C, 0x80, 0x00, 0xF1})
                                          << "-01.50";
        QTest::newRow("QL93 -1.5 VELK") << "QL93" << 0 << 0xB202 << "-1.5" << QByteArray("$019-000FC0\r") << "-01.50";
        QTest::newRow("QL93 12.7 Modbus") << "PV093" << 1 << 0xB202 << "12.7" << bytesOf({0x2C, 0x80, 0x00, 0x7F})
                                          << "+12.70";
        QTest::newRow("QL93 -12.8 Modbus") << "QL93" << 1 << 0xB202 << "-12.8" << bytesOf({0x2C, 0x80, 0x00, 0x80})
                                           << "-12.80";
    }
    void channelOffsets()
    {
        QFETCH(QString, model);
        QFETCH(int, foundBy);
        QFETCH(int, firmware);
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        QFETCH(QString, shown);
        Bench b(model, static_cast<int16_t>(foundBy), static_cast<uint16_t>(firmware));
        b.analog().channelCjcOffsets.fill(10);
        const QString loaded = model.endsWith(QLatin1String("93")) ? QStringLiteral("+01.00") : QStringLiteral("+00.10");
        b.h.atPass(1, [&] {
            for (int i = 0; i < 8; ++i)
                QCOMPARE(b.h.control<QLineEdit>("txtSCJC", i)->text(), loaded);
            b.h.frames().clear();
            b.h.boxes().clear();
            b.click(QStringLiteral("cmdRangeSetting"));
            QCOMPARE(b.offsetWrites(static_cast<int16_t>(foundBy)), QList<QByteArray>{});
            QVERIFY(b.h.boxes().isEmpty());

            b.h.control<QLineEdit>("txtSCJC", 0)->setText(typed);
            b.click(QStringLiteral("cmdRangeSetting"));
            const QList<QByteArray> writes = b.offsetWrites(static_cast<int16_t>(foundBy));
            QCOMPARE(writes.size(), 8);
            QCOMPARE(writes[0], sent);
            QCOMPARE(b.h.control<QLineEdit>("txtSCJC", 0)->text(), shown);
            QCOMPARE(b.h.control<QLineEdit>("txtSCJC", 7)->text(), loaded);
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // The up-down buttons step the box by the chosen step and stop at the model's limits with
    // the box; nothing is sent.
    void steps_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("step");   // optDeg index
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("limit");
        QTest::newRow("+39.5 up 1.0") << "QL59" << "txtOffset" << "+39.5" << 0 << 1 << "+40.0" << true;
        QTest::newRow("+01.5 up 0.1") << "QL59" << "txtOffset" << "+01.5" << 2 << 1 << "+01.6" << false;
        QTest::newRow("-05.3 down 1.0") << "QL59" << "txtOffset" << "-05.3" << 0 << -1 << "-06.3" << false;
        QTest::newRow("-39.9 down 0.1") << "QL93" << "txtOffset" << "-39.9" << 2 << -1 << "-40.0" << true;
        QTest::newRow("QL93 -12.7 down 0.1") << "QL93" << "txtSCJC_0" << "-12.7" << 2 << -1 << "-12.80" << true;
        QTest::newRow("QL93 +12.6 up 0.1") << "QL93" << "txtSCJC_5" << "+12.60" << 2 << 1 << "+12.70" << true;
        QTest::newRow("QL93 +12.5 up 0.1") << "PV093" << "txtSCJC_5" << "+12.50" << 2 << 1 << "+12.60" << false;
        QTest::newRow("QL93 +13 down 1.0") << "QL93" << "txtSCJC_1" << "+13" << 0 << -1 << "+12.00" << false;
        QTest::newRow("QL70 -39.5 down 1.0") << "QL70" << "txtSCJC_3" << "-39.50" << 0 << -1 << "-40.00" << true;
        QTest::newRow("QL70 +39.95 up 0.1") << "QL70" << "txtSCJC_7" << "+39.95" << 2 << 1 << "+40.00" << true;
        QTest::newRow("QL70 +12.7 up 0.1") << "QL70" << "txtSCJC_7" << "+12.7" << 2 << 1 << "+12.80" << false;
    }
    void steps()
    {
        QFETCH(QString, model);
        QFETCH(QString, box);
        QFETCH(QString, start);
        QFETCH(int, step);
        QFETCH(int, direction);
        QFETCH(QString, result);
        QFETCH(bool, limit);
        Bench b(model, 0, 0xB202);
        b.h.atPass(1, [&] {
            QVERIFY(b.h.control<QRadioButton>("optDeg", 2)->isChecked());   // 0.1 after Load
            b.choose(QStringLiteral("optDeg"), step);
            b.h.frames().clear();
            b.h.boxes().clear();
            b.box(box)->setText(start);
            const QString upDown = box == QLatin1String("txtOffset") ? QStringLiteral("UpDown2")
                                                                     : QStringLiteral("udSCJC_") + box.right(1);
            ClickUpDown(b.h.control<QWidget>(upDown), direction > 0);
            QCOMPARE(b.box(box)->text(), result);
            QCOMPARE(b.outOfRangeBox(QStringLiteral("Setting ") + model.left(4)), limit);
            QCOMPARE(b.h.boxes().size(), limit ? 1 : 0);
            QVERIFY(b.h.frames().empty());
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // A typed offset that is not a number or lies outside its limits: the box, and the Setting
    // sends nothing at all (not even the changed range beside it).
    void typedOutOfRange_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::newRow("module 40.5") << "QL59" << "txtOffset" << "40.5" << "cmdOffset";
        QTest::newRow("module -40.01") << "QL59" << "txtOffset" << "-40.01" << "cmdOffset";
        QTest::newRow("module abc") << "QL59" << "txtOffset" << "abc" << "cmdOffset";
        QTest::newRow("module empty") << "QL93" << "txtOffset" << "" << "cmdOffset";
        QTest::newRow("module exponent") << "QL70" << "txtOffset" << "1e1" << "cmdOffset";
        QTest::newRow("QL93 channel 12.8") << "QL93" << "txtSCJC_2" << "12.8" << "cmdRangeSetting";
        QTest::newRow("QL93 channel -12.85") << "PV093" << "txtSCJC_2" << "-12.85" << "cmdRangeSetting";
        QTest::newRow("QL70 channel 41 with a range") << "QL70" << "txtSCJC_7" << "41" << "cmdRangeSetting";
        QTest::newRow("QL70 channel 5x") << "QL70" << "txtSCJC_0" << "5x" << "cmdRangeSetting";
    }
    void typedOutOfRange()
    {
        QFETCH(QString, model);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, button);
        Bench b(model, 0, 0xB202);
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            b.h.boxes().clear();
            if (model == QLatin1String("QL70"))
                b.h.control<QComboBox>("cboMultiInput", 1)->setCurrentIndex(7);
            b.box(box)->setText(text);
            b.click(button);
            QCOMPARE(b.h.boxes().size(), 1);
            // A text that is no number is asked for again as a number; a number beyond the
            // limits gets the range box.
            const bool number = text == QLatin1String("40.5") || text.startsWith(QLatin1Char('-')) ||
                                text == QLatin1String("12.8") || text == QLatin1String("41");
            if (number) {
                QVERIFY(b.outOfRangeBox(QStringLiteral("Setting ") + model.left(4)));
            } else {
                QCOMPARE(b.h.boxes()[0].prompt, NumberNeededText());
                QCOMPARE(b.h.boxes()[0].title, QStringLiteral("Setting ") + model.left(4));
            }
            QVERIFY(b.h.frames().empty());
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(int(sim::configState(*b.module).channelRanges[1]), 0x0E);
    }

    // A QL70 over Modbus takes per-channel offsets from firmware A111 only; below it they are
    // neither read nor written, and its ranges still work.
    void modbusFirmwareGate_data()
    {
        QTest::addColumn<int>("firmware");
        QTest::addColumn<int>("reads");
        QTest::newRow("A110: no offsets") << 0xA110 << 0;
        QTest::newRow("A111: offsets") << 0xA111 << 16;   // at Load and after the Setting
    }
    void modbusFirmwareGate()
    {
        QFETCH(int, firmware);
        QFETCH(int, reads);
        Bench b(QStringLiteral("QL70"), 1, static_cast<uint16_t>(firmware));
        b.h.atPass(1, [&] {
            QCOMPARE(b.h.control<QLineEdit>("txtSCJC", 0)->isVisibleTo(b.h.panel()), reads > 0);
            b.h.control<QComboBox>("cboMultiInput", 2)->setCurrentIndex(24);
            b.h.control<QLineEdit>("txtSCJC", 1)->setText(QStringLiteral("2"));
            b.click(QStringLiteral("cmdRangeSetting"));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(int(sim::configState(*b.module).channelRanges[2]), 0x19);
        int channelReads = 0;
        for (const QByteArray &r : b.modbus46(0x2B))
            channelReads += static_cast<uint8_t>(r.at(1)) >= 0x80 ? 1 : 0;
        QCOMPARE(channelReads, reads);
        QCOMPARE(b.modbus46(0x2C).size(), reads > 0 ? 8 : 0);
        QCOMPARE(int(b.analog().channelCjcOffsets[1]), reads > 0 ? 200 : 0);
    }

    // The thermocouple condition of a model with a range per channel follows its channels: the
    // offset Setting and the on/off options are enabled, and the pass reads the temperature,
    // while any channel has a thermocouple range.
    void thermocoupleChannels_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("code");    // the channel's code at Load; the others hold 08
        QTest::addColumn<int>("entry");   // the entry chosen for it
        QTest::addColumn<bool>("active");
        QTest::newRow("last thermocouple channel to voltage") << 3 << 0x0E << 7 << false;
        QTest::newRow("a voltage channel to thermocouple") << 5 << 0x08 << 13 << true;
    }
    void thermocoupleChannels()
    {
        QFETCH(int, channel);
        QFETCH(int, code);
        QFETCH(int, entry);
        QFETCH(bool, active);
        Bench b(QStringLiteral("QL70"));
        auto &ranges = sim::configState(*b.module).channelRanges;
        ranges.fill(0x08);
        ranges[static_cast<size_t>(channel)] = static_cast<uint8_t>(code);
        auto enabled = [&] {
            return QList<bool>{b.h.control<QWidget>("cmdOffset")->isEnabled(),
                               b.h.control<QWidget>("optCJC_0")->isEnabled(),
                               b.h.control<QWidget>("optCJC_1")->isEnabled()};
        };
        b.h.atPass(1, [&] {
            QCOMPARE(enabled(), QList<bool>(3, !active));
            b.h.control<QComboBox>("cboMultiInput", channel)->setCurrentIndex(entry);
            b.click(QStringLiteral("cmdRangeSetting"));
            QCOMPARE(int(ranges[static_cast<size_t>(channel)]), ChannelRangeCode(QStringLiteral("QL70"), entry));
            QCOMPARE(enabled(), QList<bool>(3, active));
            QCOMPARE(int(b.panel()->state().ThermocoupleActive), active ? 1 : 0);
            b.h.frames().clear();
        });
        b.h.atPass(3, [&] {
            QVERIFY(b.velk("#01").size() >= 2);   // the passes went on reading the channels
            QCOMPARE(b.velk("$013\r").size(), active ? 2 : 0);
        });
        b.h.closeAfterPasses(3);
        b.h.open(0);
    }

    // "Enable" sends 1 and leaves the module compensating, "Disable" 0; the options show what the
    // module says afterwards, and neither when it cannot be read.
    void onOff_data()
    {
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("after");
        QTest::newRow("Enable VELK") << 0 << 0 << 0 << false << 1;
        QTest::newRow("Disable VELK") << 0 << 1 << 1 << false << 0;
        QTest::newRow("Enable Modbus") << 1 << 0 << 0 << false << 1;
        QTest::newRow("Disable Modbus") << 1 << 1 << 1 << false << 0;
        QTest::newRow("Enable refused") << 0 << 0 << 0 << true << 0;
    }
    void onOff()
    {
        QFETCH(int, foundBy);
        QFETCH(int, before);
        QFETCH(int, option);
        QFETCH(bool, refused);
        QFETCH(int, after);
        Bench b(QStringLiteral("QL59"), static_cast<int16_t>(foundBy));
        b.analog().cjcStatus = static_cast<uint8_t>(before);
        auto on = [&] { return b.h.control<QRadioButton>("optCJC", 0); };
        auto off = [&] { return b.h.control<QRadioButton>("optCJC", 1); };
        b.h.atPass(1, [&] {
            QCOMPARE(on()->isChecked(), before == 1);
            QCOMPARE(off()->isChecked(), before != 1);
            b.h.frames().clear();
            if (refused) {
                b.module->fault = sim::Fault::Refuse;
                b.module->faultCount = 2;   // the write and its read-back
            }
            b.choose(QStringLiteral("optCJC"), option);
            if (foundBy == 0)
                QCOMPARE(b.velk("~01C").first(), option == 0 ? QByteArray("~01C1\r") : QByteArray("~01C0\r"));
            else
                QCOMPARE(b.modbus46(0x2E).first(), bytesOf({0x2E, 0x00, option == 0 ? 1 : 0}));
            QCOMPARE(int(b.analog().cjcStatus), after);
            QCOMPARE(on()->isChecked(), !refused && after == 1);
            QCOMPARE(off()->isChecked(), !refused && after == 0);
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // The temperature each pass, with one minus sign when negative; a failed read keeps the
    // last value shown.
    void temperature_data()
    {
        QTest::addColumn<int>("foundBy");
        QTest::newRow("VELK") << 0;
        QTest::newRow("Modbus") << 1;
    }
    void temperature()
    {
        QFETCH(int, foundBy);
        Bench b(QStringLiteral("QL59"), static_cast<int16_t>(foundBy));
        b.analog().cjcTemperature = -5.3;
        auto shown = [&] { return b.box(QStringLiteral("txtCJCTemperature"))->text(); };
        b.h.atPass(1, [&] {
            QCOMPARE(shown(), QStringLiteral("-05.30"));
            b.analog().cjcTemperature = 31.25;
            b.module->fault = sim::Fault::Refuse;
            b.module->faultCount = 1;   // the first read of the next pass
        });
        b.h.atPass(2, [&] {
            QCOMPARE(shown(), QStringLiteral("-05.30"));
            QCOMPARE(b.panel()->state().CJCTemperature, -5.3f);
        });
        b.h.atPass(3, [&] { QCOMPARE(shown(), QStringLiteral("+31.25")); });
        b.h.closeAfterPasses(3);
        b.h.open(0);
    }

    // The values read belong to one opening: a module whose offset and temperature cannot be
    // read shows 0, not what the panel showed for another module before.
    void valuesStartAtZero()
    {
        sim::registerVelkHandler([](sim::Module &, const QByteArray &command) -> std::optional<QByteArray> {
            if (command == "$029" || command == "$023")
                return QByteArray("?02");
            return std::nullopt;
        }, 1);
        Bench b(QStringLiteral("QL59"));
        b.analog().cjcOffset = 530;
        b.analog().cjcTemperature = 21.5;
        sim::Module &second = b.h.addModule(0x02, QStringLiteral("QL59"));
        sim::configState(second).typeCode = 0x0F;
        QStringList shown;
        auto remember = [&] {
            shown << b.box(QStringLiteral("txtOffset"))->text() << b.box(QStringLiteral("txtCJCTemperature"))->text();
        };
        b.h.atPass(1, remember);
        b.h.closeAfterPasses(1);
        b.h.open(0);
        b.h.open(1);
        QCOMPARE(shown, QStringList({"+05.30", "+21.50", "+00.00", "+00.00"}));
    }

    // "CJC Setting" brings the frame under the configuration frame and moves the alarm frame out
    // of view.
    void pageButton()
    {
        Bench b(QStringLiteral("QL59"));
        b.h.atPass(1, [&] {
            QWidget *cjc = b.h.control<QWidget>("fmeCJC");
            QWidget *cfg = b.h.control<QWidget>("fmeConfig");
            QVERIFY(cjc->x() >= b.h.panel()->width());
            b.click(QStringLiteral("cmdCJC"));
            QCOMPARE(cjc->pos(), QPoint(cfg->x(), cfg->y() + cfg->height() + TwipsToPixels(50)));
            QCOMPARE(b.h.control<QWidget>("fmeAlarm")->x(), TwipsToPixels(13000));
            QVERIFY(cjc->isVisibleTo(b.h.panel()));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
    }
};

QTEST_MAIN(TestAnalogInputCJC)
#include "test_analog_input_cjc.moc"
