#pragma once

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontBackend.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/TextLayout.h"

#include <cstdint>
#include <string>
#include <string_view>

// Fonts and text, under their usual names. Texts are bytes in the code page
// of the selected font's character set: 1250 for EASTEUROPE_CHARSET, 1252
// for any other. Like the rest of the layer, these report failure, running
// out of memory included, by a null handle, false, 0 or CLR_INVALID.

inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

inline constexpr std::uint8_t ANSI_CHARSET = 0;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t EASTEUROPE_CHARSET = 238;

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

// The selected font's metrics: the seven classic ones and where its
// underline goes.
using TEXTMETRIC = font_backend::Metrics;

struct SIZE {
    int cx = 0;
    int cy = 0;
};

// The best installed face for the request; a missing family gives a
// stand-in. Null when the handle limit is reached or no face can be loaded.
HFONT CreateFontIndirect(const LOGFONT& font);
// Fails while the font is selected into a device context.
bool DeleteObject(HFONT font);
bool GetTextMetrics(HDC dc, TEXTMETRIC& metrics);
// cy is the text height, tmHeight.
bool GetTextExtentPoint32(HDC dc, std::string_view text, SIZE& size);

// Draws one line with its cell's top-left corner at (x, y): grey-scale
// anti-aliased, into the selected bitmap, clipped to it and the clip rect.
// Without a bitmap nothing is drawn and the call succeeds.
bool TextOut(HDC dc, int x, int y, std::string_view text);

// Draws text into a rectangle, laid out as layOutText says (TextLayout.h)
// with lines tmHeight apart: "&x" underlines x and "&&" draws "&", lines
// end and break, each aligned. The output is clipped to the rectangle
// unless DT_NOCLIP. DT_CALCRECT draws nothing and sets the rectangle's
// right and bottom to fit the text.
// Returns the text's height (for DT_VCENTER and DT_BOTTOM, its bottom's
// offset from the rectangle's top), or 0 on failure.
int DrawText(HDC dc, std::string_view text, RECT& rect, unsigned format);
