/*
 * Decodes the bytes of a BMP file into a shared bitmap. The headers are read into one BmpLayout,
 * which the later steps take their sizes, masks and table position from. decodeBmpFile then picks
 * one of three ways: run-length data goes through decodeRle, 24-bit rows are copied as stored, and
 * other rows are converted pixel by pixel to 32 bits. The helpers rely on checks made before them,
 * above all that the pixel rows start behind the headers and within the file, so the order of the
 * steps matters.
 */
#include "platform/graphics/BmpDecoder.h"

#include "platform/classes/Exception.h"
#include "platform/classes/LittleEndian.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/BgraImage.h"
#include "platform/graphics/BitmapInfoHeader.h"
#include "platform/graphics/BmpColorMasks.h"
#include "platform/graphics/BmpRle.h"
#include "platform/graphics/FormatError.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

using little_endian::u16;
using little_endian::u32;

constexpr std::size_t fileHeaderSize = 14;
constexpr std::uint32_t coreHeaderSize = 12;

constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t BI_JPEG = 4;
constexpr std::uint32_t BI_PNG = 5;
constexpr std::uint32_t BI_ALPHABITFIELDS = 6;

const FormatError error("Bitmap image");

struct BmpFileHeader {
    std::uint16_t bfType = 0;
    std::uint32_t bfSize = 0;
    std::uint32_t bfOffBits = 0;
};

// What the information header, of whichever size, says about the pixels.
struct BmpLayout {
    // biHeight keeps its sign here, while height below holds the magnitude.
    BITMAPINFOHEADER info;
    bool core = false;
    // 64 bits wide, so that the row and size products are not computed in 32 bits.
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool topDown = false;
    // Where the colour masks end when they follow the header, and the
    // colour table begins.
    std::size_t tableAt = 0;
    // Without bits for indexed and 24-bit pixels, which are not read through masks.
    BmpColorMasks masks;
};

BmpFileHeader readFileHeader(std::span<const std::uint8_t> file)
{
    error.requireSize(file.size(), fileHeaderSize, "file", "the file header alone");
    BmpFileHeader header;
    header.bfType = u16(file, 0);
    header.bfSize = u32(file, 2);
    header.bfOffBits = u32(file, 10);
    // The letters "BM" read as a little-endian number: 0x42 is the first byte, 0x4D the second.
    if (header.bfType != 0x4D42) {
        error.notValid("signature is not \"BM\"");
    }
    return header;
}

// The core header has 16-bit fields, no compression and no table size, and
// its rows are always bottom-up.
BITMAPINFOHEADER readCoreHeader(std::span<const std::uint8_t> file)
{
    error.requireSize(file.size(), fileHeaderSize + coreHeaderSize, "file",
                      "the core information header");
    BITMAPINFOHEADER h;
    h.biSize = coreHeaderSize;
    // These fields are unsigned, so the height cannot come out negative and the rows count as
    // bottom-up.
    h.biWidth = u16(file, fileHeaderSize + 4);
    h.biHeight = u16(file, fileHeaderSize + 6);
    h.biPlanes = u16(file, fileHeaderSize + 8);
    h.biBitCount = u16(file, fileHeaderSize + 10);
    return h;
}

// Asked before the general reader, which refuses the 12-byte header. A file too short to hold the
// size field gives false, and the general reader then reports the missing bytes.
bool isCoreHeader(std::span<const std::uint8_t> file)
{
    return file.size() >= fileHeaderSize + 4 && u32(file, fileHeaderSize) == coreHeaderSize;
}

void checkInfoHeader(const BITMAPINFOHEADER& h, bool core)
{
    requireOnePlane(h, error);
    requirePositiveWidth(h, error);
    // INT32_MIN has no positive counterpart in 32 bits, and the height is later used as an int.
    if (h.biHeight == 0 || h.biHeight == INT32_MIN) {
        error.notValid("biHeight is " + std::to_string(h.biHeight));
    }
    constexpr std::array bitCounts = {1, 2, 4, 8, 16, 24, 32};
    // 0 passes this test but is not among bitCounts, so a core header is left with 1, 2, 4, 8 or
    // 24 bits.
    const bool coreBitCount = h.biBitCount <= 8 || h.biBitCount == 24;
    if (std::find(bitCounts.begin(), bitCounts.end(), h.biBitCount) == bitCounts.end() ||
        (core && !coreBitCount)) {
        if (h.biBitCount == 0) {
            error.notSupported("0 bits per pixel, a picture of another format inside");
        }
        error.notSupported(std::to_string(h.biBitCount) + " bits per pixel");
    }
    switch (h.biCompression) {
    case BI_RGB:
        return;
    case BI_RLE8:
    case BI_RLE4: {
        const int rleBits = h.biCompression == BI_RLE8 ? 8 : 4;
        if (h.biBitCount != rleBits) {
            error.notValid("compression RLE" + std::to_string(rleBits) + " with " +
                           std::to_string(h.biBitCount) + " bits per pixel");
        }
        // With negative heights refused here, decodeCompressed has no need to look at topDown.
        if (h.biHeight < 0) {
            error.notValid("biHeight is " + std::to_string(h.biHeight) +
                           ", but compressed rows are stored bottom-up");
        }
        return;
    }
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
        if (h.biBitCount != 16 && h.biBitCount != 32) {
            error.notValid("bit fields with " + std::to_string(h.biBitCount) +
                           " bits per pixel, only 16 or 32 have them");
        }
        return;
    case BI_JPEG:
        error.notSupported("compression 4, a JPEG picture inside");
    case BI_PNG:
        error.notSupported("compression 5, a PNG picture inside");
    default:
        error.notSupported("compression " + std::to_string(h.biCompression));
    }
}

// The masks of the header's successors lie inside it; a 40-byte header with
// bit fields is followed by them.
BmpColorMasks readColorMasks(std::span<const std::uint8_t> file, BmpLayout& layout)
{
    const BITMAPINFOHEADER& h = layout.info;
    BmpColorMasks masks;
    // Without bit fields the masks are fixed: 5 bits a channel for 16-bit pixels, 8 bits a channel
    // for 32-bit ones, and no alpha in either, so their spare bits are ignored.
    if (h.biCompression != BI_BITFIELDS && h.biCompression != BI_ALPHABITFIELDS) {
        if (h.biBitCount == 16) {
            masks = {BmpChannelMask(0x7C00), BmpChannelMask(0x03E0), BmpChannelMask(0x001F), {}};
        } else if (h.biBitCount == 32) {
            masks = {BmpChannelMask(0xFF0000), BmpChannelMask(0xFF00), BmpChannelMask(0xFF), {}};
        }
        return masks;
    }
    const bool alphaField = h.biCompression == BI_ALPHABITFIELDS;
    std::size_t at = fileHeaderSize + h.biSize;
    std::size_t count = alphaField ? 4 : 3;
    // From 52 bytes on, the header holds three masks at file offset 54, and from 56 bytes on a
    // fourth for alpha. readBitmapInfoHeader has already made sure that the whole header lies in
    // the file, so no further size check is needed.
    if (h.biSize >= 52) {
        at = fileHeaderSize + bitmapInfoHeaderSize;
        count = h.biSize >= 56 ? 4 : 3;
    } else {
        error.requireSize(file.size(), at + 4 * count, "file", "the colour masks");
        // The table moves behind the masks: after a 40-byte header it starts at 14 + 40 + 12 = 66
        // with three masks, and at 70 with four.
        layout.tableAt = at + 4 * count;
    }
    masks.red = BmpChannelMask(u32(file, at));
    masks.green = BmpChannelMask(u32(file, at + 4));
    masks.blue = BmpChannelMask(u32(file, at + 8));
    if (count == 4) {
        masks.alpha = BmpChannelMask(u32(file, at + 12));
    }

    // For 16-bit pixels this is 0xFFFF, so a mask of 0x10000 is refused.
    const std::uint64_t pixelBits =
        h.biBitCount == 32 ? 0xFFFFFFFFull : (std::uint64_t{1} << h.biBitCount) - 1;
    // Collects the bits already taken by earlier channels. An empty mask passes the three checks
    // below, and its channel reads as 0.
    std::uint32_t seen = 0;
    for (const BmpChannelMask* mask : {&masks.red, &masks.green, &masks.blue, &masks.alpha}) {
        if (!mask->contiguous()) {
            error.notSupported("a colour mask of scattered bits");
        }
        if ((mask->mask() & ~pixelBits) != 0) {
            error.notValid("a colour mask reaches past the " + std::to_string(h.biBitCount) +
                           " bits of a pixel");
        }
        if ((mask->mask() & seen) != 0) {
            error.notValid("colour masks overlap");
        }
        seen |= mask->mask();
    }
    return masks;
}

BmpLayout readLayout(std::span<const std::uint8_t> file)
{
    BmpLayout layout;
    layout.core = isCoreHeader(file);
    layout.info = layout.core ? readCoreHeader(file)
                              : readBitmapInfoHeader(file, fileHeaderSize, "file", error);
    const BITMAPINFOHEADER& h = layout.info;
    checkInfoHeader(h, layout.core);
    layout.width = static_cast<std::uint64_t>(h.biWidth);
    // Widened before the sign is changed, so the negation is done in 64 bits.
    layout.height =
        static_cast<std::uint64_t>(h.biHeight < 0 ? -std::int64_t{h.biHeight} : h.biHeight);
    layout.topDown = h.biHeight < 0;
    // Set before the masks are read, because readColorMasks moves it on when masks follow the
    // header.
    layout.tableAt = fileHeaderSize + h.biSize;
    layout.masks = readColorMasks(file, layout);
    return layout;
}

// The colour table, every entry as blue, green, red and a byte of 0, entry i
// at 4 * i, as many as the pixels' range. Only the entries that lie before
// the pixel rows are read.
std::vector<std::uint8_t> readColorTable(std::span<const std::uint8_t> file,
                                         const BmpLayout& layout, std::uint32_t rowsAt)
{
    const BITMAPINFOHEADER& h = layout.info;
    // Deeper pixels hold their colours themselves, so a table in such a file is passed over.
    if (h.biBitCount > 8) {
        return {};
    }
    const std::uint32_t range = 1u << h.biBitCount;
    // 0 means a full table, and a claim beyond the range is cut down to it. The core header has no
    // such field, so its table counts as full.
    const std::uint32_t claimed =
        layout.core || h.biClrUsed == 0 ? range : std::min(h.biClrUsed, range);
    const std::size_t entrySize = layout.core ? 3 : 4;
    // decodeBmpFile has checked that rowsAt is not before tableAt; otherwise the subtraction would
    // wrap. With the table at 54 and rows at 454, there is room for 100 entries of 4 bytes, even
    // if 256 are claimed.
    const std::size_t room = (rowsAt - layout.tableAt) / entrySize;
    const std::size_t entries = std::min<std::size_t>(claimed, room);
    // Indices past the table's end read as black.
    std::vector<std::uint8_t> table(4 * std::size_t{range}, 0);
    for (std::size_t i = 0; i < entries; ++i) {
        // Three bytes are copied from either entry size, so the fourth stays 0 whatever the file
        // holds there.
        std::memcpy(&table[4 * i], &file[layout.tableAt + entrySize * i], 3);
    }
    return table;
}

// Copies the rows in one piece. This works because a 24-bit section pads its rows to 4 bytes just
// as the file does, and because the header passed on keeps the sign of biHeight, so the section
// has the same row order as the file. The caller has checked that rowsSize bytes are there.
std::shared_ptr<BitmapImage> copy24BitRows(std::span<const std::uint8_t> file,
                                           const BmpLayout& layout, std::uint32_t rowsAt,
                                           std::uint64_t rowsSize)
{
    BITMAPINFO bitmapInfo;
    bitmapInfo.bmiHeader = layout.info;
    // Just the 40-byte part is handed on, so a core header's 12 or a longer header's size must not
    // stay in the field.
    bitmapInfo.bmiHeader.biSize = bitmapInfoHeaderSize;
    void* bits = nullptr;
    const HBITMAP handle = CreateDIBSection(HDC{}, &bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!handle) {
        throw EOutOfResources("Out of system resources: no bitmap of " +
                              std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                              " pixels");
    }
    std::memcpy(bits, file.data() + rowsAt, static_cast<std::size_t>(rowsSize));
    try {
        return std::make_shared<BitmapImage>(handle, static_cast<int>(layout.width),
                                             static_cast<int>(layout.height));
    } catch (...) {
        // If make_shared fails, no BitmapImage has taken the handle over, so it is deleted here.
        DeleteObject(handle);
        throw;
    }
}

// One stored row of 1, 2, 4 or 8 bits per pixel through the colour table.
void decodeIndexedRow(const std::uint8_t* row, int bits, const std::vector<std::uint8_t>& table,
                      std::uint8_t* out, int width)
{
    const unsigned perByte = 8u / static_cast<unsigned>(bits);
    const unsigned mask = (1u << bits) - 1;
    for (int x = 0; x < width; ++x, out += 4) {
        // The leftmost pixel sits in the highest bits. With 4 bits, x = 2 gives a shift of 4 and x
        // = 3 a shift of 0, both in byte 1; with 8 bits the shift is 0 throughout.
        const unsigned shift = 8 - bits * (1 + static_cast<unsigned>(x) % perByte);
        const unsigned index = row[static_cast<unsigned>(x) / perByte] >> shift & mask;
        // The index has at most bits bits and the table covers that whole range, so the read stays
        // inside it.
        std::memcpy(out, &table[4 * index], 3);
        out[3] = 0;
    }
}

// One stored row of 16 or 32 bits per pixel through the masks; the fourth
// byte takes the alpha, 255 where there is none. Tells whether any alpha
// was not 0.
bool decodeMaskedRow(const std::uint8_t* row, int bits, const BmpColorMasks& masks,
                     std::uint8_t* out, int width)
{
    const bool hasAlpha = masks.alpha.mask() != 0;
    bool anyAlpha = false;
    for (int x = 0; x < width; ++x, out += 4) {
        // Put together byte by byte, lowest first, so neither the row's alignment nor the
        // machine's byte order matters.
        const std::uint32_t pixel =
            bits == 16
                ? std::uint32_t{row[2 * x]} | std::uint32_t{row[2 * x + 1]} << 8
                : std::uint32_t{row[4 * x]} | std::uint32_t{row[4 * x + 1]} << 8 |
                      std::uint32_t{row[4 * x + 2]} << 16 | std::uint32_t{row[4 * x + 3]} << 24;
        out[0] = masks.blue.read(pixel);
        out[1] = masks.green.read(pixel);
        out[2] = masks.red.read(pixel);
        out[3] = hasAlpha ? masks.alpha.read(pixel) : 255;
        anyAlpha = anyAlpha || out[3] != 0;
    }
    return anyAlpha;
}

// Converts the rows one at a time, indexed ones through the colour table and 16- or 32-bit ones
// through the masks. What the alpha means can be settled only after the last row, so the fourth
// bytes are dealt with at the end.
std::shared_ptr<BitmapImage> decodeUncompressed(std::span<const std::uint8_t> file,
                                                const BmpLayout& layout, std::uint32_t rowsAt,
                                                std::uint64_t stride)
{
    const int bits = layout.info.biBitCount;
    const int width = static_cast<int>(layout.width);
    const int height = static_cast<int>(layout.height);
    const std::vector<std::uint8_t> table = readColorTable(file, layout, rowsAt);
    BgraImage image(width, height);
    bool anyAlpha = false;
    for (int stored = 0; stored < height; ++stored) {
        const std::uint8_t* row =
            file.data() + rowsAt + stride * static_cast<std::uint64_t>(stored);
        // Bottom-up rows are turned over: of 3 rows, stored row 0 goes to row 2 and stored row 2
        // to row 0.
        std::uint8_t* out = image.row(layout.topDown ? stored : height - 1 - stored);
        if (bits <= 8) {
            decodeIndexedRow(row, bits, table, out, width);
        } else {
            // The call has to stand left of the ||: the other way round, rows after the first one
            // with alpha would not be decoded.
            anyAlpha = decodeMaskedRow(row, bits, layout.masks, out, width) || anyAlpha;
        }
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (bits > 8) {
        // A picture whose alpha is 0 throughout is taken as having none. Composing it would turn
        // it entirely white.
        if (layout.masks.alpha.mask() != 0 && anyAlpha) {
            composeOverWhite(image.bits(), count);
        } else {
            clearFourthBytes(image.bits(), count);
        }
    }
    return image.release();
}

std::shared_ptr<BitmapImage> decodeCompressed(std::span<const std::uint8_t> file,
                                              const BmpLayout& layout, std::uint32_t rowsAt)
{
    const std::vector<std::uint8_t> table = readColorTable(file, layout, rowsAt);
    BgraImage image(static_cast<int>(layout.width), static_cast<int>(layout.height));
    // Pixels that the stream leaves unwritten stay white.
    std::memset(image.bits(), 0xFF, image.stride() * static_cast<std::size_t>(image.height()));
    // The stream ends where the file does, or earlier where its size says.
    std::size_t end = file.size();
    // A size of 0 sets no end, and one reaching past the file is cut to it. The caller has checked
    // that rowsAt is within the file, so the length below does not go negative.
    if (layout.info.biSizeImage != 0) {
        end = std::min<std::size_t>(end, std::size_t{rowsAt} + layout.info.biSizeImage);
    }
    decodeRle(file.subspan(rowsAt, end - rowsAt), layout.info.biCompression == BI_RLE4, table,
              image);
    // The fill above also set the fourth bytes to 0xFF.
    clearFourthBytes(image.bits(), static_cast<std::size_t>(image.width()) *
                                       static_cast<std::size_t>(image.height()));
    return image.release();
}

} // namespace

std::shared_ptr<BitmapImage> decodeBmpFile(std::span<const std::uint8_t> file,
                                           const PictureLimits& limits)
{
    const BmpFileHeader fileHeader = readFileHeader(file);
    const BmpLayout layout = readLayout(file);
    // Comes before the size arithmetic and the allocations below, which take width and height as
    // they are.
    requireWithinLimits(layout.width, layout.height, limits, error);

    const std::uint32_t rowsAt = fileHeader.bfOffBits;
    // readColorTable subtracts tableAt from rowsAt and depends on this check.
    if (rowsAt < layout.tableAt) {
        error.notValid("bfOffBits is " + std::to_string(rowsAt) + ", inside the headers");
    }
    const std::uint32_t compression = layout.info.biCompression;
    // The length of run-length data does not follow from width and height, so just its start can
    // be checked here.
    if (compression == BI_RLE8 || compression == BI_RLE4) {
        if (rowsAt > file.size()) {
            error.notValid("pixel data is cut short: it starts at " + std::to_string(rowsAt) +
                           ", the file has " + std::to_string(file.size()) + " bytes");
        }
        return decodeCompressed(file, layout, rowsAt);
    }

    // Rows are padded to whole 4-byte words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, 12 bytes.
    const std::uint64_t stride = (layout.width * layout.info.biBitCount + 31) / 32 * 4;
    const std::uint64_t rowsSize = stride * layout.height;
    // Checked against the data before anything is allocated, so a header
    // cannot make us reserve more memory than the file itself holds.
    if (rowsAt > file.size() || rowsSize > file.size() - rowsAt) {
        // rowsAt is compared with the file size first, so that the subtraction after it cannot
        // wrap.
        error.notValid("pixel rows are cut short: " + std::to_string(rowsSize) +
                       " bytes needed at " + std::to_string(rowsAt) + ", the file has " +
                       std::to_string(file.size()));
    }
    // Bit fields and run lengths are refused for 24 bits, so these rows are plain blue, green and
    // red.
    if (layout.info.biBitCount == 24) {
        return copy24BitRows(file, layout, rowsAt, rowsSize);
    }
    return decodeUncompressed(file, layout, rowsAt, stride);
}
