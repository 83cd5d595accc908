#pragma once

#include "platform/graphics/BitmapImage.h"
#include "platform/graphics/PictureLimits.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

// Pictures from the user's own files: BMP, PNG or JPEG, told apart by their
// first bytes, never by the file's name.

// The largest file read: a bitmap at the pixel limit stays well within it.
inline constexpr std::size_t maxPictureFileBytes = std::size_t{1} << 30;

// Decodes the bytes of a picture file. Raises EInvalidGraphic for bytes
// that are empty, no picture of the three formats, not valid or not
// supported, EOutOfResources when no bitmap can be made.
std::shared_ptr<BitmapImage> decodePictureBytes(std::span<const std::uint8_t> bytes,
                                                const PictureLimits& limits = {});

// Reads and decodes a file. Raises the exceptions of readFileBytes and
// decodePictureBytes with the file named in front of why, as
// Cannot read "/home/ala/zdjęcie.png": PNG image is not valid: the file is
// cut short
// in code page 1250, the name's characters that 1250 lacks escaped, and in
// UTF-8 beside it, whole (Exception::MessageUtf8).
std::shared_ptr<BitmapImage> loadPictureFile(const std::filesystem::path& path,
                                             const PictureLimits& limits = {});
