#include "picture/DifferencePicture.h"
#include "platform/classes/Exception.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/gdi/DefaultPalette.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelStorage.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"
#include "tests/support/HandleLimit.h"
#include "tests/support/NamedCases.h"
#include "tests/support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

void loadPicture(TPicture& picture, const Bytes& bmpFile)
{
    TMemoryStream stream(makeRecord("TBitmap", bmpFile));
    picture.ReadData(stream);
}

void loadStored(TPicture& picture, const char* name)
{
    loadPicture(picture, readFile(std::string(ODEJ_RESOURCES_DIR) + "/" + name));
}

// Every pixel of a picture, read through its canvas, column by column.
std::vector<std::uint32_t> pixelsOf(TPicture& picture)
{
    std::vector<std::uint32_t> pixels;
    TBitmap* bitmap = picture.Bitmap();
    for (int x = 0; x < bitmap->Width(); ++x) {
        for (int y = 0; y < bitmap->Height(); ++y) {
            pixels.push_back(static_cast<std::uint32_t>(bitmap->Canvas()->GetPixel(x, y)));
        }
    }
    return pixels;
}

// The stored rows of a picture's image, padding included.
Bytes rowsOf(TPicture& picture)
{
    BITMAP info;
    if (!GetObject(picture.Bitmap()->Handle(), info) || info.bmBits == nullptr) {
        return {};
    }
    const auto* bits = static_cast<const std::uint8_t*>(info.bmBits);
    return Bytes(bits, bits + static_cast<std::size_t>(info.bmWidthBytes) * info.bmHeight);
}

} // namespace

struct ColourCase {
    const char* name;
    std::uint32_t a;
    std::uint32_t b;
    std::int32_t value;  // b - a + 0x00FF0000
    std::uint32_t shown; // the colour the pixel of picture C receives
};

class ColourCases : public ::testing::TestWithParam<ColourCase> {};

// One pixel each, through the whole path: records into 24-bit sections,
// canvas reads, the arithmetic, the canvas write with its colour conversion.
TEST_P(ColourCases, GiveTheirValueAndColour)
{
    const ColourCase& c = GetParam();
    EXPECT_EQ(differenceColor(static_cast<TColor>(c.b), static_cast<TColor>(c.a)), c.value);

    TPicture a, b, result;
    loadPicture(a, makeBmpFile(1, 1, [&](int, int) { return c.a; }));
    loadPicture(b, makeBmpFile(1, 1, [&](int, int) { return c.b; }));
    computeDifferencePicture(a, b, result);
    ASSERT_EQ(result.Width(), 1);
    EXPECT_EQ(static_cast<std::uint32_t>(result.Bitmap()->Canvas()->GetPixel(0, 0)), c.shown)
        << std::hex << c.shown;
}

// Values with top byte 1 reach the pixel write unchanged, where the low 16
// bits pick an entry of the default palette (past its end: entry 0).
INSTANTIATE_TEST_SUITE_P(
    Table, ColourCases,
    ::testing::Values(
        ColourCase{"Equal", 0x00123456, 0x00123456, 0x00FF0000, 0x00FF0000},
        ColourCase{"BrighterRed", 0x00404040, 0x00404060, 0x00FF0020, 0x00FF0020},
        ColourCase{"DarkerRed", 0x00404060, 0x00404040, 0x00FEFFE0, 0x00FEFFE0},
        ColourCase{"BrighterGreen", 0x00404040, 0x00406040, 0x00FF2000, 0x00FF2000},
        ColourCase{"DarkerGreen", 0x00404040, 0x00402040, 0x00FEE000, 0x00FEE000},
        ColourCase{"BrighterBlue", 0x00404040, 0x00604040, 0x011F0000, defaultPalette()[0]},
        ColourCase{"DarkerBlue", 0x00404040, 0x00204040, 0x00DF0000, 0x00DF0000},
        ColourCase{"BlueOverBlack", 0x00FF0000, 0x00000000, 0x00000000, 0x00000000},
        ColourCase{"BlackUnderWhite", 0x00000000, 0x00FFFFFF, 0x01FEFFFF, defaultPalette()[0]},
        ColourCase{"WhiteOverBlack", 0x00FFFFFF, 0x00000000, -0x0000FFFF, GetSysColor(1)},
        ColourCase{"PaletteIndexFive", 0x00100000, 0x00110005, 0x01000005, defaultPalette()[5]},
        ColourCase{"SystemColourFifteen", 0x00FFFFFF, 0x0000000E, -0x0000FFF1, GetSysColor(15)}),
    testing_support::caseName);

class StoredPair : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadStored(a, "picture-a.bmp");
        loadStored(b, "picture-b.bmp");
    }
    TPicture a, b, c;
};

TEST_F(StoredPair, PictureCIsBMinusAPlusBlueAtEveryPixel)
{
    const Bytes fileA = readFile(std::string(ODEJ_RESOURCES_DIR) + "/picture-a.bmp");
    const Bytes fileB = readFile(std::string(ODEJ_RESOURCES_DIR) + "/picture-b.bmp");
    computeDifferencePicture(a, b, c);
    ASSERT_EQ(c.Width(), 157);
    ASSERT_EQ(c.Height(), 200);
    TCanvas* canvas = c.Bitmap()->Canvas();
    for (int x = 0; x < 157; ++x) {
        for (int y = 0; y < 200; ++y) {
            const std::int32_t v = static_cast<std::int32_t>(bmpPixel(fileB, x, y)) -
                                   static_cast<std::int32_t>(bmpPixel(fileA, x, y)) + 0xFF0000;
            // The stored pair only ever darkens B, so every value is a plain colour.
            ASSERT_GE(v, 0);
            ASSERT_LE(v, 0xFFFFFF);
            ASSERT_EQ(canvas->GetPixel(x, y), v) << x << "," << y;
        }
    }
}

TEST_F(StoredPair, ClicksRepeatExactlyAndLeaveAAndBUntouched)
{
    const Bytes rowsA = rowsOf(a);
    const Bytes rowsB = rowsOf(b);
    const HBITMAP handleA = a.Bitmap()->Handle();

    const std::size_t beforeFirst = liveGdiHandleCount();
    computeDifferencePicture(a, b, c);
    // What stays is picture C's image, and nothing else.
    EXPECT_EQ(liveGdiHandleCount(), beforeFirst + 1);
    const std::vector<std::uint32_t> first = pixelsOf(c);

    const std::size_t beforeSecond = liveGdiHandleCount();
    TBitmap* bitmapC = c.Bitmap();
    computeDifferencePicture(a, b, c);
    EXPECT_EQ(liveGdiHandleCount(), beforeSecond);
    EXPECT_EQ(c.Bitmap(), bitmapC);
    EXPECT_EQ(pixelsOf(c), first);

    EXPECT_EQ(a.Bitmap()->Handle(), handleA);
    EXPECT_EQ(rowsOf(a), rowsA);
    EXPECT_EQ(rowsOf(b), rowsB);
}

TEST_F(StoredPair, EqualPicturesGivePureBlueEverywhere)
{
    computeDifferencePicture(a, a, c);
    const std::vector<std::uint32_t> pixels = pixelsOf(c);
    ASSERT_EQ(pixels.size(), 157u * 200u);
    for (const std::uint32_t p : pixels) {
        ASSERT_EQ(p, 0x00FF0000u);
    }
}

TEST_F(StoredPair, PictureCReportsItsChangeOnce)
{
    int changes = 0;
    c.OnChange = [&](TObject*) { ++changes; };
    computeDifferencePicture(a, b, c);
    // One for the bitmap the first click creates, at least one for the
    // assignment.
    EXPECT_GE(changes, 2);
    changes = 0;
    computeDifferencePicture(a, b, c);
    EXPECT_GE(changes, 1);
}

TEST_F(StoredPair, RunningOutOfHandlesAtAnyStepFailsCleanly)
{
    computeDifferencePicture(a, b, c);
    const std::vector<std::uint32_t> good = pixelsOf(c);
    TPicture fresh;

    // Each extra handle lets the click get one step further. It creates the
    // result's image and a context that clears it (then gone again), then
    // contexts for the B copy, the A copy and the result: four at its peak.
    // A click that keeps a handle on a failed step eats the room it is
    // given, so the tries stop at far more room than it needs.
    const std::size_t live = liveGdiHandleCount();
    int failures = 0;
    bool succeeded = false;
    for (std::size_t room = 0; room < 16 && !succeeded; ++room) {
        ScopedHandleLimit limit(live + room);
        try {
            computeDifferencePicture(a, b, fresh);
        } catch (const EOutOfResources&) {
            ++failures;
            EXPECT_EQ(liveGdiHandleCount(), live) << room;
            EXPECT_EQ(fresh.Graphic(), nullptr) << room;
            continue;
        }
        EXPECT_EQ(liveGdiHandleCount(), live + 1) << room;
        succeeded = true;
    }
    ASSERT_TRUE(succeeded) << "still out of handles with 15 to spare";
    EXPECT_EQ(failures, 4);
    EXPECT_EQ(pixelsOf(fresh), good);
}

TEST(DifferencePicture, AnEmptyPictureAGivesAnEmptyPictureC)
{
    TPicture a, b, c;
    loadPicture(b, makeBmpFile(2, 2, [](int, int) { return 0x00808080u; }));
    EXPECT_NO_THROW(computeDifferencePicture(a, b, c));
    ASSERT_NE(c.Graphic(), nullptr);
    EXPECT_TRUE(c.Graphic()->Empty());
    EXPECT_EQ(c.Width(), 0);
}

TEST(DifferencePicture, BoundsComeFromPictureAAlone)
{
    // A larger than B: the reads off B give -1, a value of its own; a
    // smaller B must not stop the loops early.
    TPicture a, b, c;
    loadPicture(a, makeBmpFile(3, 2, [](int, int) { return 0x00000001u; }));
    loadPicture(b, makeBmpFile(1, 1, [](int, int) { return 0x00000001u; }));
    computeDifferencePicture(a, b, c);
    ASSERT_EQ(c.Width(), 3);
    ASSERT_EQ(c.Height(), 2);
    EXPECT_EQ(c.Bitmap()->Canvas()->GetPixel(0, 0), 0x00FF0000);
    EXPECT_EQ(c.Bitmap()->Canvas()->GetPixel(2, 1), differenceColor(-1, 1));
}

// At a size whose result image has a mapping of its own, the click's
// previous picture C is kept for the next click's result, and only that:
// the result comes out right and white-based each time, and nothing is
// kept once the pictures have gone.
TEST(DifferencePicture, ALargeClickKeepsOnlyThePreviousPictureCAndNothingAfterThePictures)
{
    const int width = 1024;
    const int height = static_cast<int>(PixelStorage::largeBytes / (width * 4));
    const std::size_t imageBytes = static_cast<std::size_t>(width) * height * 4 + 1;
    const auto colourA = [](int x, int y) { return static_cast<std::uint32_t>(x * 5 + y); };
    const auto colourB = [](int x, int y) { return static_cast<std::uint32_t>(x * 7 + y * 3); };
    {
        TPicture a, b, c;
        loadPicture(a, makeBmpFile(width, height, colourA));
        loadPicture(b, makeBmpFile(width, height, colourB));
        computeDifferencePicture(a, b, c);
        EXPECT_EQ(PixelStorage::keptBytes(), 0u);
        for (int click = 2; click <= 3; ++click) {
            computeDifferencePicture(a, b, c);
            EXPECT_EQ(PixelStorage::keptBytes(), imageBytes) << click;
        }
        TCanvas* canvas = c.Bitmap()->Canvas();
        for (int x = 0; x < width; x += 37) {
            for (int y = 0; y < height; y += 29) {
                const TColor v = differenceColor(static_cast<TColor>(colourB(x, y)),
                                                 static_cast<TColor>(colourA(x, y)));
                ASSERT_EQ(canvas->GetPixel(x, y), v) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(PixelStorage::keptBytes(), 0u);
}
