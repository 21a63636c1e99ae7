// What a call of an assistive tool must be before Qt's accessibility bridge may answer it. The
// accessibility bus is outside input: any program on the desktop can call there. Qt's bridge reads
// a call's arguments without looking at how many there are or what they hold, so a call that AT-SPI
// does not define, or that lacks its arguments, is answered here with an error and never reaches
// the bridge; nor does one whose index, offset or count is not within the object it names (a row
// past the table's rows, an offset past the text's end, an action it does not have); an act is
// carried out only where a mouse could do it.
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
// can be written, with a value of its type, within the value's range), and the values of its
// arguments against the object: table rows, columns and child indexes within the table's counts and
// naming a cell that is there, text offsets and ranges within the text (and a range measured at
// most a few hundred characters long), an inserted text of the length given and of sane size,
// selection, action, link and anchor indexes within their counts, coordinate, scroll, boundary
// and clip types that AT-SPI defines. The properties' GetAll is refused: Qt's bridge cannot take it.
CallRefusal CheckAssistiveCall(const QDBusMessage &call);

// The answer of a call (one that passed the checks above) that is answered here, where the bridge
// would answer it wrongly or not at all: a table's GetRowColumnExtentsAtIndex, which the bridge
// works out as if the table's children were its cells row by row with no headings among them
// (here: the cell that is the child at that index says its own row and column), and the
// properties of a table cell (its Position, RowSpan, ColumnSpan), which Qt 6.4's bridge does not
// serve. False for a call that the bridge answers.
bool AnswerAssistiveCallHere(const QDBusMessage &call, QVariantList &answer);

// The accessible object a call names; none when its path names none that is there.
class QAccessibleInterface;
QAccessibleInterface *AssistiveCallObject(const QDBusMessage &call);

// True for a call that only reads what the program shows (answered inside the waits); any other
// call acts on the program and waits for the event pass.
bool AssistiveCallOnlyReads(const QDBusMessage &call);

// For a call that acts: refused when its object is in a window that a modal window blocks, in a
// window that is closed or hidden or is closing (inside its close path), or is itself hidden, as a
// click there would do nothing. Looked at just before the act is carried out.
CallRefusal CheckAssistiveActTarget(const QDBusMessage &call);

// Follows which windows are closing (for CheckAssistiveActTarget), from `on` until off. GUI thread.
void WatchWindowsClosing(bool on);
