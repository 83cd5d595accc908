// Decoding and scaling the user's pictures: PNG and JPEG at 1 and 12
// megapixels (1155 x 866 and 4000 x 3000), made here with libpng and
// libjpeg from a picture with a photo's mix of smooth runs and detail, and
// the whole way from a 12-megapixel file to the pixels a pane shows.

#include "platform/gdi/Gdi.h"
#include "platform/graphics/PictureFile.h"
#include "platform/graphics/PictureScaling.h"
#include "platform/graphics/TBitmap.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Red, green, blue rows: gradients with a little noise and hard edges.
std::vector<std::uint8_t> photo(int width, int height)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>(noise >> 29);
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<std::uint8_t>(x * 255 / width + n);
            p[1] = static_cast<std::uint8_t>(y * 255 / height + n);
            p[2] = static_cast<std::uint8_t>(((x / 97 + y / 61) % 2 ? 200 : 40) + n);
        }
    }
    return rgb;
}

Bytes encodePng(int width, int height)
{
    const std::vector<std::uint8_t> rgb = photo(width, height);
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, std::size_t size) {
            auto* bytes = static_cast<Bytes*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + size);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, &rgb[static_cast<std::size_t>(y) * width * 3]);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes encodeJpeg(int width, int height)
{
    const std::vector<std::uint8_t> rgb = photo(width, height);
    jpeg_compress_struct compress{};
    jpeg_error_mgr errors{};
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compress, &buffer, &size);
    compress.image_width = static_cast<JDIMENSION>(width);
    compress.image_height = static_cast<JDIMENSION>(height);
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 90, TRUE);
    jpeg_start_compress(&compress, TRUE);
    while (compress.next_scanline < compress.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[compress.next_scanline * width * 3u]);
        jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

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
