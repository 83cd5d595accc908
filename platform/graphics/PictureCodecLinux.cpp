// libpng and libjpeg behind the neutral codec header. Both report errors by
// a long jump out of their own code. The jumps land in the two small
// functions below that call the libraries, which hold no object with a
// destructor, so no C++ destructor is ever jumped over; the objects that
// need one live in their callers.

#include "platform/graphics/PictureCodec.h"

#include "platform/graphics/LibJpegLinux.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

// After jpeglib.h, which it needs.
#include <jerror.h>

namespace {

// What a long jump leaves behind: the library's message, and whether the
// data ran out.
struct Failure {
    char message[JMSG_LENGTH_MAX] = {};
    bool cutShort = false;

    void set(const char* text) { std::snprintf(message, sizeof message, "%s", text); }
};

[[noreturn]] void raise(const Failure& failure, const FormatError& error)
{
    if (failure.cutShort) {
        error.notValid("the file is cut short");
    }
    error.notValid(failure.message[0] != '\0' ? failure.message : "the decoder failed");
}

// ---- PNG ----

struct PngSource {
    std::span<const std::uint8_t> file;
    std::size_t at = 0;
    Failure failure;
};

void readPngData(png_structp png, png_bytep out, std::size_t size)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->file.size() - source->at < size) {
        source->failure.cutShort = true;
        png_error(png, "the file is cut short");
    }
    std::memcpy(out, source->file.data() + source->at, size);
    source->at += size;
}

void onPngError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    if (!source->failure.cutShort) {
        source->failure.set(message);
    }
    png_longjmp(png, 1);
}

// Warnings (an unknown profile, a damaged ancillary chunk, which libpng then
// skips) leave the picture as it is.
void onPngWarning(png_structp, png_const_charp) {}

// Every transformation that ends in blue, green, red and alpha of 8 bits:
// palettes and low grey depths expanded, tRNS made alpha, 16 bits reduced
// by rounding (which is v / 257, reduceChannel16's rule), grey made colour.
void requestBgra(png_structp png, png_infop info)
{
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    const bool transparentColor = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparentColor) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_scale_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_bgr(png);
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !transparentColor) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// Returns false after a long jump, with the failure in source.
bool runPng(png_structp png, png_infop info, PngSource& source, const BgraImage& image,
            png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, &source, readPngData);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != static_cast<png_uint_32>(image.width()) ||
        png_get_image_height(png, info) != static_cast<png_uint_32>(image.height())) {
        png_error(png, "the header changed its size");
    }
    requestBgra(png, info);
    if (png_get_rowbytes(png, info) != image.stride()) {
        png_error(png, "the decoder gives rows of another size");
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// ---- JPEG ----

// libjpeg's error manager, which must come first, and the jump target.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    Failure failure;
    jpeg_progress_mgr progress;
};

// A progressive file may have a scan for every few bits; a file with far
// more would only make the decoder go over the picture again and again.
constexpr int maxScans = 500;
// libjpeg's own memory, on top of the image: the coefficients of a
// progressive picture at the pixel limit take about 600 MB.
constexpr long maxDecoderMemory = 1L << 30;

[[noreturn]] void jumpOut(j_common_ptr common)
{
    auto* errors = reinterpret_cast<JpegErrors*>(common->err);
    char text[JMSG_LENGTH_MAX];
    common->err->format_message(common, text);
    errors->failure.set(text);
    std::longjmp(errors->jump, 1);
}

// Warnings are damage the decoder would fill in grey. Data that ends early
// is a file cut short; bytes to skip before a marker lose nothing; any
// other damage ends the reading, as an error would.
void onJpegMessage(j_common_ptr common, int level)
{
    if (level >= 0) {
        return;
    }
    const int code = common->err->msg_code;
    if (code == JWRN_EXTRANEOUS_DATA) {
        return;
    }
    if (code == JWRN_JPEG_EOF) {
        reinterpret_cast<JpegErrors*>(common->err)->failure.cutShort = true;
    }
    jumpOut(common);
}

void onJpegProgress(j_common_ptr common)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(common);
    if (decompress->input_scan_number > maxScans) {
        auto* errors = reinterpret_cast<JpegErrors*>(common->err);
        errors->failure.set("the file has more scans than the 500 a picture may have");
        std::longjmp(errors->jump, 1);
    }
}

std::uint8_t product(unsigned a, unsigned b)
{
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

// CMYK rows as blue, green, red: the ink of each channel with the black.
// Adobe's files store the inks inverted, as most CMYK files do.
void cmykToBgra(std::uint8_t* row, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, row += 4) {
        const unsigned c = inverted ? row[0] : 255u - row[0];
        const unsigned m = inverted ? row[1] : 255u - row[1];
        const unsigned y = inverted ? row[2] : 255u - row[2];
        const unsigned k = inverted ? row[3] : 255u - row[3];
        row[0] = product(y, k);
        row[1] = product(m, k);
        row[2] = product(c, k);
        row[3] = 255;
    }
}

// Returns false after a long jump, with the failure in errors.
bool runJpeg(jpeg_decompress_struct* decompress, JpegErrors& errors,
             std::span<const std::uint8_t> file, const BgraImage& image)
{
    if (setjmp(errors.jump)) {
        return false;
    }
    libjpeg::CreateDecompress(decompress, JPEG_LIB_VERSION, sizeof *decompress);
    decompress->mem->max_memory_to_use = maxDecoderMemory;
    errors.progress.progress_monitor = onJpegProgress;
    decompress->progress = &errors.progress;
    libjpeg::mem_src(decompress, file.data(), static_cast<unsigned long>(file.size()));
    libjpeg::read_header(decompress, TRUE);
    if (decompress->image_width != static_cast<JDIMENSION>(image.width()) ||
        decompress->image_height != static_cast<JDIMENSION>(image.height())) {
        errors.failure.set("the frame header changed its size");
        std::longjmp(errors.jump, 1);
    }
    const bool cmyk =
        decompress->jpeg_color_space == JCS_CMYK || decompress->jpeg_color_space == JCS_YCCK;
    decompress->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    decompress->dct_method = JDCT_ISLOW;
    libjpeg::start_decompress(decompress);
    if (decompress->output_components != 4) {
        errors.failure.set("the decoder gives pixels of another size");
        std::longjmp(errors.jump, 1);
    }
    while (decompress->output_scanline < decompress->output_height) {
        const int y = static_cast<int>(decompress->output_scanline);
        JSAMPROW row = image.row(y);
        libjpeg::read_scanlines(decompress, &row, 1);
        if (cmyk) {
            cmykToBgra(image.row(y), image.width(), decompress->saw_Adobe_marker);
        }
    }
    libjpeg::finish_decompress(decompress);
    return true;
}

} // namespace

namespace picture_codec {

void decodePng(std::span<const std::uint8_t> file, const BgraImage& image, const FormatError& error)
{
    PngSource source;
    source.file = file;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, onPngError, onPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error.notValid("no memory for the decoder");
    }
    // The size was checked against the limits before the image was made;
    // the decoder's own limits say the same, and ancillary chunks stay
    // within what libpng allows them by default.
    png_set_user_limits(png, static_cast<png_uint_32>(image.width()),
                        static_cast<png_uint_32>(image.height()));
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        rows[static_cast<std::size_t>(y)] = image.row(y);
    }
    const bool done = runPng(png, info, source, image, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    if (!done) {
        raise(source.failure, error);
    }
}

void decodeJpeg(std::span<const std::uint8_t> file, const BgraImage& image,
                const FormatError& error)
{
    if (!libjpeg::load()) {
        error.notSupported("the JPEG library (" ODEJ_LIBJPEG_SONAME ") is not installed");
    }
    JpegErrors errors{};
    jpeg_decompress_struct decompress{};
    decompress.err = libjpeg::std_error(&errors.manager);
    errors.manager.error_exit = jumpOut;
    errors.manager.emit_message = onJpegMessage;
    const bool done = runJpeg(&decompress, errors, file, image);
    libjpeg::destroy_decompress(&decompress);
    if (!done) {
        raise(errors.failure, error);
    }
}

} // namespace picture_codec
