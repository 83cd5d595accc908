// Turning the whole window's back buffer (508 x 353) into the pixels of a
// 16-bit and a 30-bit visual, as the X display does before it sends them
// to a server of that depth.

#include "platform/user/PixelFormatLinux.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int width = 508;
constexpr int height = 353;

void convertWindow(benchmark::State& state, const PixelFormatLinux& format)
{
    std::vector<std::uint8_t> surface(static_cast<std::size_t>(width * height) * 4);
    for (std::size_t i = 0; i < surface.size(); ++i) {
        surface[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    }
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width * format.bytesPerPixel()));
    for (auto _ : state) {
        for (int y = 0; y < height; ++y) {
            format.convertRow(surface.data() + static_cast<std::size_t>(y) * width * 4, width,
                              out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}

void BM_ConvertWindowDepth16(benchmark::State& state)
{
    convertWindow(state, PixelFormatLinux(0xF800, 0x07E0, 0x001F, 16));
}

void BM_ConvertWindowDepth30(benchmark::State& state)
{
    convertWindow(state, PixelFormatLinux(0x3FF00000, 0x000FFC00, 0x000003FF, 32));
}

BENCHMARK(BM_ConvertWindowDepth16);
BENCHMARK(BM_ConvertWindowDepth30);

} // namespace

BENCHMARK_MAIN();
