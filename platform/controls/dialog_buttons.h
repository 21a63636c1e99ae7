// Push buttons in dialogs whose description names no default button.
#pragma once

class QDialog;
class QWidget;

// No push button of `window` is default or auto-default, so Enter in a box or list presses none
// (Qt makes the first auto-default button of a dialog its default when it shows, and draws it
// framed whether it has the focus or not). Call again for buttons made later.
void DisarmDefaultButtons(QWidget &window);

// As DisarmDefaultButtons, once the dialog's push buttons are made, and Enter on a push button
// with the focus clicks it, as Space does, once however long it is held. (The panel kit's windows
// click it from their own key handling.)
void DisarmDefaultButtonsEnterClicks(QDialog &dialog);
