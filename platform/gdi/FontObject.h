#pragma once

#include "platform/gdi/FontFace.h"
#include "platform/gdi/GdiObject.h"

#include <cstdint>
#include <memory>
#include <string>

// A font: one installed face at the pixel size asked for, with the metrics
// that text layout reads. Fonts of the same face and size share one face and
// the glyphs it has rendered (FontFaceCache).
class FontObject final : public GdiObject {
public:
    static constexpr GdiObjectKind objectKind = GdiObjectKind::Font;

    using Request = font_backend::Request;
    using Metrics = FontFace::Metrics;
    using Glyph = FontFace::Glyph;

    // Nothing when no installed face can be loaded at that size.
    static std::unique_ptr<FontObject> create(const Request& request);

    ~FontObject() override;

    const Metrics& metrics() const { return face_->metrics(); }
    std::uint8_t charSet() const { return charSet_; }
    // The face actually loaded, which may stand in for the family asked for.
    const std::string& familyName() const { return face_->family(); }
    const std::string& styleName() const { return face_->style(); }
    // Rendered on first use and kept with the shared face. A code point the
    // face lacks gives its missing-glyph shape.
    const Glyph& glyph(char32_t codePoint) const { return face_->glyph(codePoint); }

    // How many device contexts have this font selected; a selected font
    // cannot be deleted.
    int selectionCount = 0;

private:
    FontObject(std::shared_ptr<FontFace> face, std::uint8_t charSet);

    std::shared_ptr<FontFace> face_;
    std::uint8_t charSet_;
};
