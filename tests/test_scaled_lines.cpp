// Lines as the design draws them on scaled screens ("125 %" and more). A line of one logical pixel
// lies on one device row at a device pixel ratio of 1.25, and at half the places a window can put
// it that row is one Qt paints nothing on unless the line is laid on whole device pixels.
//   - In every window the program installs, opened as a user opens it, every line on view (a
//     frame shaped as a horizontal or vertical line, or a thin bar its fill draws), on whichever
//     tab page holds it, is drawn along its whole length in a grab of the window at device pixel
//     ratios 1, 1.25, 1.5 and 2: wherever no control stands over it, some device pixel across it
//     differs from the window with the line hidden. Each group box's frame keeps every line it
//     has at ratio 1 at 1.25 too.
//   - A line of each kind, at each place a ratio of 1.25 or 1.5 can put it: drawn along its whole
//     length at every ratio, and at ratio 1 pixel for pixel as Qt's own style draws it.
// The grabs render the window into an image of the ratio, as a scaled screen's paint does.
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include "platform/frame_paint_cache.h"
#include "platform/frame_style.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QProxyStyle>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>
#include <functional>
#include <memory>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

constexpr int kBarThickness = 4;   // a frameless frame filled this thin or thinner is a bar
constexpr qreal kRatios[] = {1, 1.25, 1.5, 2};

bool isLine(const QWidget &w)
{
    const auto *frame = qobject_cast<const QFrame *>(&w);
    if (!frame || frame->metaObject() != &QFrame::staticMetaObject)
        return false;
    if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine)
        return true;
    return frame->frameShape() == QFrame::NoFrame && frame->autoFillBackground() &&
           std::min(frame->width(), frame->height()) <= kBarThickness && frame->width() != frame->height();
}

bool horizontal(const QFrame &line)
{
    if (line.frameShape() == QFrame::HLine)
        return true;
    if (line.frameShape() == QFrame::VLine)
        return false;
    return line.width() > line.height();
}

QString describe(const QWidget &w)
{
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

// A rectangle of the window in device pixels, rounded as Qt rounds a widget's rectangle: each
// corner to the nearest.
QRect onDevice(const QRect &r, qreal ratio)
{
    return {QPoint(qRound(r.left() * ratio), qRound(r.top() * ratio)),
            QPoint(qRound((r.right() + 1) * ratio) - 1, qRound((r.bottom() + 1) * ratio) - 1)};
}

QImage grabAt(QDialog &window, qreal ratio)
{
    QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    window.render(&image);
    return image;
}

// Whether `w` is shown in `window` once the stacks between them show the pages holding it: not
// hidden, and within the rectangle of every widget between them.
bool shownOnItsPage(const QWidget &w, const QWidget &window)
{
    for (const QWidget *at = &w; at != &window; at = at->parentWidget()) {
        if (!at || (at->isHidden() && !qobject_cast<const QStackedWidget *>(at->parentWidget())) ||
            !at->geometry().intersects(at->parentWidget()->rect()))
            return false;
    }
    return true;
}

// What of `w` its window shows, in the window's coordinates: its rectangle cut to each widget
// between them.
QRect seenPart(const QWidget &w, const QWidget &window)
{
    QRect seen(w.mapTo(&window, QPoint()), w.size());
    for (const QWidget *at = w.parentWidget(); at && at != &window; at = at->parentWidget())
        seen &= QRect(at->mapTo(&window, QPoint()), at->size());
    return seen & window.rect();
}

// The widgets on view that stand over `w`: a shown sibling of it or of a widget between it and
// the window, stacked above, in the window's coordinates.
QList<QRect> coveringRects(const QWidget &w, const QWidget &window)
{
    QList<QRect> over;
    for (const QWidget *at = &w; at != &window; at = at->parentWidget()) {
        const QObjectList &siblings = at->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(at)) + 1; i < siblings.size(); ++i)
            if (auto *sibling = qobject_cast<QWidget *>(siblings[i]); sibling && !sibling->isWindow() && sibling->isVisible())
                over << QRect(sibling->mapTo(&window, QPoint()), sibling->size());
    }
    return over;
}

// The faults of one line at one ratio: the device columns (rows of a vertical line) along it
// where nothing of it is drawn.
QString lineFault(QDialog &window, QFrame &line, qreal ratio)
{
    const QRect seen = seenPart(line, window);
    if (seen.isEmpty())
        return {};
    const QImage drawn = grabAt(window, ratio);
    line.hide();
    const QImage backdrop = grabAt(window, ratio);
    line.show();
    const QRect across = onDevice(seen, ratio);
    QList<QRect> covered;
    for (const QRect &r : coveringRects(line, window))
        covered << onDevice(r, ratio);
    const bool along = horizontal(line);
    const int first = along ? across.left() : across.top();
    const int last = along ? across.right() : across.bottom();
    QList<int> missing;
    for (int at = first; at <= last; ++at) {
        bool open = false, shows = false;
        for (int off = along ? across.top() : across.left(); off <= (along ? across.bottom() : across.right()); ++off) {
            const QPoint p = along ? QPoint(at, off) : QPoint(off, at);
            if (std::any_of(covered.begin(), covered.end(), [&](const QRect &r) { return r.contains(p); }))
                continue;
            open = true;
            if (drawn.pixel(p) != backdrop.pixel(p)) {
                shows = true;
                break;
            }
        }
        if (open && !shows)
            missing << at;
    }
    if (missing.isEmpty())
        return {};
    return QStringLiteral("%1 (%2,%3 %4x%5) at ratio %6: not drawn at %7 of its %8 device pixels along it, from %9")
        .arg(describe(line)).arg(seen.x()).arg(seen.y()).arg(seen.width()).arg(seen.height()).arg(ratio)
        .arg(missing.size()).arg(last - first + 1).arg(missing.first());
}

// Runs `look` with the pages holding `w` shown, as a click on their tabs shows them.
void onItsPage(QWidget &w, QWidget &window, const std::function<void()> &look)
{
    QList<QPair<QStackedWidget *, QWidget *>> kept;
    for (QWidget *page = &w; page != &window; page = page->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget()); stack && stack->currentWidget() != page) {
            kept.append({stack, stack->currentWidget()});
            stack->setCurrentWidget(page);
        }
    look();
    for (auto it = kept.crbegin(); it != kept.crend(); ++it)
        it->first->setCurrentWidget(it->second);
}

// A pixel of a frame's line: grey, and more than the faint fill the style gives a frame's inside.
bool linePixel(QRgb p)
{
    return qAlpha(p) >= 0x18 && std::abs(qRed(p) - qGreen(p)) <= 8 && std::abs(qGreen(p) - qBlue(p)) <= 8;
}

// The box alone (no background, no children) at `ratio`, at its place in a window-sized image.
QImage boxAlone(QGroupBox &box, QDialog &window, qreal ratio)
{
    QImage image((QSizeF(window.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    box.render(&image, box.mapTo(&window, QPoint()), QRegion(), QWidget::RenderFlags());
    return image;
}

// The pixels of a group box's lines at ratio 1 (the box alone), in the window's coordinates.
QList<QPoint> framePixels(QGroupBox &box, QDialog &window)
{
    const QImage atOne = boxAlone(box, window, 1);
    const QRect place = QRect(box.mapTo(&window, QPoint()), box.size()) & atOne.rect();
    QList<QPoint> pixels;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(atOne.constScanLine(y));
        for (int x = place.left(); x <= place.right(); ++x)
            if (linePixel(row[x]))
                pixels << QPoint(x, y);
    }
    return pixels;
}

// The fault of a group box's frame at `ratio`: pixels of its lines at ratio 1 with no line pixel
// at their place (give or take a device pixel) at `ratio`. The box paints itself here, as it does
// into the drawing the cheap repaints keep of it.
QString frameFault(QGroupBox &box, QDialog &window, const QList<QPoint> &atOne, qreal ratio)
{
    const QImage scaled = boxAlone(box, window, ratio);
    int lost = 0;
    QPoint first;
    for (const QPoint &p : atOne) {
        const QRect around = onDevice(QRect(p, QSize(1, 1)), ratio).adjusted(-1, -1, 1, 1) & scaled.rect();
        bool found = false;
        for (int y = around.top(); y <= around.bottom() && !found; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
            for (int x = around.left(); x <= around.right() && !found; ++x)
                found = linePixel(row[x]);
        }
        if (!found && lost++ == 0)
            first = p;
    }
    if (!lost)
        return {};
    return QStringLiteral("frame %1 at ratio %2: %3 pixels of its lines not drawn, the first at %4,%5")
        .arg(describe(box)).arg(ratio).arg(lost).arg(first.x()).arg(first.y());
}

// Every fault of the window's lines and frames' lines, each on its page, at each ratio.
QStringList lineFaults(QDialog &window)
{
    QStringList faults;
    for (QFrame *line : window.findChildren<QFrame *>())
        if (isLine(*line) && shownOnItsPage(*line, window))
            onItsPage(*line, window, [&] {
                for (qreal ratio : kRatios)
                    if (const QString fault = lineFault(window, *line, ratio); !fault.isEmpty())
                        faults << fault;
            });
    SetCheapPaints(false);
    for (QGroupBox *box : window.findChildren<QGroupBox *>())
        if (shownOnItsPage(*box, window))
            onItsPage(*box, window, [&] {
                const QList<QPoint> atOne = framePixels(*box, window);
                if (const QString fault = frameFault(*box, window, atOne, 1.25); !fault.isEmpty())
                    faults << fault;
            });
    SetCheapPaints(true);
    return faults;
}

} // namespace

class TestScaledLines : public QObject {
    Q_OBJECT

private slots:
    void linesShowAtEveryRatio_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        for (const ProgramWindow &w : ProgramWindowLayouts())
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    }
    void linesShowAtEveryRatio()
    {
        QFETCH(ProgramWindow, window);
        PanelHarness h;
        QStringList faults;
        QVERIFY2(LookAtProgramWindow(h, window, [&](QDialog &shown) { faults = lineFaults(shown); }), "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A line of each kind the style draws, in a window of its own at each place a ratio of 1.25
    // or 1.5 can put it (on a whole device pixel and a quarter, a half, three quarters past one):
    // drawn along its whole length at every ratio, and at ratio 1 exactly as Qt's own style
    // draws it.
    void linesByCase_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("shadow");
        QTest::addColumn<int>("thickness");
        // A sunken line is a dark and a light line: two pixels (Qt leaves an end of a sunken line
        // one pixel high undrawn, whatever the ratio).
        for (auto [shape, name] : {std::pair{QFrame::HLine, "horizontal"}, std::pair{QFrame::VLine, "vertical"}}) {
            QTest::addRow("%s plain 1 px", name) << int(shape) << int(QFrame::Plain) << 1;
            QTest::addRow("%s plain 2 px", name) << int(shape) << int(QFrame::Plain) << 2;
            QTest::addRow("%s sunken 2 px", name) << int(shape) << int(QFrame::Sunken) << 2;
        }
    }
    void linesByCase()
    {
        QFETCH(int, shape);
        QFETCH(int, shadow);
        QFETCH(int, thickness);
        UseDesignFrames();
        // Qt's own style: the one the design's frames stand on.
        auto *design = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(design);
        const std::unique_ptr<QStyle> qtStyle(QStyleFactory::create(design->baseStyle()->name()));
        QVERIFY(qtStyle);
        QDialog window;
        window.setFixedSize(200, 200);
        QList<QFrame *> lines;
        for (int k = 0; k < 4; ++k) {
            auto *line = new QFrame(&window);
            line->setFrameShape(QFrame::Shape(shape));
            line->setFrameShadow(QFrame::Shadow(shadow));
            const int at = 40 + 13 * k;   // at 1.25: 50, 66.25, 82.5, 98.75
            line->setGeometry(shape == QFrame::HLine ? QRect(10, at, 150, thickness) : QRect(at, 10, thickness, 150));
            lines << line;
        }
        window.show();
        QApplication::processEvents();
        QStringList faults;
        for (QFrame *line : lines)
            for (qreal ratio : kRatios)
                if (const QString fault = lineFault(window, *line, ratio); !fault.isEmpty())
                    faults << fault;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QImage ours = grabAt(window, 1);
        for (QFrame *line : lines)
            line->setStyle(qtStyle.get());
        QCOMPARE(grabAt(window, 1), ours);
    }
};

QTEST_MAIN(TestScaledLines)
#include "test_scaled_lines.moc"
