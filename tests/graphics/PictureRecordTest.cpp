/*
 * Feeds stored picture records to TPicture.ReadData and checks what the picture then holds. A
 * record is the class name behind a length byte, a four-byte data length and a whole bitmap file.
 * makeRecord builds it from a file on disk or from one that makeBmpFile generates, and readRecord
 * passes it on through a memory stream. Good records are checked pixel by pixel, an unknown class
 * and a length of zero by the graphic they leave. Damaged records are read over a picture already
 * loaded, which must survive with the count of GDI handles unchanged.
 */
#include "platform/classes/Exception.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"
#include "tests/support/NamedCases.h"
#include "tests/support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>

using namespace testing_support;

namespace {

// The stream ends with this call, so the pixels checked afterwards must be held by the picture
// itself.
void readRecord(TPicture& picture, const Bytes& record)
{
    TMemoryStream stream(record);
    picture.ReadData(stream);
}

std::string resource(const char* name)
{
    return std::string(ODEJ_RESOURCES_DIR) + "/" + name;
}

} // namespace

class StoredPicture : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredPicture, LoadsIntoA24BitSectionHoldingTheRowsByteForByte)
{
    const Bytes file = readFile(resource(GetParam()));
    const Bytes record = makeRecord("TBitmap", file);
    // 12 bytes of prefix, 54 of bitmap headers and 94400 of rows. A resource of another size stops
    // the test here, before the fixed numbers below are used on it.
    ASSERT_EQ(record.size(), 94'466u);

    TPicture picture;
    readRecord(picture, record);
    TBitmap* bitmap = picture.Bitmap();
    ASSERT_EQ(bitmap->Width(), 157);
    ASSERT_EQ(bitmap->Height(), 200);
    BITMAP info;
    ASSERT_TRUE(GetObject(bitmap->Handle(), info));
    EXPECT_EQ(info.bmBitsPixel, 24);
    // 157 pixels of 3 bytes make 471, rounded up to a multiple of four: 472. Over 200 rows that
    // gives the 94400 bytes compared below.
    EXPECT_EQ(info.bmWidthBytes, 472);
    // Windows gives a pointer to the bits for a DIB section and null for other bitmaps; the
    // comparison below needs it.
    ASSERT_NE(info.bmBits, nullptr);
    // Skips the file header of 14 bytes and the information header of 40. Padding bytes are
    // compared too.
    EXPECT_EQ(std::memcmp(info.bmBits, file.data() + 54, 94'400), 0);

    // Equal bytes do not show which row counts as the top one; reading through the canvas does.
    for (int x = 0; x < 157; ++x) {
        for (int y = 0; y < 200; ++y) {
            ASSERT_EQ(static_cast<std::uint32_t>(bitmap->Canvas()->GetPixel(x, y)),
                      bmpPixel(file, x, y))
                << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothPictures, StoredPicture,
                         ::testing::Values("picture-a.bmp", "picture-b.bmp"));

TEST(PictureRecord, RowsAreReadBottomUpOrTopDownAsStored)
{
    // Each pixel's colour names its own position, so a flipped or shifted
    // row shows at once.
    const auto color = [](int x, int y) {
        // x goes into the lowest byte and y into the next: (2, 3) gives 0x20 + 0x3000 = 0x3020.
        return static_cast<std::uint32_t>(0x10 * x + 0x1000 * y);
    };
    for (const bool topDown : {false, true}) {
        TPicture picture;
        readRecord(picture, makeRecord("TBitmap", makeBmpFile(3, 4, color, 0, topDown)));
        TCanvas* canvas = picture.Bitmap()->Canvas();
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(static_cast<std::uint32_t>(canvas->GetPixel(x, y)), color(x, y))
                    << topDown << " " << x << "," << y;
            }
        }
        // Columns run from 0 to 2, so 3 is the first one outside, where GetPixel answers -1.
        EXPECT_EQ(canvas->GetPixel(3, 0), -1);
    }
}

TEST(PictureRecord, PaddingBytesNeverShowAsPixels)
{
    const auto color = [](int x, int y) {
        // Numbers the pixels 0 to 5 and gives the three channels different multiples: (2, 1) is
        // number 5, 0x0F0A05. Swapped or shifted bytes therefore change the colour.
        return static_cast<std::uint32_t>(0x030201 * (x + 3 * y));
    };
    TPicture zeroPadded, fullPadded;
    // Three pixels take 9 bytes and a row 12, so each row ends in 3 bytes of padding, filled with
    // 00 in one file and FF in the other.
    readRecord(zeroPadded, makeRecord("TBitmap", makeBmpFile(3, 2, color, 0x00)));
    readRecord(fullPadded, makeRecord("TBitmap", makeBmpFile(3, 2, color, 0xFF)));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(zeroPadded.Bitmap()->Canvas()->GetPixel(x, y),
                      fullPadded.Bitmap()->Canvas()->GetPixel(x, y));
            // The two pictures could agree and both be wrong, so one is also held against the
            // intended colours.
            EXPECT_EQ(static_cast<std::uint32_t>(fullPadded.Bitmap()->Canvas()->GetPixel(x, y)),
                      color(x, y));
        }
    }
}

TEST(PictureRecord, AnUnknownClassLeavesThePictureEmptyWithoutError)
{
    TPicture picture;
    readRecord(picture, makeRecord("TBitmap", makeBmpFile(2, 2, [](int, int) { return 0u; })));
    // Makes sure there is a graphic to lose; otherwise the null checked below would prove nothing.
    ASSERT_NE(picture.Graphic(), nullptr);
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    EXPECT_NO_THROW(readRecord(picture, makeRecord("TMetafile", Bytes(40, 0x55))));
    EXPECT_EQ(picture.Graphic(), nullptr);
    // Dropping the old graphic counts as one change.
    EXPECT_EQ(changes, 1);
}

TEST(PictureRecord, ALengthOfZeroGivesAnEmptyBitmap)
{
    TPicture picture;
    readRecord(picture, makeRecord("TBitmap", Bytes{}));
    // Unlike after an unknown class, a graphic exists here; it merely has no pixels.
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_TRUE(picture.Graphic()->Empty());
    EXPECT_EQ(picture.Width(), 0);
}

struct DamagedRecord {
    const char* name;
    std::function<void(Bytes& record)> damage; // applied to a valid 3 x 2 record
    // The exact class expected, not a base of it.
    const std::type_info& error;
    const char* message;
};

// Offsets into the record: 12 bytes of prefix, then the bitmap file.
constexpr std::size_t bmp = 12;

class DamagedRecords : public ::testing::TestWithParam<DamagedRecord> {};

TEST_P(DamagedRecords, RaiseTheirErrorAndKeepThePreviousPicture)
{
    // Two rows of 12 bytes behind 54 of headers make a file of 78 bytes and a record of 90;
    // several messages in the table rest on these numbers.
    Bytes record = makeRecord("TBitmap", makeBmpFile(3, 2, [](int, int) { return 0x123456u; }));
    GetParam().damage(record);

    TPicture picture;
    readRecord(picture, makeRecord("TBitmap", makeBmpFile(1, 1, [](int, int) { return 7u; })));
    // Counted after the first load, so the handles of the picture to be kept are included.
    const std::size_t before = liveGdiHandleCount();
    try {
        readRecord(picture, record);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(typeid(e), GetParam().error) << e.Message();
        EXPECT_NE(e.Message().find(GetParam().message), std::string::npos) << e.Message();
    }
    EXPECT_EQ(liveGdiHandleCount(), before);
    EXPECT_EQ(picture.Bitmap()->Canvas()->GetPixel(0, 0), 7);
}

// The first rows damage the bitmap inside a record whose length still fits, and expect
// EInvalidGraphic. The last four cut the record but leave its length field as it was, so the
// stream runs out and gives EReadError: 78 - 5 leaves 73 bytes of data, 10 bytes leave 2 of the
// length's 4, and 4 bytes leave 3 of the name's 7.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedRecords,
    ::testing::Values(
        DamagedRecord{"NoSignature", [](Bytes& r) { r[bmp] = 'X'; }, typeid(EInvalidGraphic),
                      "signature is not \"BM\""},
        DamagedRecord{"TwoPlanes", [](Bytes& r) { putU16(r, bmp + 26, 2); },
                      typeid(EInvalidGraphic), "biPlanes is 2, must be 1"},
        DamagedRecord{"SixtyFourBits", [](Bytes& r) { putU16(r, bmp + 28, 64); },
                      typeid(EInvalidGraphic), "not supported: 64 bits per pixel"},
        DamagedRecord{"JpegInside", [](Bytes& r) { putU32(r, bmp + 30, 4); },
                      typeid(EInvalidGraphic), "not supported: compression 4"},
        DamagedRecord{"RleOf24Bits", [](Bytes& r) { putU32(r, bmp + 30, 1); },
                      typeid(EInvalidGraphic), "not valid: compression RLE8 with 24 bits"},
        // Read as a core header, the info header's height (2) is its planes.
        DamagedRecord{"CoreHeaderSizeOverAnInfoHeader", [](Bytes& r) { putU32(r, bmp + 14, 12); },
                      typeid(EInvalidGraphic), "biPlanes is 2"},
        DamagedRecord{"ShortInfoHeader", [](Bytes& r) { putU32(r, bmp + 14, 20); },
                      typeid(EInvalidGraphic), "biSize is 20"},
        DamagedRecord{"InfoHeaderCutShort",
                      [](Bytes& r) {
                          r.resize(bmp + 30);
                          // The data length stands at 8, after the length byte and the seven
                          // letters of the name. It is set to match the cut, so that the bitmap's
                          // own check fails and not the stream. 30 bytes hold the file header and
                          // 16 of the information header's 40.
                          putU32(r, 8, 30);
                      },
                      typeid(EInvalidGraphic),
                      "not valid: file is cut short inside the information header"},
        DamagedRecord{"InfoHeaderBeyondTheFile", [](Bytes& r) { putU32(r, bmp + 14, 100000); },
                      typeid(EInvalidGraphic),
                      "not valid: biSize is 100000, beyond the file's 78 bytes"},
        DamagedRecord{"ZeroWidth", [](Bytes& r) { putU32(r, bmp + 18, 0); },
                      typeid(EInvalidGraphic), "biWidth is 0"},
        DamagedRecord{"ZeroHeight", [](Bytes& r) { putU32(r, bmp + 22, 0); },
                      typeid(EInvalidGraphic), "biHeight is 0"},
        DamagedRecord{"OffsetInsideHeaders", [](Bytes& r) { putU32(r, bmp + 10, 20); },
                      typeid(EInvalidGraphic), "bfOffBits is 20"},
        DamagedRecord{"RowsCutShort",
                      [](Bytes& r) {
                          r.resize(r.size() - 1);
                          // One byte less, 89 - 12 = 77, is enough to make the last row
                          // incomplete.
                          putU32(r, 8, static_cast<std::uint32_t>(r.size() - bmp));
                      },
                      typeid(EInvalidGraphic), "pixel rows are cut short"},
        DamagedRecord{"HugeSizeClaimed", [](Bytes& r) { putU32(r, bmp + 18, 0x7FFFFFFF); },
                      typeid(EInvalidGraphic),
                      "not supported: 2147483647 x 2 pixels, more than the 100000000"},
        DamagedRecord{"SizeBeyondTheRows", [](Bytes& r) { putU32(r, bmp + 18, 4000); },
                      typeid(EInvalidGraphic), "pixel rows are cut short"},
        DamagedRecord{"FileHeaderCutShort",
                      [](Bytes& r) {
                          r.resize(bmp + 10);
                          // Again the length agrees with the cut, so the 10 bytes reach the bitmap
                          // reader, which needs 14 for the file header.
                          putU32(r, 8, 10);
                      },
                      typeid(EInvalidGraphic), "file header alone needs 14"},
        DamagedRecord{"RecordCutShort", [](Bytes& r) { r.resize(r.size() - 5); },
                      typeid(EReadError), "bitmap data wants 78 bytes, 73 left"},
        DamagedRecord{"LengthCutShort", [](Bytes& r) { r.resize(10); }, typeid(EReadError),
                      "4 bytes wanted, 2 left"},
        DamagedRecord{"ClassNameCutShort", [](Bytes& r) { r.resize(4); }, typeid(EReadError),
                      "7 bytes wanted, 3 left"},
        DamagedRecord{"NothingAtAll", [](Bytes& r) { r.clear(); }, typeid(EReadError),
                      "1 bytes wanted, 0 left"}),
    testing_support::caseName);
