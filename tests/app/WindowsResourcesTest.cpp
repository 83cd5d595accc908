// The Windows program's resource section, as windres compiled it from
// resources/odejmowanie.rc.in, read back through the resource lookup.

#include "platform/classes/Resources.h"
#include "platform/controls/TApplication.h"
#include "platform/graphics/IconGroup.h"
#include "platform/graphics/IconImage.h"
#include "tests/support/WindowsModuleInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads to the end of the file in binary mode, so no byte is translated. A missing file shows only
// as an empty result.
Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes bytesOf(const ResourceEntry& entry)
{
    return Bytes(entry.bytes.begin(), entry.bytes.end());
}

} // namespace

TEST(ResourceSection, TheFormIsTheFormCompilersStreamInPolish)
{
    const Bytes compiled = readFile(ODEJ_FORM_BINARY);
    // Ends the test when the compiled form is missing or short (188,932 bytes or fewer), before an
    // empty vector is compared with the resource.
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
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].width, 32);
    EXPECT_EQ(entries[0].height, 32);
    EXPECT_EQ(entries[0].bitCount, 4);
    EXPECT_EQ(entries[0].bytesInRes, 744u);

    // The group entry holds only the number of its image; the lookup wants it written as "#" and
    // decimal digits. The image found must be as long as the group entry says, 744 bytes.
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
    // The table mixes absent names, names present under another type and malformed numbers: 70000
    // does not fit in 16 bits and "#1x" has a letter after its digit. The last name counts 7
    // characters, its terminating zero among them, so it must not match the 6 characters of
    // "TFORM1".
    const Case cases[] = {
        {"TFORM2", RT_RCDATA},     {"MAINICON", RT_RCDATA},
        {"TFORM1", RT_GROUP_ICON}, {"#0", RT_ICON},
        {"#65", RT_ICON},          {"#70000", RT_ICON},
        {"#1x", RT_ICON},          {"", RT_RCDATA},
        {"TF\xD3RM1", RT_RCDATA},  {std::string_view("TFORM1\0", 7), RT_RCDATA},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, as the loop runs them all in one test.
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(FindResource(c.name, c.type), nullptr);
    }
}

TEST(ResourceSection, TheVersionInformationNamesTheProduct)
{
    EXPECT_EQ(testing_support::ownVersionString("ProductName"), "odejmowanie");
    EXPECT_EQ(testing_support::ownVersionString("ProductVersion"), ODEJ_VERSION);
    EXPECT_EQ(testing_support::ownVersionString("FileVersion"), ODEJ_VERSION);
    EXPECT_EQ(testing_support::ownVersionString("OriginalFilename"), "odejmowanie.exe");
    // The wording of the description is left open; it must only be present.
    EXPECT_FALSE(testing_support::ownVersionString("FileDescription").empty());
}

TEST(ResourceSection, TheManifestTellsTheSystemThatTheProgramScalesItself)
{
    EXPECT_EQ(testing_support::manifestWindowsSetting(
                  "http://schemas.microsoft.com/SMI/2005/WindowsSettings", "dpiAware"),
              "true");
    // A Windows that knows dpiAwareness goes by it and ignores dpiAware, while an older one reads
    // only dpiAware. Both values mean awareness of the system's DPI, so the program behaves alike
    // under either; change them together.
    EXPECT_EQ(testing_support::manifestWindowsSetting(
                  "http://schemas.microsoft.com/SMI/2016/WindowsSettings", "dpiAwareness"),
              "system");
}
