// Painting at screen rate: a polling window whose pass changes a text every few milliseconds is
// painted at most about 30 times a second, while clicks and keys still run at every event pass,
// held paints come through before a box opens and once the loop has ended, and a blinking run
// label shows the other colour at every paint.
#include "panels/kit/panel_kit.h"
#include "support/fakes.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Counts the paints of one control and remembers what it showed at the last one.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QLabel &label) : label_(label) { label.installEventFilter(this); }
    int paints = 0;
    QString lastText;
    QColor lastColour;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &label_ && event->type() == QEvent::Paint) {
            ++paints;
            lastText = label_.text();
            lastColour = label_.palette().color(QPalette::WindowText);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel &label_;
};

// A polling window: each pass writes the pass number into a label and takes `passMs` on the
// clock; a key or a click between passes goes to a box or a button.
class BurstWindow : public QDialog {
public:
    explicit BurstWindow(FakeClock &clock) : clock_(clock)
    {
        resize(300, 120);
        label = new QLabel(QStringLiteral("0"), this);
        label->setGeometry(10, 10, 200, 24);
        box = new QLineEdit(this);
        box->setGeometry(10, 40, 200, 24);
        button = new QPushButton(QStringLiteral("Go"), this);
        button->setGeometry(10, 70, 80, 24);
        connect(button, &QPushButton::clicked, this, [this] { clickedAtPass = passes; });
    }
    PollDriver driver{*this, "PollActive", [this] { pass(); }};
    QLabel *label;
    QLineEdit *box;
    QPushButton *button;
    int passes = 0;
    int passMs = 5;
    int lastPass = 200;
    int clickedAtPass = -1;
    std::function<void(int)> onPass;

private:
    void pass()
    {
        ++passes;
        label->setText(QString::number(passes));
        clock_.now += passMs;
        if (onPass)
            onPass(passes);
        if (passes >= lastPass)
            driver.stop();
    }
    FakeClock &clock_;
};

struct Bench {
    Bench()
    {
        // The event pass really runs the window's events.
        env.pump.onPass = [](int) { QCoreApplication::processEvents(); };
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
    TestEnvironment env;
    BurstWindow window{env.clock};
    PaintCounter counter{*window.label};
};

} // namespace

class TestPaintGate : public QObject {
    Q_OBJECT
private slots:
    // 200 passes of 5 ms (one second on the clock) paint the label about 30 times, not 200,
    // and the text it shows last is the last pass's.
    void burstIsPaintedAtScreenRate()
    {
        Bench b;
        const int before = b.counter.paints;
        b.window.driver.resume();
        QCoreApplication::processEvents();
        const int paints = b.counter.paints - before;
        QVERIFY2(paints <= 1000 / PaintGate::kPaintIntervalMs + 2, qPrintable(QString::number(paints)));
        QVERIFY2(paints >= 20, qPrintable(QString::number(paints)));   // still painting all along
        QCOMPARE(b.window.passes, 200);
        QCOMPARE(b.counter.lastText, QStringLiteral("200"));
    }

    // Passes slower than a screen frame paint every pass, as before.
    void slowPassesPaintEachPass()
    {
        Bench b;
        b.window.passMs = 50;
        b.window.lastPass = 20;
        const int before = b.counter.paints;
        b.window.driver.resume();
        QCoreApplication::processEvents();
        QVERIFY(b.counter.paints - before >= 19);
    }

    // A key or a click that arrives during a pass is handled at the event pass right after it,
    // held paints or not.
    void inputRunsAtEveryEventPass()
    {
        Bench b;
        b.window.box->setFocus();
        QCoreApplication::processEvents();
        QString boxAtPass12;
        b.window.onPass = [&](int pass) {
            if (pass == 11) {
                QCoreApplication::postEvent(b.window.box,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
                QTest::mouseClick(b.window.button, Qt::LeftButton);   // delivered at once
            }
            if (pass == 12)
                boxAtPass12 = b.window.box->text();
        };
        b.window.lastPass = 20;
        b.window.driver.resume();
        QCOMPARE(boxAtPass12, QStringLiteral("x"));
        QCOMPARE(b.window.clickedAtPass, 11);
    }

    // A box opened between passes while a paint is held shows over a window painted as it is now.
    void heldPaintComesThroughBeforeABox()
    {
        Bench b;
        QString paintedWhenBoxShown;
        b.env.boxes.onShow = [&](const RecordedBox &) {
            QCoreApplication::processEvents();
            paintedWhenBoxShown = b.counter.lastText;
        };
        b.window.onPass = [&](int pass) {
            if (pass == 31)
                b.window.driver.box(QString(), QStringLiteral("Read failed"), BoxIcon::Critical, BoxButtons::Ok);
        };
        b.window.lastPass = 40;
        b.window.driver.resume();
        QCOMPARE(b.env.boxes.boxes.size(), 1);
        QCOMPARE(paintedWhenBoxShown, QStringLiteral("31"));
    }

    // So does a box opened by a handler the event pass runs (a click), right after a paint, where
    // the box's own event loop runs inside that pass.
    void heldPaintComesThroughBeforeABoxFromTheEventPass()
    {
        Bench b;
        QString paintedWhenBoxShown;
        b.env.boxes.onShow = [&](const RecordedBox &) {
            QCoreApplication::processEvents();   // as the box's own loop does
            paintedWhenBoxShown = b.counter.lastText;
        };
        b.env.pump.onPass = [&](int pass) {
            QCoreApplication::processEvents();   // the pass's paint, if one is due
            if (pass == 31) {
                b.window.label->setText(QStringLiteral("handled"));
                b.window.driver.box(QString(), QStringLiteral("Set failed"), BoxIcon::Critical, BoxButtons::Ok);
            }
        };
        b.window.lastPass = 40;
        b.window.driver.resume();
        QCOMPARE(b.env.boxes.boxes.size(), 1);
        QCOMPARE(paintedWhenBoxShown, QStringLiteral("handled"));
    }

    // A control painted at once (PaintNow, as a selector the user moves paints itself) from a
    // handler the event pass runs shows as it stands there and then, past the held paints; the
    // gate then goes on holding the window's paints to screen rate for the rest of the burst.
    void paintNowLeavesTheGateHolding()
    {
        Bench b;
        QString paintedNow;
        int paintsAfter = -1;
        b.env.pump.onPass = [&](int pass) {
            QCoreApplication::processEvents();
            if (pass == 50) {
                const int before = b.counter.paints;
                b.window.label->setText(QStringLiteral("moved"));
                PaintNow(*b.window.label);
                QCOMPARE(b.counter.paints, before + 1);
                paintedNow = b.counter.lastText;
                paintsAfter = b.counter.paints;
            }
        };
        b.window.driver.resume();   // 200 passes of 5 ms
        QCoreApplication::processEvents();
        QCOMPARE(paintedNow, QStringLiteral("moved"));
        // 150 passes, 750 ms on the clock, after PaintNow.
        const int later = b.counter.paints - paintsAfter;
        QVERIFY2(later <= 750 / PaintGate::kPaintIntervalMs + 2, qPrintable(QString::number(later)));
        QCOMPARE(b.counter.lastText, QStringLiteral("200"));
    }

    // The run label blinks at every paint: no two paints in a row show the same colour, however
    // many passes fall between them.
    void runLabelShowsTheOtherColourAtEveryPaint()
    {
        Bench b;
        int phase = 0;
        const QColor red(Qt::red), face(Qt::gray);
        auto colour = [&] {
            QPalette pal = b.window.label->palette();
            pal.setColor(QPalette::WindowText, phase ? red : face);
            b.window.label->setPalette(pal);
        };
        auto invert = [&] {
            phase = 1 - phase;
            colour();
        };
        KeepRunLabelBlinking(b.window.driver, [&] { return phase; }, invert);
        QList<QColor> painted;
        int seen = b.counter.paints;
        b.window.onPass = [&](int) {
            invert();   // the pass's own inversion
            if (b.counter.paints != seen) {
                seen = b.counter.paints;
                painted << b.counter.lastColour;
            }
        };
        b.window.passMs = 6;   // six passes a frame: the pass's own inversion alone would repeat
        b.window.lastPass = 200;
        b.window.driver.resume();
        QVERIFY(painted.size() >= 10);
        for (int i = 1; i < painted.size(); ++i)
            QVERIFY2(painted[i] != painted[i - 1], qPrintable(QString::number(i)));
    }
};

QTEST_MAIN(TestPaintGate)
#include "test_paint_gate.moc"
