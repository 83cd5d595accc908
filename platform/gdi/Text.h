#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

// Fonts and text, under their usual names. Texts are bytes in the code page
// of the selected font's character set: 1250 for EASTEUROPE_CHARSET, 1252
// for any other. Like the rest of the layer, these report failure by a null
// handle, false, 0 or CLR_INVALID and never throw.

inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

inline constexpr std::uint8_t ANSI_CHARSET = 0;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t EASTEUROPE_CHARSET = 238;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_CALCRECT = 0x400;
inline constexpr unsigned DT_NOPREFIX = 0x800;

struct LOGFONT {
    // Negative: the character height in pixels; positive: the cell height
    // (ascent plus descent); 0: a character height of 11 pixels.
    int lfHeight = 0;
    // The average character width; 0 keeps the face's proportions.
    int lfWidth = 0;
    // 0 means FW_NORMAL.
    int lfWeight = 0;
    bool lfItalic = false;
    std::uint8_t lfCharSet = DEFAULT_CHARSET;
    std::string lfFaceName;
};

struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
};

// The best installed face for the request; a missing family gives a
// stand-in. Null when the handle limit is reached or no face can be loaded.
HFONT CreateFontIndirect(const LOGFONT& font);
// Fails while the font is selected into a device context.
bool DeleteObject(HFONT font);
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
// Limits text drawn through the context to a rectangle of the bitmap; null
// lifts the limit.
bool SetClipRect(HDC dc, const RECT* clip);
// The clip rect, in the bitmap's coordinates; false when there is none.
bool GetClipRect(HDC dc, RECT& clip);

bool GetTextMetrics(HDC dc, TEXTMETRIC& metrics);
// cy is the text height, tmHeight.
bool GetTextExtentPoint32(HDC dc, std::string_view text, SIZE& size);

// Draws one line with its cell's top-left corner at (x, y): grey-scale
// anti-aliased, into the selected bitmap, clipped to it and the clip rect.
// Without a bitmap nothing is drawn and the call succeeds.
bool TextOut(HDC dc, int x, int y, std::string_view text);

// Draws text into a rectangle. Lines are tmHeight apart; "\r\n", "\n" and
// "\r" end a line (unless DT_SINGLELINE); DT_WORDBREAK breaks between words
// to fit the width, keeping a word wider than that whole on its line. Each
// line is aligned on its own; DT_VCENTER and DT_BOTTOM apply to single-line
// text. "&x" underlines x and "&&" draws "&", unless DT_NOPREFIX. The
// output is clipped to the rectangle unless DT_NOCLIP. DT_CALCRECT draws
// nothing and sets the rectangle's right and bottom to fit the text.
// Returns the text's height (for DT_VCENTER and DT_BOTTOM, its bottom's
// offset from the rectangle's top), or 0 on failure.
int DrawText(HDC dc, std::string_view text, RECT& rect, unsigned format);
