/*
 * Hands out one constant colour table as a view; the array has static storage, so contexts can
 * keep the span without owning or copying it.
 */
#include "platform/gdi/DefaultPalette.h"

#include <array>

namespace {

// Order matters: a palette-index colour picks its entry by position, and entry 0 also answers for
// indexes past the end.
constexpr std::array<COLORREF, 20> entries = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
    RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
};

} // namespace

std::span<const COLORREF> defaultPalette()
{
    return entries;
}
