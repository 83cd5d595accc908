#pragma once

#include <memory>

class TBitmap;
struct PixelSurface;

// Showing a picture larger than its pane: scaled down in proportion to fit,
// by averaging the area each shown pixel covers, never enlarged.

struct ScaledSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const ScaledSize&, const ScaledSize&) = default;
};

// The size a picture of width x height is shown at in a box: its own where
// it fits, else the largest of the same proportions that fits, the side
// that binds filling the box and the other rounded to the nearest pixel (at
// least 1). 4000 x 3000 in 157 x 200 gives 157 x 118.
ScaledSize sizeToFit(int width, int height, int boxWidth, int boxHeight);

// Fills target with source scaled to target's size, each target pixel the
// average of the source area it covers, every source pixel weighed by the
// share of it that lies there, rounded to the nearest. The target is no
// larger than the source either way. Reads and writes either pixel format.
void scaleByArea(const PixelSurface& source, const PixelSurface& target);

// A new bitmap in the display's format: source scaled by area to width x
// height (no larger than source), or an empty bitmap for an empty source.
// Raises EOutOfResources when no bitmap can be made, EInvalidOperation for
// a size larger than the source's or without area.
std::unique_ptr<TBitmap> ScaleBitmap(const TBitmap& source, int width, int height);
