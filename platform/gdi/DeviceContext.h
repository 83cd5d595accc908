#pragma once

#include "platform/gdi/GdiTypes.h"

// Memory device contexts and the state that drawing through them reads:
// the selected bitmap and font, the text colours, the background mode, the
// clip rect and the origin. Like the rest of the layer, these report
// failure by a null handle, false, 0 or CLR_INVALID and never throw.

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

HDC CreateCompatibleDC(HDC dc);
// Also lets go of the bitmap and the font the context has selected.
bool DeleteDC(HDC dc);

// Selects a bitmap into a memory context and returns the one it held (null
// for none). Selecting the null handle leaves the context without a bitmap.
// A bitmap may be selected into several contexts at once. Returns null and
// changes nothing for an unknown context or bitmap.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
// Returns the font the context held (null for none). Selecting the null
// handle returns the context to the default font. Returns null and changes
// nothing for an unknown context or font.
HFONT SelectObject(HDC dc, HFONT font);

// Each returns the previous value; CLR_INVALID or 0 for an unknown context.
// Colours are resolved like SetPixel's when the text is drawn.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
// TRANSPARENT draws only the glyphs; OPAQUE fills the text's cell with the
// background colour first. Any other mode is refused.
int SetBkMode(HDC dc, int mode);
// Limits pixels, fills, copies and text drawn through the context to a
// rectangle of the bitmap; null lifts the limit.
bool SetClipRect(HDC dc, const RECT* clip);
// The clip rect, in the bitmap's coordinates; false when there is none.
bool GetClipRect(HDC dc, RECT& clip);
// Moves drawing coordinate (0, 0) to (x, y) of the bitmap. Pixels, fills,
// copies and text all follow it; the clip rect stays in bitmap coordinates.
bool SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
