/*
 * Registers the main window's File menu map commands and the search window's map, connect and exit
 * keys, each as a closure that holds its target through a QPointer, so a command fired after that
 * window or link is destroyed does nothing. The menu commands are always installed; the key
 * actions, the TelnetLink and the controller exit hook are installed only when the main window has
 * a frmStartSearch descendant.
 */
#include "search/map_link_commands.h"

#include "search/search_window.h"
#include "search/mapfiles.h"
#include "search/main_window.h"
#include "search/telnet_link.h"

#include <QPointer>

void InstallMapAndLinkCommands(MDIForm1 &main)
{
    const QPointer<MDIForm1> window(&main);
    // Wraps a menu function so that it runs on the main window only while that window still
    // exists.
    const auto menu = [window](void (*command)(QWidget *)) {
        return [window, command] {
            if (window)
                command(window);
        };
    };
    setMenuCommand(MenuCommand::OpenMap, menu(&OpenMapFromMenu));
    setMenuCommand(MenuCommand::SaveMap, menu(&SaveMapFromMenu));
    setMenuCommand(MenuCommand::PrintMap, menu(&PrintFromMenu));

    // findChild returns the first matching descendant; with none, the function returns before
    // creating a link.
    const QPointer<frmStartSearch> search(main.findChild<frmStartSearch *>());
    if (!search)
        return;
    const auto key = [search](void (*command)(frmStartSearch &)) {
        return [search, command] {
            if (search)
                command(*search);
        };
    };
    setSearchKeyAction(SearchKey::OpenMap, key(&OpenMap));
    setSearchKeyAction(SearchKey::SaveMap, key(&SaveMap));
    setSearchKeyAction(SearchKey::PrintMap, key(&PrintMap));

    const QPointer<TelnetLink> link(new TelnetLink(search));
    setSearchKeyAction(SearchKey::Connect, [link] {
        if (link)
            link->connectKey();
    });
    setSearchKeyAction(SearchKey::ExitTavrel, [link] {
        BoxAnswer answer = BoxAnswer::No;
        if (link)
            link->exitTavrel(answer);
    });
    // Exit goes ahead when the link is already gone; otherwise closeAndAskStop decides.
    setControllerLinkExit([link] { return !link || link->closeAndAskStop(); });
}
