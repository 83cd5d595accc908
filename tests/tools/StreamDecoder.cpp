/*
 * Turns a binary form stream back into a tree of named objects that tests can query. decode()
 * checks the four signature bytes, reads the root through object(), which calls itself for the
 * children, and refuses leftover bytes. The readers share pos_, which moves forward through
 * stream_, so the order of calls is the order of the format. One StreamDecoder decodes one stream
 * once, and the stream must outlive it because it is held by reference.
 */
#include "tests/tools/StreamDecoder.h"

#include "platform/classes/LittleEndian.h"

#include <stdexcept>

namespace testing_support {

std::vector<std::string> DecodedObject::propertyNames() const
{
    std::vector<std::string> names;
    for (const auto& property : properties) {
        names.push_back(property.first);
    }
    return names;
}

const DecodedValue& DecodedObject::property(const std::string& wanted) const
{
    for (const auto& [propertyName, value] : properties) {
        if (propertyName == wanted) {
            return value;
        }
    }
    throw std::runtime_error(name + " has no property " + wanted);
}

const DecodedObject& DecodedObject::child(const std::string& wanted) const
{
    for (const DecodedObject& object : children) {
        if (object.name == wanted) {
            return object;
        }
    }
    throw std::runtime_error(name + " has no child " + wanted);
}

DecodedObject StreamDecoder::decode()
{
    if (take(4) != Bytes{'T', 'P', 'F', '0'}) {
        throw std::runtime_error("no signature");
    }
    DecodedObject root = object();
    if (pos_ != stream_.size()) {
        throw std::runtime_error("bytes after the root object");
    }
    return root;
}

Bytes StreamDecoder::take(std::size_t count)
{
    // Since pos_ cannot pass the size, this difference does not wrap, and a huge length read from
    // the stream is refused before anything is copied.
    if (count > stream_.size() - pos_) {
        throw std::runtime_error("the stream ends early");
    }
    Bytes out(stream_.begin() + static_cast<long>(pos_),
              stream_.begin() + static_cast<long>(pos_ + count));
    pos_ += count;
    return out;
}

std::uint8_t StreamDecoder::nextByte() const
{
    if (pos_ >= stream_.size()) {
        throw std::runtime_error("the stream ends early");
    }
    return stream_[pos_];
}

std::uint32_t StreamDecoder::number(std::size_t size)
{
    const Bytes bytes = take(size);
    switch (size) {
    case 1:
        return bytes[0];
    case 2:
        return little_endian::u16(bytes, 0);
    default:
        return little_endian::u32(bytes, 0);
    }
}

std::string StreamDecoder::text()
{
    const Bytes bytes = take(number(1));
    return std::string(bytes.begin(), bytes.end());
}

DecodedObject StreamDecoder::object()
{
    DecodedObject object;
    object.className = text();
    object.name = text();
    // An empty name, a lone zero length byte, ends the properties. It is consumed here, so the
    // children start at the next byte.
    for (std::string name = text(); !name.empty(); name = text()) {
        object.properties.emplace_back(name, value());
    }
    // The peeked byte is the length of the child's class name. It must stay unread, because
    // object() reads it again through text().
    while (nextByte() != 0) {
        object.children.push_back(this->object());
    }
    ++pos_;
    return object;
}

// The type bytes are spelled out, not taken from the reader's list, so that
// a wrong code there shows here.
DecodedValue StreamDecoder::value()
{
    DecodedValue value;
    value.type = static_cast<std::uint8_t>(number(1));
    switch (value.type) {
    case 2:
        // The cast to the signed width restores the sign: byte 0xF5 becomes -11, not 245.
        value.integer = static_cast<std::int8_t>(number(1));
        break;
    case 3:
        value.integer = static_cast<std::int16_t>(number(2));
        break;
    case 4:
        value.integer = static_cast<std::int32_t>(number(4));
        break;
    case 6:
    case 7:
        value.text = text();
        break;
    case 8:
    case 9:
        // No bytes follow these two types; the type alone is the value.
        break;
    case 10:
        value.binary = take(number(4));
        break;
    case 11:
        for (std::string member = text(); !member.empty(); member = text()) {
            value.text += (value.text.empty() ? "" : ", ") + member;
        }
        break;
    case 12: {
        // The length takes four bytes here, where text() has one and so stops at 255.
        const Bytes bytes = take(number(4));
        value.text.assign(bytes.begin(), bytes.end());
        break;
    }
    default:
        throw std::runtime_error("unknown value type " + std::to_string(value.type));
    }
    return value;
}

} // namespace testing_support
