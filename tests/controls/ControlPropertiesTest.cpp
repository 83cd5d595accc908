// Every property the controls register, read from a form stream into a
// form built in code: each reaches the setter it names, with the value
// read as that property stores it, away from its default.

#include "platform/classes/Exception.h"
#include "platform/classes/TMemoryStream.h"
#include "platform/classes/TReader.h"
#include "platform/controls/StandardClasses.h"
#include "platform/controls/TButton.h"
#include "platform/controls/TForm.h"
#include "platform/controls/TImage.h"
#include "platform/controls/TLabel.h"
#include "platform/graphics/TPicture.h"
#include "tests/support/FormStreamBuilder.h"
#include "tests/support/NamedCases.h"
#include "tests/support/TestBitmaps.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>

using namespace testing_support;

namespace {

// What the reader fills in: a pointer for each control in the stream. They start as nullptr, so a
// control that was not connected can be told from one that was. As a base of the form they are set
// up before its constructor body reads the stream, so nothing resets them afterwards.
struct TControlsFormMembers {
    TLabel* Label1 = nullptr;
    TImage* Image1 = nullptr;
    TButton* Button1 = nullptr;
    int clicks = 0;
};

// Ties each name in the stream to the member that receives the control. The strings must match the
// object names that formWith writes, or the pointer stays nullptr and the test stops at its first
// checks.
constexpr PublishedField fields[] = {
    publishedField<&TControlsFormMembers::Label1>("Label1"),
    publishedField<&TControlsFormMembers::Image1>("Image1"),
    publishedField<&TControlsFormMembers::Button1>("Button1"),
};

// A form with a label, an image and a button, read from the stream given.
class TControlsForm : public TControlsFormMembers, public TForm {
public:
    explicit TControlsForm(const Bytes& bytes);

    // Counts its calls, so a test can tell that OnClick was bound to this very method.
    void Clicked(TObject*) { ++clicks; }
};

// Lets the stream name a handler by text: OnClick stored as the identifier Clicked is looked up
// here.
constexpr PublishedMethod methods[] = {
    publishedMethod<&TControlsForm::Clicked>("Clicked"),
};

// Reads the whole form inside the constructor. An error in the stream therefore leaves the
// constructor as an exception, and no form comes to exist.
TControlsForm::TControlsForm(const Bytes& bytes) : TForm(nullptr, CreateNewTag{})
{
    // The stream names its controls by class, TLabel, TImage and TButton, so these must be
    // registered before reading starts. It runs for each form built, so it has to bear being
    // repeated.
    RegisterStandardClasses();
    // Static, so that one description serves all forms made here. Its name is the class name that
    // formStream is given for the root object.
    static const ClassInfo info{"TControlsForm", &TForm::classInfo(), nullptr, {}};
    // The last value is the address of the base that holds the pointers, since the entries in
    // fields are members of that base and not of the form class. The cast finds that part within
    // the whole object.
    const PublishedInterface published{&info, fields, methods,
                                       static_cast<TControlsFormMembers*>(this)};
    // Looks at the caller's bytes without copying them. They need to last only until the
    // constructor returns, so the temporary that formWith makes is enough.
    TMemoryStream stream = TMemoryStream::View(bytes);
    TReader(stream, *this, published).ReadRootComponent();
}

// Where the properties go: on the form itself or on one of its controls.
enum class On { form, label, image, button };

// One row of the table: properties are written into the object that on selects, and check looks at
// the finished form. The name becomes part of the test's name, so it must be unique and hold only
// characters gtest accepts.
struct Stored {
    const char* name;
    On on;
    FormPart properties;
    std::function<void(TControlsForm&)> check;
};

void PrintTo(const Stored& stored, std::ostream* out)
{
    *out << stored.name;
}

// Builds the stream for one row. The label, the image and the button are there in each stream,
// whichever object is tested, so that all three pointers can be checked; only the selected object
// gets the row's properties.
Bytes formWith(const Stored& stored)
{
    const auto child = [&](On on, const char* className, const char* name) {
        // An empty FormPart stands for no properties, so the other children are stored with just
        // their class and name.
        return childObject(className, name, stored.on == on ? stored.properties : FormPart{});
    };
    return formStream("TControlsForm", "Form1",
                      stored.on == On::form ? stored.properties : FormPart{},
                      [&](FormStreamBuilder& b) {
                          b.with(child(On::label, "TLabel", "Label1"));
                          b.with(child(On::image, "TImage", "Image1"));
                          b.with(child(On::button, "TButton", "Button1"));
                      });
}

class ControlProperties : public ::testing::TestWithParam<Stored> {};

// Makes the set as bits, one for each style at the position of its enum value. Styles with the
// values 1 and 2 would give 2 | 4 = 6. Naming the same style twice changes nothing.
TFontStyles styles(std::initializer_list<TFontStyle> members)
{
    TFontStyles bits = 0;
    for (const TFontStyle member : members) {
        bits |= 1u << static_cast<unsigned>(member);
    }
    return bits;
}

} // namespace

TEST_P(ControlProperties, ReachTheirSetter)
{
    TControlsForm form(formWith(GetParam()));
    // These stop the test at a missing control, because the row's check goes on to use the
    // pointers without looking.
    ASSERT_NE(form.Label1, nullptr);
    ASSERT_NE(form.Image1, nullptr);
    ASSERT_NE(form.Button1, nullptr);
    GetParam().check(form);
}

// Labels are given AutoSize False where their size is looked at, so that
// they keep the size stored; the form Scaled False where the layout is.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlProperties,
    ::testing::Values(
        // TControl's, on whichever control.
        Stored{"Bounds", On::image,
               [](FormStreamBuilder& b) {
                   // The four values all differ, so a value that reached the wrong setter would be
                   // noticed. The negative Top also shows that the sign survives the reading.
                   b.property("Left").integer(10).property("Top").integer(-110);
                   b.property("Width").integer(157).property("Height").integer(200);
               },
               [](TControlsForm& f) {
                   EXPECT_EQ(f.Image1->Left(), 10);
                   EXPECT_EQ(f.Image1->Top(), -110);
                   EXPECT_EQ(f.Image1->Width(), 157);
                   EXPECT_EQ(f.Image1->Height(), 200);
               }},
        Stored{"Align", On::label, [](auto& b) { b.property("Align").identifier("alClient"); },
               [](TControlsForm& f) { EXPECT_EQ(f.Label1->Align(), TAlign::alClient); }},
        Stored{"Caption", On::button, [](auto& b) { b.property("Caption").string("Odczytaj"); },
               [](TControlsForm& f) { EXPECT_EQ(f.Button1->Caption(), "Odczytaj"); }},
        Stored{"VisibleAndEnabled", On::button,
               [](auto& b) {
                   // Both are switched off, since a value equal to the default would pass even if
                   // the property had been ignored.
                   b.property("Visible").boolean(false).property("Enabled").boolean(false);
               },
               [](TControlsForm& f) {
                   EXPECT_FALSE(f.Button1->Visible());
                   EXPECT_FALSE(f.Button1->Enabled());
               }},
        Stored{"ColorByName", On::form,
               [](auto& b) { b.property("Color").identifier("clWindowText"); },
               [](TControlsForm& f) { EXPECT_EQ(f.Color(), clWindowText); }},
        Stored{"ColorByNumber", On::label, [](auto& b) { b.property("Color").integer(0x123456); },
               [](TControlsForm& f) { EXPECT_EQ(f.Label1->Color(), 0x123456); }},
        Stored{"ParentColorTakenAgain", On::label,
               [](auto& b) {
                   // The order matters: the first property gives the label a colour of its own,
                   // and the second gives that up for the form's. In the reverse order the colour
                   // would be set last.
                   b.property("Color").integer(0x123456).property("ParentColor").boolean(true);
               },
               [](TControlsForm& f) { EXPECT_EQ(f.Label1->Color(), f.Color()); }},
        Stored{"ParentFontLeft", On::label,
               [](auto& b) { b.property("ParentFont").boolean(false); },
               [](TControlsForm& f) { EXPECT_NE(&f.Label1->Font(), &f.Font()); }},
        Stored{"FontOfAControl", On::label,
               [](FormStreamBuilder& b) {
                   // The part before the dot leads to the control's font and the part after it
                   // names the setting. The character set and the colour are given by identifier
                   // here, and by number in the row FontByNumbers.
                   b.property("Font.Charset").identifier("EASTEUROPE_CHARSET");
                   b.property("Font.Color").identifier("clBtnFace");
                   b.property("Font.Height").integer(-16);
                   b.property("Font.Name").string("Century Gothic");
                   b.property("Font.Style").set({"fsItalic", "fsUnderline"});
               },
               [](TControlsForm& f) {
                   const TFont& font = f.Label1->Font();
                   // ParentFont is not stored in this row, so changing the font must by itself
                   // have parted the label from the form's font. Otherwise the form and its other
                   // controls would have changed along with it.
                   EXPECT_NE(&font, &f.Font()) << "a font of its own";
                   EXPECT_EQ(font.Charset(), EASTEUROPE_CHARSET);
                   EXPECT_EQ(font.Color(), clBtnFace);
                   EXPECT_EQ(font.Height(), -16);
                   EXPECT_EQ(font.Name(), "Century Gothic");
                   EXPECT_EQ(font.Style(), styles({TFontStyle::fsItalic, TFontStyle::fsUnderline}));
               }},
        Stored{"FontByNumbers", On::form,
               [](FormStreamBuilder& b) {
                   // The same two properties as above, but stored as integers: the reader has to
                   // accept either form for them.
                   b.property("Font.Charset").integer(EASTEUROPE_CHARSET);
                   b.property("Font.Color").integer(0x00FF00);
               },
               [](TControlsForm& f) {
                   EXPECT_EQ(f.Font().Charset(), EASTEUROPE_CHARSET);
                   EXPECT_EQ(f.Font().Color(), 0x00FF00);
               }},
        // TWinControl's and TButton's.
        Stored{
            "TabOrderAndTabStop", On::button,
            [](auto& b) { b.property("TabOrder").integer(3).property("TabStop").boolean(false); },
            [](TControlsForm& f) {
                EXPECT_EQ(f.Button1->TabOrder(), 3);
                EXPECT_FALSE(f.Button1->TabStop());
            }},
        Stored{
            "DefaultAndCancel", On::button,
            [](auto& b) { b.property("Default").boolean(true).property("Cancel").boolean(true); },
            [](TControlsForm& f) {
                EXPECT_TRUE(f.Button1->Default());
                EXPECT_TRUE(f.Button1->Cancel());
            }},
        Stored{"OnClick", On::button, [](auto& b) { b.property("OnClick").identifier("Clicked"); },
               [](TControlsForm& f) {
                   // Calls the button's click directly, without a message loop. The count of 1
                   // shows that the stored name was found among the methods and bound to this form
                   // object.
                   f.Button1->Click();
                   EXPECT_EQ(f.clicks, 1);
               }},
        // TForm's.
        Stored{"BorderStyleAndPosition", On::form,
               [](auto& b) {
                   // Enum values are stored as identifiers and turned back into values by name.
                   b.property("BorderStyle").identifier("bsToolWindow");
                   b.property("Position").identifier("poScreenCenter");
               },
               [](TControlsForm& f) {
                   EXPECT_EQ(f.BorderStyle(), TFormBorderStyle::bsToolWindow);
                   EXPECT_EQ(f.Position(), TPosition::poScreenCenter);
               }},
        Stored{"Layout", On::form,
               [](FormStreamBuilder& b) {
                   b.property("Scaled").boolean(false);
                   // With Scaled off, 508 by 353 must come back exactly as stored, even though the
                   // stored density is 120 and the text height 15.
                   b.property("ClientWidth").integer(508).property("ClientHeight").integer(353);
                   b.property("PixelsPerInch").integer(120).property("TextHeight").integer(15);
               },
               [](TControlsForm& f) {
                   EXPECT_FALSE(f.Scaled());
                   EXPECT_EQ(f.ClientWidth(), 508);
                   EXPECT_EQ(f.ClientHeight(), 353);
                   EXPECT_EQ(f.PixelsPerInch(), 120);
                   EXPECT_EQ(f.TextHeight(), 15);
               }},
        Stored{"ScrollBarsAndCreateOrder", On::form,
               [](FormStreamBuilder& b) {
                   // HorzScrollBar.Visible goes through a nested object. The check of the vertical
                   // bar shows that the two names do not lead to the same bar; the next row does
                   // the same the other way round.
                   b.property("HorzScrollBar.Visible").boolean(false);
                   b.property("OldCreateOrder").boolean(false);
               },
               [](TControlsForm& f) {
                   EXPECT_FALSE(f.HorzScrollBar().Visible());
                   EXPECT_TRUE(f.VertScrollBar().Visible()) << "the other one";
                   EXPECT_FALSE(f.OldCreateOrder());
               }},
        Stored{"VerticalScrollBar", On::form,
               [](auto& b) { b.property("VertScrollBar.Visible").boolean(false); },
               [](TControlsForm& f) {
                   EXPECT_FALSE(f.VertScrollBar().Visible());
                   EXPECT_TRUE(f.HorzScrollBar().Visible()) << "the other one";
               }},
        // TLabel's.
        Stored{"LabelSettings", On::label,
               [](FormStreamBuilder& b) {
                   // All four settings are stored together and checked one by one, so a flag that
                   // landed in another's setter is likely to show: AutoSize is false while the
                   // others are true.
                   b.property("Alignment").identifier("taRightJustify");
                   b.property("AutoSize").boolean(false).property("Transparent").boolean(true);
                   b.property("WordWrap").boolean(true);
               },
               [](TControlsForm& f) {
                   EXPECT_EQ(f.Label1->Alignment(), TAlignment::taRightJustify);
                   EXPECT_FALSE(f.Label1->AutoSize());
                   EXPECT_TRUE(f.Label1->Transparent());
                   EXPECT_TRUE(f.Label1->WordWrap());
               }},
        // TImage's.
        Stored{"PictureData", On::image,
               [](auto& b) {
                   // The data is a record that gives the class of the graphic, TBitmap, and then a
                   // BMP file. The picture is 3 by 2 so that a swapped width and height would be
                   // found; its pixels are all 0 and are not checked.
                   b.property("Picture.Data")
                       .binary(
                           makeRecord("TBitmap", makeBmpFile(3, 2, [](int, int) { return 0u; })));
               },
               [](TControlsForm& f) {
                   EXPECT_EQ(f.Image1->Picture()->Width(), 3);
                   EXPECT_EQ(f.Image1->Picture()->Height(), 2);
               }},
        Stored{"ImageSettings", On::image,
               [](FormStreamBuilder& b) {
                   // Only the four flags are looked at, not how the image behaves with them all on
                   // at once.
                   b.property("Stretch").boolean(true).property("Center").boolean(true);
                   b.property("Transparent").boolean(true).property("AutoSize").boolean(true);
               },
               [](TControlsForm& f) {
                   EXPECT_TRUE(f.Image1->Stretch());
                   EXPECT_TRUE(f.Image1->Center());
                   EXPECT_TRUE(f.Image1->Transparent());
                   EXPECT_TRUE(f.Image1->AutoSize());
               }}),
    testing_support::caseName);

// Colours, character sets, styles and identifiers that cannot be read fail
// as every property does, saying what and where.
TEST(ControlProperties, ValuesThatCannotBeReadFailWithWhatAndWhere)
{
    struct Case {
        FormPart properties;
        // The whole message, compared exactly: the path from the form to the property, then what
        // was wrong with the value.
        const char* message;
    };
    const Case cases[] = {
        {[](auto& b) { b.property("Font.Color").identifier("clMauve"); },
         "Error reading Form1.Font.Color: unknown identifier 'clMauve'"},
        {[](auto& b) { b.property("Color").string("clBtnFace"); },
         "Error reading Form1.Color: expects an integer, got a string"},
        {[](auto& b) { b.property("Font.Charset").identifier("GREEK_CHARSET"); },
         "Error reading Form1.Font.Charset: unknown identifier 'GREEK_CHARSET'"},
        {[](auto& b) { b.property("Font.Charset").string("238"); },
         "Error reading Form1.Font.Charset: expects an integer, got a string"},
        {[](auto& b) {
             // The first style is a known one, so the error must come from the second and must
             // name it alone.
             b.property("Font.Style").set({"fsBold", "fsWide"});
         },
         "Error reading Form1.Font.Style: unknown identifier 'fsWide'"},
        {[](auto& b) { b.property("Position").identifier("poNowhere"); },
         "Error reading Form1.Position: unknown identifier 'poNowhere'"},
    };
    for (const Case& c : cases) {
        try {
            // The properties are put on the form itself, so each message starts with Form1, and
            // the empty last argument means no children. The exception comes out of the
            // constructor, and the next line runs only when the value was wrongly accepted.
            const TControlsForm form(formStream("TControlsForm", "Form1", c.properties, {}));
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const EReadError& e) {
            // Only EReadError is caught, so an exception of an unrelated type fails the test too,
            // as gtest reports it.
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}
