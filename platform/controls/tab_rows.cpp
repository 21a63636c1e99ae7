#include "platform/controls/tab_rows.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHelpEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabWidget>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <mutex>

namespace {

bool isPageTurn(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) && (key.modifiers() & Qt::ControlModifier);
}

// A widget within a page of a tab control: one of its ancestors in its window is a tab control.
bool onAPage(const QWidget *widget)
{
    for (const QWidget *up = widget->parentWidget(); up; up = up->isWindow() ? nullptr : up->parentWidget())
        if (up->inherits("QTabWidget") || up->inherits("TabRows"))
            return true;
    return false;
}

// Hands a drop-down's page turn on to its parents, as a control that has no use for the key
// does: the event left unaccepted goes on up to the tab control, which turns the page.
class PageTurnKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !qobject_cast<QComboBox *>(watched))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isPageTurn(*key) || !onAPage(static_cast<QWidget *>(watched)))
            return false;
        key->ignore();
        return true;
    }
};

} // namespace

void InstallPageTurnKeys()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        if (qApp)
            qApp->installEventFilter(new PageTurnKeys(qApp));
    });
}

TabRowsBar::TabRowsBar(int tabsPerRow, QWidget *parent) : QWidget(parent), tabsPerRow_(std::max(1, tabsPerRow))
{
    InstallPageTurnKeys();
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

int TabRowsBar::insertTab(int index, const QString &text)
{
    if (!valid(index))
        index = count();
    Tab tab;
    tab.text = text;
#ifndef QT_NO_SHORTCUT
    tab.shortcut = grabShortcut(QKeySequence::mnemonic(text));
#endif
    tabs_.insert(tabs_.begin() + index, tab);
    if (current_ >= index)
        ++current_;
    tabsChanged();
    if (current_ < 0)
        setCurrentIndex(index);
    return index;
}

void TabRowsBar::removeTab(int index)
{
    if (!valid(index))
        return;
#ifndef QT_NO_SHORTCUT
    if (tabs_[static_cast<size_t>(index)].shortcut)
        releaseShortcut(tabs_[static_cast<size_t>(index)].shortcut);
#endif
    tabs_.erase(tabs_.begin() + index);
    hovered_ = -1;
    tabsChanged();
    if (index < current_) {
        --current_;
    } else if (index == current_) {
        // The tab that took its place becomes current, or the last one.
        current_ = -1;
        setCurrentIndex(std::min(index, count() - 1));
        if (current_ < 0)
            emit currentChanged(-1);
    }
}

QString TabRowsBar::tabText(int index) const { return valid(index) ? tabs_[static_cast<size_t>(index)].text : QString(); }

void TabRowsBar::setTabText(int index, const QString &text)
{
    if (!valid(index))
        return;
    Tab &tab = tabs_[static_cast<size_t>(index)];
    tab.text = text;
#ifndef QT_NO_SHORTCUT
    if (tab.shortcut)
        releaseShortcut(tab.shortcut);
    tab.shortcut = grabShortcut(QKeySequence::mnemonic(text));
    setShortcutEnabled(tab.shortcut, tab.enabled);
#endif
    tabsChanged();
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        named.setChild(index);
        QAccessible::updateAccessibility(&named);
    }
#endif
}

QString TabRowsBar::tabToolTip(int index) const { return valid(index) ? tabs_[static_cast<size_t>(index)].toolTip : QString(); }

void TabRowsBar::setTabToolTip(int index, const QString &tip)
{
    if (valid(index))
        tabs_[static_cast<size_t>(index)].toolTip = tip;
}

bool TabRowsBar::isTabEnabled(int index) const { return valid(index) && tabs_[static_cast<size_t>(index)].enabled; }

void TabRowsBar::setTabEnabled(int index, bool enabled)
{
    if (!valid(index))
        return;
    Tab &tab = tabs_[static_cast<size_t>(index)];
    tab.enabled = enabled;
#ifndef QT_NO_SHORTCUT
    setShortcutEnabled(tab.shortcut, enabled);
#endif
    update();
}

bool TabRowsBar::isTabVisible(int index) const { return valid(index) && tabs_[static_cast<size_t>(index)].visible; }

void TabRowsBar::setTabVisible(int index, bool visible)
{
    if (!valid(index))
        return;
    tabs_[static_cast<size_t>(index)].visible = visible;
    if (!visible && index == hovered_)
        hovered_ = -1;
    update();
}

void TabRowsBar::setCurrentIndex(int index)
{
    if (!valid(index) || index == current_)
        return;
    current_ = index;
    update();   // the tabs before and now current, and their neighbours, change their look
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        if (hasFocus()) {
            QAccessibleEvent focused(this, QAccessible::Focus);
            focused.setChild(index);
            QAccessible::updateAccessibility(&focused);
        }
        QAccessibleEvent selected(this, QAccessible::Selection);
        selected.setChild(index);
        QAccessible::updateAccessibility(&selected);
        if (accessibleName().isEmpty()) {
            QAccessibleEvent named(this, QAccessible::NameChanged);   // the bar is named by the page it shows
            QAccessible::updateAccessibility(&named);
        }
    }
#endif
    emit currentChanged(index);
}

int TabRowsBar::rowCount() const { return std::max(1, (count() + tabsPerRow_ - 1) / tabsPerRow_); }

int TabRowsBar::tabsInRow(int row) const { return std::clamp(count() - row * tabsPerRow_, 0, tabsPerRow_); }

void TabRowsBar::initStyleOption(QStyleOptionTab *option, int index) const
{
    if (!option || !valid(index))
        return;
    const Tab &tab = tabs_[static_cast<size_t>(index)];
    option->initFrom(this);
    option->state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    option->rect = tabRect(index);
    option->row = 0;
    option->shape = QTabBar::RoundedNorth;
    option->text = tab.text;
    option->icon = QIcon();
    const int icon = style()->pixelMetric(QStyle::PM_TabBarIconSize, nullptr, this);
    option->iconSize = QSize(icon, icon);
    option->leftButtonSize = QSize();
    option->rightButtonSize = QSize();
    option->documentMode = false;
    option->tabIndex = index;
    option->features |= QStyleOptionTab::HasFrame;   // the bar heads the frame of the pages
    const bool current = index == current_;
    option->state.setFlag(QStyle::State_Selected, current);
    option->state.setFlag(QStyle::State_HasFocus, current && hasFocus());
    if (!tab.enabled)
        option->state &= ~QStyle::State_Enabled;
    option->state.setFlag(QStyle::State_Active, isActiveWindow());
    option->state.setFlag(QStyle::State_MouseOver, index == hovered_ && isEnabled() && tab.enabled);
    // Each row is drawn as a one-row bar of its own: its ends, and the current tab's neighbours
    // when the current tab stands in it.
    const int row = index / tabsPerRow_;
    const int column = index % tabsPerRow_;
    const int inRow = tabsInRow(row);
    if (inRow == 1)
        option->position = QStyleOptionTab::OnlyOneTab;
    else if (column == 0)
        option->position = QStyleOptionTab::Beginning;
    else if (column == inRow - 1)
        option->position = QStyleOptionTab::End;
    else
        option->position = QStyleOptionTab::Middle;
    option->selectedPosition = QStyleOptionTab::NotAdjacent;
    if (current_ >= 0 && current_ / tabsPerRow_ == row) {
        if (current_ % tabsPerRow_ == column - 1)
            option->selectedPosition = QStyleOptionTab::PreviousIsSelected;
        else if (current_ % tabsPerRow_ == column + 1)
            option->selectedPosition = QStyleOptionTab::NextIsSelected;
    }
}

// What tab `index` needs as the style sizes a tab of a one-row bar: its caption and the style's
// spaces around it.
QSize TabRowsBar::captionSize(int index) const
{
    QStyleOptionTab opt;
    opt.initFrom(this);
    opt.shape = QTabBar::RoundedNorth;
    opt.text = tabText(index);
    opt.tabIndex = index;
    opt.features |= QStyleOptionTab::HasFrame;
    opt.position = count() == 1 ? QStyleOptionTab::OnlyOneTab
                   : index == 0 ? QStyleOptionTab::Beginning
                   : index == count() - 1 ? QStyleOptionTab::End
                                          : QStyleOptionTab::Middle;
    const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, this);
    const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &opt, this);
    const QFontMetrics fm = fontMetrics();
    const QSize text = fm.size(Qt::TextShowMnemonic, opt.text);
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &opt, QSize(text.width() + hframe, fm.height() + vframe), this);
}

int TabRowsBar::rowHeight() const
{
    int height = 0;
    for (int i = 0; i < count(); ++i)
        height = std::max(height, captionSize(i).height());
    if (height == 0)
        height = fontMetrics().height() + style()->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, this);
    return height;
}

int TabRowsBar::captionsWidth() const
{
    int widest = 0;
    for (int row = 0; row < rowCount(); ++row) {
        int tab = 0;
        for (int c = 0; c < tabsInRow(row); ++c)
            tab = std::max(tab, captionSize(row * tabsPerRow_ + c).width());
        widest = std::max(widest, tab * tabsInRow(row));
    }
    return widest;
}

QRect TabRowsBar::tabRect(int index) const
{
    if (!valid(index))
        return {};
    const int row = index / tabsPerRow_;
    const int column = index % tabsPerRow_;
    const int inRow = tabsInRow(row);
    const int height = rowHeight();
    const int left = width() * column / inRow;
    const int right = width() * (column + 1) / inRow;
    return QRect(left, row * height, right - left, height);
}

int TabRowsBar::tabAt(const QPoint &pos) const
{
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i) && tabRect(i).contains(pos))
            return i;
    return -1;
}

QSize TabRowsBar::sizeHint() const
{
    // As wide as the control it heads, so the rows share the control's whole width.
    const int across = parentWidget() ? parentWidget()->width() : 0;
    return QSize(std::max(captionsWidth(), across), rowCount() * rowHeight());
}

QSize TabRowsBar::minimumSizeHint() const { return QSize(captionsWidth(), rowCount() * rowHeight()); }

void TabRowsBar::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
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
                if (!isTabVisible(i) || (i == current_) != (pass == 1))
                    continue;
                QStyleOptionTab opt;
                initStyleOption(&opt, i);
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
    const int index = tabAt(event->position().toPoint());
    if (index >= 0) {
        emit tabBarClicked(index);
        if (isTabEnabled(index))
            setCurrentIndex(index);   // currentChanged only when the tab was not current
    }
    event->accept();
}

void TabRowsBar::mouseMoveEvent(QMouseEvent *event)
{
    setHovered(tabAt(event->position().toPoint()));
    event->accept();
}

void TabRowsBar::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }

void TabRowsBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position().toPoint());
    if (index >= 0)
        emit tabBarDoubleClicked(index);
    event->accept();
}

void TabRowsBar::stepCurrent(int offset)
{
    for (int i = current_ + offset; valid(i); i += offset)
        if (isTabEnabled(i) && isTabVisible(i)) {
            setCurrentIndex(i);
            return;
        }
}

void TabRowsBar::keyPressEvent(QKeyEvent *event)
{
    // Left and right step through the tabs in order, across the ends of the rows.
    if (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right) {
        event->ignore();
        return;
    }
    stepCurrent(event->key() == Qt::Key_Left ? -1 : 1);
}

#if QT_CONFIG(wheelevent)
void TabRowsBar::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    const int along = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    if (along != 0 && event->phase() != Qt::ScrollMomentum)
        stepCurrent(along > 0 ? -1 : 1);
    QWidget::wheelEvent(event);
}
#endif

void TabRowsBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        tabsChanged();
    QWidget::changeEvent(event);
}

bool TabRowsBar::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setHovered(tabAt(static_cast<QHoverEvent *>(event)->position().toPoint()));
        return true;
    case QEvent::HoverLeave:
        setHovered(-1);
        return true;
#if QT_CONFIG(tooltip)
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int index = tabAt(help->pos());
        if (index >= 0 && !tabToolTip(index).isEmpty()) {
            QToolTip::showText(help->globalPos(), tabToolTip(index), this, tabRect(index));
            return true;
        }
        break;
    }
#endif
#ifndef QT_NO_SHORTCUT
    case QEvent::Shortcut: {
        const int id = static_cast<QShortcutEvent *>(event)->shortcutId();
        for (int i = 0; i < count(); ++i)
            if (tabs_[static_cast<size_t>(i)].shortcut == id) {
                setCurrentIndex(i);
                return true;
            }
        break;
    }
#endif
    default:
        break;
    }
    return QWidget::event(event);
}

void TabRowsBar::tabsChanged()
{
    updateGeometry();
    update();
}

void TabRowsBar::setHovered(int index)
{
    if (index == hovered_)
        return;
    const QRect before = tabRect(hovered_);
    hovered_ = index;
    // The style may draw a hovered tab a little past its rectangle.
    update(before.adjusted(-2, -2, 2, 2));
    update(tabRect(hovered_).adjusted(-2, -2, 2, 2));
}

TabRows::TabRows(int tabsPerRow, QWidget *parent)
    : QWidget(parent), bar_(new TabRowsBar(tabsPerRow, this)), stack_(new QStackedWidget(this))
{
    stack_->setObjectName(QStringLiteral("qt_tabwidget_stackedwidget"));
    stack_->setLineWidth(0);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding, QSizePolicy::TabWidget));
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(bar_);
    connect(bar_, &TabRowsBar::currentChanged, this, &TabRows::showPage);
    // A page deleted elsewhere takes its tab with it.
    connect(stack_, &QStackedWidget::widgetRemoved, bar_, &TabRowsBar::removeTab);
}

int TabRows::extraRowsHeight() const { return bar_->sizeHint().height() - bar_->rowHeight(); }

int TabRows::addTab(QWidget *page, const QString &text) { return insertTab(-1, page, text); }

int TabRows::insertTab(int index, QWidget *page, const QString &text)
{
    if (!page)
        return -1;
    index = stack_->insertWidget(index, page);
    bar_->insertTab(index, text);
    layoutParts();
    return index;
}

int TabRows::count() const { return bar_->count(); }

QWidget *TabRows::widget(int index) const { return stack_->widget(index); }

QWidget *TabRows::currentWidget() const { return stack_->currentWidget(); }

int TabRows::indexOf(const QWidget *page) const { return stack_->indexOf(page); }

void TabRows::setCurrentIndex(int index) { bar_->setCurrentIndex(index); }

void TabRows::showPage(int index)
{
    if (index >= 0 && index < stack_->count())
        stack_->setCurrentIndex(index);
    emit currentChanged(index);
}

// The frame of the pages as a tab widget's, with the bar of rows where a tab widget has its bar.
void TabRows::initFrameOption(QStyleOptionTabWidgetFrame *option) const
{
    option->initFrom(this);
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    option->shape = QTabBar::RoundedNorth;
    option->tabBarSize = bar_->isVisibleTo(this) ? bar_->sizeHint() : QSize(0, stack_->frameWidth());
    option->leftCornerWidgetSize = QSize(0, 0);
    option->rightCornerWidgetSize = QSize(0, 0);
    const QRect current = bar_->tabRect(bar_->currentIndex());
    option->selectedTabRect = current.isValid() ? current.translated(bar_->pos()) : QRect();
    option->tabBarRect = bar_->geometry();
}

void TabRows::layoutParts()
{
    QStyleOptionTabWidgetFrame opt;
    initFrameOption(&opt);
    bar_->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabBar, &opt, this));
    initFrameOption(&opt);   // with the bar in its place
    panel_ = style()->subElementRect(QStyle::SE_TabWidgetTabPane, &opt, this);
    stack_->setGeometry(style()->subElementRect(QStyle::SE_TabWidgetTabContents, &opt, this));
    update();
}

QSize TabRows::sizeAround(QSize pages, QSize bar) const
{
    QStyleOptionTabWidgetFrame opt;
    initFrameOption(&opt);
    const QSize whole(std::max(pages.width(), bar.width()), pages.height() + bar.height());
    return style()->sizeFromContents(QStyle::CT_TabWidget, &opt, whole, this);
}

QSize TabRows::sizeHint() const
{
    QSize pages(0, 0);
    for (int i = 0; i < stack_->count(); ++i)
        pages = pages.expandedTo(stack_->widget(i)->sizeHint());
    return sizeAround(pages, bar_->minimumSizeHint());
}

QSize TabRows::minimumSizeHint() const
{
    QSize pages(0, 0);
    for (int i = 0; i < stack_->count(); ++i)
        pages = pages.expandedTo(stack_->widget(i)->minimumSizeHint());
    return sizeAround(pages, bar_->minimumSizeHint());
}

void TabRows::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame opt;
    initFrameOption(&opt);
    opt.rect = panel_;
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, opt);
}

void TabRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void TabRows::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutParts();
}

void TabRows::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange)
        layoutParts();
    QWidget::changeEvent(event);
}

void TabRows::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab step through the pages from wherever the focus is in them,
    // round from the last to the first.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (!tab || count() < 2 || !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    const int step = (event->key() == Qt::Key_Backtab || event->modifiers() & Qt::ShiftModifier) ? -1 : 1;
    int page = currentIndex();
    for (int pass = 0; pass < count(); ++pass) {
        page = (page + step + count()) % count();
        if (bar_->isTabEnabled(page) && isTabVisible(page)) {
            setCurrentIndex(page);
            break;
        }
    }
    if (!QApplication::focusWidget())
        bar_->setFocus();
}

bool TabRows::event(QEvent *event)
{
    // The bar asks for another height when captions or fonts change.
    if (event->type() == QEvent::LayoutRequest)
        layoutParts();
    return QWidget::event(event);
}
