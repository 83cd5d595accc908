// Checks the committed application icon byte by byte, the icon readers on it, on
// small images built here and on damaged data, and that the generator still
// produces exactly the committed file.

#include "platform/classes/Exception.h"
#include "platform/graphics/IconGroup.h"
#include "platform/graphics/IconImage.h"
#include "tests/support/NamedCases.h"
#include "tests/support/TestBitmaps.h"

#include "tests/support/GeneratorRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::Bytes;
using testing_support::putU16;
using testing_support::putU32;
using testing_support::readFile;

// The layout of mainicon.ico.
constexpr std::size_t FileSize = 766;
// The 6-byte directory and one 16-byte entry come first. The image's 744 bytes are 40 of header,
// 64 of palette, 512 of colour rows and 128 of mask, and 22 + 744 is the whole file of 766.
constexpr std::size_t ImageAt = 22;
constexpr std::size_t ImageSize = 744;
constexpr std::size_t PaletteAt = ImageAt + 40;
constexpr std::size_t ColourAt = PaletteAt + 64;
// This comes to 22 + 40 + 64 + 512 = 638; the mask's 32 rows of 4 bytes then end exactly at 766.
constexpr std::size_t MaskAt = ColourAt + 32 * 16;

const Bytes& iconFile()
{
    // Read once, on first use, and shared by all the tests, so it is handed out as const.
    static const Bytes bytes = readFile(std::string(ODEJ_RESOURCES_DIR) + "/mainicon.ico");
    return bytes;
}

Bytes iconImage()
{
    // From the image's start to the end of the file, the part an icon resource holds. It is a
    // copy, so a test may damage it without touching the shared bytes.
    return Bytes(iconFile().begin() + static_cast<long>(ImageAt), iconFile().end());
}

// From the raw file, with y counted from the top: the colour index and the mask bit.
unsigned storedIndex(int x, int y)
{
    // Rows are stored from the bottom up, 16 bytes each, two pixels to a byte with the left one in
    // the high nibble. For (5, 30) the row is 1 and the byte is ColourAt + 16 + 2; as 5 is odd,
    // the low nibble counts.
    const std::uint8_t b =
        iconFile().at(ColourAt + static_cast<std::size_t>((31 - y) * 16 + x / 2));
    return x % 2 == 0 ? b >> 4 : b & 0x0F;
}

bool storedTransparent(int x, int y)
{
    // Mask rows also run from the bottom up, 4 bytes each, with the leftmost pixel in the highest
    // bit. For (10, 31) this is byte 1 of row 0, and the shift is 7 - 2 = 5. A set bit means
    // transparent.
    const std::uint8_t b = iconFile().at(MaskAt + static_cast<std::size_t>((31 - y) * 4 + x / 8));
    return (b >> (7 - x % 8) & 1) != 0;
}

std::uint32_t storedPaletteRgb(unsigned index)
{
    // An entry is four bytes: blue, green, red and one unused. Entry 2 starts at 62 + 8 = 70, so
    // its red is byte 72 and ends up in bits 16 to 23 of the result.
    const std::size_t at = PaletteAt + 4 * index;
    const Bytes& f = iconFile();
    return static_cast<std::uint32_t>(f.at(at + 2)) << 16 | f.at(at + 1) << 8 | f.at(at);
}

TEST(MainIcon, HasTheExactFileLayout)
{
    const Bytes& file = iconFile();
    ASSERT_EQ(file.size(), FileSize);

    // Directory, entry and information header, field by field: offset, size, value.
    struct Field {
        std::size_t offset;
        int size;
        std::uint32_t value;
    };
    // The header's height is 64 for a picture of 32 rows, because it counts the mask's rows as
    // well, and 640 is the 512 bytes of colour rows plus the 128 of mask.
    const Field fields[] = {
        {0, 2, 0},          {2, 2, 1},   {4, 2, 1}, // reserved, type icon, one image
        {6, 1, 32},         {7, 1, 32},  {8, 1, 16},  {9, 1, 0},  {10, 2, 1}, {12, 2, 4},
        {14, 4, ImageSize}, {18, 4, 22}, // the entry
        {22, 4, 40},        {26, 4, 32}, {30, 4, 64}, {34, 2, 1}, {36, 2, 4}, {38, 4, 0},
        {42, 4, 640},       {46, 4, 0},  {50, 4, 0},  {54, 4, 0}, {58, 4, 0}, // the header
    };
    // The filler shows up gaps in the table: a byte that no field covers stays 0xEE and does not
    // match the file.
    Bytes expected(PaletteAt, 0xEE);
    // Values are written lowest byte first: 744 is 0x2E8, so bytes 14 to 17 become E8 02 00 00.
    for (const Field& f : fields)
        for (int i = 0; i < f.size; ++i)
            expected[f.offset + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(f.value >> (8 * i));
    EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(PaletteAt)), expected);

    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(file[PaletteAt + 4 * i + 3], 0) << "palette entry " << i;

    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (storedTransparent(x, y)) {
                ++transparent;
                // Under a transparent pixel the colour index must be 0, so no leftover picture
                // hides beneath the mask.
                EXPECT_EQ(storedIndex(x, y), 0u) << "transparent pixel " << x << ", " << y;
            }
    // Both limits are needed: a mask that is all clear or all set would pass the loop above and
    // yet give no shape.
    EXPECT_GT(transparent, 0);
    EXPECT_LT(transparent, 32 * 32);
}

TEST(MainIcon, DecodesToThePaletteColoursAndTheMask)
{
    const IconPixels pixels = decodeIconImage(iconImage());
    ASSERT_EQ(pixels.width, 32);
    ASSERT_EQ(pixels.height, 32);
    ASSERT_EQ(pixels.argb.size(), 32u * 32u);

    int transparent = 0;
    int opaque = 0;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The decoded pixels run from the top row down, unlike the stored ones, so (x, y) is
            // at y * 32 + x. The stored helpers do their own flipping, which keeps the two sides
            // comparable.
            const std::uint32_t p = pixels.argb[static_cast<std::size_t>(y * 32 + x)];
            if (storedTransparent(x, y)) {
                ++transparent;
                // Only the alpha is checked here; which colour lies under a transparent pixel is
                // left open.
                EXPECT_EQ(p >> 24, 0u) << "x " << x << " y " << y;
            } else {
                ++opaque;
                colours.insert(p);
                // An opaque pixel has alpha 0xFF above the red, green and blue of its palette
                // entry.
                EXPECT_EQ(p, 0xFF000000u | storedPaletteRgb(storedIndex(x, y)))
                    << "x " << x << " y " << y;
            }
        }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 0);
    // Outlines, walls, lit and dark windows at the least: a picture, not a blot.
    EXPECT_GE(colours.size(), 4u);
}

TEST(MainIcon, AGroupBuiltFromTheEntryParsesBack)
{
    // As the resource compiler builds it: the directory, the entry's first 12
    // bytes, then the number of the image resource in place of the file offset.
    const Bytes& file = iconFile();
    ASSERT_EQ(file.size(), FileSize);
    // The directory's 6 bytes and the entry's first 12 make 18. The two bytes added below are the
    // number 1, low byte first, and complete a group entry of 14 bytes where the file's entry has
    // 16.
    Bytes group(file.begin(), file.begin() + 18);
    group.push_back(1);
    group.push_back(0);

    const std::vector<IconGroupEntry> entries = parseIconGroup(group);
    ASSERT_EQ(entries.size(), 1u);
    const IconGroupEntry& e = entries[0];
    EXPECT_EQ(e.width, 32);
    EXPECT_EQ(e.height, 32);
    EXPECT_EQ(e.colorCount, 16);
    EXPECT_EQ(e.planes, 1);
    EXPECT_EQ(e.bitCount, 4);
    // The size in the entry must be that of the image as cut from the file, 744 bytes.
    EXPECT_EQ(e.bytesInRes, iconImage().size());
    EXPECT_EQ(e.id, 1);

    const IconPixels pixels = decodeIconImage(iconImage());
    EXPECT_EQ(pixels.width, e.width);
    EXPECT_EQ(pixels.height, e.height);
}

// ---------------------------------------------------------------------------
// Small images built here, written independently of the reader.

struct Fixture {
    // A small image described by functions: encode turns it into bytes, and the test works out the
    // expected pixels from the same functions without looking at those bytes.
    const char* name;
    int width;
    int height;
    int bits;
    // Also sets how many palette entries encode writes, whatever the depth, so even a 32-bit image
    // can have a colour table.
    std::uint32_t clrUsed;              // as stored; 0 for the default palette size
    std::vector<std::uint32_t> palette; // 0x00RRGGBB
    // y from the top: a palette index, or 0xAARRGGBB for 32 bits per pixel
    std::function<std::uint32_t(int x, int y)> pixel;
    // Says which bits to set in the mask. The mask is written in every case, even where the reader
    // has to ignore it.
    std::function<bool(int x, int y)> transparent;
};

// Writes a 40-byte header, the palette, the colour rows and the mask rows, in that order. Nothing
// is validated, so a fixture may also describe an image the reader must refuse.
Bytes encode(const Fixture& f)
{
    // A stated count wins; otherwise depths up to 8 bits get the full 2^bits entries, 16 for 4
    // bits, and 32-bit images get none.
    const std::size_t paletteCount = f.clrUsed != 0 ? f.clrUsed
                                     : f.bits <= 8  ? std::size_t{1} << f.bits
                                                    : 0;
    // Rows are rounded up to whole 32-bit words. Five pixels of 4 bits are 20 bits, and (20 + 31)
    // / 32 * 4 gives 4 bytes.
    const std::size_t stride = (static_cast<std::size_t>(f.width * f.bits) + 31) / 32 * 4;
    // One bit per pixel, rounded in the same way: 9 pixels take 4 bytes, while 40 pixels take 8.
    const std::size_t maskStride = (static_cast<std::size_t>(f.width) + 31) / 32 * 4;
    const std::size_t colourAt = 40 + 4 * paletteCount;
    const std::size_t maskAt = colourAt + stride * static_cast<std::size_t>(f.height);
    // Starting from zeros matters: the bits below are added with OR, and the row padding and the
    // header fields that are not written must read as 0.
    Bytes image(maskAt + maskStride * static_cast<std::size_t>(f.height), 0);
    putU32(image, 0, 40);
    putU32(image, 4, static_cast<std::uint32_t>(f.width));
    // The stored height covers the colour rows and the mask rows together, hence twice the
    // picture's.
    putU32(image, 8, static_cast<std::uint32_t>(2 * f.height));
    putU16(image, 12, 1);
    putU16(image, 14, static_cast<std::uint16_t>(f.bits));
    putU32(image, 32, f.clrUsed);
    // Stops at the shorter of the two, so a long palette cannot run over the colour rows and a
    // short one leaves black entries.
    for (std::size_t i = 0; i < f.palette.size() && i < paletteCount; ++i)
        putU32(image, 40 + 4 * i, f.palette[i]);
    for (int y = 0; y < f.height; ++y) {
        // The bottom row of the picture is stored first: with 4 rows, y = 3 goes to row 0.
        const std::size_t row = static_cast<std::size_t>(f.height - 1 - y);
        for (int x = 0; x < f.width; ++x) {
            const std::uint32_t v = f.pixel(x, y);
            if (f.bits == 32) {
                putU32(image, colourAt + row * stride + 4 * static_cast<std::size_t>(x), v);
            } else {
                const int bit = x * f.bits;
                // Packs pixels from the high end of each byte. With 4 bits, x = 0 shifts by 4 and
                // x = 1 by 0, while x = 2 starts the next byte. The value must fit in the depth,
                // or its extra bits would spill into the pixel on its left.
                image[colourAt + row * stride + static_cast<std::size_t>(bit / 8)] |=
                    static_cast<std::uint8_t>(v << (8 - f.bits - bit % 8));
            }
            if (f.transparent(x, y))
                image[maskAt + row * maskStride + static_cast<std::size_t>(x / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return image;
}

class IconImages : public ::testing::TestWithParam<Fixture> {};

TEST_P(IconImages, DecodeTopDownWithTheirTransparency)
{
    const Fixture& f = GetParam();
    const IconPixels pixels = decodeIconImage(encode(f));
    ASSERT_EQ(pixels.width, f.width);
    ASSERT_EQ(pixels.height, f.height);
    ASSERT_EQ(pixels.argb.size(), static_cast<std::size_t>(f.width * f.height));

    // The choice is made for the image as a whole: one nonzero alpha among the 32-bit pixels is
    // enough to make alpha count everywhere and the mask nowhere.
    bool alphaUsed = false;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            alphaUsed = alphaUsed || (f.bits == 32 && f.pixel(x, y) >> 24 != 0);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const std::uint32_t v = f.pixel(x, y);
            // For palette images the function's value is an index. An index past the palette would
            // make at() throw, so a fixture in this table must stay within its colours.
            const std::uint32_t rgb = f.bits == 32 ? v & 0x00FFFFFFu : f.palette.at(v);
            // With alpha in use the stored value is kept as it is, even 0. Without it, the mask
            // decides between fully transparent and fully opaque.
            const std::uint32_t alpha = alphaUsed             ? v & 0xFF000000u
                                        : f.transparent(x, y) ? 0u
                                                              : 0xFF000000u;
            EXPECT_EQ(pixels.argb[static_cast<std::size_t>(y * f.width + x)], alpha | rgb)
                << "x " << x << " y " << y;
        }
}

const std::vector<std::uint32_t> sixteen = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

INSTANTIATE_TEST_SUITE_P(
    Table, IconImages,
    ::testing::Values(
        // 9 pixels of 1 bit still take a 4-byte row, and so does their mask.
        Fixture{"OneBitNineWide",
                9,
                3,
                1,
                0,
                {0x102030, 0xF0E0D0},
                [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 3 == 0); },
                [](int x, int y) { return x == 8 || (x == 0 && y == 2); }},
        // Odd width: the last byte of a row holds one pixel in its high nibble.
        Fixture{"FourBitsOddWidth", 5, 4, 4, 0, sixteen,
                [](int x, int y) { return static_cast<std::uint32_t>(x * 5 + y * 3) % 16; },
                [](int x, int y) { return (x + 2 * y) % 4 == 0; }},
        Fixture{"EightBitsShortPalette",
                3,
                2,
                8,
                3,
                {0xABCDEF, 0x123456, 0x00FF00},
                [](int x, int y) { return static_cast<std::uint32_t>(x + y) % 3; },
                [](int x, int y) { return x == 1 && y == 0; }},
        // Forty pixels wide: the mask needs two 32-bit words a row.
        Fixture{"EightBitsMaskOfTwoWords", 40, 2, 8, 0, std::vector<std::uint32_t>(256, 0x445566),
                [](int x, int) { return static_cast<std::uint32_t>(x); },
                [](int x, int y) { return x >= 33 && y == 1; }},
        // The alpha channel is in use, so the mask (set everywhere) is ignored.
        Fixture{"ThirtyTwoBitsWithAlpha",
                3,
                2,
                32,
                0,
                {},
                [](int x, int y) {
                    // The alpha runs from 0 at (0, 0) to 0xCA at (2, 1), so it fits its byte, and
                    // the zero shows that a single transparent pixel does not bring the mask back.
                    return static_cast<std::uint32_t>(x * 0x55 + y * 0x20) << 24 | 0x00102030u |
                           static_cast<std::uint32_t>(x) << 8 | static_cast<std::uint32_t>(y);
                },
                [](int, int) { return true; }},
        // Alpha zero throughout: an older image, whose mask decides.
        Fixture{"ThirtyTwoBitsWithoutAlpha",
                3,
                2,
                32,
                0,
                {},
                [](int x, int y) {
                    // The largest value, at (2, 1), is 0x00B2B2C2, so nothing carries into the
                    // alpha byte and it remains zero in every pixel.
                    return 0x00A0B0C0u + static_cast<std::uint32_t>(x) * 0x010101u +
                           static_cast<std::uint32_t>(y) * 0x100000u;
                },
                [](int x, int y) { return x == y; }},
        // A colour table in front of 32-bit rows is skipped.
        Fixture{"ThirtyTwoBitsAfterAColourTable",
                2,
                2,
                32,
                3,
                {0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
                [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 2 + y); },
                [](int, int) { return false; }}),
    testing_support::caseName);

// ---------------------------------------------------------------------------
// Damaged data: each case names the field, and says "not valid" or "not supported".

struct Damage {
    const char* name;
    // Changes valid bytes in place, normally a single field or the length, so that the refusal can
    // be put down to that change.
    std::function<void(Bytes&)> damage;
    // A piece of the expected message, not the whole: it may stop before details that the case
    // does not care about.
    const char* message;
};

// Runs the reader and passes only if it raises EInvalidGraphic with the given text somewhere in
// its message. The failures do not stop the test.
void expectInvalidGraphic(const std::function<void()>& read, const char* message)
{
    try {
        read();
        // Reached only when the reader returned normally, having accepted bytes it should refuse.
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(e.Message().find(message), std::string::npos) << e.Message();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "wrong exception: " << e.what();
    }
}

TEST(IconImage, AColourJustPastAShortPaletteIsNotValid)
{
    // Three colours declared; index 3 is the first one past the palette.
    const Fixture f{"",
                    4,
                    2,
                    4,
                    3,
                    {0x111111, 0x222222, 0x333333},
                    [](int x, int y) { return x == 2 && y == 1 ? 3u : 2u; },
                    [](int, int) { return false; }};
    // The bad pixel is in the lower of two rows, which is stored first. The message must
    // nevertheless give row 1, counted from the top, so this also checks the flipping in the error
    // text.
    expectInvalidGraphic([&] { decodeIconImage(encode(f)); },
                         "not valid: pixel at column 2, row 1 from the top uses colour 3, "
                         "the palette has 3");
}

class DamagedImages : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedImages, RaiseEInvalidGraphic)
{
    Bytes image = iconImage();
    // The table's offsets and cut lengths assume this exact layout, so there is no point in
    // damaging an image of another size.
    ASSERT_EQ(image.size(), ImageSize);
    GetParam().damage(image);
    expectInvalidGraphic([&] { decodeIconImage(image); }, GetParam().message);
}

// Offsets count from the image's header: size at 0, width at 4, height at 8, planes at 12, depth
// at 14, compression at 16, colours used at 32. Cuts are chosen by section: the palette runs from
// 40 to 104, the colour rows to 616 and the mask to 744, so a length of 743 lacks just the last
// mask byte.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedImages,
    ::testing::Values(
        Damage{"Empty", [](Bytes& b) { b.clear(); }, "not valid: image is cut short: 0 bytes"},
        Damage{"ThreeBytes", [](Bytes& b) { b.resize(3); }, "not valid: image is cut short: 3"},
        Damage{"HeaderCutShort", [](Bytes& b) { b.resize(30); },
               "not valid: image is cut short inside the information header"},
        Damage{"CoreHeader", [](Bytes& b) { putU32(b, 0, 12); },
               "not supported: the 12-byte core information header"},
        Damage{"ShortHeader", [](Bytes& b) { putU32(b, 0, 20); },
               "not valid: biSize is 20, at least 40 expected"},
        Damage{"HeaderBeyondTheImage", [](Bytes& b) { putU32(b, 0, 100000); },
               "not valid: biSize is 100000, beyond the image's 744 bytes"},
        Damage{"PngImage",
               [](Bytes& b) {
                   // Overwrites the first eight bytes with the PNG signature and leaves the length
                   // alone. The reader must recognise it before taking the first four bytes for a
                   // header size.
                   const std::uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
                   std::copy(std::begin(png), std::end(png), b.begin());
               },
               "not supported: a PNG-compressed image"},
        Damage{"TwoPlanes", [](Bytes& b) { putU16(b, 12, 2); },
               "not valid: biPlanes is 2, must be 1"},
        Damage{"TwentyFourBits", [](Bytes& b) { putU16(b, 14, 24); },
               "not supported: 24 bits per pixel"},
        Damage{"ThreeBits", [](Bytes& b) { putU16(b, 14, 3); }, "not valid: biBitCount is 3"},
        Damage{"RunLengthCompressed", [](Bytes& b) { putU32(b, 16, 2); },
               "not supported: compression 2"},
        Damage{"ZeroWidth", [](Bytes& b) { putU32(b, 4, 0); }, "not valid: biWidth is 0"},
        Damage{"NegativeWidth", [](Bytes& b) { putU32(b, 4, static_cast<std::uint32_t>(-32)); },
               "not valid: biWidth is -32, must be positive"},
        Damage{"WidthOverTheLimit", [](Bytes& b) { putU32(b, 4, 257); },
               "not valid: biWidth is 257, more than 256"},
        Damage{"HugeWidth", [](Bytes& b) { putU32(b, 4, 0x7FFFFFFF); },
               "not valid: biWidth is 2147483647"},
        Damage{"OddHeight", [](Bytes& b) { putU32(b, 8, 63); }, "not valid: biHeight is 63"},
        Damage{"ZeroHeight", [](Bytes& b) { putU32(b, 8, 0); }, "not valid: biHeight is 0"},
        Damage{"TopDown", [](Bytes& b) { putU32(b, 8, static_cast<std::uint32_t>(-64)); },
               "not supported: top-down rows"},
        Damage{"HeightOverTheLimit", [](Bytes& b) { putU32(b, 8, 514); },
               "not valid: biHeight is 514"},
        Damage{"MorePaletteColoursThanBits", [](Bytes& b) { putU32(b, 32, 17); },
               "not valid: biClrUsed is 17, more than the 16 colours of 4 bits"},
        Damage{"PaletteCutShort", [](Bytes& b) { b.resize(70); },
               "not valid: palette is cut short: 64 bytes needed at 40, the image has 70"},
        Damage{"ColourRowsCutShort", [](Bytes& b) { b.resize(300); },
               "not valid: colour rows are cut short: 512 bytes needed at 104"},
        Damage{"MaskCutShort", [](Bytes& b) { b.resize(743); },
               "not valid: mask rows are cut short: 128 bytes needed at 616, the image has 743"},
        // Only two palette colours declared: the picture's other colours fall outside.
        Damage{"ColourBeyondThePalette", [](Bytes& b) { putU32(b, 32, 2); }, ", the palette has 2"},
        Damage{"HugeColourTableBeforeThirtyTwoBits",
               [](Bytes& b) {
                   // The table would need 4 * 4294967295 = 17179869180 bytes, more than 32 bits
                   // can hold. A size computed in 32 bits would wrap round and the message would
                   // show another number.
                   putU16(b, 14, 32);
                   putU32(b, 32, 0xFFFFFFFF);
               },
               "not valid: palette is cut short: 17179869180 bytes needed at 40"},
        Damage{"ThirtyTwoBitRowsCutShort", [](Bytes& b) { putU16(b, 14, 32); },
               "not valid: colour rows are cut short: 4096 bytes needed at 40"}),
    testing_support::caseName);

// Two entries: 32 x 32 with 16 colours as image 1, 256 x 256 (stored as 0) as image 2.
Bytes twoImageGroup()
{
    // A 6-byte directory and two entries of 14 bytes make 34. Entry 1 starts at 6 and entry 2 at
    // 20; whatever is not set below stays 0, including both sides and the colour count of entry 2.
    Bytes g(6 + 2 * 14, 0);
    putU16(g, 2, 1);
    putU16(g, 4, 2);
    g[6] = 32;
    g[7] = 32;
    g[8] = 16;
    putU16(g, 10, 1);
    putU16(g, 12, 4);
    putU32(g, 14, 744);
    putU16(g, 18, 1);
    putU16(g, 24, 1);
    putU16(g, 26, 32);
    // The size of a 256 x 256 image of 32 bits: 40 for the header, 262144 for the colours and 8192
    // for the mask.
    putU32(g, 28, 270376);
    putU16(g, 32, 2);
    return g;
}

TEST(IconGroup, ReadsEveryEntryAndTakesZeroSidesAs256)
{
    Bytes group = twoImageGroup();
    // The group grows from 34 to 36 bytes while the count stays 2. Spare bytes at the end must be
    // neither refused nor read as an entry.
    group.resize(group.size() + 2); // resource data padded to a 4-byte boundary
    const std::vector<IconGroupEntry> entries = parseIconGroup(group);
    ASSERT_EQ(entries.size(), 2u);

    EXPECT_EQ(entries[0].width, 32);
    EXPECT_EQ(entries[0].height, 32);
    EXPECT_EQ(entries[0].colorCount, 16);
    EXPECT_EQ(entries[0].bitCount, 4);
    EXPECT_EQ(entries[0].bytesInRes, 744u);
    EXPECT_EQ(entries[0].id, 1);

    // A side is stored in one byte, which cannot hold 256, so 0 stands for it. The colour count of
    // 0 gets no such treatment and is passed on as it is.
    EXPECT_EQ(entries[1].width, 256);
    EXPECT_EQ(entries[1].height, 256);
    EXPECT_EQ(entries[1].colorCount, 0);
    EXPECT_EQ(entries[1].planes, 1);
    EXPECT_EQ(entries[1].bitCount, 32);
    EXPECT_EQ(entries[1].bytesInRes, 270376u);
    EXPECT_EQ(entries[1].id, 2);
}

class DamagedGroups : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedGroups, RaiseEInvalidGraphic)
{
    // Built anew for each case, so one case's damage cannot reach the next.
    Bytes group = twoImageGroup();
    GetParam().damage(group);
    expectInvalidGraphic([&] { parseIconGroup(group); }, GetParam().message);
}

// Offsets below 6 hit the directory, 6 to 19 the first entry and 20 to 33 the second; the messages
// number the entries from 1. Three entries would need 6 + 3 * 14 = 48 bytes, and a length of 33 is
// one byte short of what two need.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedGroups,
    ::testing::Values(
        Damage{"Empty", [](Bytes& g) { g.clear(); }, "not valid: group is cut short: 0 bytes"},
        Damage{"DirectoryCutShort", [](Bytes& g) { g.resize(5); },
               "not valid: group is cut short: 5 bytes"},
        Damage{"Reserved", [](Bytes& g) { putU16(g, 0, 1); }, "not valid: reserved is 1"},
        Damage{"CursorGroup", [](Bytes& g) { putU16(g, 2, 2); }, "not supported: a cursor group"},
        Damage{"UnknownType", [](Bytes& g) { putU16(g, 2, 0); }, "not valid: type is 0"},
        Damage{"NoImages", [](Bytes& g) { putU16(g, 4, 0); }, "not valid: count is 0"},
        Damage{"MoreEntriesThanBytes", [](Bytes& g) { putU16(g, 4, 3); },
               "not valid: entries are cut short: 3 entries need 48 bytes, the group has 34"},
        Damage{"HugeCount", [](Bytes& g) { putU16(g, 4, 0xFFFF); },
               "not valid: entries are cut short: 65535 entries"},
        Damage{"LastEntryCutShort", [](Bytes& g) { g.resize(33); },
               "not valid: entries are cut short: 2 entries need 34 bytes, the group has 33"},
        Damage{"TwoPlanes", [](Bytes& g) { putU16(g, 24, 2); },
               "not valid: entry 2 of 2: planes is 2"},
        Damage{"OddBitCount", [](Bytes& g) { putU16(g, 12, 5); },
               "not valid: entry 1 of 2: bit count is 5"},
        Damage{"EmptyImage", [](Bytes& g) { putU32(g, 28, 0); },
               "not valid: entry 2 of 2: bytes in resource is 0"},
        Damage{"ResourceNumberZero", [](Bytes& g) { putU16(g, 18, 0); },
               "not valid: entry 1 of 2: id is 0"}),
    testing_support::caseName);

// ---------------------------------------------------------------------------
// The generator

TEST(MainIcon, GeneratorReproducesTheCommittedFile)
{
    testing_support::TemporaryDirectory dir;
    // Without a directory the generator would be started with an empty path, so the test stops
    // before running it.
    ASSERT_FALSE(dir.path().empty());
    ASSERT_EQ(testing_support::runProgram(MAKE_ICON, dir.path().string()), 0);
    const Bytes generated = readFile((dir.path() / "mainicon.ico").string());
    ASSERT_EQ(generated.size(), iconFile().size());
    // Compared as a plain truth value, so a mismatch does not print the contents of both files.
    EXPECT_TRUE(generated == iconFile());
}

} // namespace
