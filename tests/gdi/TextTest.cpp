/*
 * Checks fonts, text measuring and text drawing by looking at the pixels that end up in a bitmap.
 * Most tests make a Surface, draw on it, and compare it either with the bounds of its ink or pixel
 * for pixel with a second Surface drawn another way. DrawText is checked against TextOut in this
 * manner: the expected lines are placed by hand at positions worked out from measured widths.
 * Those tests therefore rest on the Fonts tests, which pin the widths and the 15 pixel line
 * height. The last tests cover the life of font handles and the state a context keeps.
 */
#include "platform/gdi/Text.h"
#include "platform/gdi/BitmapObject.h"
#include "platform/gdi/CodePage.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/RectMath.h"
#include "tests/support/HandleLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using testing_support::ScopedHandleLimit;

namespace {

// Serves as the default fill, as the default background for inkBounds, and as the background
// colour a new context is expected to have.
constexpr COLORREF white = RGB(255, 255, 255);

// The window's font.
LOGFONT windowFont()
{
    // The height of -11 asks for characters of 11 pixels, which gives the 15 pixel line used as a
    // plain number in the tests below. The character set decides how the bytes of a text are read,
    // so texts with Polish letters go through cp1250 first.
    LOGFONT font;
    font.lfHeight = -11;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = EASTEUROPE_CHARSET;
    font.lfFaceName = "Century Gothic";
    return font;
}

// Code page 1250 bytes for UTF-8 source text.
std::string cp1250(std::string_view utf8)
{
    // ASCII has the same bytes in both encodings, so just the texts with Polish letters need this.
    return CodePage::centralEuropean().fromUtf8(utf8).value();
}

// A memory context drawing into a bitmap filled with one colour, with the
// window font selected; everything is released at the end of a test.
class Surface {
public:
    // Any of the three handles can come out null, which the constructor does not report. Tests
    // therefore assert valid() before they draw.
    Surface(int width, int height, COLORREF fill = white, int bitsPerPixel = 32,
            const LOGFONT& logFont = windowFont())
        : dc_(CreateCompatibleDC(HDC{})), font_(CreateFontIndirect(logFont))
    {
        if (bitsPerPixel == 32) {
            bitmap_ = CreateCompatibleBitmap(HDC{}, width, height);
        } else {
            // Depths other than 32 go through a device independent section, whose header states
            // the depth. The address of its bits is not asked for, as the tests read pixels
            // through pixel().
            BITMAPINFO info;
            info.bmiHeader.biWidth = width;
            info.bmiHeader.biHeight = height;
            info.bmiHeader.biBitCount = static_cast<std::uint16_t>(bitsPerPixel);
            bitmap_ = CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
        }
        // The bitmap has to be selected before the loop, because SetPixel draws into whatever
        // bitmap the context holds.
        SelectObject(dc_, bitmap_);
        SelectObject(dc_, font_);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                SetPixel(dc_, x, y, fill);
            }
        }
    }
    // A copy would hold the same three handles, and both destructors would release them.
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface()
    {
        // Deleting a font is refused while a context holds it, so both objects are deselected and
        // the context deleted before the objects themselves go.
        SelectObject(dc_, HBITMAP{});
        SelectObject(dc_, HFONT{});
        DeleteDC(dc_);
        DeleteObject(bitmap_);
        DeleteObject(font_);
    }

    HDC dc() const { return dc_; }
    HFONT font() const { return font_; }
    // True when all three handles were made. It says nothing about whether selecting them into the
    // context succeeded.
    bool valid() const { return dc_ && bitmap_ && font_; }

    int width() const
    {
        // Asked of the bitmap itself, so loops over the surface cover the size it really has, not
        // the size requested.
        BITMAP info;
        GetObject(bitmap_, info);
        return info.bmWidth;
    }
    int height() const
    {
        BITMAP info;
        GetObject(bitmap_, info);
        return info.bmHeight;
    }

    // The stored pixel, whatever the context's clip rect lets through.
    COLORREF pixel(int x, int y) const { return bitmapPixels(bitmap_)->pixel(x, y); }

    // Row by row from the top left, as colour values and not as stored bytes. Surfaces of the same
    // size can thus be compared with == even when their bit depths differ.
    std::vector<COLORREF> pixels() const
    {
        std::vector<COLORREF> out;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                out.push_back(pixel(x, y));
            }
        }
        return out;
    }

    // The smallest rectangle holding every pixel that is not `background`;
    // empty when there is none.
    RECT inkBounds(COLORREF background = white) const
    {
        // Starts inside out, with left and top at their largest and right and bottom at 0, so the
        // first ink pixel sets all four sides. Right and bottom are exclusive, hence the + 1: a
        // single pixel at (3, 4) gives {3, 4, 4, 5}.
        RECT box{width(), height(), 0, 0};
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                if (pixel(x, y) != background) {
                    box = RECT{std::min(box.left, x), std::min(box.top, y),
                               std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
                }
            }
        }
        // Without any ink the box is still inside out, and an all-zero rectangle is returned in
        // its place.
        return box.left < box.right ? box : RECT{};
    }

private:
    HDC dc_;
    HFONT font_;
    HBITMAP bitmap_;
};

SIZE extent(HDC dc, std::string_view text)
{
    // Starts at -1, so a call that leaves the size untouched cannot pass for the width 0 of an
    // empty text.
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32(dc, text, size));
    return size;
}

// Splits text the way a reader would expect it broken: greedily, between
// words, each line as wide as fits, a word too wide for any line alone.
std::vector<std::string> expectedBreaks(HDC dc, const std::string& text, int limit)
{
    // Splits at each single space. Two spaces in a row would give an empty word, so this suits
    // texts with one space between words, like the band's.
    std::vector<std::string> words;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find(' ', begin);
        end = end == std::string::npos ? text.size() : end;
        words.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    std::vector<std::string> lines;
    for (const std::string& word : words) {
        // Measures the whole candidate line, spaces included, and accepts a width equal to the
        // limit. The first word, and one that no longer fits, starts a new line without being
        // measured, which is how a word that is too wide ends up alone.
        if (!lines.empty() && extent(dc, lines.back() + " " + word).cx <= limit) {
            lines.back() += " " + word;
        } else {
            lines.push_back(word);
        }
    }
    return lines;
}

} // namespace

TEST(Fonts, TheWindowFontResolvesToUrwGothicDemiWithTheLayoutsTextHeight)
{
    Surface surface(8, 8);
    ASSERT_TRUE(surface.valid());
    const FontObject* font = HandleTable::instance().find<FontObject>(surface.font().value);
    // The lookup gives null when the handle names no font, so this must hold before the names are
    // read.
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->familyName(), "URW Gothic");
    EXPECT_EQ(font->styleName(), "Demi");

    TEXTMETRIC metrics;
    ASSERT_TRUE(GetTextMetrics(surface.dc(), metrics));
    EXPECT_EQ(metrics.tmHeight, 15);
    EXPECT_EQ(metrics.tmAscent, 12);
    EXPECT_EQ(metrics.tmDescent, 3);
    // The parts agree with each other: 12 above the baseline and 3 below make 15, and the 4 of
    // internal leading are what 15 has beyond the 11 pixel characters asked for.
    EXPECT_EQ(metrics.tmInternalLeading, 4);
    EXPECT_EQ(metrics.tmExternalLeading, 0);
    EXPECT_GT(metrics.tmAveCharWidth, 0);
    EXPECT_GE(metrics.tmMaxCharWidth, metrics.tmAveCharWidth);
}

TEST(Fonts, HeightIsTheCharacterHeightWhenNegativeAndTheCellWhenPositive)
{
    struct Case {
        int lfHeight;
        int tmHeight;
        int tmAscent;
    };
    // A cell of 15 and characters of 11 name the same font size, and so does 0, the default. Twice
    // either value gives twice the metrics: 30 high with 24 above the baseline.
    const Case cases[] = {
        {-11, 15, 12}, {0, 15, 12}, {15, 15, 12}, {-22, 30, 24}, {30, 30, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lfHeight);
        LOGFONT font = windowFont();
        font.lfHeight = c.lfHeight;
        Surface surface(8, 8, white, 32, font);
        ASSERT_TRUE(surface.valid());
        TEXTMETRIC metrics;
        ASSERT_TRUE(GetTextMetrics(surface.dc(), metrics));
        EXPECT_EQ(metrics.tmHeight, c.tmHeight);
        EXPECT_EQ(metrics.tmAscent, c.tmAscent);
        // A text's measured height is that of the font's cell, whatever letters it holds.
        EXPECT_EQ(extent(surface.dc(), "Obraz").cy, c.tmHeight);
    }
}

TEST(Fonts, ANormalWeightAndAMissingFamilyStillGiveAFace)
{
    LOGFONT book = windowFont();
    book.lfWeight = FW_NORMAL;
    LOGFONT unknown = windowFont();
    unknown.lfFaceName = "No Such Family Anywhere";
    Surface bookSurface(8, 8, white, 32, book);
    Surface unknownSurface(8, 8, white, 32, unknown);
    ASSERT_TRUE(bookSurface.valid());
    ASSERT_TRUE(unknownSurface.valid());
    const auto* bookFont = HandleTable::instance().find<FontObject>(bookSurface.font().value);
    EXPECT_EQ(bookFont->familyName(), "URW Gothic");
    EXPECT_EQ(bookFont->styleName(), "Book");
    // Which face stands in for an unknown family is left open; it just has to measure text.
    EXPECT_GT(extent(unknownSurface.dc(), "Obraz A").cx, 0);
}

TEST(Fonts, LabelWidthsAreWholeHintedAdvances)
{
    // The original system measured 43, 42 and 43. URW Gothic's B is 1.76 px
    // narrower than its A and its C 0.44 px wider, so no rounding of its
    // advances gives those; whole hinted advances come within a pixel.
    struct Case {
        std::string_view text;
        int width;
    };
    // The empty text is 0 wide but, like the others, must measure 15 high.
    const Case cases[] = {
        {"Obraz A", 43}, {"Obraz B", 41}, {"Obraz C", 44}, {"Odczytaj", 47}, {"", 0},
    };
    Surface surface(8, 8);
    ASSERT_TRUE(surface.valid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SIZE size = extent(surface.dc(), c.text);
        EXPECT_EQ(size.cx, c.width);
        EXPECT_EQ(size.cy, 15);
    }
    // Whole advances add up, so a line measures the sum of its parts.
    EXPECT_EQ(extent(surface.dc(), "Obraz A").cx,
              extent(surface.dc(), "Obraz ").cx + extent(surface.dc(), "A").cx);
}

TEST(Fonts, TextIsReadInTheCodePageOfTheFontsCharacterSet)
{
    // 0x9C is s with acute in code page 1250 but the oe ligature in 1252.
    LOGFONT western = windowFont();
    western.lfCharSet = ANSI_CHARSET;
    Surface polish(8, 8);
    Surface other(8, 8, white, 32, western);
    ASSERT_TRUE(polish.valid());
    ASSERT_TRUE(other.valid());
    // The accent adds no width in this font, so the byte read as s with acute measures the same as
    // a plain s. Read as the ligature it must be at least 4 pixels wider, which tells the two code
    // pages apart without looking at glyphs.
    EXPECT_EQ(extent(polish.dc(), "\x9C").cx, extent(polish.dc(), "s").cx);
    EXPECT_GT(extent(other.dc(), "\x9C").cx, extent(other.dc(), "s").cx + 3);
}

TEST(TextOut, DrawsInsideTheExtentInTheTextColourLeavingTheBackgroundWhenTransparent)
{
    Surface surface(120, 40);
    ASSERT_TRUE(surface.valid());
    // Chosen so that blends can be recognised: any mix of (200, 0, 0) with white has equal green
    // and blue, and a red from 200 to 255 that is no less than the green.
    const COLORREF red = RGB(200, 0, 0);
    SetTextColor(surface.dc(), red);
    // Needed because a new context is opaque and would fill the text cell first.
    SetBkMode(surface.dc(), TRANSPARENT);
    ASSERT_TRUE(TextOut(surface.dc(), 10, 5, "Obraz A"));

    const SIZE size = extent(surface.dc(), "Obraz A");
    const RECT ink = surface.inkBounds();
    ASSERT_FALSE(isEmpty(ink));
    // A glyph's ink may reach a pixel past its advance, as the A's does.
    EXPECT_TRUE(containsRect(RECT{10 - 1, 5, 10 + size.cx + 1, 5 + size.cy}, ink));
    // Full coverage gives the text colour itself, partial a blend of it over
    // white; the spaces between the letters stay white.
    int solid = 0;
    int untouched = 0;
    for (int y = ink.top; y < ink.bottom; ++y) {
        for (int x = ink.left; x < ink.right; ++x) {
            const COLORREF c = surface.pixel(x, y);
            // The comparison adds 1 for each pixel that has exactly the text colour. The next line
            // counts the white ones in the same way.
            solid += c == red;
            untouched += c == white;
            EXPECT_EQ(GetGValue(c), GetBValue(c));
            EXPECT_GE(GetRValue(c), 200);
            EXPECT_GE(GetRValue(c), GetGValue(c));
        }
    }
    // Low bounds that do not depend on the exact glyph shapes. They rule out text made up of
    // nothing but blends and a box filled solid.
    EXPECT_GT(solid, 20);
    EXPECT_GT(untouched, 20);
}

TEST(TextOut, OpaqueFillsTheTextCellWithTheBackgroundColour)
{
    const COLORREF green = RGB(0, 160, 0);
    const COLORREF blue = RGB(0, 0, 255);
    Surface surface(120, 40, green);
    ASSERT_TRUE(surface.valid());
    // The setter returns the colour it replaces, here the white a new context starts with. The
    // background mode is not set, as opaque is the initial one.
    EXPECT_EQ(SetBkColor(surface.dc(), blue), white);
    ASSERT_TRUE(TextOut(surface.dc(), 10, 5, "Obraz B"));
    const SIZE size = extent(surface.dc(), "Obraz B");
    const RECT cell{10, 5, 10 + size.cx, 5 + size.cy};
    // The filled cell must begin and end exactly where the measured one does. The right side is
    // left out; a glyph's ink may reach a pixel past its advance.
    EXPECT_EQ(surface.inkBounds(green).left, cell.left);
    EXPECT_EQ(surface.inkBounds(green).top, cell.top);
    EXPECT_EQ(surface.inkBounds(green).bottom, cell.bottom);
    int background = 0;
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) {
            const COLORREF c = surface.pixel(x, y);
            // Black text, blue background and all blends of the two have no green, so any green
            // here is the old fill showing through the cell.
            EXPECT_EQ(GetGValue(c), 0) << x << "," << y;
            background += c == blue;
        }
    }
    // More than half of the cell must be pure background, so the letters cannot have been lost in
    // a solid block.
    EXPECT_GT(background, size.cx * size.cy / 2);
}

TEST(TextOut, DrawsTheSameIntoA24BitSectionAsIntoA32BitBitmap)
{
    Surface section(90, 30, white, 24);
    Surface display(90, 30, white, 32);
    ASSERT_TRUE(section.valid());
    ASSERT_TRUE(display.valid());
    // The same steps on both surfaces, with accented letters whose marks rise above the plain
    // ones.
    for (const Surface* s : {&section, &display}) {
        SetTextColor(s->dc(), RGB(10, 20, 200));
        ASSERT_TRUE(TextOut(s->dc(), 3, 4, cp1250("Żółć gęś")));
    }
    // Two blank surfaces would also be equal, so one of them must show ink first.
    EXPECT_FALSE(isEmpty(section.inkBounds()));
    EXPECT_EQ(section.pixels(), display.pixels());
}

TEST(TextOut, HonoursTheClipRectAndTheBitmapsEdges)
{
    Surface clipped(120, 40);
    Surface whole(120, 40);
    ASSERT_TRUE(clipped.valid());
    ASSERT_TRUE(whole.valid());
    // The text's cell runs from x 10 to 54 and from y 2 to 17, so this clip cuts it at the left,
    // the right and the bottom.
    const RECT clip{20, 0, 40, 12};
    ASSERT_TRUE(SetClipRect(clipped.dc(), &clip));
    ASSERT_TRUE(TextOut(clipped.dc(), 10, 2, "Obraz C"));
    ASSERT_TRUE(TextOut(whole.dc(), 10, 2, "Obraz C"));
    EXPECT_FALSE(isEmpty(clipped.inkBounds()));
    EXPECT_TRUE(containsRect(clip, clipped.inkBounds()));
    // Inside the clip the pixels must match the unclipped drawing, so clipping may neither shift
    // nor alter the glyphs.
    for (int y = clip.top; y < clip.bottom; ++y) {
        for (int x = clip.left; x < clip.right; ++x) {
            EXPECT_EQ(clipped.pixel(x, y), whole.pixel(x, y));
        }
    }

    // Lifting the clip, text running off every edge is cut, not wrapped.
    ASSERT_TRUE(SetClipRect(clipped.dc(), nullptr));
    // This text crosses the left and top edges, the next one the right and bottom: 100 + 44 passes
    // 120 and 32 + 15 passes 40.
    EXPECT_TRUE(TextOut(clipped.dc(), -3, -6, "Obraz C"));
    EXPECT_TRUE(TextOut(clipped.dc(), 100, 32, "Obraz C"));
    // Adding the text's 44 pixels to this x goes past the largest 32-bit int. The call must still
    // succeed.
    EXPECT_TRUE(TextOut(clipped.dc(), INT32_MAX - 5, INT32_MIN + 5, "Obraz C"));
    EXPECT_EQ(clipped.inkBounds().left, 0);
    EXPECT_EQ(clipped.inkBounds().top, 0);
    EXPECT_EQ(clipped.inkBounds().right, 120);
    EXPECT_EQ(clipped.inkBounds().bottom, 40);
}

TEST(DrawText, LaysOutLinesAsTextOutWouldDrawThem)
{
    // Each case: the text, the format, the rectangle, and the lines with the
    // x at which each must start.
    struct Line {
        // An empty text stands for an empty line: it draws nothing but still takes its height.
        std::string text;
        enum { Left, Centre, Right } align;
    };
    struct Case {
        std::string name;
        std::string text;
        unsigned format;
        int width;
        std::vector<Line> lines;
    };
    Surface probe(8, 8);
    ASSERT_TRUE(probe.valid());
    // Measured rather than written as a number, so the two wrapping cases sit exactly on the limit
    // and one pixel under it.
    const int twoLabels = extent(probe.dc(), "Obraz A Obraz B").cx;
    // At twoLabels - 1 just the last word of the pair moves down, so the second line becomes "B
    // Obraz C". In the 20 pixel rows "Odczytaj" is 47 wide: it is kept whole and cut by the
    // rectangle.
    const Case cases[] = {
        {"left", "Obraz A", DT_LEFT, 150, {{"Obraz A", Line::Left}}},
        {"centred per line",
         "Obraz A\r\nOdczytaj\nC",
         DT_CENTER,
         150,
         {{"Obraz A", Line::Centre}, {"Odczytaj", Line::Centre}, {"C", Line::Centre}}},
        {"right",
         "Obraz B\nOdczytaj",
         DT_RIGHT,
         150,
         {{"Obraz B", Line::Right}, {"Odczytaj", Line::Right}}},
        {"two labels fit exactly",
         "Obraz A Obraz B Obraz C",
         DT_WORDBREAK | DT_CENTER,
         twoLabels,
         {{"Obraz A Obraz B", Line::Centre}, {"Obraz C", Line::Centre}}},
        {"one pixel less breaks earlier",
         "Obraz A Obraz B Obraz C",
         DT_WORDBREAK,
         twoLabels - 1,
         {{"Obraz A Obraz", Line::Left}, {"B Obraz C", Line::Left}}},
        {"a long word stays whole",
         "a Odczytaj b",
         DT_WORDBREAK,
         20,
         {{"a", Line::Left}, {"Odczytaj", Line::Left}, {"b", Line::Left}}},
        {"spaces at a break are dropped",
         "Obraz A    Obraz B",
         DT_WORDBREAK,
         60,
         {{"Obraz A", Line::Left}, {"Obraz B", Line::Left}}},
        {"without word break a line runs on",
         "Obraz A Obraz B",
         DT_LEFT,
         20,
         {{"Obraz A Obraz B", Line::Left}}},
        {"an empty line between two",
         "A\n\nB",
         DT_LEFT,
         150,
         {{"A", Line::Left}, {"", Line::Left}, {"B", Line::Left}}},
        {"single line ignores breaks", "Obraz\nA", DT_SINGLELINE, 150, {{"ObrazA", Line::Left}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface drawn(200, 80);
        Surface expected(200, 80);
        ASSERT_TRUE(drawn.valid() && expected.valid());
        // Set away from the origin, so that a position counted from the bitmap's corner instead of
        // the rectangle's would show.
        RECT rect{20, 5, 20 + c.width, 75};
        const int lineHeight = 15;
        // The return value is the height of all lines, for instance 45 for three.
        EXPECT_EQ(DrawText(drawn.dc(), c.text, rect, c.format),
                  lineHeight * static_cast<int>(c.lines.size()));
        // DrawText clips to its rectangle by default and TextOut does not, so the expected surface
        // needs the clip set by hand.
        ASSERT_TRUE(SetClipRect(expected.dc(), &rect));
        int y = rect.top;
        for (const Line& line : c.lines) {
            const int w = extent(expected.dc(), line.text).cx;
            // Each line is placed by its own width: "Obraz A", 43 wide, is centred in 150 at 20 +
            // (150 - 43) / 2 = 73.
            const int x = line.align == Line::Left     ? rect.left
                          : line.align == Line::Centre ? rect.left + (c.width - w) / 2
                                                       : rect.right - w;
            TextOut(expected.dc(), x, y, line.text);
            y += lineHeight;
        }
        EXPECT_FALSE(isEmpty(drawn.inkBounds()));
        EXPECT_EQ(drawn.pixels(), expected.pixels());

        // Measuring gives the widest line and the lines' height, and draws
        // nothing.
        Surface measured(200, 80);
        // A separate rectangle, because DT_CALCRECT writes the measured size into it.
        RECT size{20, 5, 20 + c.width, 75};
        EXPECT_EQ(DrawText(measured.dc(), c.text, size, c.format | DT_CALCRECT),
                  lineHeight * static_cast<int>(c.lines.size()));
        int widest = 0;
        for (const Line& line : c.lines) {
            widest = std::max(widest, extent(measured.dc(), line.text).cx);
        }
        EXPECT_EQ(size.left, 20);
        EXPECT_EQ(size.top, 5);
        // The width found can be more than the one given: the long word turns a rectangle 20 wide
        // into one of 47. Left and top stay put even for centred or right-aligned text.
        EXPECT_EQ(size.right, 20 + widest);
        EXPECT_EQ(size.bottom, 5 + lineHeight * static_cast<int>(c.lines.size()));
        EXPECT_TRUE(isEmpty(measured.inkBounds()));
    }
}

TEST(DrawText, APrefixUnderlinesTheNextCharacterUnlessTurnedOff)
{
    Surface surface(100, 30);
    ASSERT_TRUE(surface.valid());
    struct Case {
        std::string_view text;
        unsigned format;
        std::string_view shown;
    };
    const Case cases[] = {
        {"&Odczytaj", DT_LEFT, "Odczytaj"}, {"A && B", DT_LEFT, "A & B"},
        {"A && B", DT_NOPREFIX, "A && B"},  {"&Odczytaj", DT_NOPREFIX, "&Odczytaj"},
        {"end&", DT_LEFT, "end&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RECT rect{0, 0, 100, 30};
        DrawText(surface.dc(), c.text, rect, c.format | DT_CALCRECT | DT_SINGLELINE);
        // Measuring is enough to see which characters are shown: a prefix mark left in, or a
        // doubled one taken out whole, would change the width.
        EXPECT_EQ(rect.right, extent(surface.dc(), c.shown).cx);
    }

    // The underline runs under the O alone, in the descent, and the glyphs
    // are drawn just as without it.
    Surface underlined(100, 30);
    // No colours or modes are set on either surface, so the two drawings can differ just by the
    // prefix.
    Surface plain(100, 30);
    ASSERT_TRUE(underlined.valid() && plain.valid());
    RECT rect{5, 5, 95, 25};
    DrawText(underlined.dc(), "&Odczytaj", rect, DT_LEFT);
    DrawText(plain.dc(), "Odczytaj", rect, DT_LEFT);
    const int oWidth = extent(plain.dc(), "O").cx;
    int differing = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) {
            // Each differing pixel must lie in the underline's place: within the O's advance, and
            // in the rows from 17 to 19, which are the 3 below the baseline at 5 + 12.
            if (underlined.pixel(x, y) != plain.pixel(x, y)) {
                ++differing;
                EXPECT_GE(x, 5);
                EXPECT_LT(x, 5 + oWidth);
                EXPECT_GE(y, 5 + 12);
                EXPECT_LT(y, 5 + 15);
                // The underline is solid, in the black a context starts with, and not blended as
                // glyph edges are.
                EXPECT_EQ(underlined.pixel(x, y), RGB(0, 0, 0));
            }
        }
    }
    // Without this the test would pass if no underline were drawn at all, as the loop would find
    // nothing to check.
    EXPECT_GE(differing, oWidth / 2);
}

TEST(DrawText, ADoubledPrefixDrawsOneAmpersandWithoutAnUnderline)
{
    // Pixel for pixel what the text drawn without prefix handling gives,
    // though a prefix beside it still underlines.
    struct Case {
        std::string_view text;
        std::string_view plain;
        bool underlineExpected;
    };
    // In "&&&B" the first two give the ampersand shown and the third underlines the B, so this
    // picture must differ from the plain one.
    const Case cases[] = {{"A && B", "A & B", false}, {"&&&B", "&B", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Surface prefixed(100, 30);
        Surface plain(100, 30);
        ASSERT_TRUE(prefixed.valid() && plain.valid());
        RECT rect{5, 5, 95, 25};
        DrawText(prefixed.dc(), c.text, rect, DT_LEFT);
        // DT_NOPREFIX is needed here, since the single ampersand of "A & B" would otherwise be
        // taken for a prefix itself.
        DrawText(plain.dc(), c.plain, rect, DT_LEFT | DT_NOPREFIX);
        EXPECT_FALSE(isEmpty(plain.inkBounds()));
        EXPECT_EQ(prefixed.pixels() != plain.pixels(), c.underlineExpected);
    }
}

TEST(DrawText, ClipsToTheRectangleUnlessToldNotTo)
{
    Surface clipped(120, 60);
    Surface unclipped(120, 60);
    ASSERT_TRUE(clipped.valid() && unclipped.valid());
    const std::string text = "Obraz A\nObraz B\nObraz C";
    // Too small on purpose: 30 by 20 for three lines of about 43 by 45. Unclipped, the text
    // reaches to about x 54 and y 55, which the 120 by 60 surface still holds.
    RECT rect{10, 10, 40, 30};
    DrawText(clipped.dc(), text, rect, DT_LEFT);
    DrawText(unclipped.dc(), text, rect, DT_LEFT | DT_NOCLIP);
    EXPECT_TRUE(containsRect(rect, clipped.inkBounds()));
    EXPECT_FALSE(isEmpty(clipped.inkBounds()));
    EXPECT_GT(unclipped.inkBounds().right, 40);
    EXPECT_GT(unclipped.inkBounds().bottom, 40);
}

TEST(DrawText, VerticalAlignmentPlacesASingleLine)
{
    struct Case {
        unsigned format;
        int top;
    };
    // A 75 x 41 button: the caption's cell is 15 high.
    const Case cases[] = {{DT_TOP, 0}, {DT_VCENTER, 13}, {DT_BOTTOM, 26}};
    // The free height is 41 - 15 = 26, so the caption starts at 0, at 13 or at 26.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Surface drawn(75, 41);
        Surface expected(75, 41);
        ASSERT_TRUE(drawn.valid() && expected.valid());
        RECT rect{0, 0, 75, 41};
        // The return value counts from the rectangle's top to the text's bottom, not just the
        // text's height: 13 + 15 = 28 when centred.
        EXPECT_EQ(DrawText(drawn.dc(), "Odczytaj", rect, c.format | DT_CENTER | DT_SINGLELINE),
                  c.top + 15);
        // Both directions are worked out by hand: with 47 pixels of text the left edge is at (75 -
        // 47) / 2 = 14.
        TextOut(expected.dc(), (75 - extent(expected.dc(), "Odczytaj").cx) / 2, c.top, "Odczytaj");
        EXPECT_EQ(drawn.pixels(), expected.pixels());
    }
}

TEST(DrawText, TheBandTextBreaksBetweenWordsToFitAndIsCutAtTheBandsHeight)
{
    const std::string text = cp1250(
        "Obraz A i obraz B na pozór nie różnią się od siebie. Jednak jeśli dokładniej się "
        "przyjżymy to zauważymy, że na obrazie B znajduje się ledwie widoczny tekst. "
        "Naciśnięcie przycisku 'Odczytaj' spowoduje wyświetlenie w okienku 'Obraz C' różnicy "
        "jaka występuje między obrazem A i B.");
    // One byte for each character after the conversion. Left in UTF-8 the text would be longer, as
    // each Polish letter takes two bytes there.
    ASSERT_EQ(text.size(), 277u);
    // The window's band holds the whole text; a narrower one is cut off.
    struct Case {
        int width;
        bool fits;
    };
    for (const Case c : {Case{508, true}, Case{300, false}}) {
        SCOPED_TRACE(c.width);
        Surface drawn(c.width, 120);
        Surface expected(c.width, 120);
        ASSERT_TRUE(drawn.valid() && expected.valid());

        // The breaks come from a separate, simpler routine, so DrawText is not checked against its
        // own layout.
        const std::vector<std::string> lines = expectedBreaks(expected.dc(), text, c.width);
        const int height = 15 * static_cast<int>(lines.size());
        // Four lines take 60 pixels and fit in the 73, five take 75 and do not.
        EXPECT_EQ(height <= 73, c.fits);
        RECT band{0, 0, c.width, 73};
        // The full height is returned even when the band cuts the text off.
        EXPECT_EQ(DrawText(drawn.dc(), text, band, DT_CENTER | DT_WORDBREAK), height);

        SetClipRect(expected.dc(), &band);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int w = extent(expected.dc(), lines[i]).cx;
            EXPECT_LE(w, c.width);
            TextOut(expected.dc(), (c.width - w) / 2, 15 * static_cast<int>(i), lines[i]);
        }
        EXPECT_EQ(drawn.pixels(), expected.pixels());
        EXPECT_LE(drawn.inkBounds().bottom, 73);
        // When the text is too long, its fifth line, in rows 60 to 74, must be drawn as far as the
        // cut. When it fits, the ink ends well above that.
        EXPECT_EQ(drawn.inkBounds().bottom > 70, !c.fits);
    }
}

TEST(FontHandles, ASelectedFontCannotBeDeletedAndSelectionReturnsThePrevious)
{
    // Compared again at the end, so a handle left behind by any step shows up as a difference.
    const std::size_t before = liveGdiHandleCount();
    {
        const HDC dc = CreateCompatibleDC(HDC{});
        const HFONT first = CreateFontIndirect(windowFont());
        const HFONT second = CreateFontIndirect(windowFont());
        ASSERT_TRUE(dc && first && second);
        // Null here means that no font was selected before, not that the call failed; the refused
        // deletion on the next line shows that the font was taken.
        EXPECT_FALSE(SelectObject(dc, first));
        EXPECT_FALSE(DeleteObject(first));
        EXPECT_EQ(SelectObject(dc, second), first);
        EXPECT_TRUE(DeleteObject(first));
        // A deleted font is refused and the selection stays.
        EXPECT_FALSE(SelectObject(dc, first));
        // Returning the second font proves that the refused call above did not replace it.
        EXPECT_EQ(SelectObject(dc, second), second);
        EXPECT_FALSE(DeleteObject(second));
        // Deleting the context releases its font.
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_TRUE(DeleteObject(second));
    }
    EXPECT_EQ(liveGdiHandleCount(), before);
}

TEST(FontHandles, CreationFailsAtTheHandleLimitAndLeavesNothingBehind)
{
    const std::size_t before = liveGdiHandleCount();
    {
        // The limit equals the number of handles already alive, so there is no room for one more.
        ScopedHandleLimit limit(before);
        EXPECT_FALSE(CreateFontIndirect(windowFont()));
        EXPECT_EQ(liveGdiHandleCount(), before);
    }
    // The limit ended with the block above. Creating the same font now works, so the earlier
    // failure came from the limit and not from the font.
    const HFONT font = CreateFontIndirect(windowFont());
    EXPECT_TRUE(font);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(liveGdiHandleCount(), before);
}

TEST(TextState, ContextsStartWithBlackOnOpaqueWhiteAndTheDefaultFont)
{
    const HDC dc = CreateCompatibleDC(HDC{});
    ASSERT_TRUE(dc);
    // Each setter returns the value it replaces, so the first call reveals the initial colour and
    // the second shows that the new one was stored.
    EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(dc, RGB(7, 8, 9)), white);
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    // 3 is neither of the two modes and is refused with 0. The next call still returns
    // TRANSPARENT, so the refusal changed nothing.
    EXPECT_EQ(SetBkMode(dc, 3), 0);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), TRANSPARENT);

    // Without a font selected, text is still measured, in a default face.
    TEXTMETRIC metrics;
    EXPECT_TRUE(GetTextMetrics(dc, metrics));
    EXPECT_GT(metrics.tmHeight, 11);
    SIZE size;
    EXPECT_TRUE(GetTextExtentPoint32(dc, "Obraz", size));
    EXPECT_GT(size.cx, 0);
    // Without a bitmap there is nothing to draw on, which is no error.
    EXPECT_TRUE(TextOut(dc, 0, 0, "Obraz"));
    EXPECT_TRUE(DeleteDC(dc));

    // Deleting the context does not clear the variable, so this copy holds a handle value that no
    // longer names anything.
    const HDC gone{dc};
    // The colour setters cannot report failure as 0, because that is black; they return
    // CLR_INVALID. No background mode is 0, so SetBkMode can use it.
    EXPECT_EQ(SetTextColor(gone, 0), CLR_INVALID);
    EXPECT_EQ(SetBkColor(gone, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(gone, OPAQUE), 0);
    EXPECT_FALSE(SetClipRect(gone, nullptr));
    EXPECT_FALSE(GetTextMetrics(gone, metrics));
    EXPECT_FALSE(TextOut(gone, 0, 0, "x"));
    RECT rect{0, 0, 10, 10};
    // 0 is the height of no text, and here the sign of failure.
    EXPECT_EQ(DrawText(gone, "x", rect, DT_LEFT), 0);
}
