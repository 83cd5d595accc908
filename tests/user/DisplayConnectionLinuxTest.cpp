// Which of a screen's visuals the X11 display makes its windows in.

#include "platform/user/DisplayLinux.h"

#include "tests/support/NamedCases.h"
#include "tests/support/XvfbServerLinux.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/user/DisplayPrivateLinux.h"

namespace {

using testing_support::PrintTo;

// Fills the fields that describe a visual's id, class, depth and channel masks; the rest stay
// zero. The visual pointer is null, so these records serve for choosing and not for making a
// window.
XVisualInfo visual(VisualID id, int c_class, int depth, unsigned long red, unsigned long green,
                   unsigned long blue)
{
    XVisualInfo info{};
    info.visualid = id;
    info.c_class = c_class;
    info.depth = depth;
    info.red_mask = red;
    info.green_mask = green;
    info.blue_mask = blue;
    return info;
}

// Each sample has its own id, since the id is what the test compares to tell which visual was
// picked.
const XVisualInfo trueColor24 = visual(0x21, TrueColor, 24, 0xFF0000, 0xFF00, 0xFF);
const XVisualInfo directColor24 = visual(0x22, DirectColor, 24, 0xFF0000, 0xFF00, 0xFF);
const XVisualInfo trueColor16 = visual(0x23, TrueColor, 16, 0xF800, 0x07E0, 0x1F);
const XVisualInfo directColor16 = visual(0x24, DirectColor, 16, 0xF800, 0x07E0, 0x1F);
const XVisualInfo trueColor30 = visual(0x25, TrueColor, 30, 0x3FF00000, 0xFFC00, 0x3FF);
// Its masks cover 24 of its 32 bits. The byte they leave out sets it apart from a visual whose
// depth is all colour, such as the 30-bit one above, with three channels of 10 bits.
const XVisualInfo argb32 = visual(0x26, TrueColor, 32, 0xFF0000, 0xFF00, 0xFF);
const XVisualInfo trueColor8 = visual(0x27, TrueColor, 8, 0x07, 0x38, 0xC0);
const XVisualInfo pseudoColor8 = visual(0x28, PseudoColor, 8, 0, 0, 0);
const XVisualInfo trueColor15 = visual(0x29, TrueColor, 15, 0x7C00, 0x3E0, 0x1F);

XPixmapFormatValues format(int depth, int bitsPerPixel)
{
    XPixmapFormatValues values{};
    values.depth = depth;
    values.bits_per_pixel = bitsPerPixel;
    values.scanline_pad = 32;
    return values;
}

// Depth and storage size differ: 15 bits are stored in 16, and 24 or 30 bits in 32.
const std::vector<XPixmapFormatValues> formats = {format(1, 1),   format(8, 8),   format(15, 16),
                                                  format(16, 16), format(24, 32), format(30, 32),
                                                  format(32, 32)};

struct VisualCase {
    const char* name;
    std::vector<XVisualInfo> visuals;
    // Need not be among the visuals: several cases name 0x28 without listing it, which stands for
    // a default that cannot be picked.
    VisualID defaultVisual;
    VisualID chosen; // 0: none
};

class VisualChoice : public testing::TestWithParam<VisualCase> {};

TEST_P(VisualChoice, PrefersTrueColourTheDefaultThenDepth24ThenTheDeepest)
{
    const VisualCase& c = GetParam();
    const XVisualInfo* chosen = display_linux::pickVisual(c.visuals, formats, c.defaultVisual);
    // A null result is turned into id 0, which none of the samples has, so "none" can be compared
    // like any other choice.
    EXPECT_EQ(chosen != nullptr ? chosen->visualid : 0, c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, VisualChoice,
    testing::Values(VisualCase{"Depth24", {directColor24, trueColor24, argb32}, 0x21, 0x21},
                    // Xvfb -cc 5: the default is direct colour, true colour is there too.
                    VisualCase{"DefaultDirectColour", {directColor24, trueColor24}, 0x22, 0x21},
                    // At 16 bits the composite extension's 32-bit visual is no choice:
                    // its top byte is alpha.
                    VisualCase{"Depth16", {argb32, directColor16, trueColor16}, 0x23, 0x23},
                    VisualCase{"Depth15", {argb32, trueColor15}, 0x29, 0x29},
                    VisualCase{"Depth30", {trueColor30, argb32}, 0x25, 0x25},
                    VisualCase{"Depth24BesideADefaultOf30", {trueColor30, trueColor24}, 0x25, 0x25},
                    VisualCase{"Depth24BeforeOthersWhereTheDefaultIsNone",
                               {trueColor16, trueColor30, trueColor24},
                               0x28,
                               0x21},
                    VisualCase{"TheDeepestWithoutDepth24", {trueColor16, trueColor30}, 0x28, 0x25},
                    VisualCase{"DirectColourWhereThereIsNoTrueColour",
                               {directColor16, pseudoColor8},
                               0x28,
                               0x24},
                    // An 8-bit display: its true colour of 3, 3 and 2 bits is refused.
                    VisualCase{"Depth8", {pseudoColor8, trueColor8, argb32}, 0x28, 0},
                    VisualCase{"None", {}, 0x21, 0}),
    testing_support::caseName);

// Where the windows are made in direct colour, their colour map holds
// linear ramps: each channel's value i shows intensity i of its bits, so the
// pixels mean what they would in true colour.
TEST(DirectColour, TheColourMapHoldsLinearRampsInEveryChannel)
{
    testing_support::XvfbServerLinux server;
    ASSERT_TRUE(server.running()) << server.failure();
    DisplayConnectionLinux connection(display_linux::DisplayHandle(XOpenDisplay(server.name())));
    Display* display = connection.display.get();
    ASSERT_NE(display, nullptr);
    XVisualInfo wanted{};
    // The three fields filled in here match the three mask bits given to XGetVisualInfo; the
    // others are ignored by the search.
    wanted.screen = connection.screen;
    wanted.c_class = DirectColor;
    wanted.depth = 24;
    int count = 0;
    XVisualInfo* found = XGetVisualInfo(
        display, VisualScreenMask | VisualClassMask | VisualDepthMask, &wanted, &count);
    ASSERT_NE(found, nullptr) << "Xvfb offers no 24-bit direct colour";
    // Copied out before the list is freed. The Visual it points to belongs to the connection and
    // outlives the list.
    const XVisualInfo direct = found[0];
    XFree(found);

    connection.useVisual(direct, 32);
    // Fatal, because the queries below say something about the ramps only if the colour map is the
    // connection's own.
    ASSERT_TRUE(connection.ownsColormap);
    for (const unsigned i : {0u, 1u, 64u, 128u, 200u, 255u}) {
        XColor colour{};
        // A different index in each channel, so that swapped channels show. For i = 200 the pixel
        // holds red 200, green 55 and blue 100.
        colour.pixel = i << 16 | (255 - i) << 8 | i / 2;
        XQueryColor(display, connection.colormap, &colour);
        // 257 stretches 8 bits over the 16 of an XColor: 255 * 257 = 65535, full intensity, and
        // 200 * 257 = 51400.
        EXPECT_EQ(colour.red, i * 257) << i;
        EXPECT_EQ(colour.green, (255 - i) * 257) << i;
        EXPECT_EQ(colour.blue, i / 2 * 257) << i;
    }
}

} // namespace
