// The form compiler: the text notation, the form stream it becomes, the icon
// splitter, the generated resource table and the program around them.

#include "platform/gdi/CodePage.h"
#include "tests/support/TestBitmaps.h"
#include "tools/form_compiler/CompileError.h"
#include "tools/form_compiler/FormBinaryWriter.h"
#include "tools/form_compiler/FormCompilerCommand.h"
#include "tools/form_compiler/FormTextParser.h"
#include "tools/form_compiler/IconFileSplitter.h"
#include "tools/form_compiler/ResourceTableWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace testing_support;

namespace {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, removed with
// everything in it.
class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "formc-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer of a
        // local string. If it fails, the constructor throws and the destructor never runs, so
        // nothing is removed.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        path_ = pattern;
    }
    ~TemporaryFolder() { fs::remove_all(path_); }
    // Two copies would both remove the same folder, the first while the second still used it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

void writeFile(const fs::path& path, const Bytes& bytes)
{
    // Binary mode keeps line feeds from being translated, so the bytes on disk match those given.
    // The stream closes on return, which lets a test read the file at once.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void writeFile(const fs::path& path, const std::string& text)
{
    writeFile(path, Bytes(text.begin(), text.end()));
}

Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

// A braced number such as {6} becomes a one-byte part, which lets the expected streams below mix
// type bytes, terminators and strings.
Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// The length goes into one byte, so the text may have at most 255 bytes; 256 would wrap to 0.
// "Left" becomes 4 followed by its four letters.
Bytes shortString(std::string_view text)
{
    return join({{static_cast<std::uint8_t>(text.size())}, bytesOf(text)});
}

// Serves for the four-byte lengths in the form stream and for the size and offset fields of an
// icon directory.
Bytes u32(std::uint32_t value)
{
    Bytes out(4);
    putU32(out, 0, value);
    return out;
}

// A small bitmap next to the form texts of these tests, and a file that is
// no bitmap.
class Pictures {
public:
    Pictures()
    {
        writeFile(folder_.path() / "tiny.bmp", tiny());
        // Exists so that a picture can be found and still be refused for its content, which is a
        // different error from a missing file.
        writeFile(folder_.path() / "text.bmp", std::string("not a picture"));
    }

    // The six pixels get the values 0, 1, 16, 17, 32 and 33, all different, so swapped pixels or
    // rows would change the bytes. Static, so that a test can state the expected bytes without
    // touching the folder.
    static Bytes tiny()
    {
        return makeBmpFile(2, 3,
                           [](int x, int y) { return static_cast<std::uint32_t>(x + 16 * y); });
    }

    const fs::path& folder() const { return folder_.path(); }

private:
    TemporaryFolder folder_;
};

// The folder is made on first use, shared by the tests that parse text, and removed when the
// program ends. It is handed out as const because those tests depend on the same two files.
const Pictures& pictures()
{
    static const Pictures instance;
    return instance;
}

// No file called test.form is needed: the name just heads the error messages, and the error tests
// look for it there. Picture names in the text are looked up in the shared folder.
FormObject parse(const std::string& text)
{
    return FormTextParser(text, "test.form", pictures().folder()).parse();
}

// A CompileError from the parser or from the writer passes through to the caller, so tests can
// expect either.
Bytes compile(const std::string& text)
{
    return FormBinaryWriter::write(parse(text));
}

// The stored bytes of one property value, type byte first, as a one-object
// form holding just that property stores them.
Bytes valueBytes(const std::string& valueText)
{
    // The notation puts the name before the class, the stream puts the class first. For "0" the
    // stream is TPF0, 2 "TA", 1 "A", 1 "P", then the value 2 0, then two zeros.
    const Bytes stream = compile("object A: TA\n  P = " + valueText + "\nend\n");
    const Bytes head =
        join({bytesOf("TPF0"), shortString("TA"), shortString("A"), shortString("P")});
    // The first zero is an empty property name, which ends the properties; the second ends the
    // list of children.
    const Bytes tail = {0, 0};
    // The size is tested first because the comparisons after it would otherwise read outside a
    // short stream. With these names the head takes 11 bytes and the tail 2.
    if (stream.size() < head.size() + tail.size() ||
        !std::equal(head.begin(), head.end(), stream.begin()) ||
        !std::equal(tail.begin(), tail.end(), stream.end() - 2)) {
        // The fatal assertion macros need a function returning void, so the failure is recorded
        // here and an empty result returned, which then also fails the caller's comparison.
        ADD_FAILURE() << "not a one-property form stream";
        return {};
    }
    return Bytes(stream.begin() + static_cast<long>(head.size()), stream.end() - 2);
}

// The form stream read back by the format alone, independently of the
// writer, to see that every byte is where the program's reader looks.
struct DecodedValue {
    // The type byte tells which other field was filled; the rest keep their defaults. Types 8 and
    // 9 are False and True and fill none, so tests check booleans through the type alone.
    std::uint8_t type = 0;
    std::int32_t integer = 0;
    std::string text; // strings, identifiers; set members joined by ", "
    Bytes binary;
};

struct DecodedObject {
    std::string className;
    std::string name;
    // A list of pairs and not a map, because the stored order is part of what the tests check.
    std::vector<std::pair<std::string, DecodedValue>> properties;
    std::vector<DecodedObject> children;

    std::vector<std::string> propertyNames() const
    {
        std::vector<std::string> names;
        for (const auto& property : properties) {
            names.push_back(property.first);
        }
        return names;
    }

    // Throws on a missing name, so a test stops with a message naming the object and the property
    // and does not go on with a default value. The reference stays valid as long as this object
    // does.
    const DecodedValue& property(const std::string& wanted) const
    {
        for (const auto& [name, value] : properties) {
            if (name == wanted) {
                return value;
            }
        }
        throw std::runtime_error(this->name + " has no property " + wanted);
    }

    // Looks at direct children and does not descend; a deeper object is reached by chaining calls.
    const DecodedObject& child(const std::string& wanted) const
    {
        for (const DecodedObject& object : children) {
            if (object.name == wanted) {
                return object;
            }
        }
        throw std::runtime_error(name + " has no child " + wanted);
    }
};

// Reads from front to back with a single cursor, pos_, which is never reset, so one decoder
// decodes one stream once. object() calls itself for children and value() for property values, and
// those reach the bytes through take(). Malformed input ends in an exception, not in a partly
// filled tree.
class StreamDecoder {
public:
    explicit StreamDecoder(const Bytes& stream) : stream_(stream) {}

    DecodedObject decode()
    {
        const Bytes signature = take(4);
        if (signature != bytesOf("TPF0")) {
            throw std::runtime_error("no signature");
        }
        DecodedObject root = object();
        // Without this check, a writer that appended stray bytes after a correct tree would go
        // unnoticed.
        if (pos_ != stream_.size()) {
            throw std::runtime_error("bytes after the root object");
        }
        return root;
    }

private:
    Bytes take(std::size_t count)
    {
        // The check comes before the copy and before the cursor moves, so a wrong length field in
        // the stream raises an error and does not read past the end.
        if (pos_ + count > stream_.size()) {
            throw std::runtime_error("the stream ends early");
        }
        Bytes out(stream_.begin() + static_cast<long>(pos_),
                  stream_.begin() + static_cast<long>(pos_ + count));
        pos_ += count;
        return out;
    }

    std::uint32_t number(std::size_t size)
    {
        const Bytes bytes = take(size);
        std::uint32_t value = 0;
        // Goes from the last byte to the first, since the lowest byte is stored first. For 08 01
        // the value becomes 1, then 1 * 256 + 8 = 264. The result is unsigned; value() restores
        // the sign.
        for (std::size_t i = size; i-- > 0;) {
            value = value << 8 | bytes[i];
        }
        return value;
    }

    // A length byte of 0 gives an empty string. The loops over properties and set members use
    // exactly that as their end mark.
    std::string text()
    {
        const Bytes bytes = take(number(1));
        return std::string(bytes.begin(), bytes.end());
    }

    DecodedObject object()
    {
        DecodedObject object;
        object.className = text();
        object.name = text();
        // An empty name ends the properties, and reading it has already moved past that zero byte.
        for (std::string name = text(); !name.empty(); name = text()) {
            object.properties.emplace_back(name, value());
        }
        // This byte is looked at and not consumed: if it is not zero, it is the length of the next
        // child's class name, which the nested call has to read itself. at() throws if the stream
        // stops here.
        while (stream_.at(pos_) != 0) {
            // The local variable hides the method of the same name, hence this->.
            object.children.push_back(this->object());
        }
        // Steps over the zero that ended the children, so that the parent continues at its next
        // child or at its own end mark.
        ++pos_;
        return object;
    }

    DecodedValue value()
    {
        DecodedValue value;
        value.type = static_cast<std::uint8_t>(number(1));
        switch (value.type) {
        case 2:
            // The narrow cast brings back the sign before widening: F5 is read as 245, becomes -11
            // as a signed byte and stays -11 as a 32-bit integer. The two-byte case works the same
            // way.
            value.integer = static_cast<std::int8_t>(number(1));
            break;
        case 3:
            value.integer = static_cast<std::int16_t>(number(2));
            break;
        case 4:
            value.integer = static_cast<std::int32_t>(number(4));
            break;
        case 6:
        // Strings and identifiers share one layout, so the type byte is what tells 'bsDialog' in
        // quotes from the bare word.
        case 7:
            value.text = text();
            break;
        case 8:
        case 9:
            break;
        case 10:
            value.binary = take(number(4));
            break;
        case 11:
            // A set has no member count; its names run until an empty one. The empty set is
            // therefore a single zero after the type and leaves the text empty.
            for (std::string member = text(); !member.empty(); member = text()) {
                value.text += (value.text.empty() ? "" : ", ") + member;
            }
            break;
        // The long form of a string, with a four-byte length where type 6 has one byte. It lands
        // in the same text field, so a test has to look at the type to tell which was used.
        case 12: {
            const Bytes bytes = take(number(4));
            value.text.assign(bytes.begin(), bytes.end());
            break;
        }
        default:
            // The length of an unknown value cannot be known, so there is no way to skip it and
            // find the next property.
            throw std::runtime_error("unknown value type " + std::to_string(value.type));
        }
        return value;
    }

    const Bytes& stream_;
    std::size_t pos_ = 0;
};

// The folder is fixed when the tests are compiled. The tests of the program's own form read
// Unit1.form and the two pictures from it.
std::string resourcesDir()
{
    return ODEJ_RESOURCES_DIR;
}

} // namespace

// ---------------------------------------------------------------------------
// Values

struct ValueCase {
    // What stands after "P = " in the one-property form, so it may run over several lines. The
    // expected bytes begin with the type byte.
    std::string text;
    Bytes expected;
};

std::vector<ValueCase> valueCases()
{
    // 255 bytes is the longest string that a one-byte length can describe, and 256 the first that
    // needs the long form. The split case joins 200 and 56 bytes, so the size is judged after
    // joining and not piece by piece.
    const std::string s255(255, 'x');
    const std::string s256(256, 'y');
    // The smallest size is chosen by signed range: 127 fits one byte as 7F, but 128 needs two,
    // because a lone 80 reads back as -128. Character codes are Unicode and pass through the code
    // page as letters do: #260 is Ą and gives A5, #8364 is the euro sign and gives 80. True and
    // False are matched with their capitals, so "true" is an ordinary identifier. Hex digits may
    // have a blank between the two halves of a byte.
    return {
        // Integers at the edges of each size.
        {"0", {2, 0}},
        {"127", {2, 0x7F}},
        {"-128", {2, 0x80}},
        {"128", {3, 0x80, 0x00}},
        {"-129", {3, 0x7F, 0xFF}},
        {"-11", {2, 0xF5}},
        {"264", {3, 0x08, 0x01}},
        {"32767", {3, 0xFF, 0x7F}},
        {"-32768", {3, 0x00, 0x80}},
        {"32768", {4, 0x00, 0x80, 0x00, 0x00}},
        {"-32769", {4, 0xFF, 0x7F, 0xFF, 0xFF}},
        {"2147483647", {4, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"-2147483648", {4, 0x00, 0x00, 0x00, 0x80}},
        {"-0", {2, 0}},
        // Strings, short up to 255 bytes and long beyond.
        {"''", {6, 0}},
        {"'Obraz A'", join({{6}, shortString("Obraz A")})},
        {"'it''s'", join({{6}, shortString("it's")})},
        {"''''", join({{6}, shortString("'")})},
        {"'" + s255 + "'", join({{6}, shortString(s255)})},
        {"'" + s256 + "'", join({{12}, u32(256), bytesOf(s256)})},
        {"'" + s255.substr(0, 200) + "' +\n  '" + s255.substr(0, 56) + "'",
         join({{12}, u32(256), bytesOf(s255.substr(0, 200) + s255.substr(0, 56))})},
        // Character codes and continuations.
        {"'a'#13#10'b'", join({{6}, shortString("a\r\nb")})},
        {"#65", join({{6}, shortString("A")})},
        {"#0'x'", join({{6}, {2, 0, 'x'}})},
        {"#39#39", join({{6}, shortString("''")})},
        {"#260#8364", {6, 2, 0xA5, 0x80}},
        {"'first part ' +\n  'second part'", join({{6}, shortString("first part second part")})},
        {"'a' + // why it is split\n\n  // and a note\n  #98'c'", join({{6}, shortString("abc")})},
        {"'tab\there'", join({{6}, shortString("tab\there")})},
        {"'// not a comment'", join({{6}, shortString("// not a comment")})},
        // Every Polish letter to its code page 1250 byte.
        {"'ąćęłńóśźż'", {6, 9, 0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0x9F, 0xBF}},
        {"'ĄĆĘŁŃÓŚŹŻ'", {6, 9, 0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0x8F, 0xAF}},
        // Identifiers, booleans, sets.
        {"bsDialog", join({{7}, shortString("bsDialog")})},
        {"EASTEUROPE_CHARSET", join({{7}, shortString("EASTEUROPE_CHARSET")})},
        {"bitmap", join({{7}, shortString("bitmap")})},
        {"True", {9}},
        {"False", {8}},
        {"true", join({{7}, shortString("true")})},
        {"[]", {11, 0}},
        {"[fsBold]", join({{11}, shortString("fsBold"), {0}})},
        {"[fsBold, fsItalic,fsUnderline]", join({{11},
                                                 shortString("fsBold"),
                                                 shortString("fsItalic"),
                                                 shortString("fsUnderline"),
                                                 {0}})},
        {"[ fsBold ,\n    fsItalic ]",
         join({{11}, shortString("fsBold"), shortString("fsItalic"), {0}})},
        // Binary data and pictures.
        {"{}", join({{10}, u32(0)})},
        {"{ 0A1b\n    ff 00 }", join({{10}, u32(4), {0x0A, 0x1B, 0xFF, 0x00}})},
        {"{0 A}", join({{10}, u32(1), {0x0A}})},
        {"bitmap('tiny.bmp')",
         join({{10},
               u32(static_cast<std::uint32_t>(makeRecord("TBitmap", Pictures::tiny()).size())),
               makeRecord("TBitmap", Pictures::tiny())})},
        {"bitmap ( 'tiny.bmp' )", join({{10}, u32(90), makeRecord("TBitmap", Pictures::tiny())})},
    };
}

TEST(FormValues, AreStoredWithTheirTypeAndInTheSmallestSize)
{
    for (const ValueCase& c : valueCases()) {
        // Cut to 60 characters because the cases with 255 and 256 letters would flood the failure
        // output.
        SCOPED_TRACE(c.text.substr(0, 60));
        try {
            EXPECT_EQ(valueBytes(c.text), c.expected);
        } catch (const CompileError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(FormValues, APictureRecordWrapsTheWholeBitmapFile)
{
    // 2 x 3 pixels at 24 bits: 8-byte rows, 54 + 24 bytes of file.
    const Bytes stored = valueBytes("bitmap('tiny.bmp')");
    // Type byte, four-byte length, length byte and seven letters of the class name, four-byte file
    // size, then the file: 95 bytes. The check is fatal because the fixed offsets below rely on
    // it.
    ASSERT_EQ(stored.size(), 1u + 4 + 1 + 7 + 4 + 78);
    // The record starts at 5, after the type and the length. The class name takes 8 bytes up to 13
    // and the file size 4 more up to 17.
    EXPECT_EQ(Bytes(stored.begin() + 5, stored.begin() + 13), shortString("TBitmap"));
    EXPECT_EQ(Bytes(stored.begin() + 13, stored.begin() + 17), u32(78));
    EXPECT_EQ(Bytes(stored.begin() + 17, stored.end()), Pictures::tiny());
}

// ---------------------------------------------------------------------------
// Whole forms

TEST(FormStream, ASmallFormWithAChildCompilesToExactlyTheseBytes)
{
    // Comments and the blank line are placed before, after and between statements to show that
    // they leave no trace in the stream.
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
    // Written out by hand and not through the decoder, so that a mistake shared by writer and
    // decoder would still show. Children follow the parent's properties without a count or marker:
    // the next byte is simply the length of "TLabel".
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
    EXPECT_EQ(compile(text), expected);
}

TEST(FormStream, TheTreeKeepsTheWrittenOrderOfPropertiesAndChildren)
{
    // Both pairs of names stand in reverse alphabetical order, so a tree that sorted them would
    // fail. The last "end" has no line feed after it, which has to be accepted too.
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
    // The first three bytes are the UTF-8 byte order mark. The hex escape stops before "object"
    // because the letter o is not a hex digit; a word starting with a to f would be drawn into the
    // escape.
    const std::string crlf = "\xEF\xBB\xBFobject F: TF\r\n  Caption = 'a' +\r\n    'b'\r\nend\r\n";
    EXPECT_EQ(compile(crlf), compile(lf));
}

TEST(FormStream, ANameTooLongForAShortStringIsRefusedByTheWriter)
{
    // Built by hand because the parser already refuses such a name, so no form text could bring it
    // to the writer's own check. Resized to 255 it just fits the length byte.
    FormObject form{"Form1", "TForm1", {{std::string(256, 'P'), FormPropertyValue{true}}}, {}};
    EXPECT_THROW(FormBinaryWriter::write(form), CompileError);
    form.properties[0].name.resize(255);
    EXPECT_NO_THROW(FormBinaryWriter::write(form));
}

// ---------------------------------------------------------------------------
// Errors

struct ErrorCase {
    const char* what;
    std::string text;
    // Both count from 1, and the column counts characters, not bytes.
    int line;
    int column;
    const char* message; // a part of what is said
};

std::vector<ErrorCase> errorCases()
{
    // An error points at the character where the expectation failed, but an unterminated string or
    // binary block points at its opening mark. A missing 'end' is reported where the text stops:
    // two lines ending in a line feed give 3:1. If a child lacks its 'end', the parent's closes
    // it, so the message names the parent. In the last case x stands at column 20; counted in
    // bytes it would be 23, since ż, ó and ł take two each.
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
            // Reached only if the text was accepted. It records the failure and lets the loop go
            // on to the next case.
            ADD_FAILURE() << "no error";
        } catch (const CompileError& e) {
            const std::string message = e.what();
            // The closing colon and space belong to the expected prefix, so column 2 cannot pass
            // for column 20.
            const std::string where =
                "test.form:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
            EXPECT_EQ(message.substr(0, where.size()), where) << message;
            // Just a part of the message is compared, so its wording can change around the quoted
            // piece.
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

TEST(FormErrors, NestingDeeperThanTheReaderAllowsIsRefused)
{
    // Writes one opening line per object and then as many 'end' lines, so the object at depth n
    // opens on line n. The first one too many, the 33rd, is therefore reported at 33:1.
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
    // The limit itself must still pass; without this, a parser that stopped one level too early
    // would satisfy the rest of the test.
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

// There is no line or column to point at when the file cannot be opened, so the test asks for the
// path in the message.
TEST(FormErrors, AMissingFormTextIsNamed)
{
    try {
        FormTextParser::parseFile("/nonexistent/Unit1.form");
        ADD_FAILURE() << "no error";
    } catch (const CompileError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/Unit1.form"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// The icon splitter

namespace {

struct IconImageFixture {
    // Zero for width or height is the icon format's way to write 256, as a byte cannot hold that.
    std::uint8_t width, height, colors;
    std::uint16_t planes, bitCount;
    Bytes bytes;
};

// An icon file: its header, a 16-byte entry per image, then the images in
// order.
Bytes makeIconFile(const std::vector<IconImageFixture>& images)
{
    // Type 1 marks an icon. The image count goes into its low byte with a zero above it, enough
    // for up to 255 images.
    Bytes file = {0, 0, 1, 0, static_cast<std::uint8_t>(images.size()), 0};
    // The first image starts right after the directory: at 6 + 16 = 22 with one image, at 38 with
    // two.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const IconImageFixture& image : images) {
        // The first half of an entry. The fourth byte stays zero, and planes and bit count are
        // filled in at 4 and 6; the size and offset added below complete the 16 bytes.
        Bytes entry = {image.width, image.height, image.colors, 0, 0, 0, 0, 0};
        putU16(entry, 4, image.planes);
        putU16(entry, 6, image.bitCount);
        file =
            join({file, entry, u32(static_cast<std::uint32_t>(image.bytes.size())), u32(offset)});
        // Moves past this image so that the next entry points behind it. This holds only because
        // the second loop appends the images in the same order and without gaps.
        offset += static_cast<std::uint32_t>(image.bytes.size());
    }
    for (const IconImageFixture& image : images) {
        file = join({file, image.bytes});
    }
    return file;
}

} // namespace

TEST(IconSplitter, MakesTheGroupDirectoryAndNumbersTheImagesFromOne)
{
    // The two images differ in length and content so that a mix-up shows. The zeros in the second
    // one must reach the group unchanged.
    const Bytes file = makeIconFile({
        {16, 16, 16, 1, 4, bytesOf("first")},
        {0, 0, 0, 1, 32, bytesOf("second!")},
    });
    const IconFileSplitter icon(file, "test.ico");
    // A group entry has 14 bytes: it repeats the first 12 of the file's entry, and a two-byte
    // image number takes the place of the four-byte offset. The sizes 5 and 7 are the lengths of
    // "first" and "second!".
    const Bytes expectedGroup = {
        0,  0,  1,  0, 2, 0,                          // the file's header
        16, 16, 16, 0, 1, 0, 4,  0, 5, 0, 0, 0, 1, 0, // image 1
        0,  0,  0,  0, 1, 0, 32, 0, 7, 0, 0, 0, 2, 0, // image 2
    };
    EXPECT_EQ(icon.group(), expectedGroup);
    ASSERT_EQ(icon.images().size(), 2u);
    EXPECT_EQ(icon.images()[0], bytesOf("first"));
    EXPECT_EQ(icon.images()[1], bytesOf("second!"));
}

TEST(IconSplitter, RefusesADamagedFileSayingWhatIsWrong)
{
    // 28 bytes in all: 6 of header, 16 of directory and 6 of image starting at 22.
    const Bytes good = makeIconFile({{32, 32, 16, 1, 4, bytesOf("pixels")}});
    // Returns a changed copy and leaves the good file alone, so each case has just one defect. The
    // value is written lowest byte first over size bytes.
    const auto with = [&](std::size_t at, std::uint32_t value, std::size_t size) {
        Bytes file = good;
        for (std::size_t i = 0; i < size; ++i) {
            file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        return file;
    };
    // Offset 2 holds the type, 4 the image count, 14 the first image's size and 18 its position.
    // Two entries would need 38 bytes of the 28. Size 7 at 22 ends at 29, one byte too far.
    // Position FFFFFFFF plus size 6 wraps to 5 in 32 bits, so an unguarded sum would seem to lie
    // within the file.
    const struct {
        const char* what;
        Bytes file;
        const char* message;
    } cases[] = {
        {"shorter than a header", {0, 0, 1}, "6-byte header"},
        {"a cursor", with(2, 2, 2), "type 1"},
        {"no images", Bytes{0, 0, 1, 0, 0, 0}, "at least one image"},
        {"directory cut short", with(4, 2, 2), "directory of 2 entries"},
        {"image beyond the end", with(14, 7, 4), "image 1 (7 bytes at 22)"},
        {"offset wrapping around", with(18, 0xFFFFFFFF, 4), "within the file"},
        {"empty image", with(14, 0, 4), "image 1, it has none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The constructor does the checking, so making a temporary object is enough to bring
            // out the error.
            IconFileSplitter(c.file, "bad.ico");
            ADD_FAILURE() << "no error";
        } catch (const CompileError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("bad.ico: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    // Shows that the cases above fail because of their changes and not because the file they start
    // from is refused.
    EXPECT_NO_THROW(IconFileSplitter(good, "good.ico"));
}

// ---------------------------------------------------------------------------
// The resource table source

namespace {

// The bytes of each array the source defines, by array name, read back
// from the text.
std::map<std::string, Bytes> arraysIn(const std::string& source)
{
    std::map<std::string, Bytes> arrays;
    // Captures the array's name and everything up to the first closing brace. It expects this
    // exact spelling of the declaration, so a change to the generated text makes arrays vanish
    // from the result.
    const std::regex definition(R"(static constexpr std::uint8_t (\w+)\[\] = \{([^}]*)\};)");
    // The second iterator is default-constructed, which makes it the end of the sequence.
    for (std::sregex_iterator it(source.begin(), source.end(), definition), end; it != end; ++it) {
        Bytes bytes;
        std::istringstream numbers((*it)[2].str());
        for (std::string number; std::getline(numbers, number, ',');) {
            // A comma after the last number leaves a final piece of blanks and line feeds, on
            // which stoi would throw. Leading blanks before a number are no trouble, as stoi skips
            // them.
            if (number.find_first_not_of(" \n") != std::string::npos) {
                bytes.push_back(static_cast<std::uint8_t>(std::stoi(number)));
            }
        }
        arrays[(*it)[1].str()] = bytes;
    }
    return arrays;
}

} // namespace

TEST(ResourceTable, HoldsEveryResourceByteForByteInItsEntry)
{
    Bytes big(1000);
    for (std::size_t i = 0; i < big.size(); ++i) {
        // As 7 is odd, the products modulo 256 go through all 256 byte values before repeating, so
        // numbers of one, two and three digits are all covered.
        big[i] = static_cast<std::uint8_t>(i * 7);
    }
    ResourceTableWriter table;
    table.add(RT_RCDATA, "TFORM1", polishLanguage, big);
    table.add(RT_GROUP_ICON, "MAINICON", polishLanguage, {0, 0, 1, 0, 1, 0});
    // A different language than the other two, to show that it is stored per entry.
    table.add(RT_ICON, "#1", 1033, {255});
    const std::string source = table.source();

    const auto arrays = arraysIn(source);
    ASSERT_EQ(arrays.size(), 3u);
    EXPECT_EQ(arrays.at("resource0"), big);
    EXPECT_EQ(arrays.at("resource1"), (Bytes{0, 0, 1, 0, 1, 0}));
    EXPECT_EQ(arrays.at("resource2"), Bytes{255});

    EXPECT_NE(source.find("#include \"platform/classes/Resources.h\""), std::string::npos);
    EXPECT_NE(source.find("std::span<const ResourceEntry> embeddedResources()"), std::string::npos);
    // The position of each row is kept so that the order can be compared with the order of the add
    // calls.
    const std::size_t first = source.find("{RT_RCDATA, \"TFORM1\", 1045, resource0, true},");
    const std::size_t second = source.find("{RT_GROUP_ICON, \"MAINICON\", 1045, resource1, true},");
    const std::size_t third = source.find("{RT_ICON, \"#1\", 1033, resource2, true},");
    // These have to be fatal and come first: npos is the largest possible position, so a missing
    // last row would otherwise pass the comparison below.
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

TEST(ResourceTable, KeepsTheSourceCompactAtTwentyToThirtyTwoNumbersALine)
{
    ResourceTableWriter table;
    // 200 has three digits, the most a byte can take, so these are the widest lines the table can
    // need. It also makes the lines of numbers easy to recognise by how they start.
    table.add(RT_RCDATA, "DATA", polishLanguage, Bytes(1000, 200));
    std::istringstream lines(table.source());
    int numberLines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("    200,", 0) != 0) {
            continue;
        }
        ++numberLines;
        // Each number is counted by the comma that follows it.
        const auto numbers = std::count(line.begin(), line.end(), ',');
        // Only the last line of the array may be short.
        EXPECT_LE(numbers, 32) << line;
        // 1000 / 32 is 31 in integers, so the lower limit applies to the first 30 lines. Even when
        // filled to the maximum they hold 960 numbers, so none of them can be the last line.
        if (numberLines < 1000 / 32) {
            EXPECT_GE(numbers, 20) << line;
        }
    }
    EXPECT_GE(numberLines, 1000 / 32);
    EXPECT_LE(numberLines, 1000 / 20 + 1);
}

TEST(ResourceTable, EscapesNamesAndGivesAnEmptyResourceAnEmptySpan)
{
    ResourceTableWriter table;
    // The digit 1 right after the line feed is the difficult part. Octal escapes end after three
    // digits, so \012 followed by 1 stays two characters, whereas a hex escape would take in the
    // digit as well.
    table.add(RT_RCDATA, "A\"B\\C\n1", polishLanguage, {});
    const std::string source = table.source();
    EXPECT_NE(source.find(R"({RT_RCDATA, "A\042B\134C\0121", 1045, {}, true},)"), std::string::npos)
        << source;
    // C++ has no arrays of length zero, so an empty resource gets {} in its row and no array of
    // its own.
    EXPECT_TRUE(arraysIn(source).empty());
}

// ---------------------------------------------------------------------------
// The program

namespace {

// Small, yet it passes through the whole chain: letters outside ASCII, a child object and a
// picture read from disk.
const std::string smallForm = "object Form1: TForm1\n"
                              "  Caption = 'Zażółć'\n"
                              "  object Image1: TImage\n"
                              "    Picture.Data = bitmap('tiny.bmp')\n"
                              "  end\n"
                              "end\n";

struct ProgramRun {
    int status;
    std::string errors;
};

// The status is stored before the text is taken from the stream, so the returned errors include
// everything the command wrote.
ProgramRun runCompiler(const std::vector<std::string>& arguments)
{
    std::ostringstream errors;
    const int status = FormCompilerCommand::run(arguments, errors);
    return {status, errors.str()};
}

// Lists names without their folder, so the expected lists do not depend on where the temporary
// folder was made.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A folder with the small form, its picture and a one-image icon.
class CompilerFolder : public ::testing::Test {
protected:
    // The framework makes a new fixture object for each test, so the files are written into a
    // fresh folder and no test sees another's outputs.
    void SetUp() override
    {
        writeFile(path("Unit1.form"), smallForm);
        writeFile(path("tiny.bmp"), Pictures::tiny());
        writeFile(path("icon.ico"), icon());
    }

    static Bytes icon() { return makeIconFile({{32, 32, 16, 1, 4, bytesOf("image bytes")}}); }

    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }

    // The defaults describe the successful run; a failing case replaces one input by name.
    ProgramRun run(const std::string& form = "Unit1.form", const std::string& icon = "icon.ico")
    {
        return runCompiler({path(form), path(icon), path("out.cpp"), path("out.bin")});
    }

    TemporaryFolder folder_;
};

} // namespace

TEST_F(CompilerFolder, WritesTheTableWithFormGroupAndImageAndTheBareStream)
{
    const ProgramRun result = run();
    // Fatal, because the outputs read below would not exist after a failed run. The messages are
    // printed to show the cause.
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");

    const Bytes stream = readFile(path("out.bin"));
    // The stream is taken from disk and decoded independently of the writer, so the check covers
    // what the program really stored.
    const DecodedObject form = StreamDecoder(stream).decode();
    EXPECT_EQ(form.property("Caption").text, "Za\xBF\xF3\xB3\xE6");
    EXPECT_EQ(form.child("Image1").property("Picture.Data").binary,
              makeRecord("TBitmap", Pictures::tiny()));

    const std::string source = [&] {
        const Bytes bytes = readFile(path("out.cpp"));
        return std::string(bytes.begin(), bytes.end());
    }();
    const auto arrays = arraysIn(source);
    ASSERT_EQ(arrays.size(), 3u);
    EXPECT_EQ(arrays.at("resource0"), stream);
    // The expected group comes from the splitter itself, so this shows that it arrives unchanged
    // in the table; its layout is checked by the splitter's own test.
    EXPECT_EQ(arrays.at("resource1"), IconFileSplitter(icon(), "icon.ico").group());
    EXPECT_EQ(arrays.at("resource2"), bytesOf("image bytes"));
    EXPECT_NE(source.find("{RT_RCDATA, \"TFORM1\", 1045, resource0, true}"), std::string::npos);
    EXPECT_NE(source.find("{RT_GROUP_ICON, \"MAINICON\", 1045, resource1, true}"),
              std::string::npos);
    EXPECT_NE(source.find("{RT_ICON, \"#1\", 1045, resource2, true}"), std::string::npos);
    // The temporary names are gone once the outputs are in place.
    EXPECT_EQ(
        filesIn(folder_.path()),
        (std::vector<std::string>{"Unit1.form", "icon.ico", "out.bin", "out.cpp", "tiny.bmp"}));
}

TEST_F(CompilerFolder, TheBareStreamIsOptional)
{
    const ProgramRun result = runCompiler({path("Unit1.form"), path("icon.ico"), path("out.cpp")});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_TRUE(fs::exists(path("out.cpp")));
    // Leaving out the fourth argument must not produce a stream under some default name.
    EXPECT_FALSE(fs::exists(path("out.bin")));
}

TEST_F(CompilerFolder, OnAnyErrorExitsWithOneAndLeavesThePreviousOutputs)
{
    writeFile(path("broken.form"), std::string("object Form1: TForm1\n  Caption = 'open\nend\n"));
    writeFile(path("broken.ico"), Bytes{0, 0, 1, 0, 1, 0});
    const struct {
        const char* what;
        std::string form;
        std::string icon;
        std::string message;
    } cases[] = {
        {"a fault in the form text", "broken.form", "icon.ico", path("broken.form") + ":2:13: "},
        {"a missing form text", "absent.form", "icon.ico", "cannot read the form text"},
        {"a damaged icon", "Unit1.form", "broken.ico",
         path("broken.ico") + ": expected a directory"},
        {"a missing icon", "Unit1.form", "absent.ico", "cannot read the icon file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path("out.cpp"), std::string("previous source"));
        writeFile(path("out.bin"), std::string("previous stream"));
        const ProgramRun result = run(c.form, c.icon);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
        // Compared by content, since an output emptied or half written before the error would
        // still exist.
        EXPECT_EQ(readFile(path("out.cpp")), bytesOf("previous source"));
        EXPECT_EQ(readFile(path("out.bin")), bytesOf("previous stream"));
    }
}

TEST_F(CompilerFolder, AnOutputThatCannotBeWrittenKeepsTheOtherFromAppearing)
{
    const ProgramRun result = runCompiler(
        {path("Unit1.form"), path("icon.ico"), path("out.cpp"), path("no-such-folder/out.bin")});
    // The stream is the second output, so this fails if out.cpp is put in place before it is known
    // that the stream can be written.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("no-such-folder/out.bin"), std::string::npos) << result.errors;
    EXPECT_EQ(filesIn(folder_.path()),
              (std::vector<std::string>{"Unit1.form", "icon.ico", "tiny.bmp"}));
}

TEST(FormCompilerProgram, WantsThreeOrFourArguments)
{
    // The counts lie on both sides of the accepted range of three to four.
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{}, {"a", "b"}, {"a", "b", "c", "d", "e"}}) {
        const ProgramRun result = runCompiler(arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find("usage: form_compiler FORM_TEXT ICON_FILE OUT_CPP"),
                  std::string::npos);
    }
}

// ---------------------------------------------------------------------------
// The program's own form

namespace {

// UTF-8 text, in which the Polish letters take two bytes each. It has to be converted before
// comparing with the stored caption, whose size equals its number of characters.
const std::string label4Caption =
    "Obraz A i obraz B na pozór nie różnią się od siebie. Jednak jeśli dokładniej się przyjżymy "
    "to zauważymy, że na obrazie B znajduje się ledwie widoczny tekst. Naciśnięcie przycisku "
    "'Odczytaj' spowoduje wyświetlenie w okienku 'Obraz C' różnicy jaka występuje między "
    "obrazem A i B.";

// Compiled and decoded once and then shared by the tests below. If compiling throws, the static
// stays uninitialised and the next test to call this tries again and fails with the same error.
const DecodedObject& unit1()
{
    static const Bytes stream =
        FormBinaryWriter::write(FormTextParser::parseFile(resourcesDir() + "/Unit1.form"));
    static const DecodedObject form = StreamDecoder(stream).decode();
    return form;
}

} // namespace

TEST(Unit1Form, Label4sCaptionIsTheWhole277CharacterTextAsALongString)
{
    const DecodedValue& caption = unit1().child("Label4").property("Caption");
    // 277 bytes are more than a one-byte length can describe, so type 12 is required and not type
    // 6.
    EXPECT_EQ(caption.type, 12);
    EXPECT_EQ(caption.text.size(), 277u);
    EXPECT_EQ(caption.text, CodePage::centralEuropean().fromUtf8(label4Caption).value());
}

TEST(Unit1Form, HoldsTheFormsPropertiesInStoredOrder)
{
    const DecodedObject& form = unit1();
    EXPECT_EQ(form.className, "TForm1");
    EXPECT_EQ(form.name, "Form1");
    // Comparing the whole list catches a missing, added or moved property at once. Dotted names
    // such as Font.Name are stored as one flat name, not as nested objects.
    EXPECT_EQ(
        form.propertyNames(),
        (std::vector<std::string>{"Left", "Top", "HorzScrollBar.Visible", "VertScrollBar.Visible",
                                  "BorderStyle", "Caption", "ClientHeight", "ClientWidth", "Color",
                                  "Font.Charset", "Font.Color", "Font.Height", "Font.Name",
                                  "Font.Style", "OldCreateOrder", "PixelsPerInch", "TextHeight"}));
    EXPECT_EQ(form.property("Left").integer, 264);
    EXPECT_EQ(form.property("HorzScrollBar.Visible").type, 8);
    EXPECT_EQ(form.property("BorderStyle").text, "bsDialog");
    EXPECT_EQ(form.property("Caption").text, "Odejmowanie bitmap.");
    EXPECT_EQ(form.property("ClientHeight").integer, 353);
    EXPECT_EQ(form.property("Font.Charset").text, "EASTEUROPE_CHARSET");
    // -11 fits one signed byte, so type 2 is expected, the smallest size.
    EXPECT_EQ(form.property("Font.Height").type, 2);
    EXPECT_EQ(form.property("Font.Height").integer, -11);
    EXPECT_EQ(form.property("Font.Name").text, "Century Gothic");
    EXPECT_EQ(form.property("Font.Style").type, 11);
    EXPECT_EQ(form.property("Font.Style").text, "fsBold");
    EXPECT_EQ(form.property("TextHeight").integer, 15);
}

TEST(Unit1Form, HoldsTheEightControlsInCreationOrderWithTheirBounds)
{
    const struct {
        const char* name;
        const char* className;
        int left, top, width, height;
        // The properties that follow Left, Top, Width and Height, in stored order. Those four are
        // common to all eight controls and are added in the loop.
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
    // Fatal, because the loop indexes the children by the size of the expected table.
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
        // Reads the bounds by position, which is right as long as the name check above holds. The
        // second condition keeps a child with too few properties from being read past its end.
        for (std::size_t b = 0; b < 4 && b < child.properties.size(); ++b) {
            EXPECT_EQ(child.properties[b].second.integer, bounds[b]) << names[b];
        }
    }
    EXPECT_EQ(form.child("Label3").property("Caption").text, "Obraz C");
    EXPECT_EQ(form.child("Label4").property("Align").text, "alTop");
    EXPECT_EQ(form.child("Label4").property("AutoSize").type, 8);
    EXPECT_EQ(form.child("Label4").property("WordWrap").type, 9);
    EXPECT_EQ(form.child("Button1").property("Caption").text, "Odczytaj");
    EXPECT_EQ(form.child("Button1").property("TabOrder").integer, 0);
    // An event handler is stored as an identifier, type 7, holding the method's name, and not as a
    // quoted string.
    EXPECT_EQ(form.child("Button1").property("OnClick").type, 7);
    EXPECT_EQ(form.child("Button1").property("OnClick").text, "Button1Click");
}

TEST(Unit1Form, EmbedsBothPicturesAsBitmapRecordsAroundTheFiles)
{
    for (const auto& [image, file] :
         {std::pair{"Image2", "picture-a.bmp"}, std::pair{"Image3", "picture-b.bmp"}}) {
        SCOPED_TRACE(image);
        const Bytes& record = unit1().child(image).property("Picture.Data").binary;
        // The size fits a 157 x 200 picture at 24 bits: 471 bytes a row padded to 472, times 200
        // is 94,400, plus 54 of file headers and 12 for the record's class name and size.
        EXPECT_EQ(record.size(), 94'466u);
        // Rebuilds the record from the file on disk, so replacing a picture by one of another size
        // breaks the fixed number above but not this comparison.
        EXPECT_EQ(record, makeRecord("TBitmap", readFile(resourcesDir() + "/" + file)));
    }
}
