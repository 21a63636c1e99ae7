// Cheap repaints inside group boxes.
//
// A text, lamp or box inside a group box is not opaque, so every repaint of it paints the group
// box beneath it too: the box's whole paint routine (rounded frame, title laid out and drawn)
// runs, clipped to the changed region, at every paint. A window whose loop changes a reading or
// blinks a label at screen rate spends most of each paint there.
//
// The cache draws each group box of a window once into a pixmap and, while nothing the box's look
// depends on has changed (size, title, alignment, flat, enabled, palette, font, style, active
// window, screen scale), answers the box's paint events from it. Children paint as before, over
// the same pixels. Checkable group boxes (which show hover and focus) are left alone.
#pragma once

#include <QWidget>

// Caches the paints of every group box now inside `window`; boxes already cached are skipped.
void CacheGroupBoxPaints(QWidget &window);

// A text label paints what lies beneath it itself when that can be known, so its repaints paint
// the label alone, not the window and frames beneath it: on a window or a plain container, over its
// own background colour, it fills that background; in a group box it paints the group box's
// cached drawing over the background beneath the box. Labels that overlap a sibling, have a
// picture or a fill of their own, or sit in a checkable group box or on a frame's edge are left
// as they are.
void PaintTextLabelsOpaque(QWidget &window);
// For tests and benchmarks: how many times the cache has drawn a group box into its pixmap.
int GroupBoxCacheRenders();
