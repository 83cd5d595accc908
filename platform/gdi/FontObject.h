#pragma once

#include "platform/gdi/GdiObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A font: one installed face, loaded by FreeType at the pixel size asked
// for, with the metrics that text layout reads. Fonts of the same face and
// size share one loaded face and the glyphs it has rendered.
class FontObject final : public GdiObject {
public:
    static constexpr GdiObjectKind objectKind = GdiObjectKind::Font;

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

    // A rendered glyph: grey-scale coverage 0 to 255, rows top-down, and
    // where it lies relative to the pen on the baseline.
    struct Glyph {
        int advance = 0;
        int left = 0;
        int top = 0;
        int width = 0;
        int rows = 0;
        std::vector<std::uint8_t> coverage;
    };

    // Nothing when no installed face can be loaded at that size.
    static std::unique_ptr<FontObject> create(const Request& request);

    ~FontObject() override;

    const Metrics& metrics() const;
    std::uint8_t charSet() const { return charSet_; }
    // The face actually loaded, which may stand in for the family asked for.
    const std::string& familyName() const;
    const std::string& styleName() const;
    // Rendered on first use and kept with the shared face. A code point the
    // face lacks gives its missing-glyph shape.
    const Glyph& glyph(char32_t codePoint) const;

    // How many device contexts have this font selected; a selected font
    // cannot be deleted.
    int selectionCount = 0;

private:
    class Face;

    FontObject(std::shared_ptr<Face> face, std::uint8_t charSet);

    std::shared_ptr<Face> face_;
    std::uint8_t charSet_;
};
