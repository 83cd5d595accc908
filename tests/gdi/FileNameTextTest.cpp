#include "platform/gdi/FileNameText.h"
#include "platform/gdi/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char* what;
    std::string bytes;
    std::string shown;
};

struct WideCase {
    const char* what;
    std::u16string units;
    std::string shown;
};

} // namespace

TEST(FileNameText, BytesKeepTheirTextAndEscapeTheRest)
{
    // Some literals are split because a hex escape takes every hex digit after it: "\xFFb" would
    // be read as one number. Each byte of a bad sequence is escaped by itself, so the overlong C0
    // AF never shows as a slash.
    const NameCase cases[] = {
        {"plain", "/home/ala/a.png", "/home/ala/a.png"},
        {"Polish letters", "/home/ala/\xC5\xBC\xC3\xB3\xC5\x82w.png", "/home/ala/żółw.png"},
        {"an astral character", "\xF0\x9F\x98\x80.bmp", "\xF0\x9F\x98\x80.bmp"},
        {"a byte of no character",
         "a\xFF"
         "b",
         "a\\xFFb"},
        {"a character cut short", "a\xC4", "a\\xC4"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"an encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"Latin-1 bytes",
         "zdj\xEA"
         "cie",
         "zdj\\xEAcie"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(utf8FromNameBytes(c.bytes), c.shown) << c.what;
    }
}

TEST(FileNameText, Utf16BecomesUtf8WithLoneSurrogatesEscaped)
{
    // In the last case D800 is followed by another high surrogate and stands alone, while D801
    // DC00 pair up as U+10400, which is F0 90 90 80.
    const WideCase cases[] = {
        {"plain", u"C:\\Obrazy\\a.png", "C:\\Obrazy\\a.png"},
        {"Polish letters", u"\u017C\u00F3\u0142w", "żółw"},
        {"a pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {"a lone high surrogate",
         u"a\xD800"
         "b",
         "a\\uD800b"},
        {"a lone low surrogate at the end", u"a\xDC01", "a\\uDC01"},
        {"two highs", u"\xD800\xD801\xDC00", "\\uD800\xF0\x90\x90\x80"},
    };
    for (const WideCase& c : cases) {
        EXPECT_EQ(utf8FromUtf16Name(c.units), c.shown) << c.what;
    }
}

TEST(FileNameText, CodePageTextHasItsLettersAndEscapesTheOthers)
{
    const CodePage& cp1250 = CodePage::centralEuropean();
    EXPECT_EQ(codePageTextEscaped(cp1250, "żółw"), "\xBF\xF3\xB3w");
    EXPECT_EQ(codePageTextEscaped(cp1250, "\xD0\x96uk"), "\\u0416uk");
    EXPECT_EQ(codePageTextEscaped(cp1250, "\xF0\x9F\x98\x80"), "\\U0001F600");
    // U+FFFD is valid UTF-8 here, so it is escaped as a character; the stray FF below is escaped
    // as a byte.
    EXPECT_EQ(codePageTextEscaped(cp1250, "\xEF\xBF\xBD"), "\\uFFFD");
    EXPECT_EQ(codePageTextEscaped(cp1250, "a\xFF"), "a\\xFF");
    // What the code page holds reads back as the same text.
    EXPECT_EQ(cp1250.toUtf8(codePageTextEscaped(cp1250, "Łódź, €")), "Łódź, €");
}

TEST(FileNameText, APathIsShownAsTheSystemStoresIt)
{
    // The u8 literal is converted to the system's own path encoding, so one expectation serves
    // every system.
    const std::filesystem::path path = std::filesystem::path(u8"kot-\u0119.png");
    EXPECT_EQ(fileNameText(path), "kot-\xC4\x99.png");
}
