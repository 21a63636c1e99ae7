// The tab control with rows of tabs: the rows share the control's width with equally wide tabs
// and every caption whole, the pages start below the last row; the current tab is the one the
// style draws as current, wherever its row is, after a click or a key; the switch signal fires
// once per change and never for the tab already current.
#include "platform/controls/tab_rows.h"

#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleOptionTab>
#include <QtTest>

namespace {

const QStringList kCaptions{QStringLiteral(" General Setting:"), QStringLiteral("Channel 0:"), QStringLiteral("Channel 1:"),
                            QStringLiteral("Channel 2:"), QStringLiteral("Channel 3:"), QStringLiteral("Channel: 4"),
                            QStringLiteral("Channel: 5"), QStringLiteral("Channel: 6"), QStringLiteral("Channel: 7")};

// Records every tab the style is asked to draw.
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
            QCOMPARE(bar->rowTabRect(first).left(), 0);
            QCOMPARE(bar->rowTabRect(last).right(), bar->width() - 1);
            for (int i = first; i <= last; ++i) {
                const QRect r = bar->rowTabRect(i);
                QCOMPARE(r.top(), row * bar->rowHeight());
                QVERIFY2(std::abs(r.width() - bar->rowTabRect(first).width()) <= 1, qPrintable(bar->tabText(i)));
                QVERIFY2(fm.horizontalAdvance(bar->tabText(i)) + space / 2 <= r.width(), qPrintable(bar->tabText(i)));
                if (i > first)
                    QCOMPARE(r.left(), bar->rowTabRect(i - 1).right() + 1);
            }
        }
        // The pages start below the last row and fill the rest of the control.
        const QPoint page = f.tabs.currentWidget()->mapTo(&f.tabs, QPoint());
        QVERIFY(page.y() >= bar->geometry().bottom());
        QVERIFY(f.tabs.currentWidget()->height() >= f.tabs.height() - bar->height() - 10);
        QCOMPARE(f.tabs.extraRowsHeight(), (rows - 1) * bar->rowHeight());
    }

    // A click anywhere on a tab makes it current, in every row, up to the edges between tabs.
    void clickChoosesTheTabUnderTheMouse()
    {
        Fixture f;
        TabRowsBar *bar = f.bar();
        for (int i = f.tabs.count() - 1; i >= 0; --i) {
            const QRect r = bar->rowTabRect(i);
            for (const QPoint at : {r.topLeft() + QPoint(1, 1), r.center(), r.bottomRight() - QPoint(1, 1)}) {
                f.tabs.setCurrentIndex(i == 0 ? 1 : 0);
                QTest::mouseClick(bar, Qt::LeftButton, {}, at);
                QCOMPARE(f.tabs.currentIndex(), i);
            }
        }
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
            QTest::mouseClick(f.bar(), Qt::LeftButton, {}, f.bar()->rowTabRect(target).center());
        } else {
            f.bar()->setFocus();
            const int from = f.tabs.currentIndex();
            for (int step = 0; step < std::abs(target - from); ++step)
                QTest::keyClick(f.bar(), target > from ? Qt::Key_Right : Qt::Key_Left);
        }
        QCOMPARE(f.tabs.currentIndex(), target);
        const auto drawn = f.paint();
        QCOMPARE(static_cast<int>(drawn.size()), f.tabs.count());
        int marked = 0;
        for (const TabRecorder::Tab &tab : drawn) {
            const int index = kCaptions.indexOf(tab.text);
            QVERIFY2(index >= 0, qPrintable(tab.text));
            QCOMPARE(tab.rect, f.bar()->rowTabRect(index));
            QCOMPARE(tab.current, index == target);
            marked += tab.current ? 1 : 0;
        }
        QCOMPARE(marked, 1);
    }

    void switchSignalFiresOncePerChange()
    {
        Fixture f;
        QSignalSpy changed(&f.tabs, &QTabWidget::currentChanged);
        QTest::mouseClick(f.bar(), Qt::LeftButton, {}, f.bar()->rowTabRect(4).center());
        QTest::mouseClick(f.bar(), Qt::LeftButton, {}, f.bar()->rowTabRect(4).center());   // already current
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

        // A click beside the tabs (none there) changes nothing.
        f.tabs.setCurrentIndex(0);
        changed.clear();
        QTest::mouseClick(f.bar(), Qt::RightButton, {}, f.bar()->rowTabRect(7).center());
        QCOMPARE(changed.count(), 0);
    }

    // Each tab is found by its caption, as a tab of a QTabBar.
    void tabsAreFoundByCaption()
    {
        Fixture f;
        QTabBar *bar = f.tabs.tabBar();
        QCOMPARE(bar, f.bar());
        for (int i = 0; i < kCaptions.size(); ++i)
            QCOMPARE(bar->tabText(i), kCaptions.at(i));
    }
};

QTEST_MAIN(TestTabRows)
#include "test_tab_rows.moc"
