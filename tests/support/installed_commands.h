// The map-file commands and the Telnet link plugged into a main window for one test; the menu,
// toolbar and exit hooks are cleared again when it goes out of scope.
//
//   MDIForm1 main;
//   main.showSearchWindow();
//   InstalledCommands commands(main);
#pragma once

#include "search/search_window.h"
#include "search/map_link_commands.h"
#include "search/main_window.h"

struct InstalledCommands {
    explicit InstalledCommands(MDIForm1 &main) { InstallMapAndLinkCommands(main); }
    ~InstalledCommands()
    {
        for (MenuCommand c : {MenuCommand::OpenMap, MenuCommand::SaveMap, MenuCommand::PrintMap})
            setMenuCommand(c, nullptr);
        for (SearchKey k :
             {SearchKey::OpenMap, SearchKey::SaveMap, SearchKey::PrintMap, SearchKey::Connect, SearchKey::ExitTavrel})
            setSearchKeyAction(k, nullptr);
        setControllerLinkExit(nullptr);
    }
    InstalledCommands(const InstalledCommands &) = delete;
    InstalledCommands &operator=(const InstalledCommands &) = delete;
};
