// The system colours on Linux, where no system scheme speaks the indices:
// one fixed scheme, light and neutral.

#include "platform/gdi/SystemColorsSource.h"

#include "platform/gdi/GdiTypes.h"

#include <array>
#include <cstddef>

namespace {

// Button face is a light grey that black text reads well on and that pure
// blue, black and white all stand out from, since it is the background
// around the three picture panes.
constexpr std::array<COLORREF, 31> fixedScheme = {
    RGB(200, 200, 200), //  0 scroll bar
    RGB(58, 110, 165),  //  1 desktop
    RGB(153, 180, 209), //  2 active caption
    RGB(191, 205, 219), //  3 inactive caption
    RGB(240, 240, 240), //  4 menu
    RGB(255, 255, 255), //  5 window
    RGB(100, 100, 100), //  6 window frame
    RGB(0, 0, 0),       //  7 menu text
    RGB(0, 0, 0),       //  8 window text
    RGB(0, 0, 0),       //  9 caption text
    RGB(180, 180, 180), // 10 active border
    RGB(244, 247, 252), // 11 inactive border
    RGB(171, 171, 171), // 12 application workspace
    RGB(0, 120, 215),   // 13 highlight
    RGB(255, 255, 255), // 14 highlight text
    RGB(240, 240, 240), // 15 button face
    RGB(160, 160, 160), // 16 button shadow
    RGB(109, 109, 109), // 17 grey text
    RGB(0, 0, 0),       // 18 button text
    RGB(67, 78, 84),    // 19 inactive caption text
    RGB(255, 255, 255), // 20 button highlight
    RGB(105, 105, 105), // 21 3-D dark shadow
    RGB(227, 227, 227), // 22 3-D light
    RGB(0, 0, 0),       // 23 tooltip text
    RGB(255, 255, 225), // 24 tooltip background
    RGB(0, 0, 0),       // 25 unassigned
    RGB(0, 102, 204),   // 26 hot-tracked item
    RGB(185, 209, 234), // 27 active caption gradient
    RGB(215, 228, 242), // 28 inactive caption gradient
    RGB(0, 120, 215),   // 29 menu highlight
    RGB(240, 240, 240), // 30 menu bar
};

} // namespace

namespace system_colors {

std::uint32_t colorOf(int index)
{
    if (index < 0 || index >= static_cast<int>(fixedScheme.size())) {
        return 0;
    }
    return fixedScheme[static_cast<std::size_t>(index)];
}

} // namespace system_colors
