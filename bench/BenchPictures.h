#pragma once

// The pictures the benchmarks work on: the stored pair, read from the
// resources folder, and synthetic ones of any size; and the same pixels in
// plain arrays, for the loops that measure what the canvases add.

#include <cstdint>
#include <vector>

class TPicture;

namespace bench {

using Bytes = std::vector<std::uint8_t>;

// A file of the resources folder (picture-a.bmp, picture-b.bmp).
Bytes readPictureFile(const char* name);

// Loads a bitmap file into a picture as the form resource's picture record
// would: class name, length, file.
void loadPicture(TPicture& picture, const Bytes& file);

// A 24-bit bitmap file of the given size whose pixels vary with position.
Bytes syntheticPicture(int width, int height, int seed);

// The colour values of a stored 157 x 200 picture, row by row.
struct PlainPicture {
    int width = 0;
    int height = 0;
    std::vector<std::int32_t> pixels;
};
PlainPicture plainPixels(const Bytes& file);

} // namespace bench
