#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/graphics/FormatError.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The 40-byte information header of a device-independent bitmap, as bitmap
// files and icon images store it, read from untrusted bytes.

inline constexpr std::uint32_t bitmapInfoHeaderSize = 40;

// Reads the header that starts at byte `at` of data. Longer successors of
// the header are read as their first 40 bytes; the 12-byte core header is
// not supported. Fails when the header, or the size it claims for itself,
// runs past the data; `container` names the data in that message ("file",
// "image").
BITMAPINFOHEADER readBitmapInfoHeader(std::span<const std::uint8_t> data, std::size_t at,
                                      std::string_view container, const FormatError& error);

// The checks every reader of the header makes, each failing with a message
// that names the field.
void requireOnePlane(const BITMAPINFOHEADER& header, const FormatError& error);
void requireUncompressed(const BITMAPINFOHEADER& header, const FormatError& error);
void requirePositiveWidth(const BITMAPINFOHEADER& header, const FormatError& error);
