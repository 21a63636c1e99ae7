#include "panels/kit/slot_panel_steps.h"

#include "core/globals.h"
#include "core/reporting.h"
#include "panels/kit/panel_support.h"
#include "platform/riz00.h"
#include "platform/seams.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void PlaceSlotWindow(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window.move((area.width() - window.width()) / 2 + TwipsToPixels(300), (area.height() - window.height()) / 2);
    }
}

QString SlotWindowTitle(const PanelModule &module, bool markPvk)
{
    const bool pvk = markPvk && module.index >= 0 && PVKSlotFlags[static_cast<size_t>(module.index)] == 1;
    return QStringLiteral("Setting Configuration for ") + module.model + (pvk ? QStringLiteral(" (PVK)") : QString());
}

void FillSlotBlock(DwordBlock &block, const PanelModule &module, int timeoutMs, int channel, int callSiteFlag)
{
    block[0] = ComPort;
    block[1] = module.address;
    block[2] = ModuleId(module.model);
    block[3] = module.checksum;
    block[4] = timeoutMs;
    block[5] = channel;
    block[6] = callSiteFlag;
    block[7] = module.slot;
}

bool SlotPortOpenFailed(PollDriver &driver, const QString &formName, int16_t code)
{
    return PortOpenFailed(driver, formName + QStringLiteral(" Form_Load():OPEN_COM Error Code:") + ResultNumberText(code),
                          QStringLiteral("Quit this") + ProgramFileName());
}

bool IsPzUnit(const PanelModule &module, int timeoutMs)
{
    PanelExchange ex;
    ex.send("$" + module.addressHex.toLatin1() + "M", timeoutMs, module.checksum);
    return ex.ok('!') && ex.field(5, 1) == "Z";
}
