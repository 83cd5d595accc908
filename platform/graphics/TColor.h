#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/SystemColors.h"

#include <cstdint>
#include <optional>
#include <string_view>

// A colour as the program's code handles it: a signed 32-bit value, either a
// colour reference (0x00BBGGRR, or another non-negative form) or, when
// negative, a system colour whose index is the low byte.
using TColor = std::int32_t;

// The colour value that names a system colour index (see GetSysColor).
constexpr TColor systemColor(int index)
{
    return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index));
}

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clBtnFace = systemColor(COLOR_BTNFACE);
inline constexpr TColor clWindowText = systemColor(COLOR_WINDOWTEXT);

// The colour conversion of every drawing call: a negative value becomes its
// system colour, any other passes unchanged.
inline COLORREF ColorToRGB(TColor color)
{
    return color < 0 ? GetSysColor(color & 0xFF) : static_cast<COLORREF>(color);
}

// The colour an identifier such as clBtnFace stands for, as the form stream
// stores colours.
std::optional<TColor> IdentToColor(std::string_view name);
