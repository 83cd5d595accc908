#pragma once

// Text measured and drawn straight on the text layer, in a control's font:
// what the control tests compare sizes and pixels with, apart from the
// canvases and controls they test.

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Text.h"
#include "platform/graphics/TFont.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text_reference {

// The window's font as its form stores it (Century Gothic, bold, Central
// European), at a character height.
void setWindowFont(TFont& font, int height);

// The text layer's description of a control's font.
LOGFONT logFontOf(const TFont& font);

// The family the font resolves to among the installed faces.
std::string resolvedFamily(const TFont& font);

// One line of text, as GetTextExtentPoint32 measures it.
SIZE extent(const TFont& font, std::string_view text);

// The rectangle from (0, 0) that DrawText's DT_CALCRECT gives for text
// laid out in a rectangle width wide.
RECT layout(const TFont& font, std::string_view text, int width, unsigned format);

// Pixels as 0x00BBGGRR, rows top-down.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// Text drawn by DrawText in the font's colour over a background, the glyphs
// blended over it: in a rectangle width wide and as high as the text, or,
// for a width of 0, one just the text's size.
Picture draw(const TFont& font, std::string_view text, int width, unsigned format,
             COLORREF background);

} // namespace text_reference
