// Repaints that paint only what changed: group boxes answered from a drawing of themselves, text
// labels that paint what lies beneath them. A window looks the same with them as without, through
// text, colour, title, place and enabled changes; a label paints its backdrop itself only where
// that is a plain fill and group boxes, and is left transparent over anything else (a sibling, a
// frame's edge, a tab page, a picture, a checkable group box). Every window of the program, and of
// every row of the demo bench, every tab page in turn, looks the same with them as without.
#include "platform/frame_paint_cache.h"
#include "platform/controls/tab_rows.h"
#include "platform/frame_style.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QPixmap>
#include <QTabWidget>
#include <QtTest>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

// A window like a panel's: a titled group box holding a run label, a reading label and a value
// box, and a label on the window itself.
class Sample : public QDialog {
public:
    Sample()
    {
        resize(320, 200);
        frame = new QGroupBox(QStringLiteral("Multi-Channel Input"), this);
        frame->setGeometry(10, 10, 300, 140);
        run = new QLabel(QStringLiteral("Running !"), frame);
        run->setGeometry(200, 30, 90, 20);
        reading = new QLabel(QStringLiteral("+00.000"), frame);
        reading->setGeometry(20, 60, 90, 20);
        value = new QLineEdit(QStringLiteral("+01.000"), frame);
        value->setGeometry(20, 90, 100, 24);
        value->setFocusPolicy(Qt::NoFocus);   // both windows alike, whichever is active
        status = new QLabel(QStringLiteral("Ready"), this);
        status->setGeometry(10, 160, 200, 20);
    }
    void showStep(int step)
    {
        run->setText(step % 2 ? QStringLiteral("Running !") : QString());
        QPalette pal = run->palette();
        pal.setColor(QPalette::WindowText, step % 2 ? QColor(Qt::red) : palette().color(QPalette::Button));
        run->setPalette(pal);
        reading->setText(QStringLiteral("+%1.000").arg(step, 2, 10, QLatin1Char('0')));
        value->setText(QString::number(step * 7));
        status->setText(QStringLiteral("Pass %1").arg(step));
        if (step == 2)
            frame->move(20, 10);   // to the window's right edge: its frame is drawn inside it
        if (step == 3)
            frame->setTitle(QStringLiteral("Input Range Configuration"));
        if (step == 4)
            frame->setEnabled(false);
    }
    QGroupBox *frame;
    QLabel *run;
    QLabel *reading;
    QLineEdit *value;
    QLabel *status;
};

// Where two renders of one window differ: the first pixel and the control beneath it; empty when
// they are the same pixel for pixel.
QString difference(QWidget &window, const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        const int col = int(std::mismatch(p, p + x.width(), q).first - p);
        if (col == x.width())
            continue;
        QWidget *at = window.childAt(col, row);
        QString what = at ? at->objectName() : QString();
        if (auto *label = qobject_cast<QLabel *>(at); label && what.isEmpty())
            what = QLatin1Char('"') + label->text() + QLatin1Char('"');
        if (what.isEmpty())
            what = at ? QString::fromLatin1(at->metaObject()->className()) : QStringLiteral("the window");
        return QStringLiteral("pixel %1,%2 (%3): %4 cheap, %5 as Qt paints")
            .arg(col).arg(row).arg(what).arg(p[col], 8, 16).arg(q[col], 8, 16);
    }
    return {};
}

// The part of a window a user sees on the 1280 by 1024 screen the windows are designed for.
QImage render(QWidget &window) { return window.grab(QRect(0, 0, 1280, 1024).intersected(window.rect())).toImage(); }

// The window rendered with the cheap paints and without, as opened and with every page of each
// tab shown in turn (the tabs' own handlers held back, so nothing changes between the renders):
// one line per view that differs.
QStringList differencesFromQt(QWidget &window)
{
    CacheGroupBoxPaints(window);
    PaintTextLabelsOpaque(window);
    QStringList faults;
    const auto compare = [&](const QString &view) {
        SetCheapPaints(false);
        const QImage qt = render(window);
        SetCheapPaints(true);
        if (const QString where = difference(window, render(window), qt); !where.isEmpty())
            faults << view + QStringLiteral(": ") + where;
    };
    compare(QStringLiteral("as opened"));
    // Every page of every tab control on view, a tab widget's or one with rows of tabs.
    const auto eachPage = [&](auto *tabs) {
        if (!tabs->isVisible())
            return;
        const QSignalBlocker quiet(tabs);
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i))
                continue;
            tabs->setCurrentIndex(i);
            compare(QStringLiteral("tab \"%1\"").arg(tabs->tabText(i)));
        }
        tabs->setCurrentIndex(shown);
    };
    for (QTabWidget *tabs : window.findChildren<QTabWidget *>())
        eachPage(tabs);
    for (TabRows *tabs : window.findChildren<TabRows *>())
        eachPage(tabs);
    return faults;
}

} // namespace

class TestRepaintCost : public QObject {
    Q_OBJECT

private slots:
    void looksTheSameAsWithout()
    {
        UseDesignFrames();   // the program's frames, drawn inside the window at its edge
        Sample plain, cached;
        plain.show();
        cached.show();
        plain.move(0, 0);
        cached.move(400, 0);
        QApplication::processEvents();
        CacheGroupBoxPaints(cached);
        PaintTextLabelsOpaque(cached);
        QVERIFY(cached.status->testAttribute(Qt::WA_OpaquePaintEvent));
        QVERIFY(cached.run->testAttribute(Qt::WA_OpaquePaintEvent));       // painted over the box's drawing
        QVERIFY(cached.reading->testAttribute(Qt::WA_OpaquePaintEvent));
        const int rendersBefore = GroupBoxCacheRenders();
        for (int step = 1; step <= 5; ++step) {
            plain.showStep(step);
            cached.showStep(step);
            // At once (a changed group box not drawn again yet), then after the event passes.
            QString where = difference(cached, cached.grab().toImage(), plain.grab().toImage());
            QVERIFY2(where.isEmpty(), qPrintable(QStringLiteral("step %1 at once: %2").arg(step).arg(where)));
            QApplication::processEvents();   // the window's paints, then the cache's drawing
            QApplication::processEvents();
            where = difference(cached, cached.grab().toImage(), plain.grab().toImage());
            QVERIFY2(where.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(where)));
            // What the window shows: its paints since the last step, the label alone when only its
            // text changed.
            const auto shown = [](QWidget &w) { return w.screen()->grabWindow(w.winId()).toImage(); };
            where = difference(cached, shown(cached), shown(plain));
            QVERIFY2(where.isEmpty(), qPrintable(QStringLiteral("step %1 shown: %2").arg(step).arg(where)));
        }
        QVERIFY(GroupBoxCacheRenders() > rendersBefore);   // drawn again for the new title and state
    }

    // A label paints its backdrop itself on a plain fill and in group boxes over one; over anything
    // else Qt paints beneath it. Either way the window looks as Qt paints it.
    void labelsByBackdrop_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("cheap");
        QTest::newRow("on the window") << "plain" << true;
        QTest::newRow("in a group box") << "inBox" << true;
        QTest::newRow("in a plain container in a group box") << "inBoxRow" << true;
        QTest::newRow("on a container with a fill of its own") << "onColour" << true;
        QTest::newRow("over a sibling") << "overlapping" << false;
        QTest::newRow("in a checkable group box") << "inCheckable" << false;
        QTest::newRow("in a framed frame") << "inFramed" << false;
        QTest::newRow("a picture") << "picture" << false;
        QTest::newRow("on a tab page") << "onPage" << false;
        QTest::newRow("in a group box on a tab page") << "inBoxOnPage" << false;
        QTest::newRow("on a painted picture") << "onPainting" << false;
    }
    void labelsByBackdrop()
    {
        QFETCH(QString, label);
        QFETCH(bool, cheap);
        QDialog window;
        window.resize(640, 310);
        auto named = [](QLabel *l, const char *name, const QRect &place) {
            l->setObjectName(QLatin1String(name));
            l->setGeometry(place);
            return l;
        };
        named(new QLabel(QStringLiteral("Ready"), &window), "plain", {10, 10, 60, 20});
        auto *box = new QLineEdit(&window);
        box->setGeometry(100, 10, 100, 24);
        box->setFocusPolicy(Qt::NoFocus);
        named(new QLabel(QStringLiteral("Low"), &window), "overlapping", {180, 15, 60, 20});
        auto *frame = new QGroupBox(QStringLiteral("Alarm Setting"), &window);
        frame->setGeometry(10, 40, 300, 80);
        named(new QLabel(QStringLiteral("High"), frame), "inBox", {20, 30, 60, 20});
        auto *row = new QWidget(frame);
        row->setGeometry(100, 25, 180, 40);
        named(new QLabel(QStringLiteral("DO:0"), row), "inBoxRow", {10, 5, 60, 20});
        auto *checkable = new QGroupBox(QStringLiteral("Enable"), &window);
        checkable->setCheckable(true);
        checkable->setGeometry(10, 250, 200, 45);
        named(new QLabel(QStringLiteral("On"), checkable), "inCheckable", {20, 20, 40, 18});
        auto *framed = new QFrame(&window);
        framed->setFrameShape(QFrame::Box);
        framed->setGeometry(10, 130, 300, 50);
        named(new QLabel(QStringLiteral("Edge"), framed), "inFramed", {10, 10, 60, 20});
        auto *coloured = new QWidget(&window);
        coloured->setGeometry(10, 190, 300, 50);
        QPalette green = coloured->palette();
        green.setColor(QPalette::Window, Qt::darkGreen);
        coloured->setPalette(green);
        coloured->setAutoFillBackground(true);
        named(new QLabel(QStringLiteral("Lamp"), coloured), "onColour", {10, 10, 60, 20});
        auto *picture = named(new QLabel(&window), "picture", {280, 250, 10, 10});
        QPixmap dot(8, 8);
        dot.fill(Qt::red);
        picture->setPixmap(dot);
        auto *tabs = new QTabWidget(&window);
        tabs->setGeometry(330, 10, 300, 170);
        auto *page = new QWidget;
        tabs->addTab(page, QStringLiteral("Setting"));
        named(new QLabel(QStringLiteral("Range"), page), "onPage", {10, 10, 60, 20});
        auto *pageFrame = new QGroupBox(QStringLiteral("Alarm"), page);
        pageFrame->setGeometry(10, 40, 200, 70);
        named(new QLabel(QStringLiteral("High"), pageFrame), "inBoxOnPage", {20, 30, 60, 20});
        // A picture of our own drawing, as the controller unit's front panel.
        class Painting : public QWidget {
        public:
            using QWidget::QWidget;

        protected:
            void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), QColor(0x3A, 0x44, 0x52)); }
        };
        auto *painting = new Painting(&window);
        painting->setGeometry(330, 190, 300, 50);
        auto *onPainting = named(new QLabel(QStringLiteral("POWER"), painting), "onPainting", {10, 10, 80, 20});
        QPalette light = onPainting->palette();
        light.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
        onPainting->setPalette(light);
        window.show();
        QApplication::processEvents();

        const QStringList faults = differencesFromQt(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        auto *taken = window.findChild<QLabel *>(label);
        QCOMPARE(taken->testAttribute(Qt::WA_OpaquePaintEvent), cheap);
        QVERIFY(!taken->autoFillBackground());
    }

    // Every window the program installs and the window of every row of the demo bench, opened as
    // a user opens it, looks the same, every tab page in turn, with the cheap paints as without.
    void windowsLookAsQtPaintsThem_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        for (const ProgramWindow &w : ProgramWindows())
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
        QString error;
        for (const ProgramWindow &w : DemoBenchRows(&error))
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
        if (!error.isEmpty())
            QTest::newRow("demo bench") << ProgramWindow{};
    }
    void windowsLookAsQtPaintsThem()
    {
        QFETCH(ProgramWindow, window);
        QVERIFY2(!window.model.isEmpty(), "the demo bench did not load");
        PanelHarness h;
        QStringList faults;
        bool runLabelCheap = true;
        const bool opened = LookAtProgramWindow(h, window, [&](QDialog &shown) {
            faults = differencesFromQt(shown);
            // The analog-input panel's run label blinks at every paint: it repaints alone.
            if (auto *run = shown.findChild<QLabel *>(QStringLiteral("lbRunStatus")); run && window.window == QLatin1String("frmAI"))
                runLabelCheap = run->testAttribute(Qt::WA_OpaquePaintEvent);
        });
        QVERIFY2(opened, "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(runLabelCheap);
    }
};

QTEST_MAIN(TestRepaintCost)
#include "test_repaint_cost.moc"
