/*
 * Measures and draws text with plain GDI calls, as a reference for the control tests. Each
 * measurement or drawing turns the TFont into a LOGFONT, builds a Context of its own from it and
 * lets the destructor release the handles, so nothing is kept between calls. Drawing lays the text
 * out first, because the size found there decides how large a bitmap its own Context needs.
 */
#include "tests/controls/TextReference.h"

#include "platform/gdi/FontObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"
#include "platform/graphics/TColor.h"

#include <stdexcept>

namespace text_reference {

namespace {

// A memory context with the font selected and, when asked, a bitmap to draw
// into; everything goes again with it.
class Context {
public:
    Context(const TFont& font, int width = 0, int height = 0)
        : dc_(CreateCompatibleDC(HDC{})), font_(CreateFontIndirect(logFontOf(font)))
    {
        if (width > 0 && height > 0) {
            bitmap_ = CreateCompatibleBitmap(HDC{}, width, height);
            SelectObject(dc_, bitmap_);
        }
        // A bitmap counts as missing only if one was asked for. The handles are released by hand
        // because the destructor does not run for an object whose constructor throws.
        if (!dc_ || !font_ || (width > 0 && height > 0 && !bitmap_)) {
            release();
            throw std::runtime_error("no context for reference text");
        }
        SelectObject(dc_, font_);
    }
    // A copy would delete the same handles a second time.
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() { release(); }

    HDC dc() const { return dc_; }
    HFONT font() const { return font_; }

private:
    void release()
    {
        // The context goes first, so that neither the font nor the bitmap is deleted while still
        // selected into it.
        if (dc_) {
            SelectObject(dc_, HFONT{});
            SelectObject(dc_, HBITMAP{});
            DeleteDC(dc_);
        }
        if (font_) {
            DeleteObject(font_);
        }
        if (bitmap_) {
            DeleteObject(bitmap_);
        }
    }

    HDC dc_;
    HFONT font_;
    HBITMAP bitmap_;
};

} // namespace

void setWindowFont(TFont& font, int height)
{
    font.SetName("Century Gothic");
    font.SetHeight(height);
    // The style is a set of bits, one for each TFontStyle value, so bold alone is a single shifted
    // bit.
    font.SetStyle(1u << static_cast<unsigned>(TFontStyle::fsBold));
    font.SetCharset(EASTEUROPE_CHARSET);
}

LOGFONT logFontOf(const TFont& font)
{
    LOGFONT description;
    description.lfHeight = font.Height();
    description.lfWeight = font.HasStyle(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
    description.lfItalic = font.HasStyle(TFontStyle::fsItalic);
    description.lfCharSet = font.Charset();
    description.lfFaceName = font.Name();
    return description;
}

std::string resolvedFamily(const TFont& font)
{
    const Context context(font);
    // The handle is valid only while the context lives, so the name is copied into the result
    // before the font is deleted.
    const FontObject* object = HandleTable::instance().find<FontObject>(context.font().value);
    return object != nullptr ? object->familyName() : std::string();
}

SIZE extent(const TFont& font, std::string_view text)
{
    const Context context(font);
    SIZE size;
    GetTextExtentPoint32(context.dc(), text, size);
    return size;
}

RECT layout(const TFont& font, std::string_view text, int width, unsigned format)
{
    const Context context(font);
    RECT area{0, 0, width, 0};
    // DT_CALCRECT only adjusts the rectangle and draws nothing, which is why this context needs no
    // bitmap.
    DrawText(context.dc(), text, area, format | DT_CALCRECT);
    return area;
}

Picture draw(const TFont& font, std::string_view text, int width, unsigned format,
             COLORREF background)
{
    // As wide as the rectangle the text is laid out in, where there is one,
    // so that centred and right-aligned lines land where they would.
    const RECT needed = layout(font, text, width, format);
    const RECT area{0, 0, width > 0 ? width : needed.right, needed.bottom};
    Picture picture;
    picture.width = area.right;
    picture.height = area.bottom;
    // Text without any extent gives a picture with its size set but no pixels, so at() must not be
    // called on it.
    if (picture.width <= 0 || picture.height <= 0) {
        return picture;
    }
    const Context context(font, picture.width, picture.height);
    // The background has to be there before the text, since the glyphs are blended over it and the
    // transparent mode fills nothing behind them.
    FillRect(context.dc(), area, background);
    SetTextColor(context.dc(), ColorToRGB(font.Color()));
    SetBkMode(context.dc(), TRANSPARENT);
    RECT drawn = area;
    DrawText(context.dc(), text, drawn, format);
    // Row by row from the top, the order Picture::at() counts in: in a picture 10 wide, pixel (3,
    // 2) is entry 2 * 10 + 3 = 23.
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            picture.pixels.push_back(GetPixel(context.dc(), x, y));
        }
    }
    return picture;
}

} // namespace text_reference
