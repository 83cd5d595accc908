#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/HandleTable.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class DeviceContextObject;

// What one device context lets a caller reach of its bitmap's pixels, kept
// for a caller that makes many pixel calls through that context, as a
// canvas does: where the drawable area's first pixel lies, the steps to the
// next row and the next pixel, the area's size and how drawing coordinates
// map onto it (the origin and the clip rect folded in).
//
// The window is taken from the context and holds only while the handle
// table's state count stands where it stood then: any object removed, any
// bitmap selected, any clip or origin changed moves the count, and a window
// that is not current must be taken again before it is used. So a stale
// window never reaches memory that its context no longer draws on.
//
// Writes store through 16-bit and char8_t lvalues rather than through
// unsigned char, which may alias any object: the compiler then knows that a
// pixel write leaves this window and the state around it (pointers, sizes,
// counts, none of them of those types) as they were, and need not load
// them again for the next call.
class PixelWindow {
public:
    // Reaches nothing and is never current.
    PixelWindow() = default;
    // The window of a context, to be taken at first use.
    explicit PixelWindow(HDC dc) : dc_(dc) {}

    bool current() const { return takenAt_ == HandleTable::instance().stateCount(); }

    // Takes the window afresh from the context. For an unknown handle it
    // reaches nothing and stays not current, so that it is looked up again
    // next time: a handle never issued yet may be issued meanwhile.
    void refresh();

    // The pixel at (x, y) in drawing coordinates as 0x00BBGGRR, or
    // CLR_INVALID where the context may not draw. The window must be
    // current.
    COLORREF getPixel(int x, int y) const
    {
        const std::ptrdiff_t column = x + columnShift_;
        const std::ptrdiff_t row = y + rowShift_;
        if (!inside(column, row)) {
            return CLR_INVALID;
        }
        // Blue, green, red lie in that order in either format, so one
        // little-endian word turned around and shifted gives the colour
        // (a bitmap keeps a byte of slack past its last pixel for this).
        std::uint32_t word = 0;
        std::memcpy(&word, at(column, row), sizeof word);
        return __builtin_bswap32(word) >> 8;
    }

    // Sets the pixel as SetPixel does and returns the colour it received,
    // or CLR_INVALID where the context may not draw. The window must be
    // current.
    COLORREF setPixel(int x, int y, COLORREF color) const
    {
        const std::ptrdiff_t column = x + columnShift_;
        const std::ptrdiff_t row = y + rowShift_;
        if (!inside(column, row)) {
            return CLR_INVALID;
        }
        std::uint8_t* pixel = at(column, row);
        const COLORREF rgb = color <= 0x00FFFFFFu ? color : resolve(color);
        // Blue and green in one 16-bit store, red after them: the fourth
        // byte of a 32-bit pixel, and the next pixel of a 24-bit row, stay
        // as they are.
        const std::uint32_t word = __builtin_bswap32(rgb) >> 8;
        reinterpret_cast<BlueGreen*>(pixel)->value = static_cast<std::uint16_t>(word);
        *reinterpret_cast<char8_t*>(pixel + 2) = static_cast<char8_t>(word >> 16);
        return rgb;
    }

private:
    // Two bytes at any address, stored as one 16-bit value.
    struct [[gnu::packed]] BlueGreen {
        std::uint16_t value;
    };

    static constexpr std::uint64_t notTaken = UINT64_MAX;

    // Columns and rows of the drawable area are worked out from drawing
    // coordinates in the width of a pointer, so that none can overflow; one
    // unsigned compare each then rules out both sides.
    bool inside(std::ptrdiff_t column, std::ptrdiff_t row) const
    {
        return static_cast<std::size_t>(column) < columns_ && static_cast<std::size_t>(row) < rows_;
    }
    std::uint8_t* at(std::ptrdiff_t column, std::ptrdiff_t row) const
    {
        return corner_ + row * rowStep_ + column * pixelStep_;
    }

    // A colour reference of another kind than a plain triple, resolved by
    // the context.
    COLORREF resolve(COLORREF color) const;

    HDC dc_;
    // The context the window was taken from; valid while it is current.
    const DeviceContextObject* context_ = nullptr;
    // The drawable area's top-left pixel, and the steps from one pixel to
    // the next row's and to the next column's.
    std::uint8_t* corner_ = nullptr;
    std::ptrdiff_t rowStep_ = 0;
    std::ptrdiff_t pixelStep_ = 0;
    // Added to drawing coordinates, they give the column and row within the
    // drawable area: the origin, less the area's top-left corner.
    std::ptrdiff_t columnShift_ = 0;
    std::ptrdiff_t rowShift_ = 0;
    std::size_t columns_ = 0;
    std::size_t rows_ = 0;
    std::uint64_t takenAt_ = notTaken;
};
