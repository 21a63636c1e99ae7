// Analog-output services against simulated modules: the write and read-back commands of each
// family form and of Modbus on the wire, a written value read back in every form, ranges and
// slew rates per channel (plain and slot form), the power-on value, failures that keep the
// outputs, and the linear interpolation.
#include "core/analog_output_services.h"
#include "core/globals.h"
#include "sim/sim.h"
#include "sim/sim_analog.h"
#include "support/service_fixture.h"

#include <QTest>

#include <array>
#include <cmath>

namespace {

constexpr int kNone = int(sim::Fault::None);
constexpr int kRefuse = int(sim::Fault::Refuse);
constexpr int kSilence = int(sim::Fault::Silence);

QByteArray velk(const QByteArray &command)
{
    return command + "\r";
}

QByteArray modbus(std::initializer_list<int> request)
{
    return sim::withCrc(byteList(request));
}

} // namespace

class TestAnalogOutputServices : public QObject {
    Q_OBJECT

private slots:
    // ---- Write and read back ------------------------------------------------------------------------

    // Write a value, then read back the last written and the present value, in each form.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("writeFrame");
        QTest::addColumn<QByteArray>("lastFrame");
        QTest::addColumn<QByteArray>("presentFrame");
        QTest::addColumn<QString>("readBack");

        QTest::newRow("QL90 channel 1") << "QL90" << 0 << 1 << 2 << 0 << "+10.000" << velk("#011+10.000")
                                        << velk("$0161") << velk("$0181") << "+10.00";
        QTest::newRow("QL84 one channel") << "QL84" << 0 << 0 << 1 << 0 << "+10.000" << velk("#01+10.000")
                                          << velk("$016") << velk("$018") << "+10.00";
        QTest::newRow("DX84 as QL84") << "DX84" << 0 << 0 << 1 << 0 << "+4.5" << velk("#01+4.5") << velk("$016")
                                      << velk("$018") << "+04.50";
        QTest::newRow("QL02 seven characters") << "QL02" << 0 << 3 << 4 << 0 << "-5.25" << velk("#013-5.25")
                                               << velk("$0163") << velk("$0183") << "-05.250";
        QTest::newRow("DX02 as QL02") << "DX02" << 0 << 2 << 4 << 0 << "+1.000" << velk("#012+1.000")
                                      << velk("$0162") << velk("$0182") << "+01.000";
        QTest::newRow("PV090") << "PV090" << 0 << 1 << 2 << 0 << "+2.000" << velk("#011+2.000") << velk("$0161")
                               << velk("$0181") << "+02.00";
        QTest::newRow("PV002") << "PV002" << 0 << 0 << 4 << 0 << "+2.000" << velk("#010+2.000") << velk("$0160")
                               << velk("$0180") << "+02.000";
        QTest::newRow("PW02 slot 3") << "PW02" << 0 << 0 << 4 << 3 << "+5.000" << velk("#01S3+5.000")
                                     << velk("$01S3C06") << velk("$01S3C08") << "+05.000";
        QTest::newRow("PW90 slot 10") << "PW90" << 0 << 0 << 2 << 10 << "+5.000" << velk("#01S10+5.000")
                                      << velk("$01S10C06") << velk("$01S10C08") << "+05.00";
        QTest::newRow("FX02 as PW02") << "FX02" << 0 << 0 << 4 << 2 << "+5.000" << velk("#01S2+5.000")
                                      << velk("$01S2C06") << velk("$01S2C08") << "+05.000";
        QTest::newRow("Modbus channel 2") << "QL02" << 1 << 2 << 4 << 0 << "FFF"
                                          << modbus({0x01, 0x06, 0x00, 0x02, 0x0F, 0xFF})
                                          << modbus({0x01, 0x03, 0x00, 0x02, 0x00, 0x01})
                                          << modbus({0x01, 0x03, 0x00, 0x42, 0x00, 0x01}) << "0FFF";
        QTest::newRow("Modbus channel 1") << "QL90" << 1 << 1 << 2 << 0 << "800"
                                          << modbus({0x01, 0x06, 0x00, 0x01, 0x08, 0x00})
                                          << modbus({0x01, 0x03, 0x00, 0x01, 0x00, 0x01})
                                          << modbus({0x01, 0x03, 0x00, 0x41, 0x00, 0x01}) << "0800";
    }
    void roundTrip()
    {
        QFETCH(QString, model);
        QFETCH(int, protocol);
        QFETCH(int, channel);
        QFETCH(int, count);
        QFETCH(int, slot);
        QFETCH(QString, written);
        QFETCH(QByteArray, writeFrame);
        QFETCH(QByteArray, lastFrame);
        QFETCH(QByteArray, presentFrame);
        QFETCH(QString, readBack);
        ServiceFixture f(model, protocol == 0, protocol != 0);
        const auto p = static_cast<uint8_t>(protocol);
        const auto s = static_cast<int16_t>(slot);
        const auto ch = static_cast<int16_t>(channel);
        const auto n = static_cast<int16_t>(count);
        int16_t result = -5;
        QString value = written;
        WriteAOChannel(p, model, "01", 0, n, static_cast<uint8_t>(channel), s, value, result);
        QCOMPARE(result, int16_t(0));
        QCOMPARE(value, written);
        QCOMPARE(f.lastFrame(), writeFrame);

        QString last = "untouched";
        ReadAOLastReadBack(p, model, "01", 0, ch, n, s, last, result);
        QCOMPARE(result, int16_t(0));
        QCOMPARE(f.lastFrame(), lastFrame);
        QCOMPARE(last, readBack);

        QString present = "untouched";
        ReadAOCurrentReadBack(p, model, "01", 0, ch, n, s, present, result);
        QCOMPARE(result, int16_t(0));
        QCOMPARE(f.lastFrame(), presentFrame);
        QCOMPARE(present, readBack);
        QVERIFY(f.boxes().isEmpty());
    }

    // The two read-backs read different values: a slewing output has not reached the last
    // written value yet. A Modbus present-value read of channel 1 asks register 65.
    void presentValueDiffers_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("present");
        QTest::newRow("VELK") << 0 << "+08.00" << "+02.00";
        QTest::newRow("Modbus") << 1 << "0CCC" << "0333";
    }
    void presentValueDiffers()
    {
        QFETCH(int, protocol);
        QFETCH(QString, last);
        QFETCH(QString, present);
        ServiceFixture f("QL90", protocol == 0, protocol != 0);
        sim::AnalogState &a = sim::analogState(f.module);
        a.outputs[1] = 8.0;
        a.present[1] = 2.0;
        const auto p = static_cast<uint8_t>(protocol);
        QString value;
        int16_t result = -5;
        ReadAOLastReadBack(p, "QL90", "01", 0, 1, 2, 0, value, result);
        QCOMPARE(value, last);
        ReadAOCurrentReadBack(p, "QL90", "01", 0, 1, 2, 0, value, result);
        QCOMPARE(value, present);
        if (protocol)
            QCOMPARE(f.lastFrame(), modbus({0x01, 0x03, 0x00, 0x41, 0x00, 0x01}));
    }

    void writeFailures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("failure");
        const QString velkText = "Set Module Analog Output failed!";
        const QString modbusText = "Set Module Analog OutPut failed!";
        QTest::newRow("refused channel") << "QL90" << 0 << kNone << "+5.0" << 5 << -1 << 1 << velkText;
        QTest::newRow("time-out") << "QL90" << 0 << kSilence << "+5.0" << 0 << 15 << 1 << velkText;
        QTest::newRow("family not served") << "ZZ90" << 0 << kNone << "+5.0" << 0 << 17 << 0 << velkText;
        QTest::newRow("Modbus exception") << "QL90" << 1 << kRefuse << "800" << 0 << ModbusExceptionResult(1) << 1
                                          << modbusText;
        QTest::newRow("Modbus time-out") << "QL90" << 1 << kSilence << "800" << 0 << 15 << 1 << modbusText;
        QTest::newRow("Modbus text not hexadecimal") << "QL90" << 1 << kNone << "8.5" << 0 << 13 << 0 << modbusText;
        QTest::newRow("Modbus text too large") << "QL90" << 1 << kNone << "10000" << 0 << 13 << 0 << modbusText;
    }
    void writeFailures()
    {
        QFETCH(QString, model);
        QFETCH(int, protocol);
        QFETCH(int, fault);
        QFETCH(QString, value);
        QFETCH(int, channel);
        QFETCH(int, code);
        QFETCH(int, frames);
        QFETCH(QString, failure);
        ServiceFixture f(model, protocol == 0, protocol != 0);
        f.module.fault = sim::Fault(fault);
        int16_t result = 0;
        WriteAOChannel(static_cast<uint8_t>(protocol), model, "01", 0, 2, static_cast<uint8_t>(channel), 0, value,
                       result);
        QCOMPARE(result, int16_t(code));
        QCOMPARE(f.framesSent(), frames);
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, failure + " " + model);
        QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(code));
    }

    // A failed read-back keeps the caller's text; only the Modbus side shows a box.
    void readBackFailures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("boxes");
        QTest::newRow("VELK refusal") << "QL90" << 0 << kRefuse << -1 << 1 << 0;
        QTest::newRow("VELK time-out") << "QL90" << 0 << kSilence << 15 << 1 << 0;
        QTest::newRow("model of no read-back group") << "QL17" << 0 << kNone << 17 << 0 << 0;
        QTest::newRow("Modbus exception") << "QL90" << 1 << kRefuse << ModbusExceptionResult(1) << 1 << 1;
        QTest::newRow("Modbus time-out") << "QL90" << 1 << kSilence << 15 << 1 << 1;
    }
    void readBackFailures()
    {
        QFETCH(QString, model);
        QFETCH(int, protocol);
        QFETCH(int, fault);
        QFETCH(int, code);
        QFETCH(int, frames);
        QFETCH(int, boxes);
        ServiceFixture f(model, protocol == 0, protocol != 0);
        f.module.fault = sim::Fault(fault);
        QString value = "kept";
        int16_t result = 0;
        ReadAOLastReadBack(static_cast<uint8_t>(protocol), model, "01", 0, 1, 2, 0, value, result);
        QCOMPARE(result, int16_t(code));
        QCOMPARE(value, QString("kept"));
        QCOMPARE(f.framesSent(), frames);
        QCOMPARE(f.boxes().size(), boxes);
        if (boxes) {
            QCOMPARE(f.boxes()[0].title, "Analog Last ReadBack failed! " + model);
            QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(code));
        }
    }

    // ---- Ranges and slew rates ----------------------------------------------------------------------

    void channelRanges_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("firstCommand");
        QTest::addColumn<int>("slew1");
        QTest::newRow("QL90") << "QL90" << 0 << 0 << QByteArray("$0190") << 10;
        QTest::newRow("PV090") << "PV090" << 0 << 0 << QByteArray("$0190") << 10;
        QTest::newRow("PW90 slot 3") << "PW90" << 3 << 0 << QByteArray("$01S3C0B") << 10;
        // Slew code 15 with data-format bits set: bits 2 to 5 give 15, never 16.
        QTest::newRow("PW90 slew 15") << "PW90" << 3 << 2 << QByteArray("$01S3C0B") << 15;
        QTest::newRow("FX02 as PW") << "FX02" << 7 << 3 << QByteArray("$01S7C0B") << 15;
    }
    void channelRanges()
    {
        QFETCH(QString, model);
        QFETCH(int, slot);
        QFETCH(int, format);
        QFETCH(QByteArray, firstCommand);
        QFETCH(int, slew1);
        ServiceFixture f(model);
        sim::AnalogState &a = sim::analogState(f.module);
        a.outputRanges = {2, 3, 0, 0};
        a.outputSlews = {0, static_cast<uint8_t>(slew1), 0, 0};
        a.outputFormat = static_cast<uint8_t>(format);
        std::array<uint8_t, 2> ranges{0xAA, 0xAA};
        std::array<uint8_t, 2> slews{0xAA, 0xAA};
        QCOMPARE(GetAOChannelRanges(0, model, "01", 0, static_cast<int16_t>(slot), 2, ranges, slews), int16_t(0));
        QCOMPARE(f.bench.bus.sent().front(), velk(firstCommand));
        QCOMPARE(ranges, (std::array<uint8_t, 2>{2, 3}));
        QCOMPARE(slews, (std::array<uint8_t, 2>{0, uint8_t(slew1)}));
        QVERIFY(f.boxes().isEmpty());
    }

    // One channel fails: the others are filled, the failed one keeps its codes, and one box names
    // it with its own code.
    void channelRangesWithFailingChannel()
    {
        ServiceFixture f("QL90");
        std::array<uint8_t, 3> ranges{0xAA, 0xAA, 0xAA};
        std::array<uint8_t, 3> slews{0xAA, 0xAA, 0xAA};
        QCOMPARE(GetAOChannelRanges(0, "QL90", "01", 0, 0, 3, ranges, slews), int16_t(-1));
        QCOMPARE(ranges, (std::array<uint8_t, 3>{2, 2, 0xAA}));
        QCOMPARE(slews, (std::array<uint8_t, 3>{0, 0, 0xAA}));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, QString("Error at ch2Get Module Input Range failed! QL90"));
        QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(-1));
    }

    void channelRangesStayInsideTheArrays()
    {
        ServiceFixture f("QL02");
        std::array<uint8_t, 4> ranges{};
        std::array<uint8_t, 2> slews{};
        GetAOChannelRanges(0, "QL02", "01", 0, 0, 8, ranges, slews);
        QCOMPARE(f.framesSent(), 2);
    }

    void rangesAreVelkOnly()
    {
        ServiceFixture f("QL90", false, true);
        std::array<uint8_t, 2> ranges{0xAA, 0xAA};
        std::array<uint8_t, 2> slews{0xAA, 0xAA};
        QCOMPARE(GetAOChannelRanges(1, "QL90", "01", 0, 0, 2, ranges, slews), int16_t(0));
        QCOMPARE(SetAOChannelRange(1, "QL90", "01", 0, 0, 1, 3, 10), int16_t(0));
        QCOMPARE(f.framesSent(), 0);
        QCOMPARE(ranges[0], uint8_t(0xAA));
        QVERIFY(f.boxes().isEmpty());
    }

    void setChannelRange()
    {
        ServiceFixture f("QL90");
        QCOMPARE(SetAOChannelRange(0, "QL90", "01", 0, 0, 1, 3, 10), int16_t(0));
        QCOMPARE(f.lastFrame(), velk("$01913A"));
        QCOMPARE(sim::analogState(f.module).outputRanges[1], uint8_t(3));
        QCOMPARE(sim::analogState(f.module).outputSlews[1], uint8_t(10));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].prompt, QString("Setting Module Input Range OK!!"));

        f.module.fault = sim::Fault::Silence;
        QCOMPARE(SetAOChannelRange(0, "QL90", "01", 0, 0, 1, 3, 10), int16_t(15));
        QCOMPARE(f.boxes().size(), 2);
        QCOMPARE(f.boxes()[1].title, QString("Error at ch1Set Module Input Range failed! QL90"));
        QCOMPARE(f.boxes()[1].prompt, ErrorPrompt(15));
    }

    // ---- Power-on value -----------------------------------------------------------------------------

    void powerOnValue_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("QL90") << "QL90" << 0 << 0 << 1 << velk("$0141") << "Set AO Power OnValue OK at CH:  1 !";
        QTest::newRow("QL84") << "QL84" << 0 << 0 << 0 << velk("$014") << "Set AO Power OnValue OK at CH:  0 !";
        QTest::newRow("PV002") << "PV002" << 0 << 0 << 3 << velk("$0143") << "Set AO Power OnValue OK at CH:  3 !";
        QTest::newRow("PW02 slot 3") << "PW02" << 0 << 3 << 2 << velk("$01S3C24") << "Set AO Power OnValue OK at CH:  2 !";
        QTest::newRow("Modbus") << "QL90" << 1 << 0 << 1 << modbus({0x01, 0x06, 0x01, 0x01, 0x00, 0x01}) << QString();
    }
    void powerOnValue()
    {
        QFETCH(QString, model);
        QFETCH(int, protocol);
        QFETCH(int, slot);
        QFETCH(int, channel);
        QFETCH(QByteArray, frame);
        QFETCH(QString, prompt);
        ServiceFixture f(model, protocol == 0, protocol != 0);
        const auto ch = static_cast<std::size_t>(channel);
        sim::analogState(f.module).present[ch] = 6.5;
        int16_t result = -5;
        SetAOPowerOnValue(static_cast<uint8_t>(protocol), model, "01", 0, static_cast<int16_t>(slot),
                          static_cast<int16_t>(channel), result);
        QCOMPARE(result, int16_t(0));
        QCOMPARE(f.lastFrame(), frame);
        QCOMPARE(sim::analogState(f.module).powerOn[ch], 6.5);
        QCOMPARE(f.boxes().size(), prompt.isEmpty() ? 0 : 1);
        if (!prompt.isEmpty())
            QCOMPARE(f.boxes()[0].prompt, prompt);
    }

    void powerOnValueFailures_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("code");
        QTest::newRow("VELK refusal") << 0 << kRefuse << -1;
        QTest::newRow("VELK time-out") << 0 << kSilence << 15;
        QTest::newRow("Modbus exception") << 1 << kRefuse << ModbusExceptionResult(1);
    }
    void powerOnValueFailures()
    {
        QFETCH(int, protocol);
        QFETCH(int, fault);
        QFETCH(int, code);
        ServiceFixture f("QL90", protocol == 0, protocol != 0);
        f.module.fault = sim::Fault(fault);
        int16_t result = 0;
        SetAOPowerOnValue(static_cast<uint8_t>(protocol), "QL90", "01", 0, 0, 1, result);
        QCOMPARE(result, int16_t(code));
        QCOMPARE(f.boxes().size(), 1);
        QCOMPARE(f.boxes()[0].title, QString("Set AO Power On Value failed! QL90"));
        QCOMPARE(f.boxes()[0].prompt, ErrorPrompt(code));
    }

    // ---- Linear interpolation -----------------------------------------------------------------------

    void linearInterpolate_data()
    {
        QTest::addColumn<float>("x");
        QTest::addColumn<float>("x1");
        QTest::addColumn<float>("x2");
        QTest::addColumn<float>("y1");
        QTest::addColumn<float>("y2");
        QTest::addColumn<float>("y");
        QTest::newRow("middle of 4-20 mA") << 12.0f << 4.0f << 20.0f << 0.0f << 4095.0f << 2047.5f;
        QTest::newRow("low end") << 4.0f << 4.0f << 20.0f << 0.0f << 4095.0f << 0.0f;
        QTest::newRow("high end") << 20.0f << 4.0f << 20.0f << 0.0f << 4095.0f << 4095.0f;
        QTest::newRow("counts back to volts") << 2047.5f << 0.0f << 4095.0f << 0.0f << 10.0f << 5.0f;
        QTest::newRow("beyond the range") << 24.0f << 4.0f << 20.0f << 0.0f << 16.0f << 20.0f;
        QTest::newRow("equal ends never divide by zero") << 7.0f << 4.0f << 4.0f << 1.0f << 9.0f << 1.0f;
    }
    void linearInterpolate()
    {
        QFETCH(float, x);
        QFETCH(float, x1);
        QFETCH(float, x2);
        QFETCH(float, y1);
        QFETCH(float, y2);
        QFETCH(float, y);
        float result = -1.0f;
        LinearInterpolate(x, x1, x2, y1, y2, result);
        QVERIFY(std::isfinite(result));
        QCOMPARE(result, y);
    }
};

QTEST_GUILESS_MAIN(TestAnalogOutputServices)
#include "test_analog_output_services.moc"
