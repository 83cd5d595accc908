#pragma once

#include <stdexcept>
#include <string>

// A failure of the form compiler: what was wrong, and where in which input.
// The message is complete as it stands, ready for stderr.
class CompileError : public std::runtime_error {
public:
    explicit CompileError(const std::string& message);

    // "file:line:column: expected ...", the way compilers point at text, so
    // that an editor can jump to the place.
    static CompileError at(const std::string& file, int line, int column,
                           const std::string& message);
};
