// The program's own form text, compiled as the build compiles it and read
// back by the format alone.

#include "platform/gdi/CodePage.h"
#include "tests/tools/StreamDecoder.h"
#include "tools/form_compiler/FormBinaryWriter.h"
#include "tools/form_compiler/FormTextParser.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace testing_support;

namespace {

// Kept in UTF-8 like the rest of the source; the test converts it to the code page before
// comparing, because the stream holds code page bytes.
const std::string label4Caption =
    "Obraz A i obraz B na pozór nie różnią się od siebie. Jednak jeśli dokładniej się przyjżymy "
    "to zauważymy, że na obrazie B znajduje się ledwie widoczny tekst. Naciśnięcie przycisku "
    "'Odczytaj' spowoduje wyświetlenie w okienku 'Obraz C' różnicy jaka występuje między "
    "obrazem A i B.";

// Compiles and decodes the form on the first call and hands out the same object afterwards, so
// references that the tests take into it stay valid between calls.
const DecodedObject& unit1()
{
    // Named and static rather than a temporary, because the decoder keeps a reference to the
    // stream it reads. The decoded form copies its strings and binaries out of it.
    static const Bytes stream = FormBinaryWriter::write(
        FormTextParser::parseFile(std::string(ODEJ_RESOURCES_DIR) + "/Unit1.form"));
    static const DecodedObject form = StreamDecoder(stream).decode();
    return form;
}

} // namespace

TEST(Unit1Form, Label4sCaptionIsTheWhole277CharacterTextAsALongString)
{
    const DecodedValue& caption = unit1().child("Label4").property("Caption");
    // 277 bytes do not fit the single length byte of types 6 and 7, which ends at 255, so the text
    // has to come with the four-byte length of type 12.
    EXPECT_EQ(caption.type, 12);
    // Counts code page bytes, one to a character. The UTF-8 literal is longer, since its Polish
    // letters take two bytes each.
    EXPECT_EQ(caption.text.size(), 277u);
    EXPECT_EQ(caption.text, CodePage::centralEuropean().fromUtf8(label4Caption).value());
}

TEST(Unit1Form, HoldsTheFormsPropertiesInStoredOrder)
{
    const DecodedObject& form = unit1();
    EXPECT_EQ(form.className, "TForm1");
    EXPECT_EQ(form.name, "Form1");
    // Compares the whole list, so a property that is missing, added or moved fails here before the
    // single values are looked at.
    EXPECT_EQ(
        form.propertyNames(),
        (std::vector<std::string>{"Left", "Top", "HorzScrollBar.Visible", "VertScrollBar.Visible",
                                  "BorderStyle", "Caption", "ClientHeight", "ClientWidth", "Color",
                                  "Font.Charset", "Font.Color", "Font.Height", "Font.Name",
                                  "Font.Style", "OldCreateOrder", "PixelsPerInch", "TextHeight"}));
    EXPECT_EQ(form.property("Left").integer, 264);
    // Type 8 has no bytes after it and leaves integer at 0, so the type is what has to be
    // compared.
    EXPECT_EQ(form.property("HorzScrollBar.Visible").type, 8);
    EXPECT_EQ(form.property("BorderStyle").text, "bsDialog");
    EXPECT_EQ(form.property("Caption").text, "Odejmowanie bitmap.");
    EXPECT_EQ(form.property("ClientHeight").integer, 353);
    EXPECT_EQ(form.property("Font.Charset").text, "EASTEUROPE_CHARSET");
    // -11 fits a signed byte and so takes the one-byte type 2; Left's 264 above would not fit it.
    EXPECT_EQ(form.property("Font.Height").type, 2);
    EXPECT_EQ(form.property("Font.Height").integer, -11);
    EXPECT_EQ(form.property("Font.Name").text, "Century Gothic");
    EXPECT_EQ(form.property("Font.Style").type, 11);
    // A set with one member gets no separator; two would read as "a, b".
    EXPECT_EQ(form.property("Font.Style").text, "fsBold");
    EXPECT_EQ(form.property("TextHeight").integer, 15);
}

TEST(Unit1Form, HoldsTheEightControlsInCreationOrderWithTheirBounds)
{
    // The four bounds open each control's property list, and rest names what follows them, in
    // order.
    const struct {
        const char* name;
        const char* className;
        int left, top, width, height;
        std::vector<std::string> rest;
    } expected[] = {
        {"Image1", "TImage", 340, 110, 157, 200, {}},
        {"Image2", "TImage", 10, 110, 157, 200, {"Picture.Data"}},
        {"Image3", "TImage", 175, 110, 157, 200, {"Picture.Data"}},
        {"Label1", "TLabel", 10, 90, 43, 15, {"Caption", "Transparent"}},
        {"Label2", "TLabel", 175, 90, 42, 15, {"Caption", "Transparent"}},
        {"Label3", "TLabel", 340, 90, 43, 15, {"Caption", "Transparent"}},
        {"Label4",
         "TLabel",
         0,
         0,
         508,
         73,
         {"Align", "Alignment", "AutoSize", "Caption", "WordWrap"}},
        {"Button1", "TButton", 10, 320, 487, 25, {"Caption", "TabOrder", "OnClick"}},
    };
    const DecodedObject& form = unit1();
    // Fatal, because the loop indexes the form's children by the length of the expected table.
    ASSERT_EQ(form.children.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& want = expected[i];
        const DecodedObject& child = form.children[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(child.name, want.name);
        EXPECT_EQ(child.className, want.className);
        std::vector<std::string> names = {"Left", "Top", "Width", "Height"};
        names.insert(names.end(), want.rest.begin(), want.rest.end());
        EXPECT_EQ(child.propertyNames(), names);
        EXPECT_TRUE(child.children.empty());
        const int bounds[] = {want.left, want.top, want.width, want.height};
        // The names were compared without stopping the test, so a control with fewer than four
        // properties can get this far; the second condition keeps the index inside its list.
        for (std::size_t b = 0; b < 4 && b < child.properties.size(); ++b) {
            EXPECT_EQ(child.properties[b].second.integer, bounds[b]) << names[b];
        }
    }
    EXPECT_EQ(form.child("Label3").property("Caption").text, "Obraz C");
    EXPECT_EQ(form.child("Label4").property("Align").text, "alTop");
    EXPECT_EQ(form.child("Label4").property("AutoSize").type, 8);
    // The counterpart of AutoSize above: the two differ in nothing but the type byte, 9 against 8.
    EXPECT_EQ(form.child("Label4").property("WordWrap").type, 9);
    EXPECT_EQ(form.child("Button1").property("Caption").text, "Odczytaj");
    EXPECT_EQ(form.child("Button1").property("TabOrder").integer, 0);
    EXPECT_EQ(form.child("Button1").property("OnClick").type, 7);
    EXPECT_EQ(form.child("Button1").property("OnClick").text, "Button1Click");
}

TEST(Unit1Form, EmbedsBothPicturesAsBitmapRecordsAroundTheFiles)
{
    for (const auto& [image, file] :
         {std::pair{"Image2", "picture-a.bmp"}, std::pair{"Image3", "picture-b.bmp"}}) {
        SCOPED_TRACE(image);
        // A reference into the static form, so nothing of the large record is copied.
        const Bytes& record = unit1().child(image).property("Picture.Data").binary;
        // The length on its own first, so that a record cut short or padded shows as two numbers
        // beside the byte comparison.
        EXPECT_EQ(record.size(), 94'466u);
        EXPECT_EQ(record,
                  makeRecord("TBitmap", readFile(std::string(ODEJ_RESOURCES_DIR) + "/" + file)));
    }
}
