/*
 * Converts text between single-byte code pages and Unicode. Decoding uses a table of 256 code
 * points filled once in the constructor, so toUtf32 and toUtf8 work byte by byte without asking
 * the system again. The opposite direction, fromUtf8, is passed on with the page's number.
 */
#include "platform/gdi/CodePage.h"

#include "platform/gdi/CodePageConversion.h"

namespace {

constexpr char32_t replacementCharacter = U'\uFFFD';

} // namespace

CodePage::CodePage(int number) : number_(number)
{
    // The code page has only 256 bytes, so the system is asked once for
    // each and the texts are then decoded by looking the bytes up. Without
    // the system's tables, ASCII is still right and the rest is marked.
    for (unsigned byte = 0; byte < 256; ++byte) {
        codePoints_[byte] = byte < 0x80 ? byte : replacementCharacter;
    }
    code_page_conversion::decodeTable(number, codePoints_);
}

const CodePage& CodePage::centralEuropean()
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const CodePage page(1250);
    return page;
}

const CodePage& CodePage::western()
{
    static const CodePage page(1252);
    return page;
}

const CodePage& CodePage::forCharSet(std::uint8_t charSet)
{
    constexpr std::uint8_t easternEuropeCharSet = 238;
    // Every charset other than 238 gets code page 1252.
    return charSet == easternEuropeCharSet ? centralEuropean() : western();
}

std::u32string CodePage::toUtf32(std::string_view bytes) const
{
    std::u32string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        out += toCodePoint(static_cast<std::uint8_t>(byte));
    }
    return out;
}

std::string CodePage::toUtf8(std::string_view bytes) const
{
    std::string out;
    // Two bytes per character is only a first estimate; characters such as U+20AC take three, and
    // the string then grows as needed.
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        appendUtf8(out, toCodePoint(static_cast<std::uint8_t>(byte)));
    }
    return out;
}

std::optional<std::string> CodePage::fromUtf8(std::string_view utf8, std::size_t* failedAt) const
{
    return code_page_conversion::fromUtf8(number_, utf8, failedAt);
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The lead byte takes the high bits and the next byte the low six: U+0142 gives 0xC0 | 5 =
        // 0xC5, then 0x80 | 2 = 0x82.
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
