#include "platform/accessibility/key_hand_on.h"
#include "platform/accessibility/qt_bridge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWindow>

namespace assistive {

bool OnGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

namespace {

bool userKey(const QEvent *event)
{
    return (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && event->spontaneous();
}

// The counts, GUI thread only. Keys held: taken (came less reached) less answered.
struct Counts {
    long came = 0;       // the user's keys seen coming to their window
    long reached = 0;    // of those, the ones that reached it (no filter on the application took them)
    long answered = 0;   // the key holder's posted calls delivered
    long held() const { return came - reached - answered; }
    void clear() { came = reached = answered = 0; }
};

Counts g_counts;
QElapsedTimer g_sinceTaken;   // since a key was last seen taken; invalid before the first

// On the windows keys come to: sees the keys that got past the application's filters.
class ReachedFilter : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (userKey(event))
            ++g_counts.reached;
        return false;
    }
};

// On the key holder: sees each answer (or the bridge's time-out) delivered to it.
class AnswerFilter : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == qt_bridge::kKeyHolderAnswers)
            ++g_counts.answered;
        return false;
    }
};

QPointer<QObject> g_holder;
ReachedFilter *g_reached = nullptr;
AnswerFilter *g_answers = nullptr;

// Sees each key of the user's as it comes to its window (and, from there, to the widget with the
// focus), before any filter.
bool seeKey(void **data)
{
    auto *receiver = static_cast<QObject *>(data[0]);
    const auto *event = static_cast<const QEvent *>(data[1]);
    if (!g_holder || !receiver || !(receiver->isWindowType() || receiver->isWidgetType()) || !userKey(event) || !OnGuiThread())
        return false;
    // Put first again every time: the filters of the window that come after it cannot hide the key.
    receiver->installEventFilter(g_reached);
    // What is still counted as held once nothing is held any more is a count gone wrong.
    if (g_counts.held() <= 0)
        g_counts.clear();
    ++g_counts.came;
    g_sinceTaken.start();
    return false;   // delivered as ever
}

} // namespace

void WatchKeysFor(QObject *holder)
{
    static bool watching = false;
    if (!g_reached) {
        g_reached = new ReachedFilter;
        g_answers = new AnswerFilter;
    }
    if (g_holder && g_holder != holder)
        g_holder->removeEventFilter(g_answers);
    g_holder = holder;
    g_counts.clear();
    g_sinceTaken.invalidate();
    if (!holder)
        return;
    holder->installEventFilter(g_answers);
    if (!watching)
        watching = QInternal::registerCallback(qt_bridge::kKeySeenThrough, seeKey);
}

QObject *WatchedKeyHolder() { return g_holder; }

int KeysHeld()
{
    if (!g_holder || !OnGuiThread())
        return 0;
    const long held = g_counts.held();
    if (held <= 0 || !g_sinceTaken.isValid() || g_sinceTaken.elapsed() > kKeyHeldWindowMs) {
        g_counts.clear();
        return 0;
    }
    return static_cast<int>(held);
}

void ForgetHeldKeys() { g_counts.clear(); }

int KeySliceMs() { return KeysHeld() > 0 ? kKeySliceMs : -1; }

void HandKeysOn()
{
    if (g_holder)
        QCoreApplication::sendPostedEvents(g_holder, qt_bridge::kKeyHolderAnswers);
}

} // namespace assistive
