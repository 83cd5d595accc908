/*
 * Turns a form tree into bytes by walking it depth first and appending to a single buffer, so the
 * order of the calls is the format. writeObject recurses through the children, and writeValue
 * chooses an encoding by the type the variant holds, beginning with a type byte. Lengths are
 * checked before they are narrowed to their field. A failure throws out of write, and the
 * half-filled buffer goes with its local writer.
 */
#include "tools/form_compiler/FormBinaryWriter.h"

#include "platform/classes/LittleEndian.h"
#include "tools/form_compiler/CompileError.h"

#include <limits>
#include <string>
#include <type_traits>

namespace {

// The most a 32-bit length field can count, kept in 64 bits so that larger sizes can be compared
// with it.
constexpr std::uint64_t maxLength = std::numeric_limits<std::uint32_t>::max();

template <typename T> bool fits(std::int32_t value)
{
    return value >= std::numeric_limits<T>::min() && value <= std::numeric_limits<T>::max();
}

// A view only: the text has to outlive the span.
std::span<const std::uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

[[noreturn]] void tooLong(const char* what, std::uint64_t size)
{
    throw CompileError(std::string(what) + " of " + std::to_string(size) +
                       " bytes is too long for the form stream");
}

} // namespace

std::vector<std::uint8_t> FormBinaryWriter::write(const FormObject& root)
{
    FormBinaryWriter writer;
    writer.out_.assign(formSignature.begin(), formSignature.end());
    writer.writeObject(root);
    // out_ is a member and not a local, so without the move the whole buffer would be copied.
    return std::move(writer.out_);
}

// Object and property names must not be empty where a list is read, because an empty one is
// written as the same 0 byte that ends the list. A "TEdit" named "E" with no properties or
// children comes out as 05 54 45 64 69 74 01 45 00 00.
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
                // The type byte is the whole value; nothing follows it.
                writeType(v ? FormValueType::True : FormValueType::False);
            } else if constexpr (std::is_same_v<T, FormString>) {
                writeString(v.bytes);
            } else if constexpr (std::is_same_v<T, FormIdentifier>) {
                writeType(FormValueType::Identifier);
                writeShortString(v.name);
            } else if constexpr (std::is_same_v<T, FormSet>) {
                writeType(FormValueType::Set);
                for (const std::string& member : v.members) {
                    writeShortString(member);
                }
                // Ends the members, so an empty set is its type byte and this 0.
                out_.push_back(0);
            } else if constexpr (std::is_same_v<T, FormBinary>) {
                writeType(FormValueType::Binary);
                writeLengthPrefixed(v.bytes);
            } else {
                // A new alternative in the variant stops the build here until it has a branch of
                // its own.
                static_assert(std::is_same_v<T, FormPicture>);
                writePicture(v);
            }
        },
        value);
}

void FormBinaryWriter::writeInteger(std::int32_t value)
{
    // Tried from the smallest up, with the sign counted: 127 takes one byte, 200 goes to Int16 as
    // C8 00, and 40000 needs Int32.
    if (fits<std::int8_t>(value)) {
        writeType(FormValueType::Int8);
        out_.push_back(static_cast<std::uint8_t>(value));
    } else if (fits<std::int16_t>(value)) {
        writeType(FormValueType::Int16);
        little_endian::append16(out_, static_cast<std::uint16_t>(value));
    } else {
        writeType(FormValueType::Int32);
        little_endian::append32(out_, static_cast<std::uint32_t>(value));
    }
}

void FormBinaryWriter::writeString(const std::string& bytes)
{
    // 255 bytes still go out behind a one-byte length; 256 take the long form with four.
    if (bytes.size() <= maxShortStringLength) {
        writeType(FormValueType::String);
        writeShortString(bytes);
        return;
    }
    writeType(FormValueType::LongString);
    writeLengthPrefixed(bytesOf(bytes));
}

// A picture record is the graphic class as a short string, the 32-bit
// length of the file, then the file; the graphic class named reads the
// rest back.
void FormBinaryWriter::writePicture(const FormPicture& picture)
{
    // The 1 is the length byte of the class name and the 4 the length field of the file. A 7-byte
    // class name with a 1000-byte file makes 1012. The sum is done in 64 bits so that it cannot
    // wrap before the check.
    const std::uint64_t recordSize =
        1 + std::uint64_t{picture.graphicClass.size()} + 4 + picture.file.size();
    if (recordSize > maxLength) {
        tooLong("a picture", picture.file.size());
    }
    writeType(FormValueType::Binary);
    // Two lengths are written: this one covers the whole record, and the file's own follows the
    // class name. It must equal what the next two calls append.
    little_endian::append32(out_, static_cast<std::uint32_t>(recordSize));
    writeShortString(picture.graphicClass);
    writeLengthPrefixed(picture.file);
}

void FormBinaryWriter::writeShortString(std::string_view text)
{
    // Checked before the cast below, which would turn 256 into a length of 0. The message quotes
    // only the first 40 bytes.
    if (text.size() > maxShortStringLength) {
        throw CompileError("the name " + std::string(text.substr(0, 40)) + "... has " +
                           std::to_string(text.size()) +
                           " bytes, more than a short string holds (255)");
    }
    out_.push_back(static_cast<std::uint8_t>(text.size()));
    out_.insert(out_.end(), text.begin(), text.end());
}

void FormBinaryWriter::writeLengthPrefixed(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > maxLength) {
        tooLong("a value", bytes.size());
    }
    little_endian::append32(out_, static_cast<std::uint32_t>(bytes.size()));
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void FormBinaryWriter::writeType(FormValueType type)
{
    out_.push_back(static_cast<std::uint8_t>(type));
}
