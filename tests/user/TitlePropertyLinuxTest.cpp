// The old-style name properties' text, as the display encodes it itself:
// Latin-1, compound text with ISO 8859-2, or UTF-8 where neither holds it.

#include "platform/user/TitlePropertyLinux.h"

#include "tests/support/NamedCases.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using testing_support::PrintTo;

using Encoding = TitlePropertyLinux::Encoding;

struct TitleCase {
    const char* name;
    std::string utf8;
    Encoding encoding;
    std::string bytes;
};

class TitleProperties : public testing::TestWithParam<TitleCase> {};

TEST_P(TitleProperties, EncodeAsTheirCharactersAllow)
{
    const TitleCase& c = GetParam();
    const TitlePropertyLinux property = TitlePropertyLinux::encode(c.utf8);
    EXPECT_EQ(property.encoding, c.encoding);
    EXPECT_EQ(property.bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitleProperties,
    testing::Values(TitleCase{"Empty", "", Encoding::String, ""},
                    TitleCase{"Latin1", "Gr\u00FC\u00DFe \u00A0\u00FF", Encoding::String,
                              "Gr\xFC\xDF"
                              "e \xA0\xFF"},
                    // The whole Polish alphabet beyond ASCII: ó is Latin-1's, the rest
                    // ISO 8859-2's.
                    TitleCase{"Polish",
                              "\u0105\u0107\u0119\u0142\u0144\u00F3\u015B\u017A\u017C "
                              "\u0104\u0106\u0118\u0141\u0143\u00D3\u015A\u0179\u017B",
                              Encoding::CompoundText,
                              "\x1B-B\xB1\xE6\xEA\xB3\xF1\x1B-A\xF3\x1B-B\xB6\xBC\xBF "
                              "\xA1\xC6\xCA\xA3\xD1\x1B-A\xD3\x1B-B\xA6\xAC\xAF"},
                    // ASCII needs no switch back: it lies in the left half.
                    TitleCase{"AsciiAfterLatin2", "\u0141ab", Encoding::CompoundText,
                              "\x1B-B\xA3"
                              "ab"},
                    TitleCase{"BeyondBoth", "Zdj\u0119cie \u2014 \u0416", Encoding::Utf8String,
                              "Zdj\u0119cie \u2014 \u0416"},
                    TitleCase{"ControlsAndBrokenBytes", "a\tb\nc\x01\x7F\xC2\x85\xFF",
                              Encoding::String, "a\tb\nc????"}),
    testing_support::caseName);

} // namespace
