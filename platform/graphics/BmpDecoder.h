#pragma once

#include "platform/graphics/BitmapImage.h"
#include "platform/graphics/PictureLimits.h"

#include <cstdint>
#include <memory>
#include <span>

// Decodes a bitmap file, in every variant that bitmap files come in:
//  - the 12-byte core information header, the 40-byte one and its 52-, 56-,
//    108- and 124-byte successors (read for their first 40 bytes and their
//    colour masks; colour spaces and profiles are not applied);
//  - 1, 2, 4 and 8 bits per pixel with a colour table, which may be shorter
//    than the pixels' range (an index past its end gives black);
//  - RLE8 and RLE4 streams, always bottom-up;
//  - 16 bits (5-5-5 unless bit fields say otherwise), 24 bits, 32 bits
//    (blue, green, red and an unused byte unless bit fields say
//    otherwise);
//  - rows bottom-up or top-down.
//
// A 24-bit uncompressed file becomes a 24-bit section that keeps the stored
// rows byte for byte, padding included. Every other variant becomes a
// 32-bit section, top-down (BgraImage.h).
//
// Where bit fields give an alpha channel, each pixel is composed over white;
// a picture whose every alpha is 0 does not use that channel and is opaque.
// The pixels that an RLE stream does not set (skipped by a delta, left at
// a line's end, or never reached because the stream ends early) are white,
// as a transparent pixel would be; a run past a line's end is cut there.
//
// Raises EInvalidGraphic for a file that is not valid (naming the field and
// why) or not supported (naming what), the pictures over the limits among
// them, and EOutOfResources when no bitmap can be made.
std::shared_ptr<BitmapImage> decodeBmpFile(std::span<const std::uint8_t> file,
                                           const PictureLimits& limits = {});
