#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The binary form stream, as the form compiler writes it and the form
// reader reads it back: the signature, then the root object; an object is
// its class name and name, its properties (each a name, a type byte and
// data), a 0 byte, its child objects, a 0 byte. Names are short strings, a
// length byte and that many bytes; numbers are little-endian.

inline constexpr std::string_view formSignature = "TPF0";

// The type byte in front of each property value.
enum class FormValueType : std::uint8_t {
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    String = 6,     // a short string
    Identifier = 7, // a short string
    False = 8,
    True = 9,
    Binary = 10,    // a 32-bit length, then the bytes
    Set = 11,       // short strings up to an empty one
    LongString = 12 // a 32-bit length, then the bytes
};

inline constexpr std::size_t maxShortStringLength = 255;

// Objects are nested at most this deep, the root counting as one: the
// reader refuses deeper nesting, which bounds its recursion, and the
// compiler refuses to write a form that could never load.
inline constexpr int maxFormNesting = 32;
