// The C runtime's heap on Windows has no running total: its blocks in use
// are walked and added up.

#include "tests/support/AllocatorHeap.h"

#include <malloc.h>

namespace testing_support {

std::size_t allocatorHeapInUse()
{
    _HEAPINFO entry{};
    std::size_t total = 0;
    int status = _HEAPOK;
    while ((status = _heapwalk(&entry)) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY) {
            total += entry._size;
        }
    }
    return total;
}

} // namespace testing_support
