// Frames as the design draws them, in every window the program installs and the window of every
// row of the demo bench, opened as a user opens it: each frame's lines are found in its own
// drawing (the box alone, its title made invisible) and
//   - its top line runs through the middle of its title, the title breaking it;
//   - no line of it runs through a control or a label's text on view with it (the line 2 px or
//     more inside the control on both sides), nor through another frame's title (1 px inside
//     it is enough);
//   - every line stands at least 2 px inside the window.
// The analog-input windows are looked at again at an application font a quarter larger.
// A label given the button face as its back colour shows what it stands on (a frame's own fill).
// What the frames must not change is checked where it is checked for every window: the texts
// still fit and the windows keep their sizes (test_text_fit), the cheap repaints paint as Qt
// paints (test_repaint_cost).
#include "platform/frame_style.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"
#include "support/text_cover.h"

#include "panels/kit/panel_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QtTest>
#include <algorithm>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

constexpr int kClear = 2;   // a line this far or more inside a control on both sides runs through it

// A line this far or more inside another frame's title, above or below, runs through it: a title
// has no ink to spare at its edges.
constexpr int kTitleClear = 1;

// Whether `a` and `b` can be on view together: no stack between them shows one on one page and
// the other on another.
bool seenTogether(const QWidget *a, const QWidget *b)
{
    const auto pagesAgree = [](const QWidget *x, const QWidget *y) {
        for (const QWidget *page = x; page && page->parentWidget(); page = page->parentWidget())
            if (auto *stack = qobject_cast<const QStackedWidget *>(page->parentWidget());
                stack && stack->isAncestorOf(y) && page != y && !page->isAncestorOf(y))
                return false;
        return true;
    };
    return pagesAgree(a, b) && pagesAgree(b, a);
}

// Widgets that hold controls and draw nothing across them: the window, a frame, a plain widget or
// frame without a border, a stack and its pages.
bool holder(const QWidget &w)
{
    if (w.isWindow() || qobject_cast<const QGroupBox *>(&w) || qobject_cast<const QStackedWidget *>(&w))
        return true;
    if (w.metaObject() == &QWidget::staticMetaObject)
        return true;
    return w.metaObject() == &QFrame::staticMetaObject && static_cast<const QFrame &>(w).frameShape() == QFrame::NoFrame;
}

QString describe(const QWidget *w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    if (auto *label = qobject_cast<const QLabel *>(w))
        return name + QStringLiteral(" \"") + label->text() + QLatin1Char('"');
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return name + QStringLiteral(" \"") + button->text() + QLatin1Char('"');
    if (auto *box = qobject_cast<const QGroupBox *>(w))
        return name + QStringLiteral(" \"") + box->title() + QLatin1Char('"');
    return name;
}

// Where a frame's title is, in the frame's coordinates.
QRect titleRect(const QGroupBox &box)
{
    QStyleOptionGroupBox opt;
    opt.initFrom(&box);
    opt.text = box.title();
    opt.textAlignment = box.alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return box.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &box);
}

// The rectangle a label's text takes, in the label's coordinates; empty for a label without text.
QRect labelText(const QLabel &label)
{
    const QString text = label.text();
    if (text.isEmpty())
        return {};
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    QSize need;
    if (label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setDefaultFont(label.font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        if (label.wordWrap())
            doc.setTextWidth(room.width());
        need = QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
    } else {
        const QFontMetrics fm(label.font());
        need = fm.boundingRect(QRect(0, 0, label.wordWrap() ? room.width() : 100000, 100000),
                               label.wordWrap() ? int(Qt::TextWordWrap) : 0, text).size();
    }
    return QStyle::alignedRect(label.layoutDirection(), label.alignment(), need.boundedTo(room.size()), room);
}

// A frame's drawing: the box alone (no background, no children) with its title in no colour, so
// that what is left is its lines (and the faint fill within them).
QImage frameDrawing(QGroupBox &box)
{
    const QPalette kept = box.palette();
    const bool own = box.testAttribute(Qt::WA_SetPalette);
    QPalette clear = kept;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        clear.setColor(group, QPalette::WindowText, QColor(0, 0, 0, 0));
    box.setPalette(clear);
    QImage image(box.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    box.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    if (own)
        box.setPalette(kept);
    else
        box.setPalette(QPalette());
    return image;
}

// A pixel of a frame's line: grey, and more than the faint fill the style gives a frame's inside.
bool linePixel(QRgb p)
{
    return qAlpha(p) >= 0x18 && std::abs(qRed(p) - qGreen(p)) <= 8 && std::abs(qGreen(p) - qBlue(p)) <= 8;
}

// A frame's lines found in its drawing, in the window's coordinates, cut to what its window and
// the widgets between show of it.
struct Lines {
    QRect bounds;                 // the outermost pixels of the lines
    int top = -1;                 // the top line's row, in the frame's coordinates
    QList<QPoint> topRow, bottomRow, leftColumn, rightColumn;
};

Lines linesOf(QGroupBox &box, QWidget &window)
{
    QImage image = frameDrawing(box);
    if (box.isCheckable()) {
        // The title's check box is no line.
        QStyleOptionGroupBox opt;
        opt.initFrom(&box);
        opt.text = box.title();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxCheckBox;
        const QRect check = box.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxCheckBox, &box);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(check, Qt::transparent);
    }
    const QPoint origin = box.mapTo(&window, QPoint());
    QRect seen = box.rect();
    for (const QWidget *w = box.parentWidget(); w; w = w->parentWidget()) {
        seen &= w->rect().translated((w == &window ? QPoint() : w->mapTo(&window, QPoint())) - origin);
        if (w == &window)
            break;
    }
    Lines lines;
    // Read row by row (the drawing is 32-bit ARGB): a pixel at a time costs a call each.
    const auto pixelRow = [&image](int y) { return reinterpret_cast<const QRgb *>(image.constScanLine(y)); };
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = pixelRow(y);
        for (int x = 0; x < image.width(); ++x)
            if (linePixel(row[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
    }
    if (right < 0)
        return lines;
    const QRect drawn(QPoint(left, top), QPoint(right, bottom));
    lines.top = drawn.top();
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = pixelRow(y);
        for (int x = 0; x < image.width(); ++x) {
            if (!linePixel(row[x]) || !seen.contains(x, y))
                continue;
            const QPoint at = QPoint(x, y) + origin;
            lines.bounds |= QRect(at, QSize(1, 1));
            if (y == drawn.top())
                lines.topRow << at;
            if (y == drawn.bottom())
                lines.bottomRow << at;
            if (x == drawn.left())
                lines.leftColumn << at;
            if (x == drawn.right())
                lines.rightColumn << at;
        }
    }
    return lines;
}

// Whether a horizontal line's pixels run through `r` (`clear` px or more of it above and below),
// or a vertical line's (`clear` px or more of it either side). A row's pixels share their y and
// come from left to right, a column's share their x and come from top to bottom.
bool acrossRows(const QList<QPoint> &row, const QRect &r, int clear = kClear)
{
    if (row.isEmpty() || row.first().y() - r.top() < clear || r.bottom() - row.first().y() < clear)
        return false;
    const auto at = std::lower_bound(row.begin(), row.end(), r.left(), [](const QPoint &p, int x) { return p.x() < x; });
    return at != row.end() && at->x() <= r.right();
}
bool acrossColumns(const QList<QPoint> &column, const QRect &r, int clear = kClear)
{
    if (column.isEmpty() || column.first().x() - r.left() < clear || r.right() - column.first().x() < clear)
        return false;
    const auto at = std::lower_bound(column.begin(), column.end(), r.top(), [](const QPoint &p, int y) { return p.y() < y; });
    return at != column.end() && at->y() <= r.bottom();
}

// What a frame's line must stay out of: each control on view (its rectangle), each label's text
// and each other frame's title, in the window's coordinates, with what it is.
QList<QPair<QWidget *, QRect>> obstacles(QWidget &window)
{
    QList<QPair<QWidget *, QRect>> out;
    for (QWidget *w : window.findChildren<QWidget *>()) {
        if (w->isWindow() || !w->parentWidget() || !holder(*w->parentWidget()) || !OnView(w, &window))
            continue;
        QRect r;
        if (auto *label = qobject_cast<QLabel *>(w))
            r = labelText(*label);
        else if (auto *box = qobject_cast<QGroupBox *>(w))
            r = box->title().isEmpty() ? QRect() : titleRect(*box);
        else if (!holder(*w))
            r = w->rect();
        if (!r.isEmpty())
            out.append({w, r.translated(w->mapTo(&window, QPoint()))});
    }
    return out;
}

// Every fault of the window's frames, one line each.
QStringList frameFaults(QWidget &window)
{
    // A page of a tab not on view is laid out as it will be when its tab is chosen.
    LayOutPagesNotShown(window);
    const QList<QPair<QWidget *, QRect>> controls = obstacles(window);
    QStringList faults;
    for (QGroupBox *box : window.findChildren<QGroupBox *>()) {
        if (!OnView(box, &window))
            continue;
        const Lines lines = linesOf(*box, window);
        const QString frame = describe(box);
        if (lines.bounds.isEmpty()) {
            faults << QStringLiteral("%1: no line drawn").arg(frame);
            continue;
        }
        // The top line through the middle of the title, broken where the title stands.
        if (!box->title().isEmpty()) {
            const QRect title = titleRect(*box);
            const int middle = title.top() + box->fontMetrics().height() / 2;
            if (std::abs(lines.top - middle) > 1)
                faults << QStringLiteral("%1: top line at row %2, the title's middle at row %3").arg(frame).arg(lines.top).arg(middle);
            // The title's ink: the text drawn from the title's left (a trailing space leaves none).
            const QRect text(title.translated(box->mapTo(&window, QPoint())).topLeft(),
                             QSize(box->fontMetrics().boundingRect(box->title().remove(QLatin1Char('&'))).width(), title.height()));
            if (acrossRows(lines.topRow, text))
                faults << QStringLiteral("%1: top line runs through its own title").arg(frame);
        }
        for (const auto &[control, r] : controls) {
            if (control == box || control->isAncestorOf(box) || !seenTogether(control, box))
                continue;
            const int clear = qobject_cast<QGroupBox *>(control) ? kTitleClear : kClear;
            const char *which = acrossRows(lines.topRow, r, clear) ? "top"
                                : acrossRows(lines.bottomRow, r, clear) ? "bottom"
                                : acrossColumns(lines.leftColumn, r, clear) ? "left"
                                : acrossColumns(lines.rightColumn, r, clear) ? "right"
                                : nullptr;
            if (which)
                faults << QStringLiteral("%1: %2 line runs through %3 at %4,%5 %6x%7")
                              .arg(frame, QLatin1String(which), describe(control))
                              .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
        const QRect b = lines.bounds;
        const int margin = std::min({b.left(), b.top(), window.width() - 1 - b.right(), window.height() - 1 - b.bottom()});
        if (margin < kFrameWindowMargin)
            faults << QStringLiteral("%1: lines at %2,%3..%4,%5 stand %6 px inside the %7x%8 window")
                          .arg(frame).arg(b.left()).arg(b.top()).arg(b.right()).arg(b.bottom()).arg(margin)
                          .arg(window.width()).arg(window.height());
    }
    return faults;
}

// Every empty label whose back colour is the button face (the window's own colour) or none: it
// must show what lies beneath it, so hiding it changes no pixel of the window.
QStringList emptyLabelFaults(QWidget &window)
{
    QStringList faults;
    const QColor face = window.palette().color(QPalette::Window);
    for (QLabel *label : window.findChildren<QLabel *>()) {
        if (!label->isVisible() || !label->text().isEmpty() || !label->pixmap().isNull() || !label->autoFillBackground())
            continue;
        const QColor back = label->palette().color(QPalette::Window);
        if (back != face && back.alpha() != 0)
            continue;
        const QRect place(label->mapTo(&window, QPoint()), label->size());
        const QImage shown = window.grab(place).toImage();
        label->hide();
        const QImage beneath = window.grab(place).toImage();
        label->show();
        if (shown != beneath)
            faults << QStringLiteral("%1 paints over what it stands on").arg(describe(label));
    }
    return faults;
}

void addWindowRows()
{
    QTest::addColumn<ProgramWindow>("window");
    for (const ProgramWindow &w : ProgramWindowLayouts())
        QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    for (const ProgramWindow &w : DemoBenchRows())
        QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
}

} // namespace

class TestFrameLines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(!DemoBenchRows(&error).empty(), qPrintable(error));
    }

    void framesAsDesigned_data() { addWindowRows(); }
    void framesAsDesigned()
    {
        QFETCH(ProgramWindow, window);
        PanelHarness h;
        QStringList faults;
        const bool opened = LookAtProgramWindow(h, window, [&](QDialog &shown) {
            faults = frameFaults(shown) + emptyLabelFaults(shown);
        });
        QVERIFY2(opened, "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + QStringLiteral(" faults:\n  ") +
                                               faults.join(QStringLiteral("\n  "))));
    }

    // The analog-input windows at an application font a quarter larger, where every one of them
    // grows: their frames still hold their controls clear of every line.
    void analogInputFramesAtALargerFont_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        for (const ProgramWindow &w : ProgramWindowLayoutsOf(QStringLiteral("frmAI")))
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    }
    void analogInputFramesAtALargerFont()
    {
        QFETCH(ProgramWindow, window);
        const LargerApplicationFont larger;
        PanelHarness h;
        QStringList faults;
        QVERIFY2(LookAtProgramWindow(h, window, [&](QDialog &shown) { faults = frameFaults(shown); }), "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + QStringLiteral(" faults:\n  ") +
                                               faults.join(QStringLiteral("\n  "))));
    }

    // One frame in a window of its own, in each case the windows have: a control right under its
    // title (where a line a text line below the title's top would run through it), a frame at or
    // past the window's edges, a title coloured by a style sheet, a check box in the title, a
    // frame in a frame, and an empty status label with the button face on a frame.
    void framesByCase_data()
    {
        QTest::addColumn<QRect>("place");      // the frame, in the 320 x 200 window
        QTest::addColumn<QString>("kind");
        QTest::newRow("titled, a box right under the title") << QRect(10, 10, 200, 100) << "titled";
        QTest::newRow("without title") << QRect(10, 10, 200, 100) << "untitled";
        QTest::newRow("at the window's right and bottom edges") << QRect(120, 100, 200, 100) << "titled";
        QTest::newRow("past the window's left and top edges") << QRect(-4, -6, 200, 100) << "titled";
        QTest::newRow("title coloured by a style sheet") << QRect(10, 10, 200, 100) << "sheet";
        QTest::newRow("check box in the title") << QRect(10, 10, 200, 100) << "checkable";
        QTest::newRow("in a frame at the window's edge") << QRect(100, 60, 220, 140) << "nested";
        QTest::newRow("empty status label on a frame") << QRect(10, 10, 200, 100) << "status";
    }
    void framesByCase()
    {
        QFETCH(QRect, place);
        QFETCH(QString, kind);
        UseDesignFrames();
        QDialog window;
        window.setFixedSize(320, 200);
        auto *box = new QGroupBox(kind == QLatin1String("untitled") ? QString() : QStringLiteral("Digital Input"), &window);
        box->setGeometry(place);
        if (kind == QLatin1String("sheet"))
            box->setStyleSheet(QStringLiteral("QGroupBox { color: red; }"));
        if (kind == QLatin1String("checkable"))
            box->setCheckable(true);
        QGroupBox *inner = box;
        if (kind == QLatin1String("nested")) {
            inner = new QGroupBox(QStringLiteral("Counter Value"), box);
            inner->setGeometry(40, 20, 180, 120);   // to the outer frame's right and bottom edges
        }
        const int fh = inner->fontMetrics().height();
        auto *edit = new QLineEdit(QStringLiteral("0x0"), inner);
        edit->setGeometry(100, fh + 1, 60, 22);
        if (kind == QLatin1String("status")) {
            auto *status = new QLabel(box);
            status->setGeometry(20, 60, 137, 20);
            SetBackColour(*status, ButtonFaceBackColour());
        }
        window.show();
        QApplication::processEvents();
        const QStringList faults = frameFaults(window) + emptyLabelFaults(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
        // The window keeps its size, the frames theirs.
        QCOMPARE(window.size(), QSize(320, 200));
        QCOMPARE(box->geometry(), place);
    }
};

QTEST_MAIN(TestFrameLines)
#include "test_frame_lines.moc"
