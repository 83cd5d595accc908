// The click's computation through the canvases, beside the same arithmetic
// on plain arrays, on the stored pair of pictures.

#include "picture/DifferencePicture.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/graphics/TPicture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readPictureFile(const char* name)
{
    std::ifstream in(std::string(ODEJ_RESOURCES_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture record around a bitmap file: class name, length, file.
void loadPicture(TPicture& picture, const Bytes& file)
{
    Bytes record = {7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
    for (int i = 0; i < 4; ++i) {
        record.push_back(static_cast<std::uint8_t>(file.size() >> (8 * i)));
    }
    record.insert(record.end(), file.begin(), file.end());
    TMemoryStream stream(std::move(record));
    picture.ReadData(stream);
}

struct PlainPicture {
    int width = 0;
    int height = 0;
    std::vector<std::int32_t> pixels; // row by row
};

PlainPicture plainPixels(const Bytes& file)
{
    PlainPicture picture{157, 200, {}};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t at = 54 + static_cast<std::size_t>(199 - y) * 472 + 3 * x;
            picture.pixels.push_back(file[at + 2] | file[at + 1] << 8 | file[at] << 16);
        }
    }
    return picture;
}

void BM_Button1Click(benchmark::State& state)
{
    TPicture a, b, c;
    loadPicture(a, readPictureFile("picture-a.bmp"));
    loadPicture(b, readPictureFile("picture-b.bmp"));
    for (auto _ : state) {
        computeDifferencePicture(a, b, c);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * a.Width() * a.Height());
}
BENCHMARK(BM_Button1Click);

void BM_PlainLoop(benchmark::State& state)
{
    const PlainPicture a = plainPixels(readPictureFile("picture-a.bmp"));
    const PlainPicture b = plainPixels(readPictureFile("picture-b.bmp"));
    PlainPicture c{a.width, a.height, std::vector<std::int32_t>(a.pixels.size())};
    for (auto _ : state) {
        // The same visiting order: columns outside, rows inside.
        for (int x = 0; x < a.width; ++x) {
            for (int y = 0; y < a.height; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * a.width + x;
                c.pixels[at] = differenceColor(b.pixels[at], a.pixels[at]);
            }
        }
        benchmark::DoNotOptimize(c.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * a.width * a.height);
}
BENCHMARK(BM_PlainLoop);

} // namespace

BENCHMARK_MAIN();
