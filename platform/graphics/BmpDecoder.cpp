#include "platform/graphics/BmpDecoder.h"

#include "platform/classes/Exception.h"
#include "platform/classes/LittleEndian.h"
#include "platform/gdi/Gdi.h"

#include <cstring>
#include <string>

namespace {

constexpr std::size_t fileHeaderSize = 14;
constexpr std::uint32_t infoHeaderSize = 40;

struct BmpFileHeader {
    std::uint16_t bfType = 0;
    std::uint32_t bfSize = 0;
    std::uint32_t bfOffBits = 0;
};

using little_endian::u16;
using little_endian::u32;

[[noreturn]] void notValid(const std::string& why)
{
    throw EInvalidGraphic("Bitmap image is not valid: " + why);
}

[[noreturn]] void notSupported(const std::string& what)
{
    throw EInvalidGraphic("Bitmap image is not supported: " + what);
}

BmpFileHeader readFileHeader(std::span<const std::uint8_t> file)
{
    if (file.size() < fileHeaderSize) {
        notValid("file is cut short: " + std::to_string(file.size()) +
                 " bytes, the file header alone needs 14");
    }
    BmpFileHeader header;
    header.bfType = u16(file, 0);
    header.bfSize = u32(file, 2);
    header.bfOffBits = u32(file, 10);
    if (header.bfType != 0x4D42) {
        notValid("signature is not \"BM\"");
    }
    return header;
}

BITMAPINFOHEADER readInfoHeader(std::span<const std::uint8_t> file)
{
    if (file.size() < fileHeaderSize + 4) {
        notValid("file is cut short inside the information header");
    }
    BITMAPINFOHEADER h;
    h.biSize = u32(file, 14);
    if (h.biSize == 12) {
        notSupported("the 12-byte core information header");
    }
    if (h.biSize < infoHeaderSize) {
        notValid("biSize is " + std::to_string(h.biSize) + ", at least 40 expected");
    }
    if (file.size() < fileHeaderSize + infoHeaderSize) {
        notValid("file is cut short inside the information header");
    }
    h.biWidth = static_cast<std::int32_t>(u32(file, 18));
    h.biHeight = static_cast<std::int32_t>(u32(file, 22));
    h.biPlanes = u16(file, 26);
    h.biBitCount = u16(file, 28);
    h.biCompression = u32(file, 30);
    h.biSizeImage = u32(file, 34);
    h.biXPelsPerMeter = static_cast<std::int32_t>(u32(file, 38));
    h.biYPelsPerMeter = static_cast<std::int32_t>(u32(file, 42));
    h.biClrUsed = u32(file, 46);
    h.biClrImportant = u32(file, 50);
    return h;
}

void checkInfoHeader(const BITMAPINFOHEADER& h)
{
    if (h.biPlanes != 1) {
        notValid("biPlanes is " + std::to_string(h.biPlanes) + ", must be 1");
    }
    if (h.biBitCount != 24) {
        notSupported(std::to_string(h.biBitCount) + " bits per pixel, only 24 are");
    }
    if (h.biCompression != BI_RGB) {
        notSupported("compression " + std::to_string(h.biCompression) +
                     ", only uncompressed rows are");
    }
    if (h.biWidth <= 0) {
        notValid("biWidth is " + std::to_string(h.biWidth) + ", must be positive");
    }
    if (h.biHeight == 0 || h.biHeight == INT32_MIN) {
        notValid("biHeight is " + std::to_string(h.biHeight));
    }
}

} // namespace

std::shared_ptr<BitmapImage> decodeBmpFile(std::span<const std::uint8_t> file)
{
    const BmpFileHeader fileHeader = readFileHeader(file);
    const BITMAPINFOHEADER info = readInfoHeader(file);
    checkInfoHeader(info);

    const std::uint64_t width = static_cast<std::uint64_t>(info.biWidth);
    const std::uint64_t height = static_cast<std::uint64_t>(
        info.biHeight < 0 ? -std::int64_t{info.biHeight} : info.biHeight);
    const std::uint64_t stride = (width * 24 + 31) / 32 * 4;
    const std::uint64_t rowsSize = stride * height;
    if (fileHeader.bfOffBits < fileHeaderSize + info.biSize) {
        notValid("bfOffBits is " + std::to_string(fileHeader.bfOffBits) + ", inside the headers");
    }
    // Checked against the data before anything is allocated, so a header
    // cannot make us reserve more memory than the file itself holds.
    if (fileHeader.bfOffBits > file.size() || rowsSize > file.size() - fileHeader.bfOffBits) {
        notValid("pixel rows are cut short: " + std::to_string(rowsSize) + " bytes needed at " +
                 std::to_string(fileHeader.bfOffBits) + ", the file has " +
                 std::to_string(file.size()));
    }

    BITMAPINFO bitmapInfo;
    bitmapInfo.bmiHeader = info;
    bitmapInfo.bmiHeader.biSize = infoHeaderSize;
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
