// The names and focus tests walk every window the program opens (EveryProgramWindow()); this test
// keeps that list whole. Every window of the list is opened as the program opens it, and whatever a
// user can click there is clicked: each control Tab stops at that acts on a click (buttons, check
// boxes and options, switches, selectors, pictures, lamp rows, the first row of a list), on every
// page of the window's tabs, and each entry of its menus and key of its toolbars. Every window that
// opens meanwhile, modal or not, must be one the list walks: a window added later, opened from a
// new button, menu entry or key, fails here until the walk takes it in. (A window that opens only
// in a state a fresh opening does not reach, as the monitor once a search has found modules, is
// in the list by its own entry.)
#include "platform/choosers.h"
#include "platform/controls/instrument_controls.h"
#include "platform/desktop.h"
#include "platform/printer.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"
#include "support/tab_stops.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QToolBar>
#include <QtTest>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

// A window as the walk names it: its object name, or its class while it has none.
QString WindowName(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Every window of the program that shows (menus, pop-up lists and tool tips aside), and every
// window shown in the main window's frame, with what was being clicked when it did.
class ShownWindows : public QObject {
public:
    ShownWindows() { QCoreApplication::instance()->installEventFilter(this); }
    ~ShownWindows() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            const Qt::WindowType type = w->windowType();
            if (auto *frame = qobject_cast<QMdiSubWindow *>(w); frame && frame->widget())
                shown << qMakePair(WindowName(frame->widget()), clicking);
            else if (w->isWindow() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop)
                shown << qMakePair(WindowName(w), clicking);
        }
        return false;
    }
    QList<QPair<QString, QString>> shown;   // window, what opened it
    QString clicking;
};

// One thing a user can click: what it is, and the click.
struct Target {
    QString what;
    std::function<bool()> click;   // false when it cannot be clicked now (hidden, disabled)
};

// A click on a control Tab stops at, as the mouse gives it; null for a control a click does not
// act on (text boxes, lists of choices, knobs and sliders, which keys and drags work).
std::function<bool()> ClickOf(QWidget *c)
{
    const QPointer<QWidget> control(c);
    const auto usable = [control] { return control && control->isVisible() && control->isEnabled(); };
    if (qobject_cast<QAbstractButton *>(c))
        return [control, usable] {
            if (!usable())
                return false;
            static_cast<QAbstractButton *>(control.data())->click();
            return true;
        };
    if (qobject_cast<ToggleSwitch *>(c) || qobject_cast<SelectorSwitch *>(c) || qobject_cast<ClickablePicture *>(c))
        return [control, usable] {
            if (!usable())
                return false;
            QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
            return true;
        };
    if (auto *row = qobject_cast<LedRow *>(c); row && row->writes())
        return [control, usable] {
            if (!usable())
                return false;
            QTest::mouseClick(control, Qt::LeftButton, {}, static_cast<LedRow *>(control.data())->lampRect(0).center());
            return true;
        };
    if (qobject_cast<QAbstractItemView *>(c))
        return [control, usable] {
            auto *view = static_cast<QAbstractItemView *>(control.data());
            if (!usable() || !view->model() || view->model()->rowCount() == 0)
                return false;
            const QRect row = view->visualRect(view->model()->index(0, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
            return true;
        };
    return nullptr;
}

// The entries of a menu and its submenus.
void MenuEntries(QMenu *menu, QList<QAction *> &entries)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            MenuEntries(a->menu(), entries);
        else
            entries << a;
    }
}

// An action triggered as its menu entry or toolbar key is: only while the menu (its title
// enabled) or toolbar shows.
std::function<bool()> TriggerOf(QAction *a, QWidget *holder, QAction *title)
{
    const QPointer<QAction> action(a);
    const QPointer<QWidget> shownIn(holder);
    const QPointer<QAction> menuTitle(title);
    return [action, shownIn, menuTitle] {
        if (!action || !action->isEnabled() || !action->isVisible() || !shownIn || !shownIn->isVisible() ||
            (menuTitle && !menuTitle->isEnabled()))
            return false;
        action->trigger();
        return true;
    };
}

// Goes through whatever can be clicked in the window, in one order every opening of the window
// shares: the Tab stops a click acts on (VisitTabStops), then the entries of its menus, then the
// keys of its toolbars. Clicks target `next` and each one after it while the window shows, and
// returns the first target not clicked (all of them: their count). Counts only, when `windows` is
// null.
int ClickFrom(QWidget &window, int next, ShownWindows *windows, const QString &entry)
{
    const QPointer<QWidget> shown(&window);
    int index = 0;
    const auto take = [&](const QString &what, const std::function<bool()> &click) {
        if (!click || index++ != next || !windows || !shown || !shown->isVisible())
            return;
        windows->clicking = entry + QStringLiteral(", ") + what;
        click();   // one that cannot be clicked now is passed by
        ++next;
    };
    VisitTabStops(window, [&](QWidget *c) { take(ControlName(c), ClickOf(c)); });
    for (QMenuBar *bar : window.findChildren<QMenuBar *>())
        for (QAction *title : bar->actions()) {
            if (title->isSeparator())
                continue;
            if (!title->menu()) {
                take(title->objectName(), TriggerOf(title, bar, nullptr));
                continue;
            }
            QList<QAction *> entries;
            MenuEntries(title->menu(), entries);
            for (QAction *a : entries)
                take(a->objectName(), TriggerOf(a, bar, title));
        }
    for (QToolBar *toolbar : window.findChildren<QToolBar *>())
        for (QAction *a : toolbar->actions())
            if (!a->isSeparator())
                take(a->objectName(), TriggerOf(a, toolbar, nullptr));
    return windows ? next : index;
}

} // namespace

class TestWindowWalkE2e : public QObject {
    Q_OBJECT

private slots:
    void everyWindowOpenedIsWalked_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        for (const ProgramWindow &w : EveryProgramWindow())
            QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    }
    void everyWindowOpenedIsWalked()
    {
        QFETCH(ProgramWindow, window);
        QSet<QString> walked;
        for (const ProgramWindow &w : EveryProgramWindow())
            walked << w.window;
        QStringList forgotten;
        const QString entry = ProgramWindowName(window);
        int next = 0, targets = 0, openings = 0;
        do {
            PanelHarness h;
            // What the clicks ask of the desktop is answered at once: no file, no text, a printer
            // that prints nowhere; documents are not opened.
            NowherePrinter nowhere;
            setPrinter(&nowhere);
            setFileChooser([](const FileRequest &) { return QString(); });
            setTextInput([](const TextRequest &) { return QString(); });
            setDocumentOpener([](const QString &) {});
            ShownWindows windows;
            windows.clicking = entry + QStringLiteral(", opening it");
            // A window opened over a panel is refused without showing: counted here.
            h.onChild = [&windows](QDialog &child) {
                windows.shown << qMakePair(WindowName(&child), windows.clicking);
                return child.result();
            };
            const int from = next;
            const bool opened = LookAtWindow(h, window, [&](QWidget &shown) {
                if (openings == 0)
                    targets = ClickFrom(shown, 0, nullptr, entry);
                next = ClickFrom(shown, next, &windows, entry);
            });
            QVERIFY2(opened, "no window opened");
            ++openings;
            for (const auto &[name, by] : windows.shown)
                if (!walked.contains(name))
                    forgotten << name + QStringLiteral(" (opened by ") + by + QLatin1Char(')');
            setPrinter(nullptr);
            if (next == from)
                ++next;   // not clicked even in a fresh opening: passed by
        } while (next < targets);
        forgotten.removeDuplicates();
        if (!forgotten.isEmpty())
            QFAIL(qPrintable(QStringLiteral("opened but not walked by the names and focus tests:\n") +
                             forgotten.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestWindowWalkE2e)
#include "test_window_walk_e2e.moc"
