#include "platform/graphics/BmpDecoder.h"

#include "platform/classes/Exception.h"
#include "platform/classes/LittleEndian.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/BitmapInfoHeader.h"
#include "platform/graphics/FormatError.h"

#include <cstring>
#include <string>

namespace {

constexpr std::size_t fileHeaderSize = 14;

const FormatError error("Bitmap image");

struct BmpFileHeader {
    std::uint16_t bfType = 0;
    std::uint32_t bfSize = 0;
    std::uint32_t bfOffBits = 0;
};

BmpFileHeader readFileHeader(std::span<const std::uint8_t> file)
{
    using little_endian::u16;
    using little_endian::u32;

    error.requireSize(file.size(), fileHeaderSize, "file", "the file header alone");
    BmpFileHeader header;
    header.bfType = u16(file, 0);
    header.bfSize = u32(file, 2);
    header.bfOffBits = u32(file, 10);
    if (header.bfType != 0x4D42) {
        error.notValid("signature is not \"BM\"");
    }
    return header;
}

void checkInfoHeader(const BITMAPINFOHEADER& h)
{
    requireOnePlane(h, error);
    if (h.biBitCount != 24) {
        error.notSupported(std::to_string(h.biBitCount) + " bits per pixel, only 24 are");
    }
    requireUncompressed(h, error);
    requirePositiveWidth(h, error);
    if (h.biHeight == 0 || h.biHeight == INT32_MIN) {
        error.notValid("biHeight is " + std::to_string(h.biHeight));
    }
}

} // namespace

std::shared_ptr<BitmapImage> decodeBmpFile(std::span<const std::uint8_t> file)
{
    const BmpFileHeader fileHeader = readFileHeader(file);
    const BITMAPINFOHEADER info = readBitmapInfoHeader(file, fileHeaderSize, "file", error);
    checkInfoHeader(info);

    const std::uint64_t width = static_cast<std::uint64_t>(info.biWidth);
    const std::uint64_t height = static_cast<std::uint64_t>(
        info.biHeight < 0 ? -std::int64_t{info.biHeight} : info.biHeight);
    const std::uint64_t stride = (width * 24 + 31) / 32 * 4;
    const std::uint64_t rowsSize = stride * height;
    if (fileHeader.bfOffBits < fileHeaderSize + info.biSize) {
        error.notValid("bfOffBits is " + std::to_string(fileHeader.bfOffBits) +
                       ", inside the headers");
    }
    // Checked against the data before anything is allocated, so a header
    // cannot make us reserve more memory than the file itself holds.
    if (fileHeader.bfOffBits > file.size() || rowsSize > file.size() - fileHeader.bfOffBits) {
        error.notValid("pixel rows are cut short: " + std::to_string(rowsSize) +
                       " bytes needed at " + std::to_string(fileHeader.bfOffBits) +
                       ", the file has " + std::to_string(file.size()));
    }

    BITMAPINFO bitmapInfo;
    bitmapInfo.bmiHeader = info;
    bitmapInfo.bmiHeader.biSize = bitmapInfoHeaderSize;
    void* bits = nullptr;
    const HBITMAP handle = CreateDIBSection(HDC{}, &bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!handle) {
        throw EOutOfResources("Out of system resources: no bitmap of " + std::to_string(width) +
                              " x " + std::to_string(height) + " pixels");
    }
    std::memcpy(bits, file.data() + fileHeader.bfOffBits, static_cast<std::size_t>(rowsSize));
    try {
        return std::make_shared<BitmapImage>(handle, static_cast<int>(width),
                                             static_cast<int>(height));
    } catch (...) {
        DeleteObject(handle);
        throw;
    }
}
