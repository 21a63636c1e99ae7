// The instrument controls: setters never emit the user signals; the user's clicks act and
// signal; Space on a focused toggle switch and its accessible actions act as its click; an LED
// row toggles the clicked lamp's bit, then signals, with bit 0 at either end; the flat progress
// bar fills its share, and a step repaints only the strip that moved, at the next event pass.
#include "platform/controls/instrument_controls.h"

#include <QAccessible>
#include <QImage>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void settersAreSilent()
    {
        ToggleSwitch t;
        SelectorSwitch s;
        Knob k;
        LedRow l;
        QSignalSpy tc(&t, &ToggleSwitch::clicked), sp(&s, &SelectorSwitch::positionChanged),
            sm(&s, &SelectorSwitch::mouseClicked), kv(&k, &Knob::valueChanged), ll(&l, &LedRow::lampClicked);
        t.setValue(true);
        s.setPositionCount(4);
        s.setPosition(3);
        k.setValue(42.5f);
        l.setValue(0xFF);
        QVERIFY(t.value());
        QCOMPARE(s.position(), 3);
        QCOMPARE(k.value(), 42.5f);
        QCOMPARE(l.value(), 0xFFu);
        QCOMPARE(tc.count() + sp.count() + sm.count() + kv.count() + ll.count(), 0);
    }

    void userClicks()
    {
        ToggleSwitch t;
        t.resize(20, 40);
        QSignalSpy tc(&t, &ToggleSwitch::clicked);
        QTest::mouseClick(&t, Qt::LeftButton);
        QVERIFY(t.value());
        QCOMPARE(tc.count(), 1);

        SelectorSwitch s;
        s.resize(60, 60);
        s.setPositionCount(3);
        s.setPosition(2);
        QSignalSpy sp(&s, &SelectorSwitch::positionChanged), sm(&s, &SelectorSwitch::mouseClicked);
        QTest::mouseClick(&s, Qt::LeftButton);
        QCOMPARE(s.position(), 0);   // wraps
        QCOMPARE(sp.count(), 1);
        QCOMPARE(sm.count(), 1);

        Knob k;
        k.setRange(0, 10);
        QSignalSpy kv(&k, &Knob::valueChanged);
        k.turnTo(20);
        QCOMPARE(k.value(), 10.0f);
        k.turnTo(10);   // no move, no signal
        QCOMPARE(kv.count(), 1);
    }

    // Tab reaches the switch; Space flips it and signals once, when the key is let go, as a click
    // does. A held Space flips it once; Space let go after the focus went away and back, other
    // keys, and keys on a disabled switch flip nothing.
    void toggleSwitchSpace()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *t = new ToggleSwitch(&window);
        column->addWidget(before);
        column->addWidget(t);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy clicked(t, &ToggleSwitch::clicked);

        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(t->hasFocus());
        QTest::keyPress(t, Qt::Key_Space);
        QCOMPARE(clicked.count(), 0);
        QTest::keyRelease(t, Qt::Key_Space);
        QVERIFY(t->value());
        QCOMPARE(clicked.count(), 1);

        QTest::keyPress(t, Qt::Key_Space);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
            QCoreApplication::sendEvent(t, &up);
            QCoreApplication::sendEvent(t, &down);
        }
        QTest::keyRelease(t, Qt::Key_Space);
        QVERIFY(!t->value());
        QCOMPARE(clicked.count(), 2);

        QTest::keyPress(t, Qt::Key_Space);
        before->setFocus();
        t->setFocus();
        QTest::keyRelease(t, Qt::Key_Space);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Up, Qt::Key_A})
            QTest::keyClick(t, key);
        t->setEnabled(false);
        QTest::keyClick(t, Qt::Key_Space);
        QVERIFY(!t->value());
        QCOMPARE(clicked.count(), 2);
    }

    // For assistive tools the switch is a checkable button that can take the focus, checked while
    // on (the program's value too); its press and toggle actions flip it and signal as a click
    // does, and do nothing while it is disabled.
    void toggleSwitchAccessible()
    {
        ToggleSwitch t;
        QSignalSpy clicked(&t, &ToggleSwitch::clicked);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&t);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Button);
        QVERIFY(a->state().checkable);
        QVERIFY(a->state().focusable);
        QVERIFY(!a->state().checked);
        t.setValue(true);
        QVERIFY(a->state().checked);
        QCOMPARE(clicked.count(), 0);

        QAccessibleActionInterface *act = a->actionInterface();
        QVERIFY(act);
        QVERIFY(act->actionNames().contains(QAccessibleActionInterface::pressAction()));
        act->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!t.value());
        QVERIFY(!a->state().checked);
        act->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(t.value());
        QCOMPARE(clicked.count(), 2);

        t.setEnabled(false);
        act->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(t.value());
        QCOMPARE(clicked.count(), 2);
    }

    void ledClick_data()
    {
        QTest::addColumn<bool>("zeroLeft");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("lamp");
        QTest::newRow("bit 0 at the right: rightmost lamp") << false << 75 << 0;
        QTest::newRow("bit 0 at the right: leftmost lamp") << false << 5 << 7;
        QTest::newRow("bit 0 at the left: leftmost lamp") << true << 5 << 0;
    }
    void ledClick()
    {
        QFETCH(bool, zeroLeft);
        QFETCH(int, x);
        QFETCH(int, lamp);
        LedRow row;
        row.resize(80, 10);
        row.setLampCount(8);
        row.setBitZeroLeft(zeroLeft);
        row.setIndex(3);
        row.setValue(0x0F);
        uint32_t seen = 0;
        connect(&row, &LedRow::lampClicked, &row, [&](int index, int l) {
            QCOMPARE(index, 3);
            QCOMPARE(l, lamp);
            seen = row.value();   // the bit is already toggled when the signal comes
        });
        QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(x, 5));
        QCOMPARE(seen, 0x0Fu ^ (1u << lamp));
        QCOMPARE(row.value(), seen);

        LedRow copy;
        copy.copySettings(row);
        QCOMPARE(copy.lampCount(), 8);
        QCOMPARE(copy.bitZeroLeft(), zeroLeft);
        QCOMPARE(copy.value(), row.value());
    }

    void displays()
    {
        NumericLedDisplay d;
        d.setDigitCount(4);
        d.setValue(123);
        QCOMPARE(d.text(), QStringLiteral(" 123"));
        d.setHexadecimal(true);
        d.setValue(255);
        QCOMPARE(d.text(), QStringLiteral("00FF"));
        d.setValue(0x12345);
        QCOMPARE(d.text(), QStringLiteral("----"));
        Odometer o;
        o.setWheelCount(3);
        o.setValue(1234);
        QCOMPARE(o.text(), QStringLiteral("234"));
        LedRow narrow;
        narrow.setLampCount(4);
        narrow.setValue(0xFF);
        QCOMPARE(narrow.value(), 0x0Fu);
    }

    // The flat progress bar fills from the left in proportion to its value within its range.
    void flatProgressBarFillsItsShare_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("filledPercent");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("a quarter") << 64 << 25;
        QTest::newRow("half") << 128 << 50;
        QTest::newRow("full") << 256 << 100;
    }
    void flatProgressBarFillsItsShare()
    {
        QFETCH(int, value);
        QFETCH(int, filledPercent);
        FlatProgressBar bar;
        bar.resize(204, 20);   // 200 pixels inside its frame
        bar.setRange(0, 256);
        bar.setValue(value);
        const QImage image = bar.grab().toImage();
        const QColor fill = bar.palette().color(QPalette::Active, QPalette::Highlight);
        for (int percent : {5, 20, 30, 45, 55, 70, 80, 95}) {
            const bool filled = image.pixelColor(2 + percent * 2, 10) == fill;
            QVERIFY2(filled == (percent < filledPercent), qPrintable(QString::number(percent)));
        }
    }

    // Values set one after another before a paint are painted once, showing the last of them, and
    // a value set after that paint is painted again; the odometer paints its own background, so the
    // window beneath it is not painted with it.
    void odometerPaintsEveryValueSetSinceItsLastPaint()
    {
        struct PaintCount : QObject {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } count, beneath;
        QWidget host;
        host.resize(160, 40);
        QPalette grey = host.palette();
        grey.setColor(QPalette::Window, QColor(0x80, 0x90, 0xA0));
        host.setPalette(grey);
        Odometer o(&host);
        o.setGeometry(10, 10, 120, 24);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCoreApplication::processEvents();
        o.installEventFilter(&count);
        host.installEventFilter(&beneath);
        for (int value : {1, 2, 3})
            o.setValue(value);
        QTRY_COMPARE(count.paints, 1);
        QCoreApplication::processEvents();
        QCOMPARE(count.paints, 1);
        o.setValue(4);
        QTRY_COMPARE(count.paints, 2);
        QCOMPARE(beneath.paints, 0);
        o.removeEventFilter(&count);
        host.removeEventFilter(&beneath);

        // Six wheels of white digits on black, the last one black on white: "000004", with the
        // window's colour between them.
        QImage shown = o.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage drawn(shown.size(), QImage::Format_RGB32);
        drawn.fill(QColor(0x80, 0x90, 0xA0));
        {
            QPainter p(&drawn);
            QFont f(QStringLiteral("Monospace"));
            f.setStyleHint(QFont::TypeWriter);
            f.setPixelSize(24 - 6);
            p.setFont(f);
            for (int i = 0; i < 6; ++i) {
                const QRect r(i * 20, 0, 19, 23);
                p.fillRect(r, i == 5 ? QColor(Qt::white) : QColor(Qt::black));
                p.setPen(i == 5 ? Qt::black : Qt::white);
                p.drawText(r, Qt::AlignCenter, i == 5 ? QStringLiteral("4") : QStringLiteral("0"));
            }
        }
        QCOMPARE(shown, drawn);
    }

    void flatProgressBarStepRepaintsTheStripThatMoved()
    {
        struct PaintLog : QObject {
            QList<QRect> rects;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    rects << static_cast<QPaintEvent *>(event)->rect();
                return false;
            }
        } log;
        FlatProgressBar bar;
        bar.resize(260, 20);   // 256 pixels inside its frame: one value a pixel
        bar.setRange(0, 256);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCoreApplication::processEvents();
        bar.installEventFilter(&log);

        bar.setValue(100);
        QVERIFY(log.rects.isEmpty());   // nothing painted at once: the window's next paint takes it
        QTRY_COMPARE(log.rects.size(), 1);
        QCOMPARE(log.rects.first(), QRect(2, 2, 100, 16));

        log.rects.clear();
        bar.setValue(97);   // back: the strip given up
        QTRY_COMPARE(log.rects.size(), 1);
        QCOMPARE(log.rects.first(), QRect(99, 2, 3, 16));

        log.rects.clear();
        for (int ignored : {-1, 257}) {
            bar.setValue(ignored);
            QCOMPARE(bar.value(), 97);
        }
        bar.setValue(97);
        QCoreApplication::processEvents();
        QVERIFY(log.rects.isEmpty());

        // Painted strip by strip, the bar on the screen is the bar painted whole.
        for (int value : {180, 181, 120, 256, 0, 3})
            bar.setValue(value);
        QTRY_VERIFY(!log.rects.isEmpty());
        QCoreApplication::processEvents();
        const QImage shown = bar.screen()->grabWindow(bar.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, bar.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_MAIN(TestControls)
#include "test_controls.moc"
