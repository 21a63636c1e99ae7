// A tab control whose tabs stand in rows: a fixed number of tabs to a row, the rows sharing the
// control's width and the tabs of one row equally wide, so that every caption shows whole where
// one row of tabs would widen the window. The first tabs make the top row.
//
// The rows keep their places when the current tab changes: the current tab is drawn as the
// style draws the current tab of a one-row tab bar (raised, in the page's colour), so it does not
// jump under the mouse as it would if its row moved next to the page.
//
// TabRows is a bar of our own (TabRowsBar) above a stack of pages, not a QTabWidget: a QTabBar
// lays its tabs out in one row and answers tabRect(), tabAt() and its accessible tabs from that
// row, whatever a subclass draws. Here one place answers for each tab: TabRowsBar::tabRect() is
// where the tab is drawn, takes clicks, shows its tool tip and is reported to assistive tools
// (a page-tab list of page tabs, each with its caption, its place on the screen and a press
// action). TabRows keeps the calls of a tab widget the windows use: pages, tabText(),
// currentIndex(), currentChanged(); Ctrl+Tab and Ctrl+Shift+Tab step through the pages, the arrow
// keys step through the tabs in order, from the end of one row to the start of the next.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

class QAccessibleInterface;
class QStackedWidget;
class QStyleOptionTab;
class QStyleOptionTabWidgetFrame;

class TabRowsBar : public QWidget {
    Q_OBJECT
public:
    explicit TabRowsBar(int tabsPerRow, QWidget *parent = nullptr);

    int count() const { return static_cast<int>(tabs_.size()); }
    int currentIndex() const { return current_; }
    int insertTab(int index, const QString &text);
    void removeTab(int index);
    QString tabText(int index) const;
    void setTabText(int index, const QString &text);
    QString tabToolTip(int index) const;
    void setTabToolTip(int index, const QString &tip);
    bool isTabEnabled(int index) const;
    void setTabEnabled(int index, bool enabled);
    bool isTabVisible(int index) const;
    void setTabVisible(int index, bool visible);

    int tabsPerRow() const { return tabsPerRow_; }
    int rowCount() const;
    // The height of one row: the tallest tab as the style sizes it.
    int rowHeight() const;
    // Where tab `index` is drawn and takes clicks, in the bar's coordinates.
    QRect tabRect(int index) const;
    // The shown tab under `pos` (bar coordinates), or -1.
    int tabAt(const QPoint &pos) const;
    // The narrowest bar that shows every caption whole: each row's tabs as wide as its widest
    // caption needs, the widest row.
    int captionsWidth() const;
    // The style option tab `index` is drawn with.
    void initStyleOption(QStyleOptionTab *option, int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setCurrentIndex(int index);

signals:
    void currentChanged(int index);
    void tabBarClicked(int index);
    void tabBarDoubleClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
#if QT_CONFIG(wheelevent)
    void wheelEvent(QWheelEvent *event) override;
#endif
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Tab {
        QString text;
        QString toolTip;
        bool enabled = true;
        bool visible = true;
        int shortcut = 0;
    };
    bool valid(int index) const { return index >= 0 && index < count(); }
    int tabsInRow(int row) const;
    QSize captionSize(int index) const;
    void stepCurrent(int offset);
    void setHovered(int index);
    void tabsChanged();

    std::vector<Tab> tabs_;
    int tabsPerRow_;
    int current_ = -1;
    int hovered_ = -1;
};

class TabRows : public QWidget {
    Q_OBJECT
public:
    // Add the pages after construction; tabsPerRow is at least 1.
    explicit TabRows(int tabsPerRow, QWidget *parent = nullptr);
    TabRowsBar *rowsBar() const { return bar_; }
    // How much taller the bar is than one row of tabs.
    int extraRowsHeight() const;

    int addTab(QWidget *page, const QString &text);
    int insertTab(int index, QWidget *page, const QString &text);
    int count() const;
    QWidget *widget(int index) const;
    QWidget *currentWidget() const;
    int indexOf(const QWidget *page) const;
    int currentIndex() const { return bar_->currentIndex(); }
    QString tabText(int index) const { return bar_->tabText(index); }
    bool isTabVisible(int index) const { return bar_->isTabVisible(index); }
    void setTabToolTip(int index, const QString &tip) { bar_->setTabToolTip(index, tip); }
    // Places the bar and the pages for the control's present size, as when it is shown.
    void layoutParts();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setCurrentIndex(int index);

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void initFrameOption(QStyleOptionTabWidgetFrame *option) const;
    // The control's size around pages and a bar of the given sizes.
    QSize sizeAround(QSize pages, QSize bar) const;
    void showPage(int index);

    TabRowsBar *bar_;
    QStackedWidget *stack_;
    QRect panel_;
};

// Once for the program (the first tab rows install it too): Ctrl+Tab and Ctrl+Shift+Tab on a
// drop-down list within a tab control's page (Qt's or the tab rows) turn the page, as on any
// other control there. A drop-down takes them as letters to look for among its choices and keeps
// them from the tab control.
void InstallPageTurnKeys();

