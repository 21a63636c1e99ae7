// Frames as the windows' design draws them. The windows were laid out for a toolkit whose titled
// frame draws its top line through the vertical middle of its title, the title's background
// breaking the line, and whose frames stand inside their window. Qt's own style draws a group
// box's top line a text line and more below the title's top, through the controls the design put
// just under the title. The frame style draws every group box's line where the design has it:
//   - the top line through the middle of the title's text (half the font height below the box's
//     top, titled or not), broken where the title stands;
//   - the sides and bottom where the box ends, but at least kFrameWindowMargin pixels inside the
//     window the box is in: a box that the design or the text fitter makes reach the window's
//     edge keeps its size and place, only its frame is drawn inside.
// A frame drawn as a line (QFrame::HLine or VLine, one or two pixels high) is drawn by the base
// style, but on a scaled screen laid on whole device pixels, so that it shows at any device pixel
// ratio (at 1.25 a one-pixel line can otherwise fall between the device pixels its widget owns).
// Everything else (the title's place and look, the check box of a checkable box, the room the box
// gives its contents, every other control) is the base style's, so controls keep their places.
#pragma once

// Pixels a frame's line keeps clear of its window's edge.
inline constexpr int kFrameWindowMargin = 2;

// Puts the frame style over the application's style (once; later calls do nothing).
void UseDesignFrames();
