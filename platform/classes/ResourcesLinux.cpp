// Resources on Linux: the program's file has no resource section of its
// own, so every resource is in the table linked into the program, whose
// constant data the system maps from the file.

#include "platform/classes/ResourcesModule.h"

#include <sys/mman.h>
#include <unistd.h>

namespace module_resources {

std::optional<Found> find(std::string_view, std::uint16_t)
{
    return std::nullopt;
}

void releasePages(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty()) {
        return;
    }
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t end = begin + bytes.size();
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = end / page * page;
    if (first < last) {
        // Clean pages of a file mapping: dropping them loses nothing.
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}

} // namespace module_resources
