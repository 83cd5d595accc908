/*
 * Decides which face name, weight and slant to ask for, leaving the test for installed faces to
 * the function given at construction. A request passes through unchanged unless its family is
 * missing, has an entry in the table and the entry's face for that weight and slant is installed.
 */
#include "platform/gdi/FontMatcherWindows.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace {

// A family the program asks for that is seldom installed, with the full
// names of the metric-compatible faces to use in its place.
struct Substitute {
    // Compared with a lower-cased request, so it must be written in lower case here.
    std::string_view family;
    std::string_view regular;
    std::string_view bold;
    std::string_view italic;
    std::string_view boldItalic;
};

constexpr std::array<Substitute, 1> substitutes{{
    {"century gothic", "URWGothic-Book", "URWGothic-Demi", "URWGothic-BookOblique",
     "URWGothic-DemiOblique"},
}};

// The substitute's faces are Book (about 400) and Demi (600): a weight from
// 500 up is nearer the demi-bold one.
constexpr int boldFrom = 500;
constexpr int normalWeight = 400;

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

FontMatcherWindows::FontMatcherWindows(IsInstalled isInstalled)
    : isInstalled_(std::move(isInstalled))
{
}

// Family names and full face names share one map, keyed in lower case, so spellings that differ
// only in case cost one query. A negative answer is kept too.
bool FontMatcherWindows::installed(const std::string& name)
{
    const std::string key = lowerCase(name);
    if (const auto found = installed_.find(key); found != installed_.end()) {
        return found->second;
    }
    const bool answer = isInstalled_(name);
    installed_.emplace(key, answer);
    return answer;
}

FontMatcherWindows::Choice FontMatcherWindows::choose(const std::string& family, int weight,
                                                      bool italic)
{
    const Choice asked{family, weight, italic};
    if (family.empty() || installed(family)) {
        return asked;
    }
    const std::string wanted = lowerCase(family);
    for (const Substitute& substitute : substitutes) {
        if (substitute.family != wanted) {
            continue;
        }
        // Weight 499 italic gives URWGothic-BookOblique, and 500 italic gives
        // URWGothic-DemiOblique.
        const bool bold = weight >= boldFrom;
        const std::string_view face = bold ? (italic ? substitute.boldItalic : substitute.bold)
                                           : (italic ? substitute.italic : substitute.regular);
        if (installed(std::string(face))) {
            return Choice{std::string(face), normalWeight, false};
        }
    }
    // Reached when the family has no substitute or the face picked from it is not installed; no
    // other face of the substitute is tried.
    return asked;
}
