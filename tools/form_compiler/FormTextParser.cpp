/*
 * Turns the form text into a tree of FormObject values by recursive descent over one cursor, pos_.
 * parse() checks the encoding, then parseObject calls itself for child objects and parseProperty
 * for properties, and parseValue picks the reader from the value's first character. The readers
 * leave pos_ just past what they consumed, and their callers skip the spaces between the parts.
 * Faults found in the text go through fail(), which turns a byte offset into a line and column and
 * throws, so a partial tree is never returned.
 */
#include "tools/form_compiler/FormTextParser.h"

#include "platform/classes/FormStreamFormat.h"
#include "platform/gdi/CodePage.h"
#include "platform/gdi/Utf8.h"
#include "tools/form_compiler/CompileError.h"
#include "tools/form_compiler/WholeFile.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// ASCII letters only, whatever the locale: a letter such as ł may appear in strings and comments
// but not in a name.
bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || isDigit(c);
}

// The digit's value, 0 to 15 in either case ('c' gives 12), or -1 for any other character,
// including the '\0' that peek() gives at the end.
int hexDigit(char c)
{
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// At least four hex digits, as Unicode writes it: 945 becomes "U+03B1". The longest result, "U+"
// and eight digits, fits the buffer with its terminator.
std::string codePointName(char32_t c)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

// A plain file name: the notation keeps pictures next to the form text.
bool isPlainFileName(const std::string& name)
{
    // "." and ".." contain no separator, so they need tests of their own. The backslash is refused
    // even where the system allows it in a name.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

} // namespace

// text_ is only a view, so the caller's characters must outlive the parser.
FormTextParser::FormTextParser(std::string_view text, std::string fileName,
                               std::filesystem::path pictureFolder)
    : text_(text), fileName_(std::move(fileName)), pictureFolder_(std::move(pictureFolder))
{
}

FormObject FormTextParser::parseFile(const std::filesystem::path& path)
{
    std::string reason;
    const auto bytes = readWholeFile(path, reason);
    if (!bytes) {
        throw CompileError(path.string() + ": cannot read the form text: " + reason);
    }
    const std::string text(bytes->begin(), bytes->end());
    // The temporary parser views the local text and is done before that goes away; the returned
    // tree owns its strings.
    return FormTextParser(text, path.string(), path.parent_path()).parse();
}

FormObject FormTextParser::parse()
{
    pos_ = 0;
    // Runs before any parsing, so the later steps can copy bytes and decode characters knowing
    // that the text is well formed.
    checkUtf8();
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (text_.starts_with(byteOrderMark)) {
        pos_ = byteOrderMark.size();
    }
    skipBlank();
    if (!lookingAtWord("object")) {
        fail(pos_, "expected 'object' starting the form");
    }
    FormObject root = parseObject(1);
    skipBlank();
    if (!atEnd()) {
        fail(pos_, "expected the end of the text after the form's final 'end'");
    }
    return root;
}

FormTextParser::Location FormTextParser::locate(std::size_t at) const
{
    // Columns count characters, as an editor shows them.
    Location location;
    for (std::size_t i = 0; i < at && i < text_.size(); ++i) {
        if (text_[i] == '\n') {
            ++location.line;
            location.column = 1;
        } else if (!isUtf8Continuation(static_cast<unsigned char>(text_[i]))) {
            ++location.column;
        }
    }
    return location;
}

void FormTextParser::fail(std::size_t at, const std::string& message) const
{
    const Location location = locate(at);
    throw CompileError::at(fileName_, location.line, location.column, message);
}

// A length of 0 marks a malformed sequence. It has to throw, as the loop would otherwise stay at
// the same offset forever.
void FormTextParser::checkUtf8() const
{
    for (std::size_t at = 0; at < text_.size();) {
        const std::size_t length = decodeUtf8(text_, at).length;
        if (length == 0) {
            fail(at, "expected UTF-8 text, found a byte that is not part of a UTF-8 character");
        }
        at += length;
    }
}

// The longest run of name characters from there, empty if there is none. Taking the whole run is
// what keeps "endColor" from being read as the keyword "end".
std::string_view FormTextParser::wordAt(std::size_t at) const
{
    std::size_t end = at;
    while (end < text_.size() && isNameChar(text_[end])) {
        ++end;
    }
    return text_.substr(at, end - at);
}

bool FormTextParser::lookingAtWord(std::string_view word) const
{
    return wordAt(pos_) == word;
}

// Stays on the line: it stops before '\n', also after a comment. Counting '\r' as a space lets
// text with CRLF line ends parse like any other.
void FormTextParser::skipSpaces()
{
    while (!atEnd()) {
        const char c = peek();
        if (c == ' ' || c == '\t' || c == '\r') {
            ++pos_;
        } else if (text_.substr(pos_).starts_with("//")) {
            while (!atEnd() && peek() != '\n') {
                ++pos_;
            }
        } else {
            return;
        }
    }
}

// Also crosses line ends, so it serves where the notation may go on over several lines: between
// properties, in sets, in binary data and after a string's '+'.
void FormTextParser::skipBlank()
{
    for (skipSpaces(); peek() == '\n'; skipSpaces()) {
        ++pos_;
    }
}

// Leaves the '\n' unread for the next skipBlank(). The end of the text counts as a line end, so
// the final 'end' needs no newline.
void FormTextParser::expectLineEnd(const char* after)
{
    skipSpaces();
    if (!atEnd() && peek() != '\n') {
        fail(pos_, std::string("expected the end of the line after ") + after);
    }
}

void FormTextParser::expect(char c, const char* message)
{
    if (peek() != c || atEnd()) {
        fail(pos_, message);
    }
    ++pos_;
}

// Expects pos_ at the word "object", which the caller has checked. The root has depth 1 and each
// child one more; the limit also bounds the recursion, so deeply nested text cannot exhaust the
// stack.
FormObject FormTextParser::parseObject(int depth)
{
    const std::size_t start = pos_;
    if (depth > maxFormNesting) {
        fail(start, "expected objects nested at most " + std::to_string(maxFormNesting) + " deep");
    }
    pos_ += std::string_view("object").size();
    FormObject object;
    skipSpaces();
    object.name = parseName("the object's name after 'object'");
    skipSpaces();
    expect(':', "expected ':' between the object's name and its class");
    skipSpaces();
    object.className = parseName("the object's class name after ':'");
    expectLineEnd("the object's class name");
    for (;;) {
        skipBlank();
        if (atEnd()) {
            fail(pos_, "expected 'end' closing object " + object.name + " opened on line " +
                           std::to_string(locate(start).line));
        }
        // The keywords are tested before a property is tried, so no property name can begin with
        // the word "end" or "object" standing alone.
        if (lookingAtWord("end")) {
            pos_ += std::string_view("end").size();
            expectLineEnd("'end'");
            return object;
        }
        if (lookingAtWord("object")) {
            object.children.push_back(parseObject(depth + 1));
            continue;
        }
        if (!isNameStart(peek())) {
            fail(pos_, "expected a property, 'object' or 'end'");
        }
        if (!object.children.empty()) {
            fail(pos_, "expected 'object' or 'end': an object's properties come before its "
                       "child objects");
        }
        object.properties.push_back(parseProperty());
    }
}

FormProperty FormTextParser::parseProperty()
{
    FormProperty property;
    property.name = parseDottedName();
    skipSpaces();
    expect('=', "expected '=' after the property's name");
    skipSpaces();
    property.value = parseValue();
    expectLineEnd("the property's value");
    return property;
}

// The what argument completes the message "expected ...". The length limit matches what a short
// string can hold.
std::string FormTextParser::parseName(const char* what)
{
    if (!isNameStart(peek())) {
        fail(pos_, std::string("expected ") + what);
    }
    const std::string_view name = wordAt(pos_);
    if (name.size() > maxShortStringLength) {
        fail(pos_,
             "expected a name of at most " + std::to_string(maxShortStringLength) + " characters");
    }
    pos_ += name.size();
    return std::string(name);
}

// No spaces are allowed around the dots. The length is checked again for the whole, since parts
// that each fit, joined by dots, can exceed the limit together.
std::string FormTextParser::parseDottedName()
{
    const std::size_t start = pos_;
    std::string name = parseName("a property name");
    while (peek() == '.') {
        ++pos_;
        name += '.' + parseName("a property name after '.'");
    }
    if (name.size() > maxShortStringLength) {
        fail(start, "expected a property name of at most " + std::to_string(maxShortStringLength) +
                        " characters");
    }
    return name;
}

FormPropertyValue FormTextParser::parseValue()
{
    const char c = peek();
    if (isDigit(c) || c == '-') {
        return parseInteger();
    }
    if (c == '\'' || c == '#') {
        return parseString();
    }
    if (c == '[') {
        return parseSet();
    }
    if (c == '{') {
        return parseBinary();
    }
    if (!isNameStart(c) || atEnd()) {
        fail(pos_, "expected a value: a number, a string, an identifier, True, False, a set, "
                   "{hex} or bitmap('file')");
    }
    // The comparison is exact in case: "True" gives a bool, while "true" falls through and becomes
    // an identifier.
    const std::string_view word = wordAt(pos_);
    if (word == "True" || word == "False") {
        pos_ += word.size();
        return word == "True";
    }
    if (word == "bitmap") {
        const std::size_t start = pos_;
        pos_ += word.size();
        skipSpaces();
        if (peek() == '(') {
            return parsePicture();
        }
        // Without a parenthesis "bitmap" is an ordinary identifier, so the cursor goes back to its
        // start for parseName.
        pos_ = start;
    }
    return FormIdentifier{parseName("an identifier")};
}

std::int32_t FormTextParser::parseInteger()
{
    const std::size_t start = pos_;
    const bool negative = peek() == '-';
    if (negative) {
        ++pos_;
    }
    if (!isDigit(peek()) || atEnd()) {
        fail(pos_, "expected a digit after '-'");
    }
    // Accumulated as a magnitude that stops growing past the 32-bit range,
    // so that a long run of digits cannot overflow.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    while (!atEnd() && isDigit(peek())) {
        // The limit is 2147483648, the magnitude of the smallest integer. Anything larger sticks
        // at 2147483649, which is out of range with either sign, while -2147483648 still passes.
        magnitude = std::min(magnitude * 10 + (peek() - '0'), limit + 1);
        ++pos_;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        fail(start, "expected an integer from -2147483648 to 2147483647");
    }
    return static_cast<std::int32_t>(value);
}

FormString FormTextParser::parseString()
{
    const std::size_t start = pos_;
    // The text is gathered as UTF-8, each byte remembering where in the
    // source it came from, so that a character code page 1250 lacks can be
    // pointed at.
    std::string utf8;
    std::vector<std::size_t> origins;
    // Each round reads one line's run of quoted pieces and character codes, which must touch:
    // 'a'#13#10'b' is one string of four characters.
    do {
        while (peek() == '\'' || peek() == '#') {
            if (peek() == '\'') {
                appendQuoted(utf8, origins);
            } else {
                appendCharacterCode(utf8, origins);
            }
        }
    } while (continuesOnNextLine());
    // Starts at npos so that a failure reported without a position takes the general message below
    // instead of indexing origins out of range.
    std::size_t failedAt = std::string::npos;
    auto bytes = CodePage::centralEuropean().fromUtf8(utf8, &failedAt);
    if (!bytes) {
        if (failedAt >= utf8.size()) {
            fail(start, "expected a string of characters code page 1250 holds");
        }
        fail(origins[failedAt], "expected a character code page 1250 holds, " +
                                    codePointName(decodeUtf8(utf8, failedAt).codePoint) +
                                    " is not one");
    }
    return FormString{std::move(*bytes)};
}

// A doubled quote stands for one: at the second quote of 'it''s' the loop does not return but
// appends it, giving it's. Copying byte by byte is sound because no byte of a multi-byte UTF-8
// character equals a quote or a newline. Nothing is skipped here, so "//" inside quotes is text.
void FormTextParser::appendQuoted(std::string& utf8, std::vector<std::size_t>& origins)
{
    const std::size_t open = pos_;
    ++pos_;
    for (;;) {
        if (atEnd() || peek() == '\n') {
            fail(open, "unterminated string: expected a closing ' before the end of the line");
        }
        if (peek() == '\'') {
            ++pos_;
            if (peek() != '\'') {
                return;
            }
        }
        utf8 += peek();
        origins.push_back(pos_);
        ++pos_;
    }
}

// The number is a Unicode code point, not a code page 1250 byte: ą is #261.
void FormTextParser::appendCharacterCode(std::string& utf8, std::vector<std::size_t>& origins)
{
    const std::size_t hash = pos_;
    ++pos_;
    if (!isDigit(peek()) || atEnd()) {
        fail(pos_, "expected a decimal character code after '#'");
    }
    std::uint32_t code = 0;
    while (!atEnd() && isDigit(peek())) {
        // Held at one past the largest code point, so a long run of digits can neither overflow
        // nor wrap round to a valid code.
        code = std::min<std::uint32_t>(code * 10 + (peek() - '0'), maxCodePoint + 1);
        ++pos_;
    }
    if (!isUnicodeScalar(code)) {
        fail(hash, "expected a Unicode code point after '#', at most 1114111 and no surrogate");
    }
    const std::size_t before = utf8.size();
    appendUtf8(utf8, static_cast<char32_t>(code));
    // Keeps origins as long as utf8: #261 appends two bytes, and both point back at the '#'.
    origins.resize(origins.size() + (utf8.size() - before), hash);
}

// The '+' must end its line, apart from spaces and a comment, so 'a' + 'b' on one line is refused.
// Blank and comment lines may come before the next piece. When there is no '+', only spaces have
// been consumed.
bool FormTextParser::continuesOnNextLine()
{
    skipSpaces();
    if (peek() != '+' || atEnd()) {
        return false;
    }
    ++pos_;
    expectLineEnd("'+': a string continues on the next line");
    skipBlank();
    if (peek() != '\'' && peek() != '#') {
        fail(pos_, "expected the string to continue after '+'");
    }
    return true;
}

// The name stays in UTF-8 for the file system. Only one quoted piece is read, without character
// codes or '+', and its origins are not needed.
std::string FormTextParser::quotedUtf8()
{
    if (peek() != '\'') {
        fail(pos_, "expected a file name in quotes");
    }
    std::string utf8;
    std::vector<std::size_t> origins;
    appendQuoted(utf8, origins);
    return utf8;
}

// May span lines. Order and duplicates are kept as written, and a comma must be followed by
// another member, so [fsBold,] is refused.
FormSet FormTextParser::parseSet()
{
    FormSet set;
    ++pos_;
    skipBlank();
    if (peek() == ']') {
        ++pos_;
        return set;
    }
    for (;;) {
        set.members.push_back(parseName("a set member, an identifier"));
        skipBlank();
        if (peek() == ']' && !atEnd()) {
            ++pos_;
            return set;
        }
        expect(',', "expected ',' or ']' after a set member");
        skipBlank();
    }
}

FormBinary FormTextParser::parseBinary()
{
    const std::size_t open = pos_;
    ++pos_;
    FormBinary binary;
    // The first digit of an unfinished byte, or -1 between bytes. It outlives the blanks, so even
    // the two digits of one byte may stand apart: "4 D" gives 4 << 4 | 13, which is 77.
    int high = -1;
    std::size_t highAt = 0;
    for (;;) {
        skipBlank();
        if (atEnd()) {
            fail(open, "expected '}' closing the binary data");
        }
        if (peek() == '}') {
            break;
        }
        const int digit = hexDigit(peek());
        if (digit < 0) {
            fail(pos_, "expected a hex digit or '}' in the binary data");
        }
        if (high < 0) {
            high = digit;
            highAt = pos_;
        } else {
            binary.bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
            high = -1;
        }
        ++pos_;
    }
    if (high >= 0) {
        fail(highAt, "expected a second hex digit: binary data is whole bytes");
    }
    ++pos_;
    return binary;
}

FormPicture FormTextParser::parsePicture()
{
    ++pos_; // '('
    skipSpaces();
    // Kept because faults with the file show only after pos_ has moved past the name.
    const std::size_t nameAt = pos_;
    const std::string name = quotedUtf8();
    if (!isPlainFileName(name)) {
        fail(nameAt, "expected the name of a file next to the form text, without a folder");
    }
    skipSpaces();
    expect(')', "expected ')' after the picture's file name");
    const std::filesystem::path path = pictureFolder_ / std::filesystem::path(name);
    std::string reason;
    auto file = readWholeFile(path, reason);
    if (!file) {
        fail(nameAt, "expected a readable picture file, " + path.string() + ": " + reason);
    }
    // The size is tested first, so that an empty or one-byte file is not indexed beyond its end.
    if (file->size() < 2 || (*file)[0] != 'B' || (*file)[1] != 'M') {
        fail(nameAt, "expected a bitmap file, " + path.string() + " does not begin with \"BM\"");
    }
    if (file->size() > std::numeric_limits<std::uint32_t>::max() - 64) {
        fail(nameAt, "expected a picture file of less than 4 GB");
    }
    return FormPicture{"TBitmap", std::move(*file)};
}
