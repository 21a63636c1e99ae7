#include "panels/kit/poll_driver.h"

#include "core/globals.h"
#include "core/reporting.h"
#include "platform/desktop.h"
#include "platform/pord.h"

#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <algorithm>

namespace {
// The longest the loop waits at once for a paced pass, so events keep running meanwhile.
constexpr int kPaceSliceMs = 50;
} // namespace

PollDriver::PollDriver(QWidget &window, const char *flagName, std::function<void()> pass)
    : window_(&window), paintGate_(window), flagName_(flagName), pass_(std::move(pass))
{
    window.installEventFilter(this);
}

PollDriver::~PollDriver()
{
    if (window_)
        window_->removeEventFilter(this);
}

bool PollDriver::mayContinue() const { return window_ && !closed_ && !ProgramEnding(); }

void PollDriver::run()
{
    if (running_ || !mayContinue())
        return;
    if (modal_ > 0) {
        runPending_ = true;
        return;
    }
    running_ = true;
    portLetGo_ = 0;
    ++depth_;
    deepest_ = std::max(deepest_, depth_);
    const QPointer<PollDriver> self(this);
    while (flag_ == 1) {
        bool due = true;
        if (intervalMs_ > 0 && passedOnce_) {
            const int64_t wait = lastPassMs_ + intervalMs_ - TickCountMs();
            if (wait > 0) {
                SleepMs(static_cast<int>(std::min<int64_t>(wait, kPaceSliceMs)));
                due = false;
            }
        }
        if (due && paceUntilMs_ > 0) {
            const int64_t wait = paceUntilMs_ - TickCountMs();
            if (wait > 0) {
                SleepMs(static_cast<int>(std::min<int64_t>(wait, kPaceSliceMs)));
                due = false;
            } else {
                paceUntilMs_ = 0;
            }
        }
        if (due && passDelay_ && passedOnce_) {
            const int64_t wait = passDelay_();
            if (wait > 0) {
                SleepMs(static_cast<int>(std::min<int64_t>(wait, kPaceSliceMs)));
                due = false;
            }
        }
        if (due) {
            lastPassMs_ = TickCountMs();
            passedOnce_ = true;
            ++passes_;
            int16_t lostPort = 0;
            int16_t lostResult = 0;
            {
                ExchangeTally tally;
                if (pass_)
                    pass_();
                lostPort = tally.failedPort();
                lostResult = tally.deviceFailure();
                // A pass whose exchanges all failed does not come round again before a time-out.
                if (tally.exchanges() > 0 && tally.succeeded() == 0 && TickCountMs() - lastPassMs_ < TimeoutMs)
                    paceUntilMs_ = lastPassMs_ + TimeoutMs;
            }
            if (!self || !mayContinue())
                break;
            if (lostResult != 0) {
                endOnLostPort(lostPort, lostResult);
                break;
            }
        }
        paintGate_.eventPass();
        if (!self || !mayContinue())
            break;
        while (!deferred_.empty() && self && mayContinue()) {
            const std::function<void()> work = std::move(deferred_.front());
            deferred_.pop_front();
            work();
        }
        if (!self || !mayContinue())
            break;
    }
    if (!self)
        return;
    paintGate_.release();
    --depth_;
    running_ = false;
    deferred_.clear();
    if (release_) {
        const std::function<void()> release = std::move(release_);
        release_ = nullptr;
        release();   // may delete the driver with its window
    }
}

void PollDriver::endOnLostPort(int16_t port, int16_t result)
{
    flag_ = 0;
    paceUntilMs_ = 0;
    // The failure's reason outlives the port.
    Close_Com(port);
    portLetGo_ = port;
    portFailureBox(port, result);
}

void PollDriver::portFailureBox(int16_t port, int16_t result)
{
    box(AppTitle(), PortFailurePrompt(port, result), BoxIcon::Exclamation, BoxButtons::Ok);
}

void PollDriver::resume()
{
    flag_ = 1;
    run();
}

void PollDriver::deferAfterEvents(std::function<void()> work)
{
    if (!work)
        return;
    if (running_)
        deferred_.push_back(std::move(work));
    else
        work();
}

PollDriver::ModalScope::ModalScope(PollDriver &d) : driver(&d) { ++d.modal_; }

PollDriver::ModalScope::~ModalScope()
{
    if (!driver)
        return;
    if (--driver->modal_ == 0 && driver->runPending_) {
        driver->runPending_ = false;
        if (driver->flag_ == 1)
            driver->run();
    }
}

BoxAnswer PollDriver::box(const QString &title, const QString &prompt, BoxIcon icon, BoxButtons buttons)
{
    ReleaseHeldPaints();
    ModalScope up(*this);
    return messageBoxes().show(title, prompt, icon, buttons);
}

int PollDriver::showModal(QDialog &dialog)
{
    int result = 0;
    ReleaseHeldPaints();
    {
        ModalScope up(*this);
        dialog.setModal(true);
        result = ShowModal(dialog);
    }
    // The program's own modal window closed over the panel: the panel is active again.
    if (IsProgramModalWindow(dialog) && mayContinue())
        activate();
    return result;
}

void PollDriver::releaseWhenIdle(std::function<void()> release)
{
    if (running_) {
        release_ = std::move(release);
        return;
    }
    if (release)
        release();
}

void PollDriver::activate()
{
    if (activation_ && mayContinue())
        activation_();
}

bool PollDriver::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_) {
        if (event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            QTimer::singleShot(0, this, [this] { activate(); });
        } else if (event->type() == QEvent::Close) {
            closed_ = true;
            flag_ = 0;
        }
    }
    return QObject::eventFilter(watched, event);
}
