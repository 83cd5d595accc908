/*
 * Shows the main window on a headless display of a chosen density and checks that every part of it
 * follows one scale. ShownForm installs the display, builds and paints the form on it, and reads
 * back pixels; checkShownLayout works out the scale m / 15 from the client size and holds
 * rectangles, captions, explanation and picture A against it. Text is compared point by point with
 * reference pictures drawn apart from the form. The display backend is shared by the whole
 * process, so only one ShownForm should live at a time.
 */
#include "tests/controls/ScalingTestShownLayout.h"

#include "platform/controls/TApplication.h"
#include "platform/gdi/SystemColors.h"
#include "tests/support/TestBitmaps.h"

#include <gtest/gtest.h>

namespace scaling_test {

using text_reference::Picture;

// Gives value * m / d rounded to the nearest whole number, for values that are not negative:
// scaled(508, 18, 15) is (9144 + 7) / 15 = 610, where the exact result is 609.6.
int scaled(int value, int m, int d)
{
    return (value * m + d / 2) / d;
}

ShownForm::ShownForm(int dpi)
{
    // The density is set and the display installed before the form is built, because the form
    // takes its scale while it is being constructed. The plain pointer is kept since ownership
    // moves to the backend.
    auto headless = std::make_unique<HeadlessDisplay>();
    headless->setDotsPerInch(dpi);
    display_ = headless.get();
    setDisplayBackend(std::move(headless));
    form_ = std::make_unique<TForm1>(nullptr);
    form_->Show();
    // Lets the window paint, so that there are pixels to compare.
    Application->ProcessMessages();
}

ShownForm::~ShownForm()
{
    // The form goes first, while the display that holds its window is still installed. Left to the
    // member's own destruction, it would go after the display.
    form_.reset();
    setDisplayBackend(nullptr);
}

const HeadlessDisplay::WindowState* ShownForm::window() const
{
    return display_->state(form_->Handle());
}

COLORREF ShownForm::shown(int x, int y) const
{
    return display_->pixel(form_->Handle(), x, y);
}

// Scans row by row and reports the point in the picture's own coordinates, not the window's. An
// empty string means that all points match.
std::string ShownForm::differenceFrom(int left, int top, const Picture& picture) const
{
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (shown(left + x, top + y) != picture.at(x, y)) {
                return "differs at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return {};
}

namespace {

// Scales the edges and not the size, so a width can differ by a pixel from the scaled width: at m
// = 20 the edges 10 and 167 become 13 and 223, which is 210 apart, while scaled(157, 20, 15) is
// 209.
RECT scaledRect(const RECT& r, int m, int d)
{
    return RECT{scaled(r.left, m, d), scaled(r.top, m, d), scaled(r.right, m, d),
                scaled(r.bottom, m, d)};
}

void expectRect(const RECT& got, const RECT& want, const std::string& what)
{
    EXPECT_EQ(got.left, want.left) << what;
    EXPECT_EQ(got.top, want.top) << what;
    EXPECT_EQ(got.right, want.right) << what;
    EXPECT_EQ(got.bottom, want.bottom) << what;
}

} // namespace

void checkShownLayout(int dpi, Face face)
{
    ShownForm shown(dpi);
    TForm1& form = shown.form();
    // The system's own button face on Windows, the fixed one elsewhere.
    const COLORREF background = GetSysColor(COLOR_BTNFACE);

    // Asks which face the font really falls to, so that a system with the wrong fonts fails here
    // and does not quietly run the other case.
    const std::string family = text_reference::resolvedFamily(form.Font());
    if (face == Face::Installed) {
        ASSERT_EQ(family, "URW Gothic");
    } else {
        ASSERT_NE(family, "URW Gothic") << "the configuration did not hide it";
    }
    // Integer division drops the fraction towards zero: at 120 dots per inch -1320 / 96 gives -13,
    // not -14.
    EXPECT_EQ(form.Font().Height(), -11 * dpi / 96);

    // One scale m / 15 for the whole layout, 15 being the stored text
    // height: the text height the font has, or more where the explanation
    // would otherwise run out of its band.
    const int textHeight = text_reference::extent(form.Font(), "0").cy;
    // Finds m from the client size alone. One step of m changes the width by about 34 pixels, so
    // no two candidates give the same size; 60 allows for four times the stored layout.
    int m = 0;
    for (int candidate = 1; candidate <= 60 && m == 0; ++candidate) {
        if (form.ClientWidth() == scaled(508, candidate, 15) &&
            form.ClientHeight() == scaled(353, candidate, 15)) {
            m = candidate;
        }
    }
    ASSERT_NE(m, 0) << "the client area " << form.ClientWidth() << " x " << form.ClientHeight()
                    << " is no scale of 508 x 353";
    if (face == Face::Installed) {
        EXPECT_EQ(m, textHeight);
    } else {
        EXPECT_GE(m, textHeight);
    }
    const HeadlessDisplay::WindowState* window = shown.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->params.clientWidth, form.ClientWidth());
    EXPECT_EQ(window->params.clientHeight, form.ClientHeight());

    // Panes, button and band at their stored rectangles, scaled.
    struct Stored {
        TControl* control;
        RECT rect;
    };
    const Stored stored[] = {
        {form.Image1, {340, 110, 497, 310}}, {form.Image2, {10, 110, 167, 310}},
        {form.Image3, {175, 110, 332, 310}}, {form.Label4, {0, 0, 508, 73}},
        {form.Button1, {10, 320, 497, 345}},
    };
    for (const Stored& s : stored) {
        expectRect(s.control->BoundsRect(), scaledRect(s.rect, m, 15), s.control->Name());
    }

    // Each caption where its pane begins, exactly as large as its text, and
    // drawn whole.
    struct Caption {
        TLabel* label;
        TControl* pane;
    };
    const Caption captions[] = {
        {form.Label1, form.Image2}, {form.Label2, form.Image3}, {form.Label3, form.Image1}};
    for (const Caption& c : captions) {
        const std::string name = c.label->Name();
        // The size expected is the measured text, not a scaled rectangle, since the widths of
        // letters need not grow in step with m. Only the caption's top comes from the stored
        // layout.
        const SIZE text = text_reference::extent(c.label->Font(), c.label->Caption());
        EXPECT_EQ(c.label->Left(), c.pane->Left()) << name;
        EXPECT_EQ(c.label->Top(), scaled(90, m, 15)) << name;
        EXPECT_EQ(c.label->Width(), text.cx) << name;
        EXPECT_EQ(c.label->Height(), text.cy) << name;
        EXPECT_LE(c.label->BoundsRect().bottom, c.pane->Top()) << name;
        const Picture drawn =
            text_reference::draw(c.label->Font(), c.label->Caption(), 0, 0, background);
        EXPECT_EQ(shown.differenceFrom(c.label->Left(), c.label->Top(), drawn), "") << name;
    }
    // The captions stand in the order A, B, C from left to right, and none may run into the next
    // or out of the window.
    EXPECT_LT(form.Label1->BoundsRect().right, form.Label2->Left());
    EXPECT_LT(form.Label2->BoundsRect().right, form.Label3->Left());
    EXPECT_LE(form.Label3->BoundsRect().right, form.ClientWidth());

    // The explanation's lines, centred in the band, all inside it.
    TLabel& band = *form.Label4;
    const unsigned bandFormat = DT_WORDBREAK | DT_CENTER;
    const RECT lines =
        text_reference::layout(band.Font(), band.Caption(), band.Width(), bandFormat);
    EXPECT_LE(lines.bottom, band.Height());
    const Picture explanation =
        text_reference::draw(band.Font(), band.Caption(), band.Width(), bandFormat, background);
    // The band starts at the window's corner, so the reference picture is compared from (0, 0).
    EXPECT_EQ(shown.differenceFrom(0, 0, explanation), "");

    // Picture A at its natural size from the pane's corner, clipped to the
    // pane, with the background where it does not reach.
    const testing_support::Bytes pictureA =
        testing_support::readFile(std::string(ODEJ_RESOURCES_DIR) + "/picture-a.bmp");
    const RECT pane = form.Image2->BoundsRect();
    // Wrong points are counted, so a misplaced picture gives one failure and not thousands. At m =
    // 15 the pane is 157 x 200, exactly the picture; at m = 20 it is 210 x 266, and the strips to
    // the right and below must show the background.
    int wrong = 0;
    for (int y = pane.top; y < pane.bottom; ++y) {
        for (int x = pane.left; x < pane.right; ++x) {
            const int px = x - pane.left;
            const int py = y - pane.top;
            const COLORREF want =
                px < 157 && py < 200 ? testing_support::bmpPixel(pictureA, px, py) : background;
            wrong += shown.shown(x, y) != want ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace scaling_test
