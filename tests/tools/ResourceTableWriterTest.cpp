// The generated C++ source of the resource table, read back.

#include "tools/form_compiler/ResourceTableWriter.h"
#include "tests/tools/CompilerFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

using namespace testing_support;

TEST(ResourceTable, HoldsEveryResourceByteForByteInItsEntry)
{
    Bytes big(1000);
    for (std::size_t i = 0; i < big.size(); ++i) {
        // The cast keeps the low byte, so 37 * 7 = 259 is stored as 3. As 7 is odd, any 256 bytes
        // in a row hold every byte value once.
        big[i] = static_cast<std::uint8_t>(i * 7);
    }
    ResourceTableWriter table;
    table.add(RT_RCDATA, "TFORM1", polishLanguage, big);
    table.add(RT_GROUP_ICON, "MAINICON", polishLanguage, {0, 0, 1, 0, 1, 0});
    table.add(RT_ICON, "#1", 1033, {255});
    const std::string source = table.source();

    // The arrays are read back out of the generated text by name; resource0, resource1 and
    // resource2 follow the order of the add() calls.
    const auto arrays = arraysIn(source);
    ASSERT_EQ(arrays.size(), 3u);
    EXPECT_EQ(arrays.at("resource0"), big);
    EXPECT_EQ(arrays.at("resource1"), (Bytes{0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(arrays.at("resource2"), Bytes{255});

    EXPECT_NE(source.find("#include \"platform/classes/Resources.h\""), std::string::npos);
    EXPECT_NE(source.find("std::span<const ResourceEntry> embeddedResources()"), std::string::npos);
    const std::size_t first = source.find("{RT_RCDATA, \"TFORM1\", 1045, resource0, true},");
    const std::size_t second = source.find("{RT_GROUP_ICON, \"MAINICON\", 1045, resource1, true},");
    const std::size_t third = source.find("{RT_ICON, \"#1\", 1033, resource2, true},");
    // These must stop the test: npos is the largest size_t, so a missing third entry would still
    // pass as coming after the second.
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST(ResourceTable, KeepsTheSourceCompactAtTwentyToThirtyTwoNumbersALine)
{
    ResourceTableWriter table;
    // 200 takes three digits, the widest a byte can be, and makes the array's lines easy to find
    // by how they start.
    table.add(RT_RCDATA, "DATA", polishLanguage, Bytes(1000, 200));
    std::istringstream lines(table.source());
    int numberLines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("    200,", 0) != 0) {
            continue;
        }
        ++numberLines;
        // A comma follows each number, so counting commas counts numbers.
        const auto numbers = std::count(line.begin(), line.end(), ',');
        // Only the last line of the array may be short.
        EXPECT_LE(numbers, 32) << line;
        // 1000 / 32 is 31, so the first 30 lines have to hold at least 20 numbers.
        if (numberLines < 1000 / 32) {
            EXPECT_GE(numbers, 20) << line;
        }
    }
    EXPECT_GE(numberLines, 1000 / 32);
    // At 20 a line the array takes 50 lines; the extra one allows for a short last line.
    EXPECT_LE(numberLines, 1000 / 20 + 1);
}

TEST(ResourceTable, EscapesNamesAndGivesAnEmptyResourceAnEmptySpan)
{
    ResourceTableWriter table;
    // The line break is followed by the digit 1 on purpose. An octal escape ends after three
    // digits, so \0121 reads as a line break and then 1, whereas a hex escape would swallow the
    // digit.
    table.add(RT_RCDATA, "A\"B\\C\n1", polishLanguage, {});
    const std::string source = table.source();
    EXPECT_NE(source.find(R"({RT_RCDATA, "A\042B\134C\0121", 1045, {}, true},)"), std::string::npos)
        << source;
    // C++ has no arrays of length zero, so the entry holds {} and no array is written.
    EXPECT_TRUE(arraysIn(source).empty());
}
