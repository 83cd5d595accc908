// Every input of the committed fuzz corpus, replayed in the ordinary build:
// each must either load or fail with the platform's exception, leaving no
// graphics handle behind. An input that once crashed a reader belongs here.

#include "app/Unit1.h"
#include "platform/classes/Exception.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/BmpDecoder.h"
#include "platform/graphics/ExifOrientation.h"
#include "platform/graphics/JpegDecoder.h"
#include "platform/graphics/PictureFile.h"
#include "platform/graphics/PngDecoder.h"
#include "platform/graphics/TPicture.h"
#include "platform/user/UriList.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Paths come back in whatever order the system lists them, and subdirectories are not entered. A
// directory that does not exist throws from the iterator and fails the test. An empty one gives an
// empty vector, which each caller rejects, since its loop would otherwise pass without checking
// anything.
std::vector<std::filesystem::path> corpus(const char* target)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ODEJ_CORPUS_DIR) + "/" + target)) {
        files.push_back(entry.path());
    }
    return files;
}

} // namespace

TEST(FuzzCorpus, FormStreamsLoadOrFailCleanly)
{
    const std::vector<std::filesystem::path> files = corpus("form");
    ASSERT_FALSE(files.empty());
    // The baseline is taken once, before the first input. The check in the loop stops at the first
    // difference, because one leaked handle would make every later file fail too and hide which
    // one leaked it.
    const std::size_t handles = liveGdiHandleCount();
    for (const auto& file : files) {
        // The bytes must be in place before the form is constructed, as the constructor takes no
        // stream.
        testing_support::setTestForm(testing_support::readFile(file.string()));
        try {
            // The form lives only inside the try block, so it is already destroyed when the
            // handles are counted.
            TForm1 form(nullptr);
        } catch (const Exception&) {
        }
        ASSERT_EQ(liveGdiHandleCount(), handles) << file;
    }
}

TEST(FuzzCorpus, BitmapsLoadOrFailCleanly)
{
    const std::vector<std::filesystem::path> files = corpus("bmp");
    ASSERT_FALSE(files.empty());
    const std::size_t handles = liveGdiHandleCount();
    for (const auto& file : files) {
        const testing_support::Bytes bytes = testing_support::readFile(file.string());
        // The same bytes go in twice, as a bare file and as a picture record. Each has its own try
        // block, so a refusal by the first reader does not skip the second.
        try {
            decodeBmpFile(bytes);
        } catch (const Exception&) {
        }
        try {
            TMemoryStream stream(bytes);
            TPicture picture;
            picture.ReadData(stream);
        } catch (const Exception&) {
        }
        ASSERT_EQ(liveGdiHandleCount(), handles) << file;
    }
}

TEST(FuzzCorpus, PngsAndJpegsLoadOrFailCleanly)
{
    for (const char* target : {"png", "jpeg"}) {
        const std::vector<std::filesystem::path> files = corpus(target);
        ASSERT_FALSE(files.empty()) << target;
        const std::size_t handles = liveGdiHandleCount();
        for (const auto& file : files) {
            const testing_support::Bytes bytes = testing_support::readFile(file.string());
            try {
                // The decoder is given the bytes alone, not which of the two directories they came
                // from.
                decodePictureBytes(bytes);
            } catch (const Exception&) {
            }
            ASSERT_EQ(liveGdiHandleCount(), handles) << file;
        }
    }
}

TEST(FuzzCorpus, OrientationsAreOneOfTheEight)
{
    const std::vector<std::filesystem::path> files = corpus("exif");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        const testing_support::Bytes bytes = testing_support::readFile(file.string());
        // Nothing is caught here: both readers must return a value even for damaged bytes, and an
        // exception would fail the test.
        for (const int orientation : {readJpegOrientation(bytes), readExifOrientation(bytes)}) {
            EXPECT_GE(orientation, 1) << file;
            EXPECT_LE(orientation, 8) << file;
        }
    }
}

TEST(FuzzCorpus, FileListsGiveOnlyAbsoluteNames)
{
    const std::vector<std::filesystem::path> files = corpus("urilist");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        const testing_support::Bytes bytes = testing_support::readFile(file.string());
        const UriListFiles list = parseUriList(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "");
        // An input that gives neither a file nor a refusal fails, so one without any entry cannot
        // be added to this directory.
        EXPECT_FALSE(list.files.empty() && list.refused.empty()) << file;
        for (const std::string& name : list.files) {
            EXPECT_TRUE(name.starts_with('/')) << file << ": " << name;
            // A zero byte would end the name early wherever it is passed on as a C string.
            EXPECT_EQ(name.find('\0'), std::string::npos) << file;
        }
    }
}
