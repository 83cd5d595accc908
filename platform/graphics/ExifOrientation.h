#pragma once

#include <cstdint>
#include <span>

// How a camera says its photo is to be turned: the EXIF orientation, 1 to
// 8, from a JPEG file's APP1 segment. 1 is upright as stored; 2 to 8 mirror
// and turn as the tag defines (6: turn a quarter clockwise to view).
//
// Reads from untrusted bytes: every offset is checked, the segments are
// walked only up to the first scan, and anything missing, damaged or out of
// range gives 1, so a file with a bad tag still shows, as stored.
int readJpegOrientation(std::span<const std::uint8_t> file);

// The orientation tag from an EXIF block (the APP1 segment's data after
// "Exif\0\0": a TIFF header and its first directory); 1 when there is none.
int readExifOrientation(std::span<const std::uint8_t> tiff);
