// Large bitmaps' pixels on Windows: committed virtual memory of their own,
// which the system documents as initialised to zero. Large pages would need
// a privilege that programs run by a user do not hold, so these are
// ordinary pages.

#include "platform/gdi/PixelPages.h"

#include <windows.h>

void* mapPixelPages(std::size_t bytes)
{
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void unmapPixelPages(void* pages, std::size_t)
{
    VirtualFree(pages, 0, MEM_RELEASE);
}
