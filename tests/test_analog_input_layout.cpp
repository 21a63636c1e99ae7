// frmAI's arrangement on every model and variant it lays out, opened as the program opens it (the
// start-up tables filled, the list's click through the dispatch), with its captions fitted: the
// channel display right of the configuration frame, the left column stacked below it, the
// linear-mapping frame across both columns, the separator across the channel frame, the button
// rows, the window's margins, the run label inside the channel display, and the per-model rules
// for QL61, QL79 and QL62. Places are compared in twips, 2 px either way. Frames out of view stay
// wholly beyond the window's edge and out of the Tab order, at the default font and a larger one.
// Each page button shows the page it names, wholly in view, and takes the pages it replaces out of
// view, with no text under another control.
#include "panels/install.h"
#include "panels/kit/panel_support.h"
#include "sim/sim_config.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"
#include "support/text_cover.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <optional>
#include <vector>

namespace {

struct Variant {
    const char *name;
    const char *model;
    const char *suffix;
    uint16_t firmware;
    int16_t foundBy;
};

// Every model of the layout's table, each variant the layout tells apart (version letters,
// firmware gates, protocol), and the DX models that take a QL model's arrangement.
const Variant kVariants[] = {
    {"QL59", "QL59", "", 0xA305, 0},
    {"DX59", "DX59", "", 0xA305, 0},
    {"QL48", "QL48", "", 0xA305, 0},
    {"DX48", "DX48", "", 0xA305, 0},
    {"QL61", "QL61", "", 0xA305, 0},
    {"DX61", "DX61", "", 0xA305, 0},
    {"QL78", "QL78", "", 0xA305, 0},
    {"DX78", "DX78", "", 0xA305, 0},
    {"QL23 B102", "QL23", "", 0xB102, 0},
    {"QL23 B103", "QL23", "", 0xB103, 0},
    {"QL23 B102 modbus", "QL23", "", 0xB102, 1},
    {"QL23 B103 modbus", "QL23", "", 0xB103, 1},
    {"QL23 P", "QL23", "P", 0xB103, 0},
    {"QL23 P modbus", "QL23", "P", 0xB103, 1},
    {"PV023", "PV023", "", 0xA305, 0},
    {"PV023 modbus", "PV023", "", 0xA305, 1},
    {"PV023 P", "PV023", "P", 0xA305, 0},
    {"DX23", "DX23", "", 0xB103, 0},
    {"PV061", "PV061", "", 0xA305, 0},
    {"QL73", "QL73", "", 0xA305, 0},
    {"DX73", "DX73", "", 0xA305, 0},
    {"PV073 modbus", "PV073", "", 0xA305, 1},
    {"QL93 B201", "QL93", "", 0xB201, 0},
    {"QL93 B202", "QL93", "", 0xB202, 0},
    {"PV093 B201", "PV093", "", 0xB201, 0},
    {"PV093 B202", "PV093", "", 0xB202, 0},
    {"DX93 B202", "DX93", "", 0xB202, 0},
    {"QL72", "QL72", "", 0xA305, 0},
    {"PV072", "PV072", "", 0xA305, 0},
    {"PV072 modbus", "PV072", "", 0xA305, 1},
    {"QL70", "QL70", "", 0xA305, 0},
    {"QL70 modbus A111", "QL70", "", 0xA111, 1},
    {"QL70 modbus A110", "QL70", "", 0xA110, 1},
    {"PV070", "PV070", "", 0xA305, 0},
    {"PV070 modbus A111", "PV070", "", 0xA111, 1},
    {"PV070 modbus A110", "PV070", "", 0xA110, 1},
    {"QL79", "QL79", "", 0xA305, 0},
    {"QL62", "QL62", "", 0xA305, 0},
    {"QL62 modbus", "QL62", "", 0xA305, 1},
    {"DX62", "DX62", "", 0xA305, 0},
};

const int kTolerance = 2;   // px
int px(int twips) { return TwipsToPixels(twips); }

// A control's rect in the window's coordinates.
QRect InWindow(QWidget &window, const QWidget *w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); }

bool Near(int actual, int expected) { return std::abs(actual - expected) <= kTolerance; }
QString Says(const char *what, int actual, int expected)
{
    return QStringLiteral("%1: %2 px, the rule gives %3 px").arg(QLatin1String(what)).arg(actual).arg(expected);
}
#define EXPECT_NEAR(what, actual, expected)                                                                            \
    QVERIFY2(Near((actual), (expected)), qPrintable(Says((what), (actual), (expected))))

// Frames and buttons on the window itself, shown and in view (left of the window's right edge).
QList<QWidget *> OnWindow(QDialog &window)
{
    QList<QWidget *> out;
    for (QWidget *w : window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(&window) && w->x() < window.width() && (qobject_cast<QGroupBox *>(w) || qobject_cast<QPushButton *>(w)))
            out << w;
    return out;
}

QString ModelOf(const Variant &v) { return QLatin1String(v.model); }
bool Is(const Variant &v, std::initializer_list<const char *> models)
{
    for (const char *m : models)
        if (ModelOf(v) == QLatin1String(m))
            return true;
    return false;
}
// The model this one is laid out as: a DX model as the QL model of its number.
QString Base(const Variant &v)
{
    const QString m = ModelOf(v);
    return m.startsWith(QLatin1String("DX")) ? QStringLiteral("QL") + m.mid(2) : m;
}

// Where a widget stands wholly in view: it and every frame it is in shown, each inside its own
// frame's rectangle.
bool InView(const QWidget *w, const QWidget *window)
{
    for (; w && w != window; w = w->parentWidget())
        if (w->isHidden() || !QRect(QPoint(0, 0), w->parentWidget()->size()).contains(w->geometry()))
            return false;
    return w == window;
}

QString Named(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// What the window shows against its edges and the keyboard, one fault a line: a frame or control
// on the window (shown or not) neither wholly inside nor wholly beyond its edge, a shown control
// that runs out of the frame in view that holds it, and a Tab stop at a control out of view.
QStringList EdgeAndTabFaults(QDialog &w)
{
    QStringList faults;
    const QRect window = w.rect();
    for (QWidget *c : w.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (c->geometry().intersects(window) && !window.contains(c->geometry()))
            faults << QStringLiteral("%1 at %2..%3 crosses the edge of the %4 px window")
                          .arg(Named(c)).arg(c->x()).arg(c->x() + c->width()).arg(w.width());
    }
    for (QGroupBox *frame : w.findChildren<QGroupBox *>()) {
        if (!InView(frame, &w))
            continue;
        const QRect inside(QPoint(0, 0), frame->size());
        for (QWidget *c : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (!c->isHidden() && c->geometry().intersects(inside) && !inside.contains(c->geometry()))
                faults << QStringLiteral("%1 runs out of %2 (%3,%4 %5x%6 in %7x%8)")
                              .arg(Named(c), Named(frame)).arg(c->x()).arg(c->y()).arg(c->width()).arg(c->height())
                              .arg(frame->width()).arg(frame->height());
    }
    // The widgets Tab stops at, in the order it visits them: what takes Tab focus, shown and
    // enabled.
    for (QWidget *c = w.nextInFocusChain(); c && c != &w; c = c->nextInFocusChain())
        if ((c->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && c->window() == &w && !c->focusProxy() &&
            c->isVisibleTo(&w) && c->isEnabled() && !InView(c, &w))
            faults << QStringLiteral("Tab stops at %1, out of view").arg(Named(c));
    return faults;
}

const char *DisplayOf(const Variant &v)
{
    const QString m = Base(v);
    if (m == QLatin1String("QL61"))
        return "fmeTemp";
    if (m == QLatin1String("QL62"))
        return "fmeQL62";
    if (m == QLatin1String("QL59") || m == QLatin1String("QL48") || m == QLatin1String("QL78") || m.endsWith(QLatin1String("23")))
        return "fmeSimpleAI";
    return "fmeMultiInput";
}

} // namespace

class TestAnalogInputLayout : public QObject {
    Q_OBJECT

    // Opens the variant's panel as the program does and runs `look` once its captions are fitted
    // and its load has run.
    void look(const Variant &v, const std::function<void(QDialog &)> &check, bool largerFont = false)
    {
        PanelHarness h;
        std::optional<LargerApplicationFont> font;
        if (largerFont)
            font.emplace();
        FillStartupTables();
        sim::Module &module = h.addModule(0x01, QLatin1String(v.model), 9600, false, v.foundBy);
        sim::configState(module).firmwareMajor = static_cast<uint8_t>(v.firmware >> 8);
        sim::configState(module).firmwareMinor = static_cast<uint8_t>(v.firmware & 0xFF);
        h.record(0).Suffix = QLatin1String(v.suffix);
        InstallPanelsAndTools();
        bool looked = false;
        h.atPass(2, [&] {
            QVERIFY(h.panel());
            QCOMPARE(h.panel()->objectName(), QStringLiteral("frmAI"));
            looked = true;
            check(*h.panel());
        });
        h.closeAfterPasses(2);
        h.open(0);
        QVERIFY2(looked, "the panel did not open");
    }

private slots:
    void arrangementRules_data()
    {
        QTest::addColumn<int>("variant");
        for (size_t i = 0; i < std::size(kVariants); ++i)
            QTest::newRow(kVariants[i].name) << int(i);
    }
    void arrangementRules()
    {
        QFETCH(int, variant);
        const Variant &v = kVariants[variant];
        look(v, [&](QDialog &w) {
            const auto at = [&](const char *name) {
                QWidget *c = w.findChild<QWidget *>(QLatin1String(name));
                return c ? InWindow(w, c) : QRect();
            };
            const QString base = Base(v);
            const QRect config = at("fmeConfig");
            const QRect display = at(DisplayOf(v));
            const QList<QWidget *> shown = OnWindow(w);

            // Nothing on the window lies over anything else on it.
            for (QWidget *a : shown)
                for (QWidget *b : shown)
                    QVERIFY2(a == b || !InWindow(w, a).intersects(InWindow(w, b)),
                             qPrintable(a->objectName() + QStringLiteral(" over ") + b->objectName()));

            // The channel display right of the left column with a gap of 50, level with its top
            // (QL79's left column starts with the range frame, as wide as fmeConfig below it;
            // QL61's display takes fmeConfig's place).
            if (base == QLatin1String("QL79")) {
                const QRect ranges = at("fmeMultiRange");
                EXPECT_NEAR("fmeConfig's width", config.width(), ranges.width());
                EXPECT_NEAR("display's left", display.left(), ranges.right() + 1 + px(50));
                EXPECT_NEAR("display's top", display.top(), ranges.top());
            } else if (base == QLatin1String("QL61")) {
                EXPECT_NEAR("fmeConfig's top", config.top(), display.bottom() + 1 + px(50));
                EXPECT_NEAR("fmeConfig's left", config.left(), display.left());
            } else {
                EXPECT_NEAR("display's left", display.left(), config.right() + 1 + px(50));
                EXPECT_NEAR("display's top", display.top(), config.top());
            }

            // The left column: frames stacked below fmeConfig, 50 apart, none wider than it
            // reaches into the display's column.
            QList<QWidget *> column;
            for (QWidget *f : shown)
                if (qobject_cast<QGroupBox *>(f) && Near(InWindow(w, f).left(), config.left()) && f->y() >= config.top() &&
                    InWindow(w, f).right() < display.left())
                    column << f;
            std::sort(column.begin(), column.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
            for (qsizetype i = 1; i < column.size(); ++i)
                EXPECT_NEAR(qPrintable(column[i]->objectName() + QStringLiteral("'s top")), column[i]->y(),
                            column[i - 1]->y() + column[i - 1]->height() + px(50));

            // The linear-mapping frame on top, across both columns.
            if (w.findChild<QWidget *>(QStringLiteral("fmeLinear"))->isVisibleTo(&w) && at("fmeLinear").left() < w.width()) {
                const QRect linear = at("fmeLinear");
                EXPECT_NEAR("fmeLinear's left", linear.left(), config.left());
                EXPECT_NEAR("fmeLinear's right", linear.right(), display.right());
                EXPECT_NEAR("fmeConfig's top", config.top(), linear.bottom() + 1 + px(50));
            }

            // The row of main buttons below the left column: "Exit" first, 30 apart, each as
            // high as "Exit".
            const QRect exit = at("cmdExit");
            if (QString(DisplayOf(v)) == QLatin1String("fmeSimpleAI")) {
                int lowest = 0;
                for (QWidget *f : column)
                    lowest = std::max(lowest, InWindow(w, f).bottom());
                QVERIFY2(exit.top() > lowest, "Exit below the left column");
                int x = exit.left();
                for (const char *name : {"cmdExit", "cmdAlarm", "cmdCJC", "cmdExcitation"}) {
                    QWidget *b = w.findChild<QWidget *>(QLatin1String(name));
                    if (!shown.contains(b))
                        continue;
                    const QRect r = InWindow(w, b);
                    EXPECT_NEAR(qPrintable(QLatin1String(name) + QStringLiteral("'s left")), r.left(), x);
                    EXPECT_NEAR(qPrintable(QLatin1String(name) + QStringLiteral("'s top")), r.top(), exit.top());
                    EXPECT_NEAR(qPrintable(QLatin1String(name) + QStringLiteral("'s height")), r.height(), exit.height());
                    x = r.right() + 1 + px(30);
                }
            }

            // Per model.
            if (base == QLatin1String("QL48") || base == QLatin1String("QL78"))
                EXPECT_NEAR("Exit's left, one button-width in", exit.left(), config.left() + exit.width());
            if (base == QLatin1String("QL61")) {
                EXPECT_NEAR("Exit's centre", exit.center().x(), config.center().x());
                QVERIFY(exit.top() > config.bottom());
            }
            if (base == QLatin1String("QL79")) {
                const QRect user = at("cmdUser");
                QCOMPARE(exit.size(), user.size());
                EXPECT_NEAR("Exit's top", exit.top(), user.top());
            }
            if (base == QLatin1String("QL62")) {
                const QRect led = at("fmeLED");
                QVERIFY2(exit.top() > led.bottom(), "Exit below fmeLED");
                EXPECT_NEAR("Exit's left", exit.left(), led.left());
                EXPECT_NEAR("Exit's width", exit.width(), led.width());
            }

            // The separator above the channel frame's button row spans the frame: from left of
            // every control in it to right of every one, inside its border.
            if (auto *line = w.findChild<QWidget *>(QStringLiteral("baseLine")); line && line->isVisibleTo(&w)) {
                QWidget *frame = line->parentWidget();
                int left = frame->width(), right = 0;
                for (QWidget *c : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                    if (c != line && c->isVisibleTo(&w)) {
                        left = std::min(left, c->x());
                        right = std::max(right, c->x() + c->width());
                    }
                const QRect r = line->geometry();
                QVERIFY2(r.left() <= left && r.right() + 1 >= right,
                         qPrintable(QStringLiteral("baseLine %1..%2, the controls %3..%4").arg(r.left()).arg(r.right() + 1).arg(left).arg(right)));
                QVERIFY2(r.left() > 0 && r.right() + 1 < frame->width(), "baseLine inside its frame");
            }

            // The window: both columns plus 300 to 350 wide, the taller column plus 600 to 700
            // high.
            int right = 0, bottom = 0;
            for (QWidget *c : shown) {
                right = std::max(right, InWindow(w, c).right() + 1);
                bottom = std::max(bottom, InWindow(w, c).bottom() + 1);
            }
            QVERIFY2(w.width() - right >= px(300) - kTolerance && w.width() - right <= px(350) + kTolerance,
                     qPrintable(Says("right margin", w.width() - right, px(320))));
            QVERIFY2(w.height() - bottom >= px(600) - kTolerance && w.height() - bottom <= px(700) + kTolerance,
                     qPrintable(Says("bottom margin", w.height() - bottom, px(650))));
        });
    }

    // The run label stands inside the channel display the model shows, where the rules put it,
    // clear of every other control in that display, with its text whole.
    void runLabelInTheChannelDisplay_data() { arrangementRules_data(); }
    void runLabelInTheChannelDisplay()
    {
        QFETCH(int, variant);
        const Variant &v = kVariants[variant];
        look(v, [&](QDialog &w) {
            auto *label = w.findChild<QLabel *>(QStringLiteral("lbRunStatus"));
            QWidget *display = w.findChild<QWidget *>(QLatin1String(DisplayOf(v)));
            QVERIFY(label && display);
            QCOMPARE(label->parentWidget(), display);
            QVERIFY(label->isVisibleTo(&w));
            QVERIFY(!label->text().isEmpty());
            const QRect r = label->geometry();
            QVERIFY2(QRect(QPoint(0, 0), display->size()).contains(r), "inside the display");
            QVERIFY(r.width() >= label->fontMetrics().horizontalAdvance(QStringLiteral("Running !")));
            for (QWidget *other : display->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (other != label && other->isVisibleTo(&w))
                    QVERIFY2(!other->geometry().intersects(r), qPrintable(QStringLiteral("over ") + other->objectName()));

            const bool offsets = Is(v, {"QL93", "PV093"}) && v.firmware >= 0xB202;
            const bool velkPerChannel = Is(v, {"QL70", "PV070"}) && v.foundBy == 0;
            if (offsets) {
                // Beside the offset heading.
                const QRect heading = w.findChild<QWidget *>(QStringLiteral("lbCJC"))->geometry();
                EXPECT_NEAR("run label's top", r.top(), heading.top());
                QVERIFY(r.left() > heading.right());
            } else if (velkPerChannel) {
                // At the left of the row of check boxes, above them.
                const QRect first = w.findChild<QWidget *>(QStringLiteral("Check1_0"))->geometry();
                EXPECT_NEAR("run label's left", r.left(), first.left());
                QVERIFY(r.bottom() < first.top());
            } else {
                EXPECT_NEAR("run label's top", r.top(), px(200));
                EXPECT_NEAR("run label's right inset", display->width() - (r.right() + 1), px(200));
            }
        });
    }

    // Frames out of view stand wholly beyond the window's right edge and Tab passes them by: at
    // opening and after each page button the model shows, at the default font and at one a
    // quarter larger; a shown control stays inside its frame.
    void outOfViewIsOutOfReach_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("largerFont");
        for (size_t i = 0; i < std::size(kVariants); ++i) {
            QTest::newRow(kVariants[i].name) << int(i) << false;
            QTest::newRow(qPrintable(QLatin1String(kVariants[i].name) + QStringLiteral(", larger font"))) << int(i) << true;
        }
    }
    void outOfViewIsOutOfReach()
    {
        QFETCH(int, variant);
        QFETCH(bool, largerFont);
        look(kVariants[variant], [&](QDialog &w) {
            const QSize size = w.size();
            QStringList faults = EdgeAndTabFaults(w);
            for (const char *name : {"cmdAlarm", "cmdCJC", "cmdExcitation", "cmdRange", "cmdHi", "cmdLow"}) {
                auto *page = w.findChild<QPushButton *>(QLatin1String(name));
                if (!page || !InView(page, &w))
                    continue;
                page->click();
                for (const QString &f : EdgeAndTabFaults(w))
                    faults << QStringLiteral("after \"%1\": %2").arg(page->text(), f);
            }
            QCOMPARE(w.size(), size);
            for (const QString &f : faults)
                qWarning().noquote() << f;
            QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + QStringLiteral(" faults, above")));
        }, largerFont);
    }

    // After each page button the model shows (and the first once more), the page it names is
    // shown, wholly inside the window and clear of every other frame and button on it; the pages
    // that share its place are hidden or beyond the window's edge; and no label's, option's or
    // check box's text lies under another control. At the default font and at one a quarter
    // larger.
    void pageButtonsShowTheirPage_data() { outOfViewIsOutOfReach_data(); }
    void pageButtonsShowTheirPage()
    {
        QFETCH(int, variant);
        QFETCH(bool, largerFont);
        const Variant &v = kVariants[variant];
        // The page each button names; the pages of one group share a place.
        struct Page {
            const char *button;
            const char *frame;
            int group;
        };
        static const Page kPages[] = {
            {"cmdAlarm", "fmeAlarm", 0},      {"cmdCJC", "fmeCJC", 0},   {"cmdExcitation", "fmeExcitation", 0},
            {"cmdRange", "fmeMultiRange", 1}, {"cmdHi", "fmeHi", 1},     {"cmdLow", "fmeLo", 1},
        };
        // The page buttons each model shows.
        const QString base = Base(v);
        QStringList expected;
        if (base == QLatin1String("QL59"))
            expected = {QStringLiteral("cmdAlarm"), QStringLiteral("cmdCJC")};
        else if (base == QLatin1String("QL23") || base == QLatin1String("PV023"))
            expected = {QStringLiteral("cmdAlarm"), QStringLiteral("cmdExcitation")};
        else if (base == QLatin1String("QL79"))
            expected = {QStringLiteral("cmdRange"), QStringLiteral("cmdHi"), QStringLiteral("cmdLow")};
        look(v, [&](QDialog &w) {
            QStringList faults, shownButtons;
            for (QAbstractButton *button : PageButtons(w))
                shownButtons << button->objectName();
            shownButtons.sort();
            expected.sort();
            QCOMPARE(shownButtons, expected);
            const QSize size = w.size();
            // Each button in turn, then the first again: the page shown at opening comes back.
            std::vector<const Page *> presses;
            for (const Page &p : kPages)
                if (shownButtons.contains(QLatin1String(p.button)))
                    presses.push_back(&p);
            if (!presses.empty())
                presses.push_back(presses.front());
            for (const Page *pressed : presses) {
                const Page &p = *pressed;
                auto *button = w.findChild<QPushButton *>(QLatin1String(p.button));
                button->click();
                const QString after = QStringLiteral("after \"%1\": ").arg(button->text());
                QWidget *page = w.findChild<QWidget *>(QLatin1String(p.frame));
                if (!InView(page, &w))
                    faults << after + QStringLiteral("%1 is not wholly in view").arg(p.frame);
                for (QWidget *other : OnWindow(w))
                    if (other != page && InWindow(w, other).intersects(InWindow(w, page)))
                        faults << after + QStringLiteral("%1 overlaps %2").arg(p.frame, Named(other));
                for (const Page &q : kPages) {
                    QWidget *replaced = w.findChild<QWidget *>(QLatin1String(q.frame));
                    if (q.group == p.group && replaced != page && replaced->isVisibleTo(&w) &&
                        InWindow(w, replaced).intersects(w.rect()))
                        faults << after + QStringLiteral("%1 stays in view").arg(q.frame);
                }
                for (const QString &f : TextsUnderControls(w))
                    faults << after + f;
            }
            QCOMPARE(w.size(), size);
            for (const QString &f : faults)
                qWarning().noquote() << f;
            QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + QStringLiteral(" faults, above")));
        }, largerFont);
    }
};

QTEST_MAIN(TestAnalogInputLayout)
#include "test_analog_input_layout.moc"
