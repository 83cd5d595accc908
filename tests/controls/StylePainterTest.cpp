// The focus rectangle: where its dots lie, and that each dot is the
// inverse of what lies under it, so that it shows on a dark face as on a
// light one.

#include "platform/controls/StylePainter.h"
#include "platform/gdi/SystemColors.h"
#include "platform/graphics/TBitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A rectangle's dots, drawn row by row: 'X' for a dot, '.' for a pixel left
// as it was.
struct Pattern {
    const char* name;
    std::vector<std::string> rows;
    int width() const { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int height() const { return static_cast<int>(rows.size()); }
};

const Pattern patterns[] = {
    {"odd by odd",
     {"X.X.X.X", //
      ".......", //
      "X.....X", //
      ".......", //
      "X.X.X.X"}},
    {"even by even",
     {"X.X.XX", //
      "......", //
      "X....X", //
      "X.X.X."}},
    // One pixel high or wide: the pixels of the one row or column once.
    {"one row", {"X.X.X"}},
    {"one column", {"X", ".", "X", "X"}},
    {"one pixel", {"X"}},
};

// The backgrounds the rectangle is drawn on: the high-contrast black face,
// a dark grey one, and one where every pixel differs from its neighbours,
// so that a dot taking any colour but the inverse of its own pixel shows.
struct Background {
    const char* name;
    std::function<TColor(int, int)> color;
};

const Background backgrounds[] = {
    {"black", [](int, int) { return TColor{0x000000}; }},
    {"dark grey", [](int, int) { return TColor{0x202020}; }},
    {"varied",
     [](int x, int y) {
         return static_cast<TColor>(RGB(x * 37 % 256, y * 59 % 256, (x * y * 13 + 7) % 256));
     }},
};

constexpr int margin = 2;

// A bitmap the size of the pattern and a margin, filled with the
// background.
void paint(TBitmap& bitmap, int width, int height, const Background& background)
{
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bitmap.Canvas()->SetPixel(x, y, background.color(x, y));
        }
    }
}

TColor inverse(TColor color)
{
    return color ^ 0xFFFFFF;
}

} // namespace

TEST(FocusRect, EachDotIsTheInverseOfThePixelUnderIt)
{
    for (const Pattern& pattern : patterns) {
        for (const Background& background : backgrounds) {
            SCOPED_TRACE(std::string(pattern.name) + " on " + background.name);
            const int width = pattern.width() + 2 * margin;
            const int height = pattern.height() + 2 * margin;
            TBitmap bitmap;
            paint(bitmap, width, height, background);
            StylePainter::drawFocusRect(
                *bitmap.Canvas(),
                TRect{margin, margin, margin + pattern.width(), margin + pattern.height()});
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const int px = x - margin;
                    const int py = y - margin;
                    const bool dot =
                        px >= 0 && px < pattern.width() && py >= 0 && py < pattern.height() &&
                        pattern.rows[static_cast<std::size_t>(py)][static_cast<std::size_t>(px)] ==
                            'X';
                    const TColor under = background.color(x, y);
                    ASSERT_EQ(bitmap.Canvas()->GetPixel(x, y), dot ? inverse(under) : under)
                        << "at (" << x << ", " << y << ")" << (dot ? ", a dot" : "");
                }
            }
        }
    }
}

TEST(FocusRect, DrawnTwiceItIsGone)
{
    const Background& varied = backgrounds[2];
    TBitmap bitmap;
    paint(bitmap, 20, 12, varied);
    StylePainter::drawFocusRect(*bitmap.Canvas(), TRect{1, 1, 19, 11});
    StylePainter::drawFocusRect(*bitmap.Canvas(), TRect{1, 1, 19, 11});
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(bitmap.Canvas()->GetPixel(x, y), varied.color(x, y))
                << "at (" << x << ", " << y << ")";
        }
    }
}

TEST(FocusRect, AnEmptyRectangleDrawsNothing)
{
    const Background& varied = backgrounds[2];
    const TRect empty[] = {{3, 3, 3, 8}, {3, 3, 8, 3}, {5, 5, 2, 8}};
    for (const TRect& rect : empty) {
        TBitmap bitmap;
        paint(bitmap, 10, 10, varied);
        StylePainter::drawFocusRect(*bitmap.Canvas(), rect);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                ASSERT_EQ(bitmap.Canvas()->GetPixel(x, y), varied.color(x, y))
                    << "rect " << rect.left << "," << rect.top << "," << rect.right << ","
                    << rect.bottom << " at (" << x << ", " << y << ")";
            }
        }
    }
}

// The focused button differs from the unfocused one in the dots 4 pixels
// inside its edge, and only there; each is the inverse of the face the
// system's colours give there.
TEST(FocusRect, TheFocusedButtonHasItsDotsFourPixelsInside)
{
    const Pattern& inner = patterns[0];
    const int width = inner.width() + 8;
    const int height = inner.height() + 8;
    const TRect rect{0, 0, width, height};
    TBitmap unfocused;
    unfocused.SetSize(width, height);
    StylePainter::drawPushButton(*unfocused.Canvas(), rect, "", false, false);
    TBitmap focused;
    focused.SetSize(width, height);
    StylePainter::drawPushButton(*focused.Canvas(), rect, "", false, true);

    const TColor face = static_cast<TColor>(GetSysColor(COLOR_BTNFACE));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int px = x - 4;
            const int py = y - 4;
            const bool dot =
                px >= 0 && px < inner.width() && py >= 0 && py < inner.height() &&
                inner.rows[static_cast<std::size_t>(py)][static_cast<std::size_t>(px)] == 'X';
            const TColor before = unfocused.Canvas()->GetPixel(x, y);
            if (dot) {
                ASSERT_EQ(before, face) << "at (" << x << ", " << y << ")";
                ASSERT_EQ(focused.Canvas()->GetPixel(x, y), inverse(face))
                    << "at (" << x << ", " << y << ")";
            } else {
                ASSERT_EQ(focused.Canvas()->GetPixel(x, y), before)
                    << "at (" << x << ", " << y << ")";
            }
        }
    }
}
