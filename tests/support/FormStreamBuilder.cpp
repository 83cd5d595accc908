#include "tests/support/FormStreamBuilder.h"

namespace testing_support {

void FormStreamBuilder::shortString(std::string_view text)
{
    bytes_.push_back(static_cast<std::uint8_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void FormStreamBuilder::u32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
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
    if (value >= -128 && value <= 127) {
        bytes_.push_back(2);
        bytes_.push_back(static_cast<std::uint8_t>(value));
    } else if (value >= -32768 && value <= 32767) {
        bytes_.push_back(3);
        bytes_.push_back(static_cast<std::uint8_t>(value));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    } else {
        bytes_.push_back(4);
        u32(static_cast<std::uint32_t>(value));
    }
    return *this;
}

FormStreamBuilder& FormStreamBuilder::string(std::string_view text)
{
    if (text.size() <= 255) {
        bytes_.push_back(6);
        shortString(text);
    } else {
        bytes_.push_back(12);
        u32(static_cast<std::uint32_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    return *this;
}

FormStreamBuilder& FormStreamBuilder::identifier(std::string_view name)
{
    bytes_.push_back(7);
    shortString(name);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::boolean(bool value)
{
    bytes_.push_back(value ? 9 : 8);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::binary(const std::vector<std::uint8_t>& bytes)
{
    bytes_.push_back(10);
    u32(static_cast<std::uint32_t>(bytes.size()));
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

FormStreamBuilder& FormStreamBuilder::set(std::initializer_list<std::string_view> members)
{
    bytes_.push_back(11);
    for (std::string_view member : members) {
        shortString(member);
    }
    bytes_.push_back(0);
    return *this;
}

FormStreamBuilder& FormStreamBuilder::rawByte(std::uint8_t byte)
{
    bytes_.push_back(byte);
    return *this;
}

} // namespace testing_support
