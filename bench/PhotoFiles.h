#pragma once

// Pictures with a photo's mix of smooth runs and detail (gradients with a
// little noise and hard edges), encoded as PNG and as JPEG of quality 90
// with libpng and libjpeg, for the benchmarks that read files.

#include <cstdint>
#include <vector>

namespace bench_photos {

using Bytes = std::vector<std::uint8_t>;

Bytes encodePng(int width, int height);
Bytes encodeJpeg(int width, int height);

} // namespace bench_photos
