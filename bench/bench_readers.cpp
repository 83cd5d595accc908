// Decoding and scaling the user's pictures: PNG and JPEG at 1 and 12
// megapixels (1155 x 866 and 4000 x 3000), made here with libpng and
// libjpeg from a picture with a photo's mix of smooth runs and detail, and
// the whole way from a 12-megapixel file to the pixels a pane shows.

#include "bench/PhotoFiles.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/PictureFile.h"
#include "platform/graphics/PictureScaling.h"
#include "platform/graphics/TBitmap.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using bench_photos::Bytes;
using bench_photos::encodeJpeg;
using bench_photos::encodePng;

// Made once for each format and size.
const Bytes& file(bool jpeg, int width, int height)
{
    static std::map<std::tuple<bool, int, int>, Bytes> made;
    Bytes& bytes = made[{jpeg, width, height}];
    if (bytes.empty()) {
        bytes = jpeg ? encodeJpeg(width, height) : encodePng(width, height);
    }
    return bytes;
}

void decode(benchmark::State& state, bool jpeg)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const Bytes& bytes = file(jpeg, width, height);
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodePictureBytes(bytes));
    }
    state.SetItemsProcessed(state.iterations() * width * height);
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}

void BM_DecodePng(benchmark::State& state)
{
    decode(state, false);
}

void BM_DecodeJpeg(benchmark::State& state)
{
    decode(state, true);
}

// Scaling alone, from a bitmap already decoded to the pane's size.
void BM_ScaleToPane(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    TBitmap source;
    source.SetSize(width, height);
    const ScaledSize size = sizeToFit(width, height, 157, 200);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScaleBitmap(source, size.width, size.height));
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}

// A 12-megapixel file to the pixels the pane shows: decoding and scaling.
void fileToPane(benchmark::State& state, bool jpeg)
{
    const Bytes& bytes = file(jpeg, 4000, 3000);
    for (auto _ : state) {
        auto decoded = decodePictureBytes(bytes);
        const ScaledSize size = sizeToFit(decoded->width(), decoded->height(), 157, 200);
        const PixelSurface* pixels = bitmapPixels(decoded->handle());
        TBitmap pane;
        pane.SetSize(size.width, size.height);
        scaleByArea(*pixels, *bitmapPixels(pane.Handle()));
        benchmark::DoNotOptimize(pane.Handle());
    }
}

void BM_JpegFileToPane(benchmark::State& state)
{
    fileToPane(state, true);
}

void BM_PngFileToPane(benchmark::State& state)
{
    fileToPane(state, false);
}

} // namespace

BENCHMARK(BM_DecodePng)->Args({1155, 866})->Args({4000, 3000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg)->Args({1155, 866})->Args({4000, 3000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleToPane)->Args({1155, 866})->Args({4000, 3000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegFileToPane)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngFileToPane)->Unit(benchmark::kMillisecond);
