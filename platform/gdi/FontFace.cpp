/*
 * Keeps the rendered glyphs in a map that only grows, so a code point is not rendered twice for
 * the same face.
 */
#include "platform/gdi/FontFace.h"

#include <utility>

FontFace::FontFace(std::shared_ptr<font_backend::Typeface> typeface,
                   std::unique_ptr<font_backend::SizedFace> sized)
    : typeface_(std::move(typeface)), sized_(std::move(sized))
{
}

FontFace::~FontFace() = default;

// The reference stays valid while the face lives: unordered_map does not move its elements when it
// rehashes.
const FontFace::Glyph& FontFace::glyph(char32_t codePoint)
{
    if (const auto found = glyphs_.find(codePoint); found != glyphs_.end()) {
        return found->second;
    }
    return glyphs_.emplace(codePoint, sized_->render(codePoint)).first->second;
}
