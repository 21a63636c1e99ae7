#include "platform/accessibility/qt_bridge.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace qt_bridge {

QString PathOf(QAccessibleInterface *face)
{
    return face->role() == QAccessible::Application
               ? kRootPath
               : kAccessiblePath + QLatin1Char('/') + QString::number(QAccessible::uniqueId(face));
}

// The event as the accessibility bus defines it: the new name as its data, and the application
// that sends it (the bridge's connection and its root).
bool TellNewName(QAccessibleEvent *event)
{
    const QDBusConnection bus(kBridgeConnection);
    QAccessibleInterface *face = bus.isConnected() ? event->accessibleInterface() : nullptr;
    if (!face || !face->isValid())
        return false;
    QDBusArgument application;
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(kRootPath);
    application.endStructure();
    QDBusMessage signal = QDBusMessage::createSignal(PathOf(face), QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("PropertyChange"));
    signal.setArguments({QStringLiteral("accessible-name"), 0, 0,
                         QVariant::fromValue(QDBusVariant(face->text(QAccessible::Name))),
                         QVariant::fromValue(application)});
    return bus.send(signal);
}

} // namespace qt_bridge
