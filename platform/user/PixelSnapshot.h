#pragma once

#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <vector>

// A copy of an area of a window's 32-bit back buffer taken before it is
// painted, so that afterwards only what the painting changed need be shown
// again: a button whose focus rectangle comes and goes changes a dotted
// outline, not its whole face.
class PixelSnapshot {
public:
    PixelSnapshot() = default;
    // The area must lie within the surface, which has 4 bytes a pixel.
    PixelSnapshot(const PixelSurface& surface, const RECT& area);

    bool empty() const { return pixels_.empty(); }
    const RECT& area() const { return area_; }

    // The parts of the area whose pixels differ now from the copy, as
    // rectangles that cover every changed pixel: runs of changed pixels in
    // a row (with gaps of fewer than gapLimit pixels between them taken in),
    // and the same run in a row below (fewer than rowGapLimit rows further
    // down: a dotted line) joined into one rectangle with it. More than
    // maxAreas of them become the one rectangle around them all.
    std::vector<RECT> changedAreas(const PixelSurface& surface) const;

    static constexpr int gapLimit = 16;
    static constexpr int rowGapLimit = 3;
    static constexpr std::size_t maxAreas = 16;

private:
    RECT area_{};
    std::vector<std::uint32_t> pixels_;
};
