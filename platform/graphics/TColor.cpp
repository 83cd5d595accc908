/*
 * Looks up colour identifiers in a fixed table by a linear search; the match is exact, case
 * included, and an unknown name gives no value.
 */
#include "platform/graphics/TColor.h"

#include <array>

namespace {

struct ColorName {
    std::string_view name;
    TColor color;
};

// The systemColor entries are negative values that ColorToRGB resolves when drawing, whereas clRed
// and its like are plain references with red in the low byte.
constexpr std::array colorNames = {
    ColorName{"clBlack", clBlack},
    ColorName{"clWhite", clWhite},
    ColorName{"clBlue", clBlue},
    ColorName{"clRed", 0x0000FF},
    ColorName{"clLime", 0x00FF00},
    ColorName{"clNone", 0x1FFFFFFF},
    ColorName{"clWindow", systemColor(COLOR_WINDOW)},
    ColorName{"clWindowText", clWindowText},
    ColorName{"clBtnFace", clBtnFace},
    ColorName{"clBtnShadow", systemColor(COLOR_BTNSHADOW)},
    ColorName{"clBtnHighlight", systemColor(COLOR_BTNHIGHLIGHT)},
    ColorName{"clBtnText", systemColor(COLOR_BTNTEXT)},
    ColorName{"clGrayText", systemColor(COLOR_GRAYTEXT)},
    ColorName{"clHighlight", systemColor(COLOR_HIGHLIGHT)},
};

} // namespace

std::optional<TColor> IdentToColor(std::string_view name)
{
    for (const ColorName& entry : colorNames) {
        if (entry.name == name) {
            return entry.color;
        }
    }
    return std::nullopt;
}
