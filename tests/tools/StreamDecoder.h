#pragma once

// The form stream read back by the format alone, independently of the
// writer and of the program's reader, to see that every byte is where the
// program's reader looks.

#include "tests/support/TestBitmaps.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct DecodedValue {
    std::uint8_t type = 0;
    std::int32_t integer = 0;
    std::string text; // strings, identifiers; set members joined by ", "
    Bytes binary;
};

struct DecodedObject {
    std::string className;
    std::string name;
    std::vector<std::pair<std::string, DecodedValue>> properties;
    std::vector<DecodedObject> children;

    std::vector<std::string> propertyNames() const;
    // Raise std::runtime_error for a name that is not there.
    const DecodedValue& property(const std::string& wanted) const;
    const DecodedObject& child(const std::string& wanted) const;
};

// Raises std::runtime_error where the stream breaks the format.
class StreamDecoder {
public:
    explicit StreamDecoder(const Bytes& stream) : stream_(stream) {}

    DecodedObject decode();

private:
    Bytes take(std::size_t count);
    // The byte at the position, left there.
    std::uint8_t nextByte() const;
    std::uint32_t number(std::size_t size);
    std::string text();
    DecodedObject object();
    DecodedValue value();

    const Bytes& stream_;
    std::size_t pos_ = 0;
};

} // namespace testing_support
