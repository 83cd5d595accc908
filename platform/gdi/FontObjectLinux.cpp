// The text back end on Linux: fontconfig chooses the face, FreeType loads
// it and renders its glyphs. Each face is loaded from its file once, as one
// FT_Face, and every size of it is an FT_Size of that face, made active
// while it measures or renders: the file is read once however many fonts
// use it.

#include "platform/gdi/FontBackend.h"

#include "platform/gdi/FontMatcherLinux.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>

namespace {

using font_backend::Glyph;
using font_backend::maxEmPixels;
using font_backend::Metrics;

constexpr std::uint8_t easternEuropeCharSet = 238;

using LibraryHandle = std::shared_ptr<FT_LibraryRec_>;
using FaceHandle = std::unique_ptr<FT_FaceRec_, FT_Error (*)(FT_Face)>;
using SizeHandle = std::unique_ptr<FT_SizeRec_, FT_Error (*)(FT_Size)>;

// FreeType is initialised once. Every face holds the library too, so a font
// still alive at exit (one the program never deleted) is freed before it.
LibraryHandle freeType()
{
    static const LibraryHandle library = [] {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0) {
            return LibraryHandle();
        }
        return LibraryHandle(raw, FT_Done_FreeType);
    }();
    return library;
}

int roundPixels(FT_Pos value26Dot6)
{
    return static_cast<int>((value26Dot6 + 32) >> 6);
}

int scaled(FT_Long fontUnits, FT_Fixed scale)
{
    return roundPixels(FT_MulFix(fontUnits, scale));
}

// The vertical extent of the face in font units. The classic metrics come
// from the font's table of its full vertical extent (usWinAscent and
// usWinDescent), which covers every glyph;
// fonts without it give FreeType's own figures.
struct VerticalExtent {
    FT_Long ascent = 0;
    FT_Long descent = 0;
};

VerticalExtent verticalExtent(FT_Face face)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        return {os2->usWinAscent, os2->usWinDescent};
    }
    return {face->ascender, -face->descender};
}

FT_Long averageWidthUnits(FT_Face face)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) {
        return os2->xAvgCharWidth;
    }
    return 0;
}

std::string nameOrEmpty(const char* name)
{
    return name != nullptr ? std::string(name) : std::string();
}

// One face of one file, as FreeType loaded it.
class FreeTypeTypeface final : public font_backend::Typeface {
public:
    FreeTypeTypeface(LibraryHandle library, FaceHandle face)
        : library_(std::move(library)), face_(std::move(face)),
          family_(nameOrEmpty(face_->family_name)), style_(nameOrEmpty(face_->style_name))
    {
    }

    std::unique_ptr<font_backend::SizedFace> atSize(int height, int width) override;

    FT_Face face() const { return face_.get(); }
    const std::string& family() const { return family_; }
    const std::string& style() const { return style_; }

private:
    // Declared first so that it is released last.
    LibraryHandle library_;
    FaceHandle face_;
    std::string family_;
    std::string style_;
};

// One size of a FreeType face. The face's glyph slot is shared by its
// sizes, so each renders into it and copies the glyph out at once.
class FreeTypeSizedFace final : public font_backend::SizedFace {
public:
    FreeTypeSizedFace(const FreeTypeTypeface& typeface, SizeHandle size)
        : typeface_(typeface), size_(std::move(size))
    {
    }

    // Sets the size and works out the metrics; false when the face cannot
    // be had at that size.
    bool setSize(int height, int width);

    const Metrics& metrics() const override { return metrics_; }
    const std::string& family() const override { return typeface_.family(); }
    const std::string& style() const override { return typeface_.style(); }
    Glyph render(char32_t codePoint) override;

private:
    const FreeTypeTypeface& typeface_;
    SizeHandle size_;
    Metrics metrics_;
};

std::unique_ptr<font_backend::SizedFace> FreeTypeTypeface::atSize(int height, int width)
{
    FT_Size raw = nullptr;
    if (FT_New_Size(face_.get(), &raw) != 0) {
        return nullptr;
    }
    auto sized = std::make_unique<FreeTypeSizedFace>(*this, SizeHandle(raw, FT_Done_Size));
    if (!sized->setSize(height, width)) {
        return nullptr;
    }
    return sized;
}

bool FreeTypeSizedFace::setSize(int height, int width)
{
    FT_Face face = typeface_.face();
    if (FT_Activate_Size(size_.get()) != 0) {
        return false;
    }
    const VerticalExtent extent = verticalExtent(face);
    const FT_Long cellUnits = extent.ascent + extent.descent;
    if (cellUnits <= 0) {
        return false;
    }
    // The em in 26.6 pixels: a positive height is the cell, which the em
    // fills in the proportion the font's extent gives.
    const long long magnitude = std::llabs(static_cast<long long>(height));
    const long long em26Dot6 =
        height < 0 ? magnitude * 64
                   : (magnitude * 64 * face->units_per_EM + cellUnits / 2) / cellUnits;
    if (em26Dot6 < 64 || em26Dot6 > maxEmPixels * 64) {
        return false;
    }
    long long width26Dot6 = em26Dot6;
    if (width != 0) {
        const FT_Long averageUnits = averageWidthUnits(face);
        const FT_Long units = averageUnits > 0 ? averageUnits : face->units_per_EM / 2;
        width26Dot6 = std::llabs(static_cast<long long>(width)) * 64 * face->units_per_EM / units;
        if (width26Dot6 < 64 || width26Dot6 > maxEmPixels * 64) {
            return false;
        }
    }
    if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(width26Dot6),
                         static_cast<FT_F26Dot6>(em26Dot6), 72, 72) != 0) {
        return false;
    }

    const FT_Fixed xScale = size_->metrics.x_scale;
    const FT_Fixed yScale = size_->metrics.y_scale;
    Metrics& m = metrics_;
    m.tmAscent = scaled(extent.ascent, yScale);
    m.tmDescent = scaled(extent.descent, yScale);
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = std::max(0, m.tmHeight - roundPixels(static_cast<FT_Pos>(em26Dot6)));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea != nullptr) {
        // The line gap the font asks for, less what the cell already holds
        // beyond the typographic ascent and descent.
        const FT_Long beyond = cellUnits - (hhea->Ascender - hhea->Descender);
        m.tmExternalLeading = std::max(0, scaled(hhea->Line_Gap - beyond, yScale));
    }
    const FT_Long averageUnits = averageWidthUnits(face);
    m.tmAveCharWidth = averageUnits > 0 ? scaled(averageUnits, xScale) : 0;
    m.tmMaxCharWidth = scaled(face->max_advance_width, xScale);

    m.underlineThickness = std::max(1, scaled(face->underline_thickness, yScale));
    // FreeType gives the centre of the stroke, below the baseline.
    const int centre = m.tmAscent + std::max(1, scaled(-face->underline_position, yScale));
    m.underlineTop = std::clamp(centre - m.underlineThickness / 2, m.tmAscent,
                                std::max(m.tmAscent, m.tmHeight - m.underlineThickness));
    if (m.tmAveCharWidth == 0) {
        m.tmAveCharWidth = render(U'x').advance;
    }
    return true;
}

Glyph FreeTypeSizedFace::render(char32_t codePoint)
{
    FT_Face face = typeface_.face();
    Glyph glyph;
    if (FT_Activate_Size(size_.get()) != 0) {
        return glyph;
    }
    // Hinted, as the advances the layout was made for are whole hinted
    // pixels; glyph 0 is the face's missing-glyph shape.
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) {
        return glyph;
    }
    FT_GlyphSlot slot = face->glyph;
    glyph.advance = roundPixels(slot->advance.x);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return glyph;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!grey && !mono) {
        return glyph;
    }
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.resize(static_cast<std::size_t>(glyph.width) *
                          static_cast<std::size_t>(glyph.rows));
    const int maxGrey = std::max(1, static_cast<int>(bitmap.num_grays) - 1);
    for (int y = 0; y < glyph.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        if (bitmap.pitch < 0) {
            row = bitmap.buffer + static_cast<std::ptrdiff_t>(glyph.rows - 1 - y) * -bitmap.pitch;
        }
        std::uint8_t* out = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
        for (int x = 0; x < glyph.width; ++x) {
            out[x] = mono ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0)
                          : static_cast<std::uint8_t>(row[x] * 255 / maxGrey);
        }
    }
    return glyph;
}

} // namespace

namespace font_backend {

std::optional<TypefaceKey> chooseTypeface(const Request& request)
{
    FontMatcherLinux::Request wanted;
    wanted.family = request.family;
    wanted.weight = request.weight;
    wanted.italic = request.italic;
    // Fontconfig speaks of languages, not character sets.
    if (request.charSet == easternEuropeCharSet) {
        wanted.language = "pl";
    }
    const std::optional<FontMatcherLinux::Match> match = FontMatcherLinux::instance().match(wanted);
    if (!match) {
        return std::nullopt;
    }
    TypefaceKey key;
    key.name = match->file;
    key.index = match->faceIndex;
    return key;
}

std::unique_ptr<Typeface> loadTypeface(const TypefaceKey& key)
{
    LibraryHandle library = freeType();
    if (!library) {
        return nullptr;
    }
    FT_Face raw = nullptr;
    if (FT_New_Face(library.get(), key.name.c_str(), key.index, &raw) != 0) {
        return nullptr;
    }
    FaceHandle face(raw, FT_Done_Face);
    if (!FT_IS_SCALABLE(raw) || raw->units_per_EM == 0) {
        return nullptr;
    }
    return std::make_unique<FreeTypeTypeface>(std::move(library), std::move(face));
}

} // namespace font_backend
