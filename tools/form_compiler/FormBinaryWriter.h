#pragma once

#include "platform/classes/FormStreamFormat.h"
#include "tools/form_compiler/FormObject.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Writes a form tree as the binary form stream the program reads: "TPF0",
// then the root object; an object is its class and name, its properties,
// a 0 byte, its children, a 0 byte. Integers take the smallest signed size
// that holds them; strings of more than 255 bytes become long strings; a
// picture becomes binary data holding its picture record. Raises
// CompileError for a name too long for a short string.
class FormBinaryWriter {
public:
    static std::vector<std::uint8_t> write(const FormObject& root);

private:
    void writeObject(const FormObject& object);
    void writeValue(const FormPropertyValue& value);
    void writeInteger(std::int32_t value);
    void writeString(const std::string& bytes);
    void writePicture(const FormPicture& picture);
    void writeShortString(std::string_view text);
    void writeLengthPrefixed(std::span<const std::uint8_t> bytes);
    void writeType(FormValueType type);

    std::vector<std::uint8_t> out_;
};
