#include "platform/graphics/PictureScaling.h"
#include "platform/classes/Exception.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TBitmap> makeBitmap(int width, int height,
                                    const std::function<TColor(int, int)>& color)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bitmap->Canvas()->SetPixel(x, y, color(x, y));
        }
    }
    return bitmap;
}

// Every pixel of the bitmap, checked against the expected colour.
void expectPixels(TBitmap& bitmap, const std::function<TColor(int, int)>& expected)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            ASSERT_EQ(bitmap.Canvas()->GetPixel(x, y), expected(x, y)) << x << "," << y;
        }
    }
}

} // namespace

TEST(SizeToFit, KeepsTheProportionsAndNeverEnlarges)
{
    struct Case {
        int width, height, boxWidth, boxHeight;
        ScaledSize expected;
    };
    const Case cases[] = {
        {157, 200, 157, 200, {157, 200}},   // the stored pictures: as they are
        {100, 50, 157, 200, {100, 50}},     // smaller: never enlarged
        {4000, 3000, 157, 200, {157, 118}}, // a photo: 117.75 rounds to 118
        {3000, 4000, 157, 200, {150, 200}}, // upright: the height binds
        {314, 400, 157, 200, {157, 200}},   // twice the pane exactly
        {10000, 1, 157, 200, {157, 1}},     // a line stays a line
        {1, 10000, 157, 200, {1, 200}},     // a column too
        {158, 200, 157, 200, {157, 199}},   // one pixel too wide
        {157, 201, 157, 200, {156, 200}},   // one too tall
        {0, 10, 157, 200, {0, 0}},          // nothing to show
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sizeToFit(c.width, c.height, c.boxWidth, c.boxHeight), c.expected)
            << c.width << " x " << c.height;
    }
}

TEST(ScaleBitmap, AUniformPictureStaysUniform)
{
    const TColor color = 0x63C811;
    auto source = makeBitmap(641, 479, [&](int, int) { return color; });
    const ScaledSize size = sizeToFit(641, 479, 157, 200);
    auto scaled = ScaleBitmap(*source, size.width, size.height);
    ASSERT_EQ(scaled->Width(), 157);
    ASSERT_EQ(scaled->Height(), 117);
    expectPixels(*scaled, [&](int, int) { return color; });
}

TEST(ScaleBitmap, AHalvedCheckerboardIsEvenGrey)
{
    auto source =
        makeBitmap(314, 400, [](int x, int y) { return (x + y) % 2 ? clWhite : clBlack; });
    auto scaled = ScaleBitmap(*source, 157, 200);
    // Two black and two white pixels each: 127.5, rounded up.
    expectPixels(*scaled, [](int, int) { return static_cast<TColor>(0x808080); });
}

TEST(ScaleBitmap, WeighsEachSourcePixelByTheShareItCovers)
{
    // Three columns into two: each target column takes a whole pixel and a
    // half of the middle one, so (0 * 2 + 90) / 3 and (90 + 255 * 2) / 3;
    // each channel on its own.
    const TColor left = RGB(0, 30, 255);
    const TColor middle = RGB(90, 0, 60);
    const TColor right = RGB(255, 120, 0);
    auto source = makeBitmap(3, 1, [&](int x, int) {
        return x == 0 ? left : x == 1 ? middle : right;
    });
    auto scaled = ScaleBitmap(*source, 2, 1);
    EXPECT_EQ(scaled->Canvas()->GetPixel(0, 0), static_cast<TColor>(RGB(30, 20, 190)));
    EXPECT_EQ(scaled->Canvas()->GetPixel(1, 0), static_cast<TColor>(RGB(200, 80, 20)));
}

TEST(ScaleBitmap, AColumnOnePixelWideAveragesItsRuns)
{
    auto source =
        makeBitmap(1, 1000, [](int, int y) { return static_cast<TColor>(RGB(y % 5 * 50, 0, 7)); });
    auto scaled = ScaleBitmap(*source, 1, 200);
    // Every five pixels (0, 50, 100, 150, 200) make one: 100.
    expectPixels(*scaled, [](int, int) { return static_cast<TColor>(RGB(100, 0, 7)); });
}

TEST(ScaleBitmap, TheSameSizeKeepsEveryPixelOfABottomUpSection)
{
    TPicture picture;
    picture.LoadFromFile(std::string(ODEJ_RESOURCES_DIR) + "/picture-a.bmp");
    TBitmap* source = picture.Bitmap();
    auto scaled = ScaleBitmap(*source, source->Width(), source->Height());
    expectPixels(*scaled, [&](int x, int y) { return source->Canvas()->GetPixel(x, y); });
}

TEST(ScaleBitmap, RefusesToEnlargeAndLeavesAnEmptyBitmapEmpty)
{
    const std::size_t handles = liveGdiHandleCount();
    auto source = makeBitmap(4, 4, [](int, int) { return clBlack; });
    EXPECT_THROW(ScaleBitmap(*source, 5, 4), EInvalidOperation);
    EXPECT_THROW(ScaleBitmap(*source, 0, 4), EInvalidOperation);
    TBitmap empty;
    EXPECT_TRUE(ScaleBitmap(empty, 10, 10)->Empty());
    source.reset();
    EXPECT_EQ(liveGdiHandleCount(), handles);
}
