#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// A string, already in code page 1250 as the form stream stores it.
struct FormString {
    std::string bytes;
    bool operator==(const FormString&) const = default;
};

// A name standing for a value: bsDialog, clBtnFace, Button1Click.
struct FormIdentifier {
    std::string name;
    bool operator==(const FormIdentifier&) const = default;
};

// A set of identifiers, in the order written: [fsBold].
struct FormSet {
    std::vector<std::string> members;
    bool operator==(const FormSet&) const = default;
};

// Binary data, as the text spells it out in hex.
struct FormBinary {
    std::vector<std::uint8_t> bytes;
    bool operator==(const FormBinary&) const = default;
};

// A picture file, with the graphic class that reads it back ("TBitmap").
// The stream stores it as binary data holding its picture record.
struct FormPicture {
    std::string graphicClass;
    std::vector<std::uint8_t> file;
    bool operator==(const FormPicture&) const = default;
};

// One property value of the form text, typed as the stream will store it.
// The writer picks the integer's size and the string's kind from the value.
using FormPropertyValue =
    std::variant<std::int32_t, bool, FormString, FormIdentifier, FormSet, FormBinary, FormPicture>;
