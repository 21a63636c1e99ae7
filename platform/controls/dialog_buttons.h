// The push buttons of a dialog whose description names no default button: none is default or
// auto-default, so Enter in a box or list presses no button (Qt makes the first auto-default button
// of a dialog its default when it shows, and draws it framed whether it has the focus or not), and
// Enter on a push button with the focus clicks it, as Space does, once however long it is held.
#pragma once

class QDialog;

// Call once the dialog's push buttons are made.
void DisarmDefaultButtons(QDialog &dialog);
