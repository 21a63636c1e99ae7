// The tab control with rows of tabs: the rows share the control's width with equally wide tabs
// and every caption whole, the pages start below the last row; the current tab is the one the
// style draws as current, wherever its row is, after a click or a key, and it is drawn after the
// other tabs of its row; the switch signal fires once per change and never for the tab already
// current. Whatever asks where a tab is (a click, tab-at-point, a tool tip, assistive tools
// through the accessibility tree) gets the place where the tab is drawn, in the control alone
// and in the windows that hold it.
#include "platform/controls/tab_rows.h"
#include "support/panel_harness.h"
#include "support/program_windows.h"

#include <QAccessible>
#include <QDialog>
#include <QProxyStyle>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionTab>
#include <QToolTip>
#include <QtTest>

Q_DECLARE_METATYPE(ProgramWindow)

namespace {

const QStringList kCaptions{QStringLiteral(" General Setting:"), QStringLiteral("Channel 0:"), QStringLiteral("Channel 1:"),
                            QStringLiteral("Channel 2:"), QStringLiteral("Channel 3:"), QStringLiteral("Channel: 4"),
                            QStringLiteral("Channel: 5"), QStringLiteral("Channel: 6"), QStringLiteral("Channel: 7")};

// Records every tab the style is asked to draw, in the order drawn.
class TabRecorder : public QProxyStyle {
public:
    struct Tab {
        QString text;
        QRect rect;
        bool current;
    };
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        if (element == CE_TabBarTab)
            if (const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option))
                drawn.push_back({tab->text, tab->rect, tab->state.testFlag(State_Selected)});
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable std::vector<Tab> drawn;
};

struct Fixture {
    explicit Fixture(int count = 9, int perRow = 3, QSize size = QSize(500, 360)) : tabs(perRow)
    {
        for (int i = 0; i < count; ++i)
            tabs.addTab(new QWidget, kCaptions.value(i, QStringLiteral("Tab %1").arg(i)));
        tabs.resize(size);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        recorder = new TabRecorder;
        recorder->setParent(&tabs);
        bar()->setStyle(recorder);
    }
    TabRowsBar *bar() const { return tabs.rowsBar(); }
    // What the bar shows now: every tab the style drew in one paint.
    std::vector<TabRecorder::Tab> paint()
    {
        recorder->drawn.clear();
        bar()->grab();
        return recorder->drawn;
    }
    TabRows tabs;
    TabRecorder *recorder = nullptr;
};

// Where an accessible element says it is, in `w`'s coordinates.
QRect placeIn(const QWidget &w, const QAccessibleInterface &element)
{
    const QRect r = element.rect();
    return QRect(w.mapFromGlobal(r.topLeft()), r.size());
}

// Every accessible element under `root` (itself included) with `role`.
void collect(QAccessibleInterface *root, QAccessible::Role role, QList<QAccessibleInterface *> &found, int depth = 0)
{
    if (!root || depth > 64)
        return;
    if (root->role() == role)
        found << root;
    for (int i = 0; i < root->childCount(); ++i)
        collect(root->child(i), role, found, depth + 1);
}

} // namespace

class TestTabRows : public QObject {
    Q_OBJECT

private slots:
    void rowsShareTheWidth_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("perRow");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("width");
        QTest::newRow("nine in rows of three") << 9 << 3 << 3 << 500;
        QTest::newRow("five in rows of three") << 5 << 3 << 2 << 500;
        QTest::newRow("five in one row") << 5 << 5 << 1 << 700;
    }
    void rowsShareTheWidth()
    {
        QFETCH(int, count);
        QFETCH(int, perRow);
        QFETCH(int, rows);
        QFETCH(int, width);
        Fixture f(count, perRow, QSize(width, 360));
        TabRowsBar *bar = f.bar();
        QCOMPARE(bar->rowCount(), rows);
        QCOMPARE(bar->width(), f.tabs.width());
        QCOMPARE(bar->height(), rows * bar->rowHeight());
        const QFontMetrics fm(bar->font());
        const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int row = 0; row < rows; ++row) {
            const int first = row * perRow;
            const int last = std::min(count, first + perRow) - 1;
            QCOMPARE(bar->tabRect(first).left(), 0);
            QCOMPARE(bar->tabRect(last).right(), bar->width() - 1);
            for (int i = first; i <= last; ++i) {
                const QRect r = bar->tabRect(i);
                QCOMPARE(r.top(), row * bar->rowHeight());
                QVERIFY2(std::abs(r.width() - bar->tabRect(first).width()) <= 1, qPrintable(bar->tabText(i)));
                QVERIFY2(fm.horizontalAdvance(bar->tabText(i)) + space / 2 <= r.width(), qPrintable(bar->tabText(i)));
                if (i > first)
                    QCOMPARE(r.left(), bar->tabRect(i - 1).right() + 1);
            }
        }
        // The pages start below the last row and fill the rest of the control.
        const QPoint page = f.tabs.currentWidget()->mapTo(&f.tabs, QPoint());
        QVERIFY(page.y() >= bar->geometry().bottom());
        QVERIFY(f.tabs.currentWidget()->height() >= f.tabs.height() - bar->height() - 10);
        QCOMPARE(f.tabs.extraRowsHeight(), (rows - 1) * bar->rowHeight());
    }

    // A click anywhere on a tab makes it current, in every row, up to the edges between tabs;
    // tab-at-point names the same tab there.
    void clickChoosesTheTabUnderTheMouse()
    {
        Fixture f;
        TabRowsBar *bar = f.bar();
        for (int i = f.tabs.count() - 1; i >= 0; --i) {
            const QRect r = bar->tabRect(i);
            for (const QPoint at : {r.topLeft(), r.center(), r.bottomRight()}) {
                QCOMPARE(bar->tabAt(at), i);
            }
            // (QTest takes the point 0,0 for the widget's centre.)
            for (const QPoint at : {r.topLeft() + QPoint(1, 1), r.center(), r.bottomRight()}) {
                f.tabs.setCurrentIndex(i == 0 ? 1 : 0);
                QTest::mouseClick(bar, Qt::LeftButton, {}, at);
                QCOMPARE(f.tabs.currentIndex(), i);
            }
        }
        QCOMPARE(bar->tabAt(QPoint(bar->width() / 2, bar->height())), -1);   // below the last row
    }

    void currentTabIsMarked_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("byMouse");
        for (int target : {0, 4, 8}) {
            QTest::newRow(qPrintable(QStringLiteral("row %1 by mouse").arg(target / 3))) << target << true;
            QTest::newRow(qPrintable(QStringLiteral("row %1 by keyboard").arg(target / 3))) << target << false;
        }
    }
    void currentTabIsMarked()
    {
        QFETCH(int, target);
        QFETCH(bool, byMouse);
        Fixture f;
        f.tabs.setCurrentIndex(target == 0 ? 5 : 0);
        if (byMouse) {
            QTest::mouseClick(f.bar(), Qt::LeftButton, {}, f.bar()->tabRect(target).center());
        } else {
            f.bar()->setFocus();
            const int from = f.tabs.currentIndex();
            for (int step = 0; step < std::abs(target - from); ++step)
                QTest::keyClick(f.bar(), target > from ? Qt::Key_Right : Qt::Key_Left);
        }
        QCOMPARE(f.tabs.currentIndex(), target);
        QCOMPARE(f.tabs.currentWidget(), f.tabs.widget(target));
        const auto drawn = f.paint();
        QCOMPARE(static_cast<int>(drawn.size()), f.tabs.count());
        int marked = 0;
        for (const TabRecorder::Tab &tab : drawn) {
            const int index = kCaptions.indexOf(tab.text);
            QVERIFY2(index >= 0, qPrintable(tab.text));
            QCOMPARE(tab.rect, f.bar()->tabRect(index));
            QCOMPARE(tab.current, index == target);
            marked += tab.current ? 1 : 0;
        }
        QCOMPARE(marked, 1);
    }

    // The style draws the current tab raised over the edges it shares with its neighbours, as in
    // a one-row bar: it is drawn after every other tab of its row, wherever it stands in the row.
    void currentTabIsDrawnLastInItsRow_data()
    {
        QTest::addColumn<int>("current");
        for (int current : {0, 4, 8, 2, 6})
            QTest::newRow(qPrintable(QStringLiteral("tab %1").arg(current))) << current;
    }
    void currentTabIsDrawnLastInItsRow()
    {
        QFETCH(int, current);
        Fixture f;
        f.tabs.setCurrentIndex(current);
        const auto drawn = f.paint();
        const int perRow = f.bar()->tabsPerRow();
        int currentAt = -1;
        int lastOfRowAt = -1;
        for (int k = 0; k < static_cast<int>(drawn.size()); ++k) {
            const int index = kCaptions.indexOf(drawn[static_cast<size_t>(k)].text);
            if (index == current)
                currentAt = k;
            else if (index / perRow == current / perRow)
                lastOfRowAt = std::max(lastOfRowAt, k);
        }
        QVERIFY(currentAt >= 0 && lastOfRowAt >= 0);
        QVERIFY2(currentAt > lastOfRowAt,
                 qPrintable(QStringLiteral("the current tab drawn as number %1, a neighbour in its row as number %2").arg(currentAt + 1).arg(lastOfRowAt + 1)));
    }

    void switchSignalFiresOncePerChange()
    {
        Fixture f;
        QSignalSpy changed(&f.tabs, &TabRows::currentChanged);
        QTest::mouseClick(f.bar(), Qt::LeftButton, {}, f.bar()->tabRect(4).center());
        QTest::mouseClick(f.bar(), Qt::LeftButton, {}, f.bar()->tabRect(4).center());   // already current
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 4);

        QWidget *page = f.tabs.currentWidget();
        page->setFocus();
        QTest::keyClick(page, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f.tabs.currentIndex(), 5);
        QTest::keyClick(f.tabs.currentWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.tabs.currentIndex(), 4);
        f.bar()->setFocus();
        QTest::keyClick(f.bar(), Qt::Key_Left);
        QCOMPARE(f.tabs.currentIndex(), 3);   // from the start of a row to the end of the one above
        QCOMPARE(changed.count(), 4);
        QCOMPARE(changed.at(3).at(0).toInt(), 3);

        // Ctrl+Tab goes round from the last page to the first; the arrows stop at the ends.
        f.tabs.setCurrentIndex(8);
        QTest::keyClick(f.bar(), Qt::Key_Right);
        QCOMPARE(f.tabs.currentIndex(), 8);
        QTest::keyClick(f.bar(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(f.tabs.currentIndex(), 0);

        // Another button, or a place beside the tabs, changes nothing.
        changed.clear();
        QTest::mouseClick(f.bar(), Qt::RightButton, {}, f.bar()->tabRect(7).center());
        QTest::mouseClick(f.bar(), Qt::LeftButton, {}, QPoint(f.bar()->width() / 2, f.bar()->height() + 5));
        QCOMPARE(changed.count(), 0);
    }

    // Each tab is found by its caption; its page by its index.
    void tabsAreFoundByCaption()
    {
        Fixture f;
        QCOMPARE(f.tabs.count(), kCaptions.size());
        for (int i = 0; i < kCaptions.size(); ++i) {
            QCOMPARE(f.tabs.tabText(i), kCaptions.at(i));
            QCOMPARE(f.bar()->tabText(i), kCaptions.at(i));
            QCOMPARE(f.tabs.indexOf(f.tabs.widget(i)), i);
        }
    }

    // Assistive tools see a list of page tabs, named by the page it shows: each tab's caption, where
    // it is drawn on the screen, whether it is current, and a press action that makes it current.
    void accessibleTabsAreWhereDrawn()
    {
        Fixture f;
        f.tabs.setCurrentIndex(4);
        TabRowsBar *bar = f.bar();
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QCOMPARE(list->childCount(), f.tabs.count());
        QSignalSpy changed(&f.tabs, &TabRows::currentChanged);
        for (int i = 0; i < f.tabs.count(); ++i) {
            QAccessibleInterface *tab = list->child(i);
            QVERIFY(tab && tab->isValid());
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->parent(), list);
            QCOMPARE(list->indexOfChild(tab), i);
            QCOMPARE(tab->text(QAccessible::Name), kCaptions.at(i));
            QCOMPARE(placeIn(*bar, *tab), bar->tabRect(i));
            QVERIFY(!tab->state().invisible);
            QCOMPARE(bool(tab->state().selected), i == f.tabs.currentIndex());
            const QPoint centre = tab->rect().center();
            QCOMPARE(list->childAt(centre.x(), centre.y()), tab);
        }
        for (int i : {8, 0, 4}) {
            QAccessibleActionInterface *action = list->child(i)->actionInterface();
            QVERIFY(action);
            QVERIFY(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
            action->doAction(QAccessibleActionInterface::pressAction());
            QCOMPARE(f.tabs.currentIndex(), i);
            QVERIFY(list->child(i)->state().selected);
            QCOMPARE(list->text(QAccessible::Name), kCaptions.at(i));
        }
        QCOMPARE(changed.count(), 3);
        f.tabs.hide();
        QVERIFY(list->child(0)->state().invisible);
    }

    // Assistive tools ask for the tab at a point of the screen. With the control well inside a
    // window that stands away from the screen's corner, the point at each tab's drawn centre
    // gives that tab, and a point beside the bar gives none.
    void accessibleTabAtPointAwayFromTheScreenCorner()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget window;
        window.setGeometry(screen.x() + 170, screen.y() + 130, 620, 460);
        TabRows tabs(3, &window);
        for (int i = 0; i < kCaptions.size(); ++i)
            tabs.addTab(new QWidget, kCaptions.at(i));
        tabs.setGeometry(55, 85, 500, 340);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *recorder = new TabRecorder;
        recorder->setParent(&tabs);
        TabRowsBar *bar = tabs.rowsBar();
        bar->setStyle(recorder);
        bar->grab();
        QCOMPARE(int(recorder->drawn.size()), kCaptions.size());
        // The bar really stands away from the corner, in both directions, by more than its size.
        const QPoint corner = bar->mapToGlobal(QPoint(0, 0)) - screen.topLeft();
        QVERIFY2(corner.x() >= 200 && corner.y() >= 200 && corner.y() > bar->height(),
                 qPrintable(QStringLiteral("bar at %1,%2 from the screen's corner").arg(corner.x()).arg(corner.y())));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(list);
        for (const TabRecorder::Tab &drawn : recorder->drawn) {
            const int i = kCaptions.indexOf(drawn.text);
            QVERIFY2(i >= 0, qPrintable(drawn.text));
            const QPoint centre = bar->mapToGlobal(drawn.rect.center());
            QAccessibleInterface *found = list->childAt(centre.x(), centre.y());
            QVERIFY2(found == list->child(i),
                     qPrintable(QStringLiteral("tab %1 answered as tab %2").arg(i).arg(found ? list->indexOfChild(found) : -1)));
        }
        const QPoint below = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() + 20));
        QCOMPARE(list->childAt(below.x(), below.y()), nullptr);
        const QPoint left = bar->mapToGlobal(QPoint(-20, bar->height() / 2));
        QCOMPARE(list->childAt(left.x(), left.y()), nullptr);
    }

    // A tab's tool tip shows over the tab where it is drawn.
    void toolTipIsTheTabsUnderThePointer()
    {
        Fixture f;
        f.tabs.setTabToolTip(7, QStringLiteral("Alarms of channel 6"));
        TabRowsBar *bar = f.bar();
        QHelpEvent help(QEvent::ToolTip, bar->tabRect(7).center(), bar->mapToGlobal(bar->tabRect(7).center()));
        QVERIFY(QCoreApplication::sendEvent(bar, &help));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Alarms of channel 6"));
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        // Its neighbour in the row has none.
        QHelpEvent other(QEvent::ToolTip, bar->tabRect(6).center(), bar->mapToGlobal(bar->tabRect(6).center()));
        QCoreApplication::sendEvent(bar, &other);
        QVERIFY(!QToolTip::isVisible());
    }

    // In the windows that hold the control (opened as the program opens them), the accessible
    // page tabs are the nine tabs as drawn: three rows of three inside the window, each answering
    // tab-at-point where it is said to be, each selected by its press action.
    void windowsReportTheirTabsWhereDrawn_data()
    {
        QTest::addColumn<ProgramWindow>("window");
        for (const ProgramWindow &w : ProgramWindowLayouts())
            if (w.window == QLatin1String("frmPW73") || w.window == QLatin1String("frmPW73H"))
                QTest::newRow(qPrintable(ProgramWindowName(w))) << w;
    }
    void windowsReportTheirTabsWhereDrawn()
    {
        QFETCH(ProgramWindow, window);
        PanelHarness h;
        QStringList faults;
        bool looked = false;
        const bool opened = LookAtProgramWindow(h, window, [&](QDialog &w) {
            looked = true;
            auto *tabs = w.findChild<TabRows *>(QStringLiteral("SSTab1"));
            QVERIFY(tabs);
            // Away from the screen's corner, where a point of the screen and a point of the bar differ.
            w.move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(160, 140));
            const QPoint corner = tabs->rowsBar()->mapToGlobal(QPoint(0, 0));
            QVERIFY2(corner.x() >= 160 && corner.y() >= 140,
                     qPrintable(QStringLiteral("bar at %1,%2 on the screen").arg(corner.x()).arg(corner.y())));
            QList<QAccessibleInterface *> lists;
            collect(QAccessible::queryAccessibleInterface(&w), QAccessible::PageTabList, lists);
            QCOMPARE(lists.size(), 1);
            QAccessibleInterface *list = lists.front();
            QCOMPARE(list->object(), tabs->rowsBar());
            QCOMPARE(list->childCount(), 9);
            TabRowsBar *bar = tabs->rowsBar();
            QMap<int, QList<int>> rows;   // the lefts of the tabs of each row, by the row's top
            for (int i = 0; i < list->childCount(); ++i) {
                QAccessibleInterface *tab = list->child(i);
                const QRect place = placeIn(w, *tab);
                const QString name = tab->text(QAccessible::Name);
                if (name != kCaptions.at(i) || tab->state().invisible || !w.rect().contains(place))
                    faults << QStringLiteral("tab %1 \"%2\" at %3,%4 %5x%6%7")
                                  .arg(i)
                                  .arg(name)
                                  .arg(place.x())
                                  .arg(place.y())
                                  .arg(place.width())
                                  .arg(place.height())
                                  .arg(tab->state().invisible ? QStringLiteral(" invisible") : QString());
                if (placeIn(*bar, *tab) != bar->tabRect(i))
                    faults << QStringLiteral("tab %1 is said to be elsewhere than drawn").arg(i);
                if (bar->tabAt(bar->mapFromGlobal(tab->rect().center())) != i)
                    faults << QStringLiteral("tab %1 is not the tab at its centre").arg(i);
                const QPoint drawnCentre = bar->mapToGlobal(bar->tabRect(i).center());
                if (list->childAt(drawnCentre.x(), drawnCentre.y()) != tab)
                    faults << QStringLiteral("the tab at tab %1's centre on the screen is another").arg(i);
                rows[place.top()] << place.left();
            }
            QCOMPARE(rows.size(), 3);
            for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
                if (row.value().size() != 3)
                    faults << QStringLiteral("%1 tabs in the row at y = %2").arg(row.value().size()).arg(row.key());
                if (!std::is_sorted(row.value().cbegin(), row.value().cend()))
                    faults << QStringLiteral("the row at y = %1 is out of order").arg(row.key());
            }
            // The press action selects its tab (the panel's own tab handler is not what is looked at here).
            const QSignalBlocker quiet(tabs);
            for (int i : {7, 3, 0}) {
                list->child(i)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                if (tabs->currentIndex() != i || tabs->currentWidget() != tabs->widget(i) || !list->child(i)->state().selected)
                    faults << QStringLiteral("press on tab %1 left tab %2 current").arg(i).arg(tabs->currentIndex());
            }
        });
        QVERIFY2(opened && looked, "no window opened");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestTabRows)
#include "test_tab_rows.moc"
