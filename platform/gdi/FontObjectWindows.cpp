// The text back end on Windows: GDI makes the font and measures it, and
// renders each glyph as grey-scale coverage, which the platform's own text
// code draws into its bitmaps exactly as it draws FreeType's.

#include "platform/gdi/FontBackend.h"
#include "platform/gdi/FontMatcherWindows.h"
#include "platform/gdi/WideTextWindows.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using font_backend::Glyph;
using font_backend::maxEmPixels;
using font_backend::Metrics;

// The program's texts, and so its face names, are in code page 1250.
std::wstring wide(const std::string& text)
{
    return wide_text::fromBytes(text, wide_text::centralEuropean);
}

std::string narrow(const wchar_t* text)
{
    return wide_text::toBytes(text, wide_text::centralEuropean);
}

bool sameName(const std::wstring& a, const wchar_t* b)
{
    return lstrcmpiW(a.c_str(), b) == 0;
}

LOGFONTW logFont(const std::wstring& faceName, int height, int width, int weight, bool italic,
                 BYTE charSet)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfWeight = weight;
    font.lfItalic = italic ? TRUE : FALSE;
    font.lfCharSet = charSet;
    // Outline faces only: glyph coverage comes from their outlines.
    font.lfOutPrecision = OUT_OUTLINE_PRECIS;
    font.lfQuality = ANTIALIASED_QUALITY;
    const std::size_t length = std::min<std::size_t>(faceName.size(), LF_FACESIZE - 1);
    std::copy_n(faceName.data(), length, font.lfFaceName);
    return font;
}

// A memory device context with one font selected, both released together.
class SelectedFont {
public:
    explicit SelectedFont(const LOGFONTW& request)
        : dc_(CreateCompatibleDC(nullptr)), font_(CreateFontIndirectW(&request))
    {
        if (dc_ != nullptr && font_ != nullptr) {
            previous_ = SelectObject(dc_, font_);
        }
    }

    ~SelectedFont()
    {
        if (previous_ != nullptr) {
            SelectObject(dc_, previous_);
        }
        if (font_ != nullptr) {
            DeleteObject(font_);
        }
        if (dc_ != nullptr) {
            DeleteDC(dc_);
        }
    }

    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

    bool valid() const { return previous_ != nullptr; }
    HDC dc() const { return dc_; }

    // The outline metrics, with the names they point into; empty for a face
    // without outlines.
    std::vector<BYTE> outlineMetrics() const
    {
        const UINT size = GetOutlineTextMetricsW(dc_, 0, nullptr);
        if (size < sizeof(OUTLINETEXTMETRICW)) {
            return {};
        }
        std::vector<BYTE> buffer(size);
        if (GetOutlineTextMetricsW(dc_, size,
                                   reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data())) == 0) {
            return {};
        }
        return buffer;
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_ = nullptr;
};

const OUTLINETEXTMETRICW* asOutline(const std::vector<BYTE>& buffer)
{
    return buffer.empty() ? nullptr : reinterpret_cast<const OUTLINETEXTMETRICW*>(buffer.data());
}

const wchar_t* outlineName(const std::vector<BYTE>& buffer, PSTR offset)
{
    const auto at = reinterpret_cast<std::uintptr_t>(offset);
    if (at == 0 || at >= buffer.size()) {
        return L"";
    }
    return reinterpret_cast<const wchar_t*>(buffer.data() + at);
}

// Whether the system has a face of that family or full name, rather than
// one it would substitute.
bool faceInstalled(const std::string& name)
{
    const std::wstring wanted = wide(name);
    const SelectedFont probe(logFont(wanted, -11, 0, FW_NORMAL, false, DEFAULT_CHARSET));
    if (!probe.valid()) {
        return false;
    }
    const std::vector<BYTE> buffer = probe.outlineMetrics();
    const OUTLINETEXTMETRICW* outline = asOutline(buffer);
    if (outline == nullptr) {
        return false;
    }
    return sameName(wanted, outlineName(buffer, outline->otmpFamilyName)) ||
           sameName(wanted, outlineName(buffer, outline->otmpFaceName));
}

FontMatcherWindows& matcher()
{
    static FontMatcherWindows instance(faceInstalled);
    return instance;
}

// A face as GDI is asked for it: its name, weight, slant and character
// set. GDI keeps the system's font files itself; each size is a font of
// its own.
class GdiTypeface final : public font_backend::Typeface {
public:
    explicit GdiTypeface(const font_backend::TypefaceKey& key)
        : faceName_(wide(key.name)), weight_(key.weight), italic_(key.italic), charSet_(key.charSet)
    {
    }

    std::unique_ptr<font_backend::SizedFace> atSize(int height, int width) override;

private:
    std::wstring faceName_;
    int weight_;
    bool italic_;
    BYTE charSet_;
};

// One GDI font at one size, selected into a context of its own for
// measuring and rendering.
class GdiSizedFace final : public font_backend::SizedFace {
public:
    explicit GdiSizedFace(const LOGFONTW& request) : font_(request) {}

    // False when GDI cannot make the font or it has no outlines.
    bool measure();

    const Metrics& metrics() const override { return metrics_; }
    const std::string& family() const override { return family_; }
    const std::string& style() const override { return style_; }
    Glyph render(char32_t codePoint) override;

private:
    SelectedFont font_;
    std::string family_;
    std::string style_;
    Metrics metrics_;
};

std::unique_ptr<font_backend::SizedFace> GdiTypeface::atSize(int height, int width)
{
    if (std::abs(height) > maxEmPixels || std::abs(width) > maxEmPixels) {
        return nullptr;
    }
    auto sized = std::make_unique<GdiSizedFace>(
        logFont(faceName_, height, width, weight_, italic_, charSet_));
    if (!sized->measure()) {
        return nullptr;
    }
    return sized;
}

bool GdiSizedFace::measure()
{
    if (!font_.valid()) {
        return false;
    }
    TEXTMETRICW text{};
    if (!GetTextMetricsW(font_.dc(), &text) || text.tmHeight <= 0) {
        return false;
    }
    Metrics& m = metrics_;
    m.tmHeight = text.tmHeight;
    m.tmAscent = text.tmAscent;
    m.tmDescent = text.tmDescent;
    m.tmInternalLeading = text.tmInternalLeading;
    m.tmExternalLeading = text.tmExternalLeading;
    m.tmAveCharWidth = text.tmAveCharWidth;
    m.tmMaxCharWidth = text.tmMaxCharWidth;

    const std::vector<BYTE> buffer = font_.outlineMetrics();
    const OUTLINETEXTMETRICW* outline = asOutline(buffer);
    if (outline == nullptr) {
        // Glyph coverage needs outlines; a bitmap face cannot be drawn here.
        return false;
    }
    family_ = narrow(outlineName(buffer, outline->otmpFamilyName));
    style_ = narrow(outlineName(buffer, outline->otmpStyleName));
    m.underlineThickness = std::max(1, static_cast<int>(outline->otmsUnderscoreSize));
    // The position is that of the stroke's centre, above the baseline.
    const int centre = m.tmAscent + std::max(1, -static_cast<int>(outline->otmsUnderscorePosition));
    m.underlineTop = std::clamp(centre - m.underlineThickness / 2, m.tmAscent,
                                std::max(m.tmAscent, m.tmHeight - m.underlineThickness));
    return true;
}

Glyph GdiSizedFace::render(char32_t codePoint)
{
    // GDI takes one UTF-16 unit: a character beyond it, or half of a pair,
    // is one the face cannot show.
    const bool single = codePoint < 0xD800 || (codePoint > 0xDFFF && codePoint <= 0xFFFF);
    const UINT character = single ? static_cast<UINT>(codePoint) : 0xFFFDu;
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics{};
    Glyph glyph;
    const DWORD size =
        GetGlyphOutlineW(font_.dc(), character, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity);
    if (size == GDI_ERROR) {
        return glyph;
    }
    glyph.advance = metrics.gmCellIncX;
    if (size == 0) {
        // A blank: an advance and nothing to draw.
        return glyph;
    }
    std::vector<BYTE> bitmap(size);
    if (GetGlyphOutlineW(font_.dc(), character, GGO_GRAY8_BITMAP, &metrics, size, bitmap.data(),
                         &identity) == GDI_ERROR) {
        return glyph;
    }
    // Rows top-down, each padded to a multiple of four bytes; coverage 0 to
    // 64.
    const std::size_t width = metrics.gmBlackBoxX;
    const std::size_t rows = metrics.gmBlackBoxY;
    const std::size_t pitch = (width + 3) / 4 * 4;
    if (pitch * rows > bitmap.size()) {
        return glyph;
    }
    glyph.left = metrics.gmptGlyphOrigin.x;
    glyph.top = metrics.gmptGlyphOrigin.y;
    glyph.width = static_cast<int>(width);
    glyph.rows = static_cast<int>(rows);
    glyph.coverage.resize(width * rows);
    for (std::size_t y = 0; y < rows; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned level = std::min<unsigned>(bitmap[y * pitch + x], 64);
            glyph.coverage[y * width + x] = static_cast<std::uint8_t>((level * 255 + 32) / 64);
        }
    }
    return glyph;
}

} // namespace

namespace font_backend {

std::optional<TypefaceKey> chooseTypeface(const Request& request)
{
    const FontMatcherWindows::Choice choice =
        matcher().choose(request.family, request.weight, request.italic);
    TypefaceKey key;
    key.name = choice.faceName;
    key.weight = choice.weight;
    key.italic = choice.italic;
    key.charSet = request.charSet;
    return key;
}

std::unique_ptr<Typeface> loadTypeface(const TypefaceKey& key)
{
    return std::make_unique<GdiTypeface>(key);
}

} // namespace font_backend
