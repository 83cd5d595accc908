// A caption that sizes itself to its text does so again whenever the text
// or the font it draws with changes: its own font, or that of the parent it
// takes its font from, however far up. A change of how it draws its text
// shows at once, as the form repaints it.

#include "platform/controls/TApplication.h"
#include "platform/controls/TForm.h"
#include "platform/controls/TLabel.h"
#include "platform/graphics/TColor.h"
#include "platform/user/HeadlessDisplay.h"
#include "tests/controls/TextReference.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

using text_reference::setWindowFont;

// A form built in code, holding a panel, with a caption that takes its font
// from the panel, which takes it from the form.
struct Captions {
    // Declared first because members are initialised in this order and the controls below take its
    // address as their owner. Nothing here deletes them: they go with the form.
    TForm form{nullptr, TForm::CreateNewTag{}};
    TWinControl* panel = new TWinControl(&form);
    TWinControl* otherPanel = new TWinControl(&form);
    TLabel* label = new TLabel(&form);

    Captions()
    {
        setWindowFont(form.OwnFont(), -11);
        panel->SetParent(&form);
        otherPanel->SetParent(&form);
        // Differs from the form's -11, so moving the label here changes its text's width. With
        // equal heights the width check after the move would fail.
        setWindowFont(otherPanel->OwnFont(), -16);
        label->SetParent(panel);
        label->SetCaption("Obraz A");
    }
};

// The text in what becomes part of the test's name, so each must be unique and hold only letters,
// digits or underscores.
struct Change {
    const char* what;
    std::function<void(Captions&)> make;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Change;
// otherwise a failure would print the struct's raw bytes.
void PrintTo(const Change& change, std::ostream* out)
{
    *out << change.what;
}

// The instantiation's prefix makes this suite Changes/LabelSizing, which lets the plain tests
// below use the name LabelSizing without this fixture.
class LabelSizing : public ::testing::TestWithParam<Change> {};

std::string changeName(const ::testing::TestParamInfo<Change>& info)
{
    return info.param.what;
}

} // namespace

TEST_P(LabelSizing, FitsItsTextAfterTheChange)
{
    Captions c;
    const SIZE before = text_reference::extent(c.label->Font(), c.label->Caption());
    // The label has to fit before the change, or a fit afterwards would not show that the change
    // caused it.
    ASSERT_EQ(c.label->Width(), before.cx);
    ASSERT_EQ(c.label->Height(), before.cy);

    GetParam().make(c);

    // Measured again from the label itself, since a change may alter its caption, the font it
    // draws with, or both.
    const SIZE after = text_reference::extent(c.label->Font(), c.label->Caption());
    // If the width stayed the same, a label that never resized would pass the checks below.
    EXPECT_NE(after.cx, before.cx) << "the change makes a difference";
    EXPECT_EQ(c.label->Width(), after.cx);
    EXPECT_EQ(c.label->Height(), after.cy);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LabelSizing,
    ::testing::Values(Change{"Caption", [](Captions& c) { c.label->SetCaption("Obraz A i B"); }},
                      Change{"OwnFont", [](Captions& c) { c.label->OwnFont().SetHeight(-22); }},
                      Change{"ParentsFont", [](Captions& c) { c.panel->OwnFont().SetHeight(-22); }},
                      Change{"FormsFontThroughThePanel",
                             [](Captions& c) { setWindowFont(c.form.OwnFont(), -22); }},
                      Change{"ParentFontTakenAgain",
                             [](Captions& c) {
                                 // Setting its own font, even at the inherited height, cuts the
                                 // label off from its parents. The form's change to -22 then
                                 // passes it by, and only SetParentFont can bring the new size in.
                                 c.label->OwnFont().SetHeight(-11);
                                 c.form.OwnFont().SetHeight(-22);
                                 c.label->SetParentFont(true);
                             }},
                      Change{"MovedToAParentWithAnotherFont",
                             [](Captions& c) { c.label->SetParent(c.otherPanel); }},
                      Change{"AutoSizeSwitchedOn",
                             [](Captions& c) {
                                 // While sizing is off, the label stays 5 by 5 through the caption
                                 // change, so switching it on again must do the fitting. The
                                 // longer caption makes the final width differ from the first.
                                 c.label->SetAutoSize(false);
                                 c.label->SetBounds(0, 0, 5, 5);
                                 c.label->SetCaption("Obraz A i B");
                                 c.label->SetAutoSize(true);
                             }}),
    changeName);

TEST(LabelSizing, AFontOfItsOwnIsNotTouchedByTheParentsAndAFixedSizeStays)
{
    Captions c;
    c.label->OwnFont().SetHeight(-16);
    // This label still takes its font from the panel, so the form's change reaches it; only
    // AutoSize being off holds it at 20 by 10.
    TLabel* fixed = new TLabel(&c.form);
    fixed->SetParent(c.panel);
    fixed->SetAutoSize(false);
    fixed->SetBounds(3, 4, 20, 10);
    fixed->SetCaption("Obraz B");
    const RECT own = c.label->BoundsRect();

    setWindowFont(c.form.OwnFont(), -22);

    EXPECT_EQ(c.label->Font().Height(), -16);
    EXPECT_EQ(c.label->BoundsRect().right, own.right);
    EXPECT_EQ(c.label->BoundsRect().bottom, own.bottom);
    EXPECT_EQ(fixed->Width(), 20);
    EXPECT_EQ(fixed->Height(), 10);
}

TEST(LabelSizing, AWordWrappedLabelKeepsItsWidthAndTakesTheHeightOfItsLines)
{
    Captions c;
    // Wrapping comes on before the bounds, so that 60 counts as the width to keep. The height of 1
    // is less than any line needs, so a matching height can only come from sizing.
    c.label->SetWordWrap(true);
    c.label->SetBounds(0, 0, 60, 1);
    c.label->SetCaption("Obraz A i obraz B na pozor");
    const RECT lines =
        text_reference::layout(c.label->Font(), c.label->Caption(), 60, DT_WORDBREAK);
    // With a single line, the height would be right even if the label did not wrap.
    ASSERT_GT(lines.bottom, text_reference::extent(c.label->Font(), "O").cy) << "several lines";
    EXPECT_EQ(c.label->Width(), 60);
    EXPECT_EQ(c.label->Height(), lines.bottom);

    // Reaches the label through the panel; the same 60 pixels must then hold larger text, so the
    // expected lines are laid out afresh.
    c.form.OwnFont().SetHeight(-16);
    const RECT larger =
        text_reference::layout(c.label->Font(), c.label->Caption(), 60, DT_WORDBREAK);
    EXPECT_EQ(c.label->Width(), 60);
    EXPECT_EQ(c.label->Height(), larger.bottom);
}

namespace {

// A fixed-size label with a background of its own, on a form shown on a
// headless display, painted once.
class ShownLabel : public ::testing::Test {
protected:
    static constexpr COLORREF labelColour = RGB(200, 40, 40);

    void SetUp() override
    {
        auto headless = std::make_unique<HeadlessDisplay>();
        // Kept before the move, which hands the display to the backend; valid only until the
        // backend is replaced in TearDown.
        display_ = headless.get();
        setDisplayBackend(std::move(headless));
        form_ = std::make_unique<TForm>(nullptr, TForm::CreateNewTag{});
        form_->SetScaled(false);
        form_->SetClientWidth(240);
        form_->SetClientHeight(40);
        setWindowFont(form_->OwnFont(), -11);
        label_ = new TLabel(form_.get());
        label_->SetParent(form_.get());
        label_->SetAutoSize(false);
        // Spans 10 to 210 across and 10 to 30 down, inside the 240 by 40 client, so every pixel
        // that shows() reads lies in the window.
        label_->SetBounds(10, 10, 200, 20);
        label_->SetCaption("Obraz A");
        label_->SetColor(static_cast<TColor>(labelColour));
        form_->Show();
        Application->ProcessMessages();
    }

    void TearDown() override
    {
        // The form goes first, while the display that holds its window still exists; label_ goes
        // with it.
        form_.reset();
        setDisplayBackend(nullptr);
    }

    TLabel& label() { return *label_; }

    // Whether the label's place on the screen shows the caption as the
    // text layer draws it in the label's width with the format given, over
    // the background, and the background below the text.
    ::testing::AssertionResult shows(unsigned format, COLORREF background) const
    {
        // Drawn at the label's full width, so that right-aligned and centred text falls at the
        // same columns as on the screen.
        const text_reference::Picture text = text_reference::draw(
            label_->Font(), label_->Caption(), label_->Width(), format, background);
        for (int y = 0; y < label_->Height(); ++y) {
            for (int x = 0; x < label_->Width(); ++x) {
                // Rows past the picture's end must be plain background. A picture taller than the
                // label is compared only as far as the label's height.
                const COLORREF want = y < text.height ? text.at(x, y) : background;
                // The screen is read in client coordinates: the label's pixel (0, 0) is the
                // window's (10, 10).
                const COLORREF got =
                    display_->pixel(form_->Handle(), label_->Left() + x, label_->Top() + y);
                if (got != want) {
                    return ::testing::AssertionFailure() << "differs at (" << x << ", " << y << ")";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    HeadlessDisplay* display_ = nullptr;
    std::unique_ptr<TForm> form_;
    TLabel* label_ = nullptr;
};

} // namespace

TEST_F(ShownLabel, ANewAlignmentIsShownAtOnce)
{
    ASSERT_TRUE(shows(DT_LEFT, labelColour));
    label().SetAlignment(TAlignment::taRightJustify);
    // No test asks for a repaint itself: the setter has to have requested one for this call to
    // paint it.
    Application->ProcessMessages();
    EXPECT_TRUE(shows(DT_RIGHT, labelColour));
    label().SetAlignment(TAlignment::taCenter);
    Application->ProcessMessages();
    EXPECT_TRUE(shows(DT_CENTER, labelColour));
}

TEST_F(ShownLabel, TurningTransparentShowsTheFormBehindAndTurningBackHidesIt)
{
    const COLORREF formColour = ColorToRGB(clBtnFace);
    // Were the two colours equal, an opaque and a transparent label would look the same.
    ASSERT_NE(formColour, labelColour);
    label().SetTransparent(true);
    Application->ProcessMessages();
    EXPECT_TRUE(shows(DT_LEFT, formColour));
    label().SetTransparent(false);
    Application->ProcessMessages();
    EXPECT_TRUE(shows(DT_LEFT, labelColour));
}

TEST_F(ShownLabel, WrappingItsTextIsShownAtOnce)
{
    // AutoSize is off, so the label stays 200 by 20 and only the way the text is drawn can change.
    label().SetCaption("Obraz A i obraz B na pozor nie roznia sie od siebie");
    Application->ProcessMessages();
    ASSERT_TRUE(shows(DT_LEFT, labelColour));
    label().SetWordWrap(true);
    Application->ProcessMessages();
    EXPECT_TRUE(shows(DT_WORDBREAK, labelColour));
}
