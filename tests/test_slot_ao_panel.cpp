// frmPW02 against simulated slot modules of one controller unit: the tabs, range and slew lists
// by model and type code, no write before the user moves a slider, the written and read-back
// values, the start-up value (stored, refused after a failed read-back, a failed start-up read),
// the range and slew setting and its refusal, and the port that cannot be opened.
#include "core/globals.h"
#include "panels/analog_output_counter/slot_ao_panel.h"
#include "sim/sim_analog.h"
#include "support/slider_mouse.h"
#include "support/slot_unit_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

class TestSlotAoPanel : public QObject {
    Q_OBJECT

private slots:
    // Each model: tabs in use, range and slew lists, and the reads of Load and of the loop; no
    // output is written while no slider has been moved.
    void loadByModel_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("ranges");
        QTest::addColumn<int>("slews");
        QTest::newRow("PW02") << "02" << "PW02" << 4 << 6 << 16;
        QTest::newRow("PW90") << "90" << "PW90" << 2 << 3 << 15;
        QTest::newRow("PW71") << "71" << "PW71" << 2 << 3 << 15;
        QTest::newRow("FX02") << "02" << "FX02" << 4 << 3 << 15;
    }
    void loadByModel()
    {
        QFETCH(QString, code);
        QFETCH(QString, model);
        QFETCH(int, channels);
        QFETCH(int, ranges);
        QFETCH(int, slews);
        SlotUnitFixture f({QStringLiteral("FF"), code});
        f.slot(1).model = model;
        f.h.record(0).Model = model.leftJustified(10);
        sim::analogState(f.slot(1)).powerOn = {2.5, 3.5, 4.5, 5.5};
        f.h.atPass(3, [&] {
            QCOMPARE(f.h.panel()->windowTitle(), QStringLiteral("Setting Configuration for ") + model);
            auto *tabs = f.h.control<QTabWidget>(QStringLiteral("SSTab1"));
            for (int n = 0; n < 4; ++n)
                QCOMPARE(tabs->isTabEnabled(n), n < channels);
            QCOMPARE(f.h.control<QComboBox>(QStringLiteral("outputrangeCombo"), 0)->count(), ranges);
            QCOMPARE(f.h.control<QComboBox>(QStringLiteral("outputrangeCombo"), 0)->currentText(), QStringLiteral("0 to 10 V"));
            QCOMPARE(f.h.control<QComboBox>(QStringLiteral("slewrateCombo"), 0)->count(), slews);
            QVERIFY(!f.h.control<QComboBox>(QStringLiteral("slewrateCombo"), 0)->isEnabled());   // not a PVK entry
            QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("outputText"), 1)->text(), QStringLiteral("03.500"));
            QCOMPARE(f.h.control<QSlider>(QStringLiteral("Slider1"), 1)->value(), 35);
            QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("readbackText"), 0)->text(), QStringLiteral("00.000"));
        });
        f.h.closeAfterPasses(3);
        f.h.open(0);
        for (int n = 0; n < 4; ++n) {
            const QByteArray prefix = "$01S1C" + QByteArray::number(n);
            QCOMPARE(f.sentCount(prefix + "B"), n < channels ? 1 : 0);
            QCOMPARE(f.sentCount(prefix + "7"), n < channels ? 1 : 0);
        }
        QCOMPARE(f.sentCount("$01S1C08"), 4);   // the activation's read-back and one per pass
        QCOMPARE(f.sentCount("#"), 0);          // opening writes nothing
        QCOMPARE(sim::analogState(f.slot(1)).outputs[0], 0.0);
    }

    // The type code and slew byte a channel reports choose its row: labels, unit, slider span
    // and offset, the range entry and the slew entry, or none where the list has no such entry.
    void typeCodes_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<int>("slew");
        QTest::addColumn<QString>("labels");
        QTest::addColumn<int>("sliderMax");
        QTest::addColumn<int>("rangeIndex");
        QTest::addColumn<int>("slewIndex");
        QTest::addColumn<QString>("firstSlew");
        QTest::newRow("PW02 0x33, slew byte 0x14") << "PW02" << 0x33 << 5 << "-10 0 10 V" << 200 << 3 << 5 << SlewRateVoltTexts[0];
        QTest::newRow("PW02 4 to 20 mA") << "PW02" << 0x31 << 15 << "4 12 20 mA" << 200 << 1 << 15 << SlewRateCurrentTexts[0];
        QTest::newRow("PW90 0x33 has no entry") << "PW90" << 0x33 << 2 << "-10 0 10 V" << 200 << -1 << 2 << SlewRateVoltTexts[0];
        QTest::newRow("PW90 slew 15 has no entry") << "PW90" << 0x32 << 15 << "0 5 10 V" << 100 << 2 << -1 << SlewRateVoltTexts[0];
        QTest::newRow("unknown type code") << "PW90" << 0x3A << 15 << "0 5 10 V" << 100 << -1 << 15 << SlewRateVoltTexts[0];
    }
    void typeCodes()
    {
        QFETCH(QString, model);
        QFETCH(int, typeCode);
        QFETCH(int, slew);
        QFETCH(QString, labels);
        QFETCH(int, sliderMax);
        QFETCH(int, rangeIndex);
        QFETCH(int, slewIndex);
        QFETCH(QString, firstSlew);
        SlotUnitFixture f({model.right(2)});
        sim::AnalogState &a = sim::analogState(f.slot(0));
        a.outputRanges[0] = static_cast<uint8_t>(typeCode);
        a.outputSlews[0] = static_cast<uint8_t>(slew);
        f.h.atPass(1, [&] {
            const QString shown = QStringList{f.h.control<QLabel>(QStringLiteral("lblLowRange"), 0)->text(),
                                              f.h.control<QLabel>(QStringLiteral("lblMiddleRange"), 0)->text(),
                                              f.h.control<QLabel>(QStringLiteral("lblHighRange"), 0)->text(),
                                              f.h.control<QLabel>(QStringLiteral("lblOutputType"), 0)->text()}
                                      .join(QLatin1Char(' '));
            QCOMPARE(shown, labels);
            QCOMPARE(f.h.control<QSlider>(QStringLiteral("Slider1"), 0)->maximum(), sliderMax);
            QCOMPARE(f.h.control<QComboBox>(QStringLiteral("outputrangeCombo"), 0)->currentIndex(), rangeIndex);
            auto *slews = f.h.control<QComboBox>(QStringLiteral("slewrateCombo"), 0);
            QCOMPARE(slews->currentIndex(), slewIndex);
            QCOMPARE(slews->itemText(0), firstSlew);
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
    }

    // A channel whose range was never read (refused, unanswered, or the port not opened) shows
    // no output range: the list holds its entries with none selected, the slew list is empty and
    // the labels keep their design.
    void unreadRange_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << "refused";
        QTest::newRow("silent") << "silent";
        QTest::newRow("port not opened") << "port";
    }
    void unreadRange()
    {
        QFETCH(QString, failure);
        SlotUnitFixture f({QStringLiteral("02")});
        sim::analogState(f.slot(0)).outputRanges[0] = 0x32;
        if (failure == QLatin1String("refused")) {
            f.refuse("$01S0C0B");
        } else if (failure == QLatin1String("silent")) {
            f.unit->fault = sim::Fault::Silence;
        } else {
            sim::unplugPort(f.h.bench.port);
            f.h.env.boxes.answers.push_back(BoxAnswer::No);
        }
        bool checked = false;
        f.h.atPass(1, [&] {
            auto *range = f.h.control<QComboBox>(QStringLiteral("outputrangeCombo"), 0);
            QCOMPARE(range->count(), 6);
            QCOMPARE(range->currentIndex(), -1);
            QCOMPARE(range->currentText(), QString());
            QCOMPARE(f.h.control<QComboBox>(QStringLiteral("slewrateCombo"), 0)->count(), 0);
            const QString labels = QStringList{f.h.control<QLabel>(QStringLiteral("lblLowRange"), 0)->text(),
                                               f.h.control<QLabel>(QStringLiteral("lblMiddleRange"), 0)->text(),
                                               f.h.control<QLabel>(QStringLiteral("lblHighRange"), 0)->text(),
                                               f.h.control<QLabel>(QStringLiteral("lblOutputType"), 0)->text()}
                                       .join(QLatin1Char(' '));
            QCOMPARE(labels, QStringLiteral("0 5 10 V"));
            checked = true;
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
        QVERIFY(checked);
    }

    // A user's slider move shows the value at once; from the next pass the loop writes it and
    // reads it back. Position 150 of "-10 to +10 V" is 5, position 0 is -10.
    void sliderWrites()
    {
        SlotUnitFixture f({QStringLiteral("02")});
        sim::analogState(f.slot(0)).outputRanges[0] = 0x33;
        auto slider = [&] { return f.h.control<QSlider>(QStringLiteral("Slider1"), 0); };
        f.h.atPass(1, [&] {
            slider()->setSliderPosition(150);
            QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("outputText"), 0)->text(), QStringLiteral("05.000"));
            QCOMPARE(f.sentCount("#"), 0);
        });
        f.h.atPass(2, [&] {
            QCOMPARE(sim::analogState(f.slot(0)).outputs[0], 5.0);
            QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("readbackText"), 0)->text(), QStringLiteral("05.000"));
            slider()->setSliderPosition(0);
        });
        int clicked = 0;
        f.h.atPass(3, [&] {
            QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("outputText"), 0)->text(), QStringLiteral("-10.000"));
            QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("readbackText"), 0)->text(), QStringLiteral("-10.000"));
            // A click on the groove moves the slider as a user move: the loop writes it.
            ClickSliderGroove(slider());
            clicked = slider()->value();
            QVERIFY(clicked > 0);
        });
        f.h.atPass(4, [&] {
            QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("readbackText"), 0)->text(),
                     f.h.control<QLineEdit>(QStringLiteral("outputText"), 0)->text());
            QVERIFY(f.h.control<QLineEdit>(QStringLiteral("outputText"), 0)->text() != QStringLiteral("-10.000"));
        });
        f.h.closeAfterPasses(4);
        f.h.open(0);
        QVERIFY(f.sentCount("#01S0C0+5.0000\r") == 1);
        QVERIFY(f.sentCount("#01S0C0-10.0000\r") == 1);
        QCOMPARE(f.h.env.clock.slept >= 20, true);   // 10 ms between passes, through the sleep seam
    }

    // A failed start-up read shows "Error !", leaves the slider unplaced and nothing is written;
    // a start-up value beyond the slider's span puts it at the nearer end.
    void startUpRead()
    {
        SlotUnitFixture f({QStringLiteral("02")});
        sim::analogState(f.slot(0)).powerOn = {0.0, 12.0, -3.0, 0.0};
        f.refuse("$01S0C07");
        f.h.atPass(2, [&] {
            QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("outputText"), 0)->text(), QStringLiteral("Error !"));
            QCOMPARE(f.h.control<QSlider>(QStringLiteral("Slider1"), 0)->value(), 0);
            QCOMPARE(f.h.control<QSlider>(QStringLiteral("Slider1"), 1)->value(), 100);
            QCOMPARE(f.h.control<QSlider>(QStringLiteral("Slider1"), 2)->value(), 0);
        });
        f.h.closeAfterPasses(2);
        f.h.open(0);
        QCOMPARE(f.sentCount("#"), 0);
    }

    // "Setting as Start-Up" stores the present output and closes; after a failed read-back it
    // sends nothing, reports the read-back's code and the window stays open.
    void startUpButton_data()
    {
        QTest::addColumn<bool>("readBackFails");
        QTest::newRow("stored") << false;
        QTest::newRow("refused after a failed read-back") << true;
    }
    void startUpButton()
    {
        QFETCH(bool, readBackFails);
        SlotUnitFixture f({QStringLiteral("02")});
        sim::AnalogState &a = sim::analogState(f.slot(0));
        a.present[0] = 7.25;
        if (readBackFails)
            f.refuse("$01S0C08");
        bool stillOpen = false;
        f.h.atPass(2, [&] {
            f.h.control<QPushButton>(QStringLiteral("cdmStartUp"), 0)->click();
            stillOpen = f.h.panel() && f.h.panel()->isVisible();
        });
        f.h.closeAfterPasses(3);
        f.h.open(0);
        QCOMPARE(f.sentCount("$01S0C04"), readBackFails ? 0 : 1);
        QCOMPARE(a.powerOn[0], readBackFails ? 0.0 : 7.25);
        QCOMPARE(stillOpen, readBackFails);
        if (readBackFails) {
            QVERIFY(f.h.boxes().isEmpty());
            const QStringList reports = f.h.statusHistory().filter(QStringLiteral("12"));
            QCOMPARE(reports.size(), 1);   // the click's report; the passes show " "
            QVERIFY(reports[0].startsWith(QStringLiteral("Error in Module: PW02")));
        } else {
            QCOMPARE(f.h.boxes().size(), 1);
            QCOMPARE(f.h.boxes()[0].prompt, QStringLiteral("Setting StartUpValue is OK !"));
        }
    }

    // "&Setting" sends range and slew of the channel; "!" closes the window, a refusal keeps it
    // open with the "Error code:" box, and without a range selection nothing is sent.
    void setting_data()
    {
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<bool>("closes");
        QTest::newRow("accepted") << 0x32 << false << "Setting is OK !" << true;
        QTest::newRow("refused") << 0x32 << true << "Error code:-1" << false;
        QTest::newRow("no range selected") << 0x3A << false << "Choose an output range and a slew rate first." << false;
    }
    void setting()
    {
        QFETCH(int, typeCode);
        QFETCH(bool, refused);
        QFETCH(QString, prompt);
        QFETCH(bool, closes);
        SlotUnitFixture f({QStringLiteral("FF"), QStringLiteral("02")});
        PVKSlotFlags[0] = 1;   // the slew list can be changed
        sim::AnalogState &a = sim::analogState(f.slot(1));
        a.outputRanges[1] = static_cast<uint8_t>(typeCode);
        if (refused)
            f.refuse("$01S1C1A3");
        bool stillOpen = false;
        f.h.atPass(1, [&] {
            QVERIFY(f.h.panel()->windowTitle().endsWith(QStringLiteral(" (PVK)")));
            f.h.control<QComboBox>(QStringLiteral("slewrateCombo"), 1)->setCurrentIndex(5);
            if (f.h.control<QComboBox>(QStringLiteral("outputrangeCombo"), 1)->currentIndex() >= 0)
                f.h.control<QComboBox>(QStringLiteral("outputrangeCombo"), 1)->setCurrentIndex(3);
            f.h.control<QPushButton>(QStringLiteral("cmdSetting"), 1)->click();
            stillOpen = f.h.panel() && f.h.panel()->isVisible();
        });
        f.h.closeAfterPasses(2);
        f.h.open(0);
        PVKSlotFlags[0] = -1;
        QCOMPARE(f.h.boxes().size(), 1);
        QCOMPARE(f.h.boxes()[0].prompt, prompt);
        QCOMPARE(stillOpen, !closes);
        QCOMPARE(f.sentCount("$01S1C1A3314\r"), typeCode == 0x32 ? 1 : 0);
        QCOMPARE(a.outputRanges[1], uint8_t(closes ? 0x33 : typeCode));
        QCOMPARE(a.outputSlews[1], uint8_t(closes ? 5 : 0));
    }

    // The port cannot be opened: the Yes/No box titled with the window's name and the code.
    void portFailure()
    {
        SlotUnitFixture f({QStringLiteral("02")});
        sim::unplugPort(f.h.bench.port);
        f.h.env.boxes.answers.push_back(BoxAnswer::No);
        f.h.closeAfterPasses(1);
        f.h.open(0);
        QVERIFY(!f.h.boxes().isEmpty());
        QVERIFY(f.h.boxes()[0].title.startsWith(QStringLiteral("frmPW02 Form_Load():OPEN_COM Error Code: ")));
        QCOMPARE(f.h.boxes()[0].prompt, QStringLiteral("Quit this") + ProgramFileName());
        QCOMPARE(f.h.env.endProgramCalls, 0);
    }
};

QTEST_MAIN(TestSlotAoPanel)
#include "test_slot_ao_panel.moc"
