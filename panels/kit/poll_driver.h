// The polling loop of one panel window; see panels/kit/panel_kit.h for how a panel uses it.
#pragma once

#include "platform/paint_gate.h"
#include "platform/seams.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <deque>
#include <functional>

class QDialog;

class PollDriver : public QObject {
    Q_OBJECT
public:
    // `flagName` is the panel's name for the loop flag ("PollActive", "LoopActive",
    // "PollingOn"); `pass` is one read pass of the panel.
    PollDriver(QWidget &window, const char *flagName, std::function<void()> pass);
    ~PollDriver() override;

    // The loop flag: 1 while the loop may run.
    uint8_t &flag() { return flag_; }
    const char *flagName() const { return flagName_; }

    // While the flag is 1: one pass, one event pass (DoEvents), the work deferred by handlers,
    // then a check of window closed, program ending and flag. A pass shorter than TimeoutMs whose
    // exchanges all failed is followed by a wait up to TimeoutMs after its start (events
    // running). A pass in which the port's device failed or went away (results 10, 11) ends the
    // loop with one box naming the COM port, its device and the reason; the read routines' own
    // boxes for those results stay down meanwhile. The port is closed before that box (nothing
    // keeps watching the dead device; later exchanges meet a closed port) and is let go until
    // the window opens it again (portLetGo). Returns at once when the loop is
    // already on the stack (the running loop goes on as long as the flag stays 1), when the
    // window has closed or the program is ending, and while a box or modal window of the panel
    // is up (the loop then starts when that closes, if the flag is still 1).
    void run();
    // flag := 1, then run(): the resume of a handler that stopped the loop.
    void resume();
    // flag := 0: the loop on the stack ends at its next test.
    void stop() { flag_ = 0; }

    // The COM port closed after its device failed in a pass of this loop, 0 when none: the
    // window opens it again when the user asks (the monitor's Continue, a new run); forgotten
    // when a loop starts.
    int16_t portLetGo() const { return portLetGo_; }
    // The one box of a port whose device failed or cannot be opened again: the COM port, its
    // device, the reason and `result`.
    void portFailureBox(int16_t port, int16_t result);
    bool running() const { return running_; }

    // Work a handler asks for, run after the event pass of the loop (at once when no loop runs).
    void deferAfterEvents(std::function<void()> work);

    // At most one pass per `intervalMs` (0: no pacing). A window left without its port paces its
    // passes at TimeoutMs.
    void setPassIntervalMs(int intervalMs) { intervalMs_ = intervalMs; }
    // Asked before every pass after the first: how many ms until the next pass has work. While
    // it says more than 0 the loop waits (in short slices, events running) instead of passing.
    void setPassDelay(std::function<int64_t()> msUntilDue) { passDelay_ = std::move(msUntilDue); }

    // The window is painted at most about 30 times a second while the loop runs (PaintGate);
    // `hook` runs right before each of those paints (a run label that blinks at every paint).
    void setBeforePaint(std::function<void()> hook) { paintGate_.setBeforePaint(std::move(hook)); }
    int paintsLetThrough() const { return paintGate_.paintsLetThrough(); }

    // The activation of the window: runs after its first show and after one of the program's own
    // modal windows opened through showModal() closes over it; never after a message box.
    void setActivation(std::function<void()> activate) { activation_ = std::move(activate); }

    // A box or a modal window of the panel: no pass starts while it is up.
    BoxAnswer box(const QString &title, const QString &prompt, BoxIcon icon, BoxButtons buttons);
    int showModal(QDialog &dialog);
    struct ModalScope {
        explicit ModalScope(PollDriver &driver);
        ~ModalScope();
        ModalScope(const ModalScope &) = delete;
        ModalScope &operator=(const ModalScope &) = delete;
        QPointer<PollDriver> driver;
    };
    bool modalUp() const { return modal_ > 0; }

    // True once the window has been closed (its Unload ran); the loop ends at its next test.
    bool closed() const { return closed_; }
    // Runs `release` (hide and delete the window) once no loop of this driver is on the stack.
    void releaseWhenIdle(std::function<void()> release);

    // Counters for tests and benchmarks.
    int passes() const { return passes_; }
    int deepestNesting() const { return deepest_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate();
    bool mayContinue() const;
    void endOnLostPort(int16_t port, int16_t result);

    QPointer<QWidget> window_;
    PaintGate paintGate_;
    const char *flagName_;
    std::function<void()> pass_;
    std::function<void()> activation_;
    std::function<void()> release_;
    std::function<int64_t()> passDelay_;
    std::deque<std::function<void()>> deferred_;
    uint8_t flag_ = 0;
    bool running_ = false;
    bool runPending_ = false;
    bool closed_ = false;
    bool shown_ = false;
    int modal_ = 0;
    int depth_ = 0;
    int deepest_ = 0;
    int passes_ = 0;
    int intervalMs_ = 0;
    int64_t lastPassMs_ = 0;
    int64_t paceUntilMs_ = 0;   // a pass without an answer: the next one waits for this moment
    int16_t portLetGo_ = 0;
    bool passedOnce_ = false;
};
