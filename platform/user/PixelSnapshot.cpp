/*
 * Copies a rectangle of 32-bit pixels, and later compares the same rectangle of a surface with
 * that copy to find what changed. changedAreas takes each row's runs from changedSpans and grows
 * rectangles downwards from them, closing those left too far above. Rows and columns come from the
 * stored area, so the surface passed then must still cover it.
 */
#include "platform/user/PixelSnapshot.h"

#include "platform/gdi/RectMath.h"

#include <algorithm>
#include <cstring>

namespace {

struct Span {
    int left = 0;
    // One past the last changed column.
    int right = 0;
};

// The runs of changed pixels in one row, in bitmap columns.
void changedSpans(const std::uint32_t* before, const std::uint8_t* now, int left, int width,
                  std::vector<Span>& spans)
{
    spans.clear();
    for (int x = 0; x < width; ++x) {
        std::uint32_t word = 0;
        std::memcpy(&word, now + static_cast<std::ptrdiff_t>(x) * 4, sizeof word);
        if (word == before[x]) {
            continue;
        }
        // With right exclusive, the difference is the number of unchanged pixels between: after a
        // run ending at 11, a change at column 26 (gap 15) joins it, and one at 27 starts a new
        // run.
        if (!spans.empty() && left + x - spans.back().right < PixelSnapshot::gapLimit) {
            spans.back().right = left + x + 1;
        } else {
            spans.push_back({left + x, left + x + 1});
        }
    }
}

} // namespace

PixelSnapshot::PixelSnapshot(const PixelSurface& surface, const RECT& area) : area_(area)
{
    const int width = area.right - area.left;
    pixels_.resize(static_cast<std::size_t>(width) *
                   static_cast<std::size_t>(area.bottom - area.top));
    std::uint32_t* out = pixels_.data();
    for (int y = area.top; y < area.bottom; ++y, out += width) {
        std::memcpy(out, surface.at(area.left, y), static_cast<std::size_t>(width) * 4);
    }
}

std::vector<RECT> PixelSnapshot::changedAreas(const PixelSurface& surface) const
{
    const int width = area_.right - area_.left;
    std::vector<RECT> closed;
    // Rectangles that a run in a row below may still join: those that end
    // fewer than rowGapLimit rows above it.
    std::vector<RECT> open;
    std::vector<Span> spans;
    const std::uint32_t* before = pixels_.data();
    for (int y = area_.top; y < area_.bottom; ++y, before += width) {
        changedSpans(before, surface.at(area_.left, y), area_.left, width, spans);
        for (const Span& span : spans) {
            const auto above = std::find_if(open.begin(), open.end(), [&](const RECT& r) {
                return r.left == span.left && r.right == span.right && r.bottom < y + 1;
            });
            if (above != open.end()) {
                above->bottom = y + 1;
            } else {
                open.push_back(RECT{span.left, y, span.right, y + 1});
            }
        }
        // A rectangle with bottom 11 stays open after row 12 (13 - 11 = 2), so row 13 can still
        // extend it; if it does not, the rectangle is closed.
        const auto ended = std::stable_partition(open.begin(), open.end(), [&](const RECT& r) {
            return y + 1 - r.bottom < rowGapLimit;
        });
        closed.insert(closed.end(), ended, open.end());
        open.erase(ended, open.end());
    }
    closed.insert(closed.end(), open.begin(), open.end());
    // With nothing changed, the empty list returns here, before front() is called.
    if (closed.size() <= maxAreas) {
        return closed;
    }
    RECT around = closed.front();
    for (const RECT& r : closed) {
        around = unite(around, r);
    }
    return {around};
}
