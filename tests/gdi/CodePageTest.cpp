// Code pages 1250 and 1252: their bytes as code points, and UTF-8 text back
// to their bytes, with the offset of the first character that cannot be,
// wherever it lies in a long text. The same cases run against each
// system's conversions.

#include "platform/gdi/CodePage.h"
#include "platform/gdi/Text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

TEST(CodePage, Cp1250BytesOfPolishLettersGiveTheirCodePoints)
{
    struct Case {
        unsigned char byte;
        char32_t codePoint;
    };
    const Case cases[] = {
        {0xB9, U'ą'}, {0xE6, U'ć'}, {0xEA, U'ę'},  {0xB3, U'ł'}, {0xF1, U'ń'}, {0xF3, U'ó'},
        {0x9C, U'ś'}, {0x9F, U'ź'}, {0xBF, U'ż'},  {0xA5, U'Ą'}, {0xC6, U'Ć'}, {0xCA, U'Ę'},
        {0xA3, U'Ł'}, {0xD1, U'Ń'}, {0xD3, U'Ó'},  {0x8C, U'Ś'}, {0x8F, U'Ź'}, {0xAF, U'Ż'},
        {0x41, U'A'}, {0x80, U'€'}, {0x00, U'\0'},
    };
    const CodePage& page = CodePage::centralEuropean();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(page.toCodePoint(c.byte), c.codePoint);
        EXPECT_EQ(page.toUtf32(std::string(1, static_cast<char>(c.byte))),
                  std::u32string(1, c.codePoint));
    }
    EXPECT_EQ(page.toUtf8("\xA3\xF3\x64\x9F"), "Łódź");
}

TEST(CodePage, UndefinedBytesBecomeTheReplacementCharacter)
{
    for (const unsigned char byte : {0x81, 0x83, 0x88, 0x90, 0x98}) {
        EXPECT_EQ(CodePage::centralEuropean().toCodePoint(byte), U'\uFFFD') << int{byte};
    }
    for (const unsigned char byte : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(CodePage::western().toCodePoint(byte), U'\uFFFD') << int{byte};
    }
    EXPECT_EQ(CodePage::centralEuropean().toUtf32("a\x81z"), U"a\uFFFDz");
    EXPECT_EQ(CodePage::centralEuropean().toUtf8("a\x98"), "a\xEF\xBF\xBD");
}

TEST(CodePage, TheCharacterSetChoosesTheCodePage)
{
    EXPECT_EQ(CodePage::forCharSet(EASTEUROPE_CHARSET).number(), 1250);
    EXPECT_EQ(CodePage::forCharSet(ANSI_CHARSET).number(), 1252);
    EXPECT_EQ(CodePage::forCharSet(DEFAULT_CHARSET).number(), 1252);
    EXPECT_EQ(CodePage::forCharSet(204).number(), 1252);
    EXPECT_EQ(CodePage::western().toCodePoint(0x9C), U'œ');
    EXPECT_EQ(CodePage::western().toCodePoint(0xE9), U'é');
}

TEST(CodePage, Utf8ConvertsBackAndACharacterTheCodePageLacksIsReported)
{
    const CodePage& page = CodePage::centralEuropean();
    // Every defined byte survives the round trip.
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
        if (page.toCodePoint(static_cast<unsigned char>(byte)) != U'\uFFFD') {
            all += static_cast<char>(byte);
        }
    }
    EXPECT_EQ(all.size(), 250u);
    EXPECT_EQ(page.fromUtf8(page.toUtf8(all)), all);

    struct Case {
        std::string_view utf8;
        std::size_t failedAt;
    };
    const Case failures[] = {
        {"caña", 2},       // n with tilde is not in 1250
        {"ab→c", 2},       // nor are arrows
        {"ok\xC3", 2},     // cut short
        {"x\xFF\xFEy", 1}, // not UTF-8 at all
        {"\xC0\xAF", 0},   // an overlong slash
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.utf8);
        std::size_t failedAt = 99;
        EXPECT_EQ(page.fromUtf8(c.utf8, &failedAt), std::nullopt);
        EXPECT_EQ(failedAt, c.failedAt);
    }
    EXPECT_EQ(page.fromUtf8(""), "");
}

namespace {

// Valid UTF-8 whose characters take one and two bytes, all of them in code
// page 1250, about as long as asked.
std::string polishText(std::size_t length)
{
    const std::string_view sentence = "Zażółć gęślą jaźń, ";
    std::string text;
    while (text.size() < length) {
        text += sentence;
    }
    return text;
}

} // namespace

TEST(CodePage, TheFirstCharacterThatCannotBeConvertedIsFoundWhereverItLies)
{
    struct Case {
        const char* what;
        std::string_view bytes;
        // Where in bytes the conversion fails.
        std::size_t failsAt;
        // Only where the text ends, as it is cut short by the end.
        bool atTheEndOnly = false;
    };
    const Case cases[] = {
        {"a byte no UTF-8 has", "\xFF", 0},
        {"a continuation without a lead", "\x80", 0},
        {"a lead without its continuation", "\xC5x", 0},
        {"three bytes cut short by another character", "\xE2\x82x", 0},
        {"two bytes cut short by the end", "\xC5", 0, true},
        {"four bytes cut short by the end", "\xF0\x9F\x98", 0, true},
        {"a surrogate", "\xED\xA0\x80", 0},
        {"the other half of a surrogate pair", "\xED\xB0\x80", 0},
        {"an overlong slash", "\xC0\xAF", 0},
        {"an overlong three-byte form", "\xE0\x80\xAF", 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"a character code page 1250 lacks", "\xE2\x86\x92", 0},
        {"one beyond the 16-bit range", "\xF0\x9F\x98\x80", 0},
        {"a valid letter, then a stray byte", "\xC5\xBC\xFF", 2},
    };
    const std::string longText = polishText(100'000);
    const std::string half = polishText(50'000);
    struct Place {
        const char* where;
        std::string before;
        std::string after;
    };
    const Place places[] = {
        {"at the start", "", longText},
        {"in the middle", half, half},
        {"near the end", longText, "ok"},
        {"at the very end", longText, ""},
    };
    const CodePage& page = CodePage::centralEuropean();
    for (const Case& c : cases) {
        for (const Place& place : places) {
            if (c.atTheEndOnly && !place.after.empty()) {
                continue;
            }
            SCOPED_TRACE(std::string(c.what) + ", " + place.where);
            const std::string text = place.before + std::string(c.bytes) + place.after;
            std::size_t failedAt = 1;
            EXPECT_EQ(page.fromUtf8(text, &failedAt), std::nullopt);
            EXPECT_EQ(failedAt, place.before.size() + c.failsAt);
        }
    }
    // The long text alone converts, a byte for each character.
    const std::optional<std::string> converted = page.fromUtf8(longText);
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(page.toUtf8(*converted), longText);
    EXPECT_LT(converted->size(), longText.size());
}
