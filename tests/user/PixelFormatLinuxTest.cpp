// The X visuals' pixel values made from the back buffer's: each channel
// scaled to its bits and rounded, in place, least significant byte first.

#include "platform/user/PixelFormatLinux.h"

#include "tests/support/NamedCases.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

namespace {

using testing_support::PrintTo;

// Checks how 8-bit colour components become pixel values for a format given by three channel
// masks, a depth and a pixel size. The parameterized tests run over one table of formats and build
// on each other: the first compares single pixels with a separate floating-point calculation, the
// second then uses those single pixels as the measure for a converted row of bytes. The remaining
// tests settle which layout needs no conversion and which masks are refused.
struct FormatCase {
    const char* name;
    unsigned long red;
    unsigned long green;
    unsigned long blue;
    int depth;
    int bitsPerPixel;
};

// The value a channel of the given mask should hold for an 8-bit component:
// the component scaled to the channel's largest value, to the nearest.
unsigned long expectedChannel(unsigned long mask, unsigned component)
{
    // The lowest set bit gives the shift, so the mask must not be zero or the loop would find no
    // end. For 0x07E0 the shift is 5 and the largest value 63; component 128 scales to 128 * 63 /
    // 255 = 31.6, is rounded to 32 and lands at 0x0400.
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const unsigned long top = mask >> shift;
    const double scaled = component * static_cast<double>(top) / 255.0;
    // The cast cuts off the fraction, so the added half turns it into rounding to the nearest.
    return static_cast<unsigned long>(scaled + 0.5) << shift;
}

class PixelFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(PixelFormats, EveryComponentIsScaledToItsChannelToTheNearest)
{
    const FormatCase& c = GetParam();
    // The depth is used by this check alone; the constructor is not given it.
    ASSERT_TRUE(PixelFormatLinux::supports(c.red, c.green, c.blue, c.depth, c.bitsPerPixel));
    const PixelFormatLinux format(c.red, c.green, c.blue, c.bitsPerPixel);
    for (unsigned v = 0; v < 256; ++v) {
        const auto b = static_cast<std::uint8_t>(v);
        // Green runs against red and blue, and as 255 is odd the two components are never equal,
        // so a green value put in another channel's place does not go unnoticed.
        const auto other = static_cast<std::uint8_t>(255 - v);
        ASSERT_EQ(format.pixel(b, other, b), expectedChannel(c.red, v) |
                                                 expectedChannel(c.green, 255 - v) |
                                                 expectedChannel(c.blue, v))
            << "component " << v;
    }
    // Black and white are the channels' ends: white keeps every bit.
    EXPECT_EQ(format.pixelOfRgb(0x000000), 0u);
    EXPECT_EQ(format.pixelOfRgb(0xFFFFFF), c.red | c.green | c.blue);
}

TEST_P(PixelFormats, ARowIsWrittenLeastSignificantByteFirstInItsPixelSize)
{
    const FormatCase& c = GetParam();
    const PixelFormatLinux format(c.red, c.green, c.blue, c.bitsPerPixel);
    EXPECT_EQ(format.bytesPerPixel(), c.bitsPerPixel / 8);
    // Blue, green, red, unused: three pixels, then a guard the row must not
    // reach.
    const std::array<std::uint8_t, 12> surface = {0x10, 0x80, 0xF0, 0xAA, 0xFF, 0x00,
                                                  0x00, 0xAA, 0x01, 0x02, 0x03, 0xAA};
    const int bytes = format.bytesPerPixel();
    std::vector<std::uint8_t> row(static_cast<std::size_t>(3 * bytes + 1), 0x5C);
    format.convertRow(surface.data(), 3, row.data());
    for (int x = 0; x < 3; ++x) {
        const std::uint8_t* p = surface.data() + 4 * x;
        // The surface stores blue first, so red is the third byte: the first pixel is red 0xF0,
        // green 0x80, blue 0x10.
        const std::uint32_t expected = format.pixel(p[2], p[1], p[0]);
        std::uint32_t written = 0;
        for (int i = 0; i < bytes; ++i) {
            // The value is put together byte by byte with shifts, which makes the check
            // independent of the byte order of the machine running it.
            written |= static_cast<std::uint32_t>(row[static_cast<std::size_t>(x * bytes + i)])
                       << (8 * i);
        }
        EXPECT_EQ(written, expected) << "pixel " << x;
    }
    EXPECT_EQ(row.back(), 0x5C) << "written past the row";
}

// In each format the channels' bits add up to the depth, as 5 + 6 + 5 = 16 or 3 + 3 + 2 = 8, while
// the pixel may be larger: depth 15 sits in 16 bits and depth 24 in 24 or 32.
INSTANTIATE_TEST_SUITE_P(
    Visuals, PixelFormats,
    testing::Values(FormatCase{"Depth16", 0xF800, 0x07E0, 0x001F, 16, 16},
                    FormatCase{"Depth15", 0x7C00, 0x03E0, 0x001F, 15, 16},
                    FormatCase{"Depth24", 0xFF0000, 0x00FF00, 0x0000FF, 24, 32},
                    FormatCase{"Depth24Packed", 0xFF0000, 0x00FF00, 0x0000FF, 24, 24},
                    FormatCase{"Depth24BlueHigh", 0x0000FF, 0x00FF00, 0xFF0000, 24, 32},
                    FormatCase{"Depth30", 0x3FF00000, 0x000FFC00, 0x000003FF, 30, 32},
                    FormatCase{"Depth30BlueHigh", 0x000003FF, 0x000FFC00, 0x3FF00000, 30, 32},
                    FormatCase{"Depth8", 0x07, 0x38, 0xC0, 8, 8}),
    testing_support::caseName);

TEST(PixelFormat, OnlyTheBackBuffersOwnLayoutIsSentAsItIs)
{
    EXPECT_TRUE(PixelFormatLinux(0xFF0000, 0xFF00, 0xFF, 32).isSurfaceFormat());
    // The masks alone do not decide: packed into 24 bits they lack the unused fourth byte, and the
    // next format has that byte but red and blue exchanged.
    EXPECT_FALSE(PixelFormatLinux(0xFF0000, 0xFF00, 0xFF, 24).isSurfaceFormat());
    EXPECT_FALSE(PixelFormatLinux(0xFF, 0xFF00, 0xFF0000, 32).isSurfaceFormat());
    EXPECT_FALSE(PixelFormatLinux(0xF800, 0x07E0, 0x001F, 16).isSurfaceFormat());
}

TEST(PixelFormat, MasksThatLeaveBitsOverOrAreNoRunsAreRefused)
{
    struct Refused {
        const char* name;
        unsigned long red, green, blue;
        int depth, bitsPerPixel;
    };
    // The cases are built to fail for one reason where possible. The scattered masks fill all 16
    // bits without overlapping, and the format with no blue has a depth of 11 that matches its 5 +
    // 6 bits, so neither can be refused by counting bits alone.
    const Refused cases[] = {
        // The composite extension's visual: the top byte is alpha.
        {"alpha beside the colour", 0xFF0000, 0xFF00, 0xFF, 32, 32},
        {"channels overlap", 0xFF00, 0x0FF0, 0x000F, 16, 16},
        {"a channel of scattered bits", 0xF801, 0x07E0, 0x001E, 16, 16},
        {"a channel missing", 0xF800, 0x07E0, 0, 11, 16},
        {"wider than its pixel", 0xFF0000, 0xFF00, 0xFF, 24, 16},
        {"a pixel size that is no whole bytes", 0x7C00, 0x03E0, 0x001F, 15, 15},
    };
    for (const Refused& c : cases) {
        EXPECT_FALSE(PixelFormatLinux::supports(c.red, c.green, c.blue, c.depth, c.bitsPerPixel))
            << c.name;
    }
}

} // namespace
