// frmAI's channel enable and input range per channel on simulated modules: the mask written by
// the boxes and buttons, the list mapping per model, the range Setting and Set All.
#include "core/globals.h"
#include "panels/analog_input/analog_input_panel.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "support/panel_harness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

namespace {

struct Bench {
    // The firmware is one 16-bit value: the high byte becomes major and the low byte minor, so
    // 0xA305 gives A3 and 05.
    explicit Bench(const QString &model, uint16_t firmware = 0xA305)
    {
        InstallAnalogInputPanel();
        module = &h.addModule(0x01, model, 9600, false, 0);
        sim::configState(*module).firmwareMajor = static_cast<uint8_t>(firmware >> 8);
        sim::configState(*module).firmwareMinor = static_cast<uint8_t>(firmware & 0xFF);
    }
    // Clicks the push button with the given full name, such as cmdSel_All_0.
    void click(const QString &name) { h.control<QPushButton>(name)->click(); }
    QStringList sent(const QByteArray &head)
    {
        QStringList out;
        for (const QByteArray &f : h.frames())
            if (f.startsWith(head))
                out << QString::fromLatin1(f);
        return out;
    }
    PanelHarness h;
    sim::Module *module = nullptr;
};

} // namespace

class TestAnalogInputChannels : public QObject {
    Q_OBJECT

private slots:
    void mapping_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("entry");
        QTest::newRow("QL70 08 is entry 7") << "QL70" << 0x08 << 7;
        QTest::newRow("QL70 06 is entry 6") << "QL70" << 0x06 << 6;
        QTest::newRow("QL70 19 is entry 24") << "PV070" << 0x19 << 24;
        QTest::newRow("QL72 2F is entry 15") << "QL72" << 0x2F << 15;
        QTest::newRow("QL72 80 is entry 16") << "QL72" << 0x80 << 16;
        QTest::newRow("QL72 81 is entry 17") << "PV072" << 0x81 << 17;
        QTest::newRow("QL79 6C is entry 12") << "QL79" << 0x6C << 12;
        QTest::newRow("QL79 70 is entry 13") << "QL79" << 0x70 << 13;
        QTest::newRow("QL79 77 is entry 20") << "QL79" << 0x77 << 20;
    }
    // ChannelRangeEntry and ChannelRangeCode must invert each other for every listed pair; entry
    // -1 gives code -1, and QL73 gives entry -1 for any code.
    void mapping()
    {
        QFETCH(QString, model);
        QFETCH(int, code);
        QFETCH(int, entry);
        QCOMPARE(ChannelRangeEntry(model, static_cast<uint8_t>(code)), entry);
        QCOMPARE(ChannelRangeCode(model, entry), code);
        QCOMPARE(ChannelRangeCode(model, -1), -1);
        QCOMPARE(ChannelRangeEntry(QStringLiteral("QL73"), static_cast<uint8_t>(code)), -1);
    }

    // QL72 (six channels): the buttons and boxes write masks of its channels only; a box
    // beyond them sends nothing; a refused write springs back.
    void mask_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<int>("mask");
        QTest::newRow("Sel All") << "cmdSel_All_0" << QStringList{"$0153F\r"} << 0x3F;
        QTest::newRow("Clr All") << "cmdClr_All_1" << QStringList{"$01500\r"} << 0x00;
        // Unchecking channel 2 clears bit 2 of the loaded mask: 0x1F & ~0x04 = 0x1B.
        QTest::newRow("CH:2 off") << "Check1_2" << QStringList{"$0151B\r"} << 0x1B;
        // Channel 7 is beyond the six channels, so no frame goes out and the mask stays at the
        // loaded 0x1F.
        QTest::newRow("CH:7 beyond the channels") << "Check1_7" << QStringList{} << 0x1F;
        // The same write goes out, but with it and its read-back refused the panel's mask and
        // boxes return to 0x1F.
        QTest::newRow("CH:2 refused") << "refuse Check1_2" << QStringList{"$0151B\r"} << 0x1F;
    }
    void mask()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, writes);
        QFETCH(int, mask);
        Bench b(QStringLiteral("QL72"));
        // The enable mask the panel loads: channels 0 to 4 on, 5 off.
        sim::analogState(*b.module).status = 0x1F;
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            QString name = action;
            if (name.startsWith(QLatin1String("refuse "))) {
                // Drops the 7-character "refuse " prefix to leave the control name.
                name = name.mid(7);
                b.module->fault = sim::Fault::Refuse;
                b.module->faultCount = 2;   // the write and its read-back
            }
            // Channel boxes are check boxes and the rest push buttons, so the name picks the
            // control type.
            if (name.startsWith(QLatin1String("Check1")))
                b.h.control<QCheckBox>(name)->click();
            else
                b.click(name);
            QCOMPARE(b.sent("$015"), writes);
            const auto *p = dynamic_cast<frmAI *>(b.h.panel());
            QCOMPARE(int(p->state().ChannelEnableMask), mask);
            // All eight boxes, including the two beyond the six channels, must mirror the mask bit
            // by bit; for 0x1B boxes 0, 1, 3 and 4 are checked.
            for (int i = 0; i < 8; ++i)
                QCOMPARE(b.h.control<QCheckBox>("Check1", i)->isChecked(), bool((mask >> i) & 1));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // The range Setting writes only changed channels and always reads back; nothing changed:
    // nothing sent, no box. Set All with every channel already on channel 0's range: no write
    // but the OK box.
    void rangeSetting()
    {
        Bench b(QStringLiteral("QL70"));
        auto &ranges = sim::configState(*b.module).channelRanges;
        // Code 0x08 on every channel, which the QL70 list shows as entry 7.
        ranges.fill(0x08);
        b.h.atPass(1, [&] {
            QCOMPARE(b.h.control<QComboBox>("cboMultiInput", 3)->currentIndex(), 7);
            b.h.frames().clear();
            b.h.boxes().clear();
            b.click(QStringLiteral("cmdRangeSetting"));
            // $017C frames are the range writes and $018C the reads: unchanged ranges write
            // nothing, yet all 8 channels are read back.
            QCOMPARE(b.sent("$017C"), QStringList{});
            QCOMPARE(b.sent("$018C").size(), 8);
            QVERIFY(b.h.boxes().isEmpty());

            b.h.frames().clear();
            b.click(QStringLiteral("cmdRangAll"));
            QCOMPARE(b.sent("$017C"), QStringList{});
            // Set All with nothing to change still confirms with one box.
            QCOMPARE(b.h.boxes().size(), 1);
            QVERIFY(b.h.boxes()[0].prompt.contains(QStringLiteral("Module Input Range")));

            b.h.frames().clear();
            b.h.boxes().clear();
            // Entry 24 is code 0x19, the only change, so only channel 2 is written.
            b.h.control<QComboBox>("cboMultiInput", 2)->setCurrentIndex(24);
            // An unselected channel is skipped rather than written, and the read-back restores its
            // entry 7.
            b.h.control<QComboBox>("cboMultiInput", 5)->setCurrentIndex(-1);
            b.click(QStringLiteral("cmdRangeSetting"));
            QCOMPARE(b.sent("$017C"), QStringList{QStringLiteral("$017C2R19\r")});
            QCOMPARE(int(ranges[2]), 0x19);
            QCOMPARE(b.h.control<QComboBox>("cboMultiInput", 5)->currentIndex(), 7);

            b.h.frames().clear();
            // With channel 0 unselected there is no range to copy to the others, so Set All sends
            // nothing.
            b.h.control<QComboBox>("cboMultiInput", 0)->setCurrentIndex(-1);
            b.click(QStringLiteral("cmdRangAll"));
            QCOMPARE(b.sent("$017C"), QStringList{});
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }
};

QTEST_MAIN(TestAnalogInputChannels)
#include "test_analog_input_channels.moc"
