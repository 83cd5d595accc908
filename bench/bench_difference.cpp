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

// A 24-bit bitmap file of the given size whose pixels vary with position.
Bytes syntheticPicture(int width, int height, int seed)
{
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

// How the click's cost grows with the picture: the time per pixel should
// stay flat from the stored size up to 2048 x 2048.
void BM_ClickBySize(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    TPicture a, b, c;
    loadPicture(a, syntheticPicture(width, height, 1));
    loadPicture(b, syntheticPicture(width, height, 2));
    for (auto _ : state) {
        computeDifferencePicture(a, b, c);
        benchmark::ClobberMemory();
    }
    const double pixels = static_cast<double>(width) * height;
    state.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * pixels,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClickBySize)
    ->Args({157, 200})
    ->Args({512, 512})
    ->Args({1024, 1024})
    ->Args({2048, 2048})
    ->Unit(benchmark::kMillisecond);

// The same sizes through plain arrays in the same order, columns outside:
// what the visiting order alone costs once the pictures outgrow the caches.
void BM_PlainLoopBySize(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<std::int32_t> a(count), b(count), c(count);
    for (std::size_t i = 0; i < count; ++i) {
        a[i] = static_cast<std::int32_t>(i * 2654435761u & 0xFFFFFF);
        b[i] = static_cast<std::int32_t>(i * 40503u & 0xFFFFFF);
    }
    for (auto _ : state) {
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                const std::size_t at = static_cast<std::size_t>(y) * width + x;
                c[at] = differenceColor(b[at], a[at]);
            }
        }
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_pixel"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoopBySize)
    ->Args({157, 200})
    ->Args({512, 512})
    ->Args({1024, 1024})
    ->Args({2048, 2048})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
