/*
 * Turns names and text that may not convert cleanly into something readable, escaping what does
 * not fit. The two name functions walk bytes or UTF-16 units and produce UTF-8, and fileNameText
 * picks the one that matches the system's native path type. codePageTextEscaped walks UTF-8 the
 * same way but produces code page bytes. Each loop moves on by at least one unit per pass, so
 * malformed input cannot stall it.
 */
#include "platform/gdi/FileNameText.h"

#include "platform/gdi/Utf8.h"

#include <array>
#include <cstdio>

namespace {

void appendEscape(std::string& out, const char* format, unsigned value)
{
    // The longest escape, a \U with eight digits, takes 10 characters and the terminator, so 16
    // bytes hold every format used here.
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), format, value);
    out += text.data();
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::string utf8FromNameBytes(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Utf8Character character = decodeUtf8(bytes, at);
        if (character.length == 0) {
            // The cast to unsigned char keeps a byte such as 0xFF from widening as a negative
            // number and printing as FFFFFFFF.
            appendEscape(out, "\\x%02X", static_cast<unsigned char>(bytes[at]));
            // Only the one byte is given up; decoding resumes at the next, so valid text right
            // after a bad byte is kept.
            ++at;
            continue;
        }
        out.append(bytes.substr(at, character.length));
        at += character.length;
    }
    return out;
}

std::string utf8FromUtf16Name(std::u16string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size(); ++at) {
        const char16_t unit = name[at];
        if (isHighSurrogate(unit) && at + 1 < name.size() && isLowSurrogate(name[at + 1])) {
            // Each surrogate carries ten bits. For D83D DE00 that is 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(name[at + 1]) - 0xDC00));
            // Skips the low surrogate, on top of the loop's own step.
            ++at;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendEscape(out, "\\u%04X", unit);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string fileNameText(const std::filesystem::path& path)
{
#ifdef _WIN32
    // wchar_t holds UTF-16 units there.
    const std::wstring& native = path.native();
    return utf8FromUtf16Name(std::u16string(native.begin(), native.end()));
#else
    return utf8FromNameBytes(path.native());
#endif
}

std::string codePageTextEscaped(const CodePage& codePage, std::string_view utf8)
{
    // The code page's bytes by the character they stand for; 256 to look
    // through, so no table is kept.
    const auto byteFor = [&](char32_t c) -> int {
        // Bytes the code page leaves undefined read as U+FFFD; none of them
        // stands for it.
        if (c == U'\uFFFD') {
            return -1;
        }
        // If two bytes stood for the same character, the lower one would be taken.
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (codePage.toCodePoint(static_cast<std::uint8_t>(byte)) == c) {
                return static_cast<int>(byte);
            }
        }
        return -1;
    };
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character character = decodeUtf8(utf8, at);
        if (character.length == 0) {
            appendEscape(out, "\\x%02X", static_cast<unsigned char>(utf8[at]));
            ++at;
            continue;
        }
        at += character.length;
        const char32_t c = character.codePoint;
        // ASCII is passed through as its own byte without a search.
        const int byte = c < 0x80 ? static_cast<int>(c) : byteFor(c);
        if (byte >= 0) {
            out += static_cast<char>(byte);
        } else {
            appendEscape(out, c < 0x10000 ? "\\u%04X" : "\\U%08X", static_cast<unsigned>(c));
        }
    }
    return out;
}
