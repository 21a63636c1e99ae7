// Every window the program opens (EveryProgramWindow(): the panels and tools in each of their
// layouts, the main window and the search window in it, the windows of their menus and toolbar,
// the windows the panels open) as a keyboard user meets it, opened as the program opens it: each
// control Tab can stop at, on every page of the window's tabs, looks different with the keyboard
// focus than without; Space on a focused exit switch closes its window as a click on it does; and
// Up and Down step the address once Tab has put the focus on the address arrows.
#include "platform/controls/instrument_controls.h"
#include "platform/controls/radio_groups.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"
#include "support/tab_stops.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSet>
#include <QLineEdit>
#include <QtTest>
#include <functional>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

// The control grabbed with the focus the keyboard gave it, then without the focus: empty when the
// two differ, else the fault.
QString FocusLookFault(QWidget &window, QWidget *c)
{
    window.window()->setAttribute(Qt::WA_KeyboardFocusChange);
    c->setFocus(Qt::TabFocusReason);
    if (!c->hasFocus())
        return ControlName(c) + QStringLiteral(": Tab stops at it but it takes no focus");
    const QImage focused = c->grab().toImage();
    c->clearFocus();
    const QImage plain = c->grab().toImage();
    return focused == plain ? ControlName(c) + QStringLiteral(": looks the same with the keyboard focus as without") : QString();
}

// Every Tab stop of the window on every page of its tab controls.
QStringList FocusLookFaults(QWidget &window, const ProgramWindow &w)
{
    QStringList faults;
    const int stops = VisitTabStops(window, [&](QWidget *c) {
        if (const QString fault = FocusLookFault(window, c); !fault.isEmpty())
            faults << fault;
    });
    if (stops == 0 && !WithoutTabStops(w))
        faults << QStringLiteral("no Tab stop at all");
    return faults;
}

// Makes the window (the one that holds it, for the search window) the active one, as it is on
// the user's screen once shown.
bool Activate(QWidget &shown)
{
    QWidget &window = *shown.window();
    if (!window.isActiveWindow()) {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }
    return window.isActiveWindow();
}

// Each group of options of the window with an option chosen, reached by Tab from the stop before
// it and by Shift+Tab from the stop after it: where the focus lands when it is not on the chosen
// option. A stop that keeps Tab for itself is passed over.
QStringList OptionGroupFaults(QWidget &window)
{
    QStringList faults;
    QSet<QAbstractButton *> seen;
    VisitTabStops(window, [&](QWidget *c) {
        auto *option = qobject_cast<QAbstractButton *>(c);
        const QList<QAbstractButton *> options = ExclusiveGroupOf(option);
        if (options.size() < 2 || seen.contains(option))
            return;
        for (QAbstractButton *o : options)
            seen.insert(o);
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *o : options)
            if (o->isChecked() && o->isEnabled() && o->isVisible())
                chosen = o;
        if (!chosen)
            return;
        const QList<QWidget *> stops = TabStops(window);
        qsizetype first = stops.size(), last = -1;
        for (qsizetype i = 0; i < stops.size(); ++i)
            if (options.contains(qobject_cast<QAbstractButton *>(stops[i])))
                first = std::min(first, i), last = std::max(last, i);
        if (last < 0 || stops.size() <= last - first + 1)
            return;   // the group is all the window's stops
        const auto landsOn = [&](QWidget *from, Qt::Key key) -> QString {
            from->setFocus(Qt::OtherFocusReason);
            if (!from->hasFocus())
                return {};
            QTest::keyClick(from, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *now = QApplication::focusWidget();
            if (now == from || now == chosen)
                return {};
            return QStringLiteral("%1 from %2 lands on %3, not the chosen %4")
                .arg(key == Qt::Key_Tab ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"), ControlName(from),
                     now ? ControlName(now) : QStringLiteral("nothing"), ControlName(chosen));
        };
        for (const QString &fault : {landsOn(stops[(first + stops.size() - 1) % stops.size()], Qt::Key_Tab),
                                     landsOn(stops[(last + 1) % stops.size()], Qt::Key_Backtab)})
            if (!fault.isEmpty())
                faults << fault;
    });
    return faults;
}

// `window` opened as the program opens it and made the active one: the faults `faultsOf` finds
// in it fail the test.
void CheckActiveWindow(const ProgramWindow &window, const std::function<QStringList(QWidget &)> &faultsOf)
{
    PanelHarness h;
    QStringList faults;
    bool active = false;
    const bool opened = LookAtWindow(h, window, [&](QWidget &shown) {
        active = Activate(shown);
        if (active)
            faults = faultsOf(shown);
    });
    QVERIFY2(opened, "no window opened");
    QVERIFY2(active, "the window is not the active one");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

} // namespace

class TestWindowFocusE2e : public QObject {
    Q_OBJECT

private slots:
    void tabStopsShowTheFocus_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        for (const ProgramWindow &w : EveryProgramWindow())
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    }
    void tabStopsShowTheFocus()
    {
        QFETCH(ProgramWindow, window);
        CheckActiveWindow(window, [&](QWidget &shown) { return FocusLookFaults(shown, window); });
    }

    // Tab or Shift+Tab onto a group of options lands on the option chosen, in every group of
    // every window, on every page.
    void tabOntoOptionsLandsOnTheChosenOne_data() { tabStopsShowTheFocus_data(); }
    void tabOntoOptionsLandsOnTheChosenOne()
    {
        QFETCH(ProgramWindow, window);
        CheckActiveWindow(window, OptionGroupFaults);
    }

    // The exit switch, given the focus by the keyboard, closes its window on Space as the click on
    // it does: the same handler runs.
    void spaceOnExitSwitchCloses_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("exitSwitch");
        QTest::addColumn<bool>("space");
        const struct {
            const char *window, *model, *exitSwitch;
        } rows[] = {
            {"frmPW02", "PW02", "tglExit"},    {"frmPW61", "PW61", "tglExit"}, {"frmPW73", "PW73", "Toggle2"},
            {"frmPW73", "PW93", "Toggle2"},    {"frmDIO", "QL94", "tglExit"},  {"frmQR39EF", "QR39EF-016", "tglExit"},
            {"frmQL02", "QL02", "Toggle2"},    {"frmQL96", "QL96", "Toggle2"}, {"frmQL90", "QL90", "Toggle2"},
            {"frmPW73H", "PW73H", "Toggle2"},
        };
        for (const auto &r : rows)
            for (const bool space : {false, true})
                QTest::addRow("%s %s, %s", r.window, r.model, space ? "Space" : "click")
                    << QString::fromLatin1(r.window) << QString::fromLatin1(r.model) << QString::fromLatin1(r.exitSwitch)
                    << space;
    }
    void spaceOnExitSwitchCloses()
    {
        QFETCH(QString, window);
        QFETCH(QString, model);
        QFETCH(QString, exitSwitch);
        QFETCH(bool, space);
        const ProgramWindow *w = FindProgramWindowLayout(window, model);
        QVERIFY(w);
        PanelHarness h;
        bool found = false, focused = false, closed = false;
        const bool opened = LookAtProgramWindow(h, *w, [&](QDialog &shown) {
            auto *toggle = shown.findChild<ToggleSwitch *>(exitSwitch);
            found = toggle && Activate(shown);
            if (!found)
                return;
            if (space) {
                // Tab reaches it: the focus comes from the control before it in the chain.
                QWidget *before = toggle->previousInFocusChain();
                while (before != toggle && !((before->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
                                             !before->focusProxy() && before->isVisible() && before->isEnabled()))
                    before = before->previousInFocusChain();
                before->setFocus(Qt::TabFocusReason);
                if (before != toggle)
                    QTest::keyClick(before, Qt::Key_Tab);
                focused = toggle->hasFocus();
                if (focused)
                    QTest::keyClick(toggle, Qt::Key_Space);
            } else {
                focused = true;
                QTest::mouseClick(toggle, Qt::LeftButton);
            }
            closed = !shown.isVisible();
        });
        QVERIFY2(opened, "no window opened");
        QVERIFY2(found, "no exit switch, or the window is not active");
        QVERIFY2(focused, "Tab does not reach the exit switch");
        QVERIFY2(closed, "the window stays open");
    }

    // Tab out of the address box puts the focus on its arrows; Up then raises the address by one
    // and Down lowers it, as the arrows' halves do.
    void addressArrowKeys_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("digital I/O") << "frmDIO";
        QTest::newRow("analog input") << "frmAI";
        QTest::newRow("analog input QL79") << "frmAI QL79";
        QTest::newRow("serial analog output") << "frmQL02";
    }
    void addressArrowKeys()
    {
        QFETCH(QString, window);
        const ProgramWindow *w = FindProgramWindowLayout(window.section(QLatin1Char(' '), 0, 0), window.section(QLatin1Char(' '), 1, 1));
        QVERIFY(w);
        PanelHarness h;
        QStringList seen;
        bool tabbed = false;
        const bool opened = LookAtProgramWindow(h, *w, [&](QDialog &shown) {
            auto *arrows = shown.findChild<QWidget *>(QStringLiteral("updownAddress"));
            auto *box = shown.findChild<QLineEdit *>(QStringLiteral("txtAddress"));
            QVERIFY(arrows && box && Activate(shown));
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_Tab);
            tabbed = arrows->hasFocus();
            seen << box->text().trimmed();
            for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down}) {
                QTest::keyClick(arrows, key);
                seen << box->text().trimmed();
            }
        });
        QVERIFY2(opened, "no window opened");
        QVERIFY2(tabbed, "Tab out of the address box does not reach the arrows");
        QCOMPARE(seen, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}));
    }
};

QTEST_MAIN(TestWindowFocusE2e)
#include "test_window_focus_e2e.moc"
