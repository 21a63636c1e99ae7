// The universal DI/DO panel on a simulated PW01 in slot 0 of a unit: the channels' look by the
// direction word, direction changes through the wiring warning, single outputs, stored values,
// the power-on selector, failed reads; and the wiring warning's texts, its drawing's labels by
// what they name and clear of its lines.
#include "core/globals.h"
#include "panels/install.h"
#include "panels/digital_io/universal_dio_panel.h"
#include "panels/digital_io/wiring_warning.h"
#include "sim/sim_digital.h"
#include "sim/inprocess_line.h"
#include "sim/sim_units.h"
#include "panels/kit/panel_support.h"
#include "support/fakes.h"
#include "support/panel_harness.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <limits>

namespace {

const QColor kGreen(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kOlive(0x40, 0x40, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);

struct Bench {
    Bench()
    {
        InstallPanelsAndTools();
        unit = &h.addModule(0x01, QStringLiteral("PY20"), 9600);
        sim::setUnitSlots(*unit, {QStringLiteral("01")});
        ModuleRecord &r = h.record(0);
        r.Model = QStringLiteral("PW01").leftJustified(10, QLatin1Char(' '));
        r.Slot = 0;
        module = sim::slotModule(*unit, 0);
    }
    sim::DigitalState &state() const { return sim::digitalState(*module); }
    frmUDIO &panel() const { return *static_cast<frmUDIO *>(h.panel()); }
    QPushButton *button(const char *name, int i = -1) const
    {
        const QString n = QString::fromLatin1(name);
        return i < 0 ? h.control<QPushButton>(n) : h.control<QPushButton>(n, i);
    }
    static QColor colour(QWidget *w) { return w->property("backColour").value<QColor>(); }
    QStringList sent() const
    {
        QStringList out;
        for (const QByteArray &f : h.frames())
            out << QString::fromLatin1(f).trimmed();
        return out;
    }
    mutable PanelHarness h;
    sim::Module *unit = nullptr;
    sim::Module *module = nullptr;
};

// What stands wrong with the wiring warning's labels: each by what it names and clear of every
// line of the drawing ("GND" under the middle drawing, "V     >0" with "DC" under the right one,
// each near the drawing but on no stroke, and on no other text); the window keeps its designed
// size. Empty when all is well.
QStringList WarningLabelFaults(QDialog &w)
{
    constexpr int kNear = 40;   // the farthest a label stands from its drawing's strokes
    QStringList faults;
    if (w.objectName() != QLatin1String("frmWarn"))
        return {w.objectName() + QStringLiteral(" opened, not the wiring warning")};
    if (w.size() != QSize(TwipsToPixels(11400), TwipsToPixels(6700)))
        faults << QStringLiteral("the window is %1x%2").arg(w.width()).arg(w.height());
    auto *picture = w.findChild<QWidget *>(QStringLiteral("Picture1"));
    if (!picture)
        return {QStringLiteral("no Picture1")};
    // Where a label's text is drawn, in the picture.
    auto textRect = [picture](const QLabel &l) {
        const int flags = int(l.alignment()) | (l.wordWrap() ? int(Qt::TextWordWrap) : 0);
        const QRect room = l.contentsRect().adjusted(l.margin(), l.margin(), -l.margin(), -l.margin());
        const QRect r = l.fontMetrics().boundingRect(room, flags, l.text());
        return QRect(l.mapTo(picture, r.topLeft()), r.size());
    };
    // The drawing alone: every label hidden.
    const QList<QLabel *> labels = picture->findChildren<QLabel *>();
    for (QLabel *l : labels)
        l->hide();
    const QImage bare = picture->grab().toImage();
    for (QLabel *l : labels)
        l->show();
    const QRgb paper = bare.pixel(0, 0);
    const int third = picture->width() / 3;
    struct Label {
        const char *name;
        int column;   // the drawing it names: 1 middle, 2 right
    };
    for (const Label &one : {Label{"lblGND", 1}, Label{"lblVolt", 2}, Label{"lblDC", 2}}) {
        auto *l = picture->findChild<QLabel *>(QString::fromLatin1(one.name));
        if (!l)
            return {QLatin1String(one.name) + QStringLiteral(" missing")};
        const QRect text = textRect(*l);
        const QString where = QStringLiteral("\"%1\" at %2,%3 %4x%5").arg(l->text()).arg(text.x()).arg(text.y()).arg(text.width()).arg(text.height());
        if (!picture->rect().contains(text))
            faults << where + QStringLiteral(" leaves the picture");
        if (text.center().x() < one.column * third || text.center().x() >= (one.column + 1) * third)
            faults << where + QStringLiteral(" is not under its drawing");
        // No stroke of the drawing under the text or touching it; one near it.
        int strokes = 0;
        int nearest = std::numeric_limits<int>::max();
        for (int y = 0; y < bare.height(); ++y)
            for (int x = 0; x < bare.width(); ++x) {
                if (bare.pixel(x, y) == paper)
                    continue;
                if (text.adjusted(-1, -1, 1, 1).contains(x, y))
                    ++strokes;
                const int dx = std::max({0, text.left() - x, x - text.right()});
                const int dy = std::max({0, text.top() - y, y - text.bottom()});
                nearest = std::min(nearest, std::max(dx, dy));
            }
        if (strokes > 0)
            faults << where + QStringLiteral(" lies on %1 pixels of the drawing").arg(strokes);
        if (nearest > kNear)
            faults << where + QStringLiteral(" stands %1 px from the drawing").arg(nearest);
        for (QLabel *other : labels)
            if (other != l && textRect(*other).intersects(text))
                faults << where + QStringLiteral(" runs into \"%1\"").arg(other->text().left(20));
    }
    // "DC" goes with "V     >0": right under it.
    const QRect volt = textRect(*picture->findChild<QLabel *>(QStringLiteral("lblVolt")));
    const QRect dc = textRect(*picture->findChild<QLabel *>(QStringLiteral("lblDC")));
    if (dc.top() < volt.bottom() || dc.top() > volt.bottom() + 10 || dc.left() > volt.right() || dc.right() < volt.left())
        faults << QStringLiteral("\"DC\" is not under \"V     >0\"");
    return faults;
}

} // namespace

class TestUniversalDioPanel : public QObject {
    Q_OBJECT

private slots:
    // Word 0x00FF: channels 0-7 inputs (green "DI", state buttons disabled), 8-15 outputs.
    void channelsByDirectionWord()
    {
        Bench b;
        b.state().direction = 0x00FF;
        b.state().inputs = 0x0001;
        b.state().outputs = 0x0200;
        bool checked = false;
        b.h.atPass(2, [&] {
            checked = true;
            QCOMPARE(b.panel().windowTitle(), QStringLiteral("Universal DIO for PW01"));
            QVERIFY(b.h.control<QGroupBox>(QStringLiteral("frameLED"), 2)->isHidden());
            QVERIFY(b.h.control<QGroupBox>(QStringLiteral("frameLED"), 3)->isHidden());
            QVERIFY(!b.h.control<QGroupBox>(QStringLiteral("frameLED"), 1)->isHidden());
            for (int i = 0; i < 16; ++i) {
                const bool input = i < 8;
                QCOMPARE(b.button("tglIOSwitch", i)->text(), input ? QStringLiteral("DI") : QStringLiteral("DO"));
                QCOMPARE(Bench::colour(b.button("tglIOSwitch", i)), input ? kGreen : kRed);
                QCOMPARE(b.button("btnUIO", i)->isEnabled(), !input);
                QCOMPARE(b.h.control<QLabel>(QStringLiteral("lbIndex"), i)->text(), QString::number(i));
            }
            // Input 0 on (green), output 9 on (red), output 8 off (dark olive, empty).
            QCOMPARE(b.button("btnUIO", 0)->text(), QStringLiteral("ON"));
            QCOMPARE(Bench::colour(b.button("btnUIO", 0)), kGreen);
            QCOMPARE(b.button("btnUIO", 9)->text(), QStringLiteral("ON"));
            QCOMPARE(Bench::colour(b.button("btnUIO", 9)), kRed);
            QCOMPARE(b.button("btnUIO", 8)->text(), QString());
            QCOMPARE(Bench::colour(b.button("btnUIO", 8)), kOlive);
            QCOMPARE(b.panel().StatusWord, 0x0201u);
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QVERIFY(checked);
        QVERIFY(b.sent().contains(QStringLiteral("$01S0U2")));
        QVERIFY(b.sent().contains(QStringLiteral("~01S04PS")));
        QVERIFY(b.sent().contains(QStringLiteral("$01S06")));
        QVERIFY(b.h.boxes().isEmpty());
    }

    // A click on an input's "DI": the warning; only a Continue sends the word with the bit cleared.
    void inputToOutputThroughWarning_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("sends");
        QTest::newRow("Stop") << "Command3" << false;
        QTest::newRow("close box") << "" << false;
        QTest::newRow("left Continue") << "Command1" << true;
        QTest::newRow("middle Continue") << "Command2" << true;
    }
    void inputToOutputThroughWarning()
    {
        QFETCH(QString, action);
        QFETCH(bool, sends);
        Bench b;
        b.state().direction = 0xFFFF;
        int warnings = 0;
        b.h.onChild = [&](QDialog &child) {
            ++warnings;
            [&] { QCOMPARE(child.objectName(), QStringLiteral("frmWarn")); }();
            child.show();
            if (action.isEmpty())
                child.close();
            else
                child.findChild<QPushButton *>(action)->click();
            return child.result();
        };
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            b.button("tglIOSwitch", 3)->click();
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(warnings, 1);
        QCOMPARE(WarnAnswer, int16_t(sends ? 1 : 2));
        QCOMPARE(b.sent().contains(QStringLiteral("#01S0UFFF7")), sends);
        QCOMPARE(b.state().direction, uint16_t(sends ? 0xFFF7 : 0xFFFF));
        if (!sends)
            QVERIFY(!b.sent().join(' ').contains(QStringLiteral("#01S0U")));
    }

    // An output's "DO": no warning, the word with the bit set; the buttons follow the read-back.
    void outputToInputWithoutWarning()
    {
        Bench b;
        b.state().direction = 0x0000;
        int warnings = 0;
        b.h.onChild = [&](QDialog &) { return ++warnings, 0; };
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            b.button("tglIOSwitch", 3)->click();
            QCOMPARE(b.sent().mid(0, 2), (QStringList{QStringLiteral("#01S0U0008"), QStringLiteral("$01S0U2")}));
            QCOMPARE(b.button("tglIOSwitch", 3)->text(), QStringLiteral("DI"));
            QVERIFY(!b.button("btnUIO", 3)->isEnabled());
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        QCOMPARE(warnings, 0);
        QCOMPARE(b.state().direction, uint16_t(0x0008));
    }

    // Output 10 showing "ON": its click sends channel "A" state "0"; an error reply boxes the code.
    void switchOneOutput()
    {
        Bench b;
        b.state().direction = 0x0000;
        b.state().outputs = 0x0400;
        b.h.atPass(2, [&] {
            QCOMPARE(b.button("btnUIO", 10)->text(), QStringLiteral("ON"));
            b.h.frames().clear();
            b.button("btnUIO", 10)->click();
            QCOMPARE(b.sent().value(0), QStringLiteral("#01S01A00"));
            QCOMPARE(b.state().outputs, 0u);
            QVERIFY(b.h.boxes().isEmpty());
            // A refusal is a failure: the critical box titled with the model, the code after a blank.
            b.unit->fault = sim::Fault::Refuse;
            b.unit->faultCount = 1;
            b.button("btnUIO", 10)->click();
            QCOMPARE(b.h.boxes().size(), 1);
            QCOMPARE(b.h.boxes()[0].title, QStringLiteral("PW01"));
            QVERIFY(b.h.boxes()[0].prompt.startsWith(QStringLiteral("Error Code: ")));
            QCOMPARE(b.h.boxes()[0].icon, BoxIcon::Critical);
        });
        b.h.closeAfterPasses(6);   // each click lets one event pass run before it sends
        b.h.open(0);
    }

    // The port fails at Load and the user answers No: the activation opens it again. When that
    // works, the directions are read once and the panel polls as after a normal Load; when it does
    // not, the activation's own box says so, never the Quit box again, and nothing is sent.
    void reopenAfterNo_data()
    {
        QTest::addColumn<bool>("reopens");
        QTest::newRow("opens on the second try") << true;
        QTest::newRow("does not open") << false;
    }
    void reopenAfterNo()
    {
        QFETCH(bool, reopens);
        Bench b;
        b.state().direction = 0x00FF;
        sim::unplugPort(b.h.bench.port);
        b.h.env.boxes.answers = {BoxAnswer::No};
        bool plugged = false;
        b.h.env.boxes.onShow = [&](const RecordedBox &) {
            if (reopens && !plugged) {
                plugged = true;
                sim::attachBus(b.h.bench.bus, b.h.bench.port);
            }
        };
        bool known = false, enabled = false;
        b.h.atPass(2, [&] {
            known = b.panel().directionsKnown();
            enabled = b.button("btnUIO", 8)->isEnabled() && !b.button("btnUIO", 0)->isEnabled();
        });
        b.h.closeAfterPasses(3);
        b.h.open(0);
        QVERIFY(b.h.boxes().size() >= 1);
        QVERIFY(b.h.boxes().front().prompt.startsWith(QStringLiteral("Quit this ")));
        QCOMPARE(b.h.env.endProgramCalls, 0);
        if (reopens) {
            QCOMPARE(b.h.boxes().size(), 1);
            QVERIFY(known);
            QVERIFY(enabled);
            QVERIFY(b.h.eventPasses() >= 3);
        } else {
            QCOMPARE(b.h.boxes().size(), 2);
            QVERIFY(b.h.boxes().at(1).prompt.startsWith(QStringLiteral("The COM port could not be opened again.")));
            QVERIFY(b.h.frames().empty());
        }
    }

    // Held power-on "Read Value" (any mouse button): the stored value on the outputs only; release
    // resumes polling.
    void storedValueOnOutputsOnly_data()
    {
        QTest::addColumn<Qt::MouseButton>("mouse");
        QTest::newRow("left button") << Qt::LeftButton;
        QTest::newRow("right button") << Qt::RightButton;
    }
    void storedValueOnOutputsOnly()
    {
        QFETCH(Qt::MouseButton, mouse);
        Bench b;
        b.state().direction = 0x00FF;
        b.state().powerOn = 0x0301;
        b.state().inputs = 0x00FF;
        b.h.drive = [](QDialog &) {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        };
        bool released = false;
        b.h.atPass(1, [&] {
            auto *read = b.button("cmdReadPowerOnValue");
            QTest::mousePress(read, mouse);
            QCOMPARE(b.panel().PollActive, uint8_t(0));
            QCOMPARE(b.h.control<QLabel>(QStringLiteral("lbStatus"))->text(), QStringLiteral("    Power On Value  !!!"));
            QCOMPARE(b.button("btnUIO", 8)->text(), QStringLiteral("ON"));
            QCOMPARE(Bench::colour(b.button("btnUIO", 8)), kYellow);
            QCOMPARE(b.button("btnUIO", 10)->text(), QStringLiteral("OFF"));
            QCOMPARE(Bench::colour(b.button("btnUIO", 10)), kOlive);
            QCOMPARE(b.button("btnUIO", 0)->text(), QStringLiteral("ON"));   // input keeps its live look
            QCOMPARE(Bench::colour(b.button("btnUIO", 0)), kGreen);
            QVERIFY(b.sent().contains(QStringLiteral("~01S04P")));
            // A direction click while the value is held flips nothing.
            b.h.frames().clear();
            b.button("tglIOSwitch", 9)->click();
            QVERIFY(b.h.frames().empty());
            QTimer::singleShot(0, [&, read] { QTest::mouseRelease(read, mouse); });
        });
        b.h.atPass(2, [&] {
            released = true;
            QCOMPARE(b.panel().PollActive, uint8_t(1));
            QCOMPARE(b.h.control<QLabel>(QStringLiteral("lbStatus"))->text(), QString());
            QCOMPARE(b.button("btnUIO", 8)->text(), QString());
        });
        b.h.closeAfterPasses(3);
        b.h.open(0);
        QVERIFY(released);
    }

    // Disabled power-on value: Write warns and sends nothing; the selector at 1 enables it without a
    // command; a failed disable puts the selector back to 1.
    void powerOnSelectorAndWrite()
    {
        Bench b;
        b.state().powerOnEnabled = false;
        b.h.atPass(1, [&] {
            auto *sel = b.h.control<SelectorSwitch>(QStringLiteral("selPowerOnValue"));
            QCOMPARE(sel->position(), 0);
            b.h.frames().clear();
            b.button("cmdWritePowerOnValue")->click();
            QCOMPARE(b.h.boxes().size(), 1);
            QCOMPARE(b.h.boxes()[0].prompt, QStringLiteral("Set [Power On Value] is on Disable Status.\r\n"));
            QVERIFY(b.h.frames().empty());
            QTest::mouseClick(sel, Qt::LeftButton);
            QCOMPARE(sel->position(), 1);
            QCOMPARE(b.panel().PowerOnEnabled, uint8_t(1));
            QVERIFY(b.h.frames().empty());
            b.button("cmdWritePowerOnValue")->click();
            QCOMPARE(b.sent(), QStringList{QStringLiteral("~01S05P")});
            QCOMPARE(b.h.boxes().last().prompt, QStringLiteral("Set [Power On Value] ok."));
            QVERIFY(b.state().powerOnEnabled);
            // The disable refused: its failure box, the selector back at 1, still enabled.
            b.unit->fault = sim::Fault::Refuse;
            b.unit->faultCount = 1;
            QTest::mouseClick(sel, Qt::LeftButton);
            QVERIFY(b.h.boxes().last().prompt.startsWith(QStringLiteral("Disable [Power On Value] failure.\r\nError Code:")));
            QCOMPARE(sel->position(), 1);
            QCOMPARE(b.panel().PowerOnEnabled, uint8_t(1));
            QTest::mouseClick(sel, Qt::LeftButton);
            QCOMPARE(sel->position(), 0);
            QCOMPARE(b.panel().PowerOnEnabled, uint8_t(0));
            QCOMPARE(b.h.boxes().last().prompt, QStringLiteral("Disable [Power On Value] ok."));
            b.button("cmdWriteSafeValue")->click();
            QCOMPARE(b.h.boxes().last().prompt, QStringLiteral("Set [Safe Value] ok."));
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        QVERIFY(!b.state().powerOnEnabled);
    }

    // A failed direction read: both button rows disabled, no click builds a word.
    void failedDirectionReadDisablesButtons()
    {
        Bench b;
        b.state().direction = 0x00FF;
        b.unit->fault = sim::Fault::Refuse;
        b.unit->faultCount = 1;   // the direction read at load
        b.h.atPass(1, [&] {
            for (int i = 0; i < 16; ++i) {
                QVERIFY(!b.button("tglIOSwitch", i)->isEnabled());
                QVERIFY(!b.button("btnUIO", i)->isEnabled());
            }
            QVERIFY(!b.panel().directionsKnown());
        });
        b.h.closeAfterPasses(1);
        b.h.open(0);
        QCOMPARE(b.state().direction, uint16_t(0x00FF));
        QVERIFY(!b.sent().join(' ').contains(QStringLiteral("#01S0U")));
        QVERIFY(!b.h.boxes().isEmpty());
    }

    // A module that stops answering: one box for the outage, then the status label.
    void statusFailureBoxesOncePerOutage()
    {
        Bench b;
        b.h.atPass(1, [&] { b.unit->fault = sim::Fault::Silence; });
        b.h.atPass(4, [&] {
            QCOMPARE(b.h.boxes().size(), 1);
            QVERIFY(b.h.boxes()[0].prompt.startsWith(
                QStringLiteral("Read I/O status failure. Please check wire connection.\r\nError Code:")));
            QCOMPARE(b.h.control<QLabel>(QStringLiteral("lbStatus"))->text(),
                     QStringLiteral("Read I/O status failure. Please check wire connection."));
            b.unit->fault = sim::Fault::None;
        });
        b.h.atPass(6, [&] { QCOMPARE(b.h.control<QLabel>(QStringLiteral("lbStatus"))->text(), QString()); });
        b.h.closeAfterPasses(6);
        b.h.open(0);
        QCOMPARE(b.h.boxes().size(), 1);
    }

    // The warning's texts, character for character, and its answer however it closes.
    void warningTexts()
    {
        TestEnvironment env;
        frmWarn w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Warning"));
        QCOMPARE(WarnAnswer, int16_t(2));
        QCOMPARE(env.boxes.beeps, 1);
        QStringList labels;
        for (QLabel *l : w.findChildren<QLabel *>())
            labels << l->text();
        for (const QString &t :
             {QStringLiteral("Check wiring !"), QStringLiteral("GND"), QStringLiteral("V     >0"), QStringLiteral("DC"),
              QStringLiteral("It is better to remove all wiring while  changing\nits configuration like below    diagram."),
              QStringLiteral("Even connect I/O channel to GND is safe.\nI/O channel connect to the GND.     We still "
                             "strongly  suggest you to remove the wiring."),
              QStringLiteral("Check wiring !                   : The I/O channel will be damaged,if it is connects\n"
                             "to a DC signal that is greater than     0 V and attempts to change its configuration !")})
            QVERIFY2(labels.contains(t), qPrintable(t));
        QCOMPARE(labels.count(QStringLiteral("Check wiring !")), 2);
        for (const char *name : {"Command1", "Command2", "Command3"}) {
            auto *b = w.findChild<QPushButton *>(QString::fromLatin1(name));
            QVERIFY(b->font().bold());
            QCOMPARE(b->font().pointSize(), 12);
        }
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("Command1"))->text(), QStringLiteral("Continue"));
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("Command2"))->text(), QStringLiteral("Continue"));
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("Command3"))->text(), QStringLiteral("Stop"));
        QCOMPARE(w.findChild<QTextEdit *>(QStringLiteral("RichTextBox1"))->toPlainText(),
                 QStringLiteral("Serious Warning !!\n"
                                "   A channel will be destroyed when this I/O channel is used as Digital Output and "
                                "connected to VDC\n"
                                "   Please make sure the following condictions :\n"
                                "   1: Make sure no external power (VDC) is connected to this I/O channel .\n"
                                "   2: Remove the external power if the power line is connected to this I/O channel ."));
        w.show();
        w.reject();   // Esc
        QCOMPARE(WarnAnswer, int16_t(2));
        QCOMPARE(env.boxes.beeps, 2);
    }

    // The labels on the wiring drawing stand by what they name and clear of every line of it:
    // "GND" under the middle drawing, "V     >0" with "DC" under the right one, each near the
    // drawing but on no stroke, and on no other text; the window keeps its designed size.
    void warningLabelsStandClearOfTheDrawing()
    {
        // The warning as the panel opens it: a click that turns an input into an output.
        Bench b;
        b.state().direction = 0xFFFF;
        int warnings = 0;
        QStringList faults;
        b.h.onChild = [&](QDialog &child) {
            ++warnings;
            child.show();
            faults = WarningLabelFaults(child);
            child.close();
            return child.result();
        };
        b.h.atPass(1, [&] { b.button("tglIOSwitch", 3)->click(); });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(warnings, 1);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestUniversalDioPanel)
#include "test_universal_dio_panel.moc"
