#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// What the resource lookup takes from the system: the resources stored in
// the program's own file by the system's means, and the release of the
// memory pages a resource was read from. Only standard types here, so that
// each system's file can include its own headers beside this one.
namespace module_resources {

struct Found {
    std::span<const std::uint8_t> bytes;
    std::uint16_t language = 0;
};

// The resource of that numeric type and that name ("#N" for the number N),
// compared without regard to case, from the program's file; nothing when it
// holds none.
std::optional<Found> find(std::string_view name, std::uint16_t type);

// Gives back the pages wholly inside bytes, which lie in the program's file
// mapping, to be read from the file again should they be used once more.
void releasePages(std::span<const std::uint8_t> bytes);

} // namespace module_resources
