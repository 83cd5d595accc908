// A test's own resource table beside the program's resource section: the
// table's entries stand in for the section's, and what the table lacks still
// comes from the section.

#include "app/Unit1.h"
#include "platform/classes/Exception.h"
#include "platform/classes/Resources.h"
#include "tests/support/FormStreamBuilder.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

TEST(ResourceTableFirst, TheTestsFormStandsInForTheSections)
{
    const std::vector<std::uint8_t> damaged = testing_support::FormStreamBuilder()
                                                  .signature()
                                                  .object("TForm2", "Form2")
                                                  .end()
                                                  .end()
                                                  .bytes();
    testing_support::setTestForm(damaged);
    const ResourceEntry* form = FindResource("TFORM1", RT_RCDATA);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(form->bytes.begin(), form->bytes.end()), damaged);
    EXPECT_THROW(TForm1 form1(nullptr), Exception);
}

TEST(ResourceTableFirst, WhatTheTableLacksComesFromTheSection)
{
    testing_support::removeTestForm();
    EXPECT_NE(FindResource("MAINICON", RT_GROUP_ICON), nullptr);
    TForm1 form1(nullptr);
    EXPECT_EQ(form1.ComponentCount(), 8);
}
