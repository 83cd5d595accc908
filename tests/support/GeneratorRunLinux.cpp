/*
 * Makes and removes a temporary directory, and runs a program to its end with posix_spawn.
 */
#include "tests/support/GeneratorRun.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

extern char** environ;

namespace testing_support {

TemporaryDirectory::TemporaryDirectory()
{
    // mkdtemp writes the chosen name over the X's, so the pattern must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "odej-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TemporaryDirectory::~TemporaryDirectory()
{
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

int runProgram(const std::string& program, const std::string& argument)
{
    // The argument vector takes non-const pointers, hence the copies.
    std::string arg0 = program;
    std::string arg1 = argument;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return -1;
    }
    int status = 0;
    // A program ended by a signal has no exit status and gives -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

} // namespace testing_support
