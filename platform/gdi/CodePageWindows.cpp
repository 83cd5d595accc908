// The code pages through the system's own conversions, on Windows.

#include "platform/gdi/CodePageConversion.h"
#include "platform/gdi/Utf8.h"

#include <windows.h>

namespace {

constexpr char32_t replacementCharacter = U'\uFFFD';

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
    // One character at a time, so that the first one that is not valid
    // UTF-8 or that the code page lacks is known by its offset; no best
    // fit, which would turn a missing letter into a different one. A
    // single-byte code page has nothing beyond the 16-bit range.
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t offset = 0; offset < utf8.size();) {
        const Utf8Character character = decodeUtf8(utf8, offset);
        if (character.length == 0 || character.codePoint > 0xFFFF ||
            isC1Control(character.codePoint)) {
            return fail(offset);
        }
        const wchar_t unit = static_cast<wchar_t>(character.codePoint);
        char bytes[8];
        BOOL usedDefault = FALSE;
        const int written =
            WideCharToMultiByte(static_cast<UINT>(codePage), WC_NO_BEST_FIT_CHARS, &unit, 1, bytes,
                                sizeof bytes, nullptr, &usedDefault);
        if (written != 1 || usedDefault) {
            return fail(offset);
        }
        out += bytes[0];
        offset += character.length;
    }
    return out;
}

} // namespace code_page_conversion
