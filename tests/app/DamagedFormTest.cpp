#include "app/Unit1.h"
#include "platform/classes/Exception.h"
#include "platform/gdi/Gdi.h"
#include "tests/support/FormStreamBuilder.h"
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
std::vector<std::uint8_t> form(const std::function<void(FormStreamBuilder&)>& children,
                               const std::function<void(FormStreamBuilder&)>& properties = {})
{
    FormStreamBuilder b;
    b.signature().object("TForm1", "Form1").property("Left").integer(264);
    if (properties) {
        properties(b);
    }
    b.end();
    if (children) {
        children(b);
    }
    b.end();
    return b.bytes();
}

std::function<void(FormStreamBuilder&)> image(const char* name,
                                              std::function<void(FormStreamBuilder&)> props = {})
{
    return [name, props](FormStreamBuilder& b) {
        b.object("TImage", name).property("Left").integer(1);
        if (props) {
            props(b);
        }
        b.end().end();
    };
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

std::vector<std::uint8_t> nestedTooDeeply()
{
    FormStreamBuilder b;
    b.signature().object("TForm1", "Form1").end();
    for (int i = 0; i < 40; ++i) {
        b.object("TButton", "Button1").end();
    }
    return b.bytes();
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedForms,
    ::testing::Values(
        DamagedForm{"BadSignature", FormStreamBuilder().signature("TPF1").bytes(),
                    "Error reading form stream: invalid stream format: the signature is not "
                    "\"TPF0\""},
        DamagedForm{
            "Empty", {}, "Error reading form stream: Stream read error: 4 bytes wanted, 0 left"},
        DamagedForm{"OtherRootClass",
                    FormStreamBuilder().signature().object("TForm2", "Form2").end().end().bytes(),
                    "Error reading form stream: the stream holds a TForm2, not a TForm1"},
        DamagedForm{"UnknownClass", form([](auto& b) { b.object("TMemo", "Memo1").end().end(); }),
                    "Error reading Memo1: class TMemo not found"},
        DamagedForm{"UnknownProperty", form({}, [](auto& b) { b.property("Colour").integer(1); }),
                    "Error reading Form1.Colour: a TForm1 has no such property"},
        DamagedForm{"WrongType", form({}, [](auto& b) { b.property("Top").string("155"); }),
                    "Error reading Form1.Top: expects an integer, got a string"},
        DamagedForm{"WrongTypeInChild",
                    form(image("Image2", [](auto& b) { b.property("Stretch").integer(1); })),
                    "Error reading Image2.Stretch: expects a boolean, got an integer"},
        DamagedForm{"UnknownIdentifier",
                    form({}, [](auto& b) { b.property("BorderStyle").identifier("bsRound"); }),
                    "Error reading Form1.BorderStyle: unknown identifier 'bsRound'"},
        DamagedForm{"UnknownSetMember",
                    form({},
                         [](auto& b) {
                             b.property("Font.Style").set({"fsBold", "fsWide"});
                         }),
                    "Error reading Form1.Font.Style: unknown identifier 'fsWide'"},
        DamagedForm{"UnknownColour",
                    form({}, [](auto& b) { b.property("Color").identifier("clMauve"); }),
                    "Error reading Form1.Color: unknown identifier 'clMauve'"},
        DamagedForm{
            "NoSuchMethod", form([](auto& b) {
                b.object("TButton", "Button1").property("OnClick").identifier("Button1Press");
                b.end().end();
            }),
            "Error reading Button1.OnClick: Form1 has no method Button1Press"},
        DamagedForm{"NoSuchMember", form(image("Image9")),
                    "Error reading Image9: Form1 has no member Image9"},
        DamagedForm{"MemberOfAnotherType",
                    form([](auto& b) { b.object("TLabel", "Image1").end().end(); }),
                    "Error reading Image1: member Image1 of Form1 cannot hold a TLabel"},
        DamagedForm{"UnknownValueType", form({}, [](auto& b) { b.property("Top").rawByte(13); }),
                    "Error reading Form1.Top: unknown value type 13"},
        DamagedForm{"LongStringCutShort",
                    FormStreamBuilder()
                        .signature()
                        .object("TForm1", "Form1")
                        .property("Caption")
                        .rawByte(12)
                        .rawByte(0xFF)
                        .rawByte(0xFF)
                        .rawByte(0xFF)
                        .rawByte(0x7F)
                        .bytes(),
                    "Error reading Form1.Caption: a long string of 2147483647 bytes is cut "
                    "short, 0 left"},
        DamagedForm{
            "DamagedPicture",
            form(image("Image2",
                       [](auto& b) { b.property("Picture.Data").binary(damagedPicture()); })),
            "Error reading Image2.Picture.Data: Bitmap image is not valid: signature is "
            "not \"BM\""},
        DamagedForm{"NestedTooDeeply", nestedTooDeeply(),
                    "Error reading a child of Button1: objects are nested too deeply"},
        DamagedForm{"NoEndOfChildren",
                    FormStreamBuilder().signature().object("TForm1", "Form1").end().bytes(),
                    "Error reading Form1: Stream read error: 1 bytes wanted, 0 left"}),
    [](const auto& info) { return std::string(info.param.name); });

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
