// Repaints that paint only what changed: group boxes answered from a drawing of themselves, text
// labels that paint what lies beneath them. A window looks the same with them as without, through
// text, colour, title and enabled changes, and a label whose own background would show (over a
// sibling, on a frame's edge, in another colour, with a picture, in a checkable group box) is
// left transparent.
#include "platform/frame_paint_cache.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QtTest>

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

// Two images alike but for the last bit of an anti-aliased edge.
bool alike(const QImage &a, const QImage &b, QString &where)
{
    if (a.size() != b.size()) {
        where = QStringLiteral("sizes differ");
        return false;
    }
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            if (std::abs(qRed(p) - qRed(q)) > 2 || std::abs(qGreen(p) - qGreen(q)) > 2 ||
                std::abs(qBlue(p) - qBlue(q)) > 2) {
                where = QStringLiteral("pixel %1,%2: %3 against %4").arg(col).arg(row).arg(p, 8, 16).arg(q, 8, 16);
                return false;
            }
        }
    return true;
}

} // namespace

class TestRepaintCost : public QObject {
    Q_OBJECT

private slots:
    void looksTheSameAsWithout()
    {
        Sample plain, cached;
        plain.show();
        cached.show();
        plain.move(0, 0);
        cached.move(400, 0);
        QApplication::processEvents();
        CacheGroupBoxPaints(cached);
        PaintTextLabelsOpaque(cached);
        QVERIFY(cached.status->autoFillBackground());
        QVERIFY(cached.run->testAttribute(Qt::WA_OpaquePaintEvent));       // painted over the box's drawing
        QVERIFY(cached.reading->testAttribute(Qt::WA_OpaquePaintEvent));
        const int rendersBefore = GroupBoxCacheRenders();
        for (int step = 1; step <= 5; ++step) {
            plain.showStep(step);
            cached.showStep(step);
            QString where;
            // At once (a changed group box not drawn again yet), then after the event passes.
            QVERIFY2(alike(plain.grab().toImage(), cached.grab().toImage(), where),
                     qPrintable(QStringLiteral("step %1 at once: %2").arg(step).arg(where)));
            QApplication::processEvents();   // the window's paints, then the cache's drawing
            QApplication::processEvents();
            QVERIFY2(alike(plain.grab().toImage(), cached.grab().toImage(), where),
                     qPrintable(QStringLiteral("step %1: %2").arg(step).arg(where)));
        }
        QVERIFY(GroupBoxCacheRenders() > rendersBefore);   // drawn again for the new title and state
    }

    void labelsLeftTransparent_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("over a sibling") << "overlapping";
        QTest::newRow("in a checkable group box") << "inCheckable";
        QTest::newRow("in a framed frame") << "inFramed";
        QTest::newRow("another colour beneath") << "onColour";
        QTest::newRow("a picture") << "picture";
    }
    void labelsLeftTransparent()
    {
        QFETCH(QString, label);
        QDialog window;
        window.resize(320, 310);
        auto named = [](QLabel *l, const char *name) {
            l->setObjectName(QLatin1String(name));
            return l;
        };
        auto *plain = new QLabel(QStringLiteral("Ready"), &window);
        plain->setGeometry(10, 10, 60, 20);
        auto *box = new QLineEdit(&window);
        box->setGeometry(100, 10, 100, 24);
        named(new QLabel(QStringLiteral("Low"), &window), "overlapping")->setGeometry(180, 15, 60, 20);
        auto *frame = new QGroupBox(QStringLiteral("Alarm Setting"), &window);
        frame->setGeometry(10, 40, 300, 80);
        auto *inBox = new QLabel(QStringLiteral("High"), frame);
        inBox->setGeometry(20, 30, 60, 20);
        frame->setCheckable(false);
        auto *checkable = new QGroupBox(QStringLiteral("Enable"), &window);
        checkable->setCheckable(true);
        checkable->setGeometry(10, 250, 200, 45);
        named(new QLabel(QStringLiteral("On"), checkable), "inCheckable")->setGeometry(20, 20, 40, 18);
        auto *framed = new QFrame(&window);
        framed->setFrameShape(QFrame::Box);
        framed->setGeometry(10, 130, 300, 50);
        named(new QLabel(QStringLiteral("Edge"), framed), "inFramed")->setGeometry(10, 10, 60, 20);
        auto *coloured = new QWidget(&window);
        coloured->setGeometry(10, 190, 300, 50);
        QPalette green = coloured->palette();
        green.setColor(QPalette::Window, Qt::darkGreen);
        coloured->setPalette(green);
        coloured->setAutoFillBackground(true);
        auto *onColour = named(new QLabel(QStringLiteral("Lamp"), coloured), "onColour");
        onColour->setGeometry(10, 10, 60, 20);
        QPalette grey = onColour->palette();
        grey.setColor(QPalette::Window, Qt::lightGray);
        onColour->setPalette(grey);
        auto *picture = named(new QLabel(&window), "picture");
        QPixmap dot(8, 8);
        dot.fill(Qt::red);
        picture->setPixmap(dot);
        picture->setGeometry(280, 250, 10, 10);
        window.show();
        QApplication::processEvents();

        PaintTextLabelsOpaque(window);
        QVERIFY(plain->autoFillBackground());
        QVERIFY(inBox->testAttribute(Qt::WA_OpaquePaintEvent));
        auto *left = window.findChild<QLabel *>(label);
        QVERIFY(!left->autoFillBackground());
        QVERIFY(!left->testAttribute(Qt::WA_OpaquePaintEvent));
    }
};

QTEST_MAIN(TestRepaintCost)
#include "test_repaint_cost.moc"
