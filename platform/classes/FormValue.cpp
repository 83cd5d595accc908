/*
 * Gives checked access to a form value: each accessor compares type with the kinds it accepts,
 * then returns the matching member or throws through wrongType, which takes its wording from
 * description(). Strings and sets come back by reference, so they last no longer than the value
 * itself.
 */
#include "platform/classes/FormValue.h"

#include "platform/classes/Exception.h"

void FormValue::wrongType(std::string_view wanted) const
{
    // asInteger() on a True value gives "expects an integer, got a boolean".
    throw EReadError("expects " + std::string(wanted) + ", got " + std::string(description()));
}

void FormValue::unknownIdentifier(const std::string& name)
{
    throw EReadError("unknown identifier '" + name + "'");
}

std::string_view FormValue::description() const
{
    switch (type) {
    case FormValueType::Int8:
    case FormValueType::Int16:
    case FormValueType::Int32:
        return "an integer";
    case FormValueType::String:
    case FormValueType::LongString:
        return "a string";
    case FormValueType::Identifier:
        return "an identifier";
    case FormValueType::False:
    case FormValueType::True:
        return "a boolean";
    case FormValueType::Binary:
        return "binary data";
    case FormValueType::Set:
        return "a set";
    }
    // The enum can hold a byte that none of its names covers, such as 5; the switch then matches
    // nothing and ends here.
    return "an unknown value";
}

std::int32_t FormValue::asInteger() const
{
    if (type != FormValueType::Int8 && type != FormValueType::Int16 &&
        type != FormValueType::Int32) {
        wrongType("an integer");
    }
    // All three widths share this field, so the caller need not know which one was stored.
    return integer;
}

const std::string& FormValue::asString() const
{
    if (type != FormValueType::String && type != FormValueType::LongString) {
        wrongType("a string");
    }
    return text;
}

bool FormValue::asBoolean() const
{
    if (type != FormValueType::False && type != FormValueType::True) {
        wrongType("a boolean");
    }
    // The type alone carries the value; no other field is read.
    return type == FormValueType::True;
}

const std::string& FormValue::asIdentifier() const
{
    if (type != FormValueType::Identifier) {
        wrongType("an identifier");
    }
    return text;
}

const std::vector<std::string>& FormValue::asSet() const
{
    if (type != FormValueType::Set) {
        wrongType("a set");
    }
    return setMembers;
}

std::span<const std::uint8_t> FormValue::asBinary() const
{
    if (type != FormValueType::Binary) {
        wrongType("binary data");
    }
    // The span owns nothing: it must not outlive the stream's memory or binaryStorage, whichever
    // holds the bytes.
    return binary;
}
