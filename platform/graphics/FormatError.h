#pragma once

#include "platform/classes/Exception.h"

#include <cstddef>
#include <string>
#include <string_view>

// How the readers of stored pictures fail: with EInvalidGraphic, naming what
// was being read, and telling input that is damaged ("not valid") apart
// from input that is sound but beyond what this program reads ("not
// supported").
class FormatError {
public:
    // What is read, as the messages name it: "Bitmap image", "Icon group".
    explicit FormatError(std::string_view subject) : subject_(subject) {}

    [[noreturn]] void notValid(const std::string& why) const
    {
        throw EInvalidGraphic(std::string(subject_) + " is not valid: " + why);
    }
    [[noreturn]] void notSupported(const std::string& what) const
    {
        throw EInvalidGraphic(std::string(subject_) + " is not supported: " + what);
    }

    // Fails unless the data holds the bytes that a part of it needs, naming
    // both: "file is cut short: 9 bytes, the file header alone needs 14".
    void requireSize(std::size_t size, std::size_t needed, std::string_view container,
                     std::string_view part) const
    {
        if (size < needed) {
            notValid(std::string(container) + " is cut short: " + std::to_string(size) +
                     " bytes, " + std::string(part) + " needs " + std::to_string(needed));
        }
    }

private:
    std::string_view subject_;
};
