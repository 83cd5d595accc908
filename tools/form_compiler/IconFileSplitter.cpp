/*
 * Checks an icon file's header and directory, then cuts it into a group and one copy of bytes per
 * image. The constructor starts the group with the header and hands the entries in file order to
 * splitEntry, which appends to both results, so their positions stay matched.
 */
#include "tools/form_compiler/IconFileSplitter.h"

#include "platform/classes/LittleEndian.h"
#include "tools/form_compiler/CompileError.h"

namespace {

constexpr std::size_t headerSize = 6;
constexpr std::size_t fileEntrySize = 16;
// Width, height, colours, reserved, planes, bits per pixel, size: what the
// group keeps of a file entry; the file offset gives way to a number.
constexpr std::size_t keptEntrySize = 12;
constexpr std::uint16_t iconType = 1;

} // namespace

IconFileSplitter::IconFileSplitter(std::span<const std::uint8_t> file, const std::string& fileName)
{
    const auto fail = [&](const std::string& what) { throw CompileError(fileName + ": " + what); };
    // The order of the checks matters: each one makes sure that the bytes read after it exist.
    if (file.size() < headerSize) {
        fail("expected an icon file's 6-byte header, the file has " + std::to_string(file.size()) +
             " bytes");
    }
    if (little_endian::u16(file, 0) != 0 || little_endian::u16(file, 2) != iconType) {
        fail("expected an icon file: reserved 0 and type 1 at its start");
    }
    const std::size_t count = little_endian::u16(file, 4);
    if (count == 0) {
        fail("expected at least one image, the icon file holds none");
    }
    // Two images need 6 + 2 * 16 = 38 bytes. The count comes from 16 bits, so the product stays
    // far from overflowing.
    if (headerSize + count * fileEntrySize > file.size()) {
        fail("expected a directory of " + std::to_string(count) +
             " entries, the file ends within it");
    }
    group_.assign(file.begin(), file.begin() + headerSize);
    for (std::size_t index = 0; index < count; ++index) {
        splitEntry(file, index, fileName);
    }
}

void IconFileSplitter::splitEntry(std::span<const std::uint8_t> file, std::size_t index,
                                  const std::string& fileName)
{
    // For index 1 the entry starts at byte 22, with its size at 30 and its offset at 34.
    const std::size_t entry = headerSize + index * fileEntrySize;
    const std::uint32_t size = little_endian::u32(file, entry + 8);
    const std::uint32_t offset = little_endian::u32(file, entry + 12);
    const std::string image = "image " + std::to_string(index + 1);
    if (size == 0) {
        throw CompileError(fileName + ": expected some bytes in " + image + ", it has none");
    }
    // Summed in 64 bits: a damaged offset near 4 GB must not wrap around.
    if (std::uint64_t{offset} + size > file.size()) {
        throw CompileError(fileName + ": expected " + image + " (" + std::to_string(size) +
                           " bytes at " + std::to_string(offset) + ") within the file of " +
                           std::to_string(file.size()) + " bytes");
    }
    group_.insert(group_.end(), file.begin() + entry, file.begin() + entry + keptEntrySize);
    // Fits 16 bits, since the count did. Each image adds 12 + 2 = 14 bytes to the group.
    little_endian::append16(group_, static_cast<std::uint16_t>(index + 1));
    images_.emplace_back(file.begin() + offset, file.begin() + offset + size);
}
