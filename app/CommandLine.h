#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

// What the program is asked to do by its arguments (without the program's
// own name):
//
//   odejmowanie [--help | --version] [--] [PICTURE_A [PICTURE_B]]
//
// Options are taken in order: --help (or -h) and --version answer at once,
// and an unknown option is refused at once; "--" ends the options, so that
// a file whose name begins with "-" can be given after it. A lone "-" is a
// file's name. Files may stand before, between or after the options; more
// than two are refused once every option has been read.
struct CommandLine {
    enum class Action {
        OpenWindow,  // with the pictures given, if any
        ShowHelp,    // helpText() on the standard output, exit code 0
        ShowVersion, // versionText() on the standard output, exit code 0
        Refuse,      // refusal on the standard error stream, usageExitCode
    };

    Action action = Action::OpenWindow;
    // Picture A's file, then picture B's; at most two.
    std::vector<std::filesystem::path> pictures;
    // For Refuse: one line in UTF-8, without its line end, that says what
    // was wrong and how the program is used.
    std::string refusal;
};

inline constexpr int usageExitCode = 2;

CommandLine parseCommandLine(std::span<const std::filesystem::path> arguments);

// "Usage: odejmowanie [--help | --version] [--] [PICTURE_A [PICTURE_B]]"
std::string usageLine();
// A few lines in UTF-8, each ending in "\n": the usage, what the pictures
// are, the options.
std::string helpText();
// "odejmowanie 0.1.0\n"
std::string versionText();
