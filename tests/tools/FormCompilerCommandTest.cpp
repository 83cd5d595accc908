// The form_compiler program: its arguments, its outputs and how it fails.

#include "tools/form_compiler/FormCompilerCommand.h"
#include "tests/tools/CompilerFixtures.h"
#include "tests/tools/StreamDecoder.h"
#include "tools/form_compiler/IconFileSplitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

// The caption is UTF-8 here and must come out as code page 1250 bytes. The picture is named
// without a folder, so tiny.bmp has to lie beside the form text.
const std::string smallForm = "object Form1: TForm1\n"
                              "  Caption = 'Zażółć'\n"
                              "  object Image1: TImage\n"
                              "    Picture.Data = bitmap('tiny.bmp')\n"
                              "  end\n"
                              "end\n";

struct ProgramRun {
    int status;
    std::string errors;
};

// Calls the command in this process, so the exit status is a plain return value and the messages
// land in a string that the tests can search.
ProgramRun runCompiler(const std::vector<std::string>& arguments)
{
    std::ostringstream errors;
    const int status = FormCompilerCommand::run(arguments, errors);
    return {status, errors.str()};
}

// A directory iterator promises no order, so the names are sorted before comparing. Sorting goes
// by byte value, which puts "Unit1.form" ahead of the lower-case names.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A folder with the small form, its picture and a one-image icon.
class CompilerFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body. With an empty folder path,
        // path() would give bare names and the tests would write into the current directory.
        ASSERT_FALSE(folder_.path().empty()) << "no temporary folder";
        writeFile(path("Unit1.form"), smallForm);
        writeFile(path("tiny.bmp"), Pictures::tiny());
        writeFile(path("icon.ico"), icon());
    }

    // The image content is arbitrary text, because the splitter copies image bytes without
    // decoding them. Being static and repeatable, it also lets a test rebuild the expected group.
    static Bytes icon() { return makeIconFile({{32, 32, 16, 1, 4, bytesOf("image bytes")}}); }

    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }

    // Passes four arguments, so both outputs are requested. Tests that need another argument count
    // call runCompiler directly.
    ProgramRun run(const std::string& form = "Unit1.form", const std::string& icon = "icon.ico")
    {
        return runCompiler({path(form), path(icon), path("out.cpp"), path("out.bin")});
    }

    TemporaryDirectory folder_;
};

} // namespace

TEST_F(CompilerFolder, WritesTheTableWithFormGroupAndImageAndTheBareStream)
{
    const ProgramRun result = run();
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");

    const Bytes stream = readFile(path("out.bin"));
    const DecodedObject form = StreamDecoder(stream).decode();
    // One byte per letter in code page 1250: ż is BF, ó is F3, ł is B3 and ć is E6.
    EXPECT_EQ(form.property("Caption").text, "Za\xBF\xF3\xB3\xE6");
    EXPECT_EQ(form.child("Image1").property("Picture.Data").binary,
              makeRecord("TBitmap", Pictures::tiny()));

    const std::string source = [&] {
        const Bytes bytes = readFile(path("out.cpp"));
        return std::string(bytes.begin(), bytes.end());
    }();
    const auto arrays = arraysIn(source);
    ASSERT_EQ(arrays.size(), 3u);
    // The arrays are numbered in the order form, icon group, icon image. The first must equal the
    // bare stream byte for byte, so both outputs carry the same compiled form.
    EXPECT_EQ(arrays.at("resource0"), stream);
    EXPECT_EQ(arrays.at("resource1"), IconFileSplitter(icon(), "icon.ico").group());
    EXPECT_EQ(arrays.at("resource2"), bytesOf("image bytes"));
    // For the class TForm1 the entry is called TFORM1, in capitals.
    EXPECT_NE(source.find("{RT_RCDATA, \"TFORM1\", 1045, resource0, true}"), std::string::npos);
    EXPECT_NE(source.find("{RT_GROUP_ICON, \"MAINICON\", 1045, resource1, true}"),
              std::string::npos);
    EXPECT_NE(source.find("{RT_ICON, \"#1\", 1045, resource2, true}"), std::string::npos);
    // The temporary names are gone once the outputs are in place.
    EXPECT_EQ(
        filesIn(folder_.path()),
        (std::vector<std::string>{"Unit1.form", "icon.ico", "out.bin", "out.cpp", "tiny.bmp"}));
}

TEST_F(CompilerFolder, TheBareStreamIsOptional)
{
    const ProgramRun result = runCompiler({path("Unit1.form"), path("icon.ico"), path("out.cpp")});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_TRUE(fs::exists(path("out.cpp")));
    EXPECT_FALSE(fs::exists(path("out.bin")));
}

TEST_F(CompilerFolder, OnAnyErrorExitsWithOneAndLeavesThePreviousOutputs)
{
    // The quote that opens the unfinished string is the 13th character of the second line, which
    // gives the ":2:13: " expected below.
    writeFile(path("broken.form"), std::string("object Form1: TForm1\n  Caption = 'open\nend\n"));
    // A header that announces one image and then stops: 6 bytes where header and directory need
    // 22.
    writeFile(path("broken.ico"), Bytes{0, 0, 1, 0, 1, 0});
    const struct {
        const char* what;
        std::string form;
        std::string icon;
        std::string message;
    } cases[] = {
        {"a fault in the form text", "broken.form", "icon.ico", path("broken.form") + ":2:13: "},
        {"a missing form text", "absent.form", "icon.ico", "cannot read the form text"},
        {"a damaged icon", "Unit1.form", "broken.ico",
         path("broken.ico") + ": expected a directory"},
        {"a missing icon", "Unit1.form", "absent.ico", "cannot read the icon file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both outputs are rewritten for each case, so a case that damaged them cannot influence
        // the next one.
        writeFile(path("out.cpp"), std::string("previous source"));
        writeFile(path("out.bin"), std::string("previous stream"));
        const ProgramRun result = run(c.form, c.icon);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
        EXPECT_EQ(readFile(path("out.cpp")), bytesOf("previous source"));
        EXPECT_EQ(readFile(path("out.bin")), bytesOf("previous stream"));
    }
}

// The inputs are good and out.cpp could be written, but the folder for the stream does not exist.
// The listing must show just the three inputs, which rules out both a lone out.cpp and a leftover
// temporary file.
TEST_F(CompilerFolder, AnOutputThatCannotBeWrittenKeepsTheOtherFromAppearing)
{
    const ProgramRun result = runCompiler(
        {path("Unit1.form"), path("icon.ico"), path("out.cpp"), path("no-such-folder/out.bin")});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("no-such-folder/out.bin"), std::string::npos) << result.errors;
    EXPECT_EQ(filesIn(folder_.path()),
              (std::vector<std::string>{"Unit1.form", "icon.ico", "tiny.bmp"}));
}

TEST(FormCompilerProgram, WantsThreeOrFourArguments)
{
    // None and two are too few, five is one too many. The names need not exist, since the count
    // alone decides.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{}, {"a", "b"}, {"a", "b", "c", "d", "e"}}) {
        const ProgramRun result = runCompiler(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find("usage: form_compiler FORM_TEXT ICON_FILE OUT_CPP"),
                  std::string::npos);
    }
}
