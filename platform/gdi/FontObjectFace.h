#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a font takes from the system's text back end: one face at one size,
// its metrics and its glyphs as coverage, which the text code draws into the
// platform's own bitmaps. Only standard types here, so that each system's
// file can include its own headers beside this one.
namespace font_face {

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

// In whole pixels, as text layout uses them.
struct Metrics {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
    int maxCharWidth = 0;
    // The underline's first row, counted from the top of the cell.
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

// One face of the system's, loaded at one size. Fonts of the same face and
// size share one, with the glyphs it has rendered.
class Face {
public:
    virtual ~Face() = default;

    virtual const Metrics& metrics() const = 0;
    // The face actually loaded, which may stand in for the family asked for.
    virtual const std::string& family() const = 0;
    virtual const std::string& style() const = 0;
    // Rendered on first use and kept. A code point the face lacks gives its
    // missing-glyph shape.
    virtual const Glyph& glyph(char32_t codePoint) = 0;
};

// Far beyond any text the program shows; larger requests are refused rather
// than rendered into glyphs of hundreds of megabytes.
inline constexpr long maxEmPixels = 2048;

// The back end's face for a request whose height, weight and character set
// are given (not 0); nothing when no installed face can be loaded at that
// size.
std::shared_ptr<Face> open(const Request& request);

} // namespace font_face
