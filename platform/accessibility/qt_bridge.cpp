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
bool SendObjectEvent(QAccessibleInterface *face, const QString &kind, const QString &detail, int detail1,
                     const QVariant &carried)
{
    const QDBusConnection bus(kBridgeConnection);
    if (!face || !face->isValid() || !bus.isConnected())
        return false;
    QDBusArgument application;
    application.beginStructure();
    application << bus.baseService() << QDBusObjectPath(kRootPath);
    application.endStructure();
    QDBusMessage signal = QDBusMessage::createSignal(PathOf(face), QStringLiteral("org.a11y.atspi.Event.Object"), kind);
    signal.setArguments({detail, detail1, 0, QVariant::fromValue(QDBusVariant(carried)), QVariant::fromValue(application)});
    return bus.send(signal);
}

QVariant ReferenceTo(QAccessibleInterface *face)
{
    QDBusArgument reference;
    reference.beginStructure();
    reference << QDBusConnection(kBridgeConnection).baseService() << QDBusObjectPath(PathOf(face));
    reference.endStructure();
    return QVariant::fromValue(reference);
}

bool SendNameChange(QAccessibleEvent *event)
{
    QAccessibleInterface *face = event->accessibleInterface();
    return face && face->isValid() &&
           SendObjectEvent(face, QStringLiteral("PropertyChange"), QStringLiteral("accessible-name"), 0,
                           face->text(QAccessible::Name));
}

} // namespace qt_bridge
