#include "support/atspi/heard_events.h"

#include "platform/accessibility/event_throttle.h"

#include <QStringList>

namespace {

// The throttle the program hands its events to, which the listener hands them on to in turn.
QAccessible::UpdateHandler &paced()
{
    static QAccessible::UpdateHandler next = nullptr;
    return next;
}

HeardSnapshot &snapshot()
{
    static HeardSnapshot take;
    return take;
}

void Listen(QAccessibleEvent *event)
{
    Heard h;
    h.type = event->type();
    h.object = event->object();
    h.child = event->child();
    if (auto *value = dynamic_cast<QAccessibleValueChangeEvent *>(event)) {
        h.eventClass = QStringLiteral("value");
        h.value = value->value();
    } else if (auto *state = dynamic_cast<QAccessibleStateChangeEvent *>(event)) {
        h.eventClass = QStringLiteral("state");
        h.changed = state->changedStates();
    } else {
        h.eventClass = QStringLiteral("plain");
    }
    const bool aboutRows = h.type == QAccessible::TableModelChanged;
    const bool aboutBeing = h.type == QAccessible::ObjectCreated || h.type == QAccessible::ObjectDestroyed;
    if (!aboutRows && !aboutBeing) {
        if (QAccessibleInterface *about = event->accessibleInterface()) {
            h.read = true;
            h.name = about->text(QAccessible::Name);
            h.role = about->role();
            h.state = about->state();
            if (snapshot())
                h.kept = snapshot()(about, h);
        }
    }
    heard() << h;
    if (paced())
        paced()(event);
}

} // namespace

QList<Heard> &heard()
{
    static QList<Heard> events;
    return events;
}

void ListenToQt(HeardSnapshot take)
{
    snapshot() = std::move(take);
    paced() = InstallEventThrottle();
    QAccessible::installUpdateHandler(Listen);
}

void StopListeningToQt()
{
    QAccessible::installUpdateHandler(paced());
    snapshot() = nullptr;
}

QList<Heard> HeardAbout(const QObject *object, QAccessible::Event type)
{
    QList<Heard> out;
    for (const Heard &h : heard())
        if (h.object == object && h.type == type)
            out << h;
    return out;
}

QString WrongClasses()
{
    QStringList wrong;
    for (const Heard &h : heard()) {
        const bool ok = (h.type != QAccessible::ValueChanged || h.eventClass == QLatin1String("value")) &&
                        (h.type != QAccessible::StateChanged || h.eventClass == QLatin1String("state"));
        if (!ok)
            wrong << QStringLiteral("%1 event 0x%2 sent as a %3 event")
                         .arg(h.object ? QLatin1String(h.object->metaObject()->className()) : QLatin1String("?"))
                         .arg(int(h.type), 0, 16)
                         .arg(h.eventClass);
    }
    return wrong.join(QLatin1Char('\n'));
}
