// The tab controls' parts for assistive tools: the tab rows' bar (platform/controls/tab_rows.h) as
// a page-tab list of its tabs, each a page tab with a press action; the page stack of a tab control
// (Qt's or the tab rows) as a plain container; and each page as a panel named by its tab, without
// mnemonic marks. Made by the kit's factory (platform/accessibility/faces/factory.h).
#pragma once

class QAccessibleInterface;
class QObject;
class QWidget;
class TabRowsBar;

QAccessibleInterface *TabRowsBarFace(TabRowsBar *bar);

// Whether `object` is the page stack of a tab control, or a plain page in one.
bool IsTabPageStack(const QObject *object);
bool IsTabPage(const QObject *object);

QAccessibleInterface *TabPageStackFace(QWidget *stack);
QAccessibleInterface *TabPageFace(QWidget *page);
