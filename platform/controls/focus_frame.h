// The keyboard focus on the program's own controls, and on lists and text areas that the style
// leaves unmarked. The style shows a focused line edit by its strong frame in the highlight
// colour, but not a list or a read-only text area (an empty list has no current row to mark and a
// read-only text shows no caret), nor a scroll bar, nor a control it does not know: Tab would land there unseen.
// Every such place gets the same mark as a focused line edit: a frame two pixels wide in the
// palette's highlight colour. Without the focus the control looks as before.
#pragma once

#include <QRect>

class QPainter;
class QWidget;

// Draws the focus frame round a list, a text area or a scroll bar (any control the style leaves
// unmarked) while it has the focus.
void ShowFocusFrame(QWidget *control);

// The focus frame inside `around` (the whole widget when empty), for the program's own controls'
// paint events, while they have the focus. A control whose keys act on one part of it (a lamp of a
// row) frames that part.
void DrawFocusFrame(QPainter &painter, const QWidget &widget, const QRect &around = QRect());
