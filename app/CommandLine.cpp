/*
 * Turns the arguments into a CommandLine value and builds the texts that go with it.
 * parseCommandLine makes one pass in which each argument is either kept as a picture path or
 * matched against the known options, with optionsEnded as the only state carried between them
 * besides the result. Help, version and an unknown option leave the loop early with a fresh
 * result. The functions only return values; acting on them is left to the caller.
 */
#include "app/CommandLine.h"

#include "platform/gdi/FileNameText.h"

#include <string_view>

namespace {

constexpr std::string_view programName = "odejmowanie";

// Compares an argument, in the system's own characters, with an option
// written in ASCII.
bool argumentIs(const std::filesystem::path& argument, std::string_view option)
{
    const std::filesystem::path::string_type& text = argument.native();
    if (text.size() != option.size()) {
        return false;
    }
    for (std::size_t i = 0; i < option.size(); ++i) {
        // The cast brings the ASCII character to the path's own type, wchar_t on Windows and char
        // on Linux, so the argument itself needs no conversion.
        if (text[i] != static_cast<std::filesystem::path::value_type>(option[i])) {
            return false;
        }
    }
    return true;
}

bool looksLikeOption(const std::filesystem::path& argument)
{
    const std::filesystem::path::string_type& text = argument.native();
    // An empty argument and a lone "-" both fail the length test and so are kept as picture paths.
    return text.size() > 1 && text[0] == '-';
}

CommandLine refused(const std::string& why)
{
    CommandLine result;
    result.action = CommandLine::Action::Refuse;
    // The full stop is added here, so the reason is passed without one.
    result.refusal = std::string(programName) + ": " + why + ". " + usageLine();
    return result;
}

} // namespace

CommandLine parseCommandLine(std::span<const std::filesystem::path> arguments)
{
    CommandLine result;
    bool optionsEnded = false;
    for (const std::filesystem::path& argument : arguments) {
        // Testing optionsEnded first makes a second "--" a file: "-- -x --" gives the two pictures
        // "-x" and "--".
        if (optionsEnded || !looksLikeOption(argument)) {
            result.pictures.push_back(argument);
        } else if (argumentIs(argument, "--")) {
            optionsEnded = true;
        } else if (argumentIs(argument, "--help") || argumentIs(argument, "-h")) {
            // Pictures gathered so far are dropped, and since the count is checked only after the
            // loop, "a b c --help" shows help.
            return CommandLine{CommandLine::Action::ShowHelp, {}, {}};
        } else if (argumentIs(argument, "--version")) {
            return CommandLine{CommandLine::Action::ShowVersion, {}, {}};
        } else {
            // Shown as the user typed it, whatever its bytes.
            return refused("unknown option \"" + fileNameText(argument) + "\"");
        }
    }
    if (result.pictures.size() > 2) {
        return refused("at most two pictures, A and B, but " +
                       std::to_string(result.pictures.size()) + " were given");
    }
    return result;
}

std::string usageLine()
{
    return "Usage: " + std::string(programName) +
           " [--help | --version] [--] [PICTURE_A [PICTURE_B]]";
}

std::string helpText()
{
    return usageLine() +
           "\n"
           "Shows picture B minus picture A plus pure blue, so that what tells the two\n"
           "apart stands out. Without pictures it shows the pair it carries; PICTURE_A\n"
           "replaces picture A, PICTURE_B picture B. Each is a BMP, PNG or JPEG file.\n"
           "Files dropped on a pane replace its picture; two dropped together become\n"
           "A and B.\n"
           "\n"
           "  -h, --help  show this help and exit\n"
           "  --version   show the version and exit\n"
           "  --          end of the options: what follows are files, even \"-x\"\n";
}

std::string versionText()
{
    // ODEJ_VERSION has to be a string literal, because the compiler joins it to its neighbours.
    return std::string("odejmowanie " ODEJ_VERSION "\n");
}
