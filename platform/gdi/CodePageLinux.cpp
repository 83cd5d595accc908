// The code pages through iconv, on systems whose C library has it.

#include "platform/gdi/CodePageConversion.h"

#include <bit>
#include <iconv.h>
#include <memory>

namespace {

constexpr char32_t replacementCharacter = U'\uFFFD';

using IconvHandle = std::unique_ptr<void, int (*)(iconv_t)>;

IconvHandle openIconv(const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    return IconvHandle(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd, iconv_close);
}

std::string iconvName(int codePage)
{
    return "CP" + std::to_string(codePage);
}

} // namespace

namespace code_page_conversion {

bool decodeTable(int codePage, std::array<char32_t, 256>& table)
{
    const char* utf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
    const IconvHandle cd = openIconv(utf32, iconvName(codePage).c_str());
    if (!cd) {
        return false;
    }
    for (unsigned byte = 0; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        char32_t out = 0;
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(&out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        const std::size_t result = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
        if (result != static_cast<std::size_t>(-1) && outLeft == 0) {
            table[byte] = out;
        } else {
            table[byte] = byte < 0x80 ? byte : replacementCharacter;
        }
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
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
    const IconvHandle cd = openIconv(iconvName(codePage).c_str(), "UTF-8");
    if (!cd) {
        return fail(std::string_view::npos);
    }
    // Every character takes at least one byte of UTF-8 and exactly one here.
    std::string out(utf8.size(), '\0');
    char* inPtr = const_cast<char*>(utf8.data());
    char* outPtr = out.data();
    std::size_t inLeft = utf8.size();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
    if (result == static_cast<std::size_t>(-1)) {
        // EILSEQ: a character the code page lacks or a malformed sequence;
        // EINVAL: a sequence cut short at the end.
        return fail(static_cast<std::size_t>(inPtr - utf8.data()));
    }
    if (result != 0) {
        // iconv substituted something it calls irreversible: not the text.
        return fail(std::string_view::npos);
    }
    out.resize(out.size() - outLeft);
    return out;
}

} // namespace code_page_conversion
