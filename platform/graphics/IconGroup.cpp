/*
 * Turns the bytes of an icon group into a list of checked entries. parseIconGroup first has
 * readDirectory check the header and prove that the counted entries fit, and only then calls
 * readEntry, which indexes the bytes with no size check of its own, so that order must stay. The
 * first bad field throws through the shared error object, so a caller gets either the whole list
 * or none of it.
 */
#include "platform/graphics/IconGroup.h"

#include "platform/classes/LittleEndian.h"
#include "platform/graphics/FormatError.h"

#include <string>

namespace {

constexpr std::size_t directorySize = 6;
constexpr std::size_t entrySize = 14;
constexpr std::uint16_t iconType = 1;
constexpr std::uint16_t cursorType = 2;

struct GroupDirectory {
    std::uint16_t reserved = 0;
    std::uint16_t type = 0;
    std::uint16_t count = 0;
};

using little_endian::u16;
using little_endian::u32;

const FormatError error("Icon group");

GroupDirectory readDirectory(std::span<const std::uint8_t> group)
{
    error.requireSize(group.size(), directorySize, "group", "the directory alone");
    GroupDirectory d;
    d.reserved = u16(group, 0);
    d.type = u16(group, 2);
    d.count = u16(group, 4);
    if (d.reserved != 0) {
        error.notValid("reserved is " + std::to_string(d.reserved) + ", must be 0");
    }
    // Tested ahead of the general type check, so that a well-formed cursor group is reported as
    // not supported instead of not valid.
    if (d.type == cursorType) {
        error.notSupported("a cursor group (type 2), only icon groups are");
    }
    if (d.type != iconType) {
        error.notValid("type is " + std::to_string(d.type) + ", must be 1");
    }
    if (d.count == 0) {
        error.notValid("count is 0, a group needs at least one image");
    }
    // Padding after the entries is allowed: resource data is often rounded up.
    if (group.size() < directorySize + entrySize * d.count) {
        error.notValid("entries are cut short: " + std::to_string(d.count) + " entries need " +
                       std::to_string(directorySize + entrySize * d.count) +
                       " bytes, the group has " + std::to_string(group.size()));
    }
    return d;
}

// The entry's reserved byte and its colour count are left unchecked: writers
// fill them loosely, and the image's own header is what decoding goes by.
IconGroupEntry readEntry(std::span<const std::uint8_t> group, std::size_t index, std::size_t count)
{
    // In bounds for an index below count, since readDirectory has compared the sizes: two entries
    // start at 6 and 20, and the group was required to hold 6 + 14 * 2 = 34 bytes.
    const std::size_t at = directorySize + entrySize * index;
    // Messages count entries from 1: index 0 of 3 reads "entry 1 of 3: ".
    const std::string which =
        "entry " + std::to_string(index + 1) + " of " + std::to_string(count) + ": ";
    IconGroupEntry e;
    // A byte cannot hold 256, so 0 stands for it; 48 stays 48. Each side is then within 1..256 and
    // needs no further check.
    e.width = group[at] == 0 ? 256 : group[at];
    e.height = group[at + 1] == 0 ? 256 : group[at + 1];
    e.colorCount = group[at + 2];
    e.planes = u16(group, at + 4);
    e.bitCount = u16(group, at + 6);
    e.bytesInRes = u32(group, at + 8);
    e.id = u16(group, at + 12);

    // Some writers leave planes and the bit count 0, meaning "see the image".
    if (e.planes > 1) {
        error.notValid(which + "planes is " + std::to_string(e.planes) + ", must be 0 or 1");
    }
    switch (e.bitCount) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        error.notValid(which + "bit count is " + std::to_string(e.bitCount) +
                       ", not a bitmap's number of bits per pixel");
    }
    // Only an empty size is refused here. The number is not compared with the image resource
    // itself, which this parser does not see.
    if (e.bytesInRes == 0) {
        error.notValid(which + "bytes in resource is 0, an image cannot be empty");
    }
    if (e.id == 0) {
        error.notValid(which + "id is 0, resource numbers start at 1");
    }
    return e;
}

} // namespace

std::vector<IconGroupEntry> parseIconGroup(std::span<const std::uint8_t> group)
{
    const GroupDirectory directory = readDirectory(group);
    std::vector<IconGroupEntry> entries;
    // The count is at most 65535 and already matched against the group's real size, so a false
    // count cannot cause a large reservation.
    entries.reserve(directory.count);
    for (std::size_t i = 0; i < directory.count; ++i)
        entries.push_back(readEntry(group, i, directory.count));
    return entries;
}
