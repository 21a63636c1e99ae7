/*
 * Lists a window's Tab stops by walking Qt's focus chain, and visits them page by page. The stops
 * shown now come first; then each other accepted page of every QTabWidget and TabRows is made
 * current in turn with its signals blocked, and the page that was current is put back. One seen
 * list shared by all passes keeps each control to a single visit. ControlName and PageOf name a
 * control and the tab captions above it for test messages.
 */
#include "support/tab_stops.h"

#include "platform/controls/tab_rows.h"

#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

QList<QWidget *> TabStops(QWidget &window, DisabledStops disabled)
{
    QList<QWidget *> stops;
    // The chain is circular: the walk starts after `window` and ends on coming back to it, or on a
    // null link; isAncestorOf drops controls of other windows the chain passes through.
    for (QWidget *c = window.nextInFocusChain(); c && c != &window; c = c->nextInFocusChain())
        if ((c->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !c->focusProxy() && window.isAncestorOf(c) &&
            c->isVisible() && (c->isEnabled() || disabled == DisabledStops::Included))
            stops << c;
    return stops;
}

int VisitTabStops(QWidget &window, const std::function<void(QWidget *)> &visit, DisabledStops disabled)
{
    QList<QWidget *> seen;
    const auto visitShown = [&] {
        // A visit may take controls away (a click rebuilding part of the window).
        QList<QPointer<QWidget>> stops;
        for (QWidget *c : TabStops(window, disabled))
            stops << c;
        for (const QPointer<QWidget> &c : stops)
            if (c && !seen.contains(c.data())) {
                seen << c.data();
                visit(c.data());
            }
    };
    visitShown();
    const auto eachPage = [&](auto *tabs, const auto &shown) {
        if (!tabs->isVisible())
            return;
        // Blocking signals keeps the window's page-change handlers from running while pages are
        // switched.
        const QSignalBlocker quiet(tabs);
        const int was = tabs->currentIndex();
        // The page that was current is skipped, its stops having been visited already; only pages
        // `shown` accepts are made current.
        for (int page = 0; page < tabs->count(); ++page)
            if (page != was && shown(page)) {
                tabs->setCurrentIndex(page);
                visitShown();
            }
        tabs->setCurrentIndex(was);
    };
    // Tab controls are gathered up front as guarded pointers, since a visit may rebuild part of
    // the window and delete them.
    QList<QPointer<QTabWidget>> tabWidgets;
    for (QTabWidget *tabs : window.findChildren<QTabWidget *>())
        tabWidgets << tabs;
    QList<QPointer<TabRows>> tabRows;
    for (TabRows *tabs : window.findChildren<TabRows *>())
        tabRows << tabs;
    for (const QPointer<QTabWidget> &tabs : tabWidgets)
        if (tabs)
            eachPage(tabs.data(), [&tabs](int page) { return tabs->isTabEnabled(page) && tabs->isTabVisible(page); });
    for (const QPointer<TabRows> &tabs : tabRows)
        if (tabs)
            eachPage(tabs.data(), [&tabs](int page) { return tabs->rowsBar()->isTabEnabled(page) && tabs->isTabVisible(page); });
    return static_cast<int>(seen.size());
}

QString ControlName(const QWidget *w)
{
    const QString type = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        return w->objectName();
    const QWidget *parent = w->parentWidget();
    // Climbs to the nearest ancestor with an object name; with none the class name stands alone.
    while (parent && parent->objectName().isEmpty())
        parent = parent->parentWidget();
    return parent ? type + QStringLiteral(" in ") + parent->objectName() : type;
}

QString PageOf(const QWidget *w)
{
    QStringList pages;
    for (const QWidget *page = w; page && !page->isWindow(); page = page->parentWidget()) {
        // A page is a direct child of a QStackedWidget; its caption comes from the QTabWidget or
        // TabRows that owns that stack, and levels with no stack or no caption add nothing.
        const auto *stack = qobject_cast<const QStackedWidget *>(page->parentWidget());
        if (!stack)
            continue;
        QString caption;
        if (const auto *tabs = qobject_cast<const QTabWidget *>(stack->parentWidget()))
            caption = tabs->tabText(tabs->indexOf(const_cast<QWidget *>(page)));
        else if (const auto *rows = qobject_cast<const TabRows *>(stack->parentWidget()))
            caption = rows->tabText(rows->indexOf(page));
        if (!caption.isEmpty())
            pages.prepend(caption.remove(QLatin1Char('&')));
    }
    return pages.join(QStringLiteral(" / "));
}
