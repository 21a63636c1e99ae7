// The serial analog-output windows (frmQL84, frmQL02, frmQL90) against the in-process simulator:
// read-back texts and slider positions, what a slider movement writes (exact frames and counts),
// the slider hold, the safety of writes after failed reads, one box per outage of the reads, controller
// mode and the Modbus lists.
#include "core/globals.h"
#include "core/tables.h"
#include "panels/analog_output_counter/serial_ao_panel.h"
#include "panels/kit/up_down_arrows.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "support/panel_harness.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

namespace {

// While set, every module refuses the read-back commands "$AA6" and "$AA8", or answers them with
// `g_readBackText`, or refuses the range query "$AA9" + channel.
bool g_refuseReadBack = false;
QByteArray g_readBackText;
bool g_refuseRanges = false;
SIM_REGISTER
{
    sim::registerVelkHandler(
        [](sim::Module &m, const QByteArray &command) -> std::optional<QByteArray> {
            const QByteArray address = QByteArray::number(m.address, 16).toUpper().rightJustified(2, '0');
            if (g_refuseRanges && command.size() == 5 && command.startsWith('$') && command.at(3) == '9')
                return "?" + address;
            if (command.size() < 4 || command.at(0) != '$' || (command.at(3) != '6' && command.at(3) != '8'))
                return std::nullopt;
            if (g_refuseReadBack)
                return "?" + address;
            if (!g_readBackText.isEmpty())
                return "!" + address + g_readBackText;
            return std::nullopt;
        },
        1);
    return true;
}();

struct Bench {
    Bench(const QString &model, int16_t foundBy, uint8_t typeCode, uint8_t configByte, double output)
    {
        InitTypeCodeTexts();
        InitSlewRateTexts();
        InstallSerialAoPanels();
        module = &h.addModule(0x01, model, 9600, false, foundBy);
        sim::configState(*module).typeCode = typeCode;
        sim::configState(*module).configByte = configByte;
        sim::AnalogState &s = sim::analogState(*module);
        for (size_t ch = 0; ch < 4; ++ch) {
            s.outputs[ch] = output;
            s.present[ch] = output;
        }
    }
    template <class T>
    T *c(const QString &name, int index) { return h.control<T>(name, index); }
    // A mouse movement over slider `channel` at `position`, no button pressed.
    void hover(int channel, int position, int times = 1)
    {
        QSlider *slider = c<QSlider>(QStringLiteral("Slider1"), channel);
        slider->setValue(position);
        for (int i = 0; i < times; ++i) {
            QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(slider, &move);
        }
    }
    void mouse(int channel, QEvent::Type type)
    {
        QSlider *slider = c<QSlider>(QStringLiteral("Slider1"), channel);
        QMouseEvent e(type, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(slider, &e);
    }
    std::vector<QByteArray> writes() const
    {
        std::vector<QByteArray> out;
        for (const QByteArray &f : const_cast<PanelHarness &>(h).frames()) {
            if (f.startsWith('#') || (f.size() == 8 && f.at(1) == 0x06 && f.at(2) == 0x00 && f.at(3) < 4))
                out.push_back(f);
        }
        return out;
    }
    // The value word of a Modbus register write, as four hexadecimal digits.
    static QString word(const QByteArray &frame)
    {
        const int value = (static_cast<uint8_t>(frame.at(4)) << 8) | static_cast<uint8_t>(frame.at(5));
        return QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
    }
    PanelHarness h;
    sim::Module *module = nullptr;
};

} // namespace

class TestSerialAoPanel : public QObject {
    Q_OBJECT

private slots:
    // Read-back texts, slider position, and what positions write.
    void readBackAndWrite_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<int>("configByte");
        QTest::addColumn<double>("output");
        QTest::addColumn<QString>("outputText");
        QTest::addColumn<QString>("txtAO");
        QTest::addColumn<int>("slider");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QStringList>("written");   // VELK frame text, or Modbus value word
        QTest::addColumn<int>("countDigits");        // of a hexadecimal read-back

        QTest::newRow("QL84 4-20 mA, engineering") << "QL84" << 0 << 0x31 << 0 << 12.0 << "+12.00" << "+12.00" << 50
                                                   << QList<int>{50} << QStringList{"#0112.000\r"} << 3;
        QTest::newRow("QL84 4-20 mA, hexadecimal: 12 mA rounds to even 800")
            << "QL84" << 0 << 0x31 << 2 << 12.0 << "800 (hex)" << "+12.002" << 50 << QList<int>{50}
            << QStringList{"#01800\r"} << 3;
        QTest::newRow("QL84 4-20 mA, hexadecimal: a six-digit read-back")
            << "QL84" << 0 << 0x31 << 2 << 12.0 << "000800 (hex)" << "+12.002" << 50 << QList<int>{50}
            << QStringList{"#01800\r"} << 6;
        QTest::newRow("QL84 0-10 V, hexadecimal: counts below 100 keep three digits")
            << "QL84" << 0 << 0x32 << 2 << 0.5 << "0CD (hex)" << "+00.501" << 5 << QList<int>{5, 1}
            << QStringList{"#010CD\r", "#01029\r"} << 3;
        QTest::newRow("QL84 Modbus 0-20 mA: 07FF") << "QL84" << 1 << 0x30 << 0 << 9.9976 << "07FF" << "+09.998" << 50
                                                   << QList<int>{50} << QStringList{"0800"} << 3;
        QTest::newRow("QL84 percent, 0-10 V") << "QL84" << 0 << 0x32 << 1 << 50.0 << "+50.00 (%)" << "+05.000" << 50
                                              << QList<int>{50} << QStringList{"#01+050.00\r"} << 3;
        QTest::newRow("QL02 Modbus +/-10 V: C000 and the four corners")
            << "QL02" << 1 << 0x33 << 0 << -10.0 << "-10.000" << "-10.000" << 0 << QList<int>{75, 25, 100, 0}
            << QStringList{"1FFF", "E000", "3FFF", "C000"} << 3;
        QTest::newRow("QL02 0-5 V: one step is +00.050") << "QL02" << 0 << 0x34 << 0 << 0.0 << "+00.000" << "+00.000" << 0
                                                         << QList<int>{1} << QStringList{"#010+00.050\r"} << 3;
        QTest::newRow("QL90 0-10 V per channel") << "QL90" << 0 << 0x3F << 0 << 5.0 << "+05.00" << "+05.00" << 50
                                                 << QList<int>{30} << QStringList{"#01003.000\r"} << 3;
    }
    void readBackAndWrite()
    {
        QFETCH(QString, model);
        QFETCH(int, foundBy);
        QFETCH(int, typeCode);
        QFETCH(int, configByte);
        QFETCH(double, output);
        QFETCH(QString, outputText);
        QFETCH(QString, txtAO);
        QFETCH(int, slider);
        QFETCH(QList<int>, positions);
        QFETCH(QStringList, written);
        QFETCH(int, countDigits);
        Bench b(model, static_cast<int16_t>(foundBy), static_cast<uint8_t>(typeCode), static_cast<uint8_t>(configByte), output);
        sim::analogState(*b.module).countDigits = countDigits;
        b.h.atPass(1, [&] {
            QCOMPARE(b.c<QLineEdit>("outputText", 0)->text(), outputText);
            QCOMPARE(b.c<QLineEdit>("txtAO", 0)->text(), txtAO);
            if (model == QLatin1String("QL02"))
                QCOMPARE(b.c<QLineEdit>("readbackText", 0)->text(), outputText);
            QCOMPARE(b.c<QSlider>("Slider1", 0)->value(), slider);
            for (int p : positions)
                b.hover(0, p);
            const auto writes = b.writes();
            QCOMPARE(static_cast<int>(writes.size()), written.size());
            for (int i = 0; i < written.size(); ++i)
                QCOMPARE(foundBy == 1 ? Bench::word(writes[static_cast<size_t>(i)]) : QString::fromLatin1(writes[static_cast<size_t>(i)]),
                         written[i]);
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        QVERIFY(b.h.boxes().isEmpty());
    }

    // One write per movement event; the hold keeps the read-back off the sliders in frmQL84 and
    // frmQL02 until the release, while frmQL90's slider follows the read-back during a drag.
    void sliderHold_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("held");
        QTest::newRow("QL84 holds") << "QL84" << true;
        QTest::newRow("QL02 holds") << "QL02" << true;
        QTest::newRow("QL90 follows") << "QL90" << false;
    }
    void sliderHold()
    {
        QFETCH(QString, model);
        QFETCH(bool, held);
        Bench b(model, 0, 0x32, 0, 5.0);
        b.h.atPass(1, [&] {
            QCOMPARE(b.c<QSlider>("Slider1", 0)->value(), 50);
            b.mouse(0, QEvent::MouseButtonPress);
            sim::analogState(*b.module).outputs[0] = 2.0;   // someone else moves the output
        });
        b.h.atPass(2, [&] {
            QCOMPARE(b.c<QSlider>("Slider1", 0)->value(), held ? 50 : 20);
            QVERIFY(b.c<QLineEdit>("txtAO", 0)->text().contains(QLatin1String("02.00")));
            b.mouse(0, QEvent::MouseButtonRelease);
            b.h.frames().clear();
            b.hover(0, 70, 3);
            QCOMPARE(static_cast<int>(b.writes().size()), 3);
        });
        b.h.atPass(3, [&] { QCOMPARE(b.c<QSlider>("Slider1", 0)->value(), 70); });
        b.h.closeAfterPasses(3);
        b.h.open(0);
    }

    // Nothing is written on the strength of a failed read: a failed configuration read, a
    // failed first read-back or a hexadecimal read-back that is no count leaves a hover without a
    // write (and the unreadable count neither shows nor places anything). On a panel that cannot
    // write yet (its configuration or range unread), a key's move of the slider (End, to full
    // scale) writes nothing either, and the slider springs back to where it stood.
    void noWriteAfterFailedRead_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("failing");   // "config", "readback" or "unreadable"
        QTest::addColumn<bool>("byKey");        // End on the slider, or a hover
        QTest::newRow("QL84 configuration read fails") << "QL84" << "config" << false;
        QTest::newRow("QL84 first read-back fails") << "QL84" << "readback" << false;
        QTest::newRow("QL84 hexadecimal read-back unreadable") << "QL84" << "unreadable" << false;
        QTest::newRow("QL90 range read fails") << "QL90" << "config" << false;
        QTest::newRow("QL84 configuration read fails, End") << "QL84" << "config" << true;
        QTest::newRow("QL90 range read fails, End") << "QL90" << "config" << true;
    }
    void noWriteAfterFailedRead()
    {
        QFETCH(QString, model);
        QFETCH(QString, failing);
        QFETCH(bool, byKey);
        const bool unreadable = failing == QLatin1String("unreadable");
        Bench b(model, 0, model == QLatin1String("QL90") ? 0x3F : 0x32, unreadable ? 2 : 0, 5.0);
        if (failing == QLatin1String("config")) {
            b.module->fault = sim::Fault::Refuse;   // firmware and configuration read refused
            b.module->faultCount = 2;
        } else if (unreadable) {
            g_readBackText = "+05.00";
        } else {
            g_refuseReadBack = true;
        }
        QSlider *slider = nullptr;
        const auto move = [&] {
            if (!byKey) {
                b.hover(0, 40);
                return;
            }
            slider->setFocus(Qt::TabFocusReason);
            QTest::keyClick(slider, Qt::Key_End);
        };
        b.h.atPass(1, [&] {
            slider = b.c<QSlider>(QStringLiteral("Slider1"), 0);
            if (unreadable) {
                QCOMPARE(b.c<QLineEdit>("txtAO", 0)->text(), QStringLiteral("0"));
                QCOMPARE(b.c<QLineEdit>("outputText", 0)->text(), QStringLiteral(" (hex)"));
            }
            b.h.frames().clear();
            const int stood = slider->value();
            move();
            QVERIFY(b.writes().empty());
            if (byKey)
                QCOMPARE(slider->value(), stood);
            g_refuseReadBack = false;
            g_readBackText.clear();
        });
        b.h.atPass(2, [&] {
            move();   // a later successful read-back placed the slider: writes now
            QCOMPARE(static_cast<int>(b.writes().size()), failing == QLatin1String("config") ? 0 : 1);
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        g_refuseReadBack = false;
        g_readBackText.clear();
    }

    // frmQL90 whose range query fails at an opening: each channel shows the scale of the range it
    // kept from the last opening, and writes nothing until a range read of its own succeeds.
    void keptRangeAfterFailedRangeRead()
    {
        Bench b(QStringLiteral("QL90"), 0, 0x3F, 0, 5.0);
        sim::analogState(*b.module).outputRanges = {1, 2, 2, 2};
        b.h.closeAfterPasses(1);
        b.h.open(0);   // reads channel 0 "4-20 mA", channel 1 "0-10 V"
        g_refuseRanges = true;
        b.h.atPass(1, [&] {
            const QStringList expected[2] = {{"4", "12", "20", "mA"}, {"0", "5", "10", "V"}};
            for (int n = 0; n < 2; ++n) {
                QCOMPARE(b.c<QComboBox>("cboRange", n)->currentIndex(), n == 0 ? 1 : 2);
                QStringList shown;
                for (const char *label : {"Label9", "Label11", "Label10", "Label12"})
                    shown << b.c<QLabel>(QLatin1String(label), n)->text();
                QCOMPARE(shown, expected[n]);
            }
            b.h.frames().clear();
            b.hover(0, 40);
            b.hover(1, 40);
            QVERIFY(b.writes().empty());
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        g_refuseRanges = false;
        QVERIFY(!b.h.boxes().isEmpty());   // the failed range query was reported
    }

    // A silent Modbus module: one box for the whole outage, then status-line texts.
    void silentModbusModuleOneBox()
    {
        Bench b(QStringLiteral("QL02"), 1, 0x30, 0, 0.0);
        b.h.atPass(1, [&] {
            b.h.boxes().clear();
            b.module->fault = sim::Fault::Silence;
        });
        b.h.closeAfterPasses(4);
        b.h.open(0);
        QCOMPARE(b.h.boxes().size(), 1);
        QCOMPARE(b.h.boxes()[0].title.contains(QLatin1String("Analog Last ReadBack failed!")) ||
                     b.h.boxes()[0].prompt.contains(QLatin1String("Analog Last ReadBack failed!")),
                 true);
        QVERIFY(b.h.statusHistory().size() >= 3);
        QCOMPARE(b.c<QLineEdit>("readbackText", 0), nullptr);   // the window is gone
    }

    // Controller mode disables the communication controls and holds the idle timer; a Modbus
    // module shows "Disable" checksum, disabled, and an address up-down of 1..247.
    void controllerModeAndModbusLists()
    {
        Bench b(QStringLiteral("QL84"), 1, 0x30, 0, 0.0);
        ControllerMode = 1;
        b.h.search->Timer1->start();
        b.h.atPass(1, [&] {
            for (const char *name : {"cboBaudrate", "cboChecksum", "updownAddress", "txtAddress", "cboProtocol"})
                QVERIFY2(!b.h.control<QWidget>(QString::fromLatin1(name))->isEnabled(), name);
            QVERIFY(!b.h.search->Timer1->isActive());
            auto *checksum = b.h.control<QComboBox>(QStringLiteral("cboChecksum"));
            QCOMPARE(checksum->currentText(), QStringLiteral("Disable"));
            auto *updown = b.h.control<NumberArrows>(QStringLiteral("updownAddress"));
            QCOMPARE(updown->minimum(), 1);
            QCOMPARE(updown->maximum(), 247);
            QCOMPARE(b.h.control<QComboBox>(QStringLiteral("cboBaudrate"))->currentText(), QStringLiteral("9600"));
        });
        b.h.closeAfterPasses(1);
        LinkIdleSeconds = 7;
        b.h.open(0);
        QVERIFY(b.h.search->Timer1->isActive());
        QCOMPARE(LinkIdleSeconds, 0);
    }

    // The exit toggle: the loop stops, a 50 ms pause through the clock, the window closes and
    // gives the port back.
    void exitToggle()
    {
        Bench b(QStringLiteral("QL84"), 0, 0x30, 0, 0.0);
        int64_t sleptBefore = 0;
        b.h.atPass(2, [&] {
            sleptBefore = b.h.env.clock.slept;
            auto *toggle = b.h.control<QWidget>(QStringLiteral("Toggle2"));
            QMetaObject::invokeMethod(toggle, "clicked");
        });
        b.h.open(0);
        QCOMPARE(b.h.eventPasses(), 2);
        QCOMPARE(b.h.env.clock.slept - sleptBefore, 50);
    }
};

QTEST_MAIN(TestSerialAoPanel)
#include "test_serial_ao_panel.moc"
