/*
 * Generates photo-like pixels in memory and compresses them with libpng or libjpeg, so that PNG
 * and JPEG input of a chosen size needs no file on disk. Both encoders start from the same photo()
 * rows, feed them to the library from top to bottom and return the finished file as bytes.
 */
#include "bench/PhotoFiles.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <png.h>

namespace bench_photos {

namespace {

// Red, green, blue rows: gradients with a little noise and hard edges.
std::vector<std::uint8_t> photo(int width, int height)
{
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    // The fixed start makes the picture depend on its size alone, so repeated runs encode the same
    // pixels.
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top three bits give noise from 0 to 7.
            const int n = static_cast<int>(noise >> 29);
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            p[0] = static_cast<std::uint8_t>(x * 255 / width + n);
            p[1] = static_cast<std::uint8_t>(y * 255 / height + n);
            // Blue is a checkerboard of 97 by 61 pixel blocks, which makes the hard edges: at x
            // 97, y 0 the sum is 1, odd, so the base is 200, while the block at the origin has 40.
            p[2] = static_cast<std::uint8_t>(((x / 97 + y / 61) % 2 ? 200 : 40) + n);
        }
    }
    return rgb;
}

} // namespace

Bytes encodePng(int width, int height)
{
    const std::vector<std::uint8_t> rgb = photo(width, height);
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng hands each piece of output to the callback, which finds the vector again through the
    // I/O pointer; out must therefore stay in place until png_write_end has returned.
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
    // The error handler is set before jpeg_create_compress, which may already need it to report a
    // failure.
    compress.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compress);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates the memory itself and enlarges it as needed; it
    // belongs to this function, which frees it at the end.
    jpeg_mem_dest(&compress, &buffer, &size);
    compress.image_width = static_cast<JDIMENSION>(width);
    compress.image_height = static_cast<JDIMENSION>(height);
    compress.input_components = 3;
    compress.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that is set before this call, and the
    // quality after it, or the defaults would replace it.
    jpeg_set_defaults(&compress);
    jpeg_set_quality(&compress, 90, TRUE);
    jpeg_start_compress(&compress, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (compress.next_scanline < compress.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[compress.next_scanline * width * 3u]);
        jpeg_write_scanlines(&compress, &row, 1);
    }
    jpeg_finish_compress(&compress);
    jpeg_destroy_compress(&compress);
    // buffer and size are final only after jpeg_finish_compress, and destroying the compressor
    // does not free the buffer.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace bench_photos
