// What Qt tells assistive tools, heard in the program before its bridge to the accessibility bus
// (the tests named test_accessible_*, which run where Qt's accessibility is on): every event Qt
// sends, with its kind and class, the control (and child) it is about, and what that control or
// child says as it is told.
//
//   ListenToQt();                                   // in initTestCase
//   QTest::keyClick(knob, Qt::Key_Up);
//   const QList<Heard> values = HeardAbout(knob, QAccessible::ValueChanged);
//   QVERIFY2(WrongClasses().isEmpty(), qPrintable(WrongClasses()));
//
// A test that keeps more of what a control says as it is told passes a snapshot of its own to
// ListenToQt: what it returns for an event is kept with that event (Heard::kept).
#pragma once

#include "platform/accessibility/event_throttle.h"

#include <QAccessible>
#include <QList>
#include <QString>
#include <QVariant>
#include <any>
#include <functional>

// One event as a tool hears it.
struct Heard {
    QAccessible::Event type = QAccessible::InvalidEvent;
    QString eventClass;   // "value", "state" or "plain": the class Qt sent it as
    const QObject *object = nullptr;
    int child = -1;
    QVariant value;               // a value change's value
    QAccessible::State changed;   // a state change's changed states
    // What the control (or child) said as it was told; not read for an event about the control's
    // being (made, destroyed) or its rows (judged as a whole, not as they are told).
    bool read = false;
    QString name;
    QAccessible::Role role = QAccessible::NoRole;
    QAccessible::State state;
    std::any kept;   // what the test's own snapshot took, when read
};

// What a test keeps besides, from what the event is about.
using HeardSnapshot = std::function<std::any(QAccessibleInterface *about, const Heard &event)>;

// The events heard since the last clear, oldest first.
QList<Heard> &heard();
// Hears Qt's events from now on (the in-process update handler), as Qt sends them, before the
// program's pace (platform/accessibility/event_throttle.h) hands them on to the bridge.
void ListenToQt(HeardSnapshot snapshot = {});
void StopListeningToQt();

// The events heard about `object` (with any child) of kind `type`.
QList<Heard> HeardAbout(const QObject *object, QAccessible::Event type);

// Every value change heard came as a value change event, every state change as a state change
// event: the classes a tool's bridge reads them by. Empty when so, else each one that did not.
QString WrongClasses();

// While it lives, the bridge to the accessibility bus hears the program's events through the
// program's pace, as on a desktop (instead of the in-process listener).
class BridgeHears {
public:
    BridgeHears() : previous_(QAccessible::installUpdateHandler(InstallEventThrottle())) {}
    ~BridgeHears() { QAccessible::installUpdateHandler(previous_); }
    BridgeHears(const BridgeHears &) = delete;
    BridgeHears &operator=(const BridgeHears &) = delete;

private:
    QAccessible::UpdateHandler previous_;
};
