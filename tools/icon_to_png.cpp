// Writes the application icon's first image as a PNG file of SIZE x SIZE
// pixels, for the desktop's icon theme: icon_to_png ICON_FILE SIZE PNG_FILE.
//
// Every size is the image resampled by area: each pixel of the result is the
// average of the image's pixels under it, weighted by how much of each it
// covers (and by their opacity, so transparent pixels lend no colour). Where
// SIZE is a whole multiple of the image's size, every pixel of the result
// lies inside one pixel of the image, so this is exact nearest-neighbour
// enlargement and the pixel art stays sharp. Smaller sizes average the
// pixels they cover (16 is each 2 x 2 block; 24 is 4/3 x 4/3 pixels each),
// which keeps the thin window rows as a tint rather than dropping every
// other one. 48, one and a half times the image, comes out as the image
// enlarged three times and halved: two of every three rows and columns are
// the image's pixels unchanged, the third an even mix of two neighbours,
// where nearest neighbour would make pixels one and two wide by turns.
//
// The PNG's pixels are deflated with the fixed codes and matches against
// the previous pixel and the row above, which is nearly all that enlarged
// pixel art repeats; no compression library is needed.

#include "platform/classes/Exception.h"
#include "platform/classes/LittleEndian.h"
#include "platform/graphics/IconImage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int largestSize = 256;

// ---- Resampling ------------------------------------------------------------

// How much of each source pixel along one axis lies under each target pixel,
// in units of 1/target of a source pixel: target pixel t spans
// [t * source, (t + 1) * source) and source pixel s spans
// [s * target, (s + 1) * target), so every overlap is a whole number.
struct Overlap {
    int source;
    std::uint64_t weight;
};

std::vector<std::vector<Overlap>> overlaps(int source, int target)
{
    std::vector<std::vector<Overlap>> result(static_cast<std::size_t>(target));
    for (int t = 0; t < target; ++t) {
        const long begin = static_cast<long>(t) * source;
        const long end = begin + source;
        for (int s = static_cast<int>(begin / target); s < source; ++s) {
            const long sBegin = static_cast<long>(s) * target;
            if (sBegin >= end) {
                break;
            }
            const long covered = std::min(end, sBegin + target) - std::max(begin, sBegin);
            result[static_cast<std::size_t>(t)].push_back({s, static_cast<std::uint64_t>(covered)});
        }
    }
    return result;
}

std::uint64_t rounded(std::uint64_t sum, std::uint64_t total)
{
    return (sum + total / 2) / total;
}

IconPixels resample(const IconPixels& image, int size)
{
    const auto columns = overlaps(image.width, size);
    const auto rows = overlaps(image.height, size);
    // The weights of one target pixel add up to the source's width times its
    // height in these units.
    const std::uint64_t area = static_cast<std::uint64_t>(image.width) * image.height;
    IconPixels result;
    result.width = size;
    result.height = size;
    result.argb.reserve(static_cast<std::size_t>(size) * size);
    for (const auto& row : rows) {
        for (const auto& column : columns) {
            std::uint64_t alpha = 0, red = 0, green = 0, blue = 0;
            for (const Overlap& y : row) {
                for (const Overlap& x : column) {
                    const std::uint32_t pixel =
                        image.argb[static_cast<std::size_t>(y.source) * image.width + x.source];
                    const std::uint64_t opacity = (pixel >> 24) * y.weight * x.weight;
                    alpha += opacity;
                    red += (pixel >> 16 & 0xFF) * opacity;
                    green += (pixel >> 8 & 0xFF) * opacity;
                    blue += (pixel & 0xFF) * opacity;
                }
            }
            std::uint32_t pixel = 0;
            if (alpha != 0) {
                pixel = static_cast<std::uint32_t>(
                    rounded(alpha, area) << 24 | rounded(red, alpha) << 16 |
                    rounded(green, alpha) << 8 | rounded(blue, alpha));
            }
            result.argb.push_back(pixel);
        }
    }
    return result;
}

// ---- Deflate ---------------------------------------------------------------

// Bits packed into bytes from the least significant end, as deflate wants
// them; Huffman codes go in from their most significant bit.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}

    void bits(std::uint32_t value, int count)
    {
        pending_ |= value << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(pending_));
            pending_ >>= 8;
            used_ -= 8;
        }
    }

    void code(std::uint32_t value, int count)
    {
        std::uint32_t reversed = 0;
        for (int i = 0; i < count; ++i) {
            reversed = reversed << 1 | (value >> i & 1);
        }
        bits(reversed, count);
    }

    void flush()
    {
        if (used_ > 0) {
            out_.push_back(static_cast<std::uint8_t>(pending_));
        }
        pending_ = 0;
        used_ = 0;
    }

private:
    Bytes& out_;
    std::uint32_t pending_ = 0;
    int used_ = 0;
};

// The fixed literal/length code.
void literalOrLength(BitWriter& out, int symbol)
{
    if (symbol < 144) {
        out.code(0x30 + static_cast<std::uint32_t>(symbol), 8);
    } else if (symbol < 256) {
        out.code(0x190 + static_cast<std::uint32_t>(symbol - 144), 9);
    } else if (symbol < 280) {
        out.code(static_cast<std::uint32_t>(symbol - 256), 7);
    } else {
        out.code(0xC0 + static_cast<std::uint32_t>(symbol - 280), 8);
    }
}

constexpr std::array<int, 29> lengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                            15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                            67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> lengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> distanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> distanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr int longestMatch = 258;
constexpr int farthestMatch = 32768;

// The last entry of a base table not above value.
template <std::size_t N> int codeFor(const std::array<int, N>& base, int value)
{
    int code = 0;
    while (code + 1 < static_cast<int>(N) && base[static_cast<std::size_t>(code) + 1] <= value) {
        ++code;
    }
    return code;
}

void match(BitWriter& out, int length, int distance)
{
    const int lengthCode = codeFor(lengthBase, length);
    literalOrLength(out, 257 + lengthCode);
    out.bits(static_cast<std::uint32_t>(length - lengthBase[static_cast<std::size_t>(lengthCode)]),
             lengthExtra[static_cast<std::size_t>(lengthCode)]);
    const int distanceCode = codeFor(distanceBase, distance);
    out.code(static_cast<std::uint32_t>(distanceCode), 5);
    out.bits(
        static_cast<std::uint32_t>(distance - distanceBase[static_cast<std::size_t>(distanceCode)]),
        distanceExtra[static_cast<std::size_t>(distanceCode)]);
}

int matchLength(const Bytes& data, std::size_t at, std::size_t distance)
{
    if (distance == 0 || distance > at || distance > farthestMatch) {
        return 0;
    }
    const std::size_t limit = std::min<std::size_t>(longestMatch, data.size() - at);
    std::size_t length = 0;
    while (length < limit && data[at + length] == data[at + length - distance]) {
        ++length;
    }
    return static_cast<int>(length);
}

// A zlib stream of one block in the fixed codes. Each position tries the
// given distances (the previous pixel, the row above) and greedily takes the
// longest match of at least three bytes.
Bytes zlibFixed(const Bytes& raw, std::initializer_list<std::size_t> distances)
{
    Bytes out = {0x78, 0x01};
    BitWriter bits(out);
    bits.bits(1, 1); // the final block
    bits.bits(1, 2); // in the fixed codes
    std::size_t at = 0;
    while (at < raw.size()) {
        int bestLength = 0;
        std::size_t bestDistance = 0;
        for (const std::size_t distance : distances) {
            const int length = matchLength(raw, at, distance);
            if (length > bestLength) {
                bestLength = length;
                bestDistance = distance;
            }
        }
        if (bestLength >= 3) {
            match(bits, bestLength, static_cast<int>(bestDistance));
            at += static_cast<std::size_t>(bestLength);
        } else {
            literalOrLength(bits, raw[at]);
            ++at;
        }
    }
    literalOrLength(bits, 256); // end of block
    bits.flush();

    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t adler = b << 16 | a;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(adler >> shift));
    }
    return out;
}

// ---- PNG -------------------------------------------------------------------

std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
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
    std::uint32_t crc = 0xFFFFFFFFu;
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
    const std::size_t rowBytes = 1 + 4 * static_cast<std::size_t>(icon.width);
    chunk(png, "IDAT", zlibFixed(raw, {4, rowBytes}));
    chunk(png, "IEND", {});
    return png;
}

// ---- The icon file ---------------------------------------------------------

// The first image of an icon file: its directory (reserved 0, type 1, a
// count) is followed by entries of 16 bytes, each giving its image's size at
// byte 8 and offset at byte 12.
std::span<const std::uint8_t> firstImage(const Bytes& file)
{
    constexpr std::size_t directory = 6, entry = 16;
    if (file.size() < directory + entry || little_endian::u16(file, 0) != 0 ||
        little_endian::u16(file, 2) != 1 || little_endian::u16(file, 4) == 0) {
        throw EInvalidGraphic("Not an icon file");
    }
    const std::uint32_t size = little_endian::u32(file, directory + 8);
    const std::uint32_t offset = little_endian::u32(file, directory + 12);
    if (offset > file.size() || size > file.size() - offset) {
        throw EInvalidGraphic("The icon's image lies outside the file");
    }
    return std::span<const std::uint8_t>(file.data() + offset, size);
}

bool parseSize(const char* text, int& size)
{
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, size);
    return error == std::errc() && rest == end && size >= 1 && size <= largestSize;
}

} // namespace

int main(int argc, char** argv)
{
    int size = 0;
    if (argc != 4 || !parseSize(argv[2], size)) {
        std::fprintf(stderr, "usage: icon_to_png ICON_FILE SIZE PNG_FILE (SIZE 1 to %d)\n",
                     largestSize);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        const Bytes png = encodePng(resample(decodeIconImage(firstImage(file)), size));
        std::ofstream out(argv[3], std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
        out.close();
        if (!out) {
            std::remove(argv[3]); // no half-written icon for the build to take as made
            std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
            return 1;
        }
        return 0;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.Message().c_str());
        return 1;
    }
}
