/*
 * Sorts the lines of a URI list into local file names and ready-made refusal messages.
 * parseUriList cuts the text into lines and hands each one that is neither empty nor a comment to
 * readUri, which checks scheme, host and path in that order and decodes the path only once those
 * hold. Its Verdict carries either a name or a reason, so one bad URI does not stop the rest of
 * the list.
 */
#include "platform/user/UriList.h"

#include "platform/gdi/FileNameText.h"

#include <optional>

namespace {

char lowered(char c)
{
    // Only A to Z change, whatever the locale; the bytes of UTF-8 letters stay as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Scheme and host names are told apart without regard to case.
bool sameCaseless(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowered(a[i]) != lowered(b[i])) {
            return false;
        }
    }
    return true;
}

std::optional<int> hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (lowered(c) >= 'a' && lowered(c) <= 'f') {
        return lowered(c) - 'a' + 10;
    }
    return std::nullopt;
}

// The bytes a percent-encoded path stands for; nothing where a "%" is not
// followed by two hexadecimal digits.
std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // An escape takes three characters counted from the "%": in "a%2", i is 1 and only 2 are
        // left, so it is refused before text[i + 2] would read past the end.
        if (text.size() - i < 3) {
            return std::nullopt;
        }
        const std::optional<int> high = hexValue(text[i + 1]);
        const std::optional<int> low = hexValue(text[i + 2]);
        if (!high || !low) {
            return std::nullopt;
        }
        // "%C5" gives 12 * 16 + 5 = 197, a single byte; a UTF-8 letter takes one escape for each
        // of its bytes.
        bytes += static_cast<char>(*high * 16 + *low);
        i += 2;
    }
    return bytes;
}

// When file is set the URI was accepted and why is empty; otherwise why ends the refusal message.
struct Verdict {
    std::optional<std::string> file;
    std::string why;
};

Verdict readUri(std::string_view uri, std::string_view hostName)
{
    constexpr std::string_view scheme = "file:";
    if (uri.size() < scheme.size() || !sameCaseless(uri.substr(0, scheme.size()), scheme)) {
        return {std::nullopt, "only files on this computer can be opened"};
    }
    std::string_view rest = uri.substr(scheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !sameCaseless(host, "localhost") && !sameCaseless(host, hostName)) {
            return {std::nullopt, "the file is on another computer"};
        }
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    if (!rest.starts_with('/')) {
        return {std::nullopt, "the address names no file"};
    }
    std::optional<std::string> path = percentDecoded(rest);
    if (!path) {
        return {std::nullopt, "the address is not valid"};
    }
    // Looked for after decoding, because "%00" becomes a zero byte only there; such a byte would
    // cut the name short in any call that takes a C string.
    if (path->find('\0') != std::string::npos) {
        return {std::nullopt, "the file's name is not valid"};
    }
    return {std::move(path), {}};
}

} // namespace

UriListFiles parseUriList(std::string_view text, std::string_view hostName)
{
    UriListFiles result;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The text moves on before the line is looked at, so the continue below cannot repeat a
        // line; a last line without LF leaves it empty and ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        Verdict verdict = readUri(line, hostName);
        if (verdict.file) {
            result.files.push_back(std::move(*verdict.file));
        } else {
            // The URI as it came, its bytes shown whatever they are.
            result.refused.push_back("Cannot open \"" + utf8FromNameBytes(line) +
                                     "\": " + verdict.why);
        }
    }
    return result;
}
