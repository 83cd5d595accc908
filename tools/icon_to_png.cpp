// Writes the application icon's first image as a PNG file, for the desktop's
// icon theme: icon_to_png ICON_FILE PNG_FILE.
//
// The PNG is written with stored (uncompressed) deflate blocks, so no
// compression library is needed; at 32 x 32 that costs nothing worth having.

#include "platform/classes/Exception.h"
#include "platform/graphics/IconImage.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

void putBigEndian(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void chunk(Bytes& png, const char* type, const Bytes& data)
{
    putBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putBigEndian(png, crc32(png.data() + start, png.size() - start));
}

// A zlib stream of stored blocks.
Bytes zlibStored(const Bytes& raw)
{
    Bytes out = {0x78, 0x01};
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t at = 0;
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        out.push_back(at + length == raw.size() ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<long>(at),
                   raw.begin() + static_cast<long>(at + length));
        at += length;
    } while (at < raw.size());
    putBigEndian(out, b << 16 | a);
    return out;
}

Bytes encodePng(const IconPixels& icon)
{
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    putBigEndian(header, static_cast<std::uint32_t>(icon.width));
    putBigEndian(header, static_cast<std::uint32_t>(icon.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace
    chunk(png, "IHDR", header);
    Bytes raw;
    for (int y = 0; y < icon.height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < icon.width; ++x) {
            const std::uint32_t argb = icon.argb[static_cast<std::size_t>(y) * icon.width + x];
            raw.insert(raw.end(),
                       {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                        static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)});
        }
    }
    chunk(png, "IDAT", zlibStored(raw));
    chunk(png, "IEND", {});
    return png;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_to_png ICON_FILE PNG_FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The first directory entry: its size at byte 14, its offset at byte 18.
    if (file.size() < 22) {
        std::fprintf(stderr, "%s: not an icon file\n", argv[1]);
        return 1;
    }
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
                                          static_cast<std::uint32_t>(file[at + 3]) << 24);
    };
    const std::uint32_t size = u32(14);
    const std::uint32_t offset = u32(18);
    if (offset > file.size() || size > file.size() - offset) {
        std::fprintf(stderr, "%s: image lies outside the file\n", argv[1]);
        return 1;
    }
    try {
        const IconPixels icon =
            decodeIconImage(std::span<const std::uint8_t>(file.data() + offset, size));
        const Bytes png = encodePng(icon);
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
        return out ? 0 : 1;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.Message().c_str());
        return 1;
    }
}
