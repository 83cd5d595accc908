// The click's computation through the canvases, beside the same arithmetic
// on plain arrays, on the stored pair of pictures.

#include "bench/BenchPictures.h"
#include "picture/DifferencePicture.h"
#include "platform/graphics/TPicture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace bench;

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

// The sizes every benchmark by size runs at, the same for all so that their
// figures stand side by side: from the stored pictures' up to a photo of
// 4000 x 3000.
void pictureSizes(benchmark::internal::Benchmark* sizes)
{
    sizes->Args({157, 200})
        ->Args({512, 512})
        ->Args({1024, 1024})
        ->Args({2048, 2048})
        ->Args({4000, 3000})
        ->Unit(benchmark::kMillisecond);
}

// How the click's cost grows with the picture.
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
BENCHMARK(BM_ClickBySize)->Apply(pictureSizes);

// Plain arrays of one size, row by row, and the click's arithmetic on them.
struct PlainArrays {
    int width;
    int height;
    std::vector<std::int32_t> a, b, c;

    PlainArrays(int w, int h) : width(w), height(h), a(count()), b(count()), c(count())
    {
        for (std::size_t i = 0; i < count(); ++i) {
            a[i] = static_cast<std::int32_t>(i * 2654435761u & 0xFFFFFF);
            b[i] = static_cast<std::int32_t>(i * 40503u & 0xFFFFFF);
        }
    }
    std::size_t count() const { return static_cast<std::size_t>(width) * height; }
    void visit(int x, int y)
    {
        const std::size_t at = static_cast<std::size_t>(y) * width + x;
        c[at] = differenceColor(b[at], a[at]);
    }
};

void setPixelRate(benchmark::State& state, const PlainArrays& arrays)
{
    state.counters["ns_per_pixel"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(arrays.count()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same sizes through plain arrays in the same order, columns outside:
// what the visiting order alone costs once the pictures outgrow the caches.
void BM_PlainLoopBySize(benchmark::State& state)
{
    PlainArrays arrays(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        for (int x = 0; x < arrays.width; ++x) {
            for (int y = 0; y < arrays.height; ++y) {
                arrays.visit(x, y);
            }
        }
        benchmark::DoNotOptimize(arrays.c.data());
        benchmark::ClobberMemory();
    }
    setPixelRate(state, arrays);
}
BENCHMARK(BM_PlainLoopBySize)->Apply(pictureSizes);

// And in the order the memory lies in, rows outside: beside the one above,
// the price of visiting columns first.
void BM_PlainLoopRowOrderBySize(benchmark::State& state)
{
    PlainArrays arrays(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        for (int y = 0; y < arrays.height; ++y) {
            for (int x = 0; x < arrays.width; ++x) {
                arrays.visit(x, y);
            }
        }
        benchmark::DoNotOptimize(arrays.c.data());
        benchmark::ClobberMemory();
    }
    setPixelRate(state, arrays);
}
BENCHMARK(BM_PlainLoopRowOrderBySize)->Apply(pictureSizes);

} // namespace

BENCHMARK_MAIN();
