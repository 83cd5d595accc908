// The face the Windows text back end asks for, against a made-up set of
// installed faces: the choice is plain logic, the same on every system.

#include "platform/gdi/FontMatcherWindows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

FontMatcherWindows matcherWith(std::set<std::string> installed, int* questions = nullptr)
{
    return FontMatcherWindows(
        [installed = std::move(installed), questions](const std::string& name) {
            if (questions != nullptr) {
                ++*questions;
            }
            return installed.contains(name);
        });
}

const std::set<std::string> urwGothic = {"URWGothic-Book", "URWGothic-Demi",
                                         "URWGothic-BookOblique", "URWGothic-DemiOblique"};

} // namespace

TEST(FontChoice, AMissingFamilyWithASubstituteGetsTheSubstitutesFaceByName)
{
    using Choice = FontMatcherWindows::Choice;
    struct Case {
        std::string family;
        int weight;
        bool italic;
        Choice choice;
    };
    const Case cases[] = {
        // The window font: bold asks for the demi-bold face at normal weight,
        // as asking for bold on it would embolden it once more.
        {"Century Gothic", 700, false, {"URWGothic-Demi", 400, false}},
        {"century gothic", 700, false, {"URWGothic-Demi", 400, false}},
        {"Century Gothic", 400, false, {"URWGothic-Book", 400, false}},
        {"Century Gothic", 500, false, {"URWGothic-Demi", 400, false}},
        {"Century Gothic", 700, true, {"URWGothic-DemiOblique", 400, false}},
        {"Century Gothic", 300, true, {"URWGothic-BookOblique", 400, false}},
        // Families without a substitute are the system's to substitute.
        {"Tahoma", 700, false, {"Tahoma", 700, false}},
        {"", 400, false, {"", 400, false}},
    };
    FontMatcherWindows matcher = matcherWith(urwGothic);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family + " " + std::to_string(c.weight));
        EXPECT_EQ(matcher.choose(c.family, c.weight, c.italic), c.choice);
    }
}

TEST(FontChoice, AnInstalledFamilyIsAskedForAsItIs)
{
    FontMatcherWindows matcher = matcherWith({"Century Gothic", "URWGothic-Demi"});
    const FontMatcherWindows::Choice expected{"Century Gothic", 700, false};
    EXPECT_EQ(matcher.choose("Century Gothic", 700, false), expected);
}

TEST(FontChoice, WithoutTheSubstituteTheSystemSubstitutes)
{
    // Only the book face: a bold request is not answered with it.
    FontMatcherWindows matcher = matcherWith({"URWGothic-Book"});
    const FontMatcherWindows::Choice expected{"Century Gothic", 700, false};
    EXPECT_EQ(matcher.choose("Century Gothic", 700, false), expected);
}

TEST(FontChoice, EachNameIsAskedAboutOnce)
{
    int questions = 0;
    FontMatcherWindows matcher = matcherWith(urwGothic, &questions);
    for (int i = 0; i < 3; ++i) {
        matcher.choose("Century Gothic", 700, false);
        matcher.choose("CENTURY GOTHIC", 700, false);
    }
    EXPECT_EQ(questions, 2);
}
