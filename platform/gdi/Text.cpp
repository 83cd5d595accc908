#include "platform/gdi/Text.h"

#include "platform/gdi/CodePage.h"
#include "platform/gdi/DeviceContextObject.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/RectMath.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace {

HandleTable& table()
{
    return HandleTable::instance();
}

DeviceContextObject* findContext(HDC dc)
{
    return table().find<DeviceContextObject>(dc.value);
}

FontObject* findFont(HFONT font)
{
    return table().find<FontObject>(font.value);
}

// A context always has a font to measure and draw with: until one is
// selected, an 11-pixel face of fontconfig's default family. It is not in the
// handle table, so it costs the program no handle.
const FontObject* fontOf(const DeviceContextObject& context)
{
    if (context.font != nullptr) {
        return context.font;
    }
    static const std::unique_ptr<FontObject> defaultFont = FontObject::create({});
    return defaultFont.get();
}

COLORREF resolveColor(const DeviceContextObject& context, COLORREF color)
{
    switch (color >> 24) {
    case 0:
        return color;
    case 1: {
        if (context.palette.empty()) {
            return RGB(0, 0, 0);
        }
        const std::size_t index = color & 0xFFFFu;
        return index < context.palette.size() ? context.palette[index] : context.palette[0];
    }
    default:
        return color & 0x00FFFFFFu;
    }
}

// Where drawing through the context may land: the bitmap, within the clip
// rect, within the caller's own limit.
RECT drawableArea(const DeviceContextObject& context, const RECT* limit)
{
    RECT area{0, 0, context.bitmap->width(), context.bitmap->height()};
    if (context.clipRect) {
        area = intersect(area, *context.clipRect);
    }
    if (limit != nullptr) {
        area = intersect(area, *limit);
    }
    return area;
}

std::uint8_t blendChannel(std::uint8_t under, std::uint8_t over, unsigned coverage)
{
    return static_cast<std::uint8_t>((under * (255 - coverage) + over * coverage + 127) / 255);
}

void blendPixel(BitmapObject& bitmap, int x, int y, COLORREF color, unsigned coverage)
{
    if (coverage == 255) {
        bitmap.setPixel(x, y, color);
        return;
    }
    const COLORREF under = bitmap.pixel(x, y);
    bitmap.setPixel(x, y,
                    RGB(blendChannel(GetRValue(under), GetRValue(color), coverage),
                        blendChannel(GetGValue(under), GetGValue(color), coverage),
                        blendChannel(GetBValue(under), GetBValue(color), coverage)));
}

// Fills [left, right) x [top, bottom), given in 64 bits so that no position
// far off the bitmap can overflow, clipped to the area.
void fillClipped(BitmapObject& bitmap, const RECT& area, long long left, long long top,
                 long long right, long long bottom, COLORREF color)
{
    const int x0 = static_cast<int>(std::max<long long>(left, area.left));
    const int y0 = static_cast<int>(std::max<long long>(top, area.top));
    const int x1 = static_cast<int>(std::min<long long>(right, area.right));
    const int y1 = static_cast<int>(std::min<long long>(bottom, area.bottom));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            bitmap.setPixel(x, y, color);
        }
    }
}

long long lineWidth(const FontObject& font, std::u32string_view text)
{
    long long width = 0;
    for (const char32_t c : text) {
        width += font.glyph(c).advance;
    }
    return width;
}

// Draws one line with its cell's top-left at (x, y). underlined, when given,
// marks the characters to underline.
void drawLine(DeviceContextObject& context, const FontObject& font, long long x, long long y,
              std::u32string_view text, const std::vector<bool>* underlined, const RECT& area)
{
    BitmapObject& bitmap = *context.bitmap;
    const FontObject::Metrics& metrics = font.metrics();
    if (isEmpty(area) || y >= area.bottom || y + metrics.height <= area.top) {
        return;
    }
    const COLORREF textColor = resolveColor(context, context.textColor);
    if (context.backgroundMode == OPAQUE) {
        fillClipped(bitmap, area, x, y, x + lineWidth(font, text), y + metrics.height,
                    resolveColor(context, context.backgroundColor));
    }
    const long long baseline = y + metrics.ascent;
    long long pen = x;
    for (std::size_t i = 0; i < text.size() && pen < area.right; ++i) {
        const FontObject::Glyph& glyph = font.glyph(text[i]);
        const long long left = pen + glyph.left;
        const long long top = baseline - glyph.top;
        for (int row = 0; row < glyph.rows; ++row) {
            const long long py = top + row;
            if (py < area.top || py >= area.bottom) {
                continue;
            }
            const std::uint8_t* coverage =
                glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width;
            for (int column = 0; column < glyph.width; ++column) {
                const long long px = left + column;
                if (coverage[column] != 0 && px >= area.left && px < area.right) {
                    blendPixel(bitmap, static_cast<int>(px), static_cast<int>(py), textColor,
                               coverage[column]);
                }
            }
        }
        if (underlined != nullptr && (*underlined)[i]) {
            const long long underlineTop = y + metrics.underlineTop;
            fillClipped(bitmap, area, pen, underlineTop, pen + glyph.advance,
                        underlineTop + metrics.underlineThickness, textColor);
        }
        pen += glyph.advance;
    }
}

// Text with its prefix marks taken out: "&x" leaves x marked to underline,
// "&&" leaves one "&". A lone "&" at the very end stays as it is. Single-line
// text also loses its line breaks, which would otherwise show as boxes.
struct PrefixedText {
    std::u32string text;
    std::vector<bool> underlined;
};

PrefixedText removePrefixes(std::u32string_view text, bool keepPrefixes, bool singleLine)
{
    PrefixedText out;
    out.text.reserve(text.size());
    out.underlined.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool underline = false;
        if (!keepPrefixes && text[i] == U'&' && i + 1 < text.size()) {
            ++i;
            underline = text[i] != U'&';
        }
        if (singleLine && (text[i] == U'\r' || text[i] == U'\n')) {
            continue;
        }
        out.text += text[i];
        out.underlined.push_back(underline);
    }
    return out;
}

struct LineSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    long long width = 0;
};

bool isBreakingSpace(char32_t c)
{
    return c == U' ' || c == U'\t';
}

// Breaks one paragraph [begin, end) into lines no wider than the limit,
// between words; the spaces at a break belong to neither line.
void breakParagraph(const std::vector<long long>& offsets, std::u32string_view text,
                    std::size_t begin, std::size_t end, long long limit,
                    std::vector<LineSpan>& lines)
{
    const auto width = [&](std::size_t from, std::size_t to) {
        return offsets[to] - offsets[from];
    };
    const auto nextWordEnd = [&](std::size_t from) {
        while (from < end && isBreakingSpace(text[from])) {
            ++from;
        }
        while (from < end && !isBreakingSpace(text[from])) {
            ++from;
        }
        return from;
    };
    std::size_t start = begin;
    do {
        // The first word stays on the line however wide it is.
        std::size_t lineEnd = nextWordEnd(start);
        for (std::size_t next = nextWordEnd(lineEnd);
             next != lineEnd && width(start, next) <= limit; next = nextWordEnd(lineEnd)) {
            lineEnd = next;
        }
        lines.push_back(LineSpan{start, lineEnd, width(start, lineEnd)});
        start = lineEnd;
        while (start < end && isBreakingSpace(text[start])) {
            ++start;
        }
    } while (start < end);
}

std::vector<LineSpan> layOut(const FontObject& font, std::u32string_view text, unsigned format,
                             long long limit)
{
    std::vector<long long> offsets(text.size() + 1, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        offsets[i + 1] = offsets[i] + font.glyph(text[i]).advance;
    }
    std::vector<LineSpan> lines;
    if (text.empty()) {
        return lines;
    }
    if ((format & DT_SINGLELINE) != 0) {
        lines.push_back(LineSpan{0, text.size(), offsets[text.size()]});
        return lines;
    }
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = begin;
        while (end < text.size() && text[end] != U'\n' && text[end] != U'\r') {
            ++end;
        }
        if ((format & DT_WORDBREAK) != 0 && end > begin) {
            breakParagraph(offsets, text, begin, end, limit, lines);
        } else {
            lines.push_back(LineSpan{begin, end, offsets[end] - offsets[begin]});
        }
        // A trailing line break ends the last line and starts no other.
        begin = end;
        if (begin < text.size() && text[begin] == U'\r') {
            ++begin;
        }
        if (begin < text.size() && text[begin] == U'\n' &&
            (begin == end || text[begin - 1] == U'\r')) {
            ++begin;
        }
    }
    return lines;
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
    const FontObject* object = findFont(font);
    if (object == nullptr || object->selectionCount > 0) {
        return false;
    }
    table().remove(font.value);
    return true;
}

HFONT SelectObject(HDC dc, HFONT font)
{
    DeviceContextObject* context = findContext(dc);
    FontObject* object = font ? findFont(font) : nullptr;
    if (context == nullptr || (font && object == nullptr)) {
        return HFONT{};
    }
    const HFONT previous = context->fontHandle;
    if (context->font != nullptr) {
        --context->font->selectionCount;
    }
    context->fontHandle = font;
    context->font = object;
    if (object != nullptr) {
        ++object->selectionCount;
    }
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    DeviceContextObject* context = findContext(dc);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    return std::exchange(context->textColor, color);
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    DeviceContextObject* context = findContext(dc);
    if (context == nullptr) {
        return CLR_INVALID;
    }
    return std::exchange(context->backgroundColor, color);
}

int SetBkMode(HDC dc, int mode)
{
    DeviceContextObject* context = findContext(dc);
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    return std::exchange(context->backgroundMode, mode);
}

bool SetClipRect(HDC dc, const RECT* clip)
{
    DeviceContextObject* context = findContext(dc);
    if (context == nullptr) {
        return false;
    }
    context->setClip(clip != nullptr ? std::optional<RECT>(*clip) : std::nullopt);
    return true;
}

bool GetClipRect(HDC dc, RECT& clip)
{
    const DeviceContextObject* context = findContext(dc);
    if (context == nullptr || !context->clipRect) {
        return false;
    }
    clip = *context->clipRect;
    return true;
}

bool GetTextMetrics(HDC dc, TEXTMETRIC& out)
{
    const DeviceContextObject* context = findContext(dc);
    const FontObject* font = context != nullptr ? fontOf(*context) : nullptr;
    if (font == nullptr) {
        return false;
    }
    const FontObject::Metrics& m = font->metrics();
    out.tmHeight = m.height;
    out.tmAscent = m.ascent;
    out.tmDescent = m.descent;
    out.tmInternalLeading = m.internalLeading;
    out.tmExternalLeading = m.externalLeading;
    out.tmAveCharWidth = m.averageCharWidth;
    out.tmMaxCharWidth = m.maxCharWidth;
    return true;
}

bool GetTextExtentPoint32(HDC dc, std::string_view text, SIZE& size)
{
    try {
        const DeviceContextObject* context = findContext(dc);
        const FontObject* font = context != nullptr ? fontOf(*context) : nullptr;
        if (font == nullptr) {
            return false;
        }
        const long long width = lineWidth(*font, decode(*font, text));
        size.cx = static_cast<int>(std::min<long long>(width, INT32_MAX));
        size.cy = font->metrics().height;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TextOut(HDC dc, int x, int y, std::string_view text)
{
    try {
        DeviceContextObject* context = findContext(dc);
        const FontObject* font = context != nullptr ? fontOf(*context) : nullptr;
        if (font == nullptr) {
            return false;
        }
        if (context->bitmap != nullptr) {
            drawLine(*context, *font, static_cast<long long>(x) + context->origin.x,
                     static_cast<long long>(y) + context->origin.y, decode(*font, text), nullptr,
                     drawableArea(*context, nullptr));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int DrawText(HDC dc, std::string_view text, RECT& rect, unsigned format)
{
    try {
        DeviceContextObject* context = findContext(dc);
        const FontObject* font = context != nullptr ? fontOf(*context) : nullptr;
        if (font == nullptr) {
            return 0;
        }
        const PrefixedText prefixed = removePrefixes(
            decode(*font, text), (format & DT_NOPREFIX) != 0, (format & DT_SINGLELINE) != 0);
        const long long limit = static_cast<long long>(rect.right) - rect.left;
        const std::vector<LineSpan> lines = layOut(*font, prefixed.text, format, limit);
        const int lineHeight = font->metrics().height;
        const long long textHeight = static_cast<long long>(lines.size()) * lineHeight;

        long long top = rect.top;
        if ((format & DT_SINGLELINE) != 0) {
            if ((format & DT_BOTTOM) != 0) {
                top = static_cast<long long>(rect.bottom) - lineHeight;
            } else if ((format & DT_VCENTER) != 0) {
                top += (static_cast<long long>(rect.bottom) - rect.top - lineHeight) / 2;
            }
        }
        const auto clampToInt = [](long long v) {
            return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
        };
        const int result = clampToInt(top - rect.top + textHeight);

        if ((format & DT_CALCRECT) != 0) {
            long long widest = 0;
            for (const LineSpan& line : lines) {
                widest = std::max(widest, line.width);
            }
            rect.right = clampToInt(rect.left + widest);
            rect.bottom = clampToInt(rect.top + textHeight);
            return result;
        }
        if (context->bitmap == nullptr) {
            return result;
        }
        // Laid out in drawing coordinates, drawn in the bitmap's.
        const long long originX = context->origin.x;
        const long long originY = context->origin.y;
        const RECT deviceRect{clampToInt(rect.left + originX), clampToInt(rect.top + originY),
                              clampToInt(rect.right + originX), clampToInt(rect.bottom + originY)};
        const RECT area = drawableArea(*context, (format & DT_NOCLIP) != 0 ? nullptr : &deviceRect);
        const std::u32string_view all = prefixed.text;
        long long y = top + originY;
        for (const LineSpan& line : lines) {
            long long x = rect.left + originX;
            if ((format & DT_CENTER) != 0) {
                x += (limit - line.width) / 2;
            } else if ((format & DT_RIGHT) != 0) {
                x = rect.right + originX - line.width;
            }
            const std::vector<bool> underlined(prefixed.underlined.begin() + line.begin,
                                               prefixed.underlined.begin() + line.end);
            drawLine(*context, *font, x, y, all.substr(line.begin, line.end - line.begin),
                     &underlined, area);
            y += lineHeight;
        }
        return result;
    } catch (const std::exception&) {
        return 0;
    }
}
