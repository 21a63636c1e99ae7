#include "platform/controls/tab_rows.h"

#include <QEvent>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>

TabRowsBar::TabRowsBar(int tabsPerRow, QWidget *parent) : QTabBar(parent), tabsPerRow_(std::max(1, tabsPerRow))
{
    // The bar lays out its own rows: Qt's one-row layout must neither scroll nor shorten captions.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setExpanding(false);
    setDrawBase(false);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

int TabRowsBar::rowCount() const { return std::max(1, (count() + tabsPerRow_ - 1) / tabsPerRow_); }

int TabRowsBar::tabsInRow(int row) const { return std::clamp(count() - row * tabsPerRow_, 0, tabsPerRow_); }

int TabRowsBar::rowHeight() const
{
    int height = 0;
    for (int i = 0; i < count(); ++i)
        height = std::max(height, QTabBar::tabSizeHint(i).height());
    if (height == 0)
        height = fontMetrics().height() + style()->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, this);
    return height;
}

int TabRowsBar::captionNeed(int index) const { return QTabBar::tabSizeHint(index).width(); }

int TabRowsBar::captionsWidth() const
{
    int widest = 0;
    for (int row = 0; row < rowCount(); ++row) {
        int tab = 0;
        for (int c = 0; c < tabsInRow(row); ++c)
            tab = std::max(tab, captionNeed(row * tabsPerRow_ + c));
        widest = std::max(widest, tab * tabsInRow(row));
    }
    return widest;
}

QRect TabRowsBar::rowTabRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const int row = index / tabsPerRow_;
    const int column = index % tabsPerRow_;
    const int inRow = tabsInRow(row);
    const int height = rowHeight();
    const int left = width() * column / inRow;
    const int right = width() * (column + 1) / inRow;
    return QRect(left, row * height, right - left, height);
}

int TabRowsBar::rowTabAt(const QPoint &pos) const
{
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i) && rowTabRect(i).contains(pos))
            return i;
    return -1;
}

QSize TabRowsBar::sizeHint() const
{
    // As wide as the tab widget it heads, so the rows share the control's whole width.
    const int across = parentWidget() ? parentWidget()->width() : 0;
    return QSize(std::max(captionsWidth(), across), rowCount() * rowHeight());
}

QSize TabRowsBar::minimumSizeHint() const { return QSize(captionsWidth(), rowCount() * rowHeight()); }

QSize TabRowsBar::tabSizeHint(int index) const
{
    // Qt's own one-row layout is kept for its bookkeeping only; every tab gets its row share.
    const QRect r = rowTabRect(index);
    return r.isValid() ? r.size() : QTabBar::tabSizeHint(index);
}

void TabRowsBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    const int current = currentIndex();
    const int height = rowHeight();
    for (int row = 0; row < rowCount(); ++row) {
        // A style draws the current tab reaching down into the page below it; above the last row
        // the next row of tabs lies there, so each row keeps to its own band.
        if (row < rowCount() - 1)
            painter.setClipRect(QRect(0, row * height, width(), height));
        else
            painter.setClipping(false);
        // The current tab last: the style draws it over its neighbours, as a one-row bar does.
        for (int pass = 0; pass < 2; ++pass) {
            for (int column = 0; column < tabsInRow(row); ++column) {
                const int i = row * tabsPerRow_ + column;
                if (!isTabVisible(i) || (i == current) != (pass == 1))
                    continue;
                QStyleOptionTab opt;
                initStyleOption(&opt, i);
                opt.rect = rowTabRect(i);
                const int inRow = tabsInRow(row);
                if (inRow == 1)
                    opt.position = QStyleOptionTab::OnlyOneTab;
                else if (column == 0)
                    opt.position = QStyleOptionTab::Beginning;
                else if (column == inRow - 1)
                    opt.position = QStyleOptionTab::End;
                else
                    opt.position = QStyleOptionTab::Middle;
                opt.selectedPosition = QStyleOptionTab::NotAdjacent;
                if (current >= 0 && current / tabsPerRow_ == row) {
                    if (current % tabsPerRow_ == column - 1)
                        opt.selectedPosition = QStyleOptionTab::PreviousIsSelected;
                    else if (current % tabsPerRow_ == column + 1)
                        opt.selectedPosition = QStyleOptionTab::NextIsSelected;
                }
                opt.state.setFlag(QStyle::State_MouseOver, i == hovered_ && isEnabled() && isTabEnabled(i));
                painter.drawControl(QStyle::CE_TabBarTab, opt);
            }
        }
    }
}

void TabRowsBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int index = rowTabAt(event->position().toPoint());
    if (index >= 0) {
        emit tabBarClicked(index);
        if (isTabEnabled(index))
            setCurrentIndex(index);   // currentChanged only when the tab was not current
    }
    event->accept();
}

void TabRowsBar::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(rowTabAt(event->position().toPoint()));
    event->accept();
}

void TabRowsBar::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

void TabRowsBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int index = rowTabAt(event->position().toPoint());
    if (index >= 0)
        emit tabBarDoubleClicked(index);
    event->accept();
}

bool TabRowsBar::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setHovered(rowTabAt(static_cast<QHoverEvent *>(event)->position().toPoint()));
        return true;
    case QEvent::HoverLeave:
        setHovered(-1);
        return true;
    default:
        return QTabBar::event(event);
    }
}

void TabRowsBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    updateGeometry();
    update();
}

void TabRowsBar::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    hovered_ = -1;
    updateGeometry();
    update();
}

void TabRowsBar::setHovered(int index)
{
    if (index == hovered_)
        return;
    const QRect before = rowTabRect(hovered_);
    hovered_ = index;
    // The style may draw a hovered tab a little past its rectangle.
    update(before.adjusted(-2, -2, 2, 2));
    update(rowTabRect(hovered_).adjusted(-2, -2, 2, 2));
}

TabRows::TabRows(int tabsPerRow, QWidget *parent) : QTabWidget(parent), bar_(new TabRowsBar(tabsPerRow))
{
    setTabBar(bar_);
}

int TabRows::extraRowsHeight() const { return bar_->sizeHint().height() - bar_->rowHeight(); }
