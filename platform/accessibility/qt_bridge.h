// What the program knows of Qt's bridge to the accessibility bus (its AT-SPI adaptor), in one
// place: none of it is Qt's public API, so each item names the Qt version it was checked on, and
// where a newer Qt does the thing itself, the version bound past which the program leaves it to Qt.
// The program reaches the bridge only through Qt's public API (QAccessible, QDBusConnection) and
// what the bridge shows on the bus.
#pragma once

#include <QAccessible>
#include <QEvent>
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace qt_bridge {

// Checked on Qt 6.4.2: the bridge's own connection to the accessibility bus is named "a11y"
// (QDBusConnection(kBridgeConnection) reaches it once a tool listens).
inline const QString kBridgeConnection = QStringLiteral("a11y");

// Checked on Qt 6.4.2: the bridge serves every accessible object as one virtual object registered
// (with its sub-paths) at kAccessiblePath: an object at kAccessiblePath + "/" + its
// QAccessible::uniqueId, the application at kRootPath.
inline const QString kAccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");
inline const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// The path the bridge serves `face` at (the application at the root).
QString PathOf(QAccessibleInterface *face);

// Checked on Qt 6.4.2: the bridge's part that holds the user's keys while it asks a listening tool
// about them is a child of its virtual object of this class; the tool's answer reaches it as a
// call queued to it, that is, a posted event of type kKeyHolderAnswers.
inline constexpr char kKeyHolderClass[] = "QSpiApplicationAdaptor";
inline constexpr QEvent::Type kKeyHolderAnswers = QEvent::MetaCall;

// Checked on Qt 6.4.2: the bridge's event filter takes a key before any filter of the program's
// (it puts itself first again whenever a tool registers), so a key is seen as it comes only
// through Qt's event-notify callback, which runs before every filter.
inline constexpr QInternal::Callback kKeySeenThrough = QInternal::EventNotifyCallback;

// Checked on Qt 6.4.2: a tree view's accessible table counts its header row among its children
// (child 0 of the tree, shown or not), and a tool is told the focused child by that count.
inline constexpr int kTreeHeaderRows = 1;

// Checked on Qt 6.4.2: the bridge takes a Properties call's interface and property name (and, for
// Set, its value) from the call's arguments by position, checking neither their number nor their
// types, and serves Set of any property it knows whatever the value holds; the program checks
// every such call before it reaches the bridge (platform/accessibility/call_checks.h). No Qt
// version known to check them itself.
inline const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Qt 6.4.2's bridge tells a name change (PropertyChange "accessible-name") with a reference to the
// object as the event's data instead of the new name, so a reader that speaks the name from the
// event (Orca) says nothing. The program sends the event itself on the bridge's connection, with
// the name. qtbase's bridge sends the name itself in a later release (seen in a qtbase source that
// already serves GetAccessibleId, new in 6.9); which release first did is not established here, so
// the program keeps its own below Qt 6.10, a bound set conservatively: on a Qt that already sends
// the name, the program's event is the same event, sent instead of Qt's.
#define VELK_TELL_NEW_NAME_OURSELVES (QT_VERSION < QT_VERSION_CHECK(6, 10, 0))

// Checked on Qt 6.4.2: the bridge tells tools nothing of a TableModelChanged event (it has no case
// for it), while QAccessible::updateAccessibility tells the table's interface of the change first
// (modelChange) whenever it is called with one. A later qtbase's bridge tells the rows added or
// removed; from which release is not established, so the bound is the first release after 6.4.
inline constexpr bool kBridgeIgnoresTableModelChanges = QT_VERSION < QT_VERSION_CHECK(6, 5, 0);

// Sends an object event of the accessibility bus (org.a11y.atspi.Event.Object) about `face`, as
// the bridge sends its own, on the bridge's connection: its kind ("PropertyChange",
// "SelectionChanged"), detail, first number and what it carries. False when the bridge is not on
// the bus or the object is gone.
bool SendObjectEvent(QAccessibleInterface *face, const QString &kind, const QString &detail, int detail1,
                     const QVariant &carried);
// What an event carries to name an object: the bridge's connection and the object's path.
QVariant ReferenceTo(QAccessibleInterface *face);

// Sends a name change of `event`'s object with its new name as the event's data, on the bridge's
// connection, in the bridge's place. False when the bridge is not on the bus or the object is
// gone: the event is then the bridge's to tell.
bool SendNameChange(QAccessibleEvent *event);

} // namespace qt_bridge
