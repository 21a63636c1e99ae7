// The style's focus frame round a list or text area while it has the focus. The style shows a
// focused line edit by its frame, but not a list or a read-only text area: an empty list has no
// current row to mark and a read-only text shows no caret, so Tab would land there unseen. The
// frame is drawn only with the focus (and, with most styles, only once the keyboard has moved
// it): without the focus the area looks as before.
#pragma once

class QAbstractScrollArea;
class QColor;
class QPainter;
class QWidget;

void ShowFocusFrame(QAbstractScrollArea *area);

// The style's focus frame round the whole widget, on the given background, as the style draws it
// on its own controls (some styles only once the keyboard has moved the focus). For the program's
// own controls' paint events, while they have the focus.
void DrawFocusFrame(QPainter &painter, const QWidget &widget, const QColor &background);
