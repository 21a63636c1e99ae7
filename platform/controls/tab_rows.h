// A tab control whose tabs stand in rows: a fixed number of tabs to a row, the rows sharing the
// control's width and the tabs of one row equally wide, so that every caption shows whole where
// one row of tabs would widen the window. The first tabs make the top row.
//
// The rows keep their places when the current tab changes: the current tab is drawn as the
// style draws the current tab of a one-row tab bar (raised, in the page's colour), so it does not
// jump under the mouse as it would if its row moved next to the page.
//
// TabRows is a QTabWidget: pages, currentIndex(), currentChanged(), Ctrl+Tab and Ctrl+Shift+Tab
// behave as in any tab widget; its bar is a QTabBar (TabRowsBar), so each tab is found by its
// caption with tabText(). The arrow keys step through the tabs in order, from the end of one row
// to the start of the next, as in a one-row bar. Where a tab is drawn and clicked is rowTabRect().
#pragma once

#include <QRect>
#include <QTabBar>
#include <QTabWidget>

class TabRowsBar : public QTabBar {
    Q_OBJECT
public:
    explicit TabRowsBar(int tabsPerRow, QWidget *parent = nullptr);

    int tabsPerRow() const { return tabsPerRow_; }
    int rowCount() const;
    // The height of one row: the tallest tab as the style sizes it.
    int rowHeight() const;
    // Where tab `index` is drawn and takes clicks, in the bar's coordinates.
    QRect rowTabRect(int index) const;
    // The tab under `pos`, or -1.
    int rowTabAt(const QPoint &pos) const;
    // The narrowest bar that shows every caption whole: each row's tabs as wide as its widest
    // caption needs, the widest row.
    int captionsWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    int tabsInRow(int row) const;
    int captionNeed(int index) const;
    void setHovered(int index);

    int tabsPerRow_;
    int hovered_ = -1;
};

class TabRows : public QTabWidget {
    Q_OBJECT
public:
    // Add the pages after construction; tabsPerRow is at least 1.
    explicit TabRows(int tabsPerRow, QWidget *parent = nullptr);
    TabRowsBar *rowsBar() const { return bar_; }
    // How much taller the bar is than one row of tabs.
    int extraRowsHeight() const;

private:
    TabRowsBar *bar_;
};
