// An icon file split into the group directory and its numbered images.

#include "tools/form_compiler/IconFileSplitter.h"
#include "tests/tools/CompilerFixtures.h"
#include "tools/form_compiler/CompileError.h"

#include <gtest/gtest.h>

#include <string>

using namespace testing_support;

TEST(IconSplitter, MakesTheGroupDirectoryAndNumbersTheImagesFromOne)
{
    // Each row gives width, height, colour count, planes, bits per pixel and the image bytes. A
    // width or height of 0 is how the icon format writes 256, and it has to be passed on as 0.
    const Bytes file = makeIconFile({
        {16, 16, 16, 1, 4, bytesOf("first")},
        {0, 0, 0, 1, 32, bytesOf("second!")},
    });
    const IconFileSplitter icon(file, "test.ico");
    // A directory entry takes 16 bytes in the file but 14 here, because the 4-byte offset at its
    // end gives way to a 2-byte image number. Two entries make 6 + 2 * 14 = 34 bytes.
    const Bytes expectedGroup = {
        0,  0,  1,  0, 2, 0,                          // the file's header
        16, 16, 16, 0, 1, 0, 4,  0, 5, 0, 0, 0, 1, 0, // image 1
        0,  0,  0,  0, 1, 0, 32, 0, 7, 0, 0, 0, 2, 0, // image 2
    };
    EXPECT_EQ(icon.group(), expectedGroup);
    ASSERT_EQ(icon.images().size(), 2u);
    EXPECT_EQ(icon.images()[0], bytesOf("first"));
    EXPECT_EQ(icon.images()[1], bytesOf("second!"));
}

TEST(IconSplitter, RefusesADamagedFileSayingWhatIsWrong)
{
    // The header takes 6 bytes and the one entry 16, so the 6 image bytes start at 22 and the file
    // ends at 28. The cases patch copies of it: type at 2, count at 4, image size at 14, offset at
    // 18.
    const Bytes good = makeIconFile({{32, 32, 16, 1, 4, bytesOf("pixels")}});
    const auto with16 = [&](std::size_t at, std::uint16_t value) {
        Bytes file = good;
        putU16(file, at, value);
        return file;
    };
    const auto with32 = [&](std::size_t at, std::uint32_t value) {
        Bytes file = good;
        putU32(file, at, value);
        return file;
    };
    // A size of 7 at 22 ends at 29, one byte too far. The offset 0xFFFFFFFF plus 6 would wrap to 5
    // in 32-bit arithmetic and look as if it fitted.
    const struct {
        const char* what;
        Bytes file;
        const char* message;
    } cases[] = {
        {"shorter than a header", {0, 0, 1}, "6-byte header"},
        {"a cursor", with16(2, 2), "type 1"},
        {"no images", Bytes{0, 0, 1, 0, 0, 0}, "at least one image"},
        {"directory cut short", with16(4, 2), "directory of 2 entries"},
        {"image beyond the end", with32(14, 7), "image 1 (7 bytes at 22)"},
        {"offset wrapping around", with32(18, 0xFFFFFFFF), "within the file"},
        {"empty image", with32(14, 0), "image 1, it has none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            IconFileSplitter(c.file, "bad.ico");
            ADD_FAILURE() << "no error";
        } catch (const CompileError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("bad.ico: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    // The unpatched file must pass, or the refusals above would prove nothing about the patches.
    EXPECT_NO_THROW(IconFileSplitter(good, "good.ico"));
}
