// Captions at the default font. The windows are laid out in twips for another system font, so a
// caption may be wider than the control given to it. Before a window is shown, every label,
// button, option, check box, group title, tab row and column heading too narrow for its text is
// widened (never the font shrunk): the neighbours to its right move over by as much, a text that
// runs under the next control pushes that control aside, and a frame, tab page or window grows
// to hold what it contains. Controls never shrink and the left and top edges of the layout stay
// where the twips put them.
#pragma once

class QWidget;

void FitTextsToControls(QWidget &window);
