/*
 * Drives the GDI emulation through its handle calls, mostly on memory surfaces, and compares
 * results with exact colours, bytes and handle counts. A surface pairs a device context with a
 * bitmap. Drawing calls move coordinates by the viewport origin, cut them to the clip and the
 * bitmap, and resolve the colour before storing it. The live handle count and its limit are shared
 * by the whole process, so the limit test measures against the count it finds at its start. Tests
 * with a raw bits pointer also check row order and padding, which pixel reads cannot show.
 */
#include "platform/gdi/Gdi.h"
#include "platform/gdi/DefaultPalette.h"
#include "platform/gdi/DeviceContextObject.h"
#include "platform/gdi/Text.h"
#include "tests/support/HandleLimit.h"
#include "tests/support/MemorySurface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using testing_support::makeSection24;
using testing_support::MemorySurface;
using testing_support::ScopedHandleLimit;

TEST(HandleTable, CreationFailsAtTheLimitAndLeavesNothingBehind)
{
    // Counting from the current total keeps the test independent of objects that are already
    // alive.
    const std::size_t before = liveGdiHandleCount();
    {
        // Room for exactly one more object: the first bitmap takes it, and the bitmap, context and
        // copy asked for next must all fail, as the three kinds of creation draw on the same
        // limit.
        ScopedHandleLimit limit(before + 1);
        const HBITMAP first = CreateCompatibleBitmap(HDC{}, 4, 4);
        ASSERT_TRUE(first);
        EXPECT_FALSE(CreateCompatibleBitmap(HDC{}, 4, 4));
        EXPECT_FALSE(CreateCompatibleDC(HDC{}));
        EXPECT_FALSE(CopyImage(first));
        EXPECT_EQ(liveGdiHandleCount(), before + 1);
        EXPECT_TRUE(DeleteObject(first));
    }
    // A failed creation that still took a slot would show up here as a higher count.
    EXPECT_EQ(liveGdiHandleCount(), before);
}

TEST(HandleTable, DefaultLimitIsTenThousand)
{
    EXPECT_EQ(gdiHandleLimit(), 10'000u);
}

TEST(HandleTable, StaleAndMistypedHandlesAreRefused)
{
    const HBITMAP bitmap = CreateCompatibleBitmap(HDC{}, 2, 2);
    ASSERT_TRUE(DeleteObject(bitmap));
    // The freed slot is reused by the next object; the old handle must not
    // reach it.
    const HBITMAP reused = CreateCompatibleBitmap(HDC{}, 2, 2);
    EXPECT_FALSE(DeleteObject(bitmap));
    BITMAP info;
    EXPECT_FALSE(GetObject(bitmap, info));
    EXPECT_TRUE(GetObject(reused, info));

    const HDC dc = CreateCompatibleDC(HDC{});
    // The same handle value wrapped in the other type: the table has to check the kind of object
    // as well as whether the slot is live. Both objects must survive these calls, as the proper
    // deletions below still succeed.
    EXPECT_FALSE(DeleteObject(HBITMAP{dc.value}));
    EXPECT_FALSE(DeleteDC(HDC{reused.value}));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(reused));
}

TEST(HandleTable, ASelectedBitmapCannotBeDeleted)
{
    const HBITMAP bitmap = CreateCompatibleBitmap(HDC{}, 2, 2);
    const HDC dc = CreateCompatibleDC(HDC{});
    // SelectObject answers with the previous selection, and a new context has no bitmap, hence the
    // empty handle. Selecting the empty handle later takes the bitmap out again, and only then can
    // it be deleted.
    EXPECT_EQ(SelectObject(dc, bitmap), HBITMAP{});
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(SelectObject(dc, HBITMAP{}), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(Pixels, OutsideTheBitmapOrWithoutOneGiveClrInvalid)
{
    MemorySurface s(CreateCompatibleBitmap(HDC{}, 3, 2));
    struct Point {
        int x, y;
    };
    // Valid coordinates are x 0 to 2 and y 0 to 1, so the first four points lie one step past each
    // edge and the last is outside in both directions.
    for (const Point p : {Point{-1, 0}, Point{3, 0}, Point{0, -1}, Point{0, 2}, Point{-5, 9}}) {
        EXPECT_EQ(GetPixel(s.dc, p.x, p.y), CLR_INVALID) << p.x << "," << p.y;
        EXPECT_EQ(SetPixel(s.dc, p.x, p.y, 0), CLR_INVALID) << p.x << "," << p.y;
    }
    const HDC empty = CreateCompatibleDC(HDC{});
    EXPECT_EQ(GetPixel(empty, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(empty, 0, 0, 0), CLR_INVALID);
    DeleteDC(empty);
    EXPECT_EQ(GetPixel(HDC{}, 0, 0), CLR_INVALID);
}

TEST(Pixels, DisplayBitmapsHoldEvery24BitColourExactly)
{
    MemorySurface s(CreateCompatibleBitmap(HDC{}, 64, 64));
    BITMAP info;
    ASSERT_TRUE(GetObject(s.bitmap, info));
    EXPECT_EQ(info.bmBitsPixel, 32);
    // A stride through all 2^24 colours, each channel's every value included.
    for (COLORREF c = 0; c <= 0xFFFFFF; c += 0x010101 * 3 + 0x10000) {
        ASSERT_EQ(SetPixel(s.dc, 5, 7, c), c);
        ASSERT_EQ(GetPixel(s.dc, 5, 7), c);
    }
    // The loop moves in steps of 0x040303 and its last colour is 0xFCBDBD, so white, the highest
    // value, is checked separately.
    EXPECT_EQ(SetPixel(s.dc, 0, 0, 0xFFFFFF), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(s.dc, 0, 0), 0xFFFFFFu);
}

TEST(Pixels, SectionsKeepBottomUpRowsAndTheirPadding)
{
    void* bits = nullptr;
    MemorySurface s(makeSection24(3, 2, &bits));
    ASSERT_NE(bits, nullptr);
    auto* rows = static_cast<std::uint8_t*>(bits);
    const std::size_t stride = 12; // 9 bytes of pixels, 3 of padding
    // A filler that is neither zero nor one of the written channel values makes any stray write to
    // padding or to a neighbouring pixel visible.
    std::memset(rows, 0xAB, 2 * stride);

    SetPixel(s.dc, 0, 0, RGB(1, 2, 3)); // top row: stored second
    SetPixel(s.dc, 2, 1, RGB(4, 5, 6)); // bottom row: stored first
    // Pixels are stored blue, green, red. Pixel (2, 1) is in the first stored row at byte 2 * 3 =
    // 6, and pixel (0, 0) starts the second stored row at byte 12.
    const std::vector<std::uint8_t> expected = {0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 6,    5,
                                                4,    0xAB, 0xAB, 0xAB, 3,    2,    1,    0xAB,
                                                0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB};
    EXPECT_EQ(std::vector<std::uint8_t>(rows, rows + 2 * stride), expected);
    EXPECT_EQ(GetPixel(s.dc, 1, 0), 0xABABABu);
}

TEST(Pixels, ColourReferencesResolveByTheirTopByte)
{
    MemorySurface s(CreateCompatibleBitmap(HDC{}, 1, 1));
    const auto palette = defaultPalette();
    ASSERT_EQ(palette.size(), 20u);
    struct Case {
        COLORREF given;
        COLORREF stored;
    };
    // With top byte 1 the low 16 bits are the index and the third byte is ignored, so 0x011F0000
    // means entry 0. With the other top bytes tried here, the lower three bytes are the colour
    // itself.
    const Case cases[] = {
        {0x00123456, 0x00123456},        // plain triple
        {PALETTEINDEX(0), palette[0]},   // palette entry 0
        {PALETTEINDEX(5), palette[5]},   // palette entry 5
        {PALETTEINDEX(19), palette[19]}, // last entry
        {PALETTEINDEX(20), palette[0]},  // past the end: entry 0
        {0x01FEFFFF, palette[0]},        // index 0xFFFF
        {0x011F0000, palette[0]},        // index 0
        {0x02345678, 0x00345678},        // palette-relative triple
        {0x80ABCDEF, 0x00ABCDEF},        // any other top byte: the triple
    };
    for (const Case& c : cases) {
        // SetPixel answers with the colour after resolving, not with the reference it was given,
        // so both calls must agree on the stored value.
        EXPECT_EQ(SetPixel(s.dc, 0, 0, c.given), c.stored) << std::hex << c.given;
        EXPECT_EQ(GetPixel(s.dc, 0, 0), c.stored) << std::hex << c.given;
    }
}

TEST(Pixels, AContextWithoutAPaletteGivesBlackForEveryPaletteIndex)
{
    // The object is built directly instead of through CreateCompatibleDC, which leaves its palette
    // empty. The usual fallback to entry 0 has nothing to read then, so an index gives black,
    // while a plain triple does not need the palette.
    DeviceContextObject context;
    ASSERT_TRUE(context.palette.empty());
    EXPECT_EQ(context.resolve(PALETTEINDEX(0)), RGB(0, 0, 0));
    EXPECT_EQ(context.resolve(PALETTEINDEX(7)), RGB(0, 0, 0));
    EXPECT_EQ(context.resolve(0x00123456), 0x00123456u);
}

TEST(Bitmaps, NewSectionsAndCopiesAreExact)
{
    void* bits = nullptr;
    // A negative height makes the first stored row the top one. Five pixels take 15 bytes, padded
    // to a row of 16, so three rows fill 48 bytes.
    const HBITMAP section = makeSection24(5, -3, &bits); // top-down
    ASSERT_TRUE(section);
    auto* rows = static_cast<std::uint8_t*>(bits);
    for (std::size_t i = 0; i < 16 * 3; ++i) {
        // Multiplying by 7 gives 48 different byte values, so a shifted or swapped row in the copy
        // cannot compare equal. The padding is part of the comparison too.
        rows[i] = static_cast<std::uint8_t>(i * 7);
    }
    const HBITMAP copy = CopyImage(section);
    BITMAP a, b;
    ASSERT_TRUE(GetObject(section, a));
    ASSERT_TRUE(GetObject(copy, b));
    EXPECT_EQ(b.bmBitsPixel, 24);
    EXPECT_EQ(b.bmWidthBytes, 16);
    EXPECT_EQ(std::memcmp(a.bmBits, b.bmBits, 16 * 3), 0);
    // The copy needs memory of its own: sharing it would let drawing on one bitmap change the
    // other.
    EXPECT_NE(a.bmBits, b.bmBits);
    DeleteObject(section);
    DeleteObject(copy);
}

TEST(Bitmaps, UnsupportedFormatsAndSizesAreRefused)
{
    BITMAPINFO info;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    for (const std::uint16_t bits : {1, 4, 8, 16}) {
        info.bmiHeader.biBitCount = bits;
        EXPECT_FALSE(CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, nullptr, nullptr, 0)) << bits;
    }
    info.bmiHeader.biBitCount = 24;
    // The depth is back to 24, which is supported, so the compression value alone must cause the
    // refusal.
    info.bmiHeader.biCompression = 1;
    EXPECT_FALSE(CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, nullptr, nullptr, 0));
    EXPECT_FALSE(CreateCompatibleBitmap(HDC{}, 0, 5));
    EXPECT_FALSE(CreateCompatibleBitmap(HDC{}, -1, 5));
    // Both sides are positive here, but 2^20 by 2^20 pixels is 2^40, more than a 32-bit size can
    // hold. The request has to be refused rather than wrapped to a small allocation.
    EXPECT_FALSE(CreateCompatibleBitmap(HDC{}, 1 << 20, 1 << 20));
}

TEST(Bitmaps, PatBltFillsClippedToTheBitmap)
{
    MemorySurface s(CreateCompatibleBitmap(HDC{}, 4, 4));
    // The rectangle starts left of the bitmap and runs far past its right and bottom edges. After
    // clipping, columns 0 to 3 of rows 2 and 3 are left.
    EXPECT_TRUE(PatBlt(s.dc, -10, 2, 1 << 30, 1 << 30, WHITENESS));
    EXPECT_EQ(GetPixel(s.dc, 0, 1), 0u);
    EXPECT_EQ(GetPixel(s.dc, 0, 2), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(s.dc, 3, 3), 0xFFFFFFu);
    // A raster operation that PatBlt does not support is reported as a failure.
    EXPECT_FALSE(PatBlt(s.dc, 0, 0, 1, 1, 0x00CC0020));
}

TEST(Bitmaps, FillsOfSectionsSetTheirAreaAndLeaveEveryOtherByteAlone)
{
    void* bits = nullptr;
    MemorySurface s(makeSection24(3, 4, &bits));
    auto* rows = static_cast<std::uint8_t*>(bits);
    const std::size_t stride = 12; // 9 bytes of pixels, 3 of padding
    std::vector<std::uint8_t> before(4 * stride);
    for (std::size_t i = 0; i < before.size(); ++i) {
        // The 48 bytes run from 0x80 to 0xAF, all different and none equal to the fill's 1, 2 or
        // 3, so each changed byte can be told from an untouched one.
        before[i] = static_cast<std::uint8_t>(0x80 + i);
    }
    std::memcpy(rows, before.data(), before.size());
    // Columns 1 and 2 of rows 1 to 3, stored bottom-up.
    EXPECT_TRUE(FillRect(s.dc, RECT{1, 1, 9, 9}, RGB(1, 2, 3)));
    std::vector<std::uint8_t> expected = before;
    for (int y = 1; y < 4; ++y) {
        for (int x = 1; x < 3; ++x) {
            // Row y of the four is stored at position 3 - y. Pixel (1, 1) therefore starts at 2 *
            // 12 + 3 = byte 27.
            const std::size_t at = static_cast<std::size_t>(3 - y) * stride + 3 * x;
            expected[at] = 3;
            expected[at + 1] = 2;
            expected[at + 2] = 1;
        }
    }
    EXPECT_EQ(std::vector<std::uint8_t>(rows, rows + before.size()), expected);
}

TEST(Drawing, OriginAndClipApplyToPixelsFillsAndCopies)
{
    MemorySurface s(CreateCompatibleBitmap(HDC{}, 8, 8));
    ASSERT_TRUE(SetViewportOrgEx(s.dc, 2, 3, nullptr));
    EXPECT_EQ(SetPixel(s.dc, 0, 0, RGB(9, 9, 9)), RGB(9, 9, 9));
    SetViewportOrgEx(s.dc, 0, 0, nullptr);
    // With the origin back at zero, the pixel written at (0, 0) is read at (2, 3), which shows
    // that the origin was added to the coordinates.
    EXPECT_EQ(GetPixel(s.dc, 2, 3), RGB(9, 9, 9));

    // The clip is in bitmap coordinates, whatever the origin.
    const RECT clip{1, 1, 4, 4};
    SetClipRect(s.dc, &clip);
    SetViewportOrgEx(s.dc, 1, 1, nullptr);
    EXPECT_TRUE(FillRect(s.dc, RECT{-100, -100, 100, 100}, RGB(1, 2, 3)));
    // With the origin at (1, 1) this is bitmap pixel (6, 6): inside the 8 x 8 bitmap but outside
    // the clip, which is enough to refuse both the write and the read.
    EXPECT_EQ(SetPixel(s.dc, 5, 5, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(s.dc, 5, 5), CLR_INVALID);
    SetClipRect(s.dc, nullptr);
    SetViewportOrgEx(s.dc, 0, 0, nullptr);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The right and bottom edges of the clip are exclusive, so 1 to 4 covers pixels 1, 2
            // and 3. The earlier pixel at (2, 3) lies inside and has been painted over.
            const bool inside = x >= 1 && x < 4 && y >= 1 && y < 4;
            EXPECT_EQ(GetPixel(s.dc, x, y), inside ? RGB(1, 2, 3) : 0u) << x << "," << y;
        }
    }
}

TEST(Drawing, BitBltCopiesBetweenFormatsWithinBothBitmaps)
{
    void* bits = nullptr;
    MemorySurface from(makeSection24(3, 2, &bits));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            SetPixel(from.dc, x, y,
                     RGB(static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 7));
        }
    }
    MemorySurface to(CreateCompatibleBitmap(HDC{}, 5, 5));
    PatBlt(to.dc, 0, 0, 5, 5, WHITENESS);
    SetViewportOrgEx(to.dc, 1, 0, nullptr);
    // Asks for more than the source holds: only its 3 x 2 pixels arrive.
    EXPECT_TRUE(BitBlt(to.dc, 2, 1, 10, 10, from.dc, 0, 0, SRCCOPY));
    SetViewportOrgEx(to.dc, 0, 0, nullptr);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 5; ++x) {
            // The origin moves the target from column 2 to column 3, and the bitmap ends after
            // column 4, so two source columns fit. Pixel (4, 2) comes from source (1, 1) and holds
            // RGB(10, 10, 7).
            const bool copied = x >= 3 && x < 5 && y >= 1 && y < 3;
            const COLORREF expected = copied ? RGB(static_cast<std::uint8_t>(10 * (x - 3)),
                                                   static_cast<std::uint8_t>(10 * (y - 1)), 7)
                                             : RGB(255, 255, 255);
            EXPECT_EQ(GetPixel(to.dc, x, y), expected) << x << "," << y;
        }
    }
    // WHITENESS needs no source and is accepted by PatBlt, but BitBlt refuses it.
    EXPECT_FALSE(BitBlt(to.dc, 0, 0, 1, 1, from.dc, 0, 0, WHITENESS));
}
