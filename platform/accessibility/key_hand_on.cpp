#include "platform/accessibility/key_hand_on.h"
#include "platform/accessibility/qt_bridge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>

namespace assistive {
namespace {

QPointer<QObject> g_holder;
QElapsedTimer g_sinceKey;   // since the user's last key; invalid before the first

// Sees each key the window system brings, before any event filter (the bridge's own filter,
// which takes the key, is put first again whenever a tool registers): the bridge may hold the key
// from then on. The keys the bridge hands back are posted, not spontaneous.
bool seeKey(void **data)
{
    const auto *event = static_cast<const QEvent *>(data[1]);
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && event->spontaneous()
        && QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        g_sinceKey.start();
    return false;   // delivered as ever
}

} // namespace

void WatchKeysFor(QObject *holder)
{
    static bool watching = false;
    g_holder = holder;
    if (holder && !watching)
        watching = QInternal::registerCallback(qt_bridge::kKeySeenThrough, seeKey);
}

int KeySliceMs()
{
    if (!g_holder || !g_sinceKey.isValid() || g_sinceKey.elapsed() > kKeyHeldWindowMs)
        return -1;
    return kKeySliceMs;
}

void HandKeysOn()
{
    if (g_holder)
        QCoreApplication::sendPostedEvents(g_holder, qt_bridge::kKeyHolderAnswers);
}

} // namespace assistive
