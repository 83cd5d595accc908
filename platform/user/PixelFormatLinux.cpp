/*
 * Builds a 256-entry table for each colour channel from a visual's masks, then turns back buffer
 * rows into that visual's pixel bytes by lookup. Masks must have passed supports() first, because
 * building a table relies on a mask that is one unbroken run of bits. The arithmetic is done once
 * in the constructor, which leaves three lookups and two ORs a pixel for convertRow.
 */
#include "platform/user/PixelFormatLinux.h"

#include <bit>

namespace {

bool oneRun(unsigned long mask)
{
    // countr_zero of 0 is the full width of the type, and a shift by that much is undefined.
    if (mask == 0) {
        return false;
    }
    const unsigned long shifted = mask >> std::countr_zero(mask);
    // A solid run from bit 0 shares no bit with itself plus one: 0xF800 shifts to 0x1F, and 0x1F &
    // 0x20 is 0. Binary 1011 & 1100 leaves 1000, so a mask with a hole fails.
    return (shifted & (shifted + 1)) == 0;
}

// Each 8-bit value scaled to the channel's bits, rounded, and put in place.
std::array<std::uint32_t, 256> channelTable(unsigned long mask)
{
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    std::array<std::uint32_t, 256> table{};
    for (unsigned value = 0; value < 256; ++value) {
        // The 127 rounds to the nearest, and the division comes before the shift. With mask
        // 0xF800, top is 31: value 128 gives 4095 / 255 = 16, stored as 0x8000, and 255 gives 31.
        table[value] = static_cast<std::uint32_t>((value * top + 127) / 255 << shift);
    }
    return table;
}

} // namespace

bool PixelFormatLinux::supports(unsigned long redMask, unsigned long greenMask,
                                unsigned long blueMask, int depth, int bitsPerPixel)
{
    if (!oneRun(redMask) || !oneRun(greenMask) || !oneRun(blueMask) || (redMask & greenMask) != 0 ||
        (redMask & blueMask) != 0 || (greenMask & blueMask) != 0) {
        return false;
    }
    const unsigned long all = redMask | greenMask | blueMask;
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) {
        return false;
    }
    // The width test keeps the highest mask bit within the bytes that convertRow writes.
    return std::popcount(all) == depth &&
           std::bit_width(all) <= static_cast<unsigned>(bitsPerPixel);
}

PixelFormatLinux::PixelFormatLinux(unsigned long redMask, unsigned long greenMask,
                                   unsigned long blueMask, int bitsPerPixel)
    : red_(channelTable(redMask)), green_(channelTable(greenMask)), blue_(channelTable(blueMask)),
      bytesPerPixel_(bitsPerPixel / 8), surfaceFormat_(bitsPerPixel == 32 && redMask == 0xFF0000 &&
                                                       greenMask == 0xFF00 && blueMask == 0xFF)
{
}

void PixelFormatLinux::convertRow(const std::uint8_t* surfaceRow, int width,
                                  std::uint8_t* out) const
{
    // One loop for each size, so that the inner loop has no branch.
    switch (bytesPerPixel_) {
    case 1:
        for (int x = 0; x < width; ++x, surfaceRow += 4) {
            out[x] = static_cast<std::uint8_t>(pixel(surfaceRow[2], surfaceRow[1], surfaceRow[0]));
        }
        return;
    case 2:
        for (int x = 0; x < width; ++x, surfaceRow += 4, out += 2) {
            const std::uint32_t value = pixel(surfaceRow[2], surfaceRow[1], surfaceRow[0]);
            // Shifting fixes the byte order whatever the host's: pure red under mask 0xF800 is
            // written as 00 F8.
            out[0] = static_cast<std::uint8_t>(value);
            out[1] = static_cast<std::uint8_t>(value >> 8);
        }
        return;
    case 3:
        for (int x = 0; x < width; ++x, surfaceRow += 4, out += 3) {
            const std::uint32_t value = pixel(surfaceRow[2], surfaceRow[1], surfaceRow[0]);
            out[0] = static_cast<std::uint8_t>(value);
            out[1] = static_cast<std::uint8_t>(value >> 8);
            out[2] = static_cast<std::uint8_t>(value >> 16);
        }
        return;
    default:
        for (int x = 0; x < width; ++x, surfaceRow += 4, out += 4) {
            const std::uint32_t value = pixel(surfaceRow[2], surfaceRow[1], surfaceRow[0]);
            out[0] = static_cast<std::uint8_t>(value);
            out[1] = static_cast<std::uint8_t>(value >> 8);
            out[2] = static_cast<std::uint8_t>(value >> 16);
            out[3] = static_cast<std::uint8_t>(value >> 24);
        }
        return;
    }
}
