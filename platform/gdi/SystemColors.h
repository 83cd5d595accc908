#pragma once

#include "platform/gdi/GdiTypes.h"

// System colour indices, the ones the program's controls draw with.
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_HIGHLIGHT = 13;

// The colour of a system colour index: the system's own scheme on Windows,
// a fixed one of 31 colours elsewhere (SystemColorsLinux.cpp); an index
// without a colour gives 0, black.
COLORREF GetSysColor(int index);
