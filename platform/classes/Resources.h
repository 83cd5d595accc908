#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The executable's embedded resources, looked up by type and name the way
// resource functions usually work: first in a table linked into the program
// (on Linux the one the build compiles, see tools/; on Windows an empty one),
// then in the program file's own resources (on Windows, where the build
// compiles them in with windres). A test program links a table of its own,
// to load a damaged or missing resource whatever its file holds.

enum class ResourceType : std::uint16_t {
    Icon = 3,
    RcData = 10,
    GroupIcon = 14,
};

inline constexpr ResourceType RT_ICON = ResourceType::Icon;
inline constexpr ResourceType RT_RCDATA = ResourceType::RcData;
inline constexpr ResourceType RT_GROUP_ICON = ResourceType::GroupIcon;

// Polish, the language every resource of the program is stored in.
inline constexpr std::uint16_t polishLanguage = 1045;

struct ResourceEntry {
    ResourceType type;
    // A name, upper case as resource names are compared without regard to
    // case; "#N" for a resource known by the number N (icon images are).
    std::string_view name;
    std::uint16_t language;
    std::span<const std::uint8_t> bytes;
    // The bytes are constant data mapped from the program's own file, which
    // the system can read again at any time.
    bool inProgramImage = false;
};

// Defined by whatever links the table: the generated one in the Linux
// program, an empty one in the Windows program, a hand-made one in tests.
std::span<const ResourceEntry> embeddedResources();

// The resource of that type and name, compared without regard to case, or
// nullptr. The entry lives as long as the program.
const ResourceEntry* FindResource(std::string_view name, ResourceType type);

// Tells the system that a resource read once will not be needed soon: the
// memory pages wholly inside a resource of the program's file are given
// back, to be read from the file again should it be used once more (on
// Linux; on Windows the system does so by itself). Other resources are left
// as they are.
void FreeResource(const ResourceEntry& resource);
