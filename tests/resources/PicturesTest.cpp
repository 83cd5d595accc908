// Checks the committed demonstration pictures byte by byte, without the program's
// own bitmap reader, and that the generator still produces exactly these files.

#include "tests/support/GeneratorRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

constexpr int Width = 157;
constexpr int Height = 200;
// 157 pixels of 3 bytes make 471, rounded up to a multiple of four as BMP rows require, so each
// row ends in one padding byte.
constexpr int RowBytes = 472;
// The 54 header bytes plus 200 rows of 472.
constexpr std::size_t FileSize = 94454;

// A file that cannot be opened gives an empty vector instead of an error, so tests check the size
// before they index into the bytes.
Bytes readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Read once, on the first call; later calls share the same bytes.
const Bytes& pictureA()
{
    static const Bytes bytes = readFile(fs::path(ODEJ_RESOURCES_DIR) / "picture-a.bmp");
    return bytes;
}

const Bytes& pictureB()
{
    static const Bytes bytes = readFile(fs::path(ODEJ_RESOURCES_DIR) / "picture-b.bmp");
    return bytes;
}

// Rows are stored bottom-up: pixel (0, 199) is at 54 and (0, 0) at 54 + 199 * 472 = 93982. An x
// equal to Width gives the row's padding byte.
std::size_t pixelAt(int x, int y)
{
    return 54 + static_cast<std::size_t>((199 - y) * RowBytes + 3 * x);
}

// The packed colour value 0x00BBGGRR of the pixel at the given offset.
std::uint32_t colourAt(const Bytes& file, std::size_t at)
{
    // The file stores blue, green, red, so the third byte lands in the low bits.
    return file[at + 2] | file[at + 1] << 8 | static_cast<std::uint32_t>(file[at]) << 16;
}

// Relative luminance of an sRGB colour, 0 for black to 1 for white; the channels must be made
// linear before they are weighted and added.
double luminance(std::uint32_t colour)
{
    const auto linear = [](std::uint32_t channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour & 0xFF) + 0.7152 * linear(colour >> 8 & 0xFF) +
           0.0722 * linear(colour >> 16 & 0xFF);
}

TEST(Pictures, HaveTheExactFileLayout)
{
    // Field by field: offset, size in bytes, value.
    struct Field {
        std::size_t offset;
        int size;
        std::uint32_t value;
    };
    const Field fields[] = {{0, 2, 'B' | 'M' << 8},
                            {2, 4, FileSize},
                            {6, 4, 0},
                            {10, 4, 54},
                            {14, 4, 40},
                            {18, 4, Width},
                            {22, 4, Height},
                            {26, 2, 1},
                            {28, 2, 24},
                            {30, 4, 0},
                            {34, 4, RowBytes * Height},
                            {38, 16, 0}};
    Bytes header(54, 0);
    // Values are laid out low byte first. Bytes past the fourth are set to 0 directly, because
    // shifting a 32-bit value by 32 or more is undefined.
    for (const Field& f : fields)
        for (int i = 0; i < f.size; ++i)
            header[f.offset + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(i < 4 ? f.value >> (8 * i) : 0);

    for (const Bytes* file : {&pictureA(), &pictureB()}) {
        ASSERT_EQ(file->size(), FileSize);
        EXPECT_EQ(Bytes(file->begin(), file->begin() + 54), header);
    }
}

TEST(Pictures, AIsATexturedPicture)
{
    const Bytes& a = pictureA();
    ASSERT_EQ(a.size(), FileSize);
    std::unordered_set<std::uint32_t> colours;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            colours.insert(colourAt(a, pixelAt(x, y)));
    EXPECT_GE(colours.size(), 1000u);
}

// B may only be slightly darker than A, red darker at every changed pixel, so that
// B - A + pure blue turns the changed pixels near-white and leaves the rest blue.
TEST(Pictures, BHidesATextThatTheDifferenceShows)
{
    const Bytes& a = pictureA();
    const Bytes& b = pictureB();
    ASSERT_EQ(a.size(), FileSize);
    ASSERT_EQ(b.size(), FileSize);

    const double blue = luminance(0x00FF0000);
    int changedBytes = 0;
    // White against black, 1.05 / 0.05, is the highest ratio there is, so the first changed pixel
    // replaces it.
    double lowestContrast = 21.0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const std::size_t at = pixelAt(x, y);
            bool changed = false;
            for (std::size_t channel = 0; channel < 3; ++channel) {
                // The bytes are promoted to int, so a brighter B gives a negative number here and
                // does not wrap.
                const int darker = a[at + channel] - b[at + channel];
                ASSERT_GE(darker, 0) << "x " << x << " y " << y << " channel " << channel;
                ASSERT_LE(darker, 4) << "x " << x << " y " << y << " channel " << channel;
                changedBytes += darker != 0;
                changed = changed || darker != 0;
            }
            // The unsigned subtraction may wrap, and adding blue wraps it back. Red darker by 1
            // gives 0x00FF0000 - 1 = 0x00FEFFFF: the borrow fills red and green, which is nearly
            // white.
            const std::uint32_t c = colourAt(b, at) - colourAt(a, at) + 0x00FF0000u;
            if (!changed) {
                ASSERT_EQ(c, 0x00FF0000u) << "x " << x << " y " << y;
                continue;
            }
            // Without a darker red there is no borrow into green: blue alone darker by 1 would
            // give 0x00FE0000, still blue.
            ASSERT_LT(b[at + 2], a[at + 2]) << "red not darker at x " << x << " y " << y;
            const double contrast = (luminance(c) + 0.05) / (blue + 0.05);
            lowestContrast = std::min(lowestContrast, contrast);
        }
    // The exact count also rules out a B equal to A, which would leave the contrast at its
    // starting 21 and pass the next check.
    EXPECT_EQ(changedBytes, 1397);
    EXPECT_GE(lowestContrast, 4.5);
}

TEST(Pictures, PaddingBytesAreMostlyNonZeroAndDiffer)
{
    const Bytes& a = pictureA();
    const Bytes& b = pictureB();
    ASSERT_EQ(a.size(), FileSize);
    ASSERT_EQ(b.size(), FileSize);

    int nonZeroA = 0;
    int nonZeroB = 0;
    int differing = 0;
    for (int y = 0; y < Height; ++y) {
        // One past the last pixel, the row's only padding byte.
        const std::size_t at = pixelAt(Width, y);
        nonZeroA += a[at] != 0;
        nonZeroB += b[at] != 0;
        differing += a[at] != b[at];
    }
    EXPECT_GT(nonZeroA, Height / 2);
    EXPECT_GT(nonZeroB, Height / 2);
    EXPECT_EQ(differing, 184);
}

TEST(Pictures, GeneratorReproducesTheCommittedFiles)
{
    testing_support::TemporaryDirectory dir;
    ASSERT_FALSE(dir.path().empty());
    // The generator must exit with 0 before its output is read from the directory it was given.
    ASSERT_EQ(testing_support::runProgram(MAKE_PICTURES, dir.path().string()), 0);
    // Compared inside EXPECT_TRUE, so a mismatch does not print picture bytes.
    EXPECT_TRUE(readFile(dir.path() / "picture-a.bmp") == pictureA());
    EXPECT_TRUE(readFile(dir.path() / "picture-b.bmp") == pictureB());
}

} // namespace
