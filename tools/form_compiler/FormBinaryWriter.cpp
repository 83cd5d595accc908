#include "tools/form_compiler/FormBinaryWriter.h"

#include "tools/form_compiler/CompileError.h"

#include <limits>
#include <string>
#include <type_traits>

namespace {

// The value types of the stream.
constexpr std::uint8_t int8Type = 2;
constexpr std::uint8_t int16Type = 3;
constexpr std::uint8_t int32Type = 4;
constexpr std::uint8_t stringType = 6;
constexpr std::uint8_t identifierType = 7;
constexpr std::uint8_t falseType = 8;
constexpr std::uint8_t trueType = 9;
constexpr std::uint8_t binaryType = 10;
constexpr std::uint8_t setType = 11;
constexpr std::uint8_t longStringType = 12;

constexpr std::size_t maxShortString = 255;

template <typename T> bool fits(std::int32_t value)
{
    return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
}

} // namespace

std::vector<std::uint8_t> FormBinaryWriter::write(const FormObject& root)
{
    FormBinaryWriter writer;
    constexpr std::string_view signature = "TPF0";
    writer.out_.assign(signature.begin(), signature.end());
    writer.writeObject(root);
    return std::move(writer.out_);
}

void FormBinaryWriter::writeObject(const FormObject& object)
{
    writeShortString(object.className);
    writeShortString(object.name);
    for (const FormProperty& property : object.properties) {
        writeShortString(property.name);
        writeValue(property.value);
    }
    out_.push_back(0);
    for (const FormObject& child : object.children) {
        writeObject(child);
    }
    out_.push_back(0);
}

void FormBinaryWriter::writeValue(const FormPropertyValue& value)
{
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                writeInteger(v);
            } else if constexpr (std::is_same_v<T, bool>) {
                writeType(v ? trueType : falseType);
            } else if constexpr (std::is_same_v<T, FormString>) {
                writeString(v.bytes);
            } else if constexpr (std::is_same_v<T, FormIdentifier>) {
                writeType(identifierType);
                writeShortString(v.name);
            } else if constexpr (std::is_same_v<T, FormSet>) {
                writeType(setType);
                for (const std::string& member : v.members) {
                    writeShortString(member);
                }
                out_.push_back(0);
            } else {
                static_assert(std::is_same_v<T, FormBinary>);
                writeType(binaryType);
                writeLongBytes(std::string_view(reinterpret_cast<const char*>(v.bytes.data()),
                                                v.bytes.size()));
            }
        },
        value);
}

void FormBinaryWriter::writeInteger(std::int32_t value)
{
    if (fits<std::int8_t>(value)) {
        writeType(int8Type);
        out_.push_back(static_cast<std::uint8_t>(value));
    } else if (fits<std::int16_t>(value)) {
        writeType(int16Type);
        writeU16(static_cast<std::uint16_t>(value));
    } else {
        writeType(int32Type);
        writeU32(static_cast<std::uint32_t>(value));
    }
}

void FormBinaryWriter::writeString(const std::string& bytes)
{
    if (bytes.size() <= maxShortString) {
        writeType(stringType);
        writeShortString(bytes);
        return;
    }
    writeType(longStringType);
    writeLongBytes(bytes);
}

void FormBinaryWriter::writeShortString(std::string_view text)
{
    if (text.size() > maxShortString) {
        throw CompileError("the name " + std::string(text.substr(0, 40)) + "... has " +
                           std::to_string(text.size()) +
                           " bytes, more than a short string holds (255)");
    }
    out_.push_back(static_cast<std::uint8_t>(text.size()));
    out_.insert(out_.end(), text.begin(), text.end());
}

void FormBinaryWriter::writeLongBytes(std::string_view bytes)
{
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw CompileError("a value of " + std::to_string(bytes.size()) +
                           " bytes is too long for the form stream");
    }
    writeU32(static_cast<std::uint32_t>(bytes.size()));
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void FormBinaryWriter::writeType(std::uint8_t type)
{
    out_.push_back(type);
}

void FormBinaryWriter::writeU16(std::uint16_t value)
{
    out_.push_back(static_cast<std::uint8_t>(value));
    out_.push_back(static_cast<std::uint8_t>(value >> 8));
}

void FormBinaryWriter::writeU32(std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}
