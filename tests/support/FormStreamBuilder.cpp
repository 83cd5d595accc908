/*
 * Appends the pieces of a form stream to one byte vector, strictly in the order of the calls. A
 * value is a type byte followed by its payload, while object and property names go in without a
 * type byte. Nothing checks that the calls make a well-formed stream, so the caller's order alone
 * gives the nesting. The builder methods return the builder itself for chaining, and formStream
 * and childObject wrap the usual sequences.
 */
#include "tests/support/FormStreamBuilder.h"

#include "platform/classes/LittleEndian.h"

#include <string>
#include <utility>

namespace testing_support {

namespace {

void put(std::vector<std::uint8_t>& bytes, FormValueType type)
{
    bytes.push_back(static_cast<std::uint8_t>(type));
}

} // namespace

void FormStreamBuilder::shortString(std::string_view text)
{
    // One byte holds the length, so the text must fit in it; string() turns to the long form above
    // maxShortStringLength. Empty text becomes a single zero byte.
    bytes_.push_back(static_cast<std::uint8_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void FormStreamBuilder::lengthPrefixed(std::span<const std::uint8_t> bytes)
{
    little_endian::append32(bytes_, static_cast<std::uint32_t>(bytes.size()));
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

FormStreamBuilder& FormStreamBuilder::signature(std::string_view text)
{
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
}

FormStreamBuilder& FormStreamBuilder::object(std::string_view className, std::string_view name)
{
    shortString(className);
    shortString(name);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::end()
{
    // The zero stands where the length byte of the next name would be, which is how a list shows
    // that nothing follows.
    bytes_.push_back(0);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::property(std::string_view name)
{
    shortString(name);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::integer(std::int32_t value)
{
    // The ranges are tried from the smallest up: 127 becomes an Int8, 128 an Int16 with the bytes
    // 80 00, and 40000 an Int32 with 40 9C 00 00.
    if (value >= -128 && value <= 127) {
        put(bytes_, FormValueType::Int8);
        bytes_.push_back(static_cast<std::uint8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
        put(bytes_, FormValueType::Int16);
        little_endian::append16(bytes_, static_cast<std::uint16_t>(value));
    } else {
        put(bytes_, FormValueType::Int32);
        little_endian::append32(bytes_, static_cast<std::uint32_t>(value));
    }
    return *this;
}

FormStreamBuilder& FormStreamBuilder::string(std::string_view text)
{
    if (text.size() <= maxShortStringLength) {
        put(bytes_, FormValueType::String);
        shortString(text);
    } else {
        put(bytes_, FormValueType::LongString);
        lengthPrefixed({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    return *this;
}

FormStreamBuilder& FormStreamBuilder::identifier(std::string_view name)
{
    put(bytes_, FormValueType::Identifier);
    shortString(name);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::boolean(bool value)
{
    put(bytes_, value ? FormValueType::True : FormValueType::False);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::binary(const std::vector<std::uint8_t>& bytes)
{
    put(bytes_, FormValueType::Binary);
    lengthPrefixed(bytes);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::set(std::initializer_list<std::string_view> members)
{
    put(bytes_, FormValueType::Set);
    // Members carry no type byte of their own. An empty member would write the same zero as the
    // terminator below.
    for (std::string_view member : members) {
        shortString(member);
    }
    bytes_.push_back(0);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::valueType(FormValueType type)
{
    put(bytes_, type);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::length(std::uint32_t value)
{
    little_endian::append32(bytes_, value);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::rawByte(std::uint8_t byte)
{
    bytes_.push_back(byte);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::with(const std::function<void(FormStreamBuilder&)>& part)
{
    // Calling an empty std::function throws, so a fixture can pass an empty part for a list
    // without entries.
    if (part) {
        part(*this);
    }
    return *this;
}

std::vector<std::uint8_t> formStream(std::string_view rootClass, std::string_view rootName,
                                     const FormPart& properties, const FormPart& children)
{
    FormStreamBuilder b;
    // The first end closes the properties and the second the children. TForm named Main with two
    // empty parts gives the signature, 05 TForm, 04 Main, 00 00.
    b.signature().object(rootClass, rootName).with(properties).end().with(children).end();
    return b.bytes();
}

FormPart childObject(std::string_view className, std::string_view name, FormPart properties)
{
    // The names are copied into strings because the part runs later, when the views' text may be
    // gone.
    return [className = std::string(className), name = std::string(name),
            properties = std::move(properties)](FormStreamBuilder& b) {
        b.object(className, name).with(properties).end().end();
    };
}

} // namespace testing_support
