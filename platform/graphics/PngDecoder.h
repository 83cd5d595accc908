#pragma once

#include "platform/graphics/BitmapImage.h"
#include "platform/graphics/PictureLimits.h"

#include <cstdint>
#include <memory>
#include <span>

// Decodes a PNG file of any colour type and bit depth, interlaced or not,
// into a 32-bit section (BgraImage.h). Transparency, from an alpha channel
// or a tRNS chunk, is composed over white; 16-bit channels are reduced to 8
// by rounding (v / 257).
//
// The structure is checked here, the same on every system, before the
// system's decoder sees the file: the signature, the header's fields, the
// size against the limits, and a chain of chunks that reaches IEND (a file
// cut short says so). Raises EInvalidGraphic for a file that is not valid
// or not supported, EOutOfResources when no bitmap can be made.
std::shared_ptr<BitmapImage> decodePngFile(std::span<const std::uint8_t> file,
                                           const PictureLimits& limits = {});

inline constexpr std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
