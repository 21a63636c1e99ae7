// Every window the program opens (EveryProgramWindow(): the panels and tools in each of their
// layouts, the main window and the search window in it, the windows of their menus and toolbar,
// the windows the panels open), as a user of a screen reader meets it, opened as the program
// opens it: each control Tab stops at, on every page of the window's tabs, has a name that
// assistive tools read out (its caption, the label beside it, its frame's title), so the user
// knows what the control is before acting on it. Disabled controls too: the reader says them, dimmed, and Tab stops at them once
// they are enabled. A control that shows no caption of its own reads the caption a sighted user
// reads beside it, not some vaguer title of the frame it is in; and alike controls of one frame
// (a channel's, an alarm's) read apart.
#include "panels/kit/accessible_names.h"
#include "panels/kit/up_down_arrows.h"
#include "platform/controls/instrument_controls.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"
#include "support/tab_stops.h"
#include "support/text_cover.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QtTest>
#include <functional>
#include <algorithm>
#include <cmath>
#include <cstring>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

// The control's name as assistive tools read it, blanks trimmed.
QString SpokenName(QWidget *c)
{
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(c);
    return spoken ? spoken->text(QAccessible::Name).trimmed() : QString();
}

// A control that shows no caption of its own: the user reads what it is from the caption beside
// it. Buttons, check boxes and options read their own caption, a tab bar its tabs.
bool Captionless(const QWidget *c)
{
    return !qobject_cast<const QAbstractButton *>(c) && !qobject_cast<const QTabBar *>(c);
}

// The caption a sibling shows, as it is read: a label's text, or a check box's (a box right of
// "CH:4", the check box that enables the channel, is that channel's). Empty for anything else: a
// picture, an option (one choice of several, not what stands after it), a control not shown.
QString CaptionOf(const QWidget *w)
{
    if (!w->isVisible() || qobject_cast<const ClickablePicture *>(w))
        return {};
    if (auto *label = qobject_cast<const QLabel *>(w)) {
        // A count after its words ("Total I/O commands: 0") is a reading the window changes as it
        // runs, not the caption of what stands beside it.
        static const QRegularExpression count(QStringLiteral(":\\s+\\d+$"));
        return count.match(label->text()).hasMatch() ? QString() : SpokenCaption(label->text());
    }
    if (auto *box = qobject_cast<const QCheckBox *>(w))
        return SpokenCaption(box->text());
    return {};
}

// Where a caption's text is drawn in its parent; a control's whole rectangle.
QRect Place(const QWidget *w)
{
    const QRect text = DrawnTextRect(*w);
    return text.isEmpty() ? w->geometry() : text.translated(w->pos());
}

// On one line: the two overlap over at least half the lower one's height.
bool SameLine(const QRect &a, const QRect &b)
{
    const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    return 2 * overlap >= std::min(a.height(), b.height());
}

bool Overlaps(int a0, int a1, int b0, int b1) { return a0 <= b1 && b0 <= a1; }

// How far apart two rectangles are, edge to edge.
double Gap(const QRect &a, const QRect &b)
{
    const int dx = std::max({0, b.left() - a.right() - 1, a.left() - b.right() - 1});
    const int dy = std::max({0, b.top() - a.bottom() - 1, a.top() - b.bottom() - 1});
    return std::hypot(dx, dy);
}

// The shown siblings of `c` other than captions: controls, displays, pictures and frames.
QList<QWidget *> OtherControls(const QWidget *c)
{
    QList<QWidget *> out;
    for (QWidget *w : c->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != c && w->isVisible() && CaptionOf(w).isEmpty())
            out << w;
    return out;
}

// Whether a caption names `c` rather than another control. One ending with a colon names what
// follows it. Any other goes with the control it stands closest to, the one before it on a tie (a
// unit follows its control): nearer another, it is that control's unit or mark ("V" after a box,
// "usec" between a box and a knob, "MSB (CH:7)" after a row of lamps, "1" under a slider). Frames
// and lines own no caption.
bool GoesWith(const QWidget *caption, const QWidget *c, const QList<QWidget *> &others)
{
    if (CaptionOf(caption).endsWith(QLatin1Char(':')))
        return true;
    const QRect text = Place(caption);
    const double mine = Gap(text, c->geometry());
    return std::none_of(others.begin(), others.end(), [&](const QWidget *o) {
        if (qobject_cast<const QGroupBox *>(o) || !std::strcmp(o->metaObject()->className(), "QFrame"))
            return false;
        const QRect r = o->geometry();
        const double theirs = Gap(text, r);
        return theirs < mine || (theirs == mine && (r.right() < text.left() || r.bottom() < text.top()));
    });
}

// The caption a sighted user reads as the name of `c`: a caption of its parent (see CaptionOf)
// that goes with it (see GoesWith) and stands
// - on its line (half its text's height at least beside it) to its left, the nearest, with no
//   other control between them;
// - else directly above it, no more than a line of its text away, starting at its left edge or
//   centred over it (within a line's height), nothing between them.
// A caption to the right of a control is its unit ("V", "usec") or the next one's caption, never
// its name. A status shown off to one side above it ("Running !") is not its caption. Captions
// side by side above a list are its column headings ("Type:", "Rate") and name it no more than a
// toggle switch's captions on its line name it: those are its positions ("Yes", "No").
// Null when no caption stands beside `c`.
QWidget *CaptionBeside(QWidget *c)
{
    const QRect box = c->geometry();
    const QList<QWidget *> others = OtherControls(c);
    QWidget *left = nullptr, *above = nullptr;
    double leftGap = 0, aboveGap = 0;
    int headings = 0;
    for (QWidget *w : c->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (CaptionOf(w).isEmpty())
            continue;
        const QRect text = Place(w);
        if (SameLine(text, box) && text.center().x() < box.left()) {
            if (qobject_cast<ToggleSwitch *>(c) || !GoesWith(w, c, others))
                continue;
            const bool between = std::any_of(others.begin(), others.end(), [&](QWidget *o) {
                const QRect r = o->geometry();
                return SameLine(r, box) && r.center().x() > text.right() && r.center().x() < box.left();
            });
            if (!between && (!left || box.left() - text.right() < leftGap)) {
                left = w;
                leftGap = box.left() - text.right();
            }
            continue;
        }
        const int gap = box.top() - text.bottom();
        const int line = text.height();
        if (gap < -1 || gap > line || !Overlaps(text.left(), text.right(), box.left(), box.right()))
            continue;
        ++headings;
        const bool aligned =
            std::abs(text.left() - box.left()) <= line || std::abs(text.center().x() - box.center().x()) <= line;
        const bool between = std::any_of(others.begin(), others.end(), [&](QWidget *o) {
            const QRect r = o->geometry();
            return r.center().y() > text.bottom() && r.center().y() < box.top() &&
                   Overlaps(r.left(), r.right(), box.left(), box.right());
        });
        if (aligned && !between && GoesWith(w, c, others) && (!above || gap < aboveGap)) {
            above = w;
            aboveGap = gap;
        }
    }
    if (left)
        return left;
    return headings > 1 && qobject_cast<QAbstractItemView *>(c) ? nullptr : above;
}

// The box an up-down control steps: the control right beside it on its left, on its line.
QWidget *BoxStepped(QWidget *arrows)
{
    const QRect r = arrows->geometry();
    QWidget *box = nullptr;
    for (QWidget *w : OtherControls(arrows)) {
        const QRect b = w->geometry();
        if (SameLine(b, r) && b.center().x() < r.left() && r.left() - b.right() <= r.width() &&
            (!box || b.right() > box->geometry().right()))
            box = w;
    }
    return box;
}

// What a screen reader says for the control's name, blanks run together: the labels it is
// labelled by (a box's buddy; all a combo box is named by, its own name being its choice), then
// its name.
QString SaidName(QWidget *c)
{
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(c);
    if (!spoken)
        return {};
    QString said = spoken->text(QAccessible::Name).simplified();
    for (const auto &[by, relation] : spoken->relations(QAccessible::Label)) {
        const QString label = by->text(QAccessible::Name).simplified();
        if (qobject_cast<QLabel *>(by->object()) && !said.contains(label))
            said = label + QLatin1Char(' ') + said;
    }
    return said;
}

// A control as a fault names it: its name, window and page.
QString Where(const QWidget *c, const ProgramWindow &w)
{
    const QString page = PageOf(c);
    return ControlName(c) + QStringLiteral(" in ") + ProgramWindowName(w) +
           (page.isEmpty() ? QString() : QStringLiteral(", page \"") + page + QLatin1Char('"'));
}

} // namespace

class TestWindowNamesE2e : public QObject {
    Q_OBJECT

private slots:
    void tabStopsHaveNames_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        for (const ProgramWindow &w : EveryProgramWindow())
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    }
    void tabStopsHaveNames()
    {
        QFETCH(ProgramWindow, window);
        PanelHarness h;
        QStringList unnamed;
        int stops = 0;
        const bool opened = LookAtWindow(h, window, [&](QWidget &shown) {
            const auto check = [&](QWidget *c) {
                if (SpokenName(c).isEmpty())
                    unnamed << Where(c, window);
            };
            stops = VisitTabStops(shown, check, DisabledStops::Included);
        });
        QVERIFY2(opened, "no window opened");
        QVERIFY2(stops > 0 || WithoutTabStops(window), "no Tab stop at all");
        if (!unnamed.isEmpty())   // every one listed: a QVERIFY2 message is cut at 1024 characters
            QFAIL(qPrintable(QStringLiteral("no name for assistive tools:\n") + unnamed.join(QLatin1Char('\n'))));
    }

    // Every reading a window shows (a count display, the odometer, a progress bar), which Tab
    // never stops at, has a name too, so that a reader says what the number it reads counts.
    void readingsHaveNames_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        for (const ProgramWindow &w : EveryProgramWindow())
            if (QStringList{"frmQL96", "frmPW96", "frmPW00", "frmLogicMonitor", "frmStartSearch"}.contains(w.window))
                QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    }
    void readingsHaveNames()
    {
        QFETCH(ProgramWindow, window);
        PanelHarness h;
        QStringList unnamed;
        int readings = 0;
        const bool opened = LookAtWindow(h, window, [&](QWidget &shown) {
            for (QWidget *c : shown.findChildren<QWidget *>()) {
                if (!qobject_cast<NumericLedDisplay *>(c) && !qobject_cast<Odometer *>(c) && !qobject_cast<FlatProgressBar *>(c))
                    continue;
                ++readings;
                if (SpokenName(c).isEmpty())
                    unnamed << Where(c, window);
            }
        });
        QVERIFY2(opened, "no window opened");
        QVERIFY2(readings > 0, "no reading in the window");
        if (!unnamed.isEmpty())
            QFAIL(qPrintable(QStringLiteral("no name for assistive tools:\n") + unnamed.join(QLatin1Char('\n'))));
    }

    // No unnamed layered pane: a screen reader says one ("layered pane") each time the focus
    // enters it, as Qt reads a tab control's page stack, just after the page's tab was said.
    void noUnnamedLayeredPane_data() { tabStopsHaveNames_data(); }
    void noUnnamedLayeredPane()
    {
        QFETCH(ProgramWindow, window);
        PanelHarness h;
        QStringList unnamed;
        int panes = 0;
        const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *iface) {
            if (!iface)
                return;
            if (iface->role() == QAccessible::LayeredPane && iface->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << (iface->object() ? ControlName(qobject_cast<QWidget *>(iface->object())) : QStringLiteral("?"));
            if (iface->object() && iface->object()->inherits("QStackedWidget"))
                ++panes;
            for (int i = 0; i < iface->childCount(); ++i)
                walk(iface->child(i));
        };
        const bool opened = LookAtWindow(h, window, [&](QWidget &shown) { walk(QAccessible::queryAccessibleInterface(&shown)); });
        QVERIFY2(opened, "no window opened");
        if (!unnamed.isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 unnamed layered panes (of %2 stacks): ").arg(unnamed.size()).arg(panes) +
                             unnamed.join(QStringLiteral(", "))));
    }

    // A control with no caption of its own reads the caption a sighted user reads beside it (an
    // up-down control the caption of the box it steps), not the title of the frame it is in.
    void tabStopsReadTheCaptionBesideThem_data() { tabStopsHaveNames_data(); }
    void tabStopsReadTheCaptionBesideThem()
    {
        QFETCH(ProgramWindow, window);
        PanelHarness h;
        QStringList vague;
        const bool opened = LookAtWindow(h, window, [&](QWidget &shown) {
            const auto check = [&](QWidget *c) {
                if (!Captionless(c))
                    return;
                QWidget *box = qobject_cast<UpDownArrows *>(c) ? BoxStepped(c) : nullptr;
                const QWidget *caption = CaptionBeside(box ? box : c);
                const QString name = SaidName(c);
                if (caption && !name.contains(CaptionWords(CaptionOf(caption)), Qt::CaseInsensitive))
                    vague << Where(c, window) + QStringLiteral(": reads \"") + name + QStringLiteral("\", beside it \"") +
                                 CaptionOf(caption) + QLatin1Char('"');
            };
            VisitTabStops(shown, check, DisabledStops::Included);
        });
        QVERIFY2(opened, "no window opened");
        if (!vague.isEmpty())
            QFAIL(qPrintable(QStringLiteral("not the caption beside it:\n") + vague.join(QLatin1Char('\n'))));
    }

    // Alike controls of one frame (a channel's, an alarm's, a file's) read apart, so that a user
    // of a screen reader knows which one the keyboard is on. A combo box is left out: its name here
    // is its choice, what labels it is its caption, read as the test above asks.
    void alikeTabStopsReadApart_data() { tabStopsHaveNames_data(); }
    void alikeTabStopsReadApart()
    {
        QFETCH(ProgramWindow, window);
        PanelHarness h;
        QStringList alike;
        const bool opened = LookAtWindow(h, window, [&](QWidget &shown) {
            // The first control of each frame, kind and name.
            QHash<QPair<const QWidget *, QString>, QWidget *> read;
            const auto check = [&](QWidget *c) {
                if (qobject_cast<QComboBox *>(c))
                    return;
                const QString name = SaidName(c);
                const auto key = qMakePair(c->parentWidget(), QLatin1String(c->metaObject()->className()) + QLatin1Char('/') + name);
                if (QWidget *first = read.value(key))
                    alike << Where(c, window) + QStringLiteral(" reads \"") + name + QStringLiteral("\" as ") +
                                 ControlName(first) + QStringLiteral(" does");
                else
                    read.insert(key, c);
            };
            VisitTabStops(shown, check, DisabledStops::Included);
        });
        QVERIFY2(opened, "no window opened");
        if (!alike.isEmpty())
            QFAIL(qPrintable(QStringLiteral("read alike:\n") + alike.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestWindowNamesE2e)
#include "test_window_names_e2e.moc"
