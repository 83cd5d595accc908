#include "tests/support/TestBitmaps.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

void putU16(Bytes& bytes, std::size_t at, std::uint16_t value)
{
    bytes.at(at) = static_cast<std::uint8_t>(value);
    bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void putU32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.at(at + static_cast<std::size_t>(i)) = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

Bytes makeBmpFile(int width, int height, const std::function<std::uint32_t(int, int)>& color,
                  std::uint8_t padding, bool topDown)
{
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const std::size_t rowsSize = stride * static_cast<std::size_t>(height);
    Bytes file(54 + rowsSize, 0);
    file[0] = 'B';
    file[1] = 'M';
    putU32(file, 2, static_cast<std::uint32_t>(file.size()));
    putU32(file, 10, 54);
    putU32(file, 14, 40);
    putU32(file, 18, static_cast<std::uint32_t>(width));
    putU32(file, 22, static_cast<std::uint32_t>(topDown ? -height : height));
    putU16(file, 26, 1);
    putU16(file, 28, 24);
    putU32(file, 34, static_cast<std::uint32_t>(rowsSize));
    for (int y = 0; y < height; ++y) {
        const int row = topDown ? y : height - 1 - y;
        std::uint8_t* p = file.data() + 54 + static_cast<std::size_t>(row) * stride;
        for (int x = 0; x < width; ++x) {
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
    Bytes record(1 + className.size() + 4 + data.size());
    record[0] = static_cast<std::uint8_t>(className.size());
    std::copy(className.begin(), className.end(), record.begin() + 1);
    putU32(record, 1 + className.size(), static_cast<std::uint32_t>(data.size()));
    std::copy(data.begin(), data.end(), record.begin() + 5 + static_cast<long>(className.size()));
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
    const std::uint32_t width = file.at(18) | file.at(19) << 8;
    const std::uint32_t height = file.at(22) | file.at(23) << 8;
    const std::size_t stride = (width * 3 + 3) / 4 * 4;
    const std::size_t at =
        54 + (height - 1 - static_cast<std::size_t>(y)) * stride + 3 * static_cast<std::size_t>(x);
    return file.at(at + 2) | file.at(at + 1) << 8 | static_cast<std::uint32_t>(file.at(at)) << 16;
}

} // namespace testing_support
