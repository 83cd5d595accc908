// On a denser screen the window font keeps its size in points, and the
// whole layout follows the text height it then has. Whatever the scale,
// every caption holds its whole text and the pictures keep their natural
// size. The text heights are measured on the system's own text back end,
// so the same cases hold wherever the program runs.

#include "app/Unit1.h"
#include "platform/user/HeadlessDisplay.h"
#include "tests/controls/ScalingTestShownLayout.h"
#include "tests/controls/TextReference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using scaling_test::scaled;

// The text height of the window font at a given height, measured apart
// from the form.
int textHeightAt(int fontHeight)
{
    TFont font;
    text_reference::setWindowFont(font, fontHeight);
    return text_reference::extent(font, "0").cy;
}

class Scaling : public ::testing::TestWithParam<int> {};

class ScalingOnScreen : public ::testing::TestWithParam<int> {};

std::string densityName(const ::testing::TestParamInfo<int>& info)
{
    return "Dpi" + std::to_string(info.param);
}

} // namespace

TEST_P(Scaling, FollowsTheScreenDensity)
{
    const int dpi = GetParam();
    auto headless = std::make_unique<HeadlessDisplay>();
    headless->setDotsPerInch(dpi);
    setDisplayBackend(std::move(headless));
    TForm1 form(nullptr);
    setDisplayBackend(nullptr);

    const int fontHeight = -11 * dpi / 96;
    const int m = textHeightAt(fontHeight);
    EXPECT_EQ(form.Font().Height(), fontHeight);
    EXPECT_EQ(form.PixelsPerInch(), dpi);
    EXPECT_EQ(form.TextHeight(), m);
    EXPECT_EQ(form.ClientWidth(), scaled(508, m, 15));
    EXPECT_EQ(form.ClientHeight(), scaled(353, m, 15));
    const RECT pane = form.Image2->BoundsRect();
    EXPECT_EQ(pane.left, scaled(10, m, 15));
    EXPECT_EQ(pane.top, scaled(110, m, 15));
    EXPECT_EQ(pane.right, scaled(167, m, 15));
    const RECT button = form.Button1->BoundsRect();
    EXPECT_EQ(button.top, scaled(320, m, 15));
    EXPECT_EQ(button.bottom, scaled(345, m, 15));
    // The caption labels size themselves to their text in the larger font.
    EXPECT_EQ(form.Label1->Height(), m);
}

INSTANTIATE_TEST_SUITE_P(Densities, Scaling, ::testing::Values(96, 120, 144, 192), densityName);

TEST_P(ScalingOnScreen, EveryCaptionHoldsItsTextAndTheLayoutFollowsOneScale)
{
    scaling_test::checkShownLayout(GetParam(), scaling_test::Face::Installed);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScalingOnScreen, ::testing::Values(96, 120, 144, 192),
                         densityName);
