// Files that are no picture the program can show: each gives an exception
// of the platform's family whose message names the file and says why, and
// the picture keeps what it had.

#include "platform/classes/Exception.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"
#include "tests/support/NamedCases.h"
#include "tests/support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <typeinfo>

#ifndef _WIN32
#include <sys/stat.h>
#endif

using testing_support::Bytes;
using testing_support::putU32;
using testing_support::readFile;

namespace {

// The stored pictures are read from here and left unchanged; whatever a case damages is a copy in
// memory, written into the test's ScratchFolder.
const std::filesystem::path pictures = ODEJ_PICTURES_DIR;

// A folder of the test's own, removed with what it holds.
class ScratchFolder {
public:
    // Needs a running test, since current_test_info() is null outside one. In a parameterised test
    // the name has a slash before the case's part, so the path is two folders deep and the missing
    // parent has to be created as well.
    ScratchFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("odej-picture-errors-" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
    {
        // A run that was stopped may have left its folder behind; without this, the "Missing" case
        // could find an old file. A path that does not exist is no error here.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Binary mode keeps Windows from turning a 0x0A byte into two. Empty bytes still create a file of
// length zero, which the "Empty" case needs. The stream closes on return, so the file is complete
// before the picture reads it.
void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes fixture(const char* name)
{
    return readFile((pictures / name).string());
}

// PNG stores its numbers with the highest byte first, so the shifts run 24, 16, 8, 0: 10001, which
// is 0x2711, becomes 00 00 27 11. at() throws on a place past the end instead of writing there.
void putU32BigEndian(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes.at(at + static_cast<std::size_t>(i)) =
            static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

struct BadFile {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores, as GoogleTest demands.
    const char* name;
    // Makes the file (or leaves it missing) at the path given.
    std::function<void(const std::filesystem::path&)> make;
    // A reference is enough, because type_info objects live until the program ends. It is compared
    // with the thrown object's own type, so a class derived from the one named here would not
    // match.
    const std::type_info& error;
    // Looked for anywhere in the message, so a row may give just the part that matters to it.
    const char* why;
};

// The parameter is a copy, so the caller's bytes stay whole. keep must not exceed their size:
// resize would then append zeros instead of cutting.
Bytes cutShort(Bytes bytes, std::size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

} // namespace

class BadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFiles, NameTheFileSayWhyAndKeepThePicture)
{
    // Declared before the picture and so destroyed after it: the folder goes when the picture no
    // longer exists.
    const ScratchFolder folder;
    const std::filesystem::path path = folder.path() / "picture";
    GetParam().make(path);

    TPicture picture;
    // A good picture comes first, so that there is something to keep when the second load fails.
    picture.LoadFromFile(pictures / "rgb8.png");
    // The pixel is read before the handles are counted, so any handle that the canvas needs is
    // already in the count.
    const TColor before = picture.Bitmap()->Canvas()->GetPixel(3, 4);
    const std::size_t handles = liveGdiHandleCount();
    int changes = 0;
    // Set after the good load, which therefore does not count as a change.
    picture.OnChange = [&](TObject*) { ++changes; };
    try {
        picture.LoadFromFile(path);
        // FAIL() records the failure and returns from the test; it throws nothing that the handler
        // below could take for the expected error.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(typeid(e), GetParam().error) << e.Message();
        // Searching backwards from position 0 can match at the start alone, so the check below
        // means "begins with". The text after the colon is left to the row's why.
        const std::string expected = "Cannot read \"" + path.string() + "\": ";
        EXPECT_EQ(e.Message().rfind(expected, 0), 0u) << e.Message();
        EXPECT_NE(e.Message().find(GetParam().why), std::string::npos) << e.Message();
        EXPECT_EQ(e.MessageUtf8(), e.Message()) << "an ASCII name reads the same in both";
    }
    EXPECT_EQ(changes, 0);
    // A higher count would mean that the failed load left a bitmap or device context behind, a
    // lower one that it gave up something of the old picture.
    EXPECT_EQ(liveGdiHandleCount(), handles);
    EXPECT_EQ(picture.Bitmap()->Canvas()->GetPixel(3, 4), before);
}

// The error type splits the table: a path that cannot be opened as a file gives EFOpenError, while
// a file that was opened but holds no usable picture gives EInvalidGraphic.
INSTANTIATE_TEST_SUITE_P(
    Table, BadFiles,
    ::testing::Values(
        BadFile{"Missing", [](const auto&) {}, typeid(EFOpenError), "the file does not exist"},
        BadFile{"Folder", [](const auto& p) { std::filesystem::create_directory(p); },
                typeid(EFOpenError), "it is a folder, not a file"},
        BadFile{"InAFolderThatIsAFile",
                [](const auto& p) {
                    // The test's path names a file inside a file.
                    writeFile(p.parent_path() / "plain", Bytes{1, 2, 3});
                    std::filesystem::rename(p.parent_path() / "plain", p.parent_path() / "x");
                },
                typeid(EFOpenError), "the file does not exist"},
        BadFile{"Empty", [](const auto& p) { writeFile(p, {}); }, typeid(EInvalidGraphic),
                "the file is empty"},
        BadFile{"NotAPicture",
                [](const auto& p) {
                    // These bytes begin as a GIF does: a real picture format, but none of the
                    // three that the message lists.
                    writeFile(p, Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0});
                },
                typeid(EInvalidGraphic), "the file is no BMP, PNG or JPEG picture"},
        BadFile{"BmpCutShort",
                [](const auto& p) { writeFile(p, cutShort(fixture("bits4-palette.bmp"), 200)); },
                typeid(EInvalidGraphic), "Bitmap image is not valid: pixel rows are cut short"},
        BadFile{"PngCutShort",
                [](const auto& p) { writeFile(p, cutShort(fixture("rgb8.png"), 300)); },
                typeid(EInvalidGraphic), "PNG image is not valid: the file is cut short"},
        BadFile{"PngSignatureCutShort",
                [](const auto& p) { writeFile(p, cutShort(fixture("rgb8.png"), 5)); },
                typeid(EInvalidGraphic), "PNG image is not valid: the file is cut short"},
        BadFile{"JpegCutShort",
                [](const auto& p) {
                    // Inside the scan, after every header.
                    const Bytes whole = fixture("baseline.jpg");
                    writeFile(p, cutShort(whole, whole.size() - 100));
                },
                typeid(EInvalidGraphic), "JPEG image is not valid: the file is cut short"},
        BadFile{"ProgressiveJpegCutShort",
                [](const auto& p) {
                    const Bytes whole = fixture("progressive.jpg");
                    writeFile(p, cutShort(whole, whole.size() - 40));
                },
                typeid(EInvalidGraphic), "JPEG image is not valid: the file is cut short"},
        BadFile{"PngDamaged",
                [](const auto& p) {
                    // A byte of the image data changed: its check sum fails.
                    Bytes png = fixture("rgb8.png");
                    const std::string text(png.begin(), png.end());
                    // The find gives the start of the chunk's four-letter type, so + 14 is the
                    // eleventh byte of its data. XOR with a value other than zero is sure to
                    // change the byte, whatever it was.
                    png.at(text.find("IDAT") + 14) ^= 0x55;
                    writeFile(p, png);
                },
                typeid(EInvalidGraphic), "PNG image is not valid: "},
        BadFile{"JpegDamaged",
                [](const auto& p) {
                    // A Huffman table's counts claim more codes than it holds.
                    Bytes jpeg = fixture("baseline.jpg");
                    // Starts at 2, past the marker that opens a JPEG file. FF C4 opens a Huffman
                    // table segment: two bytes of length, one of class and number, then at i + 5
                    // the sixteen counts, one for each code length. All set to 255 they claim 4080
                    // codes, 255 of them one bit long, where just two such codes can exist.
                    for (std::size_t i = 2; i + 4 < jpeg.size(); ++i) {
                        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC4) {
                            for (std::size_t k = 0; k < 16; ++k) {
                                jpeg[i + 5 + k] = 0xFF;
                            }
                            break;
                        }
                    }
                    writeFile(p, jpeg);
                },
                typeid(EInvalidGraphic), "JPEG image is not valid: "},
        BadFile{"BmpNotSupported",
                [](const auto& p) {
                    Bytes bmp = fixture("bits32-top-down.bmp");
                    // The bits per pixel stand 14 bytes into the information header, which follows
                    // the 14-byte file header: 14 + 14 = 28.
                    testing_support::putU16(bmp, 28, 64);
                    writeFile(p, bmp);
                },
                typeid(EInvalidGraphic), "Bitmap image is not supported: 64 bits per pixel"},
        BadFile{"JpegArithmeticCoding",
                [](const auto& p) {
                    Bytes jpeg = fixture("baseline.jpg");
                    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
                        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
                            // FF C0 opens the frame header of a baseline JPEG, FF C9 that of a
                            // sequential one with arithmetic coding. The scan itself stays Huffman
                            // coded, so the refusal has to come from the marker.
                            jpeg[i + 1] = 0xC9;
                            break;
                        }
                    }
                    writeFile(p, jpeg);
                },
                typeid(EInvalidGraphic), "JPEG image is not supported: arithmetic coding"},
        BadFile{"BmpOverTheLimit",
                [](const auto& p) {
                    Bytes bmp = fixture("bits32-top-down.bmp");
                    putU32(bmp, 18, 20000);
                    // A negative height means rows stored top-down. The message must give it
                    // without the sign, and the limit must be applied to its size: 20000 x 20000
                    // is 400000000 pixels.
                    putU32(bmp, 22, static_cast<std::uint32_t>(-20000));
                    writeFile(p, bmp);
                },
                typeid(EInvalidGraphic),
                "20000 x 20000 pixels, more than the 100000000 a picture may have"},
        BadFile{"PngOverTheLimit",
                [](const auto& p) {
                    Bytes png = fixture("rgb8.png");
                    // Width and height follow the 8-byte signature and the header chunk's length
                    // and type, 4 bytes each: offsets 16 and 20. 10001 x 10000 is 100010000, just
                    // over the limit. The chunk's check sum is not renewed, yet the row expects
                    // the message about the size.
                    putU32BigEndian(png, 16, 10001);
                    putU32BigEndian(png, 20, 10000);
                    writeFile(p, png);
                },
                typeid(EInvalidGraphic),
                "10001 x 10000 pixels, more than the 100000000 a picture may have"},
        BadFile{"JpegOverTheLimit",
                [](const auto& p) {
                    Bytes jpeg = fixture("baseline.jpg");
                    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
                        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
                            // After the marker come two bytes of length and one of precision, then
                            // height and width, two bytes each. Their product, 4294836225, does
                            // not fit a signed 32-bit number, so a product taken in int would miss
                            // the limit.
                            jpeg[i + 5] = jpeg[i + 6] = jpeg[i + 7] = jpeg[i + 8] = 0xFF;
                            break;
                        }
                    }
                    writeFile(p, jpeg);
                },
                typeid(EInvalidGraphic),
                "65535 x 65535 pixels, more than the 100000000 a picture may have"}),
    testing_support::caseName);

// The name is the file's own, whatever it holds: 1250's letters stand in
// the 1250 message as they are, the rest is escaped there; the UTF-8
// message has every character.
TEST(PictureFileNames, ReachTheMessageWhole)
{
    const ScratchFolder folder;
    const std::filesystem::path name =
        std::filesystem::path(folder.path()) / std::filesystem::path(u8"zdj\u0119cie-\u0416.png");
    try {
        TPicture picture;
        picture.LoadFromFile(name);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        const std::string folderText = folder.path().string();
        // The literal is split after \xEA because a hex escape takes in every hex digit that
        // follows, and the "c" of "cie" is one. The UTF-8 text below is split after \x99 for the
        // same reason.
        EXPECT_EQ(e.Message(), "Cannot read \"" + folderText +
                                   std::string(1, std::filesystem::path::preferred_separator) +
                                   "zdj\xEA"
                                   "cie-\\u0416.png\": the file does not exist");
        EXPECT_EQ(e.MessageUtf8(), "Cannot read \"" + folderText +
                                       std::string(1, std::filesystem::path::preferred_separator) +
                                       "zdj\xC4\x99"
                                       "cie-\xD0\x96.png\": the file does not exist");
    }
}

#ifndef _WIN32
// A Linux name need not be UTF-8: a byte that is none is shown escaped.
TEST(PictureFileNames, ShowBytesThatAreNoTextEscaped)
{
    const ScratchFolder folder;
    // FF occurs nowhere in valid UTF-8, while C4 85 is a proper letter, so one name tests both
    // treatments side by side.
    const std::filesystem::path name = folder.path() / std::string("bad-\xFF-\xC4\x85.bmp");
    writeFile(name, {});
    try {
        TPicture picture;
        picture.LoadFromFile(name);
        FAIL() << "no exception";
    } catch (const EInvalidGraphic& e) {
        // The doubled backslash makes the escape four plain characters in the message. The letter
        // after it becomes B9, its byte in 1250; the UTF-8 message below keeps C4 85.
        EXPECT_NE(e.Message().find("bad-\\xFF-\xB9.bmp\": the file is empty"), std::string::npos)
            << e.Message();
        EXPECT_NE(e.MessageUtf8().find("bad-\\xFF-\xC4\x85.bmp\": the file is empty"),
                  std::string::npos)
            << e.MessageUtf8();
    }
}

// A pipe with nobody writing would keep a reader waiting: it is refused
// at once.
TEST(PictureFileNames, APipeIsRefusedAtOnce)
{
    const ScratchFolder folder;
    const std::filesystem::path name = folder.path() / "pipe";
    // Opening a pipe for reading normally blocks until a writer comes, so a load that tried it
    // would show as a test that hangs, not as one that fails.
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    TPicture picture;
    EXPECT_THROW(picture.LoadFromFile(name), EFOpenError);
    // The check above already demands the exception; this second load is there to read its
    // message.
    try {
        picture.LoadFromFile(name);
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message().find("it is not an ordinary file"), std::string::npos);
    }
}
#endif
