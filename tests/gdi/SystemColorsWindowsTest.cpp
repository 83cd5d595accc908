// The system colours on Windows are the system's own, for every index a
// colour value can name, also those the system defines no colour for.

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
