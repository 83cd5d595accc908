#pragma once

#include "platform/graphics/BitmapImage.h"
#include "platform/graphics/PictureLimits.h"

#include <cstdint>
#include <memory>
#include <span>

// Decodes a JPEG file, baseline or progressive, colour or greyscale, into a
// 32-bit section (BgraImage.h), turned as its EXIF orientation says, so a
// photo taken with the camera on its side stands upright.
//
// The structure is checked here, the same on every system, before the
// system's decoder sees the file: the start marker, the frame header's
// kind, precision, components and size (against the limits, before
// anything is allocated), and an end marker after the first scan (a file
// without one is cut short). Arithmetic coding, 12-bit samples, lossless
// and hierarchical frames are not supported. Raises EInvalidGraphic for a
// file that is not valid or not supported, EOutOfResources when no bitmap
// can be made.
std::shared_ptr<BitmapImage> decodeJpegFile(std::span<const std::uint8_t> file,
                                            const PictureLimits& limits = {});

// The pixels of an image of width x height as orientation (1 to 8) turns
// them: a new image for 5 to 8, which swap the sides; the same one turned
// in place for 2 to 4; the same one for 1.
class BgraImage;
void applyOrientation(BgraImage& image, int orientation);
