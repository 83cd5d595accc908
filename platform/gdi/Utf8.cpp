#include "platform/gdi/Utf8.h"

Utf8Character decodeUtf8(std::string_view text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return {lead, 1};
    }
    // The lead byte gives the length, and so the least code point that
    // needs it: anything below is an overlong form.
    std::size_t length = 0;
    char32_t minimum = 0;
    char32_t c = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, c = lead & 0x07;
    } else {
        return {};
    }
    if (length > text.size() - at) {
        return {};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!isUtf8Continuation(byte(i))) {
            return {};
        }
        c = c << 6 | (byte(i) & 0x3F);
    }
    if (c < minimum || !isUnicodeScalar(c)) {
        return {};
    }
    return {c, length};
}
