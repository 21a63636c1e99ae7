/*
 * Binds "frmQR39EF" and "monitor" to functions that open each panel modally.
 */
#include "panels/digital_io/board_panels.h"

#include "panels/digital_io/fieldbus_panel.h"
#include "panels/digital_io/watchdog_board_panel.h"
#include "platform/desktop.h"
#include "search/dispatch.h"

void InstallFieldbusAndWatchdogPanels()
{
    registerPanel(QStringLiteral("frmQR39EF"), [] {
        // Each call builds a new panel, which is destroyed when the function returns after
        // ShowModal.
        frmQR39EF panel;
        ShowModal(panel);
    });
    registerPanel(QStringLiteral("monitor"), [] {
        monitor panel;
        ShowModal(panel);
    });
}
