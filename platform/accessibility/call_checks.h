// What a call of an assistive tool must be before Qt's accessibility bridge may answer it. The
// accessibility bus is outside input: any program on the desktop can call there. Qt's bridge reads
// a call's arguments without looking at how many there are or what they hold, so a call that AT-SPI
// does not define, or that lacks its arguments, is answered here with an error and never reaches
// the bridge; an act is carried out only where a mouse could do it.
#pragma once

#include <QDBusError>
#include <QDBusMessage>
#include <QString>

// A D-Bus error to send back instead of the bridge's answer; none (isValid() false) when the call
// may go on.
struct CallRefusal {
    QDBusError::ErrorType type = QDBusError::NoError;
    QString message;
    bool isValid() const { return type != QDBusError::NoError; }
};

// The call against what AT-SPI defines for it: its object path (one the bridge serves, of an
// object that is there), its interface (one the object has), its member, and the signature of its
// arguments (for the properties' Get and Set: a property the interface has, and for Set one that
// can be written, with a value of its type). The properties' GetAll is refused: Qt's bridge cannot
// take it.
CallRefusal CheckAssistiveCall(const QDBusMessage &call);

// True for a call that only reads what the program shows (answered inside the waits); any other
// call acts on the program and waits for the event pass.
bool AssistiveCallOnlyReads(const QDBusMessage &call);

// For a call that acts: refused when its object is in a window that a modal window blocks, in a
// window that is closed or hidden, or is itself hidden, as a click there would do nothing. Looked
// at just before the act is carried out.
CallRefusal CheckAssistiveActTarget(const QDBusMessage &call);
