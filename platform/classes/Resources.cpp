#include "platform/classes/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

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

void FreeResource(const ResourceEntry& resource)
{
    if (!resource.inProgramImage || resource.bytes.empty()) {
        return;
    }
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(resource.bytes.data());
    const std::uintptr_t end = begin + resource.bytes.size();
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = end / page * page;
    if (first < last) {
        // Clean pages of a file mapping: dropping them loses nothing.
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}
