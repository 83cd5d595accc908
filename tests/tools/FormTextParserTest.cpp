// The form text notation read into objects and typed values, and what is
// said where the text is at fault.

#include "tools/form_compiler/FormTextParser.h"
#include "tests/tools/CompilerFixtures.h"
#include "tools/form_compiler/CompileError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace {

// The value of the one property of a one-object form.
FormPropertyValue valueOf(const std::string& valueText)
{
    const FormObject form = parse("object A: TA\n  P = " + valueText + "\nend\n");
    // Guards the index below and proves that the text did not spill into a second property or a
    // child. A std::runtime_error is not a CompileError, so it passes the handler in the table
    // test and ends that test instead of failing one case.
    if (form.properties.size() != 1 || form.properties[0].name != "P" || !form.children.empty()) {
        throw std::runtime_error("not a one-property form");
    }
    return form.properties[0].value;
}

// Takes bytes already in code page 1250, the form in which the parser has to deliver them, and not
// the UTF-8 of the source text. The wrapper tells a string from an identifier of the same
// spelling.
FormString text(std::string bytes)
{
    return FormString{std::move(bytes)};
}

FormIdentifier identifier(std::string name)
{
    return FormIdentifier{std::move(name)};
}

} // namespace

// ---------------------------------------------------------------------------
// Values

struct TextValueCase {
    // Placed after 'P = ' unchanged, so it can hold line breaks and comments.
    std::string text;
    FormPropertyValue expected;
};

std::vector<TextValueCase> textValueCases()
{
    // 255 is the largest length that one byte can count, so these two strings lie on either side
    // of that edge. The table reaches 256 once more by joining pieces of 200 and 56 characters
    // with '+'.
    const std::string s255(255, 'x');
    const std::string s256(256, 'y');
    const FormPicture tiny{"TBitmap", Pictures::tiny()};
    // Some rows need care when edited. The smallest integer is written -2147483647 - 1 because
    // 2147483648 does not fit an int literal. The string with a zero byte passes its length, 2,
    // since a plain literal would end at the zero. Character codes are Unicode and not code page
    // bytes: #260 is U+0104, stored as A5, and #8364 is U+20AC, stored as 80. Only True and False
    // in this spelling are booleans, so 'true' stays an identifier, as does 'bitmap' with no
    // parenthesis after it. Blanks may even part the two digits of a byte: {0 A} is 0x0A.
    return {
        // Integers, to the edges of the 32-bit range.
        {"0", 0},
        {"127", 127},
        {"-128", -128},
        {"128", 128},
        {"-129", -129},
        {"-11", -11},
        {"264", 264},
        {"32767", 32767},
        {"-32768", -32768},
        {"32768", 32768},
        {"-32769", -32769},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-0", 0},
        // Strings, quotes doubled inside.
        {"''", text("")},
        {"'Obraz A'", text("Obraz A")},
        {"'it''s'", text("it's")},
        {"''''", text("'")},
        {"'" + s255 + "'", text(s255)},
        {"'" + s256 + "'", text(s256)},
        {"'" + s255.substr(0, 200) + "' +\n  '" + s255.substr(0, 56) + "'",
         text(s255.substr(0, 200) + s255.substr(0, 56))},
        // Character codes and continuations.
        {"'a'#13#10'b'", text("a\r\nb")},
        {"#65", text("A")},
        {"#0'x'", text(std::string("\0x", 2))},
        {"#39#39", text("''")},
        {"#260#8364", text("\xA5\x80")},
        {"'first part ' +\n  'second part'", text("first part second part")},
        {"'a' + // why it is split\n\n  // and a note\n  #98'c'", text("abc")},
        {"'tab\there'", text("tab\there")},
        {"'// not a comment'", text("// not a comment")},
        // Every Polish letter to its code page 1250 byte.
        {"'ąćęłńóśźż'", text("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF")},
        {"'ĄĆĘŁŃÓŚŹŻ'", text("\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF")},
        // Identifiers, booleans, sets.
        {"bsDialog", identifier("bsDialog")},
        {"EASTEUROPE_CHARSET", identifier("EASTEUROPE_CHARSET")},
        {"bitmap", identifier("bitmap")},
        {"True", true},
        {"False", false},
        {"true", identifier("true")},
        {"[]", FormSet{}},
        {"[fsBold]", FormSet{{"fsBold"}}},
        {"[fsBold, fsItalic,fsUnderline]", FormSet{{"fsBold", "fsItalic", "fsUnderline"}}},
        {"[ fsBold ,\n    fsItalic ]", FormSet{{"fsBold", "fsItalic"}}},
        // Binary data and pictures.
        {"{}", FormBinary{}},
        {"{ 0A1b\n    ff 00 }", FormBinary{{0x0A, 0x1B, 0xFF, 0x00}}},
        {"{0 A}", FormBinary{{0x0A}}},
        {"bitmap('tiny.bmp')", tiny},
        {"bitmap ( 'tiny.bmp' )", tiny},
    };
}

TEST(FormTextValues, AreReadAsTheirTypesWithStringsInCodePage1250)
{
    for (const TextValueCase& c : textValueCases()) {
        // Sixty characters are enough to tell the cases apart and keep the 256-letter strings out
        // of the output.
        SCOPED_TRACE(c.text.substr(0, 60));
        // The handler sits inside the loop, so a value that is refused fails its own case and the
        // rest of the table still runs.
        try {
            const FormPropertyValue value = valueOf(c.text);
            // Compared as a bool so that describe() words both values in the failure message.
            EXPECT_TRUE(value == c.expected)
                << describe(value) << ", expected " << describe(c.expected);
        } catch (const CompileError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// ---------------------------------------------------------------------------
// Whole forms

TEST(FormStream, TheTreeKeepsTheWrittenOrderOfPropertiesAndChildren)
{
    // Zeta stands before Alpha and B before A, so a reader that sorted by name would fail here.
    // The last 'end' has no line break after it, which must be accepted too.
    const FormObject form = parse("object F: TF\n"
                                  "  Zeta = 1\n"
                                  "  Alpha = 2\n"
                                  "  object B: TB\n"
                                  "    object Inner: TI\n"
                                  "    end\n"
                                  "  end\n"
                                  "  object A: TA\n"
                                  "  end\n"
                                  "end");
    // The sizes are asserted, not merely expected, because the indexing below would run past the
    // end of a shorter vector.
    ASSERT_EQ(form.properties.size(), 2u);
    EXPECT_EQ(form.properties[0].name, "Zeta");
    EXPECT_EQ(form.properties[1].name, "Alpha");
    ASSERT_EQ(form.children.size(), 2u);
    EXPECT_EQ(form.children[0].name, "B");
    EXPECT_EQ(form.children[1].name, "A");
    ASSERT_EQ(form.children[0].children.size(), 1u);
    EXPECT_EQ(form.children[0].children[0].className, "TI");
}

TEST(FormStream, LineEndingsAndAByteOrderMarkDoNotMatter)
{
    const std::string lf = "object F: TF\n  Caption = 'a' +\n    'b'\nend\n";
    // The same form with a UTF-8 byte order mark and CR LF endings, one of them inside a '+'
    // continuation. The escape \xBF stops by itself before 'object' because 'o' is no hex digit; a
    // text starting with a letter from a to f would be drawn into it.
    const std::string crlf = "\xEF\xBB\xBFobject F: TF\r\n  Caption = 'a' +\r\n    'b'\r\nend\r\n";
    EXPECT_EQ(parse(crlf), parse(lf));
    // Equal trees alone would also result if both texts were misread in the same way, so the
    // joined value is checked on its own.
    EXPECT_TRUE(parse(lf).properties.at(0).value == FormPropertyValue(text("ab")));
}

// ---------------------------------------------------------------------------
// Errors

struct ErrorCase {
    // Labels the case in the test output and takes no part in the comparison.
    const char* what;
    std::string text;
    // Line and column both count from 1, and both must match exactly, while the message is only
    // searched for.
    int line;
    int column;
    const char* message; // a part of what is said
};

std::vector<ErrorCase> errorCases()
{
    // Several rows sit just past a limit: 1114112 is one more than the last code point, U+10FFFF;
    // 55296 is U+D800, the first surrogate; 2147483648 is one above the largest 32-bit integer;
    // the long name has 256 characters where 255 are allowed. The row with 'żółw' pins columns to
    // characters: its quote is at 13, the letters at 14 to 17 and the stray x at 20, whereas
    // counting UTF-8 bytes would give 23, as three of the letters take two bytes. The lone byte E9
    // would open a three-byte UTF-8 sequence, which a quote cannot continue.
    return {
        {"unterminated string", "object F: TF\n  Caption = 'abc\nend\n", 2, 13,
         "unterminated string"},
        {"unterminated at the end", "object F: TF\n  Caption = 'abc", 2, 13, "unterminated string"},
        {"missing end", "object F: TF\n  Left = 1\n", 3, 1,
         "expected 'end' closing object F opened on line 1"},
        {"missing end of a child", "object F: TF\n  object C: TC\n    Left = 1\nend\n", 5, 1,
         "expected 'end' closing object F"},
        {"value where an object was expected", "Left = 1\n", 1, 1, "expected 'object'"},
        {"nothing at all", "// empty\n", 2, 1, "expected 'object'"},
        {"text after the form", "object F: TF\nend\nobject G: TG\nend\n", 3, 1,
         "expected the end of the text"},
        {"character outside code page 1250", "object F: TF\n  Caption = 'ab中c'\nend\n", 2, 16,
         "code page 1250 holds, U+4E2D is not one"},
        {"outside code page 1250 on a continued line",
         "object F: TF\n  Caption = 'ą' +\n    'x€y→'\nend\n", 3, 9, "U+2192"},
        {"character code outside code page 1250", "object F: TF\n  Caption = 'a'#8594\nend\n", 2,
         16, "U+2192"},
        {"character code beyond Unicode", "object F: TF\n  Caption = #1114112\nend\n", 2, 13,
         "Unicode code point"},
        {"character code of a surrogate", "object F: TF\n  Caption = #55296\nend\n", 2, 13,
         "no surrogate"},
        {"character code without digits", "object F: TF\n  Caption = #x\nend\n", 2, 14,
         "character code after '#'"},
        {"not UTF-8", "object F: TF\n  Caption = 'a\xE9'\nend\n", 2, 15, "expected UTF-8"},
        {"bad hex digit", "object F: TF\n  Data = { 0A 1G }\nend\n", 2, 16, "hex digit"},
        {"odd number of hex digits", "object F: TF\n  Data = { 0A1 }\nend\n", 2, 14,
         "second hex digit"},
        {"unclosed binary", "object F: TF\n  Data = { 0A 1B", 2, 10, "'}'"},
        {"missing picture file", "object F: TF\n  Picture.Data = bitmap('absent.bmp')\nend\n", 2,
         25, "absent.bmp"},
        {"picture in another folder", "object F: TF\n  Picture.Data = bitmap('../tiny.bmp')\nend\n",
         2, 25, "without a folder"},
        {"picture that is no bitmap", "object F: TF\n  Picture.Data = bitmap('text.bmp')\nend\n", 2,
         25, "expected a bitmap file"},
        {"picture without a closing parenthesis",
         "object F: TF\n  Picture.Data = bitmap('tiny.bmp'\nend\n", 2, 35, "')'"},
        {"missing value", "object F: TF\n  Left =\nend\n", 2, 9, "expected a value"},
        {"missing '='", "object F: TF\n  Left 1\nend\n", 2, 8, "expected '='"},
        {"two values on a line", "object F: TF\n  Left = 1 2\nend\n", 2, 12, "end of the line"},
        {"two strings without '+'", "object F: TF\n  Caption = 'a' 'b'\nend\n", 2, 17,
         "end of the line"},
        {"'+' inside a line", "object F: TF\n  Caption = 'a' + 'b'\nend\n", 2, 19,
         "end of the line after '+'"},
        {"'+' with nothing after", "object F: TF\n  Caption = 'a' +\nend\n", 3, 1,
         "continue after '+'"},
        {"integer too large", "object F: TF\n  Left = 2147483648\nend\n", 2, 10, "integer from"},
        {"integer too small", "object F: TF\n  Left = -2147483649\nend\n", 2, 10, "integer from"},
        {"a lone minus", "object F: TF\n  Left = -\nend\n", 2, 11, "digit after '-'"},
        {"set without ']'", "object F: TF\n  Font.Style = [fsBold\nend\n", 3, 1, "',' or ']'"},
        {"set with a trailing comma", "object F: TF\n  Font.Style = [fsBold,]\nend\n", 2, 24,
         "set member"},
        {"set of strings", "object F: TF\n  Font.Style = ['a']\nend\n", 2, 17, "set member"},
        {"property after a child", "object F: TF\n  object C: TC\n  end\n  Left = 1\nend\n", 4, 3,
         "properties come before"},
        {"object without a class", "object F\nend\n", 1, 9, "expected ':'"},
        {"object without a name", "object : TF\nend\n", 1, 8, "object's name"},
        {"dotted name cut short", "object F: TF\n  Font. = 1\nend\n", 2, 8,
         "property name after '.'"},
        {"a stray character", "object F: TF\n  'x'\nend\n", 2, 3,
         "expected a property, 'object' or 'end'"},
        {"text after 'end'", "object F: TF\nend F\n", 2, 5, "end of the line after 'end'"},
        {"name too long", "object F: TF\n  " + std::string(256, 'N') + " = 1\nend\n", 2, 3,
         "at most 255"},
        {"columns count characters", "object F: TF\n  Caption = 'żółw' x\nend\n", 2, 20,
         "end of the line"},
    };
}

TEST(FormErrors, NameTheFileLineAndColumnAndWhatWasExpected)
{
    for (const ErrorCase& c : errorCases()) {
        SCOPED_TRACE(c.what);
        try {
            parse(c.text);
            // Reached only when parse() returns, so a faulty text that is accepted counts as a
            // failure.
            ADD_FAILURE() << "no error";
        } catch (const CompileError& e) {
            const std::string message = e.what();
            // The full prefix, such as 'test.form:2:13: '. Its closing colon and blank keep column
            // 1 from matching column 13.
            const std::string where =
                "test.form:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
            // substr() cuts to what there is, so a message shorter than the prefix fails the
            // comparison and does not throw.
            EXPECT_EQ(message.substr(0, where.size()), where) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

TEST(FormErrors, NestingDeeperThanTheReaderAllowsIsRefused)
{
    // Writes one opening line per object and then as many 'end' lines, without indentation. Object
    // number n therefore opens on line n at column 1.
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "object O" + std::to_string(i) + ": T\n";
        }
        for (int i = 0; i < depth; ++i) {
            text += "end\n";
        }
        return text;
    };
    // The outermost form counts as a level. 32 objects are the deepest text accepted; with 33 the
    // error falls on the object that goes too deep, O32, opened at 33:1.
    EXPECT_NO_THROW(parse(nested(32)));
    try {
        parse(nested(33));
        ADD_FAILURE() << "no error";
    } catch (const CompileError& e) {
        EXPECT_NE(std::string(e.what()).find("test.form:33:1: expected objects nested at most 32"),
                  std::string::npos)
            << e.what();
    }
}

TEST(FormErrors, AMissingFormTextIsNamed)
{
    try {
        FormTextParser::parseFile("/nonexistent/Unit1.form");
        ADD_FAILURE() << "no error";
    } catch (const CompileError& e) {
        // Only the path is looked for, since a file that cannot be read has no line or column to
        // report.
        EXPECT_NE(std::string(e.what()).find("/nonexistent/Unit1.form"), std::string::npos);
    }
}
