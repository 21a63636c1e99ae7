// A group box for assistive tools: a panel named by its caption, as Qt's own, but for a group
// that repeats the words of a page, group or window it lies in ("Alarm/DO Setting" on the page
// "4: Alarm/DO Setting"). A screen reader says every named container the focus enters, so such a
// group would have the same words said twice in a row; it reads as a plain container (no name),
// which a reader passes over. Its words are heard all the same, from the one round it.
//
// The interface is made by the kit's factory (faces/factory.h).
#pragma once

class QAccessibleInterface;
class QGroupBox;

QAccessibleInterface *GroupBoxFace(QGroupBox *box);
