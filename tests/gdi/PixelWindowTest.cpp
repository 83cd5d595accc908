#include "platform/gdi/PixelWindow.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/MemorySurface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

using testing_support::makeSection24;
using testing_support::MemorySurface;

namespace {

// Every pixel of a small bitmap, each a colour of its own.
void paint(HDC dc, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SetPixel(dc, x, y, RGB(static_cast<std::uint8_t>(x * 16 + y), 0x55, 0x99));
        }
    }
}

PixelWindow taken(HDC dc)
{
    PixelWindow window(dc);
    window.refresh();
    return window;
}

// A bitmap's stored bytes, padding and slack included.
std::vector<std::uint8_t> bytesOf(HBITMAP bitmap)
{
    const PixelSurface* pixels = bitmapPixels(bitmap);
    BITMAP info;
    GetObject(bitmap, info);
    const std::uint8_t* first = pixels->rowStep < 0
                                    ? pixels->firstRow + (info.bmHeight - 1) * pixels->rowStep
                                    : pixels->firstRow;
    return {first, first + static_cast<std::size_t>(info.bmWidthBytes) * info.bmHeight};
}

} // namespace

// The window is a faster way to the same pixels: across the formats, and
// with the origin and the clip rect in every combination that moves or
// cuts the drawable area, it reads and writes exactly what GetPixel and
// SetPixel do, for every coordinate in and well around the bitmap.
TEST(PixelWindow, ReadsAndWritesWhatTheContextCallsDo)
{
    struct Setting {
        bool section;
        POINT origin;
        bool clipped;
        RECT clip;
    };
    const Setting settings[] = {
        {false, {0, 0}, false, {}},          {true, {0, 0}, false, {}},
        {false, {2, -1}, false, {}},         {true, {-3, 2}, true, {1, 0, 4, 3}},
        {false, {1, 1}, true, {2, 1, 9, 9}}, {true, {0, 0}, true, {-5, -5, 2, 2}},
        {false, {0, 0}, true, {3, 3, 1, 1}}, // inverted: nothing drawable
    };
    const COLORREF colours[] = {RGB(1, 2, 3), PALETTEINDEX(7), 0x02ABCDEFu, 0x7F102030u};
    for (const Setting& s : settings) {
        const int width = 5;
        const int height = 4;
        MemorySurface viaWindow(s.section ? makeSection24(width, height)
                                          : CreateCompatibleBitmap(HDC{}, width, height));
        MemorySurface viaCalls(s.section ? makeSection24(width, height)
                                         : CreateCompatibleBitmap(HDC{}, width, height));
        for (MemorySurface* surface : {&viaWindow, &viaCalls}) {
            paint(surface->dc, width, height);
            SetViewportOrgEx(surface->dc, s.origin.x, s.origin.y, nullptr);
            SetClipRect(surface->dc, s.clipped ? &s.clip : nullptr);
        }
        const PixelWindow window = taken(viaWindow.dc);
        ASSERT_TRUE(window.current());
        int colour = 0;
        for (int y = -6; y < height + 6; ++y) {
            for (int x = -6; x < width + 6; ++x) {
                ASSERT_EQ(window.getPixel(x, y), GetPixel(viaCalls.dc, x, y)) << x << "," << y;
                const COLORREF c = colours[colour++ % 4];
                ASSERT_EQ(window.setPixel(x, y, c), SetPixel(viaCalls.dc, x, y, c))
                    << x << "," << y;
            }
        }
        EXPECT_EQ(bytesOf(viaWindow.bitmap), bytesOf(viaCalls.bitmap))
            << "section " << s.section << ", origin " << s.origin.x << "," << s.origin.y;
    }
}

TEST(PixelWindow, AWriteLeavesTheBytesAfterThePixelAlone)
{
    for (const bool section : {true, false}) {
        MemorySurface s(section ? makeSection24(2, 1) : CreateCompatibleBitmap(HDC{}, 2, 1));
        std::uint8_t* bits = bitmapPixels(s.bitmap)->firstRow;
        std::memset(bits, 0xAB, 8);
        const PixelWindow window = taken(s.dc);
        EXPECT_EQ(window.setPixel(0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
        // Blue, green, red; then the unused byte of a 32-bit pixel, or the
        // next 24-bit pixel, untouched.
        EXPECT_EQ(bits[0], 3);
        EXPECT_EQ(bits[1], 2);
        EXPECT_EQ(bits[2], 1);
        EXPECT_EQ(bits[3], 0xAB) << section;
    }
}

TEST(PixelWindow, CoordinatesAtTheEndsOfTheRangeReachNothing)
{
    MemorySurface s(CreateCompatibleBitmap(HDC{}, 3, 3));
    SetViewportOrgEx(s.dc, 1, -1, nullptr);
    const PixelWindow window = taken(s.dc);
    for (const int x : {INT_MIN, INT_MIN + 1, -2, 3, INT_MAX - 1, INT_MAX}) {
        for (const int y : {INT_MIN, 1, INT_MAX}) {
            EXPECT_EQ(window.getPixel(x, y), CLR_INVALID) << x << "," << y;
            EXPECT_EQ(window.setPixel(x, y, 0), CLR_INVALID) << x << "," << y;
        }
    }
}

// Each event that can move what a context draws on leaves a window taken
// before it stale; taken again, it follows the context.
TEST(PixelWindow, GoesStaleWhenTheContextsBitmapClipOrOriginChanges)
{
    MemorySurface s(CreateCompatibleBitmap(HDC{}, 4, 4));
    SetPixel(s.dc, 1, 1, RGB(0, 0, 7));
    PixelWindow window = taken(s.dc);

    const HBITMAP other = CreateCompatibleBitmap(HDC{}, 2, 2);
    SetPixel(s.dc, 0, 0, RGB(0, 0, 1)); // a pixel write moves nothing
    EXPECT_TRUE(window.current());

    SelectObject(s.dc, other);
    EXPECT_FALSE(window.current());
    window.refresh();
    EXPECT_EQ(window.getPixel(1, 1), 0u); // the new, black bitmap
    EXPECT_EQ(window.getPixel(3, 3), CLR_INVALID);
    SelectObject(s.dc, s.bitmap);
    DeleteObject(other);

    window.refresh();
    SetViewportOrgEx(s.dc, -1, -1, nullptr);
    EXPECT_FALSE(window.current());
    window.refresh();
    EXPECT_EQ(window.getPixel(2, 2), RGB(0, 0, 7));

    const RECT clip{0, 0, 1, 1};
    SetClipRect(s.dc, &clip);
    EXPECT_FALSE(window.current());
    window.refresh();
    EXPECT_EQ(window.getPixel(2, 2), CLR_INVALID);
    EXPECT_EQ(window.getPixel(1, 1), RGB(0, 0, 1));
}

TEST(PixelWindow, ADeletedContextWhoseSlotIsReusedIsNeverReached)
{
    auto red = std::make_unique<MemorySurface>(CreateCompatibleBitmap(HDC{}, 2, 2));
    SetPixel(red->dc, 1, 1, RGB(255, 0, 0));
    PixelWindow window = taken(red->dc);
    EXPECT_EQ(window.getPixel(1, 1), RGB(255, 0, 0));

    // Another object going leaves the window's context as it was.
    DeleteObject(CreateCompatibleBitmap(HDC{}, 1, 1));
    EXPECT_FALSE(window.current());
    window.refresh();
    EXPECT_EQ(window.setPixel(0, 0, RGB(0, 9, 0)), RGB(0, 9, 0));
    EXPECT_EQ(GetPixel(red->dc, 0, 0), RGB(0, 9, 0));

    // The context and its bitmap going, and new ones taking their slots
    // (and likely their memory): the window names nothing any more.
    red.reset();
    MemorySurface blue(CreateCompatibleBitmap(HDC{}, 2, 2));
    SetPixel(blue.dc, 1, 1, RGB(0, 0, 255));
    EXPECT_FALSE(window.current());
    window.refresh();
    EXPECT_FALSE(window.current()); // looked up again at every use
    EXPECT_EQ(window.getPixel(1, 1), CLR_INVALID);
    EXPECT_EQ(window.setPixel(1, 1, RGB(1, 1, 1)), CLR_INVALID);
    EXPECT_EQ(GetPixel(blue.dc, 1, 1), RGB(0, 0, 255));
}

TEST(PixelWindow, WithoutAContextOrABitmapItReachesNothing)
{
    const PixelWindow none;
    EXPECT_FALSE(none.current());
    EXPECT_EQ(none.getPixel(0, 0), CLR_INVALID);

    const HDC empty = CreateCompatibleDC(HDC{});
    const PixelWindow window = taken(empty);
    EXPECT_TRUE(window.current());
    EXPECT_EQ(window.getPixel(0, 0), CLR_INVALID);
    EXPECT_EQ(window.setPixel(0, 0, 0), CLR_INVALID);
    DeleteDC(empty);
}
