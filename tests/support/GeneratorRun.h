#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh temporary directory, removed with everything in it.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    // Empty when no directory could be made.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Runs a program with one argument, without a shell; returns its exit
// status, or -1 when it could not run or did not exit normally.
int runProgram(const std::string& program, const std::string& argument);

} // namespace testing_support
