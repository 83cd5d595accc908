/*
 * Encodes a window title in the first of three forms that can hold it: Latin-1 bytes, compound
 * text switching between Latin-1 and Latin-2, or UTF-8. characters() decodes the title and
 * replaces what may not appear, and encode() works from that list, so each form carries the same
 * replacements. The form is chosen for the whole title, not piece by piece.
 */
#include "platform/user/TitlePropertyLinux.h"

#include "platform/gdi/CodePage.h"
#include "platform/gdi/Utf8.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// The right half of ISO 8859-2, bytes 0xA0 to 0xFF, as the standard has it.
constexpr std::array<char16_t, 96> latin2RightHalf = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E, 0x0164,
    0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102,
    0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170,
    0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3,
    0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

constexpr char32_t unknown = U'?';

// The escape sequences that put a character set's right half in GR.
constexpr const char* latin1Right = "\x1B-A";
constexpr const char* latin2Right = "\x1B-B";

bool allowedControl(char32_t c)
{
    return c == U'\t' || c == U'\n';
}

bool isControl(char32_t c)
{
    // Takes in DEL and the range 0x80 to 0x9F as well. An escape character left in a title would
    // be read in compound text as the start of a character set switch.
    return (c < 0x20 && !allowedControl(c)) || (c >= 0x7F && c < 0xA0);
}

std::optional<unsigned char> latin2Byte(char32_t c)
{
    const auto found = std::find(latin2RightHalf.begin(), latin2RightHalf.end(), c);
    if (found == latin2RightHalf.end()) {
        return std::nullopt;
    }
    // The index is the offset from 0xA0: U+0141 is at index 3, hence byte 0xA3.
    return static_cast<unsigned char>(0xA0 + (found - latin2RightHalf.begin()));
}

// The title's characters, with what no property may hold made "?".
std::vector<char32_t> characters(const std::string& utf8)
{
    std::vector<char32_t> out;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character c = decodeUtf8(utf8, at);
        if (c.length == 0) {
            out.push_back(unknown);
            // Moving on by one byte keeps the loop from stalling on a length of 0 and lets
            // decoding resume at the next valid character.
            ++at;
            continue;
        }
        out.push_back(isControl(c.codePoint) ? unknown : c.codePoint);
        at += c.length;
    }
    return out;
}

std::string utf8Of(const std::vector<char32_t>& text)
{
    std::string out;
    for (const char32_t c : text) {
        appendUtf8(out, c);
    }
    return out;
}

} // namespace

TitlePropertyLinux TitlePropertyLinux::encode(const std::string& titleUtf8)
{
    const std::vector<char32_t> text = characters(titleUtf8);
    // An empty title passes too, and gives an empty String.
    if (std::all_of(text.begin(), text.end(), [](char32_t c) { return c <= 0xFF; })) {
        std::string bytes;
        for (const char32_t c : text) {
            bytes += static_cast<char>(c);
        }
        return {Encoding::String, bytes};
    }
    // Compound text starts with ASCII in GL and Latin-1's right half in GR.
    std::string bytes;
    bool latin2 = false;
    for (const char32_t c : text) {
        // ASCII lies in GL, which neither escape changes, so it needs no switch.
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else if (c <= 0xFF) {
            if (latin2) {
                bytes += latin1Right;
                latin2 = false;
            }
            bytes += static_cast<char>(c);
        } else if (const std::optional<unsigned char> byte = latin2Byte(c)) {
            // The escape is written only when the set changes: U+00E9 then U+0142 gives E9, 1B 2D
            // 42, B3, and another U+00E9 after that gives 1B 2D 41, E9.
            if (!latin2) {
                bytes += latin2Right;
                latin2 = true;
            }
            bytes += static_cast<char>(*byte);
        } else {
            // A character in neither set, such as U+20AC, discards the bytes gathered so far.
            return {Encoding::Utf8String, utf8Of(text)};
        }
    }
    return {Encoding::CompoundText, bytes};
}
