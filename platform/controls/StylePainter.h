#pragma once

#include "platform/graphics/TCanvas.h"

#include <string_view>

// The look of the platform's controls, in one place: bevels, faces, the
// focus cue and the error sign.
namespace StylePainter {

// A push button filling rect: a raised bevel, or a sunken one while
// pressed (the caption then moves one pixel down and right); a dotted focus
// rectangle inside the face while it has the focus.
void drawPushButton(TCanvas& canvas, const TRect& rect, std::string_view caption, bool pressed,
                    bool focused);

// The dotted focus rectangle along the inside of rect: every other pixel of
// each edge, starting at the top-left corner, inverted rather than painted
// in a colour, so that it shows on whatever lies under it, in every colour
// scheme. Drawn twice, it is gone again.
void drawFocusRect(TCanvas& canvas, const TRect& rect);

// The error sign of the message box: a red disc with a white cross, 32 x 32
// with its top-left at (x, y).
void drawErrorSign(TCanvas& canvas, int x, int y);

} // namespace StylePainter
