#pragma once

#include "platform/graphics/BitmapImage.h"

#include <cstdint>
#include <memory>
#include <span>

// Decodes a bitmap file into a device-independent section that keeps the
// stored pixel rows byte for byte, padding included. Supported: an
// information header of 40 bytes or one of its longer successors, 24 bits
// per pixel, no compression, rows bottom-up or top-down.
//
// Raises EInvalidGraphic for a file that is not valid (naming the field and
// why) or not supported (naming what), EOutOfResources when no bitmap can be
// made.
std::shared_ptr<BitmapImage> decodeBmpFile(std::span<const std::uint8_t> file);
