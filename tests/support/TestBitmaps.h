#pragma once

// Small bitmap files and picture records built in memory, for fixtures
// that show one fault each.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;

// A 24-bit bitmap file; color(x, y) gives 0x00BBGGRR with y counted from
// the top. Rows are stored bottom-up for a positive height, and every
// padding byte is set to padding.
Bytes makeBmpFile(int width, int height, const std::function<std::uint32_t(int, int)>& color,
                  std::uint8_t padding = 0, bool topDown = false);

// A picture record: the class name as a short string, the 32-bit length of
// the data, then the data.
Bytes makeRecord(std::string_view className, const Bytes& data);

Bytes readFile(const std::string& path);

void putU16(Bytes& bytes, std::size_t at, std::uint16_t value);
void putU32(Bytes& bytes, std::size_t at, std::uint32_t value);

// The colour value of pixel (x, y) of a 24-bit bottom-up bitmap file.
std::uint32_t bmpPixel(const Bytes& file, int x, int y);

} // namespace testing_support
