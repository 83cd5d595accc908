/*
 * Supplies bitmap bytes, read from disk or generated, and passes them on in two forms: wrapped in
 * a record that a TPicture reads from a stream, or unpacked into one integer per pixel.
 */
#include "bench/BenchPictures.h"

#include "platform/classes/TMemoryStream.h"
#include "platform/graphics/TPicture.h"

#include <fstream>
#include <iterator>
#include <string>

namespace bench {

Bytes readPictureFile(const char* name)
{
    // A file that cannot be opened gives an empty result, not an error.
    std::ifstream in(std::string(ODEJ_RESOURCES_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void loadPicture(TPicture& picture, const Bytes& file)
{
    // The class name is preceded by its length, 7, and followed by the file's size in four bytes,
    // lowest first.
    Bytes record = {7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
    for (int i = 0; i < 4; ++i) {
        record.push_back(static_cast<std::uint8_t>(file.size() >> (8 * i)));
    }
    record.insert(record.end(), file.begin(), file.end());
    TMemoryStream stream(std::move(record));
    picture.ReadData(stream);
}

Bytes syntheticPicture(int width, int height, int seed)
{
    // Rows are padded to a multiple of four bytes: 157 pixels take 471 bytes, rounded up to 472.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    Bytes file(54 + stride * static_cast<std::size_t>(height), 0);
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    // The pixels start after the 14-byte file header and the 40-byte information header.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
    for (std::size_t i = 54; i < file.size(); ++i) {
        file[i] = static_cast<std::uint8_t>(i * 7 + seed);
    }
    return file;
}

PlainPicture plainPixels(const Bytes& file)
{
    PlainPicture picture{157, 200, {}};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Rows are stored bottom up, so y 0 is read from row 199. Size and row length are
            // fixed, so the file must hold at least 54 + 200 * 472 = 94,454 bytes.
            const std::size_t at = 54 + static_cast<std::size_t>(199 - y) * 472 + 3 * x;
            // The file stores blue, green, red; the value has red in its lowest byte.
            picture.pixels.push_back(file[at + 2] | file[at + 1] << 8 | file[at] << 16);
        }
    }
    return picture;
}

} // namespace bench
