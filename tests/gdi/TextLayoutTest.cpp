// Text layout on its own, measured by a made-up font: every character 10
// pixels wide but spaces and tabs, 4, and "i", 3. Lines are 10 apart.

#include "platform/gdi/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int lineHeight = 10;

// Handed to layOutText as its measuring callback. A line end would fall to the default and count
// 10, so a layout that measured line ends as characters would miss the widths expected below.
int characterWidth(char32_t c)
{
    switch (c) {
    case U' ':
    case U'\t':
        return 4;
    case U'i':
        return 3;
    default:
        return 10;
    }
}

// Copies byte for byte, each char becoming one char32_t, which is right for ASCII alone. Text in
// UTF-8 or in a code page would come out as the wrong characters.
std::u32string widen(std::string_view ascii)
{
    return std::u32string(ascii.begin(), ascii.end());
}

// The reverse of widen for ASCII. The cast keeps the low byte, so a character above 0xFF would be
// cut to another one.
std::string narrow(std::u32string_view text)
{
    std::string out;
    for (const char32_t c : text) {
        out += static_cast<char>(c);
    }
    return out;
}

// The default rectangle is 100 by 50 at the origin, enough for ten wide characters in a line.
// Tests that depend on the width or the position pass their own.
TextLayout layOut(std::string_view text, unsigned format, const RECT& rect = RECT{0, 0, 100, 50})
{
    return layOutText(widen(text), rect, format, lineHeight, characterWidth);
}

// A line's begin and end index layout.text, the text after prefix marks are taken out, not the
// text passed in. The end is exclusive, while substr takes a count, hence end - begin.
std::vector<std::string> linesOf(const TextLayout& layout)
{
    std::vector<std::string> lines;
    for (const TextLine& line : layout.lines) {
        lines.push_back(
            narrow(std::u32string_view(layout.text).substr(line.begin, line.end - line.begin)));
    }
    return lines;
}

// "_" under each underlined character, "." under the others.
std::string underlineMarks(const TextLayout& layout)
{
    // One mark for each entry of layout.underlined, so comparing the string also checks that there
    // are as many entries as characters shown: "&&" must give one ".", not two.
    std::string marks;
    for (const std::uint8_t underlined : layout.underlined) {
        marks += underlined != 0 ? '_' : '.';
    }
    return marks;
}

} // namespace

TEST(TextLayout, PrefixMarksUnderlineTheNextCharacterAndADoubledOneIsAPlainAmpersand)
{
    struct Case {
        std::string_view text;
        unsigned format;
        std::string_view shown;
        std::string_view marks;
    };
    // Ampersands pair up from the left: in "&&&x" the first two give a plain "&" and the third
    // underlines the x. One at the very end has nothing to underline and stays as text.
    const Case cases[] = {
        {"&Odczytaj", DT_LEFT, "Odczytaj", "_......."},
        {"A && B", DT_LEFT, "A & B", "....."},
        {"&&", DT_LEFT, "&", "."},
        {"&&&x", DT_LEFT, "&x", "._"},
        {"a&&b&c", DT_LEFT, "a&bc", "..._"},
        {"&&&&", DT_LEFT, "&&", ".."},
        {"end&", DT_LEFT, "end&", "...."},
        {"&", DT_LEFT, "&", "."},
        {"", DT_LEFT, "", ""},
        {"A && B", DT_NOPREFIX, "A && B", "......"},
        {"&Odczytaj", DT_NOPREFIX, "&Odczytaj", "........."},
        // Line breaks taken out of single-line text keep the marks in step.
        {"Ob\n&raz", DT_SINGLELINE, "Obraz", ".._.."},
        {"Ob\r\n&&raz", DT_SINGLELINE, "Ob&raz", "......"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // DT_SINGLELINE is added to each case, so a row's own format matters here just for
        // DT_NOPREFIX.
        const TextLayout layout = layOut(c.text, c.format | DT_SINGLELINE);
        EXPECT_EQ(narrow(layout.text), c.shown);
        EXPECT_EQ(underlineMarks(layout), c.marks);
    }
}

TEST(TextLayout, EachLineEndEndsALineAndATrailingOneStartsNoOther)
{
    struct Case {
        std::string_view name;
        std::string_view text;
        std::vector<std::string> lines;
    };
    // A carriage return followed by a line feed counts as one line end, the other order as two. So
    // "\r\n\n" is two line ends and gives two empty lines, with no third after the last.
    const Case cases[] = {
        {"every kind of line end", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
        {"an empty line between two", "A\n\nB", {"A", "", "B"}},
        {"two carriage returns", "A\r\rB", {"A", "", "B"}},
        {"a trailing line end", "A\r\n", {"A"}},
        {"only line ends", "\r\n\n", {"", ""}},
        {"a line feed then a carriage return", "A\n\rB", {"A", "", "B"}},
        {"no text", "", {}},
        {"one line", "Obraz A", {"Obraz A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout = layOut(c.text, DT_LEFT);
        EXPECT_EQ(linesOf(layout), c.lines);
        // Empty lines take their full 10 pixels too: "A\n\nB" is 30 high, and no text at all is 0.
        EXPECT_EQ(layout.height, lineHeight * static_cast<long long>(c.lines.size()));
    }
    EXPECT_EQ(linesOf(layOut("A\r\nB\nC", DT_SINGLELINE)), std::vector<std::string>{"ABC"});
}

TEST(TextLayout, WordBreakingFillsEachLineAsFarAsItFits)
{
    // Widths: "ab" 20, "ab cd" 44, "iii" 9.
    struct Case {
        std::string_view name;
        std::string_view text;
        unsigned format;
        int width;
        std::vector<std::string> lines;
    };
    // The first two rows test the exact limit: "ab cd" is 20 + 4 + 20 = 44, which fits in 44 but
    // not in 43. Likewise "iii iii" is 9 + 4 + 9 = 22 and just fits.
    const Case cases[] = {
        {"two words fit exactly", "ab cd ef", DT_WORDBREAK, 44, {"ab cd", "ef"}},
        {"one pixel less", "ab cd ef", DT_WORDBREAK, 43, {"ab", "cd", "ef"}},
        {"narrow letters", "iii iii iii", DT_WORDBREAK, 22, {"iii iii", "iii"}},
        {"a word wider than the line stays whole",
         "a verylongword b",
         DT_WORDBREAK,
         30,
         {"a", "verylongword", "b"}},
        {"a lone word wider than the line", "verylongword", DT_WORDBREAK, 10, {"verylongword"}},
        {"the spaces at a break are dropped", "ab    cd", DT_WORDBREAK, 30, {"ab", "cd"}},
        {"a tab breaks like a space", "ab\tcd", DT_WORDBREAK, 25, {"ab", "cd"}},
        {"leading spaces stay", "  ab cd", DT_WORDBREAK, 100, {"  ab cd"}},
        {"each paragraph breaks on its own",
         "ab cd\nef gh",
         DT_WORDBREAK,
         25,
         {"ab", "cd", "ef", "gh"}},
        {"an empty paragraph stays", "ab\n\ncd", DT_WORDBREAK, 100, {"ab", "", "cd"}},
        {"without word break a line runs on", "ab cd ef", DT_LEFT, 20, {"ab cd ef"}},
        {"single line never breaks", "ab cd ef", DT_WORDBREAK | DT_SINGLELINE, 20, {"ab cd ef"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout = layOut(c.text, c.format, RECT{0, 0, c.width, 50});
        EXPECT_EQ(linesOf(layout), c.lines);
    }
}

TEST(TextLayout, LineWidthsAreTheSumOfTheirCharactersAndTheWidestSetsTheWidth)
{
    // The first line fills the 44 pixels exactly; " ii" would make it 44 + 4 + 6 = 54 and so moves
    // down. The unbreakable "abcde" is 50, and the layout's width follows it past the rectangle's
    // 44.
    const TextLayout layout = layOut("ab cd ii\nabcde", DT_WORDBREAK, RECT{0, 0, 44, 50});
    ASSERT_EQ(linesOf(layout), (std::vector<std::string>{"ab cd", "ii", "abcde"}));
    EXPECT_EQ(layout.lines[0].width, 44);
    EXPECT_EQ(layout.lines[1].width, 6);
    EXPECT_EQ(layout.lines[2].width, 50);
    EXPECT_EQ(layout.width, 50);
    EXPECT_EQ(layout.height, 30);
    EXPECT_EQ(layout.bottom, 30);
}

TEST(TextLayout, UnderlinesFollowTheirCharactersOntoBrokenLines)
{
    const TextLayout layout = layOut("&ab c&d", DT_WORDBREAK, RECT{0, 0, 25, 50});
    ASSERT_EQ(linesOf(layout), (std::vector<std::string>{"ab", "cd"}));
    // Five marks for "ab cd": the space dropped at the break belongs to neither line but keeps its
    // place in the text and its entry here.
    EXPECT_EQ(underlineMarks(layout), "_..._");
    // The flags are indexed by position in the whole text, so a line's own characters start at its
    // begin: the d is the second one of the second line.
    EXPECT_EQ(layout.underlined[layout.lines[1].begin + 1], 1);
    EXPECT_EQ(layout.underlined[layout.lines[1].begin], 0);
}

TEST(TextLayout, EachLineIsAlignedOnItsOwn)
{
    // Lines of 20 and 40 pixels in a rectangle 100 wide at (10, 20).
    const RECT rect{10, 20, 110, 80};
    struct Case {
        std::string_view name;
        std::string_view text;
        unsigned format;
        std::vector<long long> lefts;
    };
    // Centred, "ab" starts at 10 + (100 - 20) / 2 = 50; at the right, at 110 - 20 = 90. The twelve
    // letters without an "i" are 120 wide, so they start left of the rectangle: 10 - 10 = 0
    // centred, 110 - 120 = -10 at the right.
    const Case cases[] = {
        {"left", "ab\nabcd", DT_LEFT, {10, 10}},
        {"centred", "ab\nabcd", DT_CENTER, {50, 40}},
        {"right", "ab\nabcd", DT_RIGHT, {90, 70}},
        {"centred, wider than the rectangle", "abcdefghjklm", DT_CENTER, {0}},
        {"right, wider than the rectangle", "abcdefghjklm", DT_RIGHT, {-10}},
        {"broken lines centred", "ab abcd", DT_CENTER | DT_WORDBREAK, {10 + (100 - 64) / 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextLayout layout = layOut(c.text, c.format, rect);
        // Asserted rather than expected, since the loop below indexes both lists with one counter.
        ASSERT_EQ(layout.lines.size(), c.lefts.size());
        for (std::size_t i = 0; i < c.lefts.size(); ++i) {
            EXPECT_EQ(layout.lines[i].left, c.lefts[i]) << "line " << i;
            EXPECT_EQ(layout.lines[i].top, rect.top + lineHeight * static_cast<long long>(i));
        }
    }
}

TEST(TextLayout, VerticalAlignmentPlacesSingleLineTextOnly)
{
    // A rectangle 60 high at y 20: the line's cell is 10 high.
    const RECT rect{0, 20, 100, 80};
    struct Case {
        unsigned format;
        long long top;
    };
    // The line leaves 60 - 10 = 50 pixels free: half of them above it gives 20 + 25 = 45, all of
    // them 20 + 50 = 70. Without DT_SINGLELINE the same flags leave the line at the top, 20.
    const Case cases[] = {
        {DT_SINGLELINE | DT_TOP, 20},
        {DT_SINGLELINE | DT_VCENTER, 45},
        {DT_SINGLELINE | DT_BOTTOM, 70},
        {DT_VCENTER, 20},
        {DT_BOTTOM, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const TextLayout layout = layOut("Odczytaj", c.format, rect);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(layout.lines[0].top, c.top);
        EXPECT_EQ(layout.height, lineHeight);
        // The bottom's offset from the rectangle's top, as DrawText returns it.
        EXPECT_EQ(layout.bottom, c.top - rect.top + lineHeight);
    }
}
