// The resource table of the damaged-form build: its "TFORM1" breaks off in
// the middle of the root object's header, after the signature and the class
// name, two bytes into a name announced as five long. Reading it must fail
// before any window exists, so the error box is the only window the program
// shows.

#include "platform/classes/Resources.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::array<std::uint8_t, 14> damagedForm = {
    'T', 'P', 'F', '0',                // signature
    6,   'T', 'F', 'o', 'r', 'm', '1', // class name
    5,   'F', 'o',                     // the object's name, cut off
};

constexpr std::array<ResourceEntry, 1> entries = {
    ResourceEntry{RT_RCDATA, "TFORM1", polishLanguage, damagedForm},
};

} // namespace

std::span<const ResourceEntry> embeddedResources()
{
    return entries;
}
