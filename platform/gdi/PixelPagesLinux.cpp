// Large bitmaps' pixels on Linux: an anonymous mapping of their own, aligned
// to a huge page and marked for huge pages, so that the system backs it with
// them where it can (transparent huge pages in their "madvise" mode, or
// "always"); otherwise it stays an ordinary mapping.

#include "platform/gdi/PixelPages.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::size_t hugePage = std::size_t{2} << 20;

std::size_t mappedLength(std::size_t bytes)
{
    return (bytes + hugePage - 1) / hugePage * hugePage;
}

} // namespace

void* mapPixelPages(std::size_t bytes)
{
    if (bytes > SIZE_MAX - 2 * hugePage) {
        return nullptr;
    }
    const std::size_t length = mappedLength(bytes);
    // A huge page more than needed, so that an aligned start lies inside;
    // what lies before and after it is given back at once.
    void* mapped = mmap(nullptr, length + hugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (first + hugePage - 1) / hugePage * hugePage;
    const std::uintptr_t end = start + length;
    if (start > first) {
        munmap(mapped, start - first);
    }
    if (first + length + hugePage > end) {
        munmap(reinterpret_cast<void*>(end), first + length + hugePage - end);
    }
    // Only a hint: refused, the mapping works with ordinary pages.
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(start);
}

void unmapPixelPages(void* pages, std::size_t bytes)
{
    munmap(pages, mappedLength(bytes));
}
