// The files a drag source offers as a URI list: which are taken, as the
// bytes of their names, and which are refused, and why.

#include "platform/user/UriList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Files = std::vector<std::string>;

// Gives whole URI lists to parseUriList together with the computer's own name and compares both
// halves of the result: the accepted files, as the bytes left after percent-decoding, and one
// message for each refused line. Refusals are judged line by line, so good files around a refused
// one are still expected, in their order. An entry that names no refusals expects none, since that
// field is empty by default.
struct Case {
    const char* what;
    const char* list;
    Files files;
    // What each refusal says, in order.
    std::vector<const char*> refusals = {};
};

// Percent escapes stand for bytes, not characters: %C5%BC gives the two bytes of one Polish
// letter, and %FF is kept although it is not UTF-8. The messages quote the URI as it was written,
// still encoded, with invalid bytes shown as escapes. One expected name is split into two literals
// because a hexadecimal escape in C++ takes every hex digit that follows, and the c of "cie" would
// be read as part of \x99.
const Case cases[] = {
    {"a plain file", "file:///home/ala/a.png\r\n", {"/home/ala/a.png"}},
    {"two, in their order",
     "file:///tmp/b.png\r\nfile:///tmp/a.png\r\n",
     {"/tmp/b.png", "/tmp/a.png"}},
    {"the last line without its end", "file:///tmp/a.png", {"/tmp/a.png"}},
    {"lines ending in LF alone",
     "file:///tmp/a.png\nfile:///tmp/b.png\n",
     {"/tmp/a.png", "/tmp/b.png"}},
    {"localhost", "file://localhost/tmp/a.png\r\n", {"/tmp/a.png"}},
    {"LOCALHOST in capitals", "FILE://LocalHost/tmp/a.png\r\n", {"/tmp/a.png"}},
    {"this computer's own name", "file://pracownia/tmp/a.png\r\n", {"/tmp/a.png"}},
    {"one slash", "file:/tmp/a.png\r\n", {"/tmp/a.png"}},
    {"a space and Polish letters, percent-encoded",
     "file:///home/ala/wa%C5%BCne%20zdj%C4%99cie.png\r\n",
     {"/home/ala/wa\xC5\xBCne zdj\xC4\x99"
      "cie.png"}},
    {"lower-case escapes", "file:///tmp/%c5%bc.png\r\n", {"/tmp/\xC5\xBC.png"}},
    {"a byte that is no UTF-8 stays a byte", "file:///tmp/%FF.png\r\n", {"/tmp/\xFF.png"}},
    {"an escaped percent sign", "file:///tmp/100%25.png\r\n", {"/tmp/100%.png"}},
    {"comments and empty lines are skipped",
     "# from the file manager\r\n\r\nfile:///tmp/a.png\r\n#file:///tmp/b.png\r\n",
     {"/tmp/a.png"}},
    {"another computer",
     "file://serwer/tmp/a.png\r\n",
     {},
     {"Cannot open \"file://serwer/tmp/a.png\": the file is on another computer"}},
    {"another scheme",
     "https://example.org/a.png\r\n",
     {},
     {"Cannot open \"https://example.org/a.png\": only files on this computer can be opened"}},
    {"a host and no path",
     "file://localhost\r\n",
     {},
     {"Cannot open \"file://localhost\": the address names no file"}},
    {"a relative path",
     "file:a.png\r\n",
     {},
     {"Cannot open \"file:a.png\": the address names no file"}},
    {"a broken escape",
     "file:///tmp/a%2.png\r\n",
     {},
     {"Cannot open \"file:///tmp/a%2.png\": the address is not valid"}},
    {"an escape cut short at the end",
     "file:///tmp/a%2\r\n",
     {},
     {"Cannot open \"file:///tmp/a%2\": the address is not valid"}},
    {"a zero byte",
     "file:///tmp/a%00.png\r\n",
     {},
     {"Cannot open \"file:///tmp/a%00.png\": the file's name is not valid"}},
    {"the good kept beside the refused",
     "file:///tmp/a.png\r\nfile://serwer/b.png\r\nfile:///tmp/c.png\r\n",
     {"/tmp/a.png", "/tmp/c.png"},
     {"Cannot open \"file://serwer/b.png\": the file is on another computer"}},
    {"a refused URI of invalid bytes is shown escaped",
     "smb://x/\xFF\r\n",
     {},
     {"Cannot open \"smb://x/\\xFF\": only files on this computer can be opened"}},
    {"nothing", "", {}},
};

TEST(UriList, EachListGivesItsFilesAndRefusals)
{
    for (const Case& c : cases) {
        // The second argument is the name this computer goes by, so a URI with the host pracownia
        // counts as local while serwer is another computer.
        const UriListFiles result = parseUriList(c.list, "pracownia");
        EXPECT_EQ(result.files, c.files) << c.what;
        // The sizes must agree before the loop below indexes both lists, so a mismatch ends the
        // test here instead of reading past the end of the shorter one.
        ASSERT_EQ(result.refused.size(), c.refusals.size()) << c.what;
        for (std::size_t i = 0; i < c.refusals.size(); ++i) {
            EXPECT_EQ(result.refused[i], c.refusals[i]) << c.what;
        }
    }
}

TEST(UriList, AnEmptyHostNameMatchesNoHost)
{
    // Where the computer's name is not known, only localhost and an empty
    // host are this computer.
    const UriListFiles result = parseUriList("file://x/a.png\r\nfile:///b.png\r\n", "");
    EXPECT_EQ(result.files, Files{"/b.png"});
    // The one refusal is the URI with host x: an unknown own name must not work as a wildcard that
    // lets other hosts through.
    EXPECT_EQ(result.refused.size(), 1u);
}

} // namespace
