// Reading UTF-8 strictly: every well-formed length, and each way a
// sequence can be malformed.

#include "platform/gdi/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

TEST(Utf8, DecodesEachWellFormedLength)
{
    // The rows sit on the edges of each length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
    // 0x10000, and on both sides of the surrogate gap, 0xD7FF and 0xE000. The NUL row states its
    // size, since a view made from the literal alone would end at the terminator and be empty.
    const struct {
        std::string_view bytes;
        char32_t codePoint;
    } cases[] = {
        {"A", U'A'},
        {std::string_view("\0", 1), 0},
        {"\x7F", 0x7F},
        {"\xC2\x80", 0x80},
        {"ą", 0x105},
        {"\xDF\xBF", 0x7FF},
        {"\xE0\xA0\x80", 0x800},
        {"€", 0x20AC},
        {"\xED\x9F\xBF", 0xD7FF},
        {"\xEE\x80\x80", 0xE000},
        {"\xEF\xBF\xBF", 0xFFFF},
        {"\xF0\x90\x80\x80", 0x10000},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.codePoint));
        // Followed by more text, which the decoder must leave alone.
        const std::string text = "x" + std::string(c.bytes) + "\x80y";
        // The "x" in front makes the offset count, and the stray 0x80 behind would lengthen the
        // result if it were taken for one more continuation byte.
        const Utf8Character character = decodeUtf8(text, 1);
        EXPECT_EQ(character.codePoint, c.codePoint);
        EXPECT_EQ(character.length, c.bytes.size());
    }
}

TEST(Utf8, RefusesWhatIsNotWellFormed)
{
    const struct {
        const char* what;
        std::string_view bytes;
    } cases[] = {
        {"a lone continuation byte", "\x80"},
        {"a lead byte without its continuation", "\xC3"},
        {"a continuation that is not one", "\xC3("},
        {"cut short after two of three", "\xE2\x82"},
        {"cut short after three of four", "\xF0\x9F\x98"},
        {"an overlong two-byte form", "\xC0\xAF"},
        {"an overlong three-byte form", "\xE0\x80\xAF"},
        {"an overlong four-byte form", "\xF0\x80\x80\xAF"},
        {"a surrogate, first", "\xED\xA0\x80"},
        {"a surrogate, last", "\xED\xBF\xBF"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"a five-byte lead", "\xF8\x88\x80\x80\x80"},
        {"the byte 0xFF", "\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Utf8Character character = decodeUtf8(c.bytes, 0);
        // Length 0 is what marks a refusal. The code point alone could not, because a NUL byte
        // also decodes to 0, but with length 1.
        EXPECT_EQ(character.length, 0u);
        EXPECT_EQ(character.codePoint, 0u);
    }
}

TEST(Utf8, ScalarValuesAndContinuationBytes)
{
    EXPECT_TRUE(isUnicodeScalar(0));
    EXPECT_TRUE(isUnicodeScalar(0xD7FF));
    EXPECT_FALSE(isUnicodeScalar(0xD800));
    EXPECT_FALSE(isUnicodeScalar(0xDFFF));
    EXPECT_TRUE(isUnicodeScalar(0xE000));
    EXPECT_TRUE(isUnicodeScalar(0x10FFFF));
    EXPECT_FALSE(isUnicodeScalar(0x110000));

    // Continuation bytes have the form 10xxxxxx, so 0x80 to 0xBF pass and the neighbours on either
    // side fail.
    EXPECT_FALSE(isUtf8Continuation(0x7F));
    EXPECT_TRUE(isUtf8Continuation(0x80));
    EXPECT_TRUE(isUtf8Continuation(0xBF));
    EXPECT_FALSE(isUtf8Continuation(0xC0));
}
