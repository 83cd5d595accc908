/*
 * Turns a font request into a font file and face index by querying fontconfig, with remembered
 * answers in front. A request not yet in the cache goes through one query; if the face that comes
 * back is of another family, the substitutes table is searched and a second query may replace the
 * first answer. Whatever comes out is stored, so a request that found nothing is not put to
 * fontconfig again either.
 */
#include "platform/gdi/FontMatcherLinux.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace {

// Families the program asks for that are seldom installed here, with the
// metric-compatible face to use in their place.
constexpr std::array<std::pair<std::string_view, std::string_view>, 1> substitutes{{
    {"century gothic", "URW Gothic"},
}};

using PatternHandle = std::unique_ptr<FcPattern, void (*)(FcPattern*)>;

PatternHandle makePattern(FcPattern* pattern)
{
    return PatternHandle(pattern, FcPatternDestroy);
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    // The parameter is unsigned char because tolower is undefined for negative values, which bytes
    // above 127 become where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

const char* asChars(const FcChar8* text)
{
    return reinterpret_cast<const char*>(text);
}

// A pattern can carry several family names for one face, so the index runs on until fontconfig has
// no further value. Case is ignored, as in the cache key.
bool hasFamily(const FcPattern& pattern, const std::string& family)
{
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(&pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (lowerCase(asChars(name)) == lowerCase(family)) {
            return true;
        }
    }
    return false;
}

// Returns a copy because the text fontconfig hands out belongs to the pattern and goes when the
// pattern is destroyed. A missing value gives an empty string.
std::string firstString(const FcPattern& pattern, const char* object)
{
    FcChar8* value = nullptr;
    return FcPatternGetString(&pattern, object, 0, &value) == FcResultMatch ? asChars(value)
                                                                            : std::string();
}

} // namespace

FontMatcherLinux& FontMatcherLinux::instance()
{
    static FontMatcherLinux matcher;
    return matcher;
}

// If fontconfig cannot be initialised, config_ stays null and matchFamily answers every request
// with nothing.
FontMatcherLinux::FontMatcherLinux() : config_(FcInitLoadConfigAndFonts(), FcConfigDestroy) {}

// The configuration is ours and freed here. Fontconfig's own process-wide
// caches stay: FcFini would pull them from under anyone else in the process
// who still uses fontconfig.
FontMatcherLinux::~FontMatcherLinux() = default;

std::optional<FontMatcherLinux::Match> FontMatcherLinux::match(const Request& request)
{
    CacheKey key{lowerCase(request.family), request.weight, request.italic, request.language};
    if (const auto found = cache_.find(key); found != cache_.end()) {
        return found->second;
    }
    bool familyFound = false;
    std::optional<Match> result = matchFamily(request.family, request, familyFound);
    if (!familyFound) {
        // This refers into key, so key may be moved into the cache only after the loop.
        const std::string& wanted = std::get<0>(key);
        for (const auto& [family, substitute] : substitutes) {
            if (family != wanted) {
                continue;
            }
            bool substituteFound = false;
            std::optional<Match> other =
                matchFamily(std::string(substitute), request, substituteFound);
            // The substitute counts only if fontconfig really returned that family; otherwise its
            // best match for the original name stands.
            if (substituteFound) {
                result = std::move(other);
            }
        }
    }
    cache_.emplace(std::move(key), result);
    return result;
}

std::optional<FontMatcherLinux::Match> FontMatcherLinux::matchFamily(const std::string& family,
                                                                     const Request& request,
                                                                     bool& familyFound) const
{
    familyFound = false;
    if (!config_) {
        return std::nullopt;
    }
    const PatternHandle pattern = makePattern(FcPatternCreate());
    if (!pattern) {
        return std::nullopt;
    }
    const auto chars = [](const std::string& text) {
        return reinterpret_cast<const FcChar8*>(text.c_str());
    };
    if (!family.empty()) {
        FcPatternAddString(pattern.get(), FC_FAMILY, chars(family));
    }
    // Fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200. Clamping brings an
    // out-of-range weight to the nearest end, so 1200 is asked for as 1000.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        FcWeightFromOpenType(std::clamp(request.weight, 1, 1000)));
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (!request.language.empty()) {
        FcPatternAddString(pattern.get(), FC_LANG, chars(request.language));
    }
    // FcFontMatch expects a prepared pattern: first the configuration's rules are applied, then
    // defaults fill in what is still unset.
    if (!FcConfigSubstitute(config_.get(), pattern.get(), FcMatchPattern)) {
        return std::nullopt;
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const PatternHandle matched = makePattern(FcFontMatch(config_.get(), pattern.get(), &result));
    if (!matched) {
        return std::nullopt;
    }
    Match match;
    match.file = firstString(*matched, FC_FILE);
    if (match.file.empty()) {
        return std::nullopt;
    }
    int index = 0;
    if (FcPatternGetInteger(matched.get(), FC_INDEX, 0, &index) == FcResultMatch) {
        match.faceIndex = index;
    }
    // With no family asked for, any face will do, so match does not go looking for a substitute.
    familyFound = family.empty() || hasFamily(*matched, family);
    return match;
}
