#pragma once

// Writes form streams by hand, one value at a time, for fixtures that show
// one fault each. Unlike the form compiler it writes whatever it is told,
// damage included.

#include "platform/classes/FormStreamFormat.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace testing_support {

class FormStreamBuilder {
public:
    FormStreamBuilder& signature(std::string_view text = formSignature);
    // Class name and object name.
    FormStreamBuilder& object(std::string_view className, std::string_view name);
    // Ends a list of properties or of children.
    FormStreamBuilder& end();
    FormStreamBuilder& property(std::string_view name);

    FormStreamBuilder& integer(std::int32_t value);   // in the smallest size
    FormStreamBuilder& string(std::string_view text); // short or long
    FormStreamBuilder& identifier(std::string_view name);
    FormStreamBuilder& boolean(bool value);
    FormStreamBuilder& binary(const std::vector<std::uint8_t>& bytes);
    FormStreamBuilder& set(std::initializer_list<std::string_view> members);
    // Pieces of damage: a type byte or a length without the value it
    // announces, any byte at all.
    FormStreamBuilder& valueType(FormValueType type);
    FormStreamBuilder& length(std::uint32_t value);
    FormStreamBuilder& rawByte(std::uint8_t byte);

    // Writes what part writes, if there is a part: for fixtures put
    // together from pieces.
    FormStreamBuilder& with(const std::function<void(FormStreamBuilder&)>& part);

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    void shortString(std::string_view text);
    void lengthPrefixed(std::span<const std::uint8_t> bytes);

    std::vector<std::uint8_t> bytes_;
};

// A piece of a stream that a fixture adds.
using FormPart = std::function<void(FormStreamBuilder&)>;

// The signature, then the root object with the properties and then the
// children that the parts write, each list ended.
std::vector<std::uint8_t> formStream(std::string_view rootClass, std::string_view rootName,
                                     const FormPart& properties, const FormPart& children);

// A child object with the properties the part writes, and no children.
FormPart childObject(std::string_view className, std::string_view name, FormPart properties);

} // namespace testing_support
