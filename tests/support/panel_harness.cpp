/*
 * Drives one panel through the program's dispatch. addModule and addSlotRow fill FoundModules,
 * ModuleCount and the search window's list together, and open() clicks a row. The modal runner
 * installed here shows the first modal dialog as the panel. Each event pass then runs the check
 * registered for its number, and closes the panel once the closeAfterPasses pass is reached and no
 * child window is up. A modal dialog opened while the panel is shown goes to onChild instead.
 */
#include "support/panel_harness.h"

#include "core/exchange.h"
#include "platform/desktop.h"
#include "search/dispatch.h"

#include <QCoreApplication>
#include <QTreeWidget>

PanelHarness::PanelHarness(int port) : bench(port), search(std::make_unique<frmStartSearch>())
{
    ComPort = static_cast<int16_t>(port);
    TimeoutMs = 200;
    env.pump.onPass = [this](int pass) {
        if (!panel_)
            return;   // event passes before the panel opened
        const auto it = checks_.find(pass);
        if (it != checks_.end())
            it->second();
        // A window the panel opened modally is up: it polls on the panel's port, and the panel
        // beneath it cannot be closed (as a user cannot) until it is down.
        if (closeAt_ > 0 && pass >= closeAt_ && panel_ && childrenUp_ == 0)
            panel_->close();
    };
    setModalRunner([this](QDialog &dialog) {
        // panel_ is a QPointer, so it is null again once the panel is deleted; any dialog opened
        // while it is set counts as a child.
        if (panel_) {
            ++childrenUp_;
            const int result = onChild ? onChild(dialog) : dialog.result();
            --childrenUp_;
            return result;
        }
        panel_ = &dialog;
        // Passes count from 1 from the panel's show, matching atPass.
        env.pump.passes = 0;
        dialog.show();
        if (drive)
            drive(dialog);
        else
            QCoreApplication::processEvents();   // the first-show activation, and its loop
        if (panel_ && dialog.isVisible())
            dialog.close();
        // One more round for the events the close queued, before panel_ is cleared.
        QCoreApplication::processEvents();
        panel_ = nullptr;
        return dialog.result();
    });
}

PanelHarness::~PanelHarness() { setModalRunner(nullptr); }

sim::Module &PanelHarness::addModule(int address, const QString &model, int32_t baud, bool checksum, int16_t foundBy)
{
    // foundBy 0 makes a VELK module and 1 a Modbus module; any other value makes neither.
    sim::Module &m = bench.add(address, model, baud, checksum, foundBy == 0, foundBy == 1);
    ModuleRecord &r = record(entries_);
    // Padded or cut to 10 characters; for example, "QL73" is followed by six spaces.
    r.Model = model.leftJustified(10, QLatin1Char(' '), true);
    r.Address = static_cast<int16_t>(address);
    r.Baud = baud;
    r.Checksum = checksum ? 1 : 0;
    r.FoundBy = foundBy;
    new QTreeWidgetItem(search->ListView1, {model});
    ++entries_;
    ModuleCount = static_cast<int16_t>(entries_);
    return m;
}

ModuleRecord &PanelHarness::addSlotRow(int address, const QString &model, int slot, int32_t baud, bool checksum)
{
    ModuleRecord &r = record(entries_);
    // Cleared first, unlike in addModule, so the fields not set here, such as FoundBy, start from
    // their defaults.
    r = ModuleRecord{};
    r.Model = model.leftJustified(10, QLatin1Char(' '), true);
    r.Address = static_cast<int16_t>(address);
    r.Baud = baud;
    r.Checksum = checksum ? 1 : 0;
    r.Slot = static_cast<int16_t>(slot);
    new QTreeWidgetItem(search->ListView1, {model});
    ++entries_;
    ModuleCount = static_cast<int16_t>(entries_);
    return r;
}

void PanelHarness::registerPanel(const QString &name, std::function<void()> showModal)
{
    // Remembered so TestEnvironment unregisters it; the qualified call reaches the program's
    // function, not this member.
    TestEnvironment::rememberPanelName(name);
    ::registerPanel(name, std::move(showModal));
}

void PanelHarness::open(int entry) { ListView1_ItemClick(*search, entry + 1); }
