// Text measured before anything is drawn: the same rectangles and heights as
// the text layer gives, on a context and a font alone, which are gone again
// afterwards.

#include "platform/controls/TextMeasure.h"
#include "platform/classes/Exception.h"
#include "platform/gdi/Gdi.h"
#include "tests/controls/TextReference.h"
#include "tests/support/HandleLimit.h"

#include <gtest/gtest.h>

#include <string>

using testing_support::ScopedHandleLimit;
using text_reference::setWindowFont;

namespace {

// Long enough to take more than one line at a width of 120, which the last check of the first test
// depends on.
const char* const sentence = "Obraz A i obraz B na pozor nie roznia sie od siebie.";

} // namespace

TEST(TextMeasure, LaysTextOutAsTheTextLayerDoes)
{
    struct Case {
        const char* text;
        int width;
        unsigned format;
    };
    // The formats go unchanged to both sides. "&Odczytaj" comes with and without DT_NOPREFIX
    // because the ampersand is a prefix mark in the first case and a character of its own in the
    // second, so the widths differ.
    const Case cases[] = {
        {"Obraz A", 0, 0},
        {"&Odczytaj", 0, 0},
        {"&Odczytaj", 0, DT_NOPREFIX},
        {sentence, 120, DT_WORDBREAK},
        {sentence, 120, DT_WORDBREAK | DT_CENTER},
        {sentence, 120, DT_WORDBREAK | DT_NOPREFIX},
        {"Obraz A", 300, DT_RIGHT},
        {"Linia pierwsza\nLinia druga", 0, 0},
    };
    for (const int height : {-11, -16}) {
        TFont font;
        setWindowFont(font, height);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(height));
            const RECT expected = text_reference::layout(font, c.text, c.width, c.format);
            const RECT measured = TextMeasure::layout(font, c.text, c.width, c.format);
            EXPECT_EQ(measured.left, 0);
            EXPECT_EQ(measured.top, 0);
            EXPECT_EQ(measured.right, expected.right);
            EXPECT_EQ(measured.bottom, expected.bottom);
            // Two empty rectangles would also agree, so the height must be more than nothing as
            // well.
            EXPECT_GT(measured.bottom, 0);
        }
        EXPECT_EQ(TextMeasure::height(font, "0"), text_reference::extent(font, "0").cy);
    }
    // Broken into lines, the text is higher than one line of it.
    TFont font;
    setWindowFont(font, -11);
    EXPECT_GT(TextMeasure::layout(font, sentence, 120, DT_WORDBREAK).bottom,
              TextMeasure::height(font, sentence));
}

TEST(TextMeasure, TakesAContextAndAFontAndGivesThemBack)
{
    TFont font;
    setWindowFont(font, -11);
    // Counted once the font is set up, so that only what the measuring calls take themselves is
    // held against the limits below.
    const std::size_t live = liveGdiHandleCount();
    {
        // Room for one context and one font. The second call needs both places again, so it would
        // fail had the first kept a handle.
        const ScopedHandleLimit twoHandles(live + 2);
        EXPECT_GT(TextMeasure::layout(font, sentence, 120, DT_WORDBREAK).bottom, 0);
        EXPECT_GT(TextMeasure::height(font, "0"), 0);
    }
    EXPECT_EQ(liveGdiHandleCount(), live);
    {
        // With room for one handle the second one cannot be had, so both calls must throw. The
        // count after the block shows that the handle already taken was given back on that path
        // too.
        const ScopedHandleLimit oneHandle(live + 1);
        EXPECT_THROW(TextMeasure::layout(font, sentence, 120, DT_WORDBREAK), Exception);
        EXPECT_THROW(TextMeasure::height(font, "0"), Exception);
    }
    EXPECT_EQ(liveGdiHandleCount(), live);
}
