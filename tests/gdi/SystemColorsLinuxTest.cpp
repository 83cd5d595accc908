// The system colours on Linux: a fixed scheme of 31, black outside it.

#include "platform/gdi/SystemColors.h"

#include <gtest/gtest.h>

TEST(SystemColors, FixedTableWithBlackOutsideIt)
{
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(30), RGB(240, 240, 240));
    EXPECT_EQ(GetSysColor(31), 0u);
    EXPECT_EQ(GetSysColor(255), 0u);
    EXPECT_EQ(GetSysColor(-1), 0u);
}
