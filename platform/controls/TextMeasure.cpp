/*
 * Measures text without a window by giving the font to a temporary bitmap's canvas and asking that
 * canvas for the size.
 */
#include "platform/controls/TextMeasure.h"

#include "platform/gdi/Text.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"

namespace TextMeasure {

RECT layout(const TFont& font, std::string_view text, int width, unsigned format)
{
    TBitmap scratch;
    TCanvas* canvas = scratch.Canvas();
    canvas->Font().Assign(&font);
    RECT area{0, 0, width, 0};
    // DT_CALCRECT makes the call write the needed size into area instead of drawing, so the
    // starting height of 0 is no limit.
    canvas->TextRect(area, text, format | DT_CALCRECT);
    return area;
}

int height(const TFont& font, std::string_view text)
{
    TBitmap scratch;
    TCanvas* canvas = scratch.Canvas();
    canvas->Font().Assign(&font);
    return canvas->TextHeight(text);
}

} // namespace TextMeasure
