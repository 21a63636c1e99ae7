/*
 * Registers three panel names with the dispatch. Each handler builds its panel as a local object
 * and shows it modally, so the panel is destroyed when the handler returns.
 */
#include "panels/digital_io/install_digital_io.h"

#include "panels/digital_io/controller_unit_panel.h"
#include "panels/digital_io/digital_io_panel.h"
#include "panels/digital_io/universal_dio_panel.h"
#include "platform/desktop.h"
#include "search/dispatch.h"

void InstallDigitalIoPanels()
{
    registerPanel(QStringLiteral("frmDIO"), [] {
        frmDIO panel;
        ShowModal(panel);
    });
    registerPanel(QStringLiteral("frmUDIO"), [] {
        frmUDIO panel;
        ShowModal(panel);
    });
    registerPanel(QStringLiteral("frmPW00"), [] {
        frmPW00 panel;
        ShowModal(panel);
    });
}
