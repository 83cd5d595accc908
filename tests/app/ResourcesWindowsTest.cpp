// The Windows program's resource section, as windres compiled it from
// resources/odejmowanie.rc.in, read back through the resource lookup.

#include "platform/classes/Resources.h"
#include "platform/controls/TApplication.h"
#include "platform/graphics/IconGroup.h"
#include "platform/graphics/IconImage.h"
#include "tests/support/ModuleInfoWindows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector, not an error, so a caller has to check the
// size before it trusts the bytes. Binary mode keeps Windows from translating line ends in the
// data.
Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies the entry's bytes into a vector, so that they compare with what readFile returns.
Bytes bytesOf(const ResourceEntry& entry)
{
    return Bytes(entry.bytes.begin(), entry.bytes.end());
}

} // namespace

TEST(ResourceSection, TheFormIsTheFormCompilersStreamInPolish)
{
    const Bytes compiled = readFile(ODEJ_FORM_BINARY);
    // The bound is 188,932 bytes. It also stops the test here when the file could not be read, as
    // readFile then returns nothing and the comparison below would hide the cause.
    ASSERT_GT(compiled.size(), 2 * 94'466u);
    const ResourceEntry* form = FindResource("TFORM1", RT_RCDATA);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(bytesOf(*form), compiled);
    EXPECT_EQ(form->language, polishLanguage);
    // Names are compared without regard to case, and an entry found once
    // is the same entry after.
    EXPECT_EQ(FindResource("tForm1", RT_RCDATA), form);
}

TEST(ResourceSection, TheIconGroupNamesOne32By32ImageOf16Colours)
{
    const ResourceEntry* group = FindResource("MAINICON", RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->language, polishLanguage);
    const std::vector<IconGroupEntry> entries = parseIconGroup(group->bytes);
    // An assertion that ends the test, because entries[0] is read right after it.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].width, 32);
    EXPECT_EQ(entries[0].height, 32);
    EXPECT_EQ(entries[0].bitCount, 4);
    // The size follows from the format: a 40-byte header, 16 colours of 4 bytes (64), 32 x 32
    // pixels at 4 bits (512) and a mask at 1 bit (128) make 744. The image resource below must
    // have the same length.
    EXPECT_EQ(entries[0].bytesInRes, 744u);

    // An image has a number for its name, and the lookup takes it as "#" and decimal digits: id 1
    // is asked for as "#1".
    const ResourceEntry* image = FindResource("#" + std::to_string(entries[0].id), RT_ICON);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bytes.size(), 744u);
    const IconPixels pixels = decodeIconImage(image->bytes);
    EXPECT_EQ(pixels.width, 32);
    EXPECT_EQ(pixels.height, 32);
    // The application takes its icon from there.
    EXPECT_EQ(Application->Icon().argb, pixels.argb);
}

TEST(ResourceSection, WhatItDoesNotHoldIsNotFound)
{
    struct Case {
        std::string_view name;
        ResourceType type;
    };
    // Besides absent names, the cases hold names that exist under another type, a number above the
    // 16-bit limit of 65535, digits followed by a letter, an empty name and a byte outside ASCII.
    // The last view is 7 characters long and includes the terminating zero, so a lookup that
    // stopped at the zero would wrongly find the form.
    const Case cases[] = {
        {"TFORM2", RT_RCDATA},     {"MAINICON", RT_RCDATA},
        {"TFORM1", RT_GROUP_ICON}, {"#0", RT_ICON},
        {"#65", RT_ICON},          {"#70000", RT_ICON},
        {"#1x", RT_ICON},          {"", RT_RCDATA},
        {"TF\xD3RM1", RT_RCDATA},  {std::string_view("TFORM1\0", 7), RT_RCDATA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(FindResource(c.name, c.type), nullptr);
    }
}

// The copyright notice of LICENSE, and the holder it names after the
// years.
struct Notice {
    std::string line;
    std::string holder;
};

// Returns the first line that has the prefix, at least one character of years and something after
// them. If the file cannot be opened or no line fits, both strings are empty, which the caller
// detects by the holder.
Notice licenceNotice()
{
    std::ifstream in(ODEJ_LICENSE_FILE);
    for (std::string line; std::getline(in, line);) {
        const std::string prefix = "Copyright (c) ";
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        // The search starts behind the prefix, at index 14, and passes over digits, commas, spaces
        // and hyphens. A result of npos means that nothing follows the years, and a result of 14
        // that there are no years; either way the loop goes on to the next line.
        const std::size_t years = line.find_first_not_of("0123456789, -", prefix.size());
        if (years != std::string::npos && years > prefix.size()) {
            return Notice{line, line.substr(years)};
        }
    }
    return {};
}

TEST(ResourceSection, TheVersionInformationNamesTheProgramAndItsHolder)
{
    // The description is the name the system shows for the running program.
    EXPECT_EQ(testing_support::ownVersionString("FileDescription"), "Odejmowanie bitmap");
    EXPECT_EQ(testing_support::ownVersionString("ProductName"), "Odejmowanie bitmap");
    EXPECT_EQ(testing_support::ownVersionString("ProductVersion"), ODEJ_VERSION);
    EXPECT_EQ(testing_support::ownVersionString("FileVersion"), ODEJ_VERSION);
    EXPECT_EQ(testing_support::ownVersionString("OriginalFilename"), "odejmowanie.exe");
    const Notice notice = licenceNotice();
    // Without this check an unread licence would leave two empty strings to compare with the
    // version information.
    ASSERT_FALSE(notice.holder.empty()) << ODEJ_LICENSE_FILE << " names no holder";
    EXPECT_EQ(testing_support::ownVersionString("CompanyName"), notice.holder);
    EXPECT_EQ(testing_support::ownVersionString("LegalCopyright"), notice.line);
}

TEST(ResourceSection, TheManifestTellsTheSystemThatTheProgramScalesItself)
{
    EXPECT_EQ(testing_support::manifestWindowsSetting(
                  "http://schemas.microsoft.com/SMI/2005/WindowsSettings", "dpiAware"),
              "true");
    // The value is a list in order of preference: Windows takes the first item it knows. A Windows
    // that does not know this setting at all goes by dpiAware above.
    EXPECT_EQ(testing_support::manifestWindowsSetting(
                  "http://schemas.microsoft.com/SMI/2016/WindowsSettings", "dpiAwareness"),
              "PerMonitorV2, System");
}

TEST(ResourceSection, TheManifestAsksForTheInvokersRightsOnly)
{
    const testing_support::RunLevel runLevel = testing_support::manifestRunLevel();
    EXPECT_EQ(runLevel.level, "asInvoker");
    EXPECT_FALSE(runLevel.uiAccess);
}

TEST(ResourceSection, TheManifestNamesEverySystemTheProgramRunsOn)
{
    // Vista, 7, 8, 8.1, and 10 and 11.
    const std::vector<std::string> expected = {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"};
    // Vectors are compared element by element, so the order of the identifiers in the manifest
    // counts too.
    EXPECT_EQ(testing_support::manifestSupportedSystems(), expected);
}

// The system resolved the manifest's dependency: the common controls of
// version 6 are in the process's activation context, so the message box
// and every control it loads are theirs. (Their own DllGetVersion would
// tell 6 on the system, but Wine's copy of version 6 reports 5.81.)
TEST(ResourceSection, TheProgramGetsVersion6OfTheCommonControls)
{
    const std::vector<std::string> assemblies = testing_support::activationContextAssemblies();
    ASSERT_FALSE(assemblies.empty());
    // The name is the text before the first comma; the program's own assembly has to come first in
    // the list.
    EXPECT_EQ(assemblies[0].substr(0, assemblies[0].find(',')), "odejmowanie");
    std::vector<std::string> controls;
    for (const std::string& assembly : assemblies) {
        // rfind at position 0 tests for a prefix only. The comma in it keeps out assemblies whose
        // longer names merely begin the same way.
        if (assembly.rfind("Microsoft.Windows.Common-Controls,", 0) == 0) {
            controls.push_back(assembly);
        }
    }
    ASSERT_EQ(controls.size(), 1u) << ::testing::PrintToString(assemblies);
    // The opening quote ties the 6 to the start of the version: "6.0" matches, while "16.0" and
    // "60.0" do not.
    EXPECT_NE(controls[0].find("version=\"6."), std::string::npos) << controls[0];
}
