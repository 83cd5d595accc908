#pragma once

#include "platform/gdi/FontBackend.h"

#include <memory>
#include <string>
#include <unordered_map>

// One installed face at one size, shared by every font of that face and
// size, with the glyphs it has rendered.
class FontFace {
public:
    using Metrics = font_backend::Metrics;
    using Glyph = font_backend::Glyph;

    FontFace(std::shared_ptr<font_backend::Typeface> typeface,
             std::unique_ptr<font_backend::SizedFace> sized);
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    const Metrics& metrics() const { return sized_->metrics(); }
    const std::string& family() const { return sized_->family(); }
    const std::string& style() const { return sized_->style(); }
    // Rendered on first use and kept for as long as the face lives. A code
    // point the face lacks gives its missing-glyph shape.
    const Glyph& glyph(char32_t codePoint);

private:
    // Declared first so that it is released last: the sized face belongs to
    // it.
    std::shared_ptr<font_backend::Typeface> typeface_;
    std::unique_ptr<font_backend::SizedFace> sized_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};
