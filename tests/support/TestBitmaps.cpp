/*
 * Builds bitmap files and picture records byte by byte, and reads pixels back out of such files.
 * makeBmpFile writes its header through the checked put functions, then the rows; its result can
 * be wrapped by makeRecord, altered with putU16 or putU32 to plant a fault, or sampled with
 * bmpPixel. Colours are 0x00BBGGRR on both sides, so a pixel written from a colour function reads
 * back as the same value.
 */
#include "tests/support/TestBitmaps.h"

#include "platform/classes/LittleEndian.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace testing_support {

namespace {

// Checked, so that a fixture written past its end fails where it is made.
void checkRoom(const Bytes& bytes, std::size_t at, std::size_t size)
{
    // Compared in two steps because at + size could wrap round; the subtraction cannot, once at is
    // known to be within the size.
    if (at > bytes.size() || size > bytes.size() - at) {
        throw std::out_of_range("a field at " + std::to_string(at) + " past the end of " +
                                std::to_string(bytes.size()) + " bytes");
    }
}

} // namespace

void putU16(Bytes& bytes, std::size_t at, std::uint16_t value)
{
    checkRoom(bytes, at, 2);
    little_endian::put16(bytes, at, value);
}

void putU32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    checkRoom(bytes, at, 4);
    little_endian::put32(bytes, at, value);
}

Bytes makeBmpFile(int width, int height, const std::function<std::uint32_t(int, int)>& color,
                  std::uint8_t padding, bool topDown)
{
    // Rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12, a
    // width of 4 takes exactly 12.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const std::size_t rowsSize = stride * static_cast<std::size_t>(height);
    Bytes file(54 + rowsSize, 0);
    file[0] = 'B';
    file[1] = 'M';
    putU32(file, 2, static_cast<std::uint32_t>(file.size()));
    putU32(file, 10, 54);
    putU32(file, 14, 40);
    putU32(file, 18, static_cast<std::uint32_t>(width));
    // A negative height in the header is what marks the rows as stored top-down.
    putU32(file, 22, static_cast<std::uint32_t>(topDown ? -height : height));
    putU16(file, 26, 1);
    putU16(file, 28, 24);
    putU32(file, 34, static_cast<std::uint32_t>(rowsSize));
    for (int y = 0; y < height; ++y) {
        // With a height of 3 stored bottom-up, y = 0 goes to row 2, the last in the file.
        const int row = topDown ? y : height - 1 - y;
        std::uint8_t* p = file.data() + 54 + static_cast<std::size_t>(row) * stride;
        for (int x = 0; x < width; ++x) {
            // The file wants blue, green, red, so the highest of the three colour bytes goes out
            // first.
            const std::uint32_t c = color(x, y);
            *p++ = static_cast<std::uint8_t>(c >> 16);
            *p++ = static_cast<std::uint8_t>(c >> 8);
            *p++ = static_cast<std::uint8_t>(c);
        }
        for (std::size_t i = static_cast<std::size_t>(width) * 3; i < stride; ++i) {
            *p++ = padding;
        }
    }
    return file;
}

Bytes makeRecord(std::string_view className, const Bytes& data)
{
    Bytes record;
    record.reserve(1 + className.size() + 4 + data.size());
    // The length prefix is a single byte, so names are limited to 255 bytes.
    record.push_back(static_cast<std::uint8_t>(className.size()));
    record.insert(record.end(), className.begin(), className.end());
    little_endian::append32(record, static_cast<std::uint32_t>(data.size()));
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t bmpPixel(const Bytes& file, int x, int y)
{
    checkRoom(file, 18, 8);
    const std::uint32_t width = little_endian::u32(file, 18);
    const std::uint32_t height = little_endian::u32(file, 22);
    const std::size_t stride = (width * 3 + 3) / 4 * 4;
    // In a 2 by 2 file the stride is 8, so pixel (1, 0) lies at 54 + 1 * 8 + 3 = 65.
    const std::size_t at =
        54 + (height - 1 - static_cast<std::size_t>(y)) * stride + 3 * static_cast<std::size_t>(x);
    return file.at(at + 2) | file.at(at + 1) << 8 | static_cast<std::uint32_t>(file.at(at)) << 16;
}

} // namespace testing_support
