// The system colours on Windows are the system's own, for every index a
// colour value can name, also those the system defines no colour for, and
// as the scheme has them at the moment of asking. The test that changes the
// session's scheme runs alone.

#include "platform/gdi/SystemColors.h"
#include "platform/graphics/TColor.h"
#include "tests/support/SystemColorQueryWindows.h"

#include <gtest/gtest.h>

using testing_support::systemsOwnColor;

TEST(SystemColors, EveryIndexGivesTheSystemsColour)
{
    for (int index = 0; index <= 0xFF; ++index) {
        EXPECT_EQ(GetSysColor(index), systemsOwnColor(index)) << "index " << index;
    }
}

TEST(SystemColors, TheWindowsColourValuesDrawInTheSystemsColours)
{
    EXPECT_EQ(ColorToRGB(clBtnFace), systemsOwnColor(15));
    EXPECT_EQ(ColorToRGB(clWindowText), systemsOwnColor(8));
}

TEST(SystemColors, AnotherSchemeIsAskedAfresh)
{
    // Asked once before the change, as painting would have.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF otherFace = face == RGB(40, 90, 160) ? RGB(160, 90, 40) : RGB(40, 90, 160);
    const COLORREF otherText = text == RGB(250, 240, 10) ? RGB(10, 240, 250) : RGB(250, 240, 10);
    {
        const testing_support::SystemColorChange faceChange(COLOR_BTNFACE, otherFace);
        const testing_support::SystemColorChange textChange(COLOR_WINDOWTEXT, otherText);
        ASSERT_TRUE(faceChange.changed() && textChange.changed());
        EXPECT_EQ(GetSysColor(COLOR_BTNFACE), otherFace);
        EXPECT_EQ(ColorToRGB(clBtnFace), otherFace);
        EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), otherText);
        EXPECT_EQ(ColorToRGB(clWindowText), otherText);
    }
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), face);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), text);
}
