/*
 * Walks a JPEG file's segments until it meets an Exif APP1 segment, then searches that segment's
 * first TIFF directory for the orientation entry. readJpegOrientation does the walk and hands what
 * follows the six signature bytes to readExifOrientation, which learns the byte order from the
 * first two bytes and reads the rest through a TiffReader. Both give 1 as soon as something does
 * not fit, so a caller needs no error path.
 */
#include "platform/graphics/ExifOrientation.h"

#include <cstring>

namespace {

constexpr std::uint16_t orientationTag = 0x0112;
constexpr std::uint16_t shortType = 3;

class TiffReader {
public:
    explicit TiffReader(std::span<const std::uint8_t> data, bool bigEndian)
        : data_(data), bigEndian_(bigEndian)
    {
    }

    // Subtracting from the data's size, once at is known not to exceed it, avoids a sum at + size
    // that could wrap. u16 and u32 do not check for themselves, so ask here first.
    bool has(std::size_t at, std::size_t size) const
    {
        return at <= data_.size() && size <= data_.size() - at;
    }
    std::uint16_t u16(std::size_t at) const
    {
        return bigEndian_ ? static_cast<std::uint16_t>(data_[at] << 8 | data_[at + 1])
                          : static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8);
    }
    std::uint32_t u32(std::size_t at) const
    {
        const std::uint32_t high = u16(at);
        const std::uint32_t low = u16(at + 2);
        return bigEndian_ ? high << 16 | low : low << 16 | high;
    }

private:
    std::span<const std::uint8_t> data_;
    bool bigEndian_;
};

} // namespace

int readExifOrientation(std::span<const std::uint8_t> tiff)
{
    if (tiff.size() < 8) {
        return 1;
    }
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M') {
        bigEndian = true;
    } else if (!(tiff[0] == 'I' && tiff[1] == 'I')) {
        return 1;
    }
    const TiffReader reader(tiff, bigEndian);
    if (reader.u16(2) != 42) {
        return 1;
    }
    const std::uint32_t directory = reader.u32(4);
    if (!reader.has(directory, 2)) {
        return 1;
    }
    const std::uint16_t entries = reader.u16(directory);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries follow the two-byte count, 12 bytes apart: with the directory at 8, entry 1
        // starts at 8 + 2 + 12 = 22.
        const std::size_t entry = std::size_t{directory} + 2 + 12 * std::size_t{i};
        if (!reader.has(entry, 12)) {
            return 1;
        }
        if (reader.u16(entry) != orientationTag) {
            continue;
        }
        // One SHORT, held in the entry's value field.
        if (reader.u16(entry + 2) != shortType || reader.u32(entry + 4) < 1) {
            return 1;
        }
        // A SHORT fills the first two bytes of the four-byte value field in either byte order, so
        // reading all four with u32 would be wrong for big-endian files.
        const std::uint16_t value = reader.u16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

int readJpegOrientation(std::span<const std::uint8_t> file)
{
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) {
        return 1;
    }
    std::size_t at = 2;
    while (file.size() - at >= 4) {
        if (file[at] != 0xFF) {
            return 1;
        }
        const std::uint8_t marker = file[at + 1];
        if (marker == 0xFF) {
            // A fill byte before the marker.
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) {
            // The first scan, or the end: no orientation came before it.
            return 1;
        }
        // These markers stand alone: no length follows them, so only the marker's two bytes are
        // skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        const std::size_t length = std::size_t{file[at + 2]} << 8 | file[at + 3];
        // The length counts its own two bytes but not the marker's. This check also keeps at
        // within the file after the step below, so the loop's subtraction cannot wrap.
        if (length < 2 || length > file.size() - at - 2) {
            return 1;
        }
        const std::span<const std::uint8_t> data = file.subspan(at + 4, length - 2);
        // APP1 segments can hold other data too, such as XMP; one without this signature is
        // stepped over and the walk goes on.
        if (marker == 0xE1 && data.size() >= 6 && std::memcmp(data.data(), "Exif\0\0", 6) == 0) {
            return readExifOrientation(data.subspan(6));
        }
        at += 2 + length;
    }
    return 1;
}
