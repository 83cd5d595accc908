// The main window moved to a screen of another density while it runs: it is
// then exactly the window the program shows when it starts at that density,
// layout and pixels alike, its window's client follows, and back where it
// started it is exactly as it was. Asked beforehand what client it will take
// there, it answers that size and changes nothing.

#include "platform/controls/TApplication.h"
#include "platform/gdi/Gdi.h"
#include "tests/controls/ScalingTestShownLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using scaling_test::ShownForm;

// Everything that the density decides, and what the screen shows.
struct Look {
    int clientWidth = 0;
    int clientHeight = 0;
    int fontHeight = 0;
    int pixelsPerInch = 0;
    int textHeight = 0;
    std::vector<std::pair<std::string, RECT>> controls;
    int windowWidth = 0;
    int windowHeight = 0;
    std::vector<std::uint32_t> pixels;
};

Look lookOf(ShownForm& shown)
{
    TForm1& form = shown.form();
    Look look;
    look.clientWidth = form.ClientWidth();
    look.clientHeight = form.ClientHeight();
    look.fontHeight = form.Font().Height();
    look.pixelsPerInch = form.PixelsPerInch();
    look.textHeight = form.TextHeight();
    for (std::size_t i = 0; i < form.ControlCount(); ++i) {
        look.controls.emplace_back(form.Controls(i)->Name(), form.Controls(i)->BoundsRect());
    }
    if (const HeadlessDisplay::WindowState* window = shown.window()) {
        look.windowWidth = window->params.clientWidth;
        look.windowHeight = window->params.clientHeight;
        look.pixels = window->pixels;
    }
    return look;
}

// What differs, in words; empty where nothing does.
std::string differences(const Look& got, const Look& want)
{
    std::string text;
    const auto note = [&text](bool differs, const std::string& what) {
        if (differs) {
            text += what + "; ";
        }
    };
    note(got.clientWidth != want.clientWidth || got.clientHeight != want.clientHeight,
         "client " + std::to_string(got.clientWidth) + " x " + std::to_string(got.clientHeight) +
             ", not " + std::to_string(want.clientWidth) + " x " +
             std::to_string(want.clientHeight));
    note(got.fontHeight != want.fontHeight, "font height " + std::to_string(got.fontHeight));
    note(got.pixelsPerInch != want.pixelsPerInch, "density " + std::to_string(got.pixelsPerInch));
    note(got.textHeight != want.textHeight, "text height " + std::to_string(got.textHeight));
    for (std::size_t i = 0; i < got.controls.size() && i < want.controls.size(); ++i) {
        const RECT& a = got.controls[i].second;
        const RECT& b = want.controls[i].second;
        note(a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom,
             got.controls[i].first + " elsewhere");
    }
    note(got.windowWidth != got.clientWidth || got.windowHeight != got.clientHeight,
         "the window's client is " + std::to_string(got.windowWidth) + " x " +
             std::to_string(got.windowHeight));
    note(got.pixels != want.pixels, "other pixels");
    return text;
}

Look startedAt(int dpi)
{
    ShownForm shown(dpi);
    return lookOf(shown);
}

void moveTo(ShownForm& shown, int dpi)
{
    shown.display().densityChange(shown.form().Handle(), dpi);
    Application->ProcessMessages();
}

struct Move {
    int from;
    int to;
};

class DensityChange : public ::testing::TestWithParam<Move> {};

std::string moveName(const ::testing::TestParamInfo<Move>& info)
{
    return "From" + std::to_string(info.param.from) + "To" + std::to_string(info.param.to);
}

} // namespace

TEST_P(DensityChange, MovedThereTheWindowIsAsIfItHadStartedThere)
{
    const Move move = GetParam();
    const Look there = startedAt(move.to);
    ShownForm shown(move.from);
    const Look before = lookOf(shown);

    moveTo(shown, move.to);
    EXPECT_EQ(differences(lookOf(shown), there), "");
    EXPECT_EQ(shown.window()->resizeCount, 1);

    moveTo(shown, move.from);
    EXPECT_EQ(differences(lookOf(shown), before), "") << "back where it started";
}

INSTANTIATE_TEST_SUITE_P(Moves, DensityChange,
                         ::testing::Values(Move{96, 144}, Move{144, 96}, Move{96, 120},
                                           Move{120, 192}),
                         moveName);

TEST(DensityQuestion, TheAnswerIsTheClientItTakesThereAndNothingChanges)
{
    const Look there = startedAt(144);
    ShownForm shown(96);
    const Look before = lookOf(shown);

    int width = 0;
    int height = 0;
    ASSERT_TRUE(shown.display().askClientSizeAtDensity(shown.form().Handle(), 144, width, height));
    EXPECT_EQ(width, there.clientWidth);
    EXPECT_EQ(height, there.clientHeight);
    // Whatever asking repaints, it paints what was there.
    Application->ProcessMessages();
    EXPECT_EQ(differences(lookOf(shown), before), "");

    ASSERT_TRUE(shown.display().askClientSizeAtDensity(shown.form().Handle(), 96, width, height));
    EXPECT_EQ(width, before.clientWidth);
    EXPECT_EQ(height, before.clientHeight);
}

// Without Scaled the layout stays as designed, and so does the window,
// whatever size the system gave it meanwhile.
TEST(DensityChangeUnscaled, TheLayoutAndTheWindowKeepTheirSize)
{
    ShownForm shown(96);
    shown.form().SetScaled(false);
    const Look before = lookOf(shown);

    int width = 0;
    int height = 0;
    ASSERT_TRUE(shown.display().askClientSizeAtDensity(shown.form().Handle(), 144, width, height));
    EXPECT_EQ(width, before.clientWidth);
    EXPECT_EQ(height, before.clientHeight);
    moveTo(shown, 144);
    EXPECT_EQ(differences(lookOf(shown), before), "");
    EXPECT_EQ(shown.window()->resizeCount, 1) << "the display was told the size again";
}

// Wherever the graphics handles run out during the change, the window's
// client is the size of the form's layout: the new one, or else the one it
// had, with the failure in the error box.
TEST(DensityChangeOutOfHandles, TheWindowAlwaysFitsTheLayout)
{
    const Look there = startedAt(144);
    ShownForm shown(96);
    const Look before = lookOf(shown);
    bool answerWaiting = false;
    bool reachedTheEnd = false;
    for (std::size_t creations = 0; creations < 400 && !reachedTheEnd; ++creations) {
        SCOPED_TRACE("failing creation " + std::to_string(creations));
        if (!answerWaiting) {
            shown.display().answerNextWindow(VK_RETURN); // OK, should the box show
        }
        const std::size_t windows = shown.display().created().size();
        failGdiCreationAfter(creations);
        moveTo(shown, 144);
        failGdiCreationAfter(SIZE_MAX);
        const bool boxShown = shown.display().created().size() > windows;
        answerWaiting = !boxShown;
        const Look got = lookOf(shown);
        EXPECT_EQ(got.windowWidth, got.clientWidth);
        EXPECT_EQ(got.windowHeight, got.clientHeight);
        // The failure came after the change was done, or never.
        reachedTheEnd = !boxShown && differences(got, there).empty();
        // Back through a change that has every handle it needs; and back in
        // the window, which the box took the focus from.
        if (boxShown) {
            shown.display().focusIn(shown.form().Handle());
        }
        moveTo(shown, 96);
        ASSERT_EQ(differences(lookOf(shown), before), "");
    }
    EXPECT_TRUE(reachedTheEnd);
}
