#pragma once

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the fonts take from the system's text back end: the choice of an
// installed face for a request, the face loaded, the face at one size with
// its metrics, and each glyph's coverage, which the text code draws into the
// platform's own bitmaps. Looking faces up, sharing them and keeping their
// glyphs is the neutral code's (FontFaceCache, FontFace); a back end only
// makes faces and renders glyphs. Only standard types here, so that each
// system's file can include its own headers beside this one.
namespace font_backend {

struct Request {
    // Empty asks for the default face.
    std::string family;
    // Negative: the character (em) height in pixels; positive: the cell
    // height, ascent plus descent; 0: a character height of 11 pixels.
    int height = 0;
    // The average character width; 0 keeps the face's own proportions.
    int width = 0;
    // 1 to 1000; 0 means normal (400).
    int weight = 0;
    bool italic = false;
    std::uint8_t charSet = 1;
};

// A face's metrics at one size, in whole pixels, as text layout uses them
// and GetTextMetrics hands them out (Text.h's TEXTMETRIC is this struct).
struct Metrics {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    // The underline's first row, counted from the top of the cell, and its
    // thickness.
    int underlineTop = 0;
    int underlineThickness = 1;
};

// A rendered glyph: grey-scale coverage 0 to 255, rows top-down, and where
// it lies relative to the pen on the baseline.
struct Glyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;
};

// The installed face a request comes to, as the back end names it:
// requests that come to the same face give equal keys, so that the face is
// loaded once for every font and size that uses it.
struct TypefaceKey {
    // The face's file (fontconfig and FreeType), or the face name that the
    // system is asked for (GDI).
    std::string name;
    // The face within its file; 0 where the name alone says it.
    long index = 0;
    // What GDI is asked for besides the name; 0 where the file is the
    // whole face.
    int weight = 0;
    bool italic = false;
    std::uint8_t charSet = 0;

    auto operator<=>(const TypefaceKey&) const = default;
};

// One installed face at one size.
class SizedFace {
public:
    virtual ~SizedFace() = default;

    virtual const Metrics& metrics() const = 0;
    // The face loaded, which may stand in for the family asked for.
    virtual const std::string& family() const = 0;
    virtual const std::string& style() const = 0;
    // Rendered afresh at every call; the caller keeps what it needs. A code
    // point the face lacks gives its missing-glyph shape.
    virtual Glyph render(char32_t codePoint) = 0;
};

// One installed face, loaded, at no size yet.
class Typeface {
public:
    virtual ~Typeface() = default;

    // The face at a height and width as a Request gives them (the height
    // not 0); nothing when it cannot be had at that size. The typeface must
    // outlive the sized faces it makes.
    virtual std::unique_ptr<SizedFace> atSize(int height, int width) = 0;
};

// Far beyond any text the program shows; larger requests are refused rather
// than rendered into glyphs of hundreds of megabytes.
inline constexpr long maxEmPixels = 2048;

// The installed face for a request whose weight and character set are given
// (not 0); nothing when there is none at all.
std::optional<TypefaceKey> chooseTypeface(const Request& request);

// The face that chooseTypeface named; nothing when it cannot be loaded.
std::unique_ptr<Typeface> loadTypeface(const TypefaceKey& key);

} // namespace font_backend
