#pragma once

#include "platform/classes/FormStreamFormat.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An identifier and the value it stands for, for properties of an
// enumerated type.
template <typename T> struct IdentifierValue {
    std::string_view name;
    T value;
};

// A value read from a form stream. The accessors check that the value has
// the type the property wants and raise EReadError saying what it got; the
// reader adds where.
class FormValue {
public:
    // Movable only: binary may point into binaryStorage, which a move keeps
    // in place and a copy would not.
    FormValue() = default;
    FormValue(FormValue&&) = default;
    FormValue& operator=(FormValue&&) = default;
    FormValue(const FormValue&) = delete;
    FormValue& operator=(const FormValue&) = delete;

    FormValueType type = FormValueType::False;
    std::int32_t integer = 0;
    // Strings and identifiers, in code page 1250.
    std::string text;
    std::vector<std::string> setMembers;
    // Binary data, in place in the stream where it is held in memory (a
    // resource), else in binaryStorage.
    std::span<const std::uint8_t> binary;
    std::vector<std::uint8_t> binaryStorage;

    std::int32_t asInteger() const;
    const std::string& asString() const;
    bool asBoolean() const;
    const std::string& asIdentifier() const;
    const std::vector<std::string>& asSet() const;
    std::span<const std::uint8_t> asBinary() const;

    template <typename T, std::size_t N> T asIdentifier(const IdentifierValue<T> (&table)[N]) const
    {
        const std::string& name = asIdentifier();
        for (const IdentifierValue<T>& entry : table) {
            if (entry.name == name) {
                return entry.value;
            }
        }
        unknownIdentifier(name);
    }

    // The members of a set as bits, member value v giving bit 1 << v.
    template <typename T, std::size_t N> unsigned asSet(const IdentifierValue<T> (&table)[N]) const
    {
        unsigned bits = 0;
        for (const std::string& member : asSet()) {
            bool found = false;
            for (const IdentifierValue<T>& entry : table) {
                if (entry.name == member) {
                    bits |= 1u << static_cast<unsigned>(entry.value);
                    found = true;
                }
            }
            if (!found) {
                unknownIdentifier(member);
            }
        }
        return bits;
    }

    // The error for an identifier that names nothing the property knows.
    [[noreturn]] static void unknownIdentifier(const std::string& name);

private:
    // "an integer", "a string", ... for messages.
    std::string_view description() const;
    [[noreturn]] void wrongType(std::string_view wanted) const;
};
