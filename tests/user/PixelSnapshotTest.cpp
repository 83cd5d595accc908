// What a paint changed: the areas of a back buffer that differ from the copy
// taken before it.

#include "platform/user/PixelSnapshot.h"

#include "platform/gdi/RectMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A 32-bit surface of its own, every pixel a colour of its place.
struct Surface {
    static constexpr int width = 120;
    static constexpr int height = 60;
    std::vector<std::uint32_t> words;
    PixelSurface surface;

    explicit Surface(bool bottomUp = false) : words(static_cast<std::size_t>(width * height))
    {
        for (int i = 0; i < width * height; ++i) {
            words[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i * 2654435761u) >> 8;
        }
        auto* bytes = reinterpret_cast<std::uint8_t*>(words.data());
        surface.width = width;
        surface.height = height;
        surface.bytesPerPixel = 4;
        surface.rowStep = bottomUp ? -width * 4 : width * 4;
        surface.firstRow = bottomUp ? bytes + (height - 1) * width * 4 : bytes;
    }
    void change(int x, int y) { *reinterpret_cast<std::uint32_t*>(surface.at(x, y)) ^= 0xFFFFFF; }
};

int coveredCount(const std::vector<RECT>& areas, int x, int y)
{
    int count = 0;
    for (const RECT& r : areas) {
        count += contains(r, POINT{x, y}) ? 1 : 0;
    }
    return count;
}

TEST(PixelSnapshot, NothingChangedIsNothingToShow)
{
    Surface s;
    const PixelSnapshot before(s.surface, RECT{10, 5, 110, 50});
    EXPECT_TRUE(before.changedAreas(s.surface).empty());
}

// A dotted rectangle drawn inside the area, as a button's focus rectangle
// is: its four edges, not the face inside them.
TEST(PixelSnapshot, ADottedOutlineIsItsFourEdges)
{
    for (const bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom-up" : "top-down");
        Surface s(bottomUp);
        const RECT area{10, 20, 110, 45};
        const PixelSnapshot before(s.surface, area);
        const RECT outline{14, 24, 106, 41};
        std::vector<POINT> dots;
        for (int x = outline.left; x < outline.right; x += 2) {
            dots.push_back({x, outline.top});
            dots.push_back({x, outline.bottom - 1});
        }
        for (int y = outline.top + 2; y < outline.bottom - 1; y += 2) {
            dots.push_back({outline.left, y});
            dots.push_back({outline.right - 2, y});
        }
        for (const POINT& dot : dots) {
            s.change(dot.x, dot.y);
        }
        const std::vector<RECT> changed = before.changedAreas(s.surface);
        EXPECT_EQ(changed.size(), 4u);
        int pixels = 0;
        for (const RECT& r : changed) {
            EXPECT_TRUE(containsRect(area, r));
            pixels += (r.right - r.left) * (r.bottom - r.top);
        }
        for (const POINT& dot : dots) {
            EXPECT_EQ(coveredCount(changed, dot.x, dot.y), 1) << dot.x << ", " << dot.y;
        }
        // Two rows and two columns, far less than the outline's box.
        EXPECT_LE(pixels, 2 * 92 + 2 * 15);
    }
}

// Every changed pixel is covered, by exactly one area, whatever the pattern;
// one past the limit of areas gives the box around them all.
TEST(PixelSnapshot, EveryChangedPixelIsCoveredOnce)
{
    struct Case {
        const char* name;
        std::vector<POINT> changes;
        std::size_t areas;
    };
    std::vector<POINT> scattered;
    for (int i = 0; i < 40; ++i) {
        scattered.push_back(POINT{(i * 37) % 100 + 10, (i * 11) % 40 + 10});
    }
    const std::vector<Case> cases = {
        {"one pixel", {{50, 30}}, 1},
        {"two far apart in a row", {{12, 30}, {100, 30}}, 2},
        {"two close in a row", {{40, 30}, {50, 30}}, 1},
        {"a column", {{60, 12}, {60, 13}, {60, 14}, {60, 15}}, 1},
        {"scattered", scattered, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s;
        const PixelSnapshot before(s.surface, RECT{0, 0, Surface::width, Surface::height});
        for (const POINT& p : c.changes) {
            s.change(p.x, p.y);
        }
        const std::vector<RECT> changed = before.changedAreas(s.surface);
        EXPECT_EQ(changed.size(), c.areas);
        for (const POINT& p : c.changes) {
            EXPECT_EQ(coveredCount(changed, p.x, p.y), 1) << p.x << ", " << p.y;
        }
    }
}

} // namespace
