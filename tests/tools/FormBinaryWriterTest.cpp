// The form tree written as the binary form stream: each value with its type
// byte in the smallest size, picture records, and whole objects.

#include "tools/form_compiler/FormBinaryWriter.h"
#include "tests/tools/CompilerFixtures.h"
#include "tools/form_compiler/CompileError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The stored bytes of one property value, type byte first, as a one-object
// form holding just that property stores them.
Bytes valueBytes(const FormPropertyValue& value)
{
    // One object A of class TA with the single property P and no children, so the bytes around the
    // value are known in advance.
    const Bytes stream = FormBinaryWriter::write(FormObject{"A", "TA", {{"P", value}}, {}});
    // The class name comes before the object name. The head has 4 + 3 + 2 + 2 = 11 bytes.
    const Bytes head =
        join({bytesOf("TPF0"), shortString("TA"), shortString("A"), shortString("P")});
    // One zero ends the properties, the other the children.
    const Bytes tail = {0, 0};
    // The size is checked first, so that the comparisons do not run past a short stream. The empty
    // result after a failure matches no expected value, as each of those has at least a type byte.
    if (stream.size() < head.size() + tail.size() ||
        !std::equal(head.begin(), head.end(), stream.begin()) ||
        !std::equal(tail.begin(), tail.end(), stream.end() - 2)) {
        ADD_FAILURE() << "not a one-property form stream";
        return {};
    }
    return Bytes(stream.begin() + static_cast<long>(head.size()), stream.end() - 2);
}

} // namespace

// ---------------------------------------------------------------------------
// Values

struct ValueCase {
    FormPropertyValue value;
    Bytes expected;
};

// Pairs each value with the bytes it must be stored as, type byte first and numbers in
// little-endian order. 264 is 0x0108 and so becomes 08 01 after type 3; -129 is 0xFF7F in two's
// complement and becomes 7F FF. Neighbours such as 127 and 128 show where the next larger type
// takes over.
std::vector<ValueCase> valueCases()
{
    // 255 bytes is the longest text whose length fits in one byte; 256 needs type 12 with a
    // four-byte length.
    const std::string s255(255, 'x');
    const std::string s256(256, 'y');
    // The picture case takes its record from makeRecord(); APictureRecordWrapsTheWholeBitmapFile
    // spells out the layout field by field.
    const Bytes record = makeRecord("TBitmap", Pictures::tiny());
    return {
        // Integers at the edges of each size.
        {0, {2, 0}},
        {127, {2, 0x7F}},
        {-128, {2, 0x80}},
        {128, {3, 0x80, 0x00}},
        {-129, {3, 0x7F, 0xFF}},
        {-11, {2, 0xF5}},
        {264, {3, 0x08, 0x01}},
        {32767, {3, 0xFF, 0x7F}},
        {-32768, {3, 0x00, 0x80}},
        {32768, {4, 0x00, 0x80, 0x00, 0x00}},
        {-32769, {4, 0xFF, 0x7F, 0xFF, 0xFF}},
        {2147483647, {4, 0xFF, 0xFF, 0xFF, 0x7F}},
        {-2147483647 - 1, {4, 0x00, 0x00, 0x00, 0x80}},
        // Strings, short up to 255 bytes and long beyond, stored as they are.
        {FormString{""}, {6, 0}},
        {FormString{"Obraz A"}, join({{6}, shortString("Obraz A")})},
        {FormString{"it's"}, join({{6}, shortString("it's")})},
        {FormString{s255}, join({{6}, shortString(s255)})},
        {FormString{s256}, join({{12}, u32(256), bytesOf(s256)})},
        {FormString{std::string("\0x", 2)}, join({{6}, {2, 0, 'x'}})},
        {FormString{"\xA5\x80"}, {6, 2, 0xA5, 0x80}},
        // Identifiers, booleans, sets.
        {FormIdentifier{"bsDialog"}, join({{7}, shortString("bsDialog")})},
        {FormIdentifier{"EASTEUROPE_CHARSET"}, join({{7}, shortString("EASTEUROPE_CHARSET")})},
        {true, {9}},
        {false, {8}},
        {FormSet{}, {11, 0}},
        {FormSet{{"fsBold"}}, join({{11}, shortString("fsBold"), {0}})},
        {FormSet{{"fsBold", "fsItalic", "fsUnderline"}}, join({{11},
                                                               shortString("fsBold"),
                                                               shortString("fsItalic"),
                                                               shortString("fsUnderline"),
                                                               {0}})},
        // Binary data and pictures.
        {FormBinary{}, join({{10}, u32(0)})},
        {FormBinary{{0x0A, 0x1B, 0xFF, 0x00}}, join({{10}, u32(4), {0x0A, 0x1B, 0xFF, 0x00}})},
        {FormPicture{"TBitmap", Pictures::tiny()},
         join({{10}, u32(static_cast<std::uint32_t>(record.size())), record})},
    };
}

TEST(FormValues, AreStoredWithTheirTypeAndInTheSmallestSize)
{
    for (const ValueCase& c : valueCases()) {
        // Names the value in a failure, as the cases share one loop.
        SCOPED_TRACE(describe(c.value));
        try {
            EXPECT_EQ(valueBytes(c.value), c.expected);
        } catch (const CompileError& e) {
            // Catching here keeps one refused value from ending the loop before the remaining
            // cases run.
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(FormValues, APictureRecordWrapsTheWholeBitmapFile)
{
    // 2 x 3 pixels at 24 bits: 8-byte rows, 54 + 24 bytes of file.
    const Bytes stored = valueBytes(FormPicture{"TBitmap", Pictures::tiny()});
    // Type byte, four-byte length, class name with its length byte, four-byte file length, file:
    // 95 bytes in all. ASSERT stops the test on another size, because the slices below would reach
    // past the end of a shorter result.
    ASSERT_EQ(stored.size(), 1u + 4 + 1 + 7 + 4 + 78);
    EXPECT_EQ(stored[0], 10);
    // The outer length counts everything after itself: 8 + 4 + 78 = 90.
    EXPECT_EQ(Bytes(stored.begin() + 1, stored.begin() + 5), u32(90));
    EXPECT_EQ(Bytes(stored.begin() + 5, stored.begin() + 13), shortString("TBitmap"));
    EXPECT_EQ(Bytes(stored.begin() + 13, stored.begin() + 17), u32(78));
    EXPECT_EQ(Bytes(stored.begin() + 17, stored.end()), Pictures::tiny());
}

// ---------------------------------------------------------------------------
// Whole forms

TEST(FormStream, ASmallFormWithAChildCompilesToExactlyTheseBytes)
{
    const std::string text = "// the form\n"
                             "object Form1: TForm1\n"
                             "  Left = 264\n"
                             "  Font.Style = [fsBold]\n"
                             "  object Label1: TLabel\n"
                             "    Caption = 'Ą' // a Polish capital\n"
                             "    Transparent = True\n"
                             "  end\n"
                             "\n"
                             "  object Button1: TButton\n"
                             "  end\n"
                             "end\n";
    // The signature appears once, at the start; a child follows its parent's properties as class
    // name, name, properties and children in the same form. The comments and the blank line leave
    // no bytes, and Ą becomes the single byte 0xA5 of code page 1250.
    const Bytes expected = join({
        bytesOf("TPF0"),
        shortString("TForm1"),
        shortString("Form1"),
        shortString("Left"),
        {3, 0x08, 0x01},
        shortString("Font.Style"),
        {11},
        shortString("fsBold"),
        {0},
        {0}, // end of Form1's properties
        shortString("TLabel"),
        shortString("Label1"),
        shortString("Caption"),
        {6, 1, 0xA5},
        shortString("Transparent"),
        {9},
        {0, 0}, // Label1: end of properties, no children
        shortString("TButton"),
        shortString("Button1"),
        {0, 0},
        {0}, // end of Form1's children
    });
    EXPECT_EQ(FormBinaryWriter::write(parse(text)), expected);
}

TEST(FormStream, ANameTooLongForAShortStringIsRefusedByTheWriter)
{
    // The tree is built directly, without the parser, so the refusal can only come from the
    // writer.
    FormObject form{"Form1", "TForm1", {{std::string(256, 'P'), FormPropertyValue{true}}}, {}};
    EXPECT_THROW(FormBinaryWriter::write(form), CompileError);
    // 255 is the last length that fits the length byte, so the same form must now pass.
    form.properties[0].name.resize(255);
    EXPECT_NO_THROW(FormBinaryWriter::write(form));
}
