#pragma once

#include "platform/gdi/GdiTypes.h"

#include <string_view>

class TFont;

// Text measured in a font before anything is drawn: sizing a caption to its
// text, a layout to its font, a box to its message. Each measurement takes a
// canvas without pixels (a context and a font, nothing more) for as long as
// it lasts.
namespace TextMeasure {

// The rectangle from (0, 0) that the text takes when laid out with the
// format flags of DrawText in a rectangle width wide: as DT_CALCRECT gives
// it, so for a width of 0 or a single line, as wide as the text runs.
RECT layout(const TFont& font, std::string_view text, int width, unsigned format);

// The height of the text on one line.
int height(const TFont& font, std::string_view text);

} // namespace TextMeasure
