#pragma once

// Fixtures shared by the form compiler's tests: bytes put together by hand,
// files written into temporary folders, and the form text of one value.

#include "tests/support/GeneratorRun.h"
#include "tests/support/TestBitmaps.h"
#include "tools/form_compiler/FormObject.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
void writeFile(const std::filesystem::path& path, const std::string& text);

Bytes bytesOf(std::string_view text);
Bytes join(std::initializer_list<Bytes> parts);
// A length byte, then the text.
Bytes shortString(std::string_view text);
// Four bytes, little-endian.
Bytes u32(std::uint32_t value);

// A small bitmap next to the form texts of these tests, tiny.bmp, and a
// file that is no bitmap, text.bmp.
class Pictures {
public:
    Pictures();

    static Bytes tiny();
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    TemporaryDirectory folder_;
};

const Pictures& pictures();

// The form text read as "test.form", next to the pictures.
FormObject parse(const std::string& text);

// A value as a test's failure message shows it.
std::string describe(const FormPropertyValue& value);

struct IconImageFixture {
    std::uint8_t width, height, colors;
    std::uint16_t planes, bitCount;
    Bytes bytes;
};

// An icon file: its header, a 16-byte entry per image, then the images in
// order.
Bytes makeIconFile(const std::vector<IconImageFixture>& images);

// The bytes of each array a generated resource table defines, by array
// name, read back from its source text.
std::map<std::string, Bytes> arraysIn(const std::string& source);

} // namespace testing_support
