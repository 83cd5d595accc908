#pragma once

#include <cstddef>
#include <string_view>

// Reading UTF-8, strictly: the one encoding of each code point, nothing
// beyond U+10FFFF and no surrogates. (Writing it is appendUtf8, beside the
// code pages.)

inline constexpr char32_t maxCodePoint = 0x10FFFF;

// A code point that UTF-8 may hold: at most U+10FFFF and no surrogate.
constexpr bool isUnicodeScalar(char32_t c)
{
    return c <= maxCodePoint && !(c >= 0xD800 && c <= 0xDFFF);
}

struct Utf8Character {
    char32_t codePoint = 0;
    // The bytes it takes, 1 to 4; 0 where the bytes are no well-formed
    // character (codePoint is then 0).
    std::size_t length = 0;
};

// The character that starts at text[at]; at must lie within text. A
// sequence cut short by the end of text is not well-formed.
Utf8Character decodeUtf8(std::string_view text, std::size_t at);

// A byte that continues a character rather than starting one.
constexpr bool isUtf8Continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}
