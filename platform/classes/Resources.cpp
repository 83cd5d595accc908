#include "platform/classes/Resources.h"

#include <algorithm>
#include <cctype>

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

} // namespace

const ResourceEntry* FindResource(std::string_view name, ResourceType type)
{
    for (const ResourceEntry& entry : embeddedResources()) {
        if (entry.type == type && sameName(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}
