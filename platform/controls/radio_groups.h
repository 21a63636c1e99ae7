// Options that exclude each other (radio buttons of one group) are one Tab stop, and Tab or
// Shift+Tab onto them lands on the option chosen, as the group reads: "Yes, selected". Qt keeps
// the group one stop but lands on the option the keyboard was on last, the first one in the Tab
// order until then, whether it is chosen or not, so that a reader hears an option the group does
// not hold. The arrow keys still move from option to option, choosing each, as Qt has them.
#pragma once

#include <QList>

class QAbstractButton;

// Once for the program: every window's option groups take Tab on their chosen option.
void InstallRadioGroupTabStops();

// The options of `button`'s group, itself among them (its button group when it has an exclusive
// one, else the auto-exclusive checkable buttons beside it on its parent, as Qt groups them);
// empty when it excludes none.
QList<QAbstractButton *> ExclusiveGroupOf(QAbstractButton *button);
