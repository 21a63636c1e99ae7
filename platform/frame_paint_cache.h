// Cheap repaints inside group boxes.
//
// A text, lamp or box inside a group box is not opaque, so every repaint of it paints the group
// box beneath it too: the box's whole paint routine (rounded frame, title laid out and drawn)
// runs, clipped to the changed region, at every paint. A window whose loop changes a reading or
// blinks a label at screen rate spends most of each paint there.
//
// The cache draws each group box of a window once into a pixmap and, while nothing the box's look
// depends on has changed (size, title, alignment, flat, enabled, palette, font, style, active
// window, screen scale, place in its window), answers the box's paint events from it. Children paint as before, over
// the same pixels. Checkable group boxes (which show hover and focus) are left alone.
#pragma once

#include <QWidget>

// Caches the paints of every group box now inside `window`; boxes already cached are skipped.
void CacheGroupBoxPaints(QWidget &window);

// A text label paints what lies beneath it itself where that is no more than the window's plain
// background (or the plain fill of a container of Qt's own) and the group boxes between, drawn
// from the cache, so its repaints paint the label alone, not the window and frames beneath it.
// Wherever anything else lies beneath (a tab page, a picture, a frame with a look or fill of its
// own, a sibling, a style sheet) the label stays transparent and Qt paints beneath it as usual.
void PaintTextLabelsOpaque(QWidget &window);
// For tests: off, every group box and text label paints as Qt paints it; on again (the default),
// the paints above come back.
void SetCheapPaints(bool on);
// For tests and benchmarks: how many times the cache has drawn a group box into its pixmap.
int GroupBoxCacheRenders();
