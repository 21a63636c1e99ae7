// The drop-down lists (QComboBox) for assistive tools, read as a GTK drop-down reads: a combo box
// named by its label, whose text is the choice it shows, with Qt's own children (its list, and its
// text box where it is editable) and, after them, one item per choice, the chosen one selected and
// shown where the drop-down shows its choice. A new choice is told as a GTK drop-down tells it:
// the selection changed, and the chosen item made the drop-down's active descendant, so that a
// reader on the drop-down says the new choice ("9600") as it does on a GTK drop-down; a reader
// that comes to the drop-down reads its text ("Baud Rate: combo box 9600").
#pragma once

#include <QAccessible>

class QComboBox;

// The drop-down's face, for the kit's factory (faces/factory.h).
QAccessibleInterface *DropDownFace(QComboBox *box);

// Tells the tools of a drop-down's new choice, for the event `event` (Qt's value change of a
// drop-down), on the accessibility bus as a GTK drop-down tells it. False when `event` is not a
// drop-down's value change or the bus is not there: the event then goes to Qt's bridge as it is.
bool SendChoiceChange(QAccessibleEvent *event);
