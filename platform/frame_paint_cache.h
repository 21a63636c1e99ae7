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

// A text label fills its own background when that looks the same as what lies beneath it: it sits
// on a window or a plain container (not in a group box, whose inside is tinted, nor on a frame's
// edge), over its own background colour, overlapping no sibling. Its repaints then paint the label
// alone, not the window beneath it. Labels with a picture or a fill of their own are left alone.
void PaintTextLabelsOpaque(QWidget &window);
// For tests and benchmarks: how many times the cache has drawn a group box into its pixmap.
int GroupBoxCacheRenders();
