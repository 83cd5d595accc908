#include "platform/classes/Resources.h"

#include "platform/classes/ResourcesModule.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <string>

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// A resource found in the program's file, kept so that its entry, which
// callers hold on to, lives as long as the program.
struct ModuleResource {
    std::string name;
    ResourceEntry entry;
};

const ResourceEntry* findInModule(std::string_view name, ResourceType type)
{
    static std::deque<ModuleResource> found;
    for (const ModuleResource& resource : found) {
        if (resource.entry.type == type && sameName(resource.name, name)) {
            return &resource.entry;
        }
    }
    const std::optional<module_resources::Found> resource =
        module_resources::find(name, static_cast<std::uint16_t>(type));
    if (!resource) {
        return nullptr;
    }
    ModuleResource& kept = found.emplace_back();
    kept.name = std::string(name);
    kept.entry = ResourceEntry{type, kept.name, resource->language, resource->bytes, true};
    return &kept.entry;
}

} // namespace

const ResourceEntry* FindResource(std::string_view name, ResourceType type)
{
    // The linked table first: a test's own table stands in for whatever the
    // program's file holds.
    for (const ResourceEntry& entry : embeddedResources()) {
        if (entry.type == type && sameName(entry.name, name)) {
            return &entry;
        }
    }
    return findInModule(name, type);
}

void FreeResource(const ResourceEntry& resource)
{
    if (!resource.inProgramImage || resource.bytes.empty()) {
        return;
    }
    module_resources::releasePages(resource.bytes);
}
