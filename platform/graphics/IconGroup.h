#pragma once

#include <cstdint>
#include <span>
#include <vector>

// One image of an icon group, as its directory describes it.
struct IconGroupEntry {
    int width = 0;      // 1..256
    int height = 0;     // 1..256
    int colorCount = 0; // 0 for 256 colours or more
    int planes = 0;
    int bitCount = 0;
    std::uint32_t bytesInRes = 0;
    std::uint16_t id = 0; // the number of the icon image resource
};

// Parses an icon group resource: a 6-byte directory (reserved 0, type 1,
// count) and count entries of 14 bytes, each naming an icon image resource
// by number. A width or height byte of 0 means 256.
//
// The bytes are not trusted. Raises EInvalidGraphic for a group that is not
// valid (naming the entry, the field and why) or not supported (naming what).
std::vector<IconGroupEntry> parseIconGroup(std::span<const std::uint8_t> group);
