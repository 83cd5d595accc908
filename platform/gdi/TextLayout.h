#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// How DrawText places text in a rectangle, apart from drawing it: prefix
// marks taken out, lines ended and broken between words, each line aligned.
// Characters are measured through a callback, so layout needs no font.

// DrawText's format flags.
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

// The advance of one character in pixels. A run of characters is as wide as
// their advances added up.
using CharacterWidth = std::function<int(char32_t)>;

// One line: the characters [begin, end) of the laid-out text, and where the
// line's cell starts, in the coordinates of the rectangle given.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    long long width = 0;
    long long left = 0;
    long long top = 0;
};

struct TextLayout {
    // The text as drawn: "&x" leaves x, marked to underline, and "&&" leaves
    // one "&", unmarked (both unless DT_NOPREFIX). A lone "&" at the very end
    // stays. Single-line text also loses its line breaks, which would
    // otherwise show as boxes.
    std::u32string text;
    // One entry for each character of text: 1 where it is underlined.
    std::vector<std::uint8_t> underlined;
    std::vector<TextLine> lines;
    // The widest line, and the lines' height together.
    long long width = 0;
    long long height = 0;
    // The last line's bottom, from the rectangle's top: the height, moved
    // down by DT_VCENTER or DT_BOTTOM.
    long long bottom = 0;
};

// Lines are lineHeight apart. "\r\n", "\n" and "\r" each end a line (unless
// DT_SINGLELINE), and a break at the very end starts no other. DT_WORDBREAK
// breaks between words to fit the rectangle's width; the spaces at a break
// belong to neither line, and a word wider than the line stays whole on a
// line of its own. DT_CENTER and DT_RIGHT align each line on its own;
// DT_VCENTER and DT_BOTTOM apply to single-line text only.
TextLayout layOutText(std::u32string_view text, const RECT& rect, unsigned format, int lineHeight,
                      const CharacterWidth& characterWidth);
