#include "platform/controls/StylePainter.h"

#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"

namespace {

void fill(TCanvas& canvas, const TRect& rect, TColor color)
{
    canvas.Brush().Color = color;
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.FillRect(rect);
}

// A one-pixel frame: top and left in one colour, bottom and right in
// another.
void bevel(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight)
{
    fill(canvas, TRect{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    fill(canvas, TRect{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    fill(canvas, TRect{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    fill(canvas, TRect{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

TRect inset(const TRect& r, int by)
{
    return TRect{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// The pixel's colour inverted, an exclusive or with white: it differs from
// what was there on any face, dark or light. A pixel that cannot be read
// (outside the surface or its clip) is left alone.
void invertPixel(TCanvas& canvas, int x, int y)
{
    const TColor under = canvas.GetPixel(x, y);
    if (under != static_cast<TColor>(CLR_INVALID)) {
        canvas.SetPixel(x, y, under ^ clWhite);
    }
}

} // namespace

namespace StylePainter {

void drawPushButton(TCanvas& canvas, const TRect& rect, std::string_view caption, bool pressed,
                    bool focused)
{
    fill(canvas, rect, clBtnFace);
    if (pressed) {
        bevel(canvas, rect, systemColor(COLOR_3DDKSHADOW), systemColor(COLOR_BTNHIGHLIGHT));
        bevel(canvas, inset(rect, 1), systemColor(COLOR_BTNSHADOW), systemColor(COLOR_3DLIGHT));
    } else {
        bevel(canvas, rect, systemColor(COLOR_BTNHIGHLIGHT), systemColor(COLOR_3DDKSHADOW));
        bevel(canvas, inset(rect, 1), systemColor(COLOR_3DLIGHT), systemColor(COLOR_BTNSHADOW));
    }
    TRect text = inset(rect, 2);
    if (pressed) {
        text = TRect{text.left + 1, text.top + 1, text.right + 1, text.bottom + 1};
    }
    canvas.Font().SetColor(systemColor(COLOR_BTNTEXT));
    canvas.Brush().Style = TBrushStyle::bsClear;
    canvas.TextRect(text, caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (focused) {
        drawFocusRect(canvas, inset(rect, 4));
    }
}

void drawFocusRect(TCanvas& canvas, const TRect& rect)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    const int lastX = rect.right - 1;
    const int lastY = rect.bottom - 1;
    // Every other pixel along each edge, counted from the top-left corner.
    // An inverted pixel inverted again is back as it was, so each pixel of
    // the frame is visited once: the corners belong to the top and bottom
    // rows only.
    const auto onPattern = [&](int x, int y) {
        const bool onRow = (y == rect.top || y == lastY) && (x - rect.left) % 2 == 0;
        const bool onColumn = (x == rect.left || x == lastX) && (y - rect.top) % 2 == 0;
        return onRow || onColumn;
    };
    const auto visit = [&](int x, int y) {
        if (onPattern(x, y)) {
            invertPixel(canvas, x, y);
        }
    };
    for (int x = rect.left; x <= lastX; ++x) {
        visit(x, rect.top);
        if (lastY != rect.top) {
            visit(x, lastY);
        }
    }
    for (int y = rect.top + 1; y < lastY; ++y) {
        visit(rect.left, y);
        if (lastX != rect.left) {
            visit(lastX, y);
        }
    }
}

void drawErrorSign(TCanvas& canvas, int x, int y)
{
    const TColor red = 0x1C1CD0;
    for (int row = 0; row < 32; ++row) {
        for (int column = 0; column < 32; ++column) {
            // Distances from the centre in half pixels, so the disc is round.
            const int dx = 2 * column - 31;
            const int dy = 2 * row - 31;
            if (dx * dx + dy * dy > 31 * 31) {
                continue;
            }
            const int along = dx - dy;
            const int across = dx + dy;
            const bool cross = (along >= -3 && along <= 3) || (across >= -3 && across <= 3);
            const bool inner = dx * dx + dy * dy <= 17 * 17;
            canvas.SetPixel(x + column, y + row, cross && inner ? clWhite : red);
        }
    }
}

} // namespace StylePainter
