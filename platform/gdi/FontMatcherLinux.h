#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

struct _FcConfig;

// Finds the installed face that best fits a font request, by asking
// fontconfig. Fontconfig is initialised on the first request, and every
// answer is remembered: fonts are made while the window opens, and asking
// again would cost start-up time for nothing.
class FontMatcherLinux {
public:
    struct Request {
        // Empty asks for the default face.
        std::string family;
        // On the 1 to 1000 scale of font weights; 400 is normal, 700 bold.
        int weight = 400;
        bool italic = false;
        // A language the face must cover, such as "pl"; empty for any.
        std::string language;
    };

    struct Match {
        std::string file;
        // The face within the file, as FreeType numbers them.
        long faceIndex = 0;
    };

    static FontMatcherLinux& instance();

    FontMatcherLinux(const FontMatcherLinux&) = delete;
    FontMatcherLinux& operator=(const FontMatcherLinux&) = delete;
    ~FontMatcherLinux();

    // Nothing when fontconfig cannot be initialised or knows no face at all.
    // A family that is missing gives fontconfig's best match instead, except
    // where a known metric-compatible substitute is installed.
    std::optional<Match> match(const Request& request);

private:
    FontMatcherLinux();

    // familyFound tells whether the match is of that family rather than a
    // stand-in fontconfig chose.
    std::optional<Match> matchFamily(const std::string& family, const Request& request,
                                     bool& familyFound) const;

    using CacheKey = std::tuple<std::string, int, bool, std::string>;

    std::unique_ptr<_FcConfig, void (*)(_FcConfig*)> config_;
    std::map<CacheKey, std::optional<Match>> cache_;
};
