// frmPW96 against a simulated PW96 in a controller-unit slot: what Load reads and shows, channel
// mode changes by pair rule, start and stop, filter time per group (entry, slider, out-of-range,
// unreadable reply), a channel whose mode read failed, counter displays, reset and factory
// settings.
#include "panels/analog_output_counter/slot_counter_panel.h"
#include "panels/kit/typed_number.h"
#include "platform/controls/instrument_controls.h"
#include "sim/sim_digital.h"
#include "support/slider_mouse.h"
#include "support/slot_unit_fixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

namespace {

frmPW96 *panel(SlotUnitFixture &f) { return static_cast<frmPW96 *>(f.h.panel()); }

// The mode and counting writes sent from frame `from` on, in order, without "$01S0".
QStringList writesSince(SlotUnitFixture &f, std::size_t from)
{
    static const QRegularExpression write(QStringLiteral("^\\$01S0(C\\d(A[0-9A-F]{4}|5[01]))\\r$"));
    QStringList list;
    for (std::size_t i = from; i < f.h.frames().size(); ++i) {
        const auto match = write.match(QString::fromLatin1(f.h.frames()[i]));
        if (match.hasMatch())
            list << match.captured(1);
    }
    return list;
}

void userSelects(SlotUnitFixture &f, int channel, int position)
{
    auto *selector = f.h.control<SelectorSwitch>(QStringLiteral("selChannelMode"), channel);
    selector->setPosition(position);
    emit selector->positionChanged(position);
}

// The ink of a frame's title as the frame draws it: its red pixels and its dark (black text)
// pixels in the strip of the title's line, its child controls left out.
struct TitleInk {
    int red = 0;
    int dark = 0;
};
TitleInk titleInk(QGroupBox &box)
{
    QRegion strip(0, 0, box.width(), box.fontMetrics().height() + 2);
    for (QWidget *child : box.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            strip -= child->geometry();
    const QPixmap drawn = box.grab();
    const QImage image = drawn.toImage();
    const qreal ratio = drawn.devicePixelRatio();
    TitleInk ink;
    for (const QRect &r : strip)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(qRound(x * ratio), qRound(y * ratio));
                if (c.red() > 160 && c.green() < 90 && c.blue() < 90)
                    ++ink.red;
                else if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
                    ++ink.dark;
            }
    return ink;
}

} // namespace

class TestSlotCounterPanel : public QObject {
    Q_OBJECT

private slots:
    // Load reads status, filter time and mode of every channel and shows them; it writes nothing.
    // The loop shows each channel's value in its display format.
    void load()
    {
        SlotUnitFixture f({QStringLiteral("96")});
        sim::DigitalState &d = sim::digitalState(f.slot(0));
        d.modeBytes = {0x00, 0x00, 0x01, 0x01, 0x42, 0x03, 0x0E, 0x83};
        d.formatBytes = {0x02, 0x00, 0, 0, 0, 0, 0, 0};
        d.counting[0] = 1;
        d.filterTimesUs = {100, 200, 300};
        d.counterValues[0] = -5;   // up/down: signed
        d.counterValues[1] = -2;   // up/down: signed
        d.counterValues[5] = -2;   // a single-input mode: the unsigned word
        d.overflows[1] = 1;
        f.h.atPass(1, [&] {
            QCOMPARE(f.h.panel()->windowTitle(), QStringLiteral("Setting Configuration for PW96"));
            QVERIFY(f.h.control<QGroupBox>(QStringLiteral("fmeCF"), 0)->isVisible());
            QVERIFY(!f.h.control<QGroupBox>(QStringLiteral("fmeCF"), 1)->isVisible());
            QVERIFY(!f.h.control<QPushButton>(QStringLiteral("cmdChSelect"), 0)->isEnabled());
            QVERIFY(f.h.control<QGroupBox>(QStringLiteral("fmeMode"), 0)->font().bold());
            QVERIFY(f.h.control<QPushButton>(QStringLiteral("cmdStop"), 0)->isEnabled());
            QVERIFY(!f.h.control<QPushButton>(QStringLiteral("cmdStart"), 0)->isEnabled());
            QVERIFY(f.h.control<ToggleSwitch>(QStringLiteral("tglDataFormat"), 0)->value());
            QCOMPARE(f.h.control<SelectorSwitch>(QStringLiteral("selChannelMode"), 2)->position(), 1);
            QCOMPARE(f.h.control<QGroupBox>(QStringLiteral("fmeMode"), 2)->title(), QStringLiteral("Up\\Down Counter Mode"));
            QCOMPARE(f.h.control<QGroupBox>(QStringLiteral("fmeMode"), 4)->title(), QStringLiteral("Frequency Mode"));
            QCOMPARE(f.h.control<QGroupBox>(QStringLiteral("fmeValue"), 4)->title(), QStringLiteral("Frequency Value"));
            QVERIFY(f.h.control<ToggleSwitch>(QStringLiteral("tglLPF"), 4)->value());
            QVERIFY(f.h.control<ToggleSwitch>(QStringLiteral("tglXOR"), 7)->value());
            for (const char *option : {"optAuto", "optHi", "optLo"})   // frequency bits 3 select none
                QVERIFY(!f.h.control<QRadioButton>(QString::fromLatin1(option), 6)->isChecked());
            QVERIFY(f.h.control<QRadioButton>(QStringLiteral("optLo"), 7)->isChecked() == false);
            QVERIFY(f.h.control<QRadioButton>(QStringLiteral("optAuto"), 7)->isChecked());
            QVERIFY(f.h.control<QRadioButton>(QStringLiteral("optAuto"), 0)->isChecked());
            const char *const filters[] = {"00100", "00100", "00200", "00200", "00300", "00300", "00300", "00300"};
            for (int n = 0; n < 8; ++n)
                QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("txtLPFilter"), n)->text(), QString::fromLatin1(filters[n]));
            QCOMPARE(panel(f)->filterValue(6), 300);
            QVERIFY(f.h.control<QLineEdit>(QStringLiteral("txtOptimalFreq"), 0)->text().isEmpty());
            auto *hex = f.h.control<NumericLedDisplay>(QStringLiteral("ledValue"), 0);
            QVERIFY(hex->hexadecimal());
            QCOMPARE(hex->digitCount(), 8);
            QCOMPARE(hex->text(), QStringLiteral("FFFFFFFB"));
            auto *dec = f.h.control<NumericLedDisplay>(QStringLiteral("ledValue"), 1);
            QVERIFY(!dec->hexadecimal());
            QCOMPARE(dec->digitCount(), 11);
            QCOMPARE(dec->value(), -2.0);
            QCOMPARE(dec->text().trimmed(), QStringLiteral("-2"));
            QCOMPARE(f.h.control<NumericLedDisplay>(QStringLiteral("ledValue"), 5)->value(), 4294967294.0);
            QCOMPARE(f.h.control<NumericLedDisplay>(QStringLiteral("ledOverflow"), 1)->value(), 1.0);
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
        QVERIFY(writesSince(f, 0).isEmpty());
        QCOMPARE(f.h.boxes().size(), 0);
    }

    // The selected channel's "Mode Type" title is red and bold, the other channels' black and
    // plain; the frames and label inside each "Mode Type" frame keep plain black titles, the
    // selected channel's too. The user's click on a channel button moves the colour.
    void selectedChannelCaption()
    {
        SlotUnitFixture f({QStringLiteral("96")});
        const auto check = [&](int selected) {
            for (int n = 0; n < frmPW96::kChannels; ++n) {
                const QString at = QStringLiteral("channel %1, %2 selected").arg(n).arg(selected);
                auto *mode = f.h.control<QGroupBox>(QStringLiteral("fmeMode"), n);
                const TitleInk ink = titleInk(*mode);
                QVERIFY2(n == selected ? ink.red > 0 && ink.dark == 0 : ink.red == 0 && ink.dark > 0, qPrintable(at));
                QVERIFY2(mode->font().bold() == (n == selected), qPrintable(at));
                for (const char *inner : {"fmeValue", "fmeOverflow"}) {
                    auto *box = f.h.control<QGroupBox>(QString::fromLatin1(inner), n);
                    const TitleInk plain = titleInk(*box);
                    QVERIFY2(plain.red == 0 && plain.dark > 0, qPrintable(at + QLatin1Char(' ') + QLatin1String(inner)));
                    QVERIFY2(!box->font().bold(), qPrintable(at + QLatin1Char(' ') + QLatin1String(inner)));
                }
                QVERIFY2(!f.h.control<QLabel>(QStringLiteral("lbChannel"), n)->font().bold(), qPrintable(at));
            }
        };
        f.h.atPass(1, [&] {
            check(0);
            QTest::mouseClick(f.h.control<QPushButton>(QStringLiteral("cmdChSelect"), 5), Qt::LeftButton);
            check(5);
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
    }

    // Mode changes follow the pair rule; Start acts on the pair or, in the single-input modes,
    // on the channel alone.
    void channelMode_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("writes");
        QTest::newRow("B1 to frequency beside A1 up/down") << "B1 frequency" << "C3A8200 C2A0602";
        QTest::newRow("A2 to dir/pulse starts A2 and B2") << "A2 dirpulse" << "C4A0002 C5A4002 C451 C551";
        QTest::newRow("Start on a frequency channel alone") << "A3 start" << "C651";
        QTest::newRow("Stop on an up/down pair acts on both") << "B0 stop" << "C150 C050";
        QTest::newRow("XOR toggle of a single-input channel") << "B3 xor" << "C7A8300";
        QTest::newRow("frequency option of A3") << "A3 high" << "C6A0600";
    }
    void channelMode()
    {
        QFETCH(QString, action);
        QFETCH(QString, writes);
        SlotUnitFixture f({QStringLiteral("96")});
        sim::DigitalState &d = sim::digitalState(f.slot(0));
        d.modeBytes = {0x41, 0x41, 0x05, 0x81, 0x03, 0x43, 0x02, 0x03};
        d.formatBytes = {0, 0, 2, 0, 2, 0, 0, 0};
        std::size_t from = 0;
        f.h.atPass(1, [&] {
            from = f.h.frames().size();
            if (action == QLatin1String("B1 frequency"))
                userSelects(f, 3, 2);
            else if (action == QLatin1String("A2 dirpulse"))
                userSelects(f, 4, 0);
            else if (action == QLatin1String("A3 start"))
                f.h.control<QPushButton>(QStringLiteral("cmdStart"), 6)->click();
            else if (action == QLatin1String("A3 high"))
                f.h.control<QRadioButton>(QStringLiteral("optHi"), 6)->click();
            else if (action == QLatin1String("B0 stop"))
                panel(f)->StopCounting(1);
            else if (action == QLatin1String("B3 xor")) {
                auto *t = f.h.control<ToggleSwitch>(QStringLiteral("tglXOR"), 7);
                t->setValue(true);
                emit t->clicked();
            }
        });
        f.h.closeAfterPasses(2);
        f.h.open(0);
        QCOMPARE(writesSince(f, from).join(QLatin1Char(' ')), writes);
        if (action == QLatin1String("A2 dirpulse")) {
            QCOMPARE(d.counting[4], uint8_t(1));
            QCOMPARE(d.counting[5], uint8_t(1));
        }
    }

    // Filter entries: accepted numbers go out as typed (also beyond the slider) and are read back
    // for the whole group; others get the out-of-range box and send nothing.
    void filterEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("40000") << "40000" << "$01S0C4040000\r" << false << "40000";
        QTest::newRow("1") << "1" << "$01S0C4000001\r" << false << "00001";
        QTest::newRow("0") << "0" << "" << true << " 300";
        QTest::newRow("65536") << "65536" << "" << true << " 300";
        QTest::newRow("not a number") << "abc" << "" << true << " 300";
        QTest::newRow("number then text") << "12abc" << "" << true << " 300";
        QTest::newRow("2.6 rounds to 3") << "2.6" << "$01S0C4000003\r" << false << "00003";
        QTest::newRow("empty") << "" << "" << false << "";
    }
    void filterEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(bool, box);
        QFETCH(QString, shownAfter);
        SlotUnitFixture f({QStringLiteral("96")});
        sim::digitalState(f.slot(0)).filterTimesUs = {100, 200, 300};
        std::size_t from = 0;
        f.h.atPass(1, [&] {
            from = f.h.frames().size();
            auto *text = f.h.control<QLineEdit>(QStringLiteral("txtLPFilter"), 4);
            text->setText(typed);
            emit text->returnPressed();
            QCOMPARE(text->text(), shownAfter.isEmpty() ? typed : shownAfter);
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
        QStringList filterWrites;
        for (std::size_t i = from; i < f.h.frames().size(); ++i)
            if (f.h.frames()[i].size() > 12 && f.h.frames()[i].startsWith("$01S0C40"))
                filterWrites << QString::fromLatin1(f.h.frames()[i]);
        QCOMPARE(filterWrites, sent.isEmpty() ? QStringList() : QStringList{sent});
        QCOMPARE(f.h.boxes().size(), box ? 1 : 0);
        if (box) {
            QCOMPARE(f.h.boxes()[0].prompt, typed.endsWith(QLatin1String("abc")) ? NumberNeededText()
                                                                                 : QStringLiteral("Input Data Out Of Range!!!"));
            QCOMPARE(f.h.boxes()[0].title, QStringLiteral("Setting PW96"));
            QCOMPARE(f.h.env.boxes.beeps, 1);
        }
        if (!sent.isEmpty())
            QCOMPARE(sim::digitalState(f.slot(0)).filterTimesUs[2], uint32_t(shownAfter.toUInt()));
    }

    // The group's boxes after a write, the slider at its end beyond 32767, and a slider release:
    // any release of the mouse over the slider sends its position, after a drag of the handle as
    // after a click on the groove.
    void filterGroupAndSlider_data()
    {
        QTest::addColumn<bool>("groove");
        QTest::newRow("handle dragged") << false;
        QTest::newRow("groove clicked") << true;
    }
    void filterGroupAndSlider()
    {
        QFETCH(bool, groove);
        SlotUnitFixture f({QStringLiteral("96")});
        int moved = 0;
        f.h.atPass(1, [&] {
            auto *text = f.h.control<QLineEdit>(QStringLiteral("txtLPFilter"), 5);
            text->setText(QStringLiteral("40000"));
            emit text->returnPressed();
            for (int n : {4, 5, 6, 7})
                QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("txtLPFilter"), n)->text(), QStringLiteral("40000"));
            QCOMPARE(f.h.control<QSlider>(QStringLiteral("Slider1"), 6)->value(), 32767);
            QCOMPARE(panel(f)->filterValue(7), 40000);
            QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("txtLPFilter"), 3)->text(), QStringLiteral("00001"));
            auto *slider = f.h.control<QSlider>(QStringLiteral("Slider1"), 1);
            const int before = slider->value();
            const QPoint far = SliderGrooveNearMaximum(slider);
            const QPoint handle(3, far.y());   // the handle stands at the low end
            SliderMouse(slider, QEvent::MouseButtonPress, groove ? far : handle);
            if (!groove)
                SliderMouse(slider, QEvent::MouseMove, far);
            SliderMouse(slider, QEvent::MouseButtonRelease, far);
            moved = slider->value();
            QVERIFY2(moved != before, qPrintable(QString::number(moved)));
            QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("txtLPFilter"), 0)->text(),
                     QString::number(moved).rightJustified(5, QLatin1Char('0')));
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
        QCOMPARE(f.sentCount("$01S0C10" + QByteArray::number(moved).rightJustified(5, '0') + "\r"), 1);
        QCOMPARE(sim::digitalState(f.slot(0)).filterTimesUs[0], uint32_t(moved));
    }

    // A refused filter read keeps FilterValue and the boxes and reports in the status line; a
    // refused mode read shuts the channel's mode controls until "Recover Hardware Default
    // Setting" reads the mode again.
    void failedReadsAndRecover()
    {
        SlotUnitFixture f({QStringLiteral("96")});
        sim::DigitalState &d = sim::digitalState(f.slot(0));
        d.modeBytes[2] = 0x01;
        d.counterValues[3] = 55;
        f.refuse("$01S0C00");
        f.refuse("$01S0C10");
        f.refuse("$01S0C2B");
        f.h.atPass(1, [&] {
            QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("txtLPFilter"), 0)->text(), QStringLiteral("1"));
            QCOMPARE(panel(f)->filterValue(1), 0);
            QVERIFY(!f.h.control<SelectorSwitch>(QStringLiteral("selChannelMode"), 2)->isEnabled());
            QVERIFY(!f.h.control<ToggleSwitch>(QStringLiteral("tglLPF"), 2)->isEnabled());
            QVERIFY(f.h.control<SelectorSwitch>(QStringLiteral("selChannelMode"), 3)->isEnabled());
            f.clearRefusals();
            f.h.control<QPushButton>(QStringLiteral("cmdRecover"))->click();
            QVERIFY(f.h.control<SelectorSwitch>(QStringLiteral("selChannelMode"), 2)->isEnabled());
            QCOMPARE(f.h.control<QLineEdit>(QStringLiteral("txtLPFilter"), 0)->text(), QStringLiteral("00001"));
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
        QCOMPARE(f.h.boxes().size(), 1);
        QCOMPARE(f.h.boxes()[0].title.contains(QStringLiteral("Get Counter Frequency Mode failed!")) ||
                     f.h.boxes()[0].prompt.contains(QStringLiteral("Get Counter Frequency Mode failed!")),
                 true);
        QVERIFY(!f.h.statusHistory().filter(QStringLiteral("Error in Module: PW96")).isEmpty());
        QCOMPARE(f.sentCount("$01S0R\r"), 1);
        QCOMPARE(f.sentCount("$01S0C36\r"), 1);
        QCOMPARE(d.counterValues[3], int64_t(0));
        QCOMPARE(d.modeBytes[2], uint8_t(0));
    }

    // A mode read that fails at load (refused, or the module silent) gives mode byte and format
    // 0: the caption names no mode, the counters are read as in counting mode 0 ("P2"), and the
    // mode controls are shut. Once the module answers again the loop reads the mode, one channel
    // a pass, without a box: captions and controls come back. Nothing is written meanwhile.
    void modeReadFailure_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("refused") << false;
        QTest::newRow("silent") << true;
    }
    void modeReadFailure()
    {
        QFETCH(bool, silent);
        SlotUnitFixture f({QStringLiteral("96")});
        sim::DigitalState &d = sim::digitalState(f.slot(0));
        d.modeBytes[2] = 0x42;   // frequency mode, filter on
        d.modeBytes[3] = 0x03;
        if (silent)
            f.unit->fault = sim::Fault::Silence;
        else
            f.refuse("$01S0C2B");
        qsizetype loadBoxes = -1;
        bool recovered = false;
        f.h.atPass(1, [&] {
            loadBoxes = f.h.boxes().size();
            QCOMPARE(f.h.control<QGroupBox>(QStringLiteral("fmeMode"), 2)->title(), QStringLiteral("Mode Type"));
            QCOMPARE(f.h.control<QGroupBox>(QStringLiteral("fmeValue"), 2)->title(), QStringLiteral("Counter Value"));
            QVERIFY(!f.h.control<SelectorSwitch>(QStringLiteral("selChannelMode"), 2)->isEnabled());
            QVERIFY(!f.h.control<ToggleSwitch>(QStringLiteral("tglLPF"), 2)->isEnabled());
            QCOMPARE(panel(f)->modeByte(2), int16_t(0));
            QCOMPARE(f.sentCount("$01S0C2P2\r"), 1);
            QCOMPARE(f.sentCount("$01S0C2P0"), 0);
            f.unit->fault = sim::Fault::None;
            f.clearRefusals();
        });
        f.h.atPass(9, [&] {
            for (int n = 0; n < 8; ++n)
                QVERIFY2(f.h.control<SelectorSwitch>(QStringLiteral("selChannelMode"), n)->isEnabled(), qPrintable(QString::number(n)));
            QCOMPARE(f.h.control<QGroupBox>(QStringLiteral("fmeMode"), 2)->title(), QStringLiteral("Frequency Mode"));
            QCOMPARE(f.h.control<QGroupBox>(QStringLiteral("fmeMode"), 3)->title(), QStringLiteral("Up Counter Mode"));
            QCOMPARE(f.h.control<QGroupBox>(QStringLiteral("fmeValue"), 2)->title(), QStringLiteral("Frequency Value"));
            QVERIFY(f.h.control<ToggleSwitch>(QStringLiteral("tglLPF"), 2)->value());
            QVERIFY(f.sentCount("$01S0C2R0\r") >= 1);
            recovered = true;
        });
        f.h.closeAfterPasses(9);
        f.h.open(0);
        QVERIFY(recovered);
        QVERIFY(loadBoxes >= 1);
        QCOMPARE(f.h.boxes().size(), loadBoxes);   // the loop's reads show no box
        QVERIFY(writesSince(f, 0).isEmpty());
        QCOMPARE(d.modeBytes[2], uint8_t(0x42));
    }

    // The mode read after a change that fails: the caption no longer names the mode shown
    // before, the controls are shut, and the next pass reads the new mode back.
    void modeReadFailsAfterChange()
    {
        SlotUnitFixture f({QStringLiteral("96")});
        sim::DigitalState &d = sim::digitalState(f.slot(0));
        d.modeBytes[2] = 0x02;
        d.modeBytes[3] = 0x03;
        bool checked = false;
        f.h.atPass(1, [&] {
            QCOMPARE(f.h.control<QGroupBox>(QStringLiteral("fmeMode"), 2)->title(), QStringLiteral("Frequency Mode"));
            f.refuse("$01S0C2B");
            userSelects(f, 2, 3);
            QCOMPARE(d.modeBytes[2], uint8_t(0x03));
            QCOMPARE(f.h.control<QGroupBox>(QStringLiteral("fmeMode"), 2)->title(), QStringLiteral("Mode Type"));
            QCOMPARE(f.h.control<QGroupBox>(QStringLiteral("fmeValue"), 2)->title(), QStringLiteral("Counter Value"));
            QVERIFY(!f.h.control<SelectorSwitch>(QStringLiteral("selChannelMode"), 2)->isEnabled());
            f.clearRefusals();
        });
        f.h.atPass(2, [&] {
            QCOMPARE(f.h.control<QGroupBox>(QStringLiteral("fmeMode"), 2)->title(), QStringLiteral("Up Counter Mode"));
            QVERIFY(f.h.control<SelectorSwitch>(QStringLiteral("selChannelMode"), 2)->isEnabled());
            checked = true;
        });
        f.h.closeAfterPasses(2);
        f.h.open(0);
        QVERIFY(checked);
    }

    // Start on a channel whose mode read failed reads the mode first: still unknown, nothing is
    // sent (mode 0 would start its partner too); known, a frequency-mode channel starts alone.
    void startWithUnknownMode_data()
    {
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("writes");
        QTest::newRow("still refused") << false << "";
        QTest::newRow("answers again") << true << "C251";
    }
    void startWithUnknownMode()
    {
        QFETCH(bool, answers);
        QFETCH(QString, writes);
        SlotUnitFixture f({QStringLiteral("96")});
        sim::DigitalState &d = sim::digitalState(f.slot(0));
        d.modeBytes[2] = 0x02;
        d.modeBytes[3] = 0x03;
        f.refuse("$01S0C2B");
        std::size_t from = 0;
        f.h.atPass(1, [&] {
            if (answers)
                f.clearRefusals();
            from = f.h.frames().size();
            auto *start = f.h.control<QPushButton>(QStringLiteral("cmdStart"), 2);
            QVERIFY(start->isEnabled());
            start->click();
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
        QCOMPARE(writesSince(f, from).join(QLatin1Char(' ')), writes);
        QCOMPARE(d.counting[3], uint8_t(0));
    }

    // The display format code: 0 decimal, 2 hexadecimal; any other code leaves the channel's
    // displays as they are.
    void formatCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("shown");   // after the second pass; "" unchanged since opening
        QTest::newRow("0 decimal") << 0 << "119";
        QTest::newRow("2 hexadecimal") << 2 << "00000077";
        QTest::newRow("1 leaves the displays") << 1 << "";
    }
    void formatCodes()
    {
        QFETCH(int, code);
        QFETCH(QString, shown);
        SlotUnitFixture f({QStringLiteral("96")});
        sim::DigitalState &d = sim::digitalState(f.slot(0));
        d.modeBytes[1] = 0x03;
        d.formatBytes[1] = static_cast<uint8_t>(code);
        d.counterValues[1] = 11;
        QString before;
        QString after;
        f.h.atPass(1, [&] { d.counterValues[1] = 0x77; });
        f.h.atPass(2, [&] { after = f.h.control<NumericLedDisplay>(QStringLiteral("ledValue"), 1)->text().trimmed(); });
        f.h.closeAfterPasses(2);
        before = NumericLedDisplay().text().trimmed();
        f.h.open(0);
        QCOMPARE(after, shown.isEmpty() ? before : shown);
    }

    // A pair change while the partner's mode is unknown reads it first; still unknown, nothing is
    // sent (its controls would write design values over the module's mode).
    void pairWithUnknownPartner_data()
    {
        QTest::addColumn<bool>("partnerAnswers");
        QTest::addColumn<QString>("writes");
        QTest::newRow("partner still unknown") << false << "";
        QTest::newRow("partner read again") << true << "C3A0000 C2A4000 C351 C251";
    }
    void pairWithUnknownPartner()
    {
        QFETCH(bool, partnerAnswers);
        QFETCH(QString, writes);
        SlotUnitFixture f({QStringLiteral("96")});
        sim::DigitalState &d = sim::digitalState(f.slot(0));
        d.modeBytes[2] = 0x42;
        d.modeBytes[3] = 0x03;
        f.refuse("$01S0C2B");
        std::size_t from = 0;
        f.h.atPass(1, [&] {
            if (partnerAnswers)
                f.clearRefusals();
            from = f.h.frames().size();
            userSelects(f, 3, 0);
            QCOMPARE(f.h.control<SelectorSwitch>(QStringLiteral("selChannelMode"), 3)->position(), partnerAnswers ? 0 : 3);
        });
        f.h.closeAfterPasses(1);
        f.h.open(0);
        QCOMPARE(writesSince(f, from).join(QLatin1Char(' ')), writes);
        QCOMPARE(d.modeBytes[2], uint8_t(partnerAnswers ? 0x40 : 0x42));
    }

    // A failed counter read shows dashes, not the last reading as if live; reset and factory
    // settings refused show the "Error code:" box.
    void counterFailuresAndRefusals()
    {
        SlotUnitFixture f({QStringLiteral("96")});
        sim::DigitalState &d = sim::digitalState(f.slot(0));
        d.counterValues[0] = 77;
        f.h.atPass(1, [&] {
            QCOMPARE(f.h.control<NumericLedDisplay>(QStringLiteral("ledValue"), 0)->value(), 77.0);
            d.counterValues[0] = 99;
            f.refuse("$01S0C0R");
            f.refuse("$01S0C0P");
            f.refuse("$01S0C06");
            f.refuse("$01S0R");
        });
        f.h.atPass(2, [&] {
            const QString value = f.h.control<NumericLedDisplay>(QStringLiteral("ledValue"), 0)->text();
            const QString overflow = f.h.control<NumericLedDisplay>(QStringLiteral("ledOverflow"), 0)->text();
            QCOMPARE(value, QString(value.size(), QLatin1Char('-')));
            QCOMPARE(overflow, QString(overflow.size(), QLatin1Char('-')));
            QVERIFY(f.h.env.status.current.contains(QStringLiteral("Ch A0")));
            f.h.control<QPushButton>(QStringLiteral("cmdReset"), 0)->setEnabled(true);
            f.h.control<QPushButton>(QStringLiteral("cmdReset"), 0)->click();
            QCOMPARE(f.h.boxes().size(), 1);
            QCOMPARE(f.h.boxes()[0].prompt, QStringLiteral("Error code:-1"));
            QCOMPARE(f.h.boxes()[0].icon, BoxIcon::Critical);
            f.clearRefusals();
            f.refuse("$01S0R");
            f.h.control<QPushButton>(QStringLiteral("cmdRecover"))->click();
            QCOMPARE(f.h.boxes().size(), 2);
            QCOMPARE(f.h.boxes()[1].prompt, QStringLiteral("Error code:-1"));
        });
        f.h.closeAfterPasses(2);
        f.h.open(0);
    }
};

QTEST_MAIN(TestSlotCounterPanel)
#include "test_slot_counter_panel.moc"
