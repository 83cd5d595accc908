// The code pages through the system's own conversions, on Windows.

#include "platform/gdi/CodePageConversion.h"

#include <windows.h>

namespace {

constexpr char32_t replacementCharacter = U'\uFFFD';

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isValidUtf8(std::string_view utf8)
{
    if (utf8.empty()) {
        return true;
    }
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                               static_cast<int>(utf8.size()), nullptr, 0) > 0;
}

// The system says only that a text is not valid UTF-8, not where: the
// offset is that of the first character after the longest valid prefix
// that ends between characters.
std::size_t firstInvalidOffset(std::string_view utf8)
{
    std::size_t valid = 0;
    for (std::size_t end = 1; end <= utf8.size(); ++end) {
        if (end < utf8.size() && isContinuationByte(utf8[end])) {
            continue;
        }
        if (!isValidUtf8(utf8.substr(0, end))) {
            return valid;
        }
        valid = end;
    }
    return std::string_view::npos;
}

std::size_t utf8Length(char32_t c)
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The system maps the bytes that a single-byte code page leaves undefined
// to the C1 controls U+0080 to U+009F, which no such code page defines as
// characters of its own: those count as undefined, both ways.
bool isC1Control(char32_t c)
{
    return c >= 0x80 && c <= 0x9F;
}

} // namespace

namespace code_page_conversion {

bool decodeTable(int codePage, std::array<char32_t, 256>& table)
{
    if (!IsValidCodePage(static_cast<UINT>(codePage))) {
        return false;
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        wchar_t out = 0;
        const int written =
            MultiByteToWideChar(static_cast<UINT>(codePage), MB_ERR_INVALID_CHARS, &in, 1, &out, 1);
        const char32_t c = static_cast<char32_t>(out);
        if (written == 1 && !(byte >= 0x80 && isC1Control(c))) {
            table[byte] = c;
        } else {
            table[byte] = byte < 0x80 ? byte : replacementCharacter;
        }
    }
    return true;
}

std::optional<std::string> fromUtf8(int codePage, std::string_view utf8, std::size_t* failedAt)
{
    const auto fail = [failedAt](std::size_t offset) -> std::optional<std::string> {
        if (failedAt != nullptr) {
            *failedAt = offset;
        }
        return std::nullopt;
    };
    if (utf8.empty()) {
        return std::string();
    }
    if (!IsValidCodePage(static_cast<UINT>(codePage))) {
        return fail(std::string_view::npos);
    }
    const int size = static_cast<int>(utf8.size());
    std::wstring wide(utf8.size(), L'\0');
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), size);
    if (units <= 0) {
        return fail(firstInvalidOffset(utf8));
    }
    wide.resize(static_cast<std::size_t>(units));

    // One character at a time, so that the one the code page lacks is known
    // by its offset; no best fit, which would turn a missing letter into a
    // different one.
    std::string out;
    out.reserve(wide.size());
    std::size_t offset = 0;
    for (std::size_t i = 0; i < wide.size();) {
        const bool pair =
            i + 1 < wide.size() && IS_HIGH_SURROGATE(wide[i]) && IS_LOW_SURROGATE(wide[i + 1]);
        const int count = pair ? 2 : 1;
        const char32_t c = pair ? 0x10000 + ((static_cast<char32_t>(wide[i]) - 0xD800) << 10) +
                                      (static_cast<char32_t>(wide[i + 1]) - 0xDC00)
                                : static_cast<char32_t>(wide[i]);
        char bytes[8];
        BOOL usedDefault = FALSE;
        const int written = isC1Control(c)
                                ? 0
                                : WideCharToMultiByte(static_cast<UINT>(codePage),
                                                      WC_NO_BEST_FIT_CHARS, wide.data() + i, count,
                                                      bytes, sizeof bytes, nullptr, &usedDefault);
        if (written != 1 || usedDefault) {
            return fail(offset);
        }
        out += bytes[0];
        offset += utf8Length(c);
        i += static_cast<std::size_t>(count);
    }
    return out;
}

} // namespace code_page_conversion
