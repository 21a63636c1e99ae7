/*
 * Keeps the main window and the search window in file-level QPointers, which become null when
 * those windows are destroyed; showSearchWindow creates the search window on first use and again
 * after it has been deleted.
 */
#include "search/mdiform1.h"

#include "search/frmstartsearch.h"

#include <QPointer>

namespace {
QPointer<MDIForm1> g_main;
QPointer<frmStartSearch> g_search;
} // namespace

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIForm1"));
    g_main = this;
}

MDIForm1::~MDIForm1() = default;

frmStartSearch *MDIForm1::showSearchWindow()
{
    if (!g_search)
        g_search = new frmStartSearch(this);
    g_search->show();
    return g_search;
}

frmStartSearch *MDIForm1::searchWindow() const { return g_search; }

MDIForm1 *mainWindow() { return g_main; }

void ShowMainWindows()
{
    auto *w = new MDIForm1;
    w->show();
    w->showSearchWindow();
}
