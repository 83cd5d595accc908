#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A single-byte code page, in which the program's texts are stored: 1250 for
// Central European text, 1252 for everything else. Decoding never fails: a
// byte the code page leaves undefined becomes U+FFFD.
class CodePage {
public:
    static const CodePage& centralEuropean();
    static const CodePage& western();
    // The code page that goes with a font's character set: 238 gives 1250,
    // any other 1252.
    static const CodePage& forCharSet(std::uint8_t charSet);

    int number() const { return number_; }

    char32_t toCodePoint(std::uint8_t byte) const { return codePoints_[byte]; }
    std::u32string toUtf32(std::string_view bytes) const;
    std::string toUtf8(std::string_view bytes) const;

    // The inverse, for the build tools. Returns nothing when the text holds
    // a character this code page lacks or is not valid UTF-8; *failedAt then
    // receives the byte offset of that character (npos if unknown).
    std::optional<std::string> fromUtf8(std::string_view utf8,
                                        std::size_t* failedAt = nullptr) const;

private:
    explicit CodePage(int number);

    int number_;
    std::array<char32_t, 256> codePoints_{};
};

// Appends one code point to a UTF-8 string.
void appendUtf8(std::string& out, char32_t c);
