// The program's own form resource, compiled from its text, read back into
// TForm1.

#include "app/Unit1.h"
#include "platform/gdi/CodePage.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/TBitmap.h"
#include "platform/graphics/TCanvas.h"
#include "platform/graphics/TPicture.h"
#include "tests/support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace testing_support;

namespace {

// Turns a UTF-8 literal into the bytes of the Central European code page, so that it can be
// compared with a caption held in that page. A letter such as "ó" is two bytes in UTF-8 and one
// byte here.
std::string cp1250(const char* utf8)
{
    return CodePage::centralEuropean().fromUtf8(utf8).value();
}

// Compared with Label4's caption as a whole string, so the spelling and the space at the end of
// each literal must match the form's text exactly.
const char* const explanation =
    "Obraz A i obraz B na pozór nie różnią się od siebie. Jednak jeśli dokładniej się "
    "przyjżymy to zauważymy, że na obrazie B znajduje się ledwie widoczny tekst. Naciśnięcie "
    "przycisku 'Odczytaj' spowoduje wyświetlenie w okienku 'Obraz C' różnicy jaka występuje "
    "między obrazem A i B.";

// GoogleTest builds a new fixture object for each test, so each one gets a freshly read form, and
// a click in one test leaves no picture in Image1 for another.
class FormResource : public ::testing::Test {
protected:
    // A null owner: the fixture holds the form as a member, and the form goes with it.
    TForm1 form{nullptr};
};

} // namespace

TEST_F(FormResource, TheFormHasEveryStoredProperty)
{
    EXPECT_EQ(form.Name(), "Form1");
    EXPECT_EQ(form.Left(), 264);
    EXPECT_EQ(form.Top(), 155);
    EXPECT_FALSE(form.HorzScrollBar().Visible());
    EXPECT_FALSE(form.VertScrollBar().Visible());
    EXPECT_EQ(form.BorderStyle(), TFormBorderStyle::bsDialog);
    EXPECT_EQ(form.Caption(), "Odejmowanie bitmap.");
    EXPECT_EQ(form.ClientHeight(), 353);
    EXPECT_EQ(form.ClientWidth(), 508);
    EXPECT_EQ(form.Color(), clBtnFace);
    EXPECT_EQ(form.Font().Charset(), EASTEUROPE_CHARSET);
    EXPECT_EQ(form.Font().Color(), clWindowText);
    // A negative height counts the characters' height without internal leading; 8 points at 96
    // pixels per inch is 10.67, rounded to 11.
    EXPECT_EQ(form.Font().Height(), -11);
    EXPECT_EQ(form.Font().Name(), "Century Gothic");
    // A set with one bit per style. Equality also proves that italic, underline and strikeout are
    // off.
    EXPECT_EQ(form.Font().Style(), 1u << static_cast<unsigned>(TFontStyle::fsBold));
    EXPECT_FALSE(form.OldCreateOrder());
    EXPECT_EQ(form.PixelsPerInch(), 96);
    EXPECT_EQ(form.TextHeight(), 15);
    // Not stored, and as they matter.
    EXPECT_EQ(form.Position(), TPosition::poDesigned);
    EXPECT_TRUE(form.Scaled());
    EXPECT_FALSE(form.Visible());
    // The fixture starts no display, so reading the resource has to get by without a window.
    EXPECT_FALSE(form.HandleAllocated());
}

TEST_F(FormResource, EveryControlIsCreatedInOrderOwnedParentedAndBound)
{
    // The bounds are edges, not sizes: Image1 from 340 to 497 is 157 wide, and from 110 to 310 is
    // 200 high.
    struct Expected {
        const char* name;
        TControl* member;
        const char* className;
        RECT bounds;
    };
    // The row's index is also the expected creation index, so the rows must stay in this order.
    // Image1, first here, is the rightmost pane, C; Image2 is A and Image3 is B.
    const Expected controls[] = {
        {"Image1", form.Image1, "TImage", {340, 110, 497, 310}},
        {"Image2", form.Image2, "TImage", {10, 110, 167, 310}},
        {"Image3", form.Image3, "TImage", {175, 110, 332, 310}},
        {"Label1", form.Label1, "TLabel", {10, 90, 53, 105}},
        {"Label2", form.Label2, "TLabel", {175, 90, 217, 105}},
        {"Label3", form.Label3, "TLabel", {340, 90, 383, 105}},
        {"Label4", form.Label4, "TLabel", {0, 0, 508, 73}},
        {"Button1", form.Button1, "TButton", {10, 320, 497, 345}},
    };
    // Fatal, because the loop below indexes both lists by row.
    ASSERT_EQ(form.ComponentCount(), std::size(controls));
    ASSERT_EQ(form.ControlCount(), std::size(controls));
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const Expected& e = controls[i];
        ASSERT_NE(e.member, nullptr) << e.name;
        // Comparing pointers shows that the form's member is the very object in the list, not
        // merely one with the same name.
        EXPECT_EQ(form.Components(i), e.member) << e.name;
        EXPECT_EQ(form.Controls(i), e.member) << e.name;
        EXPECT_EQ(e.member->Name(), e.name);
        EXPECT_EQ(e.member->ClassName(), e.className);
        EXPECT_EQ(e.member->Owner(), &form) << e.name;
        EXPECT_EQ(e.member->Parent(), &form) << e.name;
        EXPECT_TRUE(e.member->Visible()) << e.name;
        EXPECT_TRUE(e.member->Enabled()) << e.name;
        EXPECT_EQ(e.member->Font().Name(), "Century Gothic") << e.name;
        EXPECT_EQ(e.member->Color(), clBtnFace) << e.name;
        const RECT r = e.member->BoundsRect();
        EXPECT_EQ(r.left, e.bounds.left) << e.name;
        EXPECT_EQ(r.top, e.bounds.top) << e.name;
        EXPECT_EQ(r.bottom, e.bounds.bottom) << e.name;
        // The three captions size themselves to their text, which in the
        // window font comes within a pixel or two of the stored width.
        EXPECT_NEAR(
            r.right, e.bounds.right,
            e.member == form.Label1 || e.member == form.Label2 || e.member == form.Label3 ? 2 : 0)
            << e.name;
    }
}

TEST_F(FormResource, LabelsHaveTheirCaptionsAndSettings)
{
    struct Expected {
        TLabel* label;
        std::string caption;
        bool transparent;
        bool autoSize;
        bool wordWrap;
        TAlignment alignment;
        TAlign align;
    };
    // Label4 is the odd one out: it wraps and centres its text in a fixed area along the form's
    // top, while the captions size themselves to one line.
    const Expected labels[] = {
        {form.Label1, "Obraz A", true, true, false, TAlignment::taLeftJustify, TAlign::alNone},
        {form.Label2, "Obraz B", true, true, false, TAlignment::taLeftJustify, TAlign::alNone},
        {form.Label3, "Obraz C", true, true, false, TAlignment::taLeftJustify, TAlign::alNone},
        {form.Label4, cp1250(explanation), false, false, true, TAlignment::taCenter, TAlign::alTop},
    };
    for (const Expected& e : labels) {
        EXPECT_EQ(e.label->Caption(), e.caption) << e.label->Name();
        EXPECT_EQ(e.label->Transparent(), e.transparent) << e.label->Name();
        EXPECT_EQ(e.label->AutoSize(), e.autoSize) << e.label->Name();
        EXPECT_EQ(e.label->WordWrap(), e.wordWrap) << e.label->Name();
        EXPECT_EQ(e.label->Alignment(), e.alignment) << e.label->Name();
        EXPECT_EQ(e.label->Align(), e.align) << e.label->Name();
    }
    // One byte per character in this code page. The text is longer than the 255 that a one-byte
    // length can count, so a cut would show here.
    EXPECT_EQ(form.Label4->Caption().size(), 277u);
}

TEST_F(FormResource, TheButtonIsBoundToButton1Click)
{
    EXPECT_EQ(form.Button1->Caption(), "Odczytaj");
    EXPECT_EQ(form.Button1->TabOrder(), 0);
    EXPECT_FALSE(form.Button1->Default());
    EXPECT_FALSE(form.Button1->Cancel());
    // Checked first, so that a missing handler is reported as such and not as a missing picture
    // after the click.
    ASSERT_TRUE(form.Button1->OnClick);
    EXPECT_EQ(form.Image1->Picture()->Graphic(), nullptr);
    // Calls the handler directly, with no window or message loop.
    form.Button1->Click();
    ASSERT_NE(form.Image1->Picture()->Graphic(), nullptr);
    EXPECT_EQ(form.Image1->Picture()->Width(), 157);
    EXPECT_EQ(form.Image1->Picture()->Height(), 200);
}

TEST_F(FormResource, ImagesKeepTheirDefaultsAndPanesAAndBHoldTheStoredFiles)
{
    for (TImage* image : {form.Image1, form.Image2, form.Image3}) {
        EXPECT_FALSE(image->Stretch()) << image->Name();
        EXPECT_FALSE(image->Center()) << image->Name();
        EXPECT_FALSE(image->Transparent()) << image->Name();
        EXPECT_FALSE(image->AutoSize()) << image->Name();
    }
    struct Pane {
        TImage* image;
        const char* file;
    };
    for (const Pane& pane :
         {Pane{form.Image2, "picture-a.bmp"}, Pane{form.Image3, "picture-b.bmp"}}) {
        const Bytes file = readFile(std::string(ODEJ_RESOURCES_DIR) + "/" + pane.file);
        BITMAP info;
        ASSERT_TRUE(GetObject(pane.image->Picture()->Bitmap()->Handle(), info)) << pane.file;
        EXPECT_EQ(info.bmWidth, 157);
        EXPECT_EQ(info.bmHeight, 200);
        EXPECT_EQ(info.bmBitsPixel, 24);
        // GetObject gives a pixel address only for a DIB section, and the comparison below reads
        // through it.
        ASSERT_NE(info.bmBits, nullptr);
        // The pixels start after the 14-byte file header and the 40-byte info header, at 54. A row
        // is 157 * 3 = 471 bytes, padded to 472, and 200 rows make 94,400.
        EXPECT_EQ(std::memcmp(info.bmBits, file.data() + 54, 94'400), 0) << pane.file;
    }
}

TEST(FormResourceLifetime, TheFormReadsTheSameAgainAfterItsResourceWasGivenBack)
{
    const Bytes file = readFile(std::string(ODEJ_RESOURCES_DIR) + "/picture-b.bmp");
    // The form is local to the loop's body, so each round destroys it before the next one reads
    // the resource again.
    for (int round = 0; round < 3; ++round) {
        TForm1 form(nullptr);
        EXPECT_EQ(form.Label4->Caption().size(), 277u) << round;
        BITMAP info;
        ASSERT_TRUE(GetObject(form.Image3->Picture()->Bitmap()->Handle(), info)) << round;
        EXPECT_EQ(std::memcmp(info.bmBits, file.data() + 54, 94'400), 0) << round;
    }
}

TEST(FormResourceLifetime, DestroyingTheFormReleasesEverything)
{
    const std::size_t handles = liveGdiHandleCount();
    {
        TForm1 form(nullptr);
        // The click adds picture C, so its handles are part of what the destructor has to release.
        form.Button1->Click();
        // Without this, a count that never moved would also pass the equality below.
        EXPECT_GT(liveGdiHandleCount(), handles);
    }
    EXPECT_EQ(liveGdiHandleCount(), handles);
}
