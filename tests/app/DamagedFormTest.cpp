// TForm1 built from form resources of the test's own: a small valid one, a
// missing one, and damage that only the program's classes notice, each
// failing cleanly with no graphics handle left behind.

#include "app/Unit1.h"
#include "platform/classes/Exception.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/FormStreamBuilder.h"
#include "tests/support/NamedCases.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

using namespace testing_support;

namespace {

// A small valid form: the form with one property, then the children the
// case adds, then the ends.
std::vector<std::uint8_t> form(const FormPart& children, const FormPart& properties = {})
{
    return formStream(
        "TForm1", "Form1",
        [&](FormStreamBuilder& b) { b.property("Left").integer(264).with(properties); }, children);
}

FormPart image(const char* name, FormPart props = {})
{
    return childObject("TImage", name, [props](FormStreamBuilder& b) {
        b.property("Left").integer(1).with(props);
    });
}

} // namespace

TEST(FormStream, ASmallValidFormBindsWhatItNames)
{
    setTestForm(form(image("Image2")));
    TForm1 form1(nullptr);
    EXPECT_EQ(form1.Name(), "Form1");
    EXPECT_EQ(form1.Left(), 264);
    ASSERT_NE(form1.Image2, nullptr);
    EXPECT_EQ(form1.Image2->Left(), 1);
    EXPECT_EQ(form1.Image2->Owner(), &form1);
    EXPECT_EQ(form1.Image2->Parent(), &form1);
    EXPECT_EQ(form1.Image1, nullptr);
}

TEST(FormStream, AMissingResourceRaisesEResNotFound)
{
    removeTestForm();
    try {
        TForm1 form1(nullptr);
        FAIL() << "no exception";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource TFORM1 not found");
    }
}

struct DamagedForm {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
};

class DamagedForms : public ::testing::TestWithParam<DamagedForm> {};

TEST_P(DamagedForms, FailWithAMessageThatSaysWhatAndWhere)
{
    setTestForm(GetParam().bytes);
    const std::size_t handles = liveGdiHandleCount();
    try {
        TForm1 form1(nullptr);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), GetParam().message);
    }
    EXPECT_EQ(liveGdiHandleCount(), handles);
}

// A picture record whose bitmap is damaged: no "BM".
std::vector<std::uint8_t> damagedPicture()
{
    Bytes file = makeBmpFile(2, 2, [](int, int) { return 0u; });
    file[0] = 'X';
    return makeRecord("TBitmap", file);
}

// The reader's own faults are tested beside it, against classes of that
// test's own; these are the ones that only the program's classes raise.
INSTANTIATE_TEST_SUITE_P(
    ProgramClasses, DamagedForms,
    ::testing::Values(
        DamagedForm{"UnknownColour",
                    form({}, [](auto& b) { b.property("Color").identifier("clMauve"); }),
                    "Error reading Form1.Color: unknown identifier 'clMauve'"},
        DamagedForm{
            "DamagedPicture",
            form(image("Image2",
                       [](auto& b) { b.property("Picture.Data").binary(damagedPicture()); })),
            "Error reading Image2.Picture.Data: Bitmap image is not valid: signature is "
            "not \"BM\""}),
    testing_support::caseName);

TEST(FormStream, CutShortAnywhereFailsCleanly)
{
    const std::vector<std::uint8_t> whole = form(
        [](FormStreamBuilder& b) {
            b.object("TImage", "Image2")
                .property("Picture.Data")
                .binary(
                    makeRecord("TBitmap", makeBmpFile(3, 2, [](int x, int) { return 0x10u * x; })))
                .end()
                .end();
            b.object("TLabel", "Label4")
                .property("Caption")
                .string(std::string(300, 'x'))
                .property("Alignment")
                .identifier("taCenter")
                .property("Transparent")
                .boolean(true)
                .end()
                .end();
            b.object("TButton", "Button1")
                .property("OnClick")
                .identifier("Button1Click")
                .end()
                .end();
        },
        [](FormStreamBuilder& b) { b.property("Font.Style").set({"fsBold"}); });
    {
        setTestForm(whole);
        TForm1 complete(nullptr);
        ASSERT_NE(complete.Button1, nullptr);
    }
    const std::size_t handles = liveGdiHandleCount();
    for (std::size_t length = 0; length < whole.size(); ++length) {
        setTestForm(
            std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length)));
        EXPECT_THROW(TForm1 form1(nullptr), EReadError) << length;
        ASSERT_EQ(liveGdiHandleCount(), handles) << length;
    }
}
