// Fonts come and go (a control makes one to measure its text and deletes it
// at once), while the faces behind them are loaded once and shared: every
// size of an installed face from one loaded face, the faces asked for last
// kept a while, the glyphs shared by the fonts of one face and size.

#include "platform/gdi/FontFaceCache.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

LOGFONT windowFont(int height = -11)
{
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = EASTEUROPE_CHARSET;
    font.lfFaceName = "Century Gothic";
    return font;
}

// A font handle, deleted at the end of its scope.
class Font {
public:
    explicit Font(const LOGFONT& font) : handle_(CreateFontIndirect(font)) {}
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font() { DeleteObject(handle_); }

    HFONT handle() const { return handle_; }
    const FontObject& object() const
    {
        return *HandleTable::instance().find<FontObject>(handle_.value);
    }

private:
    HFONT handle_;
};

// The text's width in the font, measured through a context of its own.
int width(HFONT font, std::string_view text)
{
    const HDC dc = CreateCompatibleDC(HDC{});
    SelectObject(dc, font);
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32(dc, text, size));
    SelectObject(dc, HFONT{});
    DeleteDC(dc);
    return size.cx;
}

// What the back end has been asked to make so far.
struct Made {
    std::size_t typefaces = FontFaceCache::instance().typefacesLoaded();
    std::size_t faces = FontFaceCache::instance().facesMade();

    std::size_t typefacesSince() const
    {
        return FontFaceCache::instance().typefacesLoaded() - typefaces;
    }
    std::size_t facesSince() const { return FontFaceCache::instance().facesMade() - faces; }
};

} // namespace

TEST(FontFaces, FontsMadeAndDeletedOneAfterAnotherLoadTheirFaceOnce)
{
    {
        const Made before;
        const Font first(windowFont());
        ASSERT_TRUE(first.handle());
        EXPECT_LE(before.typefacesSince(), 1u);
        EXPECT_LE(before.facesSince(), 1u);
    }
    // As a window opens: a font for each measurement, deleted after it.
    const Made before;
    for (int i = 0; i < 7; ++i) {
        const Font font(windowFont());
        ASSERT_TRUE(font.handle());
        EXPECT_EQ(width(font.handle(), "Obraz A"), 43);
    }
    EXPECT_EQ(before.typefacesSince(), 0u);
    EXPECT_EQ(before.facesSince(), 0u);
}

TEST(FontFaces, EverySizeOfAnInstalledFaceComesFromOneLoadedFace)
{
    const Font window(windowFont());
    ASSERT_TRUE(window.handle());
    const Made before;

    LOGFONT wide = windowFont();
    wide.lfWidth = 9;
    const LOGFONT others[] = {windowFont(-13), windowFont(-17), windowFont(29), wide};
    for (const LOGFONT& other : others) {
        const Font font(other);
        ASSERT_TRUE(font.handle()) << other.lfHeight;
    }
    EXPECT_EQ(before.facesSince(), std::size(others));
    EXPECT_EQ(before.typefacesSince(), 0u);

    // The same face asked for by its own name: the stand-in's family on
    // Linux; on Windows its bold face's full name, which is asked for at
    // normal weight.
    LOGFONT sameFace = windowFont();
#ifdef _WIN32
    sameFace.lfFaceName = "URWGothic-Demi";
    sameFace.lfWeight = FW_NORMAL;
#else
    sameFace.lfFaceName = "URW Gothic";
#endif
    const Font byName(sameFace);
    ASSERT_TRUE(byName.handle());
    EXPECT_EQ(byName.object().styleName(), window.object().styleName());
    EXPECT_EQ(before.typefacesSince(), 0u);
}

TEST(FontFaces, TheFacesAskedForLastStayLoadedAndOlderOnesGo)
{
    const int first = -40;
    {
        const Font font(windowFont(first));
        ASSERT_TRUE(font.handle());
    }
    // As many other sizes as are kept push the first one out.
    for (int i = 1; i <= static_cast<int>(FontFaceCache::keptFaces); ++i) {
        const Font font(windowFont(first - i));
        ASSERT_TRUE(font.handle());
    }
    const Made before;
    {
        const Font latest(windowFont(first - static_cast<int>(FontFaceCache::keptFaces)));
        EXPECT_EQ(before.facesSince(), 0u) << "the latest is still loaded";
    }
    {
        const Font again(windowFont(first));
        EXPECT_EQ(before.facesSince(), 1u) << "the first is made anew";
    }
}

TEST(FontFaces, AFaceInUseStaysHoweverManyOthersAreAskedFor)
{
    const Font held(windowFont(-50));
    ASSERT_TRUE(held.handle());
    for (int i = 1; i <= static_cast<int>(FontFaceCache::keptFaces) + 2; ++i) {
        const Font font(windowFont(-50 - i));
    }
    const Made before;
    const Font same(windowFont(-50));
    EXPECT_EQ(before.facesSince(), 0u);
    EXPECT_EQ(&same.object().glyph(U'A'), &held.object().glyph(U'A'));
}

TEST(FontFaces, FontsOfOneFaceAndSizeShareTheirGlyphs)
{
    const Font a(windowFont());
    const Font b(windowFont());
    ASSERT_TRUE(a.handle() && b.handle());
    EXPECT_NE(a.handle().value, b.handle().value);
    EXPECT_EQ(&a.object().glyph(U'ż'), &b.object().glyph(U'ż'));
}

TEST(FontFaces, SizesOfOneFaceRenderedInTurnKeepTheirOwnSize)
{
    // Glyphs rendered alternately at two sizes of one loaded face, each for
    // the first time: every one at its own font's size.
    const Font small(windowFont(-11));
    const Font large(windowFont(-33));
    ASSERT_TRUE(small.handle() && large.handle());
    const std::string_view text = "Obraz B";
    int smallWidth = 0;
    int largeWidth = 0;
    for (const char c : text) {
        const std::string one(1, c);
        largeWidth += width(large.handle(), one);
        smallWidth += width(small.handle(), one);
    }
    EXPECT_EQ(smallWidth, 41);
    EXPECT_EQ(width(small.handle(), text), 41);
    EXPECT_GT(largeWidth, 3 * 41 - 8);
    EXPECT_EQ(width(large.handle(), text), largeWidth);
}
