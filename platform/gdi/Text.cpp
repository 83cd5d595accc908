/*
 * Measures and draws text through a device context, and makes and deletes fonts. Text is decoded
 * by the character set of the context's font, or of a shared default when none is selected.
 * TextOut draws a single line, while DrawText first has layOutText break and place the lines; both
 * end in drawLine, which works in bitmap coordinates and so needs the context's origin added
 * beforehand. Positions in drawLine stay in 64 bits until they are clipped.
 */
#include "platform/gdi/Text.h"

#include "platform/gdi/CodePage.h"
#include "platform/gdi/DeviceContextObject.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/RectMath.h"
#include "platform/gdi/TextLayout.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

namespace {

HandleTable& table()
{
    return HandleTable::instance();
}

DeviceContextObject* findContext(HDC dc)
{
    return table().find<DeviceContextObject>(dc.value);
}

// A context always has a font to measure and draw with: until one is
// selected, an 11-pixel face of the default family, the one the system's
// font chooser gives when no family is asked for. It is not in the handle
// table, so it costs the program no handle.
const FontObject* fontOf(const DeviceContextObject& context)
{
    if (context.font != nullptr) {
        return context.font;
    }
    // Built on the first call that needs it and then shared by the contexts without a font; if
    // creation throws, the next call tries again.
    static const std::unique_ptr<FontObject> defaultFont = FontObject::create({});
    return defaultFont.get();
}

const FontObject* fontOf(const DeviceContextObject* context)
{
    return context != nullptr ? fontOf(*context) : nullptr;
}

// Narrows by saturating: 3,000,000,000 becomes 2,147,483,647 rather than wrapping to a negative
// size.
int clampToInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Weighs the two values by coverage out of 255, with 127 added so that the division rounds to
// nearest: under 200, over 0 and coverage 128 give (25400 + 127) / 255 = 100.
std::uint8_t blendChannel(std::uint8_t under, std::uint8_t over, unsigned coverage)
{
    return static_cast<std::uint8_t>((under * (255 - coverage) + over * coverage + 127) / 255);
}

void blendPixel(const PixelSurface& surface, int x, int y, COLORREF color, unsigned coverage)
{
    if (coverage == 255) {
        surface.setPixel(x, y, color);
        return;
    }
    const COLORREF under = surface.pixel(x, y);
    surface.setPixel(x, y,
                     RGB(blendChannel(GetRValue(under), GetRValue(color), coverage),
                         blendChannel(GetGValue(under), GetGValue(color), coverage),
                         blendChannel(GetBValue(under), GetBValue(color), coverage)));
}

long long lineWidth(const FontObject& font, std::u32string_view text)
{
    long long width = 0;
    for (const char32_t c : text) {
        width += font.glyph(c).advance;
    }
    return width;
}

// Draws one line with its cell's top-left at (x, y), in bitmap coordinates,
// within the area. underlined, unless empty, has an entry for each
// character: 1 to underline it.
void drawLine(const DeviceContextObject& context, const FontObject& font, long long x, long long y,
              std::u32string_view text, std::span<const std::uint8_t> underlined, const RECT& area)
{
    const PixelSurface& surface = context.surface;
    const FontObject::Metrics& metrics = font.metrics();
    // A line wholly above or below the area is dropped before its background or glyphs are
    // touched; one that starts exactly at area.bottom is already outside.
    if (isEmpty(area) || y >= area.bottom || y + metrics.tmHeight <= area.top) {
        return;
    }
    const COLORREF textColor = context.resolve(context.textColor);
    // The background goes down before the glyphs, since their partly covered edges blend with
    // whatever the surface holds at that point.
    if (context.backgroundMode == OPAQUE) {
        surface.fill(clampInto(area, x, y, x + lineWidth(font, text), y + metrics.tmHeight),
                     context.resolve(context.backgroundColor));
    }
    // Glyph tops are measured upward from the baseline: with y 10, tmAscent 12 and glyph.top 9,
    // the baseline is 22 and the glyph's first row lands on 13.
    const long long baseline = y + metrics.tmAscent;
    long long pen = x;
    // Stops once the pen reaches the right edge, but characters left of the area are still walked,
    // as their advances place the ones that follow.
    for (std::size_t i = 0; i < text.size() && pen < area.right; ++i) {
        const FontObject::Glyph& glyph = font.glyph(text[i]);
        const long long left = pen + glyph.left;
        const long long top = baseline - glyph.top;
        for (int row = 0; row < glyph.rows; ++row) {
            const long long py = top + row;
            if (py < area.top || py >= area.bottom) {
                continue;
            }
            // Coverage is one byte per pixel with rows packed without padding, so row 2 of a glyph
            // 5 wide starts at byte 10.
            const std::uint8_t* coverage =
                glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width;
            for (int column = 0; column < glyph.width; ++column) {
                const long long px = left + column;
                if (coverage[column] != 0 && px >= area.left && px < area.right) {
                    blendPixel(surface, static_cast<int>(px), static_cast<int>(py), textColor,
                               coverage[column]);
                }
            }
        }
        // Each underline spans the character's whole advance, not its inked width, so marked
        // neighbours join without a gap.
        if (!underlined.empty() && underlined[i] != 0) {
            const long long underlineTop = y + metrics.underlineTop;
            surface.fill(clampInto(area, pen, underlineTop, pen + glyph.advance,
                                   underlineTop + metrics.underlineThickness),
                         textColor);
        }
        pen += glyph.advance;
    }
}

std::u32string decode(const FontObject& font, std::string_view text)
{
    return CodePage::forCharSet(font.charSet()).toUtf32(text);
}

} // namespace

HFONT CreateFontIndirect(const LOGFONT& font)
{
    // Loading a face is the costly part, so a full table refuses first.
    if (table().liveCount() >= table().limit()) {
        return HFONT{};
    }
    FontObject::Request request;
    request.family = font.lfFaceName;
    request.height = font.lfHeight;
    request.width = font.lfWidth;
    request.weight = font.lfWeight;
    request.italic = font.lfItalic;
    request.charSet = font.lfCharSet;
    return HFONT{table().add(FontObject::create(request))};
}

bool DeleteObject(HFONT font)
{
    const FontObject* object = table().find<FontObject>(font.value);
    // A context refers to its selected font by plain pointer, so the font must outlive each
    // selection of it.
    if (object == nullptr || object->selectionCount > 0) {
        return false;
    }
    table().remove(font.value);
    return true;
}

bool GetTextMetrics(HDC dc, TEXTMETRIC& out)
{
    const FontObject* font = fontOf(findContext(dc));
    if (font == nullptr) {
        return false;
    }
    out = font->metrics();
    return true;
}

// Measuring and drawing allocate (the decoded text, glyphs rendered on first
// use); running out of memory is the one failure they report rather than
// raise.
bool GetTextExtentPoint32(HDC dc, std::string_view text, SIZE& size)
{
    try {
        const FontObject* font = fontOf(findContext(dc));
        if (font == nullptr) {
            return false;
        }
        // The decoded string is a temporary that lives until this full expression ends, long
        // enough for the view lineWidth takes. If decoding throws, size is still untouched.
        size.cx = clampToInt(lineWidth(*font, decode(*font, text)));
        size.cy = font->metrics().tmHeight;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool TextOut(HDC dc, int x, int y, std::string_view text)
{
    try {
        const DeviceContextObject* context = findContext(dc);
        const FontObject* font = fontOf(context);
        if (font == nullptr) {
            return false;
        }
        if (context->bitmap != nullptr) {
            // The origin is added in 64 bits, so an x near the int limits cannot wrap;
            // drawableArea then does the clipping.
            drawLine(*context, *font, static_cast<long long>(x) + context->origin.x,
                     static_cast<long long>(y) + context->origin.y, decode(*font, text), {},
                     context->drawableArea);
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int DrawText(HDC dc, std::string_view text, RECT& rect, unsigned format)
{
    try {
        const DeviceContextObject* context = findContext(dc);
        const FontObject* font = fontOf(context);
        if (font == nullptr) {
            return 0;
        }
        const TextLayout layout =
            layOutText(decode(*font, text), rect, format, font->metrics().tmHeight,
                       [font](char32_t c) { return font->glyph(c).advance; });
        const int result = clampToInt(layout.bottom);
        if ((format & DT_CALCRECT) != 0) {
            rect.right = clampToInt(rect.left + layout.width);
            rect.bottom = clampToInt(rect.top + layout.height);
            return result;
        }
        if (context->bitmap == nullptr) {
            return result;
        }
        // Laid out in drawing coordinates, drawn in the bitmap's.
        const RECT area =
            (format & DT_NOCLIP) != 0 ? context->drawableArea : context->deviceArea(rect);
        const std::u32string_view all = layout.text;
        const std::span<const std::uint8_t> underlined = layout.underlined;
        for (const TextLine& line : layout.lines) {
            // The line's begin and end index the laid-out text and its underline flags alike, so a
            // line from 6 to 11 takes 5 entries of each. The two must stay parallel, as drawLine
            // reads underlined[i] beside text[i].
            const std::size_t length = line.end - line.begin;
            drawLine(*context, *font, line.left + context->origin.x, line.top + context->origin.y,
                     all.substr(line.begin, length), underlined.subspan(line.begin, length), area);
        }
        return result;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}
