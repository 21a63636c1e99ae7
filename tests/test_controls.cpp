// The instrument controls: setters never emit the user signals; the user's clicks act and
// signal; Space on a focused toggle switch and its accessible actions act as its click; an LED
// row toggles the clicked lamp's bit, then signals, with bit 0 at either end; the flat progress
// bar fills its share, and a step repaints only the strip that moved, at the next event pass. The
// keys of selectors, knobs, lamp rows and pictures act as their clicks do; each control reports its
// state to assistive tools (a selector's positions as radio buttons by caption, a picture that shows
// a state as a check box), refuses what a tool does while disabled, and shows the focus as a plain
// frame in the highlight colour.
#include "panels/kit/up_down_arrows.h"
#include "platform/controls/instrument_controls.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <cmath>
#include <QImage>
#include <QLabel>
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

    // For assistive tools the switch is a check box (as Qt reads a checkable button, so that a
    // reader says its state) that can take the focus, checked while on (the program's value too);
    // its press and toggle actions flip it and signal as a click does, and do nothing while it is
    // disabled.
    void toggleSwitchAccessible()
    {
        ToggleSwitch t;
        QSignalSpy clicked(&t, &ToggleSwitch::clicked);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&t);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::CheckBox);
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
        row.setWritable(true);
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

    // The keys step a selector as a click does: Space, Right and Up to the next position (wrapping
    // to the first), Left and Down to the previous one; each step signals as a click does. A key
    // held steps once, as a button clicks once: its auto-repeats step no further.
    void selectorKeys_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("Space") << 1 << int(Qt::Key_Space) << 2;
        QTest::newRow("Space wraps") << 2 << int(Qt::Key_Space) << 0;
        QTest::newRow("Right") << 1 << int(Qt::Key_Right) << 2;
        QTest::newRow("Up wraps") << 2 << int(Qt::Key_Up) << 0;
        QTest::newRow("Left") << 1 << int(Qt::Key_Left) << 0;
        QTest::newRow("Down wraps") << 0 << int(Qt::Key_Down) << 2;
    }
    void selectorKeys()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        SelectorSwitch s;
        s.resize(60, 60);
        s.setPositionCount(3);
        s.setPosition(from);
        QVERIFY((s.focusPolicy() & Qt::StrongFocus) == Qt::StrongFocus);
        QSignalSpy changed(&s, &SelectorSwitch::positionChanged), clicked(&s, &SelectorSwitch::mouseClicked);
        QTest::keyClick(&s, Qt::Key(key));
        QCOMPARE(s.position(), to);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), to);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), to);
        // Held: Space steps once, when it is let go; an arrow once, when it goes down.
        QTest::keyPress(&s, Qt::Key(key));
        const int once = key == Qt::Key_Space ? 1 : 2;
        QCOMPARE(clicked.count(), once);
        for (int i = 0; i < 9; ++i) {
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(&s, &up);
            QCoreApplication::sendEvent(&s, &repeat);
        }
        QCOMPARE(clicked.count(), once);
        QTest::keyRelease(&s, Qt::Key(key));
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(changed.count(), 2);
    }

    // A knob turns with the arrow keys by a fiftieth of its range, with Page Up and Page Down by a
    // tenth, and to its ends with Home and End; each turn signals as a drag does. A held key turns
    // it on and on, as a dial turns.
    void knobKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<float>("to");
        QTest::newRow("Up") << int(Qt::Key_Up) << 2.6f;
        QTest::newRow("Right") << int(Qt::Key_Right) << 2.6f;
        QTest::newRow("Down") << int(Qt::Key_Down) << 2.4f;
        QTest::newRow("Left") << int(Qt::Key_Left) << 2.4f;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 3.0f;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 2.0f;
        QTest::newRow("Home") << int(Qt::Key_Home) << 0.0f;
        QTest::newRow("End") << int(Qt::Key_End) << 5.0f;
    }
    void knobKeys()
    {
        QFETCH(int, key);
        QFETCH(float, to);
        Knob k;
        k.setRange(0.0f, 5.0f);
        k.setValue(2.5f);
        QVERIFY((k.focusPolicy() & Qt::StrongFocus) == Qt::StrongFocus);
        QSignalSpy turned(&k, &Knob::valueChanged);
        QTest::keyClick(&k, Qt::Key(key));
        QVERIFY2(std::fabs(k.value() - to) < 1e-4f, qPrintable(QString::number(double(k.value()))));
        QCOMPARE(turned.count(), 1);
        if (key == Qt::Key_Up || key == Qt::Key_Left) {
            const float from = k.value();
            for (int i = 1; i <= 3; ++i) {
                QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
                QCoreApplication::sendEvent(&k, &repeat);
            }
            const float held = from + (key == Qt::Key_Up ? 3 : -3) * k.step();
            QVERIFY2(std::fabs(k.value() - held) < 1e-4f, qPrintable(QString::number(double(k.value()))));
            QCOMPARE(turned.count(), 4);
        }
        const int turns = turned.count();
        k.setValue(5.0f);
        QTest::keyClick(&k, Qt::Key_Up);   // at its end: no turn, no signal
        QCOMPARE(turned.count(), turns);
    }

    // A row that writes: the arrow keys move between its lamps as they stand, whichever end bit 0
    // is at, and Space or Enter toggles the lamp the keys are on, with the signal of a click on it.
    // A row that only shows takes no focus and does nothing on a click or a key, whatever listens
    // to it (a signal spy, a handler connected).
    void ledRowKeys_data()
    {
        QTest::addColumn<bool>("zeroLeft");
        QTest::addColumn<int>("toggleKey");
        QTest::newRow("bit 0 at the right, Space") << false << int(Qt::Key_Space);
        QTest::newRow("bit 0 at the left, Space") << true << int(Qt::Key_Space);
        QTest::newRow("bit 0 at the right, Enter") << false << int(Qt::Key_Return);
        QTest::newRow("bit 0 at the left, keypad Enter") << true << int(Qt::Key_Enter);
    }
    void ledRowKeys()
    {
        QFETCH(bool, zeroLeft);
        QFETCH(int, toggleKey);
        LedRow row;
        row.resize(80, 10);
        row.setLampCount(8);
        row.setBitZeroLeft(zeroLeft);
        row.setIndex(2);
        row.setValue(0x0F);
        QCOMPARE(row.focusPolicy(), Qt::NoFocus);
        QList<QPair<int, int>> clicks;
        connect(&row, &LedRow::lampClicked, &row, [&](int index, int lamp) { clicks << qMakePair(index, lamp); });
        QCOMPARE(row.focusPolicy(), Qt::NoFocus);
        row.setWritable(true);
        QVERIFY(row.writes());
        QVERIFY((row.focusPolicy() & Qt::StrongFocus) == Qt::StrongFocus);
        // From lamp 0 two lamps to the left, then one to the right: with bit 0 at the right end the
        // keys went to lamp 2 and back to lamp 1; at the left end they stopped there, then moved on
        // to lamp 1.
        QCOMPARE(row.currentLamp(), 0);
        QTest::keyClick(&row, Qt::Key_Left);
        QTest::keyClick(&row, Qt::Key_Left);
        QCOMPARE(row.currentLamp(), zeroLeft ? 0 : 2);
        QTest::keyClick(&row, Qt::Key_Right);
        const int lamp = 1;
        QCOMPARE(row.currentLamp(), lamp);
        QTest::keyClick(&row, Qt::Key(toggleKey), toggleKey == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(row.value(), 0x0Fu ^ (1u << lamp));
        QCOMPARE(clicks, (QList<QPair<int, int>>{qMakePair(2, lamp)}));
        // The same lamp clicked: the same signal and the bit back.
        QTest::mouseClick(&row, Qt::LeftButton, {}, row.lampRect(lamp).center());
        QCOMPARE(row.value(), 0x0Fu);
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(clicks.at(1), qMakePair(2, lamp));
        // Home and End: the lamps at the row's left and right ends.
        QTest::keyClick(&row, Qt::Key_Home);
        QCOMPARE(row.currentLamp(), zeroLeft ? 0 : 7);
        QTest::keyClick(&row, Qt::Key_End);
        QCOMPARE(row.currentLamp(), zeroLeft ? 7 : 0);

        LedRow shows;
        shows.resize(80, 10);
        shows.setValue(0x05);
        QSignalSpy spied(&shows, &LedRow::lampClicked);
        connect(&shows, &LedRow::lampClicked, &shows, [] {});
        QVERIFY(!shows.writes());
        QCOMPARE(shows.focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(&shows, Qt::LeftButton, {}, shows.lampRect(0).center());
        QTest::keyClick(&shows, Qt::Key_Space);
        QTest::keyClick(&shows, Qt::Key_Return);
        QCOMPARE(shows.value(), 0x05u);
        QCOMPARE(spied.count(), 0);
        // A row that wrote and no longer does is inert again.
        row.setWritable(false);
        QCOMPARE(row.focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(&row, Qt::LeftButton, {}, row.lampRect(lamp).center());
        QCOMPARE(row.value(), 0x0Fu);
        QCOMPARE(clicks.size(), 2);
    }

    // A clickable picture signals once for a click, for Space when it is let go (however long it is
    // held) and for Enter; other keys do nothing.
    void pictureKeys()
    {
        ClickablePicture p;
        p.resize(32, 32);
        QVERIFY((p.focusPolicy() & Qt::StrongFocus) == Qt::StrongFocus);
        QSignalSpy clicked(&p, &ClickablePicture::clicked);
        QTest::mouseClick(&p, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QTest::keyPress(&p, Qt::Key_Space);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QCoreApplication::sendEvent(&p, &repeat);
        QCOMPARE(clicked.count(), 1);
        QTest::keyRelease(&p, Qt::Key_Space);
        QCOMPARE(clicked.count(), 2);
        QTest::keyClick(&p, Qt::Key_Return);
        QTest::keyClick(&p, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicked.count(), 4);
        QTest::keyClick(&p, Qt::Key_A);
        QTest::keyClick(&p, Qt::Key_Up);
        QCOMPARE(clicked.count(), 4);
    }

    // For assistive tools each control says its state, and what the tool does acts as the keys do.
    // A selector is a dial with a value, its position (0 .. count-1), read as the position's
    // caption; a knob a dial with its value and range. A lamp row that only shows is an indicator
    // without children, reading the lamp the keys are on and every lamp, by name, on or off. A row
    // that writes has a check box per lamp, named by the lamp's name, where the lamp is drawn,
    // checked while lit, with press and toggle actions that toggle it as a click does, and the
    // lamp the keys are on holds the focus.
    void accessibleStates()
    {
        SelectorSwitch s;
        s.setPositionCount(3);
        s.setCaption(1, QStringLiteral("Gate Low"));
        s.setPosition(1);
        QAccessibleInterface *sa = QAccessible::queryAccessibleInterface(&s);
        QVERIFY(sa);
        QVERIFY(sa->state().focusable);
        QCOMPARE(sa->text(QAccessible::Value), QStringLiteral("Gate Low"));
        QAccessibleValueInterface *sv = sa->valueInterface();
        QVERIFY(sv);
        QCOMPARE(sv->currentValue().toInt(), 1);
        QCOMPARE(sv->minimumValue().toInt(), 0);
        QCOMPARE(sv->maximumValue().toInt(), 2);
        QCOMPARE(sv->minimumStepSize().toInt(), 1);
        QSignalSpy stepped(&s, &SelectorSwitch::mouseClicked), moved(&s, &SelectorSwitch::positionChanged);
        sa->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(s.position(), 2);
        QCOMPARE(sv->currentValue().toInt(), 2);
        QCOMPARE(stepped.count(), 1);
        sv->setCurrentValue(0);   // as the user moves it
        QCOMPARE(s.position(), 0);
        QCOMPARE(moved.count(), 2);
        QCOMPARE(stepped.count(), 2);
        for (const int ignored : {0, 3, -1})
            sv->setCurrentValue(ignored);
        QCOMPARE(s.position(), 0);
        QCOMPARE(stepped.count(), 2);

        Knob k;
        k.setRange(0.0f, 5.0f);
        k.setValue(1.5f);
        QAccessibleInterface *ka = QAccessible::queryAccessibleInterface(&k);
        QVERIFY(ka);
        QCOMPARE(ka->text(QAccessible::Value), QStringLiteral("1.5"));
        QAccessibleValueInterface *kv = ka->valueInterface();
        QVERIFY(kv);
        QCOMPARE(kv->currentValue().toDouble(), 1.5);
        QCOMPARE(kv->minimumValue().toDouble(), 0.0);
        QCOMPARE(kv->maximumValue().toDouble(), 5.0);
        QVERIFY(std::fabs(kv->minimumStepSize().toDouble() - 0.1) < 1e-6);
        ka->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QVERIFY(std::fabs(k.value() - 1.6f) < 1e-4f);
        QSignalSpy turned(&k, &Knob::valueChanged);
        kv->setCurrentValue(4.0);
        QCOMPARE(k.value(), 4.0f);
        QCOMPARE(turned.count(), 1);

        QWidget window;
        auto *row = new LedRow(&window);
        row->setGeometry(10, 10, 80, 20);
        row->setLampCount(4);
        row->setValue(0x2);
        QAccessibleInterface *shows = QAccessible::queryAccessibleInterface(row);
        QVERIFY(shows);
        QCOMPARE(shows->role(), QAccessible::Indicator);
        QCOMPARE(shows->childCount(), 0);
        QCOMPARE(shows->text(QAccessible::Value), QStringLiteral("Lamp 0 off"));
        QVERIFY(shows->actionInterface() == nullptr || shows->actionInterface()->actionNames().isEmpty());
        row->setLampNames({QStringLiteral("CH 7"), QStringLiteral("CH 8"), QStringLiteral("CH 9"), QStringLiteral("CH 10")});
        QCOMPARE(shows->text(QAccessible::Description), QStringLiteral("CH 7 off, CH 8 on, CH 9 off, CH 10 off"));

        row->setWritable(true);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        row->setFocus(Qt::TabFocusReason);
        QAccessibleInterface *writes = QAccessible::queryAccessibleInterface(row);
        QCOMPARE(writes->childCount(), 4);
        QStringList names;
        for (int lamp = 0; lamp < 4; ++lamp) {
            QAccessibleInterface *child = writes->child(lamp);
            QVERIFY(child);
            QCOMPARE(child->role(), QAccessible::CheckBox);
            QVERIFY(child->state().checkable);
            QCOMPARE(bool(child->state().checked), row->lit(lamp));
            QCOMPARE(writes->indexOfChild(child), lamp);
            QCOMPARE(child->parent(), writes);
            const QRect drawn(row->mapToGlobal(row->lampRect(lamp).topLeft()), row->lampRect(lamp).size());
            QCOMPARE(child->rect(), drawn);
            QCOMPARE(writes->childAt(drawn.center().x(), drawn.center().y()), child);
            names << child->text(QAccessible::Name);
        }
        QCOMPARE(names, (QStringList{"CH 7", "CH 8", "CH 9", "CH 10"}));
        QCOMPARE(writes->focusChild(), writes->child(0));
        QVERIFY(writes->child(0)->state().focused);
        QTest::keyClick(row, row->bitZeroLeft() ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(writes->focusChild(), writes->child(1));
        QVERIFY(!writes->child(0)->state().focused);
        QCOMPARE(writes->text(QAccessible::Value), QStringLiteral("CH 8 on"));
        QSignalSpy clicked(row, &LedRow::lampClicked);
        QAccessibleInterface *lamp2 = writes->child(2);
        lamp2->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(row->value(), 0x6u);
        QVERIFY(lamp2->state().checked);
        QCOMPARE(row->currentLamp(), 2);   // as a click on it
        lamp2->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(row->value(), 0x2u);
        QCOMPARE(clicked.count(), 2);
        row->setEnabled(false);
        lamp2->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(row->value(), 0x2u);
        QVERIFY(lamp2->state().disabled);

        ClickablePicture p;
        QSignalSpy pressed(&p, &ClickablePicture::clicked);
        QAccessibleInterface *pa = QAccessible::queryAccessibleInterface(&p);
        QCOMPARE(pa->role(), QAccessible::Button);
        pa->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressed.count(), 1);
    }

    // A selector's positions for assistive tools: one radio button per position, in order, named
    // by the caption the panel gave it, drawn where the caption is, checked at the position the
    // selector stands at, whoever moved it (a key, a click, the program, a position's press
    // action). A position's press action chooses it as the user does, with the user's signals.
    void selectorPositionsAreRadioButtons()
    {
        QWidget window;
        auto *s = new SelectorSwitch(&window);
        s->setGeometry(10, 10, 160, 120);
        s->setPositionCount(3);
        const QStringList captions{QStringLiteral("Low"), QStringLiteral("High"), QStringLiteral("None")};
        for (int position = 0; position < 3; ++position)
            s->setCaption(position, captions.at(position));
        QAccessibleInterface *dial = QAccessible::queryAccessibleInterface(s);
        QVERIFY(dial);
        QCOMPARE(dial->role(), QAccessible::Dial);
        QVERIFY(dial->valueInterface());
        QCOMPARE(dial->childCount(), 3);
        QStringList names;
        for (int position = 0; position < 3; ++position) {
            QAccessibleInterface *child = dial->child(position);
            QVERIFY(child);
            QCOMPARE(child->role(), QAccessible::RadioButton);
            QVERIFY(child->state().checkable);
            QCOMPARE(child->parent(), dial);
            QCOMPARE(dial->indexOfChild(child), position);
            const QRect drawn = s->captionRect(position).toAlignedRect();
            QCOMPARE(child->rect(), QRect(s->mapToGlobal(drawn.topLeft()), drawn.size()));
            QCOMPARE(dial->childAt(child->rect().center().x(), child->rect().center().y()), child);
            names << child->text(QAccessible::Name);
        }
        QCOMPARE(names, captions);
        const auto checkedAt = [dial] {
            QList<int> checked;
            for (int position = 0; position < dial->childCount(); ++position)
                if (dial->child(position)->state().checked)
                    checked << position;
            return checked;
        };
        QCOMPARE(checkedAt(), QList<int>{0});
        QTest::keyClick(s, Qt::Key_Right);
        QCOMPARE(checkedAt(), QList<int>{1});
        QCOMPARE(dial->child(1)->text(QAccessible::Name), QStringLiteral("High"));
        QTest::mouseClick(s, Qt::LeftButton);
        QCOMPARE(checkedAt(), QList<int>{2});
        s->setPosition(0);
        QCOMPARE(checkedAt(), QList<int>{0});

        QSignalSpy moved(s, &SelectorSwitch::positionChanged), clicked(s, &SelectorSwitch::mouseClicked);
        QAccessibleActionInterface *press = dial->child(2)->actionInterface();
        QVERIFY(press);
        QCOMPARE(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        press->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(s->position(), 2);
        QCOMPARE(checkedAt(), QList<int>{2});
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.at(0).at(0).toInt(), 2);
        QCOMPARE(clicked.count(), 1);
        press->doAction(QAccessibleActionInterface::pressAction());   // where it stands: nothing
        QCOMPARE(clicked.count(), 1);
    }

    // What an assistive tool does to a disabled knob or selector turns nothing, as a click or a
    // key does nothing on it: a value set, an action, a position's press action.
    void disabledControlsRefuseAssistiveTools_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("act");
        QTest::newRow("knob, value set") << "knob" << "value";
        QTest::newRow("knob, increase") << "knob" << "increase";
        QTest::newRow("selector, value set") << "selector" << "value";
        QTest::newRow("selector, press") << "selector" << "press";
        QTest::newRow("selector, position's press") << "selector" << "position";
    }
    void disabledControlsRefuseAssistiveTools()
    {
        QFETCH(QString, control);
        QFETCH(QString, act);
        Knob k;
        k.setRange(0.0f, 10.0f);
        k.setValue(5.0f);
        SelectorSwitch s;
        s.setPositionCount(3);
        s.setPosition(1);
        QWidget *w = control == QLatin1String("knob") ? static_cast<QWidget *>(&k) : &s;
        w->setEnabled(false);
        QSignalSpy turned(&k, &Knob::valueChanged), moved(&s, &SelectorSwitch::positionChanged),
            clicked(&s, &SelectorSwitch::mouseClicked);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        QVERIFY(a);
        if (act == QLatin1String("value")) {
            QVERIFY(a->valueInterface());
            a->valueInterface()->setCurrentValue(control == QLatin1String("knob") ? QVariant(8.0) : QVariant(2));
        } else if (act == QLatin1String("position")) {
            QVERIFY(a->child(2));
            QVERIFY(a->child(2)->actionInterface());
            QVERIFY(a->child(2)->actionInterface()->actionNames().isEmpty());
            a->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            QVERIFY(a->actionInterface());
            QVERIFY(a->actionInterface()->actionNames().isEmpty());
            a->actionInterface()->doAction(act == QLatin1String("press") ? QAccessibleActionInterface::pressAction()
                                                                       : QAccessibleActionInterface::increaseAction());
        }
        QCOMPARE(k.value(), 5.0f);
        QCOMPARE(s.position(), 1);
        QCOMPARE(turned.count() + moved.count() + clicked.count(), 0);
    }

    // A part reads focused only while its control holds the focus, and only the part the keys
    // are on, which is the control's focus child: the lamp of a row the keys are on, the position
    // a selector stands at, following each key and each position the program sets. With the
    // focus elsewhere no part reads focused.
    void partFocusedOnlyWithItsControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("lamp row") << "lamps";
        QTest::newRow("selector") << "selector";
    }
    void partFocusedOnlyWithItsControl()
    {
        QFETCH(QString, control);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *other = new QLineEdit(&window);
        column->addWidget(other);
        auto *row = new LedRow;
        auto *selector = new SelectorSwitch;
        QWidget *parts = control == QLatin1String("lamps") ? static_cast<QWidget *>(row) : selector;
        column->addWidget(parts);
        row->setFixedSize(80, 20);
        row->setLampCount(4);
        row->setWritable(true);
        selector->setPositionCount(3);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(parts);
        const auto focusedParts = [a] {
            QList<int> focused;
            for (int part = 0; part < a->childCount(); ++part)
                if (a->child(part)->state().focused)
                    focused << part;
            return focused;
        };
        // Where the keys go from the first part, and what the program then sets.
        const auto step = [&] {
            if (parts == row)
                QTest::keyClick(row, Qt::Key_Left);
            else
                QTest::keyClick(selector, Qt::Key_Right);
        };
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusedParts(), QList<int>{});
        QVERIFY(a->focusChild() == nullptr);
        parts->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusedParts(), QList<int>{0});
        QCOMPARE(a->focusChild(), a->child(0));
        step();
        QCOMPARE(focusedParts(), QList<int>{1});
        QCOMPARE(a->focusChild(), a->child(1));
        if (parts == selector) {
            selector->setPosition(2);
            QCOMPARE(focusedParts(), QList<int>{2});
            QCOMPARE(a->focusChild()->text(QAccessible::Name), QStringLiteral("2"));
        }
        other->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusedParts(), QList<int>{});
        QVERIFY(a->focusChild() == nullptr);
    }

    // A reading reads by the label beside it (its buddy) or the name its window gives it; its text
    // and value are what it shows, and its value interface has the number shown. The progress bar
    // is a progress bar with its value and range, read as the share done. No tool sets a reading.
    void readingsReadWhatTheyShow()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *caption = new QLabel(QStringLiteral("CH 0:"), &window);
        auto *display = new NumericLedDisplay(&window);
        auto *odometer = new Odometer(&window);
        auto *bar = new FlatProgressBar(&window);
        for (QWidget *w : std::initializer_list<QWidget *>{caption, display, odometer, bar})
            column->addWidget(w);
        caption->setBuddy(display);
        odometer->setAccessibleName(QStringLiteral("Cycles"));
        display->setDigitCount(6);
        display->setHexadecimal(true);
        display->setValue(255);
        odometer->setWheelCount(6);
        odometer->setValue(1000841);
        bar->setRange(0, 200);
        bar->setValue(50);
        struct Read {
            QWidget *reading;
            QAccessible::Role role;
            const char *name, *value;
            double number, minimum, maximum;
        };
        for (const Read &r : {Read{display, QAccessible::StaticText, "CH 0:", "0000FF", 255, 0, 16777215},
                              Read{odometer, QAccessible::StaticText, "Cycles", "000841", 841, 0, 999999},
                              Read{bar, QAccessible::ProgressBar, "", "25%", 50, 0, 200}}) {
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(r.reading);
            QVERIFY(a);
            QCOMPARE(a->role(), r.role);
            QCOMPARE(a->text(QAccessible::Name), QString::fromLatin1(r.name));
            QCOMPARE(a->text(QAccessible::Value), QString::fromLatin1(r.value));
            QAccessibleValueInterface *value = a->valueInterface();
            QVERIFY(value);
            QCOMPARE(value->currentValue().toDouble(), r.number);
            QCOMPARE(value->minimumValue().toDouble(), r.minimum);
            QCOMPARE(value->maximumValue().toDouble(), r.maximum);
            value->setCurrentValue(7);
            QCOMPARE(value->currentValue().toDouble(), r.number);
            if (r.role == QAccessible::StaticText) {
                QVERIFY(a->textInterface());
                QCOMPARE(a->textInterface()->text(0, a->textInterface()->characterCount()), QString::fromLatin1(r.value));
            }
        }
    }

    // A picture that shows a state reads as a check box, checked exactly while the panel has it
    // checked; the setter signals nothing, and a click or the press action checks nothing by
    // itself (the panel sets what it reads). A picture that shows no state stays a plain button.
    void checkablePicture()
    {
        ClickablePicture p;
        p.resize(32, 32);
        QSignalSpy clicked(&p, &ClickablePicture::clicked);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&p);
        QVERIFY(a);
        p.setChecked(true);   // not checkable: no state to show
        QVERIFY(!p.isChecked());
        QCOMPARE(a->role(), QAccessible::Button);
        QVERIFY(!a->state().checkable);
        QVERIFY(!a->state().checked);

        p.setCheckable(true);
        QCOMPARE(a->role(), QAccessible::CheckBox);
        QVERIFY(a->state().checkable);
        QVERIFY(!a->state().checked);
        p.setChecked(true);
        QVERIFY(p.isChecked());
        QVERIFY(a->state().checked);
        QTest::mouseClick(&p, Qt::LeftButton);
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.count(), 2);
        QVERIFY(a->state().checked);
        p.setChecked(false);
        QVERIFY(!a->state().checked);
        QCOMPARE(clicked.count(), 2);

        p.setChecked(true);
        p.setCheckable(false);
        QVERIFY(!p.isChecked());
        QCOMPARE(a->role(), QAccessible::Button);
        QVERIFY(!a->state().checked);
    }

    // The focus shows as plainly on the program's own controls as on a focused text box: a frame
    // two pixels wide in the highlight colour, which stands out from the window's background (a
    // contrast of at least 3 to 1), round the control or the lamp the keys are on; without the
    // focus the control looks as before.
    void focusFramePlain_data()
    {
        QTest::addColumn<QString>("control");
        for (const char *c : {"toggle", "selector", "knob", "lamps", "picture", "arrows"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void focusFramePlain()
    {
        QFETCH(QString, control);
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        column->addWidget(before);
        QWidget *c = nullptr;
        QRect framed;
        if (control == QLatin1String("toggle")) {
            c = new ToggleSwitch(&window);
        } else if (control == QLatin1String("selector")) {
            c = new SelectorSwitch(&window);
        } else if (control == QLatin1String("knob")) {
            c = new Knob(&window);
        } else if (control == QLatin1String("arrows")) {
            c = new UpDownArrows(&window);
        } else if (control == QLatin1String("lamps")) {
            auto *row = new LedRow(&window);
            row->setWritable(true);
            row->setFixedSize(160, 20);
            c = row;
        } else {
            auto *p = new ClickablePicture(&window);
            QPixmap picture(32, 32);
            picture.fill(Qt::darkGray);
            p->setPixmap(picture);
            c = p;
        }
        c->setMinimumSize(std::max(c->minimumWidth(), 40), std::max(c->minimumHeight(), 20));
        column->addWidget(c);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        const QImage plain = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(c->hasFocus());
        const QImage focused = c->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (auto *row = qobject_cast<LedRow *>(c))
            framed = row->lampRect(row->currentLamp());
        else
            framed = c->rect();
        const qreal ratio = focused.devicePixelRatio();
        const QRect px(QPoint(qRound(framed.left() * ratio), qRound(framed.top() * ratio)),
                       QSize(qRound(framed.width() * ratio), qRound(framed.height() * ratio)));
        const QColor highlight = c->palette().color(QPalette::Active, QPalette::Highlight);
        // Both outer rows and columns of the framed area, all round.
        int off = 0, total = 0;
        for (int i = 0; i < 2; ++i) {
            for (int x = px.left(); x <= px.right(); ++x)
                for (const int y : {px.top() + i, px.bottom() - i}) {
                    ++total;
                    off += focused.pixelColor(x, y) != highlight;
                }
            for (int y = px.top(); y <= px.bottom(); ++y)
                for (const int x : {px.left() + i, px.right() - i}) {
                    ++total;
                    off += focused.pixelColor(x, y) != highlight;
                }
        }
        QVERIFY2(off == 0, qPrintable(QStringLiteral("%1 of %2 frame pixels not in the highlight colour").arg(off).arg(total)));
        // Inside the frame the control is as it was.
        for (int y = px.top() + 2; y <= px.bottom() - 2; ++y)
            for (int x = px.left() + 2; x <= px.right() - 2; ++x)
                if (focused.pixelColor(x, y) != plain.pixelColor(x, y))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 inside the frame changed").arg(x).arg(y)));
        const auto luminance = [](const QColor &colour) {
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
        };
        const double a = luminance(highlight), b = luminance(window.palette().color(QPalette::Window));
        const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast)));
        before->setFocus();
        QCOMPARE(c->grab().toImage().convertToFormat(QImage::Format_RGB32), plain);
    }
};

QTEST_MAIN(TestControls)
#include "test_controls.moc"
