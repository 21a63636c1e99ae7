// One bench for the end-to-end tests through velk-sim: the simulator serving a bench text on a
// pseudo-terminal that COM `port` names, the line following the simulator on the line clock
// (support/sim_line.h: a reply is waited for as long as it takes, a silence not at all), the search at one baud rate stopped past the bench's last address, and a modal runner
// that shows each window opened from the list while the event pump's passes drive it.
//
//   E2EBench bench(7, 9600);
//   QVERIFY2(bench.start("01 PY20 9600 slots=61\n"), qPrintable(bench.device));
//   frmStartSearch window;
//   InstallPanelDispatch(window);
//   bench.search(window, 0x01);
//   const int row = E2EBench::rowOf(QStringLiteral("PW61"));
//   bench.runWindows();
//   bench.onPass = [&](int n) { ...bench.shown()... };
//   ListView1_ItemClick(window, row + 1);
#pragma once

#include "support/fakes.h"
#include "support/sim_line.h"
#include "support/sim_process.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QDialog;
class frmStartSearch;

class E2EBench {
    // Declared first, so put back last: the environment goes before the state its hooks use,
    // and the simulator stops after both.
    SimProcess sim_;
    int16_t port_;
    int32_t baud_;
    std::vector<QDialog *> windows_;

public:
    // The test environment with the line clock, COM `port`, `timeoutMs` and only `baud` chosen.
    explicit E2EBench(int16_t port, int32_t baud = 9600, int32_t timeoutMs = kFollowedTimeoutMs);
    ~E2EBench();
    E2EBench(const E2EBench &) = delete;
    E2EBench &operator=(const E2EBench &) = delete;

    // Whether CTest named the simulator (the tests skip without it).
    static bool available();
    // Starts velk-sim on `benchText` with `options` (e.g. "--wire-time") and points COM `port` at
    // it; false (with `device` holding the reason) when it did not start.
    bool start(const QByteArray &benchText, const QStringList &options = {});
    // Stops the simulator: its terminal goes away as an unplugged adapter, name and all.
    void stopSimulator() { sim_.stop(); }
    // Chooses `baud` alone among the search's rates (again, after a window unpacked its own).
    void chooseBaud();

    // Runs the search from its toolbar; each event pass stops it once it is past `lastAddress`.
    // Afterwards the passes run `onPass` (the stop request until a test replaces it).
    void search(frmStartSearch &window, int lastAddress);
    // The list row of the first found module of `model` (its trimmed name), -1 when none.
    static int rowOf(const QString &model);

    // Each window opened modally is shown and its loop runs under the event pump; the pump's
    // pass count starts again with each window. A window opened while another is shown goes to
    // `overWindow` when a test set it.
    void runWindows();
    // The innermost window shown by runWindows(), nullptr when none.
    QDialog *shown() const { return windows_.empty() ? nullptr : windows_.back(); }

    // Every write of the program to the line, in order (command and terminating character).
    QList<QByteArray> written;
    // Runs with each write before it reaches the line (e.g. to stop the simulator mid-pass).
    std::function<void(const QByteArray &)> beforeWrite;

    std::function<void(int)> onPass;            // what each event pass does
    std::function<int(QDialog &)> overWindow;   // a window over a shown window
    QString device;                             // COM `port`'s device: the simulator's (or why not)
    QString terminal;                           // the pseudo-terminal that device names
    LineClock clock;                            // the clock seam while the bench lives
    TestEnvironment env;
};
