#include "platform/gdi/CodePage.h"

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

CodePage::CodePage(int number) : number_(number)
{
    // The code page has only 256 bytes, so iconv is asked once for each and
    // the texts are then decoded by looking the bytes up.
    const char* utf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
    const IconvHandle cd = openIconv(utf32, iconvName(number).c_str());
    for (unsigned byte = 0; byte < 256; ++byte) {
        // Without the converter, ASCII is still right and the rest is marked.
        codePoints_[byte] = byte < 0x80 ? byte : replacementCharacter;
        if (!cd) {
            continue;
        }
        char in = static_cast<char>(byte);
        char32_t out = 0;
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(&out);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        const std::size_t result = iconv(cd.get(), &inPtr, &inLeft, &outPtr, &outLeft);
        if (result != static_cast<std::size_t>(-1) && outLeft == 0) {
            codePoints_[byte] = out;
        } else if (byte >= 0x80) {
            codePoints_[byte] = replacementCharacter;
        }
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
}

const CodePage& CodePage::centralEuropean()
{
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
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        appendUtf8(out, toCodePoint(static_cast<std::uint8_t>(byte)));
    }
    return out;
}

std::optional<std::string> CodePage::fromUtf8(std::string_view utf8, std::size_t* failedAt) const
{
    const auto fail = [failedAt](std::size_t offset) -> std::optional<std::string> {
        if (failedAt != nullptr) {
            *failedAt = offset;
        }
        return std::nullopt;
    };
    const IconvHandle cd = openIconv(iconvName(number_).c_str(), "UTF-8");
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

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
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
