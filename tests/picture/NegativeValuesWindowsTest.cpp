// On Windows the click's negative values take the system's own colour of
// the index their low byte names, through the whole path from the stored
// records to picture C.

#include "picture/DifferencePicture.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"
#include "tests/support/SystemColorQueryWindows.h"
#include "tests/support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace testing_support;

namespace {

void loadPicture(TPicture& picture, const Bytes& bmpFile)
{
    TMemoryStream stream(makeRecord("TBitmap", bmpFile));
    picture.ReadData(stream);
}

} // namespace

// Over white, a B whose blue is 0 gives b - a + blue < 0 with the low byte
// B's red + 1: one pixel for each of the 256 low bytes.
TEST(NegativeValues, TakeTheSystemsColourOfTheirLowByte)
{
    TPicture a, b, c;
    loadPicture(a, makeBmpFile(256, 1, [](int, int) { return 0x00FFFFFFu; }));
    loadPicture(b, makeBmpFile(256, 1, [](int x, int) {
                    return static_cast<std::uint32_t>((x + 0xFF) & 0xFF);
                }));
    computeDifferencePicture(a, b, c);
    ASSERT_EQ(c.Width(), 256);
    TCanvas* canvas = c.Bitmap()->Canvas();
    for (int x = 0; x < 256; ++x) {
        const TColor value = differenceColor(b.Bitmap()->Canvas()->GetPixel(x, 0),
                                             a.Bitmap()->Canvas()->GetPixel(x, 0));
        ASSERT_LT(value, 0);
        ASSERT_EQ(value & 0xFF, x);
        EXPECT_EQ(static_cast<std::uint32_t>(canvas->GetPixel(x, 0)), systemsOwnColor(x))
            << "low byte " << x;
    }
}
