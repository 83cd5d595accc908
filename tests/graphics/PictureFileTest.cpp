// The user's own pictures read from files: every format and variant against
// the reference of its pixels, which ImageMagick's decoders made
// (tests/graphics/pictures/make_pictures.py). The same files and the same
// references are checked on every system.

#include "platform/gdi/Gdi.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"
#include "tests/support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using testing_support::Bytes;
using testing_support::readFile;

namespace {

const std::filesystem::path pictures = ODEJ_PICTURES_DIR;

// The pixels of a binary PPM, as colour values 0x00BBGGRR, top-down.
struct Reference {
    int width = 0;
    int height = 0;
    // Row after row, so pixel (x, y) stands at y * width + x.
    std::vector<std::uint32_t> pixels;
};

// Takes a header of three decimal numbers, width, height and largest value, parted by spaces or
// newlines; a header with comment lines is not understood. The largest value is read past but not
// used: every channel is taken as one byte. A header that ends early makes at() throw.
Reference readPpm(const std::filesystem::path& path)
{
    const Bytes bytes = readFile(path.string());
    Reference reference;
    // Past the two characters that mark the format.
    std::size_t at = 2;
    int fields[3] = {};
    for (int& field : fields) {
        while (bytes.at(at) == ' ' || bytes.at(at) == '\n') {
            ++at;
        }
        while (bytes.at(at) >= '0' && bytes.at(at) <= '9') {
            // Builds the number digit by digit: "157" gives 1, then 15, then 157.
            field = field * 10 + (bytes[at++] - '0');
        }
    }
    // Exactly one separator follows the last number. Skipping all white space here would be wrong,
    // since a first pixel byte of 10 or 32 looks like a newline or a space.
    ++at;
    reference.width = fields[0];
    reference.height = fields[1];
    // The file has red first, and RGB puts red in the lowest byte, which is the order that
    // GetPixel's values have too.
    for (std::size_t i = at; i + 2 < bytes.size(); i += 3) {
        reference.pixels.push_back(RGB(bytes[i], bytes[i + 1], bytes[i + 2]));
    }
    return reference;
}

// How far a system's JPEG decoder may differ from libjpeg's, whose pixels
// the references hold. Linux decodes with libjpeg itself: exact. Windows'
// imaging component fills in the halved colour of 4:2:0 files otherwise;
// measured under Wine over these pictures (whose colour changes gently),
// by up to 8 levels of a channel; full-resolution colour differs by 1, grey
// not at all.
#ifdef _WIN32
constexpr int jpegTolerance = 8;
#else
constexpr int jpegTolerance = 0;
#endif

// Gives the largest difference of the three channels, not their sum; the top byte is left out. For
// 0x102030 and 0x112833 the channels differ by 3, 8 and 1, so the result is 8. The casts to int
// come before the subtraction, so that a negative difference reaches abs as such.
int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        worst = std::max(worst, std::abs(static_cast<int>(a >> shift & 0xFF) -
                                         static_cast<int>(b >> shift & 0xFF)));
    }
    return worst;
}

// Gives 0 if the handle cannot be queried, which matches neither depth the test expects, so that
// failure shows as well.
int bitsPerPixel(const TBitmap& bitmap)
{
    BITMAP info;
    return GetObject(bitmap.Handle(), info) ? info.bmBitsPixel : 0;
}

} // namespace

class PictureFile : public ::testing::TestWithParam<const char*> {};

TEST_P(PictureFile, GivesEveryPixelOfItsReference)
{
    const std::filesystem::path file = pictures / GetParam();
    // replace_extension changes the path it is called on, hence the copy. The reference has the
    // picture's name with another ending, rgb8.png going with rgb8.ppm, so two pictures of
    // different formats must not share a name before the dot.
    const Reference reference = readPpm(std::filesystem::path(file).replace_extension(".ppm"));
    const bool jpeg = file.extension() == ".jpg";
    // The allowance is for JPEG files; BMP and PNG must match exactly on every system.
    const int tolerance = jpeg ? jpegTolerance : 0;

    TPicture picture;
    int changes = 0;
    // Set before the load, unlike in the tests of failing files, because here the load itself must
    // report one change, no more and no fewer.
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.LoadFromFile(file);
    EXPECT_EQ(changes, 1);
    TBitmap* bitmap = picture.Bitmap();
    // A wrong size ends the test here, as the loops below run over the reference's width and
    // height and would compare pixels that do not belong together.
    ASSERT_EQ(bitmap->Width(), reference.width);
    ASSERT_EQ(bitmap->Height(), reference.height);
    // The expected depth is taken from the file's name: 24 if it contains "bits24", otherwise 32,
    // even for files that store 1, 4 or 8 bits. A new 24-bit picture has to be named accordingly.
    EXPECT_EQ(bitsPerPixel(*bitmap),
              std::string(GetParam()).find("bits24") != std::string::npos ? 24 : 32);
    TCanvas* canvas = bitmap->Canvas();
    int worst = 0;
    std::string worstPixel;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            const auto expected =
                reference.pixels[static_cast<std::size_t>(y * reference.width + x)];
            const auto actual = static_cast<std::uint32_t>(canvas->GetPixel(x, y));
            const int distance = channelDistance(actual, expected);
            // Strictly greater, so the first pixel with the worst difference is the one described.
            // The single check after the loops then gives one message instead of one for each
            // wrong pixel.
            if (distance > worst) {
                worst = distance;
                std::ostringstream where;
                where << "pixel " << x << "," << y << ": " << std::hex << actual << " for "
                      << expected;
                worstPixel = where.str();
            }
        }
    }
    EXPECT_LE(worst, tolerance) << worstPixel;
    // Goes into GoogleTest's report even when the test passes, and so shows how near a system
    // comes to its tolerance.
    RecordProperty("largest_channel_difference", worst);
}

// Without a name generator GoogleTest numbers the cases by position, so a name put in the middle
// renumbers those after it. Each name needs its .ppm in the same folder.
INSTANTIATE_TEST_SUITE_P(
    Bitmaps, PictureFile,
    ::testing::Values("bits1-palette.bmp", "bits2-palette.bmp", "bits4-palette.bmp",
                      "bits8-top-down.bmp", "bits4-short-table.bmp", "bits8-index-past-table.bmp",
                      "core-bits4.bmp", "core-bits8-short-table.bmp", "rle8.bmp", "rle4.bmp",
                      "rle8-delta-and-ends.bmp", "rle8-cut-short.bmp", "bits16-555.bmp",
                      "bits16-565-bitfields.bmp", "bits16-565-top-down.bmp",
                      "bits32-fourth-byte-ignored.bmp", "bits32-top-down.bmp",
                      "bits32-10-bit-fields.bmp", "v2-header-bits16.bmp", "v3-header-alpha.bmp",
                      "v5-header-alpha-all-zero.bmp", "magick-bits24-v3.bmp",
                      "magick-bits24-core.bmp", "magick-bits8-palette.bmp",
                      "magick-bits4-palette.bmp", "magick-bits1.bmp", "magick-rle8.bmp",
                      "magick-bits16-565.bmp", "magick-bits16-1555.bmp", "magick-bits16-4444.bmp",
                      "magick-v5-alpha.bmp"));

INSTANTIATE_TEST_SUITE_P(
    Pngs, PictureFile,
    ::testing::Values("grey1.png", "grey2.png", "grey4.png", "grey8.png", "grey16.png",
                      "grey8-trns.png", "grey16-trns.png", "grey-alpha8.png", "grey-alpha16.png",
                      "rgb8.png", "rgb16.png", "rgb8-trns.png", "palette1.png", "palette2.png",
                      "palette4.png", "palette8.png", "palette-trns.png", "rgba8.png", "rgba16.png",
                      "rgba8-interlaced.png", "palette4-interlaced.png", "rgb16-interlaced.png"));

// The ending must be exactly ".jpg", in small letters, for jpegTolerance to apply.
INSTANTIATE_TEST_SUITE_P(Jpegs, PictureFile,
                         ::testing::Values("baseline.jpg", "baseline-444.jpg", "progressive.jpg",
                                           "grey.jpg", "cmyk.jpg", "orientation-1.jpg",
                                           "orientation-2.jpg", "orientation-3.jpg",
                                           "orientation-4.jpg", "orientation-5.jpg",
                                           "orientation-6.jpg", "orientation-7.jpg",
                                           "orientation-8.jpg"));
