// What the program's arguments ask for: every way of giving none, one or
// two pictures, the options, and what is refused.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Action = CommandLine::Action;
using Paths = std::vector<std::filesystem::path>;

// One row of the table: the arguments as the parser receives them, without the program's own name,
// and what must come back. The text in what labels a failure, since the rows share a single test.
struct Case {
    const char* what;
    Paths arguments;
    Action action;
    Paths pictures;
    // Part of the refusal's line, for Refuse.
    const char* refusalSays = "";
};

// The rows also fix precedence. Arguments count from left to right, and the first help, version or
// unknown option settles the answer, so "--bogus" before "--help" is refused. Help also wins over
// the count of files: "a.png --help b.png c.png" names three and still shows help. The first "--"
// is not counted as a file, but a second one is.
const Case cases[] = {
    {"nothing: the stored pair", {}, Action::OpenWindow, {}},
    {"one file replaces picture A", {"a.png"}, Action::OpenWindow, {"a.png"}},
    {"two files are A and B", {"a.png", "b.jpg"}, Action::OpenWindow, {"a.png", "b.jpg"}},
    {"three files are too many", {"a", "b", "c"}, Action::Refuse, {}, "3 were given"},
    {"--help", {"--help"}, Action::ShowHelp, {}},
    {"-h", {"-h"}, Action::ShowHelp, {}},
    {"--help among files", {"a.png", "--help", "b.png", "c.png"}, Action::ShowHelp, {}},
    {"--version", {"--version"}, Action::ShowVersion, {}},
    {"the first of --version and --help answers", {"--version", "--help"}, Action::ShowVersion, {}},
    {"an unknown option", {"--bogus"}, Action::Refuse, {}, "unknown option \"--bogus\""},
    {"an unknown short option", {"-x", "a.png"}, Action::Refuse, {}, "unknown option \"-x\""},
    {"an unknown option before --help is refused",
     {"--bogus", "--help"},
     Action::Refuse,
     {},
     "unknown option \"--bogus\""},
    {"a file named -x after --", {"--", "-x"}, Action::OpenWindow, {"-x"}},
    {"after -- options are files",
     {"a.png", "--", "--help"},
     Action::OpenWindow,
     {"a.png", "--help"}},
    {"a second -- is a file", {"--", "--"}, Action::OpenWindow, {"--"}},
    {"-- alone", {"--"}, Action::OpenWindow, {}},
    {"three files counted after --", {"--", "a", "b", "c"}, Action::Refuse, {}, "3 were given"},
    {"a file named -", {"-"}, Action::OpenWindow, {"-"}},
    {"- and another", {"-", "b.png"}, Action::OpenWindow, {"-", "b.png"}},
    {"a name with a space and Polish letters",
     {std::filesystem::path(u8"zdjęcia/ważne zdjęcie.png")},
     Action::OpenWindow,
     {std::filesystem::path(u8"zdjęcia/ważne zdjęcie.png")}},
};

TEST(CommandLineParsing, EachCaseGivesItsActionAndPictures)
{
    for (const Case& c : cases) {
        const CommandLine result = parseCommandLine(c.arguments);
        EXPECT_EQ(result.action, c.action) << c.what;
        // Compared for refusals too: their rows expect an empty list, so a refused command line
        // must not hand back the files it named.
        EXPECT_EQ(result.pictures, c.pictures) << c.what;
        if (c.action == Action::Refuse) {
            // Only a fragment is looked for, which leaves the wording around it free to change.
            EXPECT_NE(result.refusal.find(c.refusalSays), std::string::npos)
                << c.what << ": " << result.refusal;
        }
    }
}

TEST(CommandLineParsing, ARefusalIsOneLineWithTheUsage)
{
    for (const Paths& arguments : {Paths{"--bogus"}, Paths{"a", "b", "c"}}) {
        const CommandLine result = parseCommandLine(arguments);
        ASSERT_EQ(result.action, Action::Refuse);
        // The refusal carries no line end of its own, not even a final one.
        EXPECT_EQ(result.refusal.find('\n'), std::string::npos) << result.refusal;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(result.refusal.rfind("odejmowanie: ", 0), 0u) << result.refusal;
        EXPECT_NE(result.refusal.find(usageLine()), std::string::npos) << result.refusal;
    }
    EXPECT_EQ(usageExitCode, 2);
}

#ifndef _WIN32
TEST(CommandLineParsing, AnUnknownOptionOfInvalidBytesIsShownEscaped)
{
    // Linux names are bytes: the refusal shows every one of them.
    const CommandLine result = parseCommandLine(Paths{std::filesystem::path("--\xFFz")});
    ASSERT_EQ(result.action, Action::Refuse);
    // The single byte 0xFF must come out as four characters, a backslash, x, F and F, while the
    // printable z stays as it is.
    EXPECT_NE(result.refusal.find("\"--\\xFFz\""), std::string::npos) << result.refusal;
}
#endif

TEST(CommandLineTexts, HelpBeginsWithTheUsageAndNamesEveryOption)
{
    const std::string help = helpText();
    // The added line end shows that the usage fills the whole first line of the help.
    EXPECT_EQ(help.rfind(usageLine() + "\n", 0), 0u);
    for (const char* option : {"--help", "--version", "--"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(help.back(), '\n');
}

TEST(CommandLineTexts, TheVersionIsTheProgramsNameAndVersion)
{
    // The literals are joined at compile time, so ODEJ_VERSION has to be defined as a quoted
    // string.
    EXPECT_EQ(versionText(), "odejmowanie " ODEJ_VERSION "\n");
}

} // namespace
