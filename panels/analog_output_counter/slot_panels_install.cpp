/*
 * Binds the names "frmPW02" and "frmPW96" to functions that open each panel modally.
 */
#include "panels/analog_output_counter/slot_panels.h"

#include "panels/analog_output_counter/slot_ao_panel.h"
#include "panels/analog_output_counter/slot_counter_panel.h"
#include "platform/desktop.h"
#include "search/dispatch.h"

void InstallSlotOutputCounterPanels()
{
    registerPanel(QStringLiteral("frmPW02"), [] {
        // A fresh panel is built on each call and destroyed when the function returns after
        // ShowModal.
        frmPW02 panel;
        ShowModal(panel);
    });
    registerPanel(QStringLiteral("frmPW96"), [] {
        frmPW96 panel;
        ShowModal(panel);
    });
}
