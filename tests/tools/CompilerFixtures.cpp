/*
 * Builds test input for the form compiler and turns its results into forms that are easy to
 * compare. The byte helpers stack up: join() puts together pieces from bytesOf(), shortString()
 * and u32(), and makeIconFile() builds on join() and u32(). parse() relies on pictures(), whose
 * folder is made on first use and shared from then on.
 */
#include "tests/tools/CompilerFixtures.h"

#include "tools/form_compiler/FormTextParser.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace testing_support {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void writeFile(const fs::path& path, const std::string& text)
{
    writeFile(path, bytesOf(text));
}

Bytes bytesOf(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// text may have 255 bytes at most: the length is cut to one byte, so 256 would be stored as 0.
Bytes shortString(std::string_view text)
{
    return join({{static_cast<std::uint8_t>(text.size())}, bytesOf(text)});
}

Bytes u32(std::uint32_t value)
{
    Bytes out(4);
    putU32(out, 0, value);
    return out;
}

Pictures::Pictures()
{
    if (folder_.path().empty()) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    writeFile(folder_.path() / "tiny.bmp", tiny());
    writeFile(folder_.path() / "text.bmp", std::string("not a picture"));
}

// The pixel value x + 16 * y differs for all six pixels, from 0 to 33 at (1, 2), so a swapped row
// or column would show.
Bytes Pictures::tiny()
{
    return makeBmpFile(2, 3, [](int x, int y) { return static_cast<std::uint32_t>(x + 16 * y); });
}

const Pictures& pictures()
{
    static const Pictures instance;
    return instance;
}

FormObject parse(const std::string& text)
{
    return FormTextParser(text, "test.form", pictures().folder()).parse();
}

std::string describe(const FormPropertyValue& value)
{
    const auto bytes = [](const auto& data) { return std::to_string(data.size()) + " bytes"; };
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                return "integer " + std::to_string(v);
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, FormString>) {
                return "string '" + v.bytes + "'";
            } else if constexpr (std::is_same_v<T, FormIdentifier>) {
                return "identifier " + v.name;
            } else if constexpr (std::is_same_v<T, FormSet>) {
                std::string members;
                for (const std::string& member : v.members) {
                    members += (members.empty() ? "" : ", ") + member;
                }
                return "set [" + members + "]";
            } else if constexpr (std::is_same_v<T, FormBinary>) {
                return "binary data of " + bytes(v.bytes);
            } else {
                // What is left must have graphicClass and file, so a further value type without
                // them fails to compile here.
                return "picture " + v.graphicClass + " of " + bytes(v.file);
            }
        },
        value);
}

Bytes makeIconFile(const std::vector<IconImageFixture>& images)
{
    // The count is written as one byte with a zero high byte, so at most 255 images fit.
    Bytes file = {0, 0, 1, 0, static_cast<std::uint8_t>(images.size()), 0};
    // The image data starts after the 6-byte header and all 16-byte entries. With two images the
    // first lies at 6 + 32 = 38; if it has 40 bytes, the second lies at 78.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const IconImageFixture& image : images) {
        Bytes entry = {image.width, image.height, image.colors, 0, 0, 0, 0, 0};
        putU16(entry, 4, image.planes);
        putU16(entry, 6, image.bitCount);
        file =
            join({file, entry, u32(static_cast<std::uint32_t>(image.bytes.size())), u32(offset)});
        offset += static_cast<std::uint32_t>(image.bytes.size());
    }
    for (const IconImageFixture& image : images) {
        file = join({file, image.bytes});
    }
    return file;
}

std::map<std::string, Bytes> arraysIn(const std::string& source)
{
    std::map<std::string, Bytes> arrays;
    // The body runs to the first closing brace and may span lines.
    const std::regex definition(R"(static constexpr std::uint8_t (\w+)\[\] = \{([^}]*)\};)");
    for (std::sregex_iterator it(source.begin(), source.end(), definition), end; it != end; ++it) {
        Bytes bytes;
        std::istringstream numbers((*it)[2].str());
        for (std::string number; std::getline(numbers, number, ',');) {
            // A trailing comma can leave a piece of blanks, on which std::stoi would throw. The
            // numbers are read as decimal, so "1, 2," and a line end give the two bytes 1 and 2.
            if (number.find_first_not_of(" \n") != std::string::npos) {
                bytes.push_back(static_cast<std::uint8_t>(std::stoi(number)));
            }
        }
        arrays[(*it)[1].str()] = bytes;
    }
    return arrays;
}

} // namespace testing_support
