// The text back end on Linux: fontconfig chooses the face, FreeType loads
// it and renders its glyphs.

#include "platform/gdi/FontObjectFace.h"

#include "platform/gdi/FontMatcherLinux.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <tuple>
#include <unordered_map>

namespace {

using font_face::Glyph;
using font_face::maxEmPixels;
using font_face::Metrics;

constexpr std::uint8_t easternEuropeCharSet = 238;

using LibraryHandle = std::shared_ptr<FT_LibraryRec_>;
using FaceHandle = std::unique_ptr<FT_FaceRec_, FT_Error (*)(FT_Face)>;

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

// One face of one file, loaded at one size. It is shared by every font of
// that file and size, and keeps the glyphs it has rendered.
class FreeTypeFace final : public font_face::Face {
public:
    using Key = std::tuple<std::string, long, int, int>;

    static std::shared_ptr<FreeTypeFace> shared(const FontMatcherLinux::Match& match, int height,
                                                int width);

    const Metrics& metrics() const override { return metrics_; }
    const std::string& family() const override { return family_; }
    const std::string& style() const override { return style_; }
    const Glyph& glyph(char32_t codePoint) override;

private:
    FreeTypeFace(LibraryHandle library, FaceHandle face, const FontMatcherLinux::Match& match);

    static std::shared_ptr<FreeTypeFace> load(const FontMatcherLinux::Match& match, int height,
                                              int width);
    bool setSize(int height, int width);
    Glyph render(char32_t codePoint) const;

    // Declared first so that it is released last.
    LibraryHandle library_;
    FaceHandle face_;
    std::string family_;
    std::string style_;
    Metrics metrics_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

FreeTypeFace::FreeTypeFace(LibraryHandle library, FaceHandle face,
                           const FontMatcherLinux::Match& match)
    : library_(std::move(library)), face_(std::move(face)), family_(match.family),
      style_(match.style)
{
}

std::shared_ptr<FreeTypeFace> FreeTypeFace::shared(const FontMatcherLinux::Match& match, int height,
                                                   int width)
{
    // Weak, so that a face lives exactly as long as the fonts using it.
    static std::map<Key, std::weak_ptr<FreeTypeFace>> faces;
    Key key{match.file, match.faceIndex, height, width};
    if (const auto found = faces.find(key); found != faces.end()) {
        if (std::shared_ptr<FreeTypeFace> face = found->second.lock()) {
            return face;
        }
    }
    std::shared_ptr<FreeTypeFace> face = load(match, height, width);
    if (face) {
        std::erase_if(faces, [](const auto& entry) { return entry.second.expired(); });
        faces[std::move(key)] = face;
    }
    return face;
}

std::shared_ptr<FreeTypeFace> FreeTypeFace::load(const FontMatcherLinux::Match& match, int height,
                                                 int width)
{
    LibraryHandle library = freeType();
    if (!library) {
        return nullptr;
    }
    FT_Face raw = nullptr;
    if (FT_New_Face(library.get(), match.file.c_str(), match.faceIndex, &raw) != 0) {
        return nullptr;
    }
    FaceHandle face(raw, FT_Done_Face);
    if (!FT_IS_SCALABLE(raw) || raw->units_per_EM == 0) {
        return nullptr;
    }
    std::shared_ptr<FreeTypeFace> loaded(
        new FreeTypeFace(std::move(library), std::move(face), match));
    if (!loaded->setSize(height, width)) {
        return nullptr;
    }
    return loaded;
}

bool FreeTypeFace::setSize(int height, int width)
{
    FT_Face face = face_.get();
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

    const FT_Fixed xScale = face->size->metrics.x_scale;
    const FT_Fixed yScale = face->size->metrics.y_scale;
    Metrics& m = metrics_;
    m.ascent = scaled(extent.ascent, yScale);
    m.descent = scaled(extent.descent, yScale);
    m.height = m.ascent + m.descent;
    m.internalLeading = std::max(0, m.height - roundPixels(static_cast<FT_Pos>(em26Dot6)));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea != nullptr) {
        // The line gap the font asks for, less what the cell already holds
        // beyond the typographic ascent and descent.
        const FT_Long beyond = cellUnits - (hhea->Ascender - hhea->Descender);
        m.externalLeading = std::max(0, scaled(hhea->Line_Gap - beyond, yScale));
    }
    const FT_Long averageUnits = averageWidthUnits(face);
    m.averageCharWidth = averageUnits > 0 ? scaled(averageUnits, xScale) : 0;
    m.maxCharWidth = scaled(face->max_advance_width, xScale);

    m.underlineThickness = std::max(1, scaled(face->underline_thickness, yScale));
    // FreeType gives the centre of the stroke, below the baseline.
    const int centre = m.ascent + std::max(1, scaled(-face->underline_position, yScale));
    m.underlineTop = std::clamp(centre - m.underlineThickness / 2, m.ascent,
                                std::max(m.ascent, m.height - m.underlineThickness));
    if (m.averageCharWidth == 0) {
        m.averageCharWidth = glyph(U'x').advance;
    }
    return true;
}

const Glyph& FreeTypeFace::glyph(char32_t codePoint)
{
    if (const auto found = glyphs_.find(codePoint); found != glyphs_.end()) {
        return found->second;
    }
    return glyphs_.emplace(codePoint, render(codePoint)).first->second;
}

Glyph FreeTypeFace::render(char32_t codePoint) const
{
    FT_Face face = face_.get();
    Glyph glyph;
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

namespace font_face {

std::shared_ptr<font_face::Face> open(const Request& request)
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
        return nullptr;
    }
    return FreeTypeFace::shared(*match, request.height, request.width);
}

} // namespace font_face
