#include "platform/accessibility/faces/tab_faces.h"

#include "platform/accessibility/faces/part_face.h"
#include "platform/controls/tab_rows.h"
#include "platform/vb_text.h"

#include <QAccessibleWidget>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

#if QT_CONFIG(accessibility)

// One tab of the bar for assistive tools: its caption, where it is drawn, and a press action
// that makes it current.
class AccessibleRowTab : public AccessiblePart<TabRowsBar> {
public:
    using AccessiblePart::AccessiblePart;

    bool isValid() const override { return owner_ && index_ < owner_->count(); }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return WithoutMnemonics(owner_->tabText(index_));
        case QAccessible::Description:
            return owner_->tabToolTip(index_);
        default:
            return {};
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = owner_->focusPolicy() != Qt::NoFocus;
        s.selected = index_ == owner_->currentIndex();
        s.focused = s.selected && owner_->hasFocus();
        s.invisible = !owner_->isVisible() || !owner_->isTabVisible(index_);
        s.disabled = !owner_->isEnabled() || !owner_->isTabEnabled(index_);
        return s;
    }

    // In screen coordinates, where the tab is drawn.
    QRect rect() const override
    {
        return isValid() && owner_->isTabVisible(index_) ? onScreen(owner_->tabRect(index_)) : QRect();
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (isValid() && name == pressAction() && owner_->isTabEnabled(index_) && owner_->isTabVisible(index_))
            owner_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// Where the bar's tabs are, for PartsAccessible: every tab, found where it is drawn, the current
// one holding the focus.
struct RowTabs {
    static int count(const TabRowsBar &bar) { return bar.count(); }
    static int at(const TabRowsBar &bar, const QPoint &point) { return bar.tabAt(point); }
    static int current(const TabRowsBar &bar) { return bar.currentIndex(); }
};

// The bar for assistive tools: a page-tab list whose children are its tabs.
class AccessibleTabRowsBar : public PartsAccessible<TabRowsBar, AccessibleRowTab, RowTabs> {
public:
    explicit AccessibleTabRowsBar(TabRowsBar *bar) : PartsAccessible(bar, QAccessible::PageTabList) {}

    // Named, unless given a name, by the caption of the page it shows, as a tab bar is.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && bar()->accessibleName().isEmpty())
            return WithoutMnemonics(bar()->tabText(bar()->currentIndex()));
        return QAccessibleWidget::text(t);
    }

private:
    TabRowsBar *bar() const { return owner(); }
};

// Whether `object` is a tab control: Qt's or the tab rows.
bool isTabControl(const QObject *object)
{
    return object && (object->inherits("QTabWidget") || object->inherits("TabRows"));
}

// The tab control whose page `object` is, or none.
QWidget *tabControlOfPage(QObject *object)
{
    QObject *stack = object->parent();
    QObject *control = stack && stack->inherits("QStackedWidget") ? stack->parent() : nullptr;
    return isTabControl(control) ? static_cast<QWidget *>(control) : nullptr;
}

// A page of a tab control for assistive tools: a panel named, unless given a name, by its tab's
// caption, so that a reader that follows the focus into the page (Ctrl+Tab) says the page with
// the first control, as it says the group boxes round a control.
class AccessiblePage : public QAccessibleWidget {
public:
    explicit AccessiblePage(QWidget *page) : QAccessibleWidget(page, QAccessible::Grouping) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        QWidget *control = tabControlOfPage(widget());
        if (const auto *tabs = qobject_cast<const QTabWidget *>(control))
            return WithoutMnemonics(tabs->tabText(tabs->indexOf(widget())));
        if (const auto *rows = qobject_cast<const TabRows *>(control))
            return WithoutMnemonics(rows->tabText(rows->indexOf(widget())));
        return QAccessibleWidget::text(t);
    }
};

#endif

} // namespace

#if QT_CONFIG(accessibility)
bool IsTabPageStack(const QObject *object)
{
    return object && object->inherits("QStackedWidget") && isTabControl(object->parent());
}

bool IsTabPage(const QObject *object)
{
    return object && tabControlOfPage(const_cast<QObject *>(object));
}

QAccessibleInterface *TabRowsBarFace(TabRowsBar *bar) { return new AccessibleTabRowsBar(bar); }

// Qt reads a tab control's page stack as an unnamed layered pane, which a screen reader says each
// time the focus enters a page, just after the page's tab. A plain container is passed over, as the
// page itself is.
QAccessibleInterface *TabPageStackFace(QWidget *stack) { return new QAccessibleWidget(stack, QAccessible::Client); }

QAccessibleInterface *TabPageFace(QWidget *page) { return new AccessiblePage(page); }
#else
bool IsTabPageStack(const QObject *) { return false; }
bool IsTabPage(const QObject *) { return false; }
QAccessibleInterface *TabRowsBarFace(TabRowsBar *) { return nullptr; }
QAccessibleInterface *TabPageStackFace(QWidget *) { return nullptr; }
QAccessibleInterface *TabPageFace(QWidget *) { return nullptr; }
#endif
