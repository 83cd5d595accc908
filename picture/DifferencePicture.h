#pragma once

#include "platform/graphics/TColor.h"

class TPicture;

// The colour of one pixel of picture C: b - a + pure blue, on the whole
// packed values. Read pixels lie in 0..0xFFFFFF (or are -1 off the
// picture), so the sum always fits in 32 bits. A channel in which B is
// darker borrows from the one above it, and the result may be negative or
// carry into the top byte; the pixel write's colour conversion deals with
// both.
constexpr TColor differenceColor(TColor b, TColor a)
{
    return b - a + 0x00FF0000;
}

// Computes picture C from pictures A and B the way the "Odczytaj" click does,
// pixel by pixel through the bitmaps' canvases, and hands it to pictureC.
// Pictures A and B are read, never changed. Its working bitmaps are released
// on every path; an exception leaves pictureC as it was.
void computeDifferencePicture(TPicture& pictureA, TPicture& pictureB, TPicture& pictureC);
