// Captions at the default font. The windows are laid out in twips for another system font, so a
// caption may be wider than the control given to it. Before a window is shown, every label,
// button, option, check box, group title, tab row and column heading too narrow for its text is
// widened (never the font shrunk), and every label too low for its lines of text (at a font
// larger than the design's) made taller, once: a control to its right in the same row (below it
// in the same column) moves over only as far as the widening takes it (a text that runs under the
// next control pushes that control clear), and a frame, tab page or window grows by what its
// controls pushed past its edge. So a window grows at most by the largest sum of widenings along
// one row (or column) of its controls, and a window made for a 1280 x 1024 screen stays within
// it. Controls parked outside their frame by the design (moved in by the program later) are
// fitted but never make room for themselves, and a control in a layout gets its need as its
// minimum size once. Controls never shrink and the left and top edges of the layout stay where
// the twips put them.
#pragma once

#include <functional>

class QWidget;

void FitTextsToControls(QWidget &window);

// A window that arranges its frames by rules (one beside another with a gap, one as wide as
// another): once its captions are fitted, it arranges them again from the sizes they now have,
// so a frame widened for its caption carries what is placed from it along.
class ArrangedAfterTextFit {
public:
    virtual void ArrangeFittedControls() = 0;

protected:
    ~ArrangedAfterTextFit() = default;
};

// Tests: `hook` sees each window as designed, just before its captions are fitted (empty: none).
void SetBeforeTextFit(std::function<void(QWidget &)> hook);
