// A panel under test: simulated modules as found-module rows of a search window, the clicked
// row's panel opened through the dispatch with a modal runner that never blocks, passes stepped
// with the event-pump fake, and what the panel did (frames, boxes, status-line history).
//
//   PanelHarness h;
//   h.addModule(0x01, "QL73");                 // entry 0: found with VELK at 9600 baud
//   h.atPass(2, [&] { QCOMPARE(h.control<QLineEdit>("txtAI", 0)->text(), ...); });
//   h.closeAfterPasses(3);
//   h.open(0);                                 // returns once the panel has closed
#pragma once

#include "core/globals.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/sim_bench.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>

class PanelHarness {
public:
    explicit PanelHarness(int port = 4);
    ~PanelHarness();
    PanelHarness(const PanelHarness &) = delete;
    PanelHarness &operator=(const PanelHarness &) = delete;

    // A simulated module and its found-module row (entry = next free index); the record holds
    // the module's model, address, baud, checksum and the protocol it was found with.
    sim::Module &addModule(int address, const QString &model, int32_t baud = 9600, bool checksum = false,
                           int16_t foundBy = 0);
    ModuleRecord &record(int entry) { return FoundModules[static_cast<size_t>(entry)]; }
    // A row for the module in `slot` of the controller unit at `address` (a bench module made a
    // unit with sim::setUnitSlots): no bus module of its own; the record holds the unit's
    // address, baud and checksum, the slot and the model.
    ModuleRecord &addSlotRow(int address, const QString &model, int slot, int32_t baud = 9600, bool checksum = false);

    // Registers a test panel for the dispatch (unregistered by TestEnvironment).
    void registerPanel(const QString &name, std::function<void()> showModal);

    // Clicks the row of `entry`; returns once the panel has closed.
    void open(int entry);
    // Runs `check` inside event pass `pass` (counted from 1 since the panel opened).
    void atPass(int pass, std::function<void()> check) { checks_[pass] = std::move(check); }
    // Closes the panel (its close()) inside event pass `pass` or a later one, never while a modal
    // window opened over it is up (the passes of that window's own loop count on).
    void closeAfterPasses(int pass) { closeAt_ = pass; }
    int eventPasses() const { return env.pump.passes; }

    // The panel shown now (nullptr outside open()).
    QDialog *panel() const { return panel_; }
    template <class T>
    T *control(const QString &name) const
    {
        return panel_ ? panel_->findChild<T *>(name) : nullptr;
    }
    template <class T>
    T *control(const QString &name, int index) const
    {
        return control<T>(name + QLatin1Char('_') + QString::number(index));
    }

    std::vector<QByteArray> &frames() { return bench.bus.sent(); }
    QList<RecordedBox> &boxes() { return env.boxes.boxes; }
    QStringList &statusHistory() { return env.status.history; }

    TestEnvironment env;
    SimBench bench;
    std::unique_ptr<frmStartSearch> search;
    // What the modal runner does with the panel once shown (default: let it activate and poll,
    // then close it if it is still open).
    std::function<void(QDialog &)> drive;
    // What a modal window opened over the panel does (default: closes at once, result as set).
    std::function<int(QDialog &)> onChild;

private:
    QPointer<QDialog> panel_;
    std::map<int, std::function<void()>> checks_;
    int closeAt_ = 0;
    int childrenUp_ = 0;
    int entries_ = 0;
};
